// The menu state of the page frame's main commands (29794-30294): a command
// is enabled while it does something (the frame's own commands whose
// windows, dialogs and libraries exist, the page views' commands), grey
// until then; then the state rules of the commands that depend on the page,
// the links or the options.
#include "pages/KqChildFrame.h"
#include "base/ZizeDavDll.h"
#include "pages/StatusDockBar.h"
#include "pages/InfoCommandHooks.h"
#include "pages/AccountHooks.h"
#include "pages/AnalysisFrameRoad.h"
#include "pages/NavigationBarService.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageStateHooks.h"
#include "pages/PageViewClasses.h"
#include "pages/PlainIndexMarket.h"
#include "pages/WatchedStockRequests.h"
#include "pages/WizardViewHooks.h"
#include "base/PublicData.h"
#include "fw/ControlBar.h"
#include "market/CommDataManager.h"
#include <initializer_list>

PageStateHooks g_pageStateHooks = {};

namespace {

enum : UINT
{
    COMMAND_DRAW_TOOLBAR = 29797,     // the main frame's drawing toolbar
    COMMAND_FULL_SCREEN = 29996,
    COMMAND_DISCONNECT = 30005,
    COMMAND_BACK = 30009,
    COMMAND_NEXT_PAGE = 30017,
    COMMAND_STOCK_INFO = 30014,
    COMMAND_CONNECT_INFO = 30034,
    COMMAND_FIRST_PERIOD = 29844,     // 29844-29853: the periods 1 to 10
    COMMAND_PAN = 29981,              // 平移画面
    COMMAND_DEFINE_LAYOUTS = 29883,   // 定义画面...: the combinations follow it
    COMMAND_TODAYS_TREND = 29858,     // 当日分时
    COMMAND_TICKER = 29798,           // 跑马灯
};
const int PERIOD_COUNT = 10;

enum : DWORD
{
    OPTION_RIGHT_PANEL = 0x80,
    OPTION_FULL_SCREEN = 0x100,
    OPTION_CROSS_CURSOR = 0x200,
    OPTION_EXRIGHTS = 0x40000,
    OPTION_EXRIGHTS_BACKWARD = 0x80000,
};
const long PAGE_CODE_BLOCK = 0x90;
const UINT STATUS_DOCK_BAR = 4099;

// Without a page these are enabled as they are and need no more.
bool IsEnabledWithoutPage(UINT nID)
{
    switch (nID)
    {
    case 29894: case 30012: case 30013: case 30014: case 29797: case 30009:
    case 30017: case 30045: case 29998: case 29925: case 29926: case 29928:
        return true;
    default:
        return false;
    }
}

// The state of the page the update reads: what its view host shows.
struct PageState
{
    CView* pPage = NULL;          // the active cut page, or null
    BOOL bRecord = FALSE;         // it has a current record
    StockInfoRecord record;
    int nKind = -1;               // the view host's page kind
    bool bKindKnown = false;      // the chart library tells the page's kind

