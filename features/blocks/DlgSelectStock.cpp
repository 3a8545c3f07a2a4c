/*
 * Lets the user pick securities, or in range mode a market category or block, and hands the choice
 * on as m_wMode directs. The caller sets mode, filter, record and result array before the dialog
 * opens, because OnInitDialog builds the tabs and lists from them. A tab fills the left list or
 * the tree, a selection there comes back through OnListNotify or OnTreeSelChanged and fills the
 * security list, and ApplyStock delivers the security. In range mode the left list stands alone
 * and OnListNotify writes the choice into the caller's record. A keyboard wizard choice arrives in
 * OnCompileDragData instead.
 */
#include "features/blocks/DlgSelectStock.h"
#include "features/blocks/BlockFrameLinks.h"
#include "features/blocks/BlocksRes.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/DragDataParam.h"
#include "base/MarketHelpers.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/TextField.h"
#include "controls/ControlsRes.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "pages/KeyboardWizard.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

IMPLEMENT_DYNAMIC(CDlgSelectStock, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgSelectStock, CPimBaseDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_SS_TABS, OnTabChanged)
    ON_NOTIFY(TVN_SELCHANGED, IDC_SS_TREE, OnTreeSelChanged)
    ON_MESSAGE(WM_LIST_NOTIFY, OnListNotify)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// The KIND values serve twice: SetListType gives one to a list, and OnListNotify compares the low
// word of a notice with them to tell what was selected.
const BYTE KIND_STOCKS = 2;
const BYTE KIND_CATEGORIES = 4;
const BYTE KIND_BLOCKS = 8;
const int CATEGORY_IMAGE = 9;
const int STOCK_IMAGE = 0;
const int TREE_IMAGE = 9;
// A range record with this lValue gets the categories of s_indexCategories as well; with another
// value FillRangeList leaves them out.
const long ALLOW_INDEX_CATEGORIES = 0x110;
const long MARKET_STOCKS_KIND = 0x8100;
const WORD s_indexCategories[] = {MARKET_TYPE_SH, MARKET_TYPE_SZ};

// The sizes measured on the first layout serve the whole process.
int s_nButtonHeight = 0;
int s_nButtonWidth = 0;
int s_nCategoryWidth = 0;

// Setting the item state does not move the selection mark, and both OnOK and UpdateOkButton read
// the mark, so the two are set together.
void SelectListItem(CListCtrl& list, int nItem)
{
    list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(nItem);
}

CPimMain* FrameData()
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame != NULL)
        return pFrame;
    return GetPimMain();
}

} // namespace

CDlgSelectStock::CDlgSelectStock(CWnd* pParent)
    : CPimBaseDialog(IDD_SELECT_STOCK, pParent), m_wMode(0), m_pRecord(NULL), m_nMarketFilter(0),
      m_pResultArray(NULL), m_bOverlayTab(false)
{
}

CDlgSelectStock::~CDlgSelectStock()
{
}

void CDlgSelectStock::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SS_STOCKS, m_stockList);
    DDX_Control(pDX, IDC_SS_CATEGORIES, m_categoryList);
    DDX_Control(pDX, IDC_SS_TABS, m_tabs);
    DDX_Control(pDX, IDC_SS_TREE, m_tree);
}

// Blocks are offered without a market filter or with one of the SHSZ class. The answer decides
// whether the tree is built and whether overlay mode gets its index tab.
bool CDlgSelectStock::FilterAllowsBlocks() const
{
    return m_nMarketFilter == 0 || MarketClassOf((WORD)m_nMarketFilter) == MARKET_CLASS_SHSZ;
}

// ---------------------------------------------------------------------------
// Opening

