/*
 * Takes over a frame's MDI client by subclassing it, then paints only its non-client border.
 */
#include "app/MainBackWnd.h"

IMPLEMENT_DYNAMIC(CMainBackWnd, CWnd)

BEGIN_MESSAGE_MAP(CMainBackWnd, CWnd)
    ON_WM_NCPAINT()
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CMainBackWnd::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    // The client rectangle must shift first: the next line zeroes the window origin that both
    // offsets use.
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
    dc.ExcludeClipRect(&rcClient);
    const int w = rcWindow.Width(), h = rcWindow.Height();
    dc.FillSolidRect(0, 0, w, 2, MAINBACK_FRAME_COLOR);
    dc.FillSolidRect(0, h - 2, w, 2, MAINBACK_FRAME_COLOR);
    dc.FillSolidRect(0, 0, 2, h, MAINBACK_FRAME_COLOR);
    dc.FillSolidRect(w - 2, 0, 2, h, MAINBACK_FRAME_COLOR);
}

void CMainBackWnd::OnPaint()
{
    // Marks the client area valid without drawing; otherwise WM_PAINT would keep coming.
    ValidateRect(NULL);
}

BOOL AttachMainBackWnd(CMDIFrameWnd* pFrame, CMainBackWnd* pBack)
{
    // Subclassing needs an object without a window, so attaching the same one twice returns FALSE.
    if (pFrame == NULL || pBack == NULL || pFrame->m_hWndMDIClient == NULL || pBack->m_hWnd != NULL ||
        !pBack->SubclassWindow(pFrame->m_hWndMDIClient))
        return FALSE;
    pFrame->RecalcLayout(TRUE);
    return TRUE;
}
