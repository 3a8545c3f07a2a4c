// The page frame's main commands (29794-30294): what the frame runs itself
// (periods, ex-rights modes, the watch list, the links, the formula
// library's windows, data re-initialisation, full screen, the default
// templates, the next page) and the keys and commands it
// hands to the active cut page. Commands it does not know reach the cut
// page as WM_COMMAND.
#include "pages/KqChildFrame.h"
#include "pages/StatusDockBar.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include "pages/InfoCommandHooks.h"
#include "pages/exrights/LoadExRightsIntoList.h"
#include "pages/exrights/DlgExRightsList.h"
#include "pages/PageRequestHooks.h"
#include "pages/PageCommandHooks.h"
#include "pages/ExternalPrograms.h"
#include "pages/PageCommands.h"
#include "pages/AccountHooks.h"
#include "pages/AnalysisFrameRoad.h"
#include "pages/KqControlApp.h"
#include "pages/NavigationBarService.h"
#include "pages/PageFrames.h"
#include "pages/PageViewClasses.h"
#include "pages/SyntheticKey.h"
#include "pages/UpdateCheckState.h"
#include "pages/WizardNumbers.h"
#include "pages/WatchedStockRequests.h"
#include "pages/WizardViewHooks.h"
#include "pages/InputMultiPeriod.h"
#include "base/FormulaDllMessage.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "base/ZizeDavDll.h"
#include "controls/AgainMessageBox.h"
#include "fw/ControlBar.h"
#include "market/StockOfKey.h"

BOOL g_bSyntheticKey = FALSE;

namespace {

// A command the frame hands to its page may come back through the page's
// routing: while it is on its way, the frame does not take it again.
UINT s_nCommandToPage = 0;

void SendCommandToPage(CWnd* pPage, UINT nID)
{
    if (pPage == NULL)
        return;
    UINT nOuter = s_nCommandToPage;
    s_nCommandToPage = nID;
    pPage->SendMessage(WM_COMMAND, nID, 0);
    s_nCommandToPage = nOuter;
}

BOOL IsNamed(CWnd* pWnd, LPCSTR lpszClass)
{
    return pWnd != NULL && IsViewClassNamed(pWnd->GetRuntimeClass(), lpszClass);
}

// The option words' bits the commands change.
enum : DWORD
{
    OPTION_FULL_SCREEN = 0x100,
    OPTION_CROSS_CURSOR = 0x200,
    OPTION_EXRIGHTS = 0x40000,
    OPTION_EXRIGHTS_BACKWARD = 0x80000,
};

void SendKey(CWnd* pView, UINT nKey, LPARAM lParam)
{
    if (pView != NULL)
        pView->SendMessage(WM_KEYDOWN, nKey, lParam);
}

// A formula-library operation owned by the frame with a text parameter.
void OpenFormulaOperation(CWnd* pFrame, WORD wOperation, LPCSTR lpszText, DWORD dwFlags = 0)
{
    CZizeDavDll* pDll = GetZizeDavDll();
    if (pDll == NULL)
        return;
    CString strText = lpszText != NULL ? lpszText : "";
    FormulaDllMessage message(wOperation);
    message.pParam = lpszText != NULL ? (void*)&strText : NULL;
    message.pOwner = pFrame;
    message.pData1 = (void*)(ULONG_PTR)dwFlags;
    pDll->OpenExpress(0, &message);
}

// The page code of the single-stock page (the record's first value).
const long PAGE_CODE_STOCK = 105;
// The status bar's dock bar.
const UINT STATUS_DOCK_BAR = 4099;

// Full screen on or off: the main window loses or gets back its caption
// and border; the status bar stays in reach.
void ToggleFullScreen(CFrameWnd* pMain)
{
    CPublicData* pData = GetDisplaySettings();
    if (pData == NULL || pMain == NULL || pMain->m_hWnd == NULL)
        return;
    if ((pData->GetDisplayOptions() & OPTION_FULL_SCREEN) == 0)
    {
        AgainMessageBox(pMain->m_hWnd,
                        "将切换到全屏状态。\n可用Alt+Enter组合键或是单击左下角的“菜单”返回到非全屏状态!", "提示",
                        0x2000030, 0, 0, "切换到全屏状态");
        pData->SetOptionBits(OPTION_FULL_SCREEN, 0);
        ::SetWindowLongPtrA(pMain->m_hWnd, GWL_STYLE, (LONG_PTR)0x80880000);
        pMain->ShowWindow(SW_MAXIMIZE);
        CControlBar* pStatus = FindStatusDockBar(pMain);
        if (pStatus != NULL && !pStatus->IsWindowVisible())
            pMain->ShowControlBar(pStatus, TRUE, FALSE);
    }
    else
    {
        pData->ClearOptionBits(OPTION_FULL_SCREEN, 0);
        ::SetWindowLongPtrA(pMain->m_hWnd, GWL_STYLE, (LONG_PTR)0x00CF0000);
        pMain->ShowWindow(SW_SHOWNORMAL);
        pMain->ShowWindow(SW_MAXIMIZE);
    }
    pMain->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    pMain->RecalcLayout();
}

// The colour and font templates back to the copies the program came with.
void RestoreDefaultTemplates(CWnd* pOwner)
{
    const CString strSetting = GetSysPath(SYSPATH_SETTING);
    BOOL bColours = ::CopyFileA(strSetting + "ColorTempl.cfg.bak", strSetting + "ColorTempl.cfg", FALSE);
    BOOL bFonts = ::CopyFileA(strSetting + "FontTempl.cfg.bak", strSetting + "FontTempl.cfg", FALSE);
    CString strCaption;
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL && pMain->m_hWnd != NULL)
        pMain->GetWindowText(strCaption);
    ::MessageBoxA(pOwner != NULL ? pOwner->m_hWnd : NULL,
                  bColours && bFonts ? "恢复默认设置成功,重新运行软件." : "恢复默认设置失败.", strCaption,
                  MB_OK);
}

