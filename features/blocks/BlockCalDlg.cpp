/*
 * Combines two stored blocks into a result list that the user can trim and save. Both group
 * buttons and the save button open the block manager with this dialog as parent; m_nPending, set
 * beforehand, tells OnCompileData what the returned name is for. The chosen names are kept in the
 * two labels, from which OnCompute reads them for Combine. Result rows hold StockEntry pointers as
 * item data, and saving gathers these from the rows still listed.
 */
#include "features/blocks/BlockCalDlg.h"
#include "features/blocks/BlockFrameLinks.h"
#include "features/blocks/BlockManagerDlg.h"
#include "features/blocks/BlocksRes.h"
#include "base/BlockFile.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "controls/GbkText.h"

IMPLEMENT_DYNAMIC(CBlockCalDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CBlockCalDlg, CPimBaseDialog)
    ON_CBN_SELCHANGE(IDC_BC_OPERATION, OnOperationChanged)
    ON_BN_CLICKED(IDC_BC_GROUP1, OnGroup1)
    ON_BN_CLICKED(IDC_BC_GROUP2, OnGroup2)
    ON_BN_CLICKED(IDC_BC_COMPUTE, OnCompute)
    ON_BN_CLICKED(IDC_BC_DELETE, OnDeleteStock)
    ON_BN_CLICKED(IDC_BC_ADD, OnAddToBlock)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCompileData)
END_MESSAGE_MAP()

namespace {

const int RESULT_IMAGE = 3;
const int NAME_COLUMN_BYTES = 8;

// The keys of a block file (none for a missing, empty or damaged file).
struct BlockKeys
{
    CBlockFile file;
    explicit BlockKeys(const CString& strName) : file(GetBlockFilePath(CleanBlockName(strName)))
    {
        // A name that cleans to nothing names no block: Load is skipped, and Holds then asks the
        // file object as it was constructed.
        if (!CleanBlockName(strName).IsEmpty())
            file.Load();
    }
    bool Holds(const StockEntry* pEntry) const { return file.Contains(pEntry->m_key); }
};

} // namespace

// Pending 0 matches none of the BLOCKCAL_PENDING values, so a block choice arriving before a
// button was pressed is ignored.
CBlockCalDlg::CBlockCalDlg(CWnd* pParent)
    : CPimBaseDialog(IDD_BLOCK_CAL, pParent), m_nOperation(BLOCKCAL_UNION), m_nPending(0), m_bGroup1Chosen(0),
      m_bGroup2Chosen(0), m_pImageList(NULL)
{
}

CBlockCalDlg::~CBlockCalDlg()
{
    delete m_pImageList;
}

void CBlockCalDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BC_LABEL1, m_group1Label);
    DDX_Control(pDX, IDC_BC_LABEL2, m_group2Label);
    DDX_Control(pDX, IDC_BC_RESULT, m_result);
}

void CBlockCalDlg::EnableItem(UINT nId, BOOL bEnable)
{
    if (CWnd* pItem = GetDlgItem(nId))
        pItem->EnableWindow(bEnable);
}

void CBlockCalDlg::SetResultLabel(LPCSTR lpszFormat, int nCount)
{
    CString strText;
    strText.Format(lpszFormat, nCount);
    SetDlgItemText(IDC_BC_RESULT_LABEL, strText);
}

BOOL CBlockCalDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_result.ShowWindow(SW_SHOW);
    if (m_pImageList == NULL)
    {
        m_pImageList = new CImageList;
        m_pImageList->Create(IDB_BLOCK_ROWS, 16, 0, RGB(0, 128, 128));
    }
    m_result.SetImageList(m_pImageList, LVSIL_SMALL);
    CComboBox* pOperations = (CComboBox*)GetDlgItem(IDC_BC_OPERATION);
    pOperations->ResetContent();
    // The entries stand in the order of the BLOCKCAL_ values, because OnOperationChanged stores
    // the selected index as the operation.
    pOperations->AddString("并集 (+)");
    pOperations->AddString("差集 (-)");
    pOperations->AddString("交集 (*)");
    pOperations->SetCurSel(0);
    m_result.InsertColumn(0, "股票代码", LVCFMT_CENTER, 80);
    m_result.InsertColumn(1, "股票名称", LVCFMT_CENTER, 80);
    m_result.SetExtendedStyle(m_result.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_result.DeleteAllItems();
    EnableItem(IDC_BC_COMPUTE, FALSE);
    EnableItem(IDC_BC_DELETE, FALSE);
    EnableItem(IDC_BC_ADD, FALSE);
    EnableItem(IDC_BC_GROUP2, TRUE);
    GetDlgItem(IDC_BC_GROUP1)->SetFocus();
    // FALSE tells the dialog manager that the focus was set here; TRUE would move it to the
    // default control.
    return FALSE;
}