BOOL CDlgSelectStock::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    CRect rcCategories;
    m_categoryList.GetWindowRect(&rcCategories);
    ScreenToClient(&rcCategories);
    // The tree shares the category list's place, and ShowTab shows one of the two at a time.
    m_tree.MoveWindow(&rcCategories);
    m_tree.ShowWindow(SW_HIDE);
    if (m_wMode & SELECTSTOCK_MODE_SEVERAL)
        m_stockList.ModifyStyle(LVS_SINGLESEL, 0);
    m_categoryList.SetListType(KIND_CATEGORIES);
    // The hidden security list stays empty in range mode, so OnOK finds no marked row and simply
    // closes.
    if (IsRangeMode())
        m_stockList.ShowWindow(SW_HIDE);
    else
        m_stockList.SetListType(KIND_STOCKS);

    CString strTitle;
    strTitle.Format((m_wMode & SELECTSTOCK_MODE_OVERLAY) ? "叠加%s" : "选择%s",
                    (LPCSTR)GetTradedItemWord((WORD)m_nMarketFilter));
    SetWindowText(strTitle);

    if (FilterAllowsBlocks())
        BuildBlockTree();

    // FillRangeList inserts its own single tab. Without a record, range mode shows neither tab nor
    // entries.
    if (IsRangeMode())
    {
        if (m_pRecord != NULL)
            FillRangeList();
    }
    else
    {
        // ShowTab compares GetCurSel with these constants, so the position of a tab must equal its
        // constant. The optional index tab goes in last and leaves the others where they are.
        m_tabs.InsertItem(SELECTSTOCK_TAB_MARKETS, "系统分类");
        m_tabs.InsertItem(SELECTSTOCK_TAB_SYSTEM_BLOCKS, "系统板块");
        m_tabs.InsertItem(SELECTSTOCK_TAB_USER_BLOCKS, "自定板块");
        m_bOverlayTab = (m_wMode & SELECTSTOCK_MODE_OVERLAY) && FilterAllowsBlocks();
        if (m_bOverlayTab)
            m_tabs.InsertItem(SELECTSTOCK_TAB_OVERLAY_INDEX, OVERLAY_INDEX_TEXT);
        int nTab = m_bOverlayTab ? SELECTSTOCK_TAB_OVERLAY_INDEX : SELECTSTOCK_TAB_MARKETS;
        m_tabs.SetCurSel(nTab);
        // SetCurSel sends no TCN_SELCHANGE, so the first tab has to be filled by a direct call.
        ShowTab(nTab);
    }
    Layout();
    UpdateOkButton();
    return TRUE;
}

// Builds two levels, categories as roots and their blocks as children. Reading with a NULL section
// yields the category names, and reading with a category yields its blocks; empty names are
// skipped at both levels.
void CDlgSelectStock::BuildBlockTree()
{
    if (m_treeImages.GetSafeHandle() == NULL && m_treeImages.Create(IDB_LIST_IMAGES, 16, 0, RGB(0, 128, 128)))
        m_tree.SetImageList(&m_treeImages, TVSIL_NORMAL);
    CString strFile = GetBlockFolder() + BLOCKDEF_FILE;
    CPublicData::ReadSectionEntries(NULL, m_blockCategories, strFile);
    for (INT_PTR i = 0; i < m_blockCategories.GetSize(); i++)
    {
        const CString& strCategory = m_blockCategories[i];
        if (strCategory.IsEmpty())
            continue;
        HTREEITEM hRoot = m_tree.InsertItem(strCategory, TREE_IMAGE, TREE_IMAGE);
        CStringArray blocks;
        CPublicData::ReadSectionEntries(strCategory, blocks, strFile);
        for (INT_PTR n = 0; n < blocks.GetSize(); n++)
        {
            if (!blocks[n].IsEmpty())
                m_tree.InsertItem(blocks[n], TREE_IMAGE, TREE_IMAGE, hRoot);
        }
    }
}