// The placeholders of the popups the main frame fills as they open: the
// information (28513) and custom (28573) entries of InfoTree.ini, the font
// (28878) and colour (28879) schemes, the outside programs (28902) and the
// service entry (41122).
bool IsMainFramePopupPlaceholder(UINT nID)
{
    return nID == 28513 || nID == 28573 || nID == 28878 || nID == 28879 || nID == 28902 || nID == 41122;
}

} // namespace

CView* CKqChildFrame::GetActiveCutPage()
{
    CView* pView = GetActivePageView();
    return IsNamed(pView, "CViewCutPage") ? pView : NULL;
}

LRESULT CKqChildFrame::OnCompileUpdateData(WPARAM wParam, LPARAM lParam)
{
    return NotifyPageViews((int)wParam, (int)lParam);
}

int CKqChildFrame::NotifyPageViews(int a, int b)
{
    CView* pPage = GetActiveCutPage();
    if (pPage == NULL || (g_pageRequestHooks.pfnNotifyUpdate == NULL && g_pageRequestHooks.pfnRefreshView == NULL))
        return 0;
    // The views' notification (a, b): the charts take changed ex-rights
    // events; without it the views are refreshed.
    auto notify = [a, b](CWnd* pView) {
        if (g_pageRequestHooks.pfnNotifyUpdate != NULL)
            g_pageRequestHooks.pfnNotifyUpdate(pView, a, b);
        else
            g_pageRequestHooks.pfnRefreshView(pView);
    };
    CPtrArray views;
    if (g_pageRequestHooks.pfnListPageViews != NULL)
        g_pageRequestHooks.pfnListPageViews(pPage, views);
    for (INT_PTR i = 0; i < views.GetSize(); i++)
    {
        CWnd* pView = (CWnd*)views[i];
        if (pView != pPage && pView != NULL && ::IsWindow(pView->m_hWnd))
            notify(pView);
    }
    notify(pPage);
    return 0;
}

void CKqChildFrame::RefreshAllPanes()
{
    CView* pPage = GetActiveCutPage();
    if (pPage == NULL)
        return;
    CPtrArray views;
    if (g_pageRequestHooks.pfnListPageViews != NULL)
        g_pageRequestHooks.pfnListPageViews(pPage, views);
    if (views.GetSize() == 0)
        views.Add(pPage);
    for (INT_PTR i = 0; i < views.GetSize(); i++)
    {
        CWnd* pView = (CWnd*)views[i];
        if (pView != NULL && ::IsWindow(pView->m_hWnd) && g_pageRequestHooks.pfnRefreshView != NULL)
            g_pageRequestHooks.pfnRefreshView(pView);
    }
    pPage->Invalidate();
}

