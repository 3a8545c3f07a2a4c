// The page view's context and stock menus: the page definition's own menu
// when it names one, else the menu resource of the page and of the
// security's market, the user's blocks under "加入到板块", the items of the
// table's report kind, the watch-list item, the page frame's layout
// entries, and the choice carried out (a block of "加入到板块" takes the
// security here; every other command goes to the page frame).
#include "chart/pageview/ViewCutPage.h"
#include "chart/side/CutRBottom.h"
#include "chart/side/CutRMainManager.h"
#include "chart/objects/CutBase.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "grid/detail/GridHisBuySellOrder.h"
#include "grid/KqGridTable.h"
#include "grid/analysis/GridReportAnalysisBase.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "pages/FrameUtilities.h"
#include "pages/KqChildFrame.h"
#include "pages/PageBlockMenus.h"
#include "pages/PageOpening.h"
#include "pages/PageViewClasses.h"
#include "pages/ThemedPopupMenu.h"
#include "toolbars/SuperTitle.h"
#include <string.h>

namespace {

enum : UINT
{
    MENU_PAGE = 24600,
    MENU_EMPTY_PAGE = 31906,
    MENU_FINANCE_GRAPHICS = 26030,
    MENU_TREND = 24300,
    MENU_KLINE = 24400,
    MENU_RIGHT_PANEL = 26007,
    MENU_BROKER_PAGE = 26011,         // the right pane's Hong Kong broker pages
    MENU_RIGHT_PANEL_KIND2 = 31911,
    MENU_MARKET_ANALYSIS = 26036,
    MENU_NO_MENU = 26033,
    COMMAND_TOOLBAR_IMAGES = 26151,
    COMMAND_STOCK_INFO = 30014,
    COMMAND_BATCH_ADD = 30039,
    COMMAND_FIELDS = 30033,
    COMMAND_REMOVE_FROM_BLOCK = 30044,
    COMMAND_EXPORT_BLOCK = 30064,
    COMMAND_IMPORT_BLOCK = 30066,
    COMMAND_MARKET_ANALYSIS_FIRST = 28449,
    COMMAND_FLASH_BUY = 29820,
    COMMAND_FLASH_SELL = 29821,
    REPORT_ITEMS_POSITION = 10,
    EMPTY_REPORT_ITEMS_POSITION = 1,
    PLAIN_REPORT_DROPPED_ITEM = 9,
    BLOCK_REPORT_DROPPED_ITEMS = 7,
    LIST_KIND_ADD_TO = 243,
};

BOOL IsOfClassNamed(const CObject* pObject, LPCSTR lpszName)
{
    return pObject != NULL && IsViewClassNamed(pObject->GetRuntimeClass(), lpszName);
}

// The class of a market-type word as the market menus take it (0x8000 is
// -32768).
int MenuClassOf(WORD wType)
{
    return (int)(short)(WORD)(wType & 0xF000);
}

// An index of Shanghai or Shenzhen: class 1 with kind 0 or 14.
BOOL IsIndexSecurity(WORD wType)
{
    const WORD wKind = wType & 0x000F;
    return (wType & 0xF000) == 0x1000 && (wKind == 0 || wKind == 14);
}

// The item at nPos is a separator. A popup's state holds its item count in
// the high byte, where the separator bit may stand: popups never are.
bool IsSeparatorAt(CMenu* pMenu, int nPos)
{
    return ::GetSubMenu(pMenu->m_hMenu, nPos) == NULL &&
           (pMenu->GetMenuState((UINT)nPos, MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

// A separator at the start or the end, or after another one, goes: the
// menu's items come and go by position, so groups may be left empty.
void TidySeparators(CMenu* pMenu)
{
    for (int i = (int)pMenu->GetMenuItemCount() - 1; i >= 0; --i)
    {
        if (!IsSeparatorAt(pMenu, i))
            continue;
        const int nCount = (int)pMenu->GetMenuItemCount();
        const bool bLast = i == nCount - 1;
        const bool bFirst = i == 0;
        const bool bDouble = !bLast && IsSeparatorAt(pMenu, i + 1);
        if (bFirst || bLast || bDouble)
            pMenu->DeleteMenu((UINT)i, MF_BYPOSITION);
    }
}

// Inserts an item before the item of the command; FALSE when it is absent.
BOOL InsertBefore(CMenu* pMenu, UINT nBefore, UINT nId, LPCSTR lpszText)
{
    if (pMenu->GetMenuState(nBefore, MF_BYCOMMAND) == (UINT)-1)
        return FALSE;
    return pMenu->InsertMenu(nBefore, MF_BYCOMMAND | MF_STRING, nId, lpszText);
}

void InsertAt(CMenu* pMenu, int nPos, UINT nId, LPCSTR lpszText)
{
    if (nId == 0)
        pMenu->InsertMenu((UINT)nPos, MF_BYPOSITION | MF_SEPARATOR, 0, (LPCSTR)NULL);
    else
        pMenu->InsertMenu((UINT)nPos, MF_BYPOSITION | MF_STRING, nId, lpszText);
}

void DeleteAt(CMenu* pMenu, int nPos)
{
    if (nPos >= 0 && nPos < (int)pMenu->GetMenuItemCount())
        pMenu->DeleteMenu((UINT)nPos, MF_BYPOSITION);
}

struct MenuItemText
{
    UINT nId;                // 0: a separator
    const char* pszText;
};

// The report kinds' own items, top to bottom, for the empty-page menu
// (inserted at position 1) and for the other menus (at position 10).
struct ReportKindItems
{
    const char* pszClass;
    MenuItemText empty[4];
    MenuItemText other[4];
};

const ReportKindItems REPORT_KIND_ITEMS[] = {
    {"CGridIntensityReport",
     {{0, NULL}, {29921, "设定强度参数"}, {29920, "时间股票设置"}, {0xFFFF, NULL}},
     {{29920, "时间股票设置"}, {29921, "设定强度参数"}, {0xFFFF, NULL}, {0xFFFF, NULL}}},
    {"CGridPhaseReport",
     {{0, NULL}, {29918, "更改参数设置"}, {0xFFFF, NULL}, {0xFFFF, NULL}},
     {{29918, "更改参数设置"}, {0xFFFF, NULL}, {0xFFFF, NULL}, {0xFFFF, NULL}}},
    {"CGridBlockReport",
     {{0, NULL}, {29921, "选择股票分类"}, {29872, "重新计算"}, {0xFFFF, NULL}},
     {{29935, "打开领涨股票"}, {29936, "打开领跌股票"}, {29872, "重新计算"}, {29921, "选择股票分类"}}},
    {"CGridTechSortResult",
     {{0, NULL}, {29920, "时间股票设置"}, {29921, "更改分析指标"}, {29919, "添加分析指标"}},
     {{29920, "时间股票设置"}, {29921, "更改分析指标"}, {29919, "添加分析指标"}, {0xFFFF, NULL}}},
};

void InsertItems(CMenu* pMenu, int nPos, const MenuItemText* pItems)
{
    for (int i = 0; i < 4 && pItems[i].nId != 0xFFFF; ++i)
        InsertAt(pMenu, nPos + i, pItems[i].nId, pItems[i].pszText);
}

// Asks a command target whether it would carry a command out, without
// letting its update handlers see or change the menu.
struct EnableProbe : public CCmdUI
{
    int nEnabled = -1;
    void Enable(BOOL bOn) override
    {
        nEnabled = bOn ? 1 : 0;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};

// Who runs the choice of a page's menu: the page frame's main window when
// the page frame is the one in front, as for the main menu's entries (the
// main window lets the page frame run it first, then runs what the page
// frame leaves to it: 画线工具条, its drawing toolbar); else the page frame;
// without one the view itself.
CWnd* ChoiceRunner(CKqChildFrame* pFrame, CWnd* pView)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return pView;
    CMDIFrameWnd* pMain = DYNAMIC_DOWNCAST(CMDIFrameWnd, pFrame->GetParentFrame());
    if (pMain != NULL && pMain->m_hWnd != NULL && pMain->MDIGetActive() == pFrame)
        return pMain;
    return pFrame;
}

// The items of the menu (and of its popups) that the target would not carry
// out now go grey, as the menu is tracked without command updates.
void GreyWhatTheTargetCannotRun(CMenu* pMenu, CCmdTarget* pTarget)
{
    if (pMenu == NULL || pMenu->m_hMenu == NULL || pTarget == NULL)
        return;
    const int nCount = (int)pMenu->GetMenuItemCount();
    for (int i = 0; i < nCount; ++i)
    {
        if (CMenu* pSub = pMenu->GetSubMenu(i))
        {
            GreyWhatTheTargetCannotRun(pSub, pTarget);
            continue;
        }
        EnableProbe probe;
        probe.m_nID = pMenu->GetMenuItemID(i);
        if (probe.m_nID == 0 || probe.m_nID == (UINT)-1)
            continue;
        probe.DoUpdate(pTarget, TRUE);
        if (probe.nEnabled == 0)
            pMenu->EnableMenuItem((UINT)i, MF_BYPOSITION | MF_GRAYED);
    }
}

// Releases the wrappers of popups that a menu owns.
void FreeOwnedPopups(CPtrArray& owned)
{
    for (INT_PTR i = 0; i < owned.GetSize(); ++i)
    {
        CMenu* pOwned = (CMenu*)owned[i];
        pOwned->Detach();
        delete pOwned;
    }
    owned.RemoveAll();
}

} // namespace

StockEntry* CViewCutPage::GetReportStock()
{
    CTableBaseWnd* pTable = HasReportTable() ? GetTableBaseWnd() : NULL;
    return pTable != NULL ? pTable->GetCurStock() : NULL;
}

StockEntry* CViewCutPage::GetMenuStock()
{
    return HasReportTable() ? GetReportStock() : GetCurrentStockEntry(0);
}

int CViewCutPage::GetMenuMarketClass()
{
    if (StockEntry* pStock = GetMenuStock())
        return MenuClassOf(pStock->m_key.wMarketType);
    // A page without a security: the market its record names, else the
    // first market.
    StockInfoRecord* pRecord = GetStockInfo();
    if (pRecord != NULL && (pRecord->key.wMarketType & 0xF000) != 0)
        return MenuClassOf(pRecord->key.wMarketType);
    return 0x1000;
}

CString CViewCutPage::GetMenuBlockName()
{
    CTableBaseWnd* pTable = GetTableBaseWnd();
    StockInfoRecord* pRecord = pTable != NULL ? pTable->GetStockInfo() : NULL;
    if (pRecord != NULL && (pRecord->lKindWord & 0xF00) == 0x300 && !pRecord->GetName().IsEmpty())
        return pRecord->GetName();
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame == NULL)
        return SELF_BLOCK_NAME;
    return pFrame->GetTitle();
}

// The page definition's own menu, when it has one, stands for the view's.
BOOL CViewCutPage::ShowFramePageMenu()
{
    CKqChildFrame* pFrame = GetChildFrame();
    return pFrame != NULL && pFrame->ShowPageContextMenu() != 0;
}

void CViewCutPage::BuildContextMenu(UINT nKind, int x, int y)
{
    if (ShowFramePageMenu())
        return;
    const BOOL bTablePage = HasReportTable();
    UINT nBase;
    if (nKind == MENU_EMPTY_PAGE)
        nBase = bTablePage ? MENU_PAGE : MENU_EMPTY_PAGE;
    else
        nBase = IsOfClassNamed(this, "CKqGraphicFinanceView") ? MENU_FINANCE_GRAPHICS : MENU_PAGE;
    const int nMenuId = GetMarketMenuId((int)nBase, GetMenuMarketClass());
    CMenu menu;
    if (nMenuId <= 0 || !menu.LoadMenu((UINT)nMenuId))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return;
    pPopup->DeleteMenu(COMMAND_TOOLBAR_IMAGES, MF_BYCOMMAND);

    CPtrArray owned;
    if (CMenu* pAddTo = FindSubMenu(pPopup, "加入到板块"))
        CreateBlockMenu(NULL, pAddTo, BLOCK_MENU_ADD_TO, &owned, LIST_KIND_ADD_TO, GetMenuBlockName(), 0, "",
                        "block.def");

    CTableBaseWnd* pTable = bTablePage ? GetTableBaseWnd() : NULL;
    CKqGridTable* pGrid = pTable != NULL ? pTable->GetGridTable() : NULL;
    // The report kinds' items go by position: before any item comes or goes.
    if (bTablePage)
        AddReportKindItems(pPopup, nKind == MENU_EMPTY_PAGE, pGrid);
    if (bTablePage)
    {
        const BOOL bEmpty = pGrid == NULL || pGrid->m_hWnd == NULL || pGrid->GetRowCount() <= pGrid->GetFixedRowCount();
        if (bEmpty && InsertBefore(pPopup, COMMAND_BATCH_ADD, COMMAND_IMPORT_BLOCK, "从文件导入..."))
            pPopup->DeleteMenu(COMMAND_BATCH_ADD, MF_BYCOMMAND);
        StockInfoRecord* pRecord = pTable->GetStockInfo();
        if (pGrid != NULL && pRecord != NULL && (pRecord->lKindWord & 0xF00) == 0x300)
        {
            if (InsertBefore(pPopup, COMMAND_BATCH_ADD, COMMAND_REMOVE_FROM_BLOCK, "从板块中删除"))
            {
                InsertBefore(pPopup, COMMAND_BATCH_ADD, COMMAND_EXPORT_BLOCK, "导出" + GetMenuBlockName());
                InsertBefore(pPopup, COMMAND_BATCH_ADD, COMMAND_IMPORT_BLOCK, "从文件导入...");
            }
            pPopup->DeleteMenu(WATCH_LIST_COMMAND, MF_BYCOMMAND);
        }
    }
    if (IsOfClassNamed(this, "CViewDetail"))
        pPopup->DeleteMenu(COMMAND_BATCH_ADD, MF_BYCOMMAND);

    if (StockEntry* pStock = GetMenuStock())
        MarkWatchListItem(pPopup, pStock->m_key);
    AppendPageLayoutMenu(pPopup, this, FALSE);
    TidySeparators(pPopup);
    TrackPageMenu(pPopup, x, y);
    FreeOwnedPopups(owned);
}

void CViewCutPage::AddReportKindItems(CMenu* pPopup, BOOL bEmptyMenu, CKqGridTable* pGrid)
{
    CGridReportAnalysisBase* pAnalysis = dynamic_cast<CGridReportAnalysisBase*>(pGrid);
    if (!bEmptyMenu && pAnalysis != NULL && !pAnalysis->HasColumnSettingsCommand())
    {
        // The item before "设置显示字段..." (its separator), then the item.
        const int nFields = FindMenuItem(pPopup, "设置显示字段...", FALSE, TRUE);
        if (nFields > 0)
            DeleteAt(pPopup, nFields - 1);
        pPopup->DeleteMenu(COMMAND_FIELDS, MF_BYCOMMAND);
    }
    // The bid and ask detail's day commands head the menu.
    if (const CGridHisBuySellOrder* pBidAsk = dynamic_cast<const CGridHisBuySellOrder*>(pGrid))
    {
        pBidAsk->InsertDayMenuItems(pPopup, 0);
        return;
    }
    const ReportKindItems* pKind = NULL;
    for (const ReportKindItems& kind : REPORT_KIND_ITEMS)
        if (pGrid != NULL && IsOfClassNamed(pGrid, kind.pszClass))
            pKind = &kind;
    if (pKind == NULL)
    {
        if (!bEmptyMenu)
            DeleteAt(pPopup, PLAIN_REPORT_DROPPED_ITEM);
        return;
    }
    if (bEmptyMenu)
    {
        // The block report's items stay in this menu too (the stock items
        // it has no use for are only dropped from the menu of its rows).
        InsertItems(pPopup, EMPTY_REPORT_ITEMS_POSITION, pKind->empty);
        return;
    }
    InsertItems(pPopup, REPORT_ITEMS_POSITION, pKind->other);
    if (strcmp(pKind->pszClass, "CGridBlockReport") != 0)
        return;
    // The rows are blocks: the security items go.
    for (int i = 0; i < (int)BLOCK_REPORT_DROPPED_ITEMS; ++i)
        DeleteAt(pPopup, 1);
    DeleteAt(pPopup, (int)pPopup->GetMenuItemCount() - 2);
    pPopup->DeleteMenu(COMMAND_BATCH_ADD, MF_BYCOMMAND);
}

void CViewCutPage::BuildStockMenu(DWORD dwFlags, int x, int y, void*)
{
    CCutBase* pPage = GetCurrentPage();
    if (pPage == NULL)
    {
        if (HasReportTable() || IsOfClassNamed(this, "CViewDetail"))
            BuildContextMenu(0, x, y);
        return;
    }
    if (ShowFramePageMenu())
        return;
    StockInfoRecord* pRecord = CKqView::GetStockInfo();
    const int nCode = GetPageTypeOfCode(pRecord);
    const BOOL bRightPanel = IsSidePanelView();
    if (bRightPanel && ShowBrokerPageMenu(x, y))
        return;
    if (nCode == 17 && !bRightPanel)
    {
        // The Gann page: the menu of the tool shown.
        const int nToolMenu = pPage->TrackPopupMenu(0);
        CMenu menu;
        if (nToolMenu <= 0 || !menu.LoadMenu((UINT)nToolMenu))
            return;
        if (CMenu* pPopup = menu.GetSubMenu(0))
        {
            pPage->CheckMenuItems(pPopup);
            TrackPageMenu(pPopup, x, y);
        }
        return;
    }
    if (nCode == 15 && !bRightPanel)
    {
        // The star field: its menu over the figure, none elsewhere.
        CPoint point(x, y);
        if (m_hWnd != NULL)
            ScreenToClient(&point);
        DeviceToLogicalPoint(&point);
        const int nStarMenu = pPage->GetPopupMenuId(point.x, point.y);
        CMenu menu;
        if (nStarMenu <= 0 || !menu.LoadMenu((UINT)nStarMenu))
            return;
        if (CMenu* pPopup = menu.GetSubMenu(0))
        {
            pPage->CheckMenuItems(pPopup);
            // The whole menu: its popup's first item is a submenu itself,
            // which the themed menu would take for the menu to show.
            TrackPageMenu(&menu, x, y);
        }
        return;
    }
    UINT nBase = 0;
    if (bRightPanel && IsPageKind(2))
        nBase = MENU_RIGHT_PANEL_KIND2;
    else if (nCode == 3)
    {
        // The trend page names its menu (none for a recalled day).
        const int nPageBase = pPage->TrackPopupMenu(0);
        if (nPageBase < 0)
            return;
        nBase = nPageBase > 0 ? (UINT)nPageBase : MENU_TREND;
    }
    else if (nCode == 4 || nCode == 5)
    {
        // The technical-analysis page names the menu of the point (none on
        // its date strip).
        CPoint point(x, y);
        if (m_hWnd != NULL)
            ScreenToClient(&point);
        DeviceToLogicalPoint(&point);
        const int nPageBase = pPage->GetPopupMenuId(point.x, point.y);
        if (nPageBase < 0)
            return;
        nBase = nPageBase > 0 ? (UINT)nPageBase : MENU_KLINE;
    }
    else if (nCode >= 6 && nCode <= 9)
        nBase = MENU_MARKET_ANALYSIS;
    else if (nCode == 15 && bRightPanel)
        nBase = MENU_RIGHT_PANEL;
    if (nBase == 0 || nBase == MENU_NO_MENU)
        return;
    const int nMenuId = GetMarketMenuId((int)nBase, GetMenuMarketClass());
    CMenu menu;
    if (nMenuId <= 0 || !menu.LoadMenu((UINT)nMenuId))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return;
    if (nBase == MENU_MARKET_ANALYSIS && pRecord != NULL)
        pPopup->CheckMenuItem(COMMAND_MARKET_ANALYSIS_FIRST + (UINT)(WORD)pRecord->lValue, MF_BYCOMMAND | MF_CHECKED);
    CPtrArray owned;
    if (CMenu* pAddTo = FindSubMenu(pPopup, "加入到板块"))
        CreateBlockMenu(NULL, pAddTo, BLOCK_MENU_ADD_TO, &owned, LIST_KIND_ADD_TO, "", 0, "", "block.def");
    if (nCode == 4 || nCode == 5)
        FillPageMenu(pPopup);
    pPage->CheckMenuItems(pPopup);
    // The technical-analysis page's menus: what the page frame cannot carry
    // out yet is grey.
    if (nCode == 4 || nCode == 5)
        GreyWhatTheTargetCannotRun(pPopup, ChoiceRunner(GetChildFrame(), this));
    pPopup->DeleteMenu(COMMAND_TOOLBAR_IMAGES, MF_BYCOMMAND);
    AppendPageLayoutMenu(pPopup, this, FALSE);
    StockEntry* pStock = GetMenuStock();
    if (nCode == 5 || (pStock != NULL && IsIndexSecurity(pStock->m_key.wMarketType)))
        pPopup->DeleteMenu(COMMAND_STOCK_INFO, MF_BYCOMMAND);
    if (nBase == MENU_RIGHT_PANEL && AfxGetMainWnd() != NULL)
    {
        InsertAt(pPopup, 0, COMMAND_FLASH_BUY, "闪电买入");
        InsertAt(pPopup, 1, COMMAND_FLASH_SELL, "闪电卖出");
        InsertAt(pPopup, 2, 0, NULL);
    }
    (void)dwFlags;
    if (pStock != NULL)
        MarkWatchListItem(pPopup, pStock->m_key);
    TidySeparators(pPopup);
    TrackPageMenu(pPopup, x, y);
    FreeOwnedPopups(owned);
}

int CViewCutPage::LoadPageContextMenu(CMenu* pMenu, CPtrArray* pOwned)
{
    if (pMenu == NULL)
        return 0;
    const int nCode = GetPageTypeOfCode(CKqView::GetStockInfo());
    UINT nId = 0;
    if (nCode == 1 || nCode == 2)
        nId = 26073;
    else if (nCode == 3)
        nId = 26070;
    else if (nCode == 4 || nCode == 5)
        nId = 26071;
    else if (nCode >= 6 && nCode <= 9)
        nId = 26072;
    if (nId == 0 || !pMenu->LoadMenu(nId))
        return 0;
    if (nCode >= 4)
        if (CMenu* pAddTo = FindSubMenu(pMenu, "加入到板块"))
            CreateBlockMenu(NULL, pAddTo, BLOCK_MENU_ADD_TO, pOwned, LIST_KIND_ADD_TO, "", 0, "", "block.def");
    if (nCode == 4 || nCode == 5)
        FillPageMenu(pMenu);
    return 1;
}

BOOL CViewCutPage::ShowBrokerPageMenu(int x, int y)
{
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(GetRightPanelPage());
    CCutRBottom* pBottom = pManager != NULL && pManager->GetCurrentPage() == pManager->GetBottomPage()
                               ? pManager->GetBottomPage()
                               : NULL;
    if (pBottom == NULL || pBottom->GetBrokerPage(pBottom->GetCurrentId()) == NULL)
        return FALSE;
    CMenu menu;
    CMenu* pPopup = menu.LoadMenu(MENU_BROKER_PAGE) ? menu.GetSubMenu(0) : NULL;
    if (pPopup == NULL)
        return FALSE;
    // The pane's own commands: they come back to this view.
    UINT nChoice = 0;
    TrackThemedPopupMenu(this, pPopup, x, y, THEMED_MENU_RETURN, &nChoice);
    if (nChoice != 0)
        SendMessage(WM_COMMAND, MAKEWPARAM(nChoice, 0), 0);
    return TRUE;
}

UINT CViewCutPage::TrackPageMenu(CMenu* pPopup, int x, int y)
{
    // The page frame states and runs the commands (its active view first),
    // through the main window as the main menu's entries are.
    CWnd* pOwner = ChoiceRunner(GetChildFrame(), this);
    // The menu is tracked with flags that run no updates: its entries take
    // the states and texts the page frame gives them first, as the main
    // menu's do (an entry the page cannot carry out is grey). The user
    // blocks of "加入到板块" are the menu's own (their ids mean other page
    // commands there): their popup sits the update out.
    const int nBlocks = FindMenuItem(pPopup, "加入到板块", FALSE, TRUE);
    HMENU hBlocks = nBlocks >= 0 ? ::GetSubMenu(pPopup->m_hMenu, nBlocks) : NULL;
    CString strBlocks;
    if (hBlocks != NULL)
    {
        pPopup->GetMenuString((UINT)nBlocks, strBlocks, MF_BYPOSITION);
        pPopup->RemoveMenu((UINT)nBlocks, MF_BYPOSITION);
    }
    UpdateMenuCmdUI(pPopup, pOwner, TRUE);
    if (hBlocks != NULL)
        pPopup->InsertMenu((UINT)nBlocks, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)hBlocks, strBlocks);
    UINT nChoice = 0;
    TrackThemedPopupMenu(pOwner, pPopup, x, y, THEMED_MENU_RETURN, &nChoice);
    if (nChoice == 0)
        return 0;
    // The user blocks of "加入到板块" share their ids with other page
    // commands: they are carried out here, where the menu says what they
    // stand for.
    if (nChoice >= BLOCK_MENU_ADD_TO && nChoice < BLOCK_MENU_ADD_TO + BLOCK_MENU_USER_LIMIT)
    {
        AddMenuStockToBlock(nChoice);
        return nChoice;
    }
    if (RunIndicatorMenuCommand(nChoice))
        return nChoice;
    pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(nChoice, 0), 0);
    return nChoice;
}

int CViewCutPage::AddMenuStockToBlock(UINT nCommand)
{
    StockInfoRecord record;
    StockEntry* pStock = GetMenuStock();
    CPublicData* pData = GetDisplaySettings();
    if (pStock == NULL || pData == NULL || !ResolveUserBlockCommand(nCommand, record))
        return 0;
    CPtrArray stocks;
    stocks.Add(pStock);
    pData->UpdateBlockStocks(record.GetName(), &stocks, true);
    return 1;
}
