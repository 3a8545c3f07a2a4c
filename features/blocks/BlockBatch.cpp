/*
 * Lets the user tick securities taken from the active page's report and append them to one block.
 * Opening the dialog fills the list once from the grid, and each row carries its StockEntry
 * pointer as item data. The add button opens the block manager, whose choice comes back as a
 * message to OnCompileData; only there are the ticked rows gathered and written. Single ticks and
 * the two check-all buttons both end in UpdateAddButton, which keeps the add button in step with
 * the list.
 */
#include "features/blocks/BlockBatch.h"
#include "features/blocks/BlockFrameLinks.h"
#include "features/blocks/BlockManagerDlg.h"
#include "features/blocks/BlocksRes.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "chart/pageview/ViewCutPage.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include <mbstring.h>

IMPLEMENT_DYNAMIC(CBlockBatch, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CBlockBatch, CPimBaseDialog)
    ON_BN_CLICKED(IDC_BB_ADD_TO_BLOCK, OnAddToBlock)
    ON_BN_CLICKED(IDC_BB_CHECK_ALL, OnCheckAll)
    ON_BN_CLICKED(IDC_BB_CHECK_NONE, OnCheckNone)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCompileData)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnTickNotice)
END_MESSAGE_MAP()

namespace {

const int COLUMN_WIDTH = 80;
const int NAME_BYTES = 8;

// The first bytes of a name, without a lone lead byte of a double-byte
// character at the cut.
CString LeadingBytes(const CString& strText, int nBytes)
{
    if (strText.GetLength() <= nBytes)
        return strText;
    int n = 0;
    // With nBytes 8, three ASCII letters and three double-byte characters (9 bytes) advance n to
    // 3, 5 and 7; the next pair would reach 9, so 7 bytes are returned.
    while (n < nBytes)
    {
        const int nChar = (((BYTE)strText[n]) >= 0x81 && n + 1 < strText.GetLength()) ? 2 : 1;
        if (n + nChar > nBytes)
            break;
        n += nChar;
    }
    return strText.Left(n);
}

} // namespace

CBlockBatch::CBlockBatch(CWnd* pParent) : CPimBaseDialog(IDD_BLOCK_BATCH, pParent)
{
}

void CBlockBatch::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BB_LIST, m_stockList);
}

BOOL CBlockBatch::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // FillList adds its rows unticked, so the button starts off; UpdateAddButton turns it on once
    // a row is ticked.
    GetDlgItem(IDC_BB_ADD_TO_BLOCK)->EnableWindow(FALSE);
    m_stockList.ShowWindow(SW_SHOW);
    m_stockList.SetListType(LISTKIND_CHECK);
    m_stockList.ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_SINGLESEL);
    m_stockList.InsertColumn(0, "股票代码", LVCFMT_CENTER, COLUMN_WIDTH);
    m_stockList.InsertColumn(1, "股票名称", LVCFMT_CENTER, COLUMN_WIDTH);
    FillList();
    return TRUE;
}

CKqGridTable* CBlockBatch::GetActiveReportGrid()
{
    // dynamic_cast turns both a missing view and a page of another kind into null.
    CViewCutPage* pPage = dynamic_cast<CViewCutPage*>(GetActiveFramePageView());
    if (pPage == NULL)
        return NULL;
    CTableBaseWnd* pTable = pPage->GetTableBaseWnd();
    return pTable != NULL ? pTable->GetGridTable() : NULL;
}

void CBlockBatch::FillList()
{
    CKqGridTable* pGrid = GetActiveReportGrid();
    if (pGrid == NULL)
        return;
    CPtrArray stocks;
    pGrid->SetRowCells(stocks, ROWCELLS_VISIBLE);
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
    {
        StockEntry* pEntry = (StockEntry*)stocks[i];
        // Rows without a security are skipped, so list indexes need not match grid rows; the item
        // data links a row to its entry.
        if (pEntry == NULL)
            continue;
        char szCode[7];
        const int nItem = m_stockList.InsertItem(m_stockList.GetItemCount(), StockCodeText(pEntry->m_key, szCode), 0);
        m_stockList.SetItemData(nItem, (DWORD_PTR)pEntry);
        m_stockList.SetItemText(nItem, 1, LeadingBytes(pEntry->GetName(), NAME_BYTES));
    }
}

void CBlockBatch::SetAllTicks(BOOL bTicked)
{
    for (int i = 0; i < m_stockList.GetItemCount(); i++)
    {
        LVITEM item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        // Image 1 is the ticked state and 0 the unticked one, the same 0 that FillList inserts
        // with.
        item.iImage = bTicked ? 1 : 0;
        m_stockList.SetItem(&item);
    }
    UpdateAddButton();
}

void CBlockBatch::UpdateAddButton()
{
    BOOL bTicked = FALSE;
    // Stops at the first tick; an empty list leaves FALSE and disables the button.
    for (int i = 0; i < m_stockList.GetItemCount() && !bTicked; i++)
        bTicked = m_stockList.IsItemChecked(i);
    GetDlgItem(IDC_BB_ADD_TO_BLOCK)->EnableWindow(bTicked);
}

void CBlockBatch::GetTickedStocks(CPtrArray& stocks)
{
    for (int i = 0; i < m_stockList.GetItemCount(); i++)
    {
        if (m_stockList.IsItemChecked(i))
            stocks.Add((void*)m_stockList.GetItemData(i));
    }
}

void CBlockBatch::OnCheckAll()
{
    SetAllTicks(TRUE);
}

void CBlockBatch::OnCheckNone()
{
    SetAllTicks(FALSE);
}

void CBlockBatch::OnAddToBlock()
{
    CBlockManagerDlg dialog(BLOCKMGR_MODE_ADD, this);
    dialog.DoModal();
}

LRESULT CBlockBatch::OnTickNotice(WPARAM, LPARAM)
{
    UpdateAddButton();
    return 0;
}

LRESULT CBlockBatch::OnCompileData(WPARAM wParam, LPARAM lParam)
{
    if (wParam != COMPILE_DATA_BLOCK_CHOICE || lParam == 0)
        return 0;
    const CString strBlock = *(const CString*)lParam;
    CPtrArray stocks;
    GetTickedStocks(stocks);
    // With nothing ticked the block is left alone, yet the message still returns 1.
    if (stocks.GetSize() > 0)
        GetDisplaySettings()->ModifyBlock(strBlock, BLOCK_ADD_STOCKS, &stocks, CString(), false);
    return 1;
}