int CKqChildFrame::SelectPageView(CView* pView, BOOL)
{
    if (pView == NULL)
        pView = GetActivePageView();
    if (!IsNamed(pView, "CViewCutPage") || pView->m_hWnd == NULL)
        return 0;
    if (GetActiveView() != pView)
        SetActiveView(pView, FALSE);
    return 1;
}

MainMenuCommandSeenFn g_pfnMainMenuCommandSeen = NULL;

BOOL CKqChildFrame::OnMainMenuCommand(UINT nID)
{
    if (nID == s_nCommandToPage)
        return FALSE;
    if (g_pfnMainMenuCommandSeen != NULL)
        g_pfnMainMenuCommandSeen(nID);
    return RunMainCommand(nID);
}

BOOL CKqChildFrame::RunMainCommand(UINT nID)
{
    CView* pPage = GetActiveCutPage();
    CPublicData* pData = GetDisplaySettings();
    if (nID >= 29844 && nID <= 29853)
    {
        RunPeriodCommand(nID);
        return TRUE;
    }
    if ((nID >= 30081 && nID <= 30111) || nID == COMMAND_FORECAST || nID == COMMAND_REPLAY)
    {
        SendCommandToPage(pPage, nID);
        return TRUE;
    }
    // The analysis reports' commands open their page (AnalysisFrameRoad.cpp).
    if (RunAnalysisMenuCommand(this, nID))
        return TRUE;
    if (RunPageViewCommand(nID))
        return TRUE;
    switch (nID)
    {
    case 29797:
        // 画线工具条: the main frame shows or hides its drawing toolbar.
        return FALSE;
    case 29796:
    case 29799:
    {
        // 主工具条 and 状态条: the main frame's bar shown or hidden.
        CFrameWnd* pMain = GetParentFrame();
        CControlBar* pBar =
            pMain == NULL ? NULL : nID == 29796 ? pMain->GetControlBar(29796) : FindStatusDockBar(pMain);
        if (pBar != NULL)
            pMain->ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
        return TRUE;
    }
    case 29798:
        ToggleNewsTicker();
        return TRUE;
    case NAVIGATION_COMMAND:
        ToggleNavigationBar();
        return TRUE;
    case RIGHT_PANEL_COMMAND:
        ToggleRightInfoPanel();
        return TRUE;
    case 30066:
        ImportBlockFromText(CString());
        return TRUE;
    case 30049:
        PopUpHkSubMarkets();
        return TRUE;
    case TEN_PERCENT_AXIS:
        if (g_pageCommandHooks.pfnTenPercentAxis != NULL)
            g_pageCommandHooks.pfnTenPercentAxis(this, FALSE);
        return TRUE;
    case COMMAND_EXPORT_FILE:
        // The active page view exports its content.
        if (g_pageCommandHooks.pfnExportView != NULL && pPage != NULL)
            g_pageCommandHooks.pfnExportView(pPage);
        return TRUE;
    case COMMAND_ARBITRAGE:
        if (g_frameWindowHooks.pfnOpenArbitrage != NULL)
            g_frameWindowHooks.pfnOpenArbitrage(this);
        return TRUE;
    case COMMAND_DATA_DOWNLOAD:
        if (g_frameWindowHooks.pfnOpenDataDownload != NULL)
            g_frameWindowHooks.pfnOpenDataDownload(this);
        return TRUE;
    case COMMAND_DATA_MAINTENANCE:
        if (g_frameWindowHooks.pfnOpenDataMaintenance != NULL)
            g_frameWindowHooks.pfnOpenDataMaintenance(this);
        return TRUE;
    case COMMAND_SHOW_BACKGROUND_LINK:
        if (g_frameWindowHooks.pfnShowBackgroundLink != NULL)
            g_frameWindowHooks.pfnShowBackgroundLink(this);
        return TRUE;
    case COMMAND_FINANCE_GRAPHICS_PAGE:
        if (g_frameWindowHooks.pfnOpenFinanceGraphics != NULL)
            g_frameWindowHooks.pfnOpenFinanceGraphics(this);
        return TRUE;
    case COMMAND_BROKER_LIST:
        if (g_frameWindowHooks.pfnOpenBrokerList != NULL)
            g_frameWindowHooks.pfnOpenBrokerList(this);
        return TRUE;
    case COMMAND_OPTION_QUOTES:
        if (g_frameWindowHooks.pfnOpenOptionQuotes != NULL)
            g_frameWindowHooks.pfnOpenOptionQuotes(this);
        return TRUE;
    case COMMAND_MEMO_BOOK:
        if (g_frameWindowHooks.pfnOpenMemoBook != NULL)
            g_frameWindowHooks.pfnOpenMemoBook(this);
        return TRUE;
    case COMMAND_FUTURES_CALC:
        if (g_frameWindowHooks.pfnOpenFuturesCalc != NULL)
            g_frameWindowHooks.pfnOpenFuturesCalc(this);
        return TRUE;
    case COMMAND_INVEST_CALC:
        if (g_frameWindowHooks.pfnOpenInvestCalc != NULL)
            g_frameWindowHooks.pfnOpenInvestCalc(this);
        return TRUE;
    case COMMAND_PROFIT_LOSS:
        if (g_frameWindowHooks.pfnOpenProfitLoss != NULL)
            g_frameWindowHooks.pfnOpenProfitLoss(this);
        return TRUE;
    case COMMAND_UPDATE_CHECK:
    case COMMAND_AUTO_UPDATE:
        // The user's check: it always answers, and the automatic one of
        // this run no longer starts.
        MarkUpdateCheckDone();
        if (g_frameWindowHooks.pfnStartUpdateCheck != NULL)
            g_frameWindowHooks.pfnStartUpdateCheck();
        return TRUE;
    case COMMAND_INTERVAL_STATISTICS:
        if (g_frameWindowHooks.pfnOpenIntervalStatistics != NULL)
            g_frameWindowHooks.pfnOpenIntervalStatistics(this, FALSE);
        return TRUE;
    case COMMAND_UNITE_ANALYSIS:
        if (g_frameWindowHooks.pfnOpenUniteAnalysis != NULL)
            g_frameWindowHooks.pfnOpenUniteAnalysis(this);
        return TRUE;
    case 29885:
        // A page id the sheet does not hold: it opens on its first page.
        ShowSystemSettings(10021);
        return TRUE;
    case 29993:
        ShowSystemSettings(30853);
        return TRUE;
    case COMMAND_INDEX_STRIP_SETTINGS:
        if (g_frameWindowHooks.pfnShowIndexStripSettings != NULL)
            g_frameWindowHooks.pfnShowIndexStripSettings(this);
        return TRUE;
    case 29883:
        ShowSystemSettings(10091);
        return TRUE;
    case 30000:
        ShowSystemSettings(130);
        return TRUE;
    case 30018:
    case 29877:
    case 29931:
    case 29932:
    case 29875:
    case 30052:
    case 30056:
    case 30035:
        return TRUE;
    case 30121:
        CreatePageFrame(30121, 1, NULL, NULL, NULL);
        return TRUE;
    case COMMAND_MULTI_SECURITIES:
    case COMMAND_MULTI_PERIODS:
        OpenSecuritiesPage(nID);
        return TRUE;
    case COMMAND_WATCH_LIST_PAGE:
        OpenWatchListPage();
        return TRUE;
    case 29882:
        SendKey(GetActivePageView(), VK_DELETE, 0);
        return TRUE;
    case 29863:
        SendKey(pPage, VK_DELETE, 0);
        return TRUE;
    case 29801:
        if (pData != NULL)
        {
            if (pData->GetDisplayOptions() & OPTION_CROSS_CURSOR)
                pData->ClearOptionBits(OPTION_CROSS_CURSOR, 0);
            else
                pData->SetOptionBits(OPTION_CROSS_CURSOR, 0);
        }
        RefreshAllPanes();
        if (pPage != NULL)
            pPage->Invalidate();
        return TRUE;
    case 29802:
        // The page style's window-tab switch turns; the main frame never
        // shows a page management bar, it only closes one it has.
        if (pData != NULL)
            pData->GetPageStyle().SetShowWindowTab(-1);
        if (g_frameWindowHooks.pfnCloseTabBar != NULL)
            g_frameWindowHooks.pfnCloseTabBar(this);
        return TRUE;
    case 29808:
        OpenFormulaOperation(this, 0x0B00, NULL);
        return TRUE;
    case 29862:
        OpenFormulaOperation(this, 0x0701, "请选择技术指标");
        return TRUE;
    case 29864:   // 选股系统...
    case 29865:   // 定制选股
    case 29866:   // 指标选股
    case 29867:
    case 29868:
        // The formula library's stock-picking window; it asks this frame for
        // its result grid and sends its choice back as a selection request.
        OpenFormulaOperation(this, 0x0900, NULL);
        return TRUE;
    case 29874:
        OpenFormulaOperation(this, 0x070E, "系统指示");
        return TRUE;
    case 29880:
        OpenFormulaOperation(this, 0x0711, "请选择技术指标");
        return TRUE;
    case 29886:
        OpenFormulaOperation(this, 0x0D00, NULL);
        return TRUE;
    case 29898:
        OpenFormulaOperation(this, 0x0711, "请选择财务指标", 0x10000000);
        return TRUE;
    case 29900:
        OpenFormulaOperation(this, 0x0704, "交易系统指示");
        return TRUE;
    case 29901:
        OpenFormulaOperation(this, 0x0708, "五彩K线指示");
        return TRUE;
    case 29894:
        ReinitialiseData();
        return TRUE;
    case 29925:
    case 29926:
    case 29928:
        SetExRightsMode(nID);
        return TRUE;
    case 29929:
    {
        DWORD dwOptions = pData != NULL ? pData->GetDisplayOptions() : 0;
        BOOL bForward = (dwOptions & OPTION_EXRIGHTS) && !(dwOptions & OPTION_EXRIGHTS_BACKWARD);
        BOOL bNone = !(dwOptions & OPTION_EXRIGHTS);
        SendMessage(WM_COMMAND, bForward ? 29926 : bNone ? 29925 : 29928, 0);
        return TRUE;
    }
    case 29803:
        if (pPage != NULL && g_wizardViewHooks.pfnToggleAutoTurn != NULL)
            g_wizardViewHooks.pfnToggleAutoTurn(pPage);
        return TRUE;
    case 29806:
        if (IsNamed(GetActivePageView(), "CViewReport"))
            SendKey(GetActivePageView(), VK_TAB, 0);
        return TRUE;
    case 29843:
        if (pPage != NULL && PageCodeOfView(pPage) == PAGE_CODE_STOCK)
            SendKey(pPage, VK_F5, (LPARAM)((29843u << 16) | (g_nMsgParentMsg & 0xFFFF)));
        return TRUE;
    case 29996:
        ToggleFullScreen(GetParentFrame());
        return TRUE;
    case 30009:
    case 30017:
        // The menu page is no cut page: it is the frame's page view itself.
        if (IsNamed(GetActivePageView(), "CViewMenuPage"))
        {
            SendKey(GetActivePageView(), VK_ESCAPE, 0);
        }
        else if (pPage != NULL && nID == 30009)
        {
            if (g_wizardViewHooks.pfnGoBack != NULL)
                g_wizardViewHooks.pfnGoBack(pPage);
        }
        else if (pPage != NULL)
        {
            ActivateNextPageFrame(GetMDIFrame(), TRUE);
        }
        return TRUE;
    case 30063:
        RestoreDefaultTemplates(this);
        return TRUE;
    case 30050:
        if (pPage != NULL)
        {
            CSyntheticKeyScope synthetic;
            SendKey(pPage, VK_RETURN, 0);
        }
        return TRUE;
    case 29975:
    case 29976:
    case 29977:
    case 29978:
    case 29979:
    case 29980:
    {
        static const UINT s_keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_PRIOR, VK_NEXT};
        SendKey(pPage, s_keys[nID - 29975], 0);
        return TRUE;
    }
    case 29981:
        if (pPage != NULL)
            pPage->SendMessage(WM_USER + 101, 0x8000, 0);
        return TRUE;
    case 29997:
        ToggleWatchList();
        return TRUE;
    case 29927:
    case 30019:
        OpenExRightsList(nID == 29927 ? 0 : 1);
        return TRUE;
    case 30004:
        OnCommSettings();
        return TRUE;
    case 30005:
        DisconnectAll();
        return TRUE;
    case 30006:
    {
        CZizeDavDll* pDll = GetZizeDavDll();
        if (pDll != NULL && pDll->Load())
            pDll->OpenCompile(m_hWnd, 0, 0);
        if (AfxGetMainWnd() != NULL)
            AfxGetMainWnd()->SetFocus();
        return TRUE;
    }
    case 30014:
        SendKey(pPage, VK_F10, 0x1000);
        return TRUE;
    case 30015:
        SendKey(GetActivePageView(), VK_RETURN, 0);
        return TRUE;
    case 30046:
        InvokeCommSettings();
        return TRUE;
    case 30022:
        ReloadCommSettings();
        return TRUE;
    case 29933:
        SetQuoteLinkOption();
        return TRUE;
    case 30055:
        RunInfoSiteItem();
        return TRUE;
    case 30034:
        // 连接到资讯...: the grade wizard whatever the profile says.
        ShowGradeWizardPrompt(0);
        return TRUE;
    case ID_CHANGE_PASSWORD: return RunFramePasswordChange(this);
    case ID_INFO_RESERVATION:
        if (g_pfnRunInfoReservation != NULL)
            g_pfnRunInfoReservation(-1);
        return TRUE;
    case 29811:
        // The hidden web dialog of the information server's accounts.
        if (g_infoCommandHooks.pfnShowWebDialog != NULL)
            g_infoCommandHooks.pfnShowWebDialog(SW_SHOW);
        return TRUE;
    default:
        // The rest of the tool and window group and of 30112-30122 are the
        // frame's, and do nothing until their windows exist.
        if ((nID >= 29795 && nID <= 29825) || (nID >= 30112 && nID <= 30122))
            return TRUE;
        // Everything else (30012 技术分析, 30013 分时走势, 30038 ...) is the page's.
        SendCommandToPage(pPage, nID);
        return pPage != NULL;
    }
}