    // Without the chart library the kind is not known: the rule holds.
    bool KindIn(std::initializer_list<int> kinds) const
    {
        if (!bKindKnown)
            return true;
        for (int n : kinds)
            if (n == nKind)
                return true;
        return false;
    }
    long PageCode() const { return bRecord ? record.lValue : 0; }
    WORD MarketType() const { return bRecord ? record.key.wMarketType : 0; }
};

bool IsExportablePageCode(long lCode)
{
    switch (lCode)
    {
    case 0x60: case 0x69: case 0x75: case 0x82: case 0x83: case 0x84: case 0x85:
    case 0x99: case 0xA1: case 0xA2: case 0xA3:
        return true;
    default:
        return lCode >= 16 && lCode <= 40;
    }
}

// 江恩 figures have nothing to draw for these market groups.
bool IsGannMarket(WORD wType)
{
    const WORD wGroup = wType & 0xFFF0;
    return wGroup != 0x1400 && wGroup != 0x1800 && wGroup != 0x2400 && wGroup != 0x2800;
}

BOOL IsBarVisible(CFrameWnd* pFrame, UINT nBar)
{
    CControlBar* pBar = pFrame == NULL || pFrame->m_hWnd == NULL ? NULL
                        : nBar == STATUS_DOCK_BAR                 ? FindStatusDockBar(pFrame)
                                                                  : pFrame->GetControlBar(nBar);
    return pBar != NULL && pBar->m_hWnd != NULL && (pBar->GetStyle() & WS_VISIBLE) != 0;
}

DWORD DisplayOptions()
{
    CPublicData* pData = GetDisplaySettings();
    return pData != NULL ? pData->GetDisplayOptions() : 0;
}

// The frame's own main commands that run now, and the page views' commands
// (technical analysis and trend boxes, the trend and star-field pages,
// zooming).
bool IsRunningMainCommand(UINT nID)
{
    if ((nID >= 29844 && nID <= 29853) || (nID >= 29975 && nID <= 29981) || (nID >= 30074 && nID <= 30079))
        return true;
    switch (nID)
    {
    case 29796:   // 主工具条
    case 29799:   // 状态条
    case 29801:   // 十字光标
    case 29802:   // 页面管理条
    case 29803:   // 自动换页
    case 29806:
    case 29843:
    case 29863:
    case 29882:
    case NAVIGATION_COMMAND:
    case 29894:   // 重新初始化数据
    case 29925:   // 前复权
    case 29926:   // 后复权
    case 29927:   // 高级复权
    case 29928:   // 不复权
    case 29929:
    case 29933:
    case COMMAND_FULL_SCREEN:
    case 29997:   // 加入到自选
    case 30004:   // 连接主站
    case COMMAND_DISCONNECT:
    case COMMAND_BACK:
    case 30012:   // 技术分析
    case 30013:   // 分时走势
    case COMMAND_STOCK_INFO:
    case 30015:
    case 30019:   // 财务/除权数据
    case COMMAND_NEXT_PAGE:
    case 30022:   // 通讯设置
    case 30024:   // 星空图
    case 30038:   // TICK分笔图
    case 30042:   // 放大
    case 30043:   // 缩小
    case 30046:
    case 30050:   // 历史同步回忆
    case 30055:
    case 30063:
    case 30066:   // 从文件导入...
    case 30121:   // 主菜单 (the menu page)
    case COMMAND_FORECAST:
    case COMMAND_REPLAY:
        return true;
    default:
        return false;
    }
}

BOOL IsWindowShown(CWnd* pWnd)
{
    return pWnd != NULL && ::IsWindow(pWnd->GetSafeHwnd()) && ::IsWindowVisible(pWnd->m_hWnd);
}

// The items after the update's item are made again: the menu is cut after
// it and the page appends its stored combinations; the update goes on at
// the new end of the menu.
void RebuildAfterItem(CCmdUI* pCmdUI, CWnd* pPage)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    for (int n = pMenu->GetMenuItemCount(); n > (int)pCmdUI->m_nIndex + 1; n--)
        pMenu->DeleteMenu((UINT)(n - 1), MF_BYPOSITION);
    if (pPage != NULL && g_pageStateHooks.pfnAppendStoredLayouts != NULL)
        g_pageStateHooks.pfnAppendStoredLayouts(pPage, pMenu);
    const int nCount = pMenu->GetMenuItemCount();
    pCmdUI->m_nIndex = nCount < 0 ? 0 : (UINT)nCount;
    pCmdUI->m_nIndexMax = pCmdUI->m_nIndex;
}

BOOL IsMenuPage(CWnd* pPage)
{
    return pPage != NULL && IsViewClassNamed(pPage->GetRuntimeClass(), "CViewMenuPage");
}

} // namespace

