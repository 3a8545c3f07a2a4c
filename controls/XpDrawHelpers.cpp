// Drawing wrappers of the XP look.
#include "controls/XpDrawHelpers.h"

// Passes a bitmap or icon handle to DrawState, with nExtraFlags joined to the type flag, and a
// rectangle's edges to Ellipse; hBrush matters only when the extra flags include DSS_MONO.
BOOL DrawStateBitmap(CDC* pDC, CPoint pt, CSize size, HBITMAP hBitmap, UINT nExtraFlags, HBRUSH hBrush)
{
    return ::DrawState(pDC->m_hDC, hBrush, NULL, (LPARAM)hBitmap, 0, pt.x, pt.y, size.cx, size.cy,
                       DST_BITMAP | nExtraFlags);
}

BOOL DrawStateIcon(CDC* pDC, CPoint pt, CSize size, HICON hIcon, UINT nExtraFlags, HBRUSH hBrush)
{
    return ::DrawState(pDC->m_hDC, hBrush, NULL, (LPARAM)hIcon, 0, pt.x, pt.y, size.cx, size.cy,
                       DST_ICON | nExtraFlags);
}

BOOL DrawEllipse(CDC* pDC, const RECT& rect)
{
    return ::Ellipse(pDC->m_hDC, rect.left, rect.top, rect.right, rect.bottom);
}