void CKqChildFrame::RunPeriodCommand(UINT nID)
{
    if (nID == 29852 && g_bMultiDayPrompt)
    {
        // The length of the multi-period first: anything but OK ends here.
        CInputMultiPeriod dialog(this);
        if (dialog.DoModal() != IDOK)
            return;
    }
    CView* pPage = GetActiveCutPage();
    CKqChildFrame* pTarget = this;
    if (pPage != NULL && g_wizardViewHooks.pfnChartKind != NULL && g_wizardViewHooks.pfnChartKind(pPage) == 0)
    {
        // A table page: the technical-analysis page of its stock opens first.
        StockInfoRecord record;
        StockEntry* pEntry = NULL;
        if (g_wizardViewHooks.pfnGetStockRecord != NULL && g_wizardViewHooks.pfnGetStockRecord(pPage, &record))
            pEntry = FindStockByKeyOrCurrent(&record.key, FALSE);
        pTarget = CreatePageFrame(-1, 1, NULL, NULL, NULL);
        if (pTarget == NULL)
            return;
        pPage = pTarget->GetActiveCutPage();
        if (pPage != NULL && pEntry != NULL && g_wizardViewHooks.pfnShowStock != NULL)
            g_wizardViewHooks.pfnShowStock(pPage, pEntry);
    }
    if (pPage != NULL)
        pPage->SendMessage(WM_KEYDOWN, VK_F8, (LPARAM)(((nID - 29843) << 16) | (g_nMsgParentMsg & 0xFFFF)));
}