BOOL CKqChildFrame::HasMainCommandAction(UINT nID)
{
    if (IsRunningMainCommand(nID) || IsAnalysisMenuCommand(nID) || IsPageViewCommand(nID))
        return TRUE;
    // 10%分时图坐标 while the frame shows a trend figure.
    if (nID == TEN_PERCENT_AXIS)
        return g_pageCommandHooks.pfnTenPercentAxis != NULL && g_pageCommandHooks.pfnTenPercentAxis(this, TRUE) >= 0;
    // 港股综合排名 pops up the Hong Kong sub-markets while there are any.
    if (nID == 30049)
        return HasHkSubMarkets();
    // 右边信息栏 shows and hides the panel of a cut page.
    if (nID == RIGHT_PANEL_COMMAND)
        return GetActiveCutPage() != NULL;
    // Commands whose dialogs live in libraries above the frame: there once
    // the program has installed them (the system settings sheet ...).
    if (nID == 29885 || nID == 29993 || nID == 30000)
        return g_frameWindowHooks.pfnShowSystemSettings != NULL;
    if (nID == COMMAND_INDEX_STRIP_SETTINGS)
        return g_frameWindowHooks.pfnShowIndexStripSettings != NULL;
    if (nID == ID_CHANGE_PASSWORD)
        return g_pfnRunPasswordChange != NULL;
    if (nID == ID_INFO_RESERVATION)
        return g_pfnRunInfoReservation != NULL;
    // 公式管理: the formula library's manager, once the library is there.
    if (nID == 30006)
    {
        CZizeDavDll* pDll = GetZizeDavDll();
        return pDll != NULL && pDll->Load() && pDll->CanOpenCompile();
    }
    // The formula library's indicator choosers (选择指标, 系统指示,
    // 财务指标切换, 交易系统指示, 五彩K线指示) and its stock-picking window
    // (选股系统..., 定制选股, 指标选股): there with the library.
    if (nID == 29862 || nID == 29874 || nID == 29880 || nID == 29898 || nID == 29900 || nID == 29901 ||
        (nID >= 29864 && nID <= 29868))
    {
        CZizeDavDll* pDll = GetZizeDavDll();
        return pDll != NULL && pDll->Load();
    }
    // The hidden web dialog of the information server's accounts.
    if (nID == 29811)
        return g_infoCommandHooks.pfnShowWebDialog != NULL;
    if (nID == COMMAND_ARBITRAGE)
        return g_frameWindowHooks.pfnOpenArbitrage != NULL;
    if (nID == COMMAND_DATA_DOWNLOAD)
        return g_frameWindowHooks.pfnOpenDataDownload != NULL;
    if (nID == COMMAND_DATA_MAINTENANCE)
        return g_frameWindowHooks.pfnOpenDataMaintenance != NULL;
    if (nID == COMMAND_SHOW_BACKGROUND_LINK)
        return g_frameWindowHooks.pfnShowBackgroundLink != NULL;
    if (nID == COMMAND_BROKER_LIST)
        return g_frameWindowHooks.pfnOpenBrokerList != NULL;
    if (nID == COMMAND_OPTION_QUOTES)
        return g_frameWindowHooks.pfnOpenOptionQuotes != NULL;
    if (nID == COMMAND_EXPORT_FILE)
        return g_pageCommandHooks.pfnExportView != NULL && g_pageCommandHooks.pfnCanExportView != NULL &&
               GetActiveCutPage() != NULL && g_pageCommandHooks.pfnCanExportView(GetActiveCutPage());
    if (nID == COMMAND_MEMO_BOOK)
        return g_frameWindowHooks.pfnOpenMemoBook != NULL;
    if (nID == COMMAND_FUTURES_CALC)
        return g_frameWindowHooks.pfnOpenFuturesCalc != NULL;
    if (nID == COMMAND_INVEST_CALC)
        return g_frameWindowHooks.pfnOpenInvestCalc != NULL;
    if (nID == COMMAND_PROFIT_LOSS)
        return g_frameWindowHooks.pfnOpenProfitLoss != NULL;
    if (nID == COMMAND_UPDATE_CHECK || nID == COMMAND_AUTO_UPDATE)
        return g_frameWindowHooks.pfnStartUpdateCheck != NULL;
    if (nID == COMMAND_INTERVAL_STATISTICS)
        return g_frameWindowHooks.pfnOpenIntervalStatistics != NULL &&
               g_frameWindowHooks.pfnOpenIntervalStatistics(this, TRUE);
    if (nID == COMMAND_UNITE_ANALYSIS)
        return g_frameWindowHooks.pfnOpenUniteAnalysis != NULL;
    // 定义画面... opens the sheet on its combinations page.
    if (nID == COMMAND_DEFINE_LAYOUTS)
        return g_frameWindowHooks.pfnShowSystemSettings != NULL;
    // 跑马灯 shows and hides the ticker of the status bar once there is one.
    if (nID == COMMAND_TICKER)
        return ::IsWindow(g_pNewsTickerWnd != NULL ? g_pNewsTickerWnd->GetSafeHwnd() : NULL);
    if (nID == COMMAND_CONNECT_INFO)
        return g_pfnRunGradeWizard != NULL;
    // 多股票组合 once the multi-window page is installed.
    if (nID == COMMAND_MULTI_SECURITIES)
        return g_pageCommandHooks.pfnShowSecuritiesPage != NULL;
    if (nID == COMMAND_WATCH_LIST_PAGE)
        return g_pageCommandHooks.pfnShowSecuritiesPage != NULL;
    if (nID == COMMAND_MULTI_PERIODS)
        return g_pageCommandHooks.pfnShowPeriodsPage != NULL;
    return FALSE;
}