// Fills the only list of range mode. The bits 0xF00 of lKindWord choose the content: 0x8300, for
// example, masks to 0x300 and lists the user blocks. Other values leave the list empty and without
// a tab. The caller must have checked m_pRecord for NULL.
void CDlgSelectStock::FillRangeList()
{
    const bool bAllowIndexes = m_pRecord->lValue == ALLOW_INDEX_CATEGORIES;
    const WORD* pExcluded = bAllowIndexes ? NULL : s_indexCategories;
    const int nExcluded = bAllowIndexes ? 0 : 2;
    m_categoryList.DeleteAllItems();
    switch (m_pRecord->lKindWord & 0xF00)
    {
    case 0x100:
    case 0x400:
        m_tabs.InsertItem(0, "系统分类");
        m_categoryList.SetListType(KIND_CATEGORIES);
        AddMarketCategories(pExcluded, nExcluded);
        break;
    case 0x200:
        m_tabs.InsertItem(0, "系统板块");
        m_categoryList.SetListType(KIND_BLOCKS);
        AddBlockNames(BLOCKLIST_SYSTEM);
        break;
    case 0x300:
        m_tabs.InsertItem(0, "自定板块");
        m_categoryList.SetListType(KIND_BLOCKS);
        AddBlockNames(BLOCKLIST_USER);
        break;
    case 0x800:
        m_tabs.InsertItem(0, "自定板块/系统板块");
        m_categoryList.SetListType(KIND_BLOCKS);
        AddBlockNames(BLOCKLIST_SYSTEM);
        AddBlockNames(BLOCKLIST_USER);
        break;
    case 0x900:
        m_tabs.InsertItem(0, "所有分类");
        m_categoryList.SetListType(KIND_BLOCKS);
        AddMarketCategories(pExcluded, nExcluded);
        AddBlockNames(BLOCKLIST_SYSTEM);
        AddBlockNames(BLOCKLIST_USER);
        break;
    default:
        return;
    }
    SelectFirstCategory();
}

// Adds one row per named sub-market that holds stocks, under the table lock for the whole walk.
// Tables of blocks, those whose type has the top digit F (0xF100 is skipped, 0x1100 is not) and
// those outside the class of the market filter are passed over. A NULL pExcluded is allowed when
// nExcluded is 0.
void CDlgSelectStock::AddMarketCategories(const WORD* pExcluded, int nExcluded)
{
    CMarketTablesLock lock;
    GetMarketTableMap().ForEachTable([&](WORD wType, MarketTable* pTable) {
        if (pTable == NULL || wType == MARKET_TYPE_BLOCK || (wType & 0xF000) == 0xF000)
            return;
        if (m_nMarketFilter != 0 && !IsSameMarketClass(wType, (WORD)m_nMarketFilter))
            return;
        for (int i = 0; i < MAX_SUB_MARKETS; i++)
        {
            const SubMarketInfo& info = pTable->m_subMarkets[i];
            CString strName = TextOfField(pTable->m_szSubMarketNames[i], MarketTable::SUB_MARKET_NAME_SIZE);
            strName.TrimLeft();
            strName.TrimRight();
            if (strName.IsEmpty() || info.nStockCount <= 0)
                continue;
            bool bExcluded = false;
            for (int n = 0; n < nExcluded; n++)
                bExcluded = bExcluded || info.wMarketType == pExcluded[n];
            if (bExcluded)
                continue;
            int nItem = m_categoryList.InsertItem(m_categoryList.GetItemCount(), strName, CATEGORY_IMAGE);
            // The item data carries the sub-market's own type, not the type of its table, so a row
            // stands for that one category.
            m_categoryList.SetItemData(nItem, info.wMarketType);
        }
    });
}

void CDlgSelectStock::AddBlockNames(int nKind)
{
    CStringArray names;
    GetDisplaySettings()->GetBlockList(nKind, &names, NULL);
    for (INT_PTR i = 0; i < names.GetSize(); i++)
        m_categoryList.InsertItem(m_categoryList.GetItemCount(), names[i], CATEGORY_IMAGE);
}

// The first entry selected and reported as a click would report it.
void CDlgSelectStock::SelectFirstCategory()
{
    if (m_categoryList.GetItemCount() == 0)
        return;
    SelectListItem(m_categoryList, 0);
}

