// The one list of the start-up order. Every program-wide object is built
// here, through its owner's accessor, in the order below; an object that a
// source file's own initialiser would build could otherwise come before
// or after the objects it uses, depending on the linker. Exit routines run
// in the reverse order of construction, so this order also fixes the exit
// order; objects built on first use later (the connection manager, the
// window-style object, the local-data object, the run-log path) come and go
// before all of these.
//
// Every place of the order is listed, also those whose owner is not built
// yet: whoever builds an owner puts its objects into its place.
// Objects without an owner in the program yet are marked "(to come)".
#include "base/DamagedFileReport.h"
#include "app/ProgramStartup.h"
#include "features/tools/UserTools.h"
#include "app/DlgTimedPrompt.h"
#include "app/Advance.h"
#include "app/DlgChangeIcon.h"
#include "datastore/BlockFileConverter.h"
#include "datastore/FinanceStatmentFile.h"
#include "app/ActivePageTitle.h"
#include "app/AnalysisPageLinks.h"
#include "app/VelmoranApp.h"
#include "base/ControlGdiData.h"
#include "base/DragData.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/RestrictedMarkets.h"
#include "base/SharedTables.h"
#include "base/UserServiceInfo.h"
#include "base/ZizeDavDll.h"
#include "calc/ConditionSelection.h"
#include "chart/objects/CutBase.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/requests/RequestSender.h"
#include "chart/side/DrawRDataWindow.h"
#include "chart/viewhost/KqView.h"
#include "datastore/HisDataBaseFile.h"
#include "datastore/LocalDataSource.h"
#include "datastore/LocalLink.h"
#include "datastore/QuoteFieldValue.h"
#include "features/infopublish/InfoSend.h"
#include "features/account/PasswordChangeCommand.h"
#include "features/account/DlgMQZiXunInfo.h"
#include "features/analysis/ArbitrageCommand.h"
#include "features/hongkong/HongKongCommands.h"
#include "features/download/DataDownload.h"
#include "features/datamaint/DownloadData.h"
#include "features/alarm/HQAlarmSetSheet.h"
#include "features/blocks/BlockCommands.h"
#include "features/trading/DlgToolBarInfoXiaDan.h"
#include "features/blocks/BlockManagerDlg.h"
#include "features/screening/ScreeningCommands.h"
#include "features/settings/SettingsHooks.h"
#include "features/settings/SystemSettingsCommands.h"
#include "formula/KqDataSource.h"
#include "grid/tablewnd/NavigationMarketItems.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "info/browser/InfoDataBrowse.h"
#include "info/search/FavoritesFileShow.h"
#include "info/webview/KqHtmlDlg.h"
#include "info/popups/DlgHtmlNews.h"
#include "info/browser/InfoReadReport.h"
#include "features/account/InfoReadReportSender.h"
#include "features/account/ZiXunUserGrade.h"
#include "app/DlgAgreement.h"
#include "info/trees/NewsTreeLinks.h"
#include "info/trees/InfoPageRegistration.h"
#include "info/popups/DlgAutoInfoPrompt.h"
#include "info/popups/KqFloatWnd.h"
#include "info/popups/OpenPromptThread.h"
#include "app/MainFrame.h"
#include "pages/PageMenuHooks.h"
#include "pages/PushedFiles.h"
#include "pages/KqChildFrameNotify.h"
#include "app/ChildFrame.h"
#include "toolbars/FrameCaptionBar.h"
#include "toolbars/SuperTitle.h"
#include "grid/tablewnd/ReportMenus.h"
#include "market/MarketInitQueue.h"
#include "market/MarketTableMap.h"
#include "pages/AccountHooks.h"
#include "pages/AnalysisFrameRoad.h"
#include "pages/PageKitLink.h"
#include "app/MainStatusBar.h"
#include "info/research/QajStockYjbg.h"
#include "pages/RequestRoad.h"
#include "chart/history/HistoryRecall.h"
#include "features/account/ViewExportOnline.h"
#include <cstdlib>

