/*
 * Gives a menu bar a button that stands for the main frame: its picture comes from that frame's
 * window, and tracking it opens the frame's system menu. The frame is the button's command target
 * and is looked up again on each call, so the icon, the tracked menu and the popup entry each give
 * up when it is NULL.
 */
#include "uilib/docking/UxBarMdiDocButton.h"
#include "uilib/docking/UxMenuControlBar.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "base/RegisteredMessages.h"

IMPLEMENT_DYNAMIC(CUxBarMdiDocButton, CUxBarButton)

CUxBarMdiDocButton::CUxBarMdiDocButton(CUxToolControlBar* pBar, UINT nCmdID) : CUxBarButton(pBar, nCmdID, 0) {}

CWnd* CUxBarMdiDocButton::GetMainFrame() const { return GetCmdTargetWnd(); }

// The first handle found wins: the library's own query message, then WM_GETICON small and big,
// then the small class icon. The result points at the mutable member m_icon, which the next call
// fills again, so callers must not delete it.
CUxCommandIcon* CUxBarMdiDocButton::GetIconPtr() const
{
    CWnd* pFrame = GetMainFrame();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return NULL;
    HICON hIcon = (HICON)pFrame->SendMessage(g_nMsgUxControlBarQueryIcon);
    if (hIcon == NULL)
        hIcon = (HICON)pFrame->SendMessage(WM_GETICON, ICON_SMALL);
    if (hIcon == NULL)
        hIcon = (HICON)pFrame->SendMessage(WM_GETICON, ICON_BIG);
    if (hIcon == NULL)
        hIcon = (HICON)::GetClassLongPtrA(pFrame->m_hWnd, GCLP_HICONSM);
    if (hIcon == NULL)
        return NULL;
    m_icon.AssignIcon(hIcon, TRUE);
    return &m_icon;
}

// Returns -1 on every path; whether the menu was tracked is kept only in the bar's
// m_bSysMenuTracking.
int CUxBarMdiDocButton::OnTrackPopup(CPoint, bool bSelectAny)
{
    if (HoldsWholeRow() || m_pBar == NULL || !m_pBar->IsMenuBar())
        return -1;
    CUxMenuControlBar* pBar = (CUxMenuControlBar*)m_pBar;
    CWnd* pFrame = GetMainFrame();
    if (pFrame == NULL)
        return -1;
    CRect rc(m_ActiveRect);
    pBar->ClientToScreen(&rc);
    CPoint pt = rc.CenterPoint();
    pBar->m_bSysMenuTracking = pBar->TrackSystemMenu(pFrame, &pt, bSelectAny, &rc, GetTrackPopupFlags(), true);
    return -1;
}

int CUxBarMdiDocButton::PutToPopupMenu(CUxPopupMenuWnd* pPopup)
{
    CWnd* pFrame = GetMainFrame();
    if (pFrame == NULL)
        return 0;
    CString strText;
    if (!strText.LoadString(30003))
        strText = "Active document";
    CUxCommandIcon* pIcon = GetIconPtr();
    if (!pPopup->InsertItem(-1, -1, strText, pIcon != NULL ? pIcon->GetIcon(FALSE) : NULL, pFrame->m_hWnd))
        return 0;
    // The entry just inserted is the last one, hence count minus 1. GetSystemMenu with FALSE gives
    // the menu the frame uses now instead of resetting it.
    if (CUxPopupMenuWnd* pChild = pPopup->GetItemSubMenu(pPopup->GetItemCount() - 1))
        pChild->UpdateFromMenu(pFrame->m_hWnd, ::GetSystemMenu(pFrame->m_hWnd, FALSE), false, false);
    pPopup->InsertItem(0);
    return 1;
}
