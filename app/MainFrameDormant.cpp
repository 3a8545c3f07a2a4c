// Main frame routines that nothing in this program calls: the client title
// setter, the frame-mode flags, the control-bar toggle and the main-menu
// forwarders, the market menu cache.
#include "app/MainFrame.h"
#include "app/MainStatusBar.h"
#include "fw/afxext.h"
#include "pages/TabManagerWnd.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/FrameUtilities.h"
#include "controls/PimMenu.h"

namespace {

// Keeps the client title and the mode flags on the frame, shows or hides a control bar, hands menu
// commands to the active page frame and fetches a market menu from the cache. The two free
// functions reach the same flags through the application's main window, so they work only when
// that window is a CMainFrame.
const WPARAM OWN_SETTEXT = 12;

} // namespace

BOOL CMainFrame::SetClientTitle(LPCSTR lpszTitle)
{
    // An unchanged title also returns FALSE, so neither the profile nor the window is touched for
    // it.
    if (lpszTitle == NULL || *lpszTitle == '\0' || m_strClientTitle == lpszTitle)
        return FALSE;
    m_strClientTitle = lpszTitle;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        pApp->WriteProfileString("CLIENT_TITLE", "PREFIX_TITLE", m_strClientTitle);
    // Calls the window procedure directly; WM_SETTEXT itself does not use wParam, which here
    // carries OWN_SETTEXT.
    if (m_hWnd != NULL)
        WindowProc(WM_SETTEXT, OWN_SETTEXT, (LPARAM)(LPCSTR)m_strClientTitle);
    return TRUE;
}

void CMainFrame::SetFrameModeFlags(WORD wFlags)
{
    m_wFrameModeFlags = wFlags;
    CloseTabBar();
}

BOOL CMainFrame::ToggleControlBar(UINT nBarId)
{
    CControlBar* pBar = m_hWnd != NULL ? GetControlBar(nBarId) : NULL;
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return FALSE;
    // The present WS_VISIBLE style is inverted: a visible bar is hidden, a hidden one shown. The
    // last FALSE asks for no delay.
    ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    if (g_pMainStatusBar != NULL && g_pMainStatusBar->m_hWnd != NULL)
        g_pMainStatusBar->RecalcLayout();
    return TRUE;
}

BOOL CMainFrame::ForwardMainMenuCommand(UINT nID)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(this);
    return pFrame != NULL && pFrame->m_hWnd != NULL && pFrame->OnMainMenuCommand(nID);
}

BOOL CMainFrame::ForwardUpdateMainMenuCommand(CCmdUI* pCmdUI)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(this);
    return pCmdUI != NULL && pFrame != NULL && pFrame->m_hWnd != NULL && pFrame->OnUpdateMainMenuCommand(pCmdUI);
}

CPimMenu* CMainFrame::GetCachedMarketMenu()
{
    const int nMenuId = GetMarketMenuId(24100, -1);
    if (nMenuId <= 0)
        return NULL;
    return m_menuCache.Load((WORD)ResolveMarketClass(-1), (UINT)nMenuId);
}

// Only stores the flags; SetFrameModeFlags also closes the tab bar.
void SetMainFrameModeFlags(WORD wFlags)
{
    CMainFrame* pMain = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    if (pMain != NULL)
        pMain->m_wFrameModeFlags = wFlags;
}

BOOL TestMainFrameModeFlags(WORD wMask)
{
    CMainFrame* pMain = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    // One common bit is enough: flags 2 and mask 6 give TRUE, while mask 0 gives FALSE.
    return pMain != NULL && (pMain->m_wFrameModeFlags & wMask) != 0;
}
