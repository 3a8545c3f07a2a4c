// CKqChildFrame: the main frame's information-tree bar (command 28508).
#include "pages/KqChildFrame.h"
#include "base/RegisteredMessages.h"
#include "toolbars/DlgToolBarInfoTree.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"

// Reports and switches the visibility of the information-tree bar, which both methods look up in
// the dock-bar map of the application's main window.
BOOL CKqChildFrame::IsInfoTreeBarShown()
{
    DockBarHost* pHost = dynamic_cast<DockBarHost*>(AfxGetMainWnd());
    CControlBar* pBar = pHost != NULL ? FindDockBar(pHost->GetDockBarMap(), DOCKBAR_KIND_INFO_TREE) : NULL;
    return pBar != NULL && pBar->GetSafeHwnd() != NULL && pBar->IsWindowVisible();
}

BOOL CKqChildFrame::ToggleInfoTreeBar()
{
    CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    DockBarHost* pHost = dynamic_cast<DockBarHost*>(AfxGetMainWnd());
    if (pMain == NULL || pMain->GetSafeHwnd() == NULL || pHost == NULL)
        return TRUE;
    CMapWordToPtr* pMap = pHost->GetDockBarMap();
    CControlBar* pBar = FindDockBar(pMap, DOCKBAR_KIND_INFO_TREE);
    BOOL bShow = TRUE;
    // A bar that is missing or has no window is made here and shown, since bShow stays TRUE; an
    // existing one gets the opposite of its present visibility.
    if (pBar == NULL || pBar->GetSafeHwnd() == NULL)
        pBar = GetOrCreateDockBar(pMap, pMain, NULL, DOCKBAR_KIND_INFO_TREE);
    else
        bShow = !pBar->IsWindowVisible();
    if (pBar == NULL)
        return TRUE;
    // The last FALSE asks for no delay, so the visibility test below already sees the new state.
    pMain->ShowControlBar(pBar, bShow, FALSE);
    CDlgToolBarInfoTree* pInfoBar = DYNAMIC_DOWNCAST(CDlgToolBarInfoTree, pBar);
    if (pInfoBar != NULL && pInfoBar->IsWindowVisible())
    {
        pInfoBar->ShowPage(INFOBAR_PAGE_INFO);
        // Posted, not sent, so it is handled after this command.
        pInfoBar->PostMessage(g_nMsgCommData, (WPARAM)g_nMsgCommData, 0);
    }
    return TRUE;
}