// ---------------------------------------------------------------------------
// Tabs, tree and lists

void CDlgSelectStock::ShowTab(int nTab)
{
    m_categoryList.DeleteAllItems();
    if (nTab == SELECTSTOCK_TAB_SYSTEM_BLOCKS)
    {
        m_categoryList.ShowWindow(SW_HIDE);
        m_stockList.DeleteAllItems();
        m_tree.ShowWindow(SW_SHOW);
        HTREEITEM hRoot = m_tree.GetRootItem();
        HTREEITEM hChild = hRoot != NULL ? m_tree.GetChildItem(hRoot) : NULL;
        if (hRoot != NULL)
            m_tree.Expand(hRoot, TVE_EXPAND);
        if (hChild != NULL)
        {
            // A selection made by code reports TVC_UNKNOWN, which OnTreeSelChanged ignores, and
            // selecting the current item again reports nothing. The securities are therefore
            // filled here directly.
            m_tree.SelectItem(hChild);
            if (FilterAllowsBlocks())
                FillStocksOfBlock(m_tree.GetItemText(hChild));
        }
        m_tree.SetFocus();
        // UpdateOkButton leaves the button alone while the tree is visible, so it is enabled here.
        GetDlgItem(IDOK)->EnableWindow(TRUE);
        return;
    }
    m_tree.ShowWindow(SW_HIDE);
    m_categoryList.ShowWindow(SW_SHOW);
    m_stockList.DeleteAllItems();
    if (nTab == SELECTSTOCK_TAB_USER_BLOCKS)
    {
        // User blocks use the same list kind as market categories; OnListNotify separates them by
        // the current tab.
        m_categoryList.SetListType(KIND_CATEGORIES);
        GetDisplaySettings()->GetBlockList(BLOCKLIST_USER, NULL, &m_categoryList);
    }
    else if (nTab == SELECTSTOCK_TAB_OVERLAY_INDEX)
    {
        m_categoryList.SetListType(KIND_BLOCKS);
        m_categoryList.InsertItem(0, OVERLAY_INDEX_TEXT, CATEGORY_IMAGE);
    }
    else
    {
        m_categoryList.SetListType(KIND_CATEGORIES);
        AddMarketCategories(NULL, 0);
    }
    SelectFirstCategory();
    UpdateOkButton();
}

void CDlgSelectStock::OnTabChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    ShowTab(m_tabs.GetCurSel());
}

void CDlgSelectStock::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMTREEVIEW* pInfo = (const NMTREEVIEW*)pNMHDR;
    // Only changes by mouse or keyboard go on. ShowTab fills the list itself after its own
    // selection, and without this test that work would be done twice.
    if (pInfo->action == TVC_UNKNOWN)
        return;
    m_stockList.DeleteAllItems();
    HTREEITEM hItem = pInfo->itemNew.hItem;
    if (hItem == NULL)
        return;
    // A category with blocks below it clears the security list and opens; a leaf is taken as a
    // block name.
    if (!m_tree.ItemHasChildren(hItem))
        FillStocksOfBlock(m_tree.GetItemText(hItem));
    m_tree.Expand(hItem, TVE_EXPAND);
}

void CDlgSelectStock::FillStocksOfBlock(const CString& strBlock)
{
    m_stockList.DeleteAllItems();
    m_stockList.SetRedraw(FALSE);
    GetDisplaySettings()->ReadBlockFile(NULL, strBlock, false, NULL, &m_stockList, NULL);
    m_stockList.SetRedraw(TRUE);
    if (m_stockList.GetItemCount() > 0)
        SelectListItem(m_stockList, 0);
    m_stockList.Invalidate();
}

