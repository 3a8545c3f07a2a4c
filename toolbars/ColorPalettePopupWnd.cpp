// The drop-down colour palette.
#include "toolbars/ColorPalettePopupWnd.h"

CColorPalettePopupWnd::CColorPalettePopupWnd() {}

CColorPalettePopupWnd::~CColorPalettePopupWnd() {}

CRect CColorPalettePopupWnd::PlacePopup(DWORD dwStyle, const RECT& rcAnchor, int cx, int cy, const RECT& rcWork)
{
    // cx by cy is the client area, so the frame of the style is added before the popup is placed.
    CRect rc(0, 0, cx, cy);
    ::AdjustWindowRectEx(&rc, dwStyle | WS_POPUP, FALSE, 0);
    const int w = rc.Width(), h = rc.Height();
    const bool bBelow = (dwStyle & KQPAL_BELOW_ANCHOR) != 0;
    int x = bBelow ? rcAnchor.left : rcAnchor.right;
    int y = rcAnchor.bottom;
    // Without room on the right the popup flips. Below an anchor from 700 to 720, a window 200
    // wide in a work area ending at 800 would reach 900, so it starts at 520 and ends at the
    // anchor's right edge.
    if (x + w > rcWork.right)
        x = bBelow ? rcAnchor.right - w : rcAnchor.left - w;
    // Likewise, without room underneath, its bottom edge meets the anchor's top.
    if (y + h > rcWork.bottom)
        y = rcAnchor.top - h;
    return CRect(x, y, x + w, y + h);
}

BOOL CColorPalettePopupWnd::ShowPopup(DWORD dwStyle, const RECT* pAnchor, CWnd* pNotify, COLORREF crColor, int cx,
    int cy, int)
{
    if (pAnchor == NULL)
        return 0;
    RECT rcWork;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0);
    const CRect rc = PlacePopup(dwStyle, *pAnchor, cx, cy, rcWork);
    if (!Create(dwStyle | WS_POPUP, rc, pNotify, 0, crColor, TRUE))
        return 0;
    SetFocus();
    // The window may exist and still not have the focus, which counts as failure for the caller.
    return GetSafeHwnd() != NULL && ::GetFocus() == m_hWnd;
}

LRESULT CColorPalettePopupWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // leaving the popup chooses the highlighted colour; a popup that a
    // choice has already hidden chooses nothing more
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE && m_pControl != NULL && IsWindowVisible())
        m_pControl->SelectColor(m_pControl->GetSelectedColor());
    return CKqPalDropColorPaletteWnd::WindowProc(message, wParam, lParam);
}