void CKqChildFrame::SetExRightsMode(UINT nID)
{
    CPublicData* pData = GetDisplaySettings();
    if (pData == NULL)
        return;
    DWORD dwOptions = pData->GetDisplayOptions();
    switch (nID)
    {
    case 29925:
        if ((dwOptions & OPTION_EXRIGHTS) && !(dwOptions & OPTION_EXRIGHTS_BACKWARD))
        {
            SendMessage(WM_COMMAND, 29928, 0);   // forward again: off
            return;
        }
        if (GetActiveCutPage() == NULL)
            return;
        pData->SetOptionBits(OPTION_EXRIGHTS, 0);
        pData->ClearOptionBits(OPTION_EXRIGHTS_BACKWARD, 0);
        CKqControlApp::SetExRightsFlags(-1);
        break;
    case 29926:
        pData->SetOptionBits(OPTION_EXRIGHTS | OPTION_EXRIGHTS_BACKWARD, 0);
        CKqControlApp::SetExRightsFlags(1);
        break;
    default:
        pData->ClearOptionBits(OPTION_EXRIGHTS | OPTION_EXRIGHTS_BACKWARD, 0);
        CKqControlApp::SetExRightsFlags(0);
        break;
    }
    // The page's security: every event on for a chosen adjustment, off
    // without one; the chart derives its bars again.
    CView* pPage = GetActiveCutPage();
    if (pPage == NULL)
        return;
    StockInfoRecord record;
    StockEntry* pEntry = NULL;
    if (g_wizardViewHooks.pfnGetStockRecord != NULL && g_wizardViewHooks.pfnGetStockRecord(pPage, &record))
        pEntry = FindStockByKeyOrCurrent(&record.key, FALSE);
    LoadExRightsIntoList(pPage, pEntry, nID == 29925 || nID == 29926 ? 1 : 0);
    pPage->Invalidate();
}

