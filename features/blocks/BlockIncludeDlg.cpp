/*
 * Shows the blocks that contain one security, with the size of each, in a modeless window.
 * SetStock only stores the security; Refresh then rebuilds the caption and the list from it.
 * Activating a row sends its block name to the active page frame, and the refresh button takes
 * over that frame's current security.
 */
#include "features/blocks/BlockIncludeDlg.h"
#include "features/blocks/BlockFrameLinks.h"
#include "features/blocks/BlocksRes.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "controls/GbkText.h"

IMPLEMENT_DYNAMIC(CBlockIncludeDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CBlockIncludeDlg, CPimBaseDialog)
    ON_BN_CLICKED(IDC_BI_REFRESH, OnRefreshClicked)
    ON_NOTIFY(LVN_ITEMACTIVATE, IDC_BI_LIST, OnItemActivate)
END_MESSAGE_MAP()

namespace {
const int ROW_IMAGE = 4;
const int CAPTION_NAME_BYTES = 8;

// The first bytes of the name shown in the caption, cut between characters.
CString NameStart(const CString& strName)
{
    return strName.Left(GbkCutLength(strName, CAPTION_NAME_BYTES));
}
} // namespace

CBlockIncludeDlg::CBlockIncludeDlg(StockEntry* pStock, CWnd* pParent)
    : CPimBaseDialog(IDD_BLOCK_INCLUDE, pParent), m_pImageList(NULL), m_pStock(pStock)
{
    // OnInitDialog runs inside Create, so m_pImageList has to be null by then, as the initializer
    // list ensures.
    if (CPimBaseDialog::Create(IDD_BLOCK_INCLUDE, pParent))
        CPimBaseDialog::ShowWindow(SW_SHOW);
}

CBlockIncludeDlg::CBlockIncludeDlg(CWnd* pParent)
    : CPimBaseDialog(IDD_BLOCK_INCLUDE, pParent), m_pImageList(NULL), m_pStock(NULL)
{
}

CBlockIncludeDlg::~CBlockIncludeDlg()
{
    // The window goes while m_list and the image list it uses still exist.
    if (m_hWnd != NULL)
        DestroyWindow();
    delete m_pImageList;
}

void CBlockIncludeDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BI_LIST, m_list);
}

BOOL CBlockIncludeDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    CenterWindow(GetParent());
    if (m_pImageList == NULL)
    {
        m_pImageList = new CImageList;
        m_pImageList->Create(IDB_BLOCK_ROWS, 16, 0, RGB(0, 128, 128));
    }
    m_list.SetImageList(m_pImageList, LVSIL_SMALL);
    m_list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_SINGLESEL);
    DWORD dwStyle = m_list.GetExtendedStyle();
    dwStyle |= LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_TWOCLICKACTIVATE | LVS_EX_UNDERLINEHOT;
    // Cleared so that a row is activated by two clicks, not by one.
    dwStyle &= ~LVS_EX_ONECLICKACTIVATE;
    m_list.SetExtendedStyle(dwStyle);
    m_list.InsertColumn(0, "板块名称", LVCFMT_CENTER, 150);
    m_list.InsertColumn(1, "支数", LVCFMT_CENTER, 60);
    return TRUE;
}

int CBlockIncludeDlg::SetStock(StockEntry* pStock)
{
    // Null keeps the security shown before.
    if (pStock == NULL)
        return 0;
    m_pStock = pStock;
    return 1;
}

int CBlockIncludeDlg::Refresh()
{
    if (m_pStock == NULL)
        return 0;
    CString strCaption = NameStart(m_pStock->GetName()) + "(" + m_pStock->GetCode() + ")所属板块";
    SetWindowText(strCaption);
    m_list.DeleteAllItems();
    CPublicData* pData = GetDisplaySettings();
    CStringArray blocks;
    pData->FindBlocksOfStock(m_pStock, &blocks, NULL);
    for (INT_PTR i = 0; i < blocks.GetSize(); i++)
    {
        int nItem = m_list.InsertItem(m_list.GetItemCount(), blocks[i], ROW_IMAGE);
        CString strCount;
        // Without a list to fill, the call serves for its return value, the count shown.
        strCount.Format("%i", pData->ReadBlockFile(NULL, blocks[i], false, NULL, NULL, NULL));
        m_list.SetItemText(nItem, 1, strCount);
    }
    return 1;
}

void CBlockIncludeDlg::OnRefreshClicked()
{
    StockEntry* pStock = GetActiveFramePageStock();
    // With no current security on the active page, the window keeps its contents.
    if (pStock == NULL)
        return;
    m_pStock = pStock;
    Refresh();
}

void CBlockIncludeDlg::OnItemActivate(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMITEMACTIVATE* pInfo = (const NMITEMACTIVATE*)pNMHDR;
    // iItem is -1 when the click hit no row.
    if (pInfo->iItem < 0)
        return;
    // The text of column 0 is the block name exactly as FindBlocksOfStock gave it, so it must not
    // be decorated for display.
    SendBlockQuotesToFrame(m_list.GetItemText(pInfo->iItem, 0));
}

// Hides instead of closing: the base handler is not called, and the window and its object stay for
// the next command to show again.
void CBlockIncludeDlg::OnCancel()
{
    CPimBaseDialog::ShowWindow(SW_HIDE);
}