void CBlockCalDlg::OnOperationChanged()
{
    EnableItem(IDC_BC_COMPUTE, TRUE);
    int nSel = ((CComboBox*)GetDlgItem(IDC_BC_OPERATION))->GetCurSel();
    if (nSel >= BLOCKCAL_UNION && nSel <= BLOCKCAL_INTERSECTION)
        m_nOperation = (BYTE)nSel;
}

void CBlockCalDlg::ChooseGroup(int nPending)
{
    // Must be set before DoModal: the manager's message arrives during its modal run, and
    // OnCompileData reads the value then.
    m_nPending = nPending;
    CBlockManagerDlg manager(BLOCKMGR_MODE_CHOOSE, this);
    if (manager.DoModal() == IDOK)
    {
        if (nPending == BLOCKCAL_PENDING_GROUP1)
        {
            m_result.DeleteAllItems();
            EnableItem(IDC_BC_GROUP1, TRUE);
            EnableItem(IDC_BC_DELETE, FALSE);
            EnableItem(IDC_BC_ADD, FALSE);
            SetDlgItemText(IDC_BC_RESULT_LABEL, "计算结果:");
        }
        EnableItem(IDC_BC_GROUP2, TRUE);
    }
    // The flags outlive a cancelled choice, so two groups chosen earlier enable the button here
    // too.
    if (m_bGroup1Chosen && m_bGroup2Chosen)
        EnableItem(IDC_BC_COMPUTE, TRUE);
}

void CBlockCalDlg::OnGroup1()
{
    ChooseGroup(BLOCKCAL_PENDING_GROUP1);
}

void CBlockCalDlg::OnGroup2()
{
    ChooseGroup(BLOCKCAL_PENDING_GROUP2);
}

LRESULT CBlockCalDlg::OnCompileData(WPARAM wParam, LPARAM lParam)
{
    if (wParam != COMPILE_DATA_BLOCK_CHOICE || lParam == 0)
        return 0;
    const CString& strBlock = *(const CString*)lParam;
    switch (m_nPending)
    {
    case BLOCKCAL_PENDING_GROUP1:
        m_group1Label.SetWindowText(strBlock);
        m_bGroup1Chosen = 1;
        return 0;
    case BLOCKCAL_PENDING_GROUP2:
        m_group2Label.SetWindowText(strBlock);
        m_bGroup2Chosen = 1;
        return 0;
    case BLOCKCAL_PENDING_SAVE:
    {
        // Read from the rows, not from the last computation, so securities deleted from the list
        // stay out of the block.
        CPtrArray stocks;
        for (int i = 0; i < m_result.GetItemCount(); i++)
            stocks.Add((void*)m_result.GetItemData(i));
        GetDisplaySettings()->ModifyBlock(strBlock, BLOCK_ADD_STOCKS, &stocks, CString(), false);
        return 1;
    }
    default:
        return 0;
    }
}

// With A = {1, 2, 3} and B = {3, 4}, union gives 1, 2, 3 and then 4, difference gives 1, 2, and
// intersection gives 3. Union and difference keep A's order, intersection keeps B's. Membership is
// tested on the keys of the block file, while the entries listed come from ReadBlockFile. Nothing
// is cleared first, so a caller wanting just this result passes an empty array.
void CBlockCalDlg::Combine(const CString& strA, const CString& strB, int nOperation, CPtrArray& result)
{
    CPublicData* pData = GetDisplaySettings();
    CPtrArray listA, listB;
    pData->ReadBlockFile(&listA, strA, false, NULL, NULL, NULL);
    // A block combined with itself, letter case aside: union and intersection are A as listed, the
    // difference is empty, and B need not be read.
    if (strA.CompareNoCase(strB) == 0)
    {
        if (nOperation != BLOCKCAL_DIFFERENCE)
            result.Append(listA);
        return;
    }
    pData->ReadBlockFile(&listB, strB, false, NULL, NULL, NULL);
    if (nOperation == BLOCKCAL_DIFFERENCE)
    {
        BlockKeys keysB(strB);
        for (INT_PTR i = 0; i < listA.GetSize(); i++)
        {
            if (!keysB.Holds((StockEntry*)listA[i]))
                result.Add(listA[i]);
        }
        return;
    }
    BlockKeys keysA(strA);
    if (nOperation == BLOCKCAL_UNION)
        result.Append(listA);
    for (INT_PTR i = 0; i < listB.GetSize(); i++)
    {
        bool bInA = keysA.Holds((StockEntry*)listB[i]);
        // Union takes what A lacks, since A's entries are in the result already; intersection
        // takes what A holds.
        if (nOperation == BLOCKCAL_UNION ? !bInA : bInA)
            result.Add(listB[i]);
    }
}

