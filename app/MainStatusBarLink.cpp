// The hooks through which the dock bars and the page frames reach the
// status window and the hypertext strip.
#include "app/MainStatusBar.h"
#include "app/MainFrmTopTitle.h"
#include "app/MainFrame.h"
#include "app/StatusBarRes.h"
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "pages/TrayCommState.h"
#include "pages/WatchedStockRequests.h"
#include "toolbars/DlgToolBarStatus.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"

namespace {

// A failed Create deletes the object here, so the caller gets either a window that exists or NULL,
// and never has to clean up a half-made one. CreateInfoStrip keeps the same rule.
CWnd* CreateStatusWindow(CDlgToolBarStatus* pBar)
{
    CMainStatusBar* pStatus = new CMainStatusBar(STATUS_MODE_FULL);
    if (!pStatus->Create(pBar, CRect(0, 0, 93, 17), STATUSBAR_WINDOW_ID))
    {
        delete pStatus;
        return NULL;
    }
    return pStatus;
}

CWnd* CreateInfoStrip(CDlgToolBarStatus* pBar, LPCSTR lpszUrl)
{
    CMainFrmTopTitle* pStrip = new CMainFrmTopTitle(TOPTITLE_MODE_STRIP, lpszUrl);
    if (!pStrip->Create(pBar, IDD_INFO_STRIP, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY,
                        IDD_INFO_STRIP))
    {
        delete pStrip;
        return NULL;
    }
    return pStrip;
}

void ShowStripPage(CWnd* pStrip, LPCSTR lpszUrl)
{
    // The hook hands over a plain CWnd. The downcast gives NULL for a null pointer and for a
    // window of another class, and the page request is then dropped.
    CMainFrmTopTitle* pTitle = DYNAMIC_DOWNCAST(CMainFrmTopTitle, pStrip);
    if (pTitle != NULL)
        pTitle->ShowWebPage(lpszUrl);
}

void GiveIndexStripStocks(CPtrArray& stocks)
{
    // The hooks are set at start-up, before there is a status window, so the pointer is tested at
    // each call. Without the window the array stays as the caller passed it.
    if (g_pMainStatusBar != NULL)
        g_pMainStatusBar->GetIndexStripStocks(stocks);
}

void TakeIndexStripAnswer(const BYTE* pAnswer, long lLength)
{
    if (g_pMainStatusBar != NULL)
        g_pMainStatusBar->TakeIndexStripAnswer(pAnswer, lLength);
}

void TakeTransferLevel(float fLevel)
{
    if (g_pMainStatusBar != NULL)
        g_pMainStatusBar->SetTransferProgress(fLevel);
}

// The login answer's page in the main frame's strip.
void ShowInfoStatusPage(LPCSTR lpszUrl)
{
    CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    // The docking interface is reached by a cross-cast from the frame object. A null main window,
    // or a frame that is no dock host, gives NULL here; that NULL is carried through the bar
    // lookup and the downcast to the single test at the end.
    DockBarHost* pHost = dynamic_cast<DockBarHost*>(pMain);
    CControlBar* pBar = pHost != NULL ? FindDockBar(pHost->GetDockBarMap(), DOCKBAR_KIND_STATUS) : NULL;
    CDlgToolBarStatus* pStatus = DYNAMIC_DOWNCAST(CDlgToolBarStatus, pBar);
    if (pStatus != NULL && pStatus->m_pInfoStrip != NULL)
        ShowStripPage(pStatus->m_pInfoStrip, lpszUrl);
}

CMainFrmTopTitle* MainTitleBar()
{
    CMainFrame* pMain = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    // The title bar pointer can itself be NULL, so callers test the result even when the main
    // frame exists.
    return pMain != NULL ? pMain->m_pTopTitle : NULL;
}

void ShowTitlePage(LPCSTR lpszUrl)
{
    if (CMainFrmTopTitle* pTitle = MainTitleBar())
        pTitle->ShowWebPage(lpszUrl);
}

void FollowMainMenuCommand(UINT nID)
{
    // The two halves are independent: without a title bar the status bar is still laid out again,
    // and the other way round.
    if (CMainFrmTopTitle* pTitle = MainTitleBar())
        pTitle->SetCurrentTitleCommand((int)nID);
    if (g_pMainStatusBar != NULL)
        g_pMainStatusBar->RecalcLayout();
}

// 29992 of the page frames: the index strip dialog as a right click on the
// strip opens it.
void ShowIndexStripSettings(CWnd* pFrame)
{
    if (g_pMainStatusBar != NULL)
        g_pMainStatusBar->ShowIndexStripSettings(pFrame);
}

} // namespace

// Only function pointers are stored, so this can run during static initialisation, before the main
// window exists. The targets look their window up when they are called.
void InstallMainStatusBarLink()
{
    g_statusBarHooks.pfnCreateStatusWnd = &CreateStatusWindow;
    g_statusBarHooks.pfnCreateInfoStrip = &CreateInfoStrip;
    g_statusBarHooks.pfnShowWebPage = &ShowStripPage;
    g_pfnIndexStripStocks = &GiveIndexStripStocks;
    g_pfnIndexStripAnswer = &TakeIndexStripAnswer;
    g_pfnTransferLevelSink = &TakeTransferLevel;
    g_pfnShowInfoStatusPage = &ShowInfoStatusPage;
    g_pfnShowTitleWebPage = &ShowTitlePage;
    g_pfnMainMenuCommandSeen = &FollowMainMenuCommand;
    g_frameWindowHooks.pfnShowIndexStripSettings = &ShowIndexStripSettings;
}