void CKqChildFrame::OpenExRightsList(int nMode)
{
    // 高级复权 (29927): the modeless window of the page's security;
    // 财务/除权数据 (30019): the modal one with the securities beside it.
    CView* pPage = GetActiveCutPage();
    StockInfoRecord record;
    StockEntry* pEntry = NULL;
    if (pPage != NULL && g_wizardViewHooks.pfnGetStockRecord != NULL &&
        g_wizardViewHooks.pfnGetStockRecord(pPage, &record))
        pEntry = FindStockByKeyOrCurrent(&record.key, FALSE);
    CDlgExRightsList::Open(this, pEntry, nMode);
}

void CKqChildFrame::ToggleWatchList()
{
    CPublicData* pData = GetDisplaySettings();
    CView* pPage = GetActiveCutPage();
    if (pData == NULL || pPage == NULL)
        return;
    // The security the page shows: on a table page its current row (the
    // page's own record names none there).
    StockEntry* pEntry = g_wizardViewHooks.pfnCurrentStock != NULL ? g_wizardViewHooks.pfnCurrentStock(pPage) : NULL;
    StockInfoRecord record;
    if (pEntry == NULL && g_wizardViewHooks.pfnGetStockRecord != NULL &&
        g_wizardViewHooks.pfnGetStockRecord(pPage, &record))
        pEntry = FindStockByKeyOrCurrent(&record.key, FALSE);
    if (pEntry == NULL)
        return;
    CString strBlock = pData->GetSelfBlockName();
    if (strBlock.IsEmpty())
        strBlock = SELF_BLOCK_NAME;
    BOOL bHeld = pData->ReadBlockFile(NULL, strBlock, true, &pEntry->m_key, NULL, NULL) > 0;
    CPtrArray stocks;
    stocks.Add(pEntry);
    pData->UpdateBlockStocks(strBlock, &stocks, !bHeld);
}