void CBlockCalDlg::OnCompute()
{
    // The button comes back when the operation is changed or a group choice ends with both groups
    // known.
    EnableItem(IDC_BC_COMPUTE, FALSE);
    if (!m_bGroup1Chosen || !m_bGroup2Chosen)
    {
        LPCSTR lpszMessage = m_bGroup1Chosen ? "请选择组合二!" : m_bGroup2Chosen ? "请选择组合一!" : "请选择两个股票组合!";
        MessageBox(lpszMessage, "提示：", MB_OK | MB_ICONINFORMATION);
        EnableItem(IDC_BC_GROUP1, TRUE);
        return;
    }
    CString strA, strB;
    m_group1Label.GetWindowText(strA);
    m_group2Label.GetWindowText(strB);
    CPtrArray result;
    Combine(strA, strB, m_nOperation, result);
    SetResultLabel("计算结果:共 %4d 只股票", (int)result.GetSize());
    m_result.DeleteAllItems();
    if (result.GetSize() > 0)
    {
        EnableItem(IDC_BC_DELETE, TRUE);
        EnableItem(IDC_BC_ADD, TRUE);
    }
    for (INT_PTR i = 0; i < result.GetSize(); i++)
    {
        StockEntry* pEntry = (StockEntry*)result[i];
        int nItem = m_result.InsertItem(m_result.GetItemCount(), pEntry->GetCode(), RESULT_IMAGE);
        m_result.SetItemData(nItem, (DWORD_PTR)pEntry);
        CString strName = pEntry->GetName();
        m_result.SetItemText(nItem, 1, strName.Left(GbkCutLength(strName, NAME_COLUMN_BYTES)));
    }
    EnableItem(IDC_BC_GROUP1, TRUE);
    EnableItem(IDC_BC_GROUP2, TRUE);
}

void CBlockCalDlg::OnDeleteStock()
{
    int nItem = m_result.GetNextItem(-1, LVNI_SELECTED);
    if (nItem >= 0)
    {
        m_result.DeleteItem(nItem);
        // The selection moves to the row that took the deleted one's place, or to the new last
        // row: of 5 rows, deleting index 1 selects 1 and deleting index 4 selects 3. After the
        // only row, nNext is -1 and nothing is selected.
        int nNext = nItem < m_result.GetItemCount() ? nItem : m_result.GetItemCount() - 1;
        if (nNext >= 0)
            m_result.SetItemState(nNext, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    else
    {
        // Without a selection the button means the whole result; No and Cancel both keep it and
        // select the first row.
        int nAnswer = MessageBox("确认要删除全部的结果？", "提示", MB_YESNOCANCEL | MB_ICONINFORMATION);
        if (nAnswer == IDYES)
        {
            m_result.DeleteAllItems();
            EnableItem(IDC_BC_GROUP1, TRUE);
            EnableItem(IDC_BC_GROUP2, TRUE);
            EnableItem(IDC_BC_DELETE, FALSE);
            EnableItem(IDC_BC_ADD, FALSE);
        }
        else if (m_result.GetItemCount() > 0)
            m_result.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    SetResultLabel("删除结果:还有 %4d 只股票", m_result.GetItemCount());
    if (m_result.GetItemCount() == 0)
    {
        EnableItem(IDC_BC_DELETE, FALSE);
        EnableItem(IDC_BC_ADD, FALSE);
    }
}

void CBlockCalDlg::OnAddToBlock()
{
    if (m_result.GetItemCount() == 0)
    {
        MessageBox("没有要加入到板块的股票!", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // OnCompileData adds the listed rows to the block while the manager runs, so its return value
    // is not needed.
    m_nPending = BLOCKCAL_PENDING_SAVE;
    CBlockManagerDlg manager(BLOCKMGR_MODE_SAVE, this);
    manager.DoModal();
}