// Asks the frame's data for the stocks of one market type and lists them. The item data is the
// StockEntry pointer itself, which ApplyStock later receives, so the row text may fall back from
// name to code without affecting the choice.
void CDlgSelectStock::FillStocksOfMarket(WORD wMarketType)
{
    m_stockList.DeleteAllItems();
    CPimMain* pData = FrameData();
    if (pData == NULL)
        return;
    StockInfoRecord range;
    range.lKindWord = MARKET_STOCKS_KIND;
    range.key.wMarketType = wMarketType;
    CPtrArray stocks;
    int nCount = 0;
    pData->GetSelectionStocks(&range, &nCount, &stocks, NULL);
    // One layout and one paint for the whole market, not one per item.
    m_stockList.SetRedraw(FALSE);
    // This reserves room and adds no rows. Null entries are skipped below, so rows are appended at
    // the current count and not at index i.
    m_stockList.SetItemCount((int)stocks.GetSize());
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
    {
        StockEntry* pEntry = (StockEntry*)stocks[i];
        if (pEntry == NULL)
            continue;
        CString strText = pEntry->GetName();
        if (strText.IsEmpty())
            strText = pEntry->GetCode();
        int nItem = m_stockList.InsertItem(m_stockList.GetItemCount(), strText, STOCK_IMAGE);
        m_stockList.SetItemData(nItem, (DWORD_PTR)pEntry);
    }
    m_stockList.SetRedraw(TRUE);
    if (m_stockList.GetItemCount() > 0)
        SelectListItem(m_stockList, 0);
    m_stockList.Invalidate();
}

// Lists the two indexes that can be found and preselects by the market of the page's current
// security: MARKET_TYPE_SH takes row 0, MARKET_TYPE_SZ row 1, which exists only when both were
// found. Another market, or no current security, selects no row here.
void CDlgSelectStock::FillOverlayIndexes()
{
    m_stockList.DeleteAllItems();
    StockEntry* apIndexes[2] = {FindStock("1A0001", 0, TEXT_SEARCH_CODE, TRUE),
                                FindStock("2A01  ", 0, TEXT_SEARCH_CODE, TRUE)};
    for (int i = 0; i < 2; i++)
    {
        if (apIndexes[i] == NULL)
            continue;
        int nItem = m_stockList.InsertItem(m_stockList.GetItemCount(), apIndexes[i]->GetName(), STOCK_IMAGE);
        m_stockList.SetItemData(nItem, (DWORD_PTR)apIndexes[i]);
    }
    const StockEntry* pCurrent = GetActiveFramePageStock();
    if (pCurrent == NULL)
        return;
    WORD wType = MarketTypeOf(pCurrent->m_key.wMarketType);
    if (wType == MARKET_TYPE_SH && m_stockList.GetItemCount() > 0)
        SelectListItem(m_stockList, 0);
    else if (wType == MARKET_TYPE_SZ && m_stockList.GetItemCount() > 1)
        SelectListItem(m_stockList, 1);
}

// Handles the notices of both lists. The double-click is matched on the whole wParam before the
// low word is read as a list kind. The high word carries the market type of a category, and lParam
// is a StockEntry or a pointer to the row's text, depending on the kind.
LRESULT CDlgSelectStock::OnListNotify(WPARAM wParam, LPARAM lParam)
{
    const WORD wCode = LOWORD(wParam);
    if (wParam == WM_LBUTTONDBLCLK)
    {
        if (IsRangeMode())
            OnOK();
    }
    else if (wCode == KIND_STOCKS)
    {
        // In the single-choice modes a selected security takes effect at once. With several
        // allowed, the selection is collected only on OK, when it is complete.
        if (!(m_wMode & SELECTSTOCK_MODE_SEVERAL))
            ApplyStock((StockEntry*)lParam);
    }
    else if (wCode == KIND_CATEGORIES && lParam != 0)
    {
        const WORD wType = HIWORD(wParam);
        if (IsRangeMode())
        {
            // The caller's record is updated with each selection, so OK has nothing left to copy.
            if (m_pRecord != NULL)
                m_pRecord->key.wMarketType = wType;
        }
        else if (m_tabs.GetCurSel() == SELECTSTOCK_TAB_USER_BLOCKS)
            FillStocksOfBlock(*(const CString*)lParam);
        else
            FillStocksOfMarket(wType);
    }
    else if (wCode == KIND_BLOCKS && lParam != 0)
    {
        const CString& strText = *(const CString*)lParam;
        if ((m_wMode & SELECTSTOCK_MODE_OVERLAY) && strText == OVERLAY_INDEX_TEXT)
            FillOverlayIndexes();
        else if (IsRangeMode())
        {
            if (m_pRecord != NULL)
            {
                // A block is identified by its name, and the special market type marks the record
                // as a block range instead of a market category.
                m_pRecord->SetName(strText);
                m_pRecord->key.wMarketType = BLOCK_RANGE_MARKET_TYPE;
            }
        }
        else
            FillStocksOfBlock(strText);
    }
    UpdateOkButton();
    return 0;
}