void CKqChildFrame::ReinitialiseData()
{
    CString strFolder = GetSysPath(SYSPATH_INITDAT);
    if (!strFolder.IsEmpty())
    {
        DeleteFolderTree(strFolder);
        CreateDirectoryA(strFolder, NULL);
    }
    static const int s_links[] = {258, 267, 264, 265, 263, 266};
    for (int nLink : s_links)
        RequestInitData(2, nLink);
}

CControlBar* FindStatusDockBar(CFrameWnd* pMain)
{
    if (pMain == NULL || pMain->GetSafeHwnd() == NULL)
        return NULL;
    if (CControlBar* pBar = pMain->GetControlBar(STATUS_DOCK_BAR))
        return pBar;
    DockBarHost* pHost = dynamic_cast<DockBarHost*>(pMain);
    CControlBar* pBar = pHost != NULL ? FindDockBar(pHost->GetDockBarMap(), DOCKBAR_KIND_STATUS) : NULL;
    return pBar != NULL && pBar->GetSafeHwnd() != NULL ? pBar : NULL;
}

void CKqChildFrame::ToggleNewsTicker()
{
    CFrameWnd* pMain = GetParentFrame();
    CControlBar* pStatus = FindStatusDockBar(pMain);
    if (pStatus == NULL || g_pNewsTickerWnd == NULL || !::IsWindow(g_pNewsTickerWnd->GetSafeHwnd()))
        return;
    const BOOL bShow = !::IsWindowVisible(g_pNewsTickerWnd->m_hWnd);
    g_pNewsTickerWnd->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    pMain->RecalcLayout();
    pStatus->Invalidate();
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt("system", "滚动条是否显示", bShow ? 5 : 0);
}