namespace {

// A pushed Notice.cfg: the notice window, and the login news popup.
void ShowPushedNotice(LPCSTR lpszText)
{
    ShowPrompt(lpszText);
    ShowLoginNewsPopup();
}

// A pushed prompt file whose text names a web address: the notice window on
// the desktop shows the address (the key only decided that it is new).
void ShowPushedPrompt(LPCSTR /*lpszKey*/, LPCSTR lpszText)
{
    ShowPrompt(lpszText);
}

// The data window of a chart page sends its requests to the relay window of
// the request road (null while the program runs without one).
HWND RequestRelayWindow()
{
    return g_hRequestRelayWnd;
}

// Main-program modules of the first files: from the feedback dialog to the
// document manager.
void BuildFirstProgramModules()
{
    // Tray icon, pointer map, name map and two texts of the communication
    // main frame (to come).
    // Two texts of the data download dialog (to come).
    // The market-initialisation lock and its packet queue, empty; the
    // worker saves each market table it builds into the table's history
    // base.
    GetQueuedMarketInitCount();
    InstallMarketStockFileSaving();
    // Pointer map of the thread wrapper and the page frame (to come).
    // Rating map, string list and download address of the information
    // browser; map of the column dialogs; lists of the block and strength
    // reports; text of the web host window (to come). The no-permission
    // text and the download categories are constant data.
    ReadScrollBarHeight();
    // Program map of the external-program launcher (to come).
    // Formula-manager DLL loader behind its global pointer (the keyboard
    // wizard's library, loaded on first use): the main window releases it
    // when it closes; the exit routine covers a process whose main window
    // never closed.
    if (CreateZizeDavDll() != NULL)
        atexit(&ReleaseZizeDavDll);
    // The local link behind its global pointer: null when memory is short,
    // no exit routine.
    GetLocalLink();
    // The page frame's page-name map is made on first use and kept to the
    // end of the process (pages/PageFrames.cpp): no exit routine. Texts,
    // string list and history finance buffer of the page frame (to come).
    // Received-file writer queue (to come).
    // Comm-data listener list (to come).
    // The page template map of the document manager: made on first use and
    // kept to the end of the process (pages/KqDocManager.cpp).
}

// Main-program modules of the later files: from the finance graphics page
// through the main frame and the application class to the account dialogs.
void BuildLaterProgramModules()
{
    // Report-information code set and column catalogue of the report grids
    // (to come). Finance field names, the web-page tab record and the other
    // tables of these modules are constant data.
    ReadStatusBarFaceColor();
    // OpenStarCopy starts at 0: constant data, taken before the user-service
    // object exists.
    // Page-frame map and caption button row of the main frame (to come).
    // Business-container DLL loader (to come).
    GetVelmoranApp();
    // Process-function table (to come).
    // Containers of the A/H comparison list, the title bar, the user keys
    // page, the multi-window page, the page definition dialog, the XP look
    // kit and the research-report dialog (to come).
    InitOptionFilePath();
    // Colour-palette metrics (to come).
    // Seven information-service requests of the grade wizard (to come).
}

// The chart library, opened by the display-settings module.
void BuildChartLibrary()
{
    GetDisplaySettings();
    GetDragData();         // no exit routine of its own: a plain record
    GetUserServiceInfo();
    // The chart library's hooks of the main data object: the request
    // submitter and the view host's main data object and current stock.
    InstallChartHooks();
    // A page switch hides the history-recall window.
    InstallHistoryRecallHooks();
    // The chart library's requests go out through the page frames' road.
    g_pfnSendRequest = &SendLinkRequestHook;
    // The chart pages' side tables are data windows, which reach the
    // server through the request road's relay window.
    g_pfnCreateSideTable = &CreateDataWindowTable;
    g_pfnDataWindowRelay = &RequestRelayWindow;
    // The report table windows refresh the page title after a report change.
    g_pfnRefreshPageTitle = [] { SetActivePageTitle(""); };
    // The page frames reach the analysis report grids, make the selection
    // result grid in the formula library's selection window and run the
    // block dialog for it; the analysis commands show their report kind in
    // the page's table.
    InstallAnalysisPageLinks();
    InstallArbitrageCommand();
    InstallHongKongCommands();
    InstallDataDownloadCommands();
    // 数据维护 and the data generation that its export page runs.
    InstallDataMaintenanceCommand();
    // The status bar's windows, index strip and transfer level.
    InstallMainStatusBarLink();
    InstallNavigationMarketItems();   // the navigation bar's "系统分类"
    // The control kit and the report grids find the current page frame and
    // its page view through the page layer's link.
    static CPageKitLink s_pageKitLink;
    SetKitPageLink(&s_pageKitLink);
    g_analysisFrameHooks.pfnShowBlockManager = [](CWnd* pGrid) {
        CBlockManagerDlg dialog(BLOCKMGR_MODE_REPORT, pGrid);
        dialog.DoModal();
    };
    // The page views of the chart library, before the page templates
    // look their classes up.
    RegisterChartPageViews();
    // The style switch of the page commands closes the other page frames.
    g_pageMenuHooks.pfnCloseOtherPageFrames = &CloseOtherPageFrames;
    // The caption bar of a page frame (no frame makes one) toggles the
    // frame's fill of the MDI client.
    g_pfnToggleFrameFill = &CChildFrame::ToggleFillOf;
    // The pane caption's toolbar (no page makes one) opens the ranking menu.
    g_pfnPopupRankingMenu = [](int x, int y, CWnd* pOwner) -> BOOL { return PopupRankingMenu(x, y, pOwner, NULL); };
    // The page menus' layout entries offer the main menu as "插入内容".
    g_pageMenuHooks.pfnBuildInsertContentMenu = [](CWnd*) -> HMENU {
        CMainFrame* pMain = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
        return pMain != NULL ? pMain->CreateMainMenuPopup() : NULL;
    };
    // Pending request batches, hot-key tables, cost-distribution settings,
    // technical-line style, line styles of the index side pages; class
    // registrations of the chart library (to come). The memory-DC pen and
    // brush come with the first page frame's data initialisation.
}

// The docking and theme library (to come).
void BuildDockingLibrary()
{
}

// The own libraries, in link order of the program.
void BuildOwnLibraries()
{
    // Tools library: the UI metrics object (with its font faces), the path
    // caches (empty until first use), the restricted market types.
    GetControlGdiData();
    ClearRestrictedMarkets();
    // Market model and connection code: the market-table set; index display
    // tables and information settings path (to come).
    GetMarketTableMap();
    // Control kit: print settings, data-tip colours and brush, timer owners,
    // small image strip (to come).
    // Formula libraries: the data source reads quote figures through the
    // local data library's quote-field table.
    CKqDataSource::SetQuoteFieldReader(&ReadQuoteFieldForFormula);
    // Calculation library: the stock-picking dates that mark K-line bars.
    CKqDataSource::SetQuoteInfoLookup(&LookupQuoteInfo);
    // Local data library: the data root; the pushed system block package
    // is converted into block files.
    GetBarSourceRoot();
    InstallBlockFileConverter();
    InstallFinanceStatementInstaller();
}

// Main-program modules linked after the libraries: split-view lists, grid
// bitmaps and self-selected block set, news ticker (to come).
void BuildLateProgramModules()
{
    InstallNewsTreeLinks();
    InstallTradingBar();
    // Information lists of the page frames open in the information browser.
    InstallInfoBrowserLinks();
    // 28694 opens the information publishing dialog.
    InstallInfoSendLink();
    InstallInfoSearchLinks();
    InstallWebDialogLinks();
    // Pushed express items pop up at the main window's corner.
    InstallInfoExpressLink();
    // Pushed commentary goes to the commentary window.
    InstallRealtimeInfoLink();
    // Sub-command 111: research reports for the stocks of a codes text.
    InstallResearchReportLink();
    RegisterInfoPageViews();
    // The 专家 pane of the advanced information page.
    RegisterExpertPageView();
    // The page frames' notices go to the notice window's own thread.
    g_pfnShowNoticePrompt = &ShowPrompt;
    // So do the words on damaged files set aside (those met before now too).
    SetDamagedFileNotice(&ShowPrompt);
    // A pushed Notice.cfg opens in the same window, and the login news
    // popup shows its page.
    g_pfnShowPushedNotice = &ShowPushedNotice;
    g_pfnShowPushedPrompt = &ShowPushedPrompt;
    InstallAlarmHooks();
    InstallBlockCommands();
    InstallScreeningCommands();
    InstallSettingsCommands();
    // The parameter pages hand the quick options to the main window.
    g_pfnApplyQuickOptions = [] {
        CMainFrame* pMain = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
        if (pMain != NULL)
            pMain->ApplyQuickOptions();
    };
    InstallTimedPrompt();
    InstallFeedbackDialog();
    InstallChangeIconDialog();
    // 备忘录 and the two calculators behind their commands.
    InstallUserTools();
    g_pfnRunPasswordChange = &RunPasswordChange;
    g_pfnPasswordChangeAnswer = &ShowPasswordChangeAnswer;
    g_pfnRunInfoReservation = &RunInfoReservationDialog;
    // The information-grade wizard, and the agreement its user accepts.
    g_pfnRunGradeWizard = &RunGradeWizardFromFrame;
    g_pfnRunWizardAgreement = [](CWnd* pParent, LPCSTR lpszCaption, LPCSTR lpszText) -> INT_PTR {
        CDlgAgreement agreement(pParent);
        return agreement.Show(lpszCaption, lpszText);
    };
    // The information browser reports the items the user reads.
    g_pfnReportInfoRead = &SendInfoReadReport;
}

bool s_bStarted = false;

} // namespace

double ReadQuoteFieldForFormula(const void* pQuoteRecord, int nFieldId, double dPriceUnit, int nOption)
{
    return GetQuoteFieldValue((const StockQuoteRecord*)pQuoteRecord, nFieldId, dPriceUnit, nOption).value;
}

void RunProgramStartup()
{
    if (s_bStarted)
        return;
    s_bStarted = true;
    // Every message number first: objects built below may send them.
    RegisterProgramMessages();
    BuildFirstProgramModules();
    BuildLaterProgramModules();
    BuildChartLibrary();
    BuildDockingLibrary();
    BuildOwnLibraries();
    BuildLateProgramModules();
}

// The only initialiser of the program's own code that builds anything.
namespace {
const bool s_bStartupDone = (RunProgramStartup(), true);
}
