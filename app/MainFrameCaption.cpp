// The main frame's non-client look while its caption is hidden: the border
// of the maximized frame and the activation state it passes on.
#include "app/MainFrame.h"

namespace {

// The non-client activation state last passed on (one main frame).
BOOL s_bLastNcActive = FALSE;

const int BORDER_STRIP = 4;

void FillStrips(HDC hDC, const CRect& rc, HBRUSH hBrush)
{
    const RECT left = {rc.left, rc.top, rc.left + BORDER_STRIP, rc.bottom};
    const RECT top = {rc.left, rc.top, rc.right, rc.top + BORDER_STRIP};
    const RECT bottom = {rc.left, rc.bottom - BORDER_STRIP, rc.right, rc.bottom};
    ::FillRect(hDC, &left, hBrush);
    ::FillRect(hDC, &top, hBrush);
    ::FillRect(hDC, &bottom, hBrush);
}

} // namespace

void CMainFrame::PaintMaximizedBorder()
{
    HDC hDC = ::GetWindowDC(m_hWnd);
    if (hDC == NULL)
        return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CRect rcClient;
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    // The window DC has its origin at the window's corner, so both rectangles are shifted there.
    // The client goes first, because the next line zeroes rcWindow.left and top: window at
    // (-4,-4), client at screen (0,0) gives client (4,4).
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
    ::ExcludeClipRect(hDC, rcClient.left, rcClient.top, rcClient.right, rcClient.bottom);
    HBRUSH hFace = ::GetSysColorBrush(COLOR_BTNFACE);
    FillStrips(hDC, rcWindow, hFace);
    CRect rcSecond = rcWindow;
    // The second set covers pixels 1 to 4, so with the first set's 0 to 3 the band is 5 pixels
    // deep.
    rcSecond.DeflateRect(1, 1);
    FillStrips(hDC, rcSecond, hFace);
    CRect rcInner = rcSecond;
    rcInner.DeflateRect(BORDER_STRIP, BORDER_STRIP);
    ::IntersectClipRect(hDC, rcInner.left, rcInner.top, rcInner.right, rcInner.bottom);
    // The clip now holds only what lies between the strips and the client, so the erase cannot
    // touch either.
    SendMessage(WM_ERASEBKGND, (WPARAM)hDC, 0);
    ::ReleaseDC(m_hWnd, hDC);
}

LRESULT CMainFrame::OnCaptionNcActivate(WPARAM wParam)
{
    BOOL bActive = wParam != 0;
    if ((m_nFlags & WF_STAYACTIVE) != 0)
        bActive = TRUE;
    // Tested last, so a disabled frame counts as inactive even with WF_STAYACTIVE set.
    if (!IsWindowEnabled())
        bActive = FALSE;
    if (bActive == s_bLastNcActive)
        return 1;
    CFrameWnd* pActive = GetActiveFrame();
    if (pActive != NULL && pActive != this && pActive->m_hWnd != NULL)
    {
        pActive->SendMessage(WM_NCACTIVATE, bActive, 0);
        pActive->SendMessage(WM_NCPAINT, 1, 0);
    }
    s_bLastNcActive = bActive;
    SendMessage(WM_NCPAINT, 1, 0);
    // Non-zero also on deactivation: 0 would make the system refuse the change.
    return 1;
}