void CDlgSelectStock::UpdateOkButton()
{
    CWnd* pOk = GetDlgItem(IDOK);
    if (pOk != NULL && m_tree.GetSafeHwnd() != NULL && !m_tree.IsWindowVisible())
        pOk->EnableWindow(m_stockList.GetSelectionMark() >= 0 || m_categoryList.GetSelectionMark() >= 0);
}

// ---------------------------------------------------------------------------
// Choices

void CDlgSelectStock::ApplyStock(StockEntry* pEntry)
{
    if (pEntry == NULL)
        return;
    if (m_wMode & SELECTSTOCK_MODE_OVERLAY)
    {
        CWnd* pView = GetActiveFramePageView();
        if (pView != NULL)
        {
            OverlayStockRequest request = {OVERLAY_STOCK_COMMAND, pView, pEntry};
            // The request lives on this stack frame, so it must be sent and not posted:
            // SendMessage returns after the view has handled it.
            pView->SendMessage(WM_OVERLAY_STOCK, OVERLAY_STOCK_FLAG, (LPARAM)&request);
        }
    }
    else if (m_wMode & SELECTSTOCK_MODE_SWITCH)
        SendStockChoiceToFrame(pEntry->m_key);
    else if (m_wMode & SELECTSTOCK_MODE_SEVERAL)
    {
        if (m_pResultArray == NULL)
            return;
        // The array is replaced by all selected rows; pEntry itself is not added separately and
        // only has to be non-null.
        m_pResultArray->RemoveAll();
        for (int n = m_stockList.GetNextItem(-1, LVNI_SELECTED); n >= 0; n = m_stockList.GetNextItem(n, LVNI_SELECTED))
        {
            if (void* pData = (void*)m_stockList.GetItemData(n))
                m_pResultArray->Add(pData);
        }
    }
    else if (m_wMode & SELECTSTOCK_MODE_ONE)
    {
        if (m_pRecord != NULL)
        {
            m_pRecord->key = pEntry->m_key;
            EndDialog(IDOK);
        }
    }
}

void CDlgSelectStock::OnOK()
{
    int nMark = m_stockList.GetSelectionMark();
    if (nMark >= 0 && m_stockList.GetSafeHwnd() != NULL && nMark < m_stockList.GetItemCount())
    {
        ApplyStock((StockEntry*)m_stockList.GetItemData(nMark));
        // In plain single-choice mode ApplyStock has already ended the dialog, so the base OnOK
        // must not run as well. The other mode bits are excluded because ApplyStock tests them
        // first and then does not close.
        if ((m_wMode & SELECTSTOCK_MODE_ONE) && !(m_wMode & (SELECTSTOCK_MODE_OVERLAY | SELECTSTOCK_MODE_SWITCH |
                                                               SELECTSTOCK_MODE_SEVERAL)) && m_pRecord != NULL)
            return;
    }
    CPimBaseDialog::OnOK();
}

