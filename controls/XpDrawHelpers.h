// Thin drawing wrappers of the XP look: DrawState of a bitmap or an icon
// with extra state flags, and the ellipse of a rectangle.
#pragma once
#include "fw/afxgdi.h"

BOOL DrawStateBitmap(CDC* pDC, CPoint pt, CSize size, HBITMAP hBitmap, UINT nExtraFlags, HBRUSH hBrush = NULL);
BOOL DrawStateIcon(CDC* pDC, CPoint pt, CSize size, HICON hIcon, UINT nExtraFlags, HBRUSH hBrush = NULL);
BOOL DrawEllipse(CDC* pDC, const RECT& rect);