CControlBar* CKqChildFrame::GetRightDockBar()
{
    if (m_pRightDockBar == NULL || m_pRightDockBar->m_hWnd == NULL || !::IsWindow(m_pRightDockBar->m_hWnd))
        return NULL;
    return DYNAMIC_DOWNCAST(CControlBar, m_pRightDockBar);
}

BOOL CKqChildFrame::OnUpdateMainMenuCommand(CCmdUI* pCmdUI)
{
    const UINT nID = pCmdUI->m_nID;
    // A message map entry runs it: the framework's default state.
    AFX_CMDHANDLERINFO info;
    info.pTarget = NULL;
    if (nID == COMMAND_DRAW_TOOLBAR || CMDIChildWnd::OnCmdMsg(nID, CN_COMMAND, NULL, &info))
        return FALSE;
    // The popups that fill as they open.
    if (FillMarketPopup(pCmdUI))
        return TRUE;
    // A command that does nothing yet stays grey whatever its rule says.
    const BOOL bBuilt = HasMainCommandAction(nID);
    PageState page;
    page.pPage = GetActiveCutPage();
    if (page.pPage == NULL && IsEnabledWithoutPage(nID))
    {
        BOOL bEnable = bBuilt;
        // A menu page goes back only from a level below its root.
        if ((nID == COMMAND_BACK || nID == COMMAND_NEXT_PAGE) && IsMenuPage(GetActivePageView()))
            bEnable = bEnable && g_pageCommandHooks.pfnIsMenuBelowRoot != NULL &&
                      g_pageCommandHooks.pfnIsMenuBelowRoot(GetActivePageView());
        pCmdUI->Enable(bEnable);
        return TRUE;
    }
    if (page.pPage != NULL)
    {
        page.bRecord = g_wizardViewHooks.pfnGetStockRecord != NULL &&
                       g_wizardViewHooks.pfnGetStockRecord(page.pPage, &page.record);
        page.bKindKnown = g_pageStateHooks.pfnPageKind != NULL;
        if (page.bKindKnown)
            page.nKind = g_pageStateHooks.pfnPageKind(page.pPage);
    }
    const DWORD dwOptions = DisplayOptions();
    CFrameWnd* pMain = GetParentFrame();
    BOOL bRule = TRUE;
    switch (nID)
    {
    case COMMAND_DEFINE_LAYOUTS:
        if (pCmdUI->m_pMenu == NULL || pCmdUI->m_pSubMenu != NULL)
            break;
        pCmdUI->Enable(bBuilt);
        RebuildAfterItem(pCmdUI, page.pPage);
        return TRUE;
    case COMMAND_TODAYS_TREND:
        if (page.pPage != NULL && pCmdUI->m_pMenu != NULL && g_pageStateHooks.pfnCheckTrendMenu != NULL)
            g_pageStateHooks.pfnCheckTrendMenu(page.pPage, pCmdUI->m_pMenu);
        break;
    case COMMAND_TICKER:
    {
        const BOOL bStatus = IsBarVisible(pMain, STATUS_DOCK_BAR);
        pCmdUI->SetCheck(bStatus && IsWindowShown(g_pNewsTickerWnd));
        bRule = bStatus;
        break;
    }
    case 29802:
        pCmdUI->SetCheck(TRUE);
        break;
    case 29873:
        bRule = page.bRecord;
        break;
    case TEN_PERCENT_AXIS:
        pCmdUI->SetCheck(bBuilt && g_pageCommandHooks.pfnTenPercentAxis(this, TRUE) == 1);
        break;
    case COMMAND_EXPORT_FILE:
        bRule = IsExportablePageCode(page.PageCode());
        break;
    case 30027:
    case 30028:
    case 30029:
    case 30031:
    case 30032:
    {
        const int nMode = page.pPage != NULL && g_pageStateHooks.pfnAutoPageMode != NULL
                              ? g_pageStateHooks.pfnAutoPageMode(page.pPage)
                              : AUTO_PAGE_MODE_NO_GRID;
        if (nMode == AUTO_PAGE_MODE_NO_GRID)
            break;
        if (nID == 30027)
            bRule = nMode != -1;
        else
            pCmdUI->SetRadio(nMode == (nID <= 30029 ? (int)nID - 30028 : (int)nID - 30029));
        break;
    }
    case 29926:
        pCmdUI->SetCheck((dwOptions & OPTION_EXRIGHTS_BACKWARD) != 0);
        break;
    case 29925:
        pCmdUI->SetCheck((dwOptions & OPTION_EXRIGHTS) != 0 && (dwOptions & OPTION_EXRIGHTS_BACKWARD) == 0);
        break;
    case 29928:
        pCmdUI->SetCheck((dwOptions & OPTION_EXRIGHTS) == 0);
        break;
    case 29862:
    case 29863:
    case 29874:
    case 29924:
    case COMMAND_PAN:
        if (page.pPage != NULL)
        {
            bRule = page.KindIn({4, 5});
            if (nID == COMMAND_PAN)
                pCmdUI->SetCheck(g_pageStateHooks.pfnIsPanning != NULL && g_pageStateHooks.pfnIsPanning(page.pPage));
        }
        break;
    case 29877:
    case 30074:
    case 30075:
        bRule = page.pPage != NULL && (!page.bRecord || IsGannMarket(page.MarketType()));
        break;
    case 29801:
        if (page.pPage != NULL)
        {
            bRule = page.KindIn({4, 5});
            if (bRule)
                pCmdUI->SetCheck((dwOptions & OPTION_CROSS_CURSOR) != 0);
        }
        break;
    case 29803:
        // Without the chart library the page's figure is not known.
        bRule = page.pPage != NULL && (g_pageStateHooks.pfnHasCurrentFigure == NULL ||
                                       g_pageStateHooks.pfnHasCurrentFigure(page.pPage));
        if (pCmdUI->m_pMenu != NULL)
        {
            const BOOL bTurning = page.pPage != NULL && g_pageStateHooks.pfnIsAutoTurning != NULL &&
                                  g_pageStateHooks.pfnIsAutoTurning(page.pPage);
            pCmdUI->SetText(bTurning ? "停止自动换页" : "自动换页");
        }
        break;
    case 29856:
    case 29857:
        if (page.pPage != NULL)
            bRule = page.PageCode() != PAGE_CODE_BLOCK;
        break;
    case 29796:
        pCmdUI->SetCheck(IsBarVisible(pMain, 29796));
        break;
    case 29799:
        pCmdUI->SetCheck(IsBarVisible(pMain, STATUS_DOCK_BAR));
        break;
    case RIGHT_PANEL_COMMAND:
        if (pCmdUI->m_pMenu != NULL)
        {
            CControlBar* pBar = GetRightDockBar();
            const BOOL bShown = pBar != NULL ? (pBar->GetStyle() & WS_VISIBLE) != 0
                                             : (dwOptions & OPTION_RIGHT_PANEL) != 0;
            pCmdUI->SetText(bShown ? "隐藏右边信息栏" : "显示右边信息栏");
        }
        break;
    case COMMAND_FULL_SCREEN:
        if (pCmdUI->m_pMenu != NULL && pCmdUI->m_pMenu->GetMenuItemCount() > 0)
            pCmdUI->SetText((dwOptions & OPTION_FULL_SCREEN) ? "关闭全屏显示\tALT+ENTER" : "全屏显示\tALT+ENTER");
        break;
    case COMMAND_DISCONNECT:
        bRule = HasCommDataManager() && GetCommDataManager()->CountConnectedLinks(NULL) > 0;
        break;
    case COMMAND_BACK:
    case COMMAND_NEXT_PAGE:
        // A menu page goes back only from a level below its root.
        if (IsMenuPage(GetActivePageView()))
            bRule = g_pageCommandHooks.pfnIsMenuBelowRoot != NULL &&
                    g_pageCommandHooks.pfnIsMenuBelowRoot(GetActivePageView());
        break;
    case 30012:
        bRule = page.PageCode() != PAGE_CODE_BLOCK;
        break;
    case COMMAND_STOCK_INFO:
        if (page.bRecord)
        {
            const WORD wType = page.MarketType();
            const WORD wExchange = wType & 0xFFF0;
            if (page.PageCode() == PAGE_CODE_BLOCK)
                bRule = FALSE;
            else if (wExchange == 0x1100 || wExchange == 0x1200)
                bRule = (wType & 0x000F) != 0;
        }
        break;
    case 30024:
        bRule = page.bRecord && (page.MarketType() & 0xF000) == 0x1000 && !IsPlainIndexMarket(page.MarketType());
        break;
    case 30038:
        if (page.pPage != NULL)
            bRule = !page.bKindKnown || page.nKind == 4 ||
                    (page.nKind == 3 && g_pageStateHooks.pfnHasCurrentFigure != NULL &&
                     g_pageStateHooks.pfnHasCurrentFigure(page.pPage));
        break;
    case 29982:
    case 29983:
    case 29984:
    case 29985:
    case 29986:
    case 29987:
    {
        // The unit menu: inserts beside a unit that can take them, closing
        // and zooming a unit that is a pane of a split.
        const int nUnit = page.pPage != NULL && g_pageCommandHooks.pfnUnitState != NULL
                              ? g_pageCommandHooks.pfnUnitState(page.pPage)
                              : 0;
        bRule = (nUnit & (nID == 29986 || nID == 29987 ? UNIT_IN_SPLIT : UNIT_CAN_INSERT)) != 0;
        break;
    }
    case 30070:
        if (page.pPage != NULL)
            bRule = !page.bKindKnown || (page.nKind >= 3 && page.nKind <= 9);
        break;
    case 30071:
        if (page.pPage != NULL)
            bRule = page.KindIn({4, 5});
        break;
    default:
        if (page.pPage != NULL && nID >= COMMAND_FIRST_PERIOD && nID < COMMAND_FIRST_PERIOD + PERIOD_COUNT)
        {
            const int nPeriod =
                g_pageStateHooks.pfnPeriodIndex != NULL ? g_pageStateHooks.pfnPeriodIndex(page.pPage) : 0;
            pCmdUI->SetRadio(nPeriod == (int)(nID - COMMAND_FIRST_PERIOD) + 1);
        }
        else if (page.pPage != NULL && nID >= 30082 && nID <= 30110)
            bRule = page.KindIn({4, 5});
        else if (page.pPage != NULL && nID >= 29937 && nID <= 29947)
            bRule = page.KindIn({3, 4, 15});
        break;
    }
    pCmdUI->Enable(bBuilt && bRule);
    return TRUE;
}