LRESULT CDlgSelectStock::OnCompileDragData(WPARAM, LPARAM lParam)
{
    if (lParam == 0 || GetActiveChildFrame() == NULL)
        return 0;
    const DragDataParam* pChoice = (const DragDataParam*)lParam;
    // A shortcut of the wizard chooses no security: the dialog stays.
    if (pChoice->IsShortcutChoice())
        return 0;
    StockEntry* pEntry = FindStockByKeyOrCurrent(&pChoice->key, TRUE);
    const bool bEnds = (m_wMode & SELECTSTOCK_MODE_ONE) && !(m_wMode & (SELECTSTOCK_MODE_OVERLAY |
                                                                        SELECTSTOCK_MODE_SWITCH |
                                                                        SELECTSTOCK_MODE_SEVERAL)) && m_pRecord != NULL;
    // ApplyStock would collect the rows selected in the list, but here the wizard's security is
    // the choice, so it becomes the sole element. If none was found the array ends up empty.
    if ((m_wMode & SELECTSTOCK_MODE_SEVERAL) && m_pResultArray != NULL)
    {
        m_pResultArray->RemoveAll();
        if (pEntry != NULL)
            m_pResultArray->Add(pEntry);
    }
    else
        ApplyStock(pEntry);
    // ApplyStock has closed the dialog itself only in plain single-choice mode with a security
    // found; in the other cases it is closed here.
    if (!(bEnds && pEntry != NULL))
        EndDialog(IDOK);
    return 1;
}

BOOL CDlgSelectStock::PreTranslateMessage(MSG* pMsg)
{
    // A key that opens the wizard is consumed, so it does not also act on the control that has the
    // focus.
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && OpenKeyboardWizardForKey(this, pMsg) != NULL)
        return TRUE;
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------
// Layout

void CDlgSelectStock::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    Layout();
}

void CDlgSelectStock::Layout()
{
    // WM_SIZE can arrive before DoDataExchange has attached the controls; OnInitDialog calls
    // Layout again once they exist.
    if (m_tabs.GetSafeHwnd() == NULL)
        return;
    CWnd* pOk = GetDlgItem(IDOK);
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    if (pOk == NULL || pCancel == NULL)
        return;
    // The sizes must be taken before the first MoveWindow, since range mode stretches the category
    // list to the full width. A height of 0 means not yet measured.
    if (s_nButtonHeight == 0)
    {
        CRect rcCancel, rcCategories;
        pCancel->GetWindowRect(&rcCancel);
        m_categoryList.GetWindowRect(&rcCategories);
        s_nButtonHeight = rcCancel.Height();
        s_nButtonWidth = rcCancel.Width();
        s_nCategoryWidth = rcCategories.Width();
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    const int CW = rcClient.Width();
    const int CH = rcClient.Height();
    const int H = s_nButtonHeight;
    const int W = s_nButtonWidth;
    const int L = s_nCategoryWidth;
    CRect rcTab(0, 0, 0, 0);
    if (m_tabs.GetItemCount() > 0)
        m_tabs.GetItemRect(0, &rcTab);
    const int T = rcTab.Height();
    m_tabs.MoveWindow(4, 2, CW - 4, H - 3);
    const int nTop = T + 8;
    // With CH 300, H 20 and T 18 the lists start at 26 and are 246 high, ending at 272, which
    // leaves 4 above the buttons at 276.
    const int nHeight = CH - H - T - 16;
    const int nCategoryWidth = IsRangeMode() ? CW - 8 : L;
    m_categoryList.MoveWindow(6, nTop, nCategoryWidth, nHeight);
    m_tree.MoveWindow(6, nTop, nCategoryWidth, nHeight);
    if (!IsRangeMode())
        m_stockList.MoveWindow(L + 10, nTop, CW - L - 16, nHeight);
    // With CW 400 and W 60, OK spans 272 to 332 and Cancel 334 to 394, in line with the right edge
    // of the security list.
    pOk->MoveWindow(CW - 2 * W - 8, CH - H - 4, W, H);
    pCancel->MoveWindow(CW - W - 6, CH - H - 4, W, H);
}