BOOL CKqChildFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // 27192 opens the default page by name; when that fails the page view
    // takes the command as it takes the other page types.
    if (nID == 27192 && nCode == CN_COMMAND && pHandlerInfo == NULL && OpenDefaultPageByName())
        return TRUE;
    // The check mark of 29884: the navigation bar is shown.
    if (nID == (UINT)NAVIGATION_COMMAND && nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL &&
        pHandlerInfo == NULL)
    {
        ((CCmdUI*)pExtra)->SetCheck(IsNavigationBarShown());
        return TRUE;
    }
    if (nID == 28508 && nCode == CN_COMMAND && pHandlerInfo == NULL && GetActiveCutPage() != NULL)
        return ToggleInfoTreeBar();
    // The classification popups, also once filled (their first item is then
    // a sub-market's command).
    if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL && pHandlerInfo == NULL &&
        FillClassificationPopup((CCmdUI*)pExtra))
        return TRUE;
    // The popups the main frame fills as they open (information, custom,
    // service, colour and font schemes, outside programs): its own update
    // handlers decide, also while a page frame takes the menu's update.
    if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL && pHandlerInfo == NULL &&
        IsMainFramePopupPlaceholder(nID))
    {
        CFrameWnd* pMain = GetParentFrame();
        return pMain != NULL && pMain->CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    // The outside programs of the tools menu (28902-28912) are the main
    // frame's commands: asked through the page frame that takes the menu's
    // update, they are found there, so their entries are not greyed.
    if (nCode == CN_COMMAND && nID >= 28902 && nID <= 28912)
    {
        CFrameWnd* pMain = GetParentFrame();
        if (pMain != NULL && pMain->CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    // The page types: the frame remembers the last one it was given; their
    // menu state rules; those the frame runs itself come before its page.
    if (nCode == CN_COMMAND && pHandlerInfo == NULL && nID >= 26201 && nID <= 28401)
        m_nLastPageTypeCommand = nID;
    if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL && pHandlerInfo == NULL &&
        OnUpdatePageTypeCommand((CCmdUI*)pExtra))
        return TRUE;
    // The windows of later libraries: nothing, and grey, until installed.
    if (nCode == CN_COMMAND && (nID == 27331 || nID == 27191 || nID == 27189 || nID == 27220) &&
        !IsFramePageTypeCommand(nID))
        return pHandlerInfo == NULL;
    if (nCode == CN_COMMAND && IsFramePageTypeCommand(nID))
    {
        if (pHandlerInfo == NULL)
            return RunFramePageTypeCommand(nID);
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    if (CMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The block lists of the menus: filled on update, nothing when chosen.
    if (IsBlockListCommand(nID))
    {
        if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL && pHandlerInfo == NULL)
            return OnUpdateBlockListCommand((CCmdUI*)pExtra);
        if (nCode != CN_COMMAND)
            return FALSE;
        if (pHandlerInfo != NULL)
            pHandlerInfo->pTarget = this;
        return TRUE;
    }
    // The page commands (40500-40820) and the links (28795-28825).
    if (::IsPageCommand(nID) || ::IsLinkCommand(nID))
    {
        if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL && pHandlerInfo == NULL)
        {
            if (::IsPageCommand(nID))
                ::UpdatePageCommand(this, (CCmdUI*)pExtra);
            else
                UpdateLinkCommand((CCmdUI*)pExtra);
            return TRUE;
        }
        if (nCode != CN_COMMAND)
            return FALSE;
        if (pHandlerInfo != NULL)
        {
            pHandlerInfo->pTarget = this;
            return TRUE;
        }
        if (::IsPageCommand(nID))
            ::RunPageCommand(this, nID);
        else
            RunLinkCommand(nID);
        return TRUE;
    }
    if (nCode == CN_COMMAND && pHandlerInfo == NULL && RunPageTypeOnQuoteBoard(nID))
        return TRUE;
    // 财务图示 lies outside the main commands' range: grey until its page
    // library is there.
    if (nID == COMMAND_FINANCE_GRAPHICS_PAGE && pHandlerInfo == NULL)
    {
        if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL)
        {
            ((CCmdUI*)pExtra)->Enable(g_frameWindowHooks.pfnOpenFinanceGraphics != NULL);
            return TRUE;
        }
        if (nCode == CN_COMMAND)
            return OnMainMenuCommand(nID);
    }
    if (nID < 29794 || nID > 30294)
        return FALSE;
    if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL && pHandlerInfo == NULL)
        return OnUpdateMainMenuCommand((CCmdUI*)pExtra);
    if (nCode != CN_COMMAND)
        return FALSE;
    // Asked whether a handler exists (the framework's menu update): only
    // when the command does something.
    if (pHandlerInfo != NULL)
    {
        if (!HasMainCommandAction(nID))
            return FALSE;
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    return OnMainMenuCommand(nID);
}
