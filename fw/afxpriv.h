// Framework-private definitions that extension code uses: the layout
// record of WM_SIZEPARENT, the private window messages, and helpers.
#pragma once
#include "fw/afxwin.h"

// lParam of WM_SIZEPARENT: each control bar takes its part of rect.
struct AFX_SIZEPARENTPARAMS
{
    HDWP hDWP;       // DeferWindowPos handle (NULL while only measuring)
    RECT rect;       // the parent's client area still free
    SIZE sizeTotal;  // the total size taken by the bars
    BOOL bStretch;   // bars stretch to the full width or height
};

// Moves hWnd to lpRect (client coordinates of its parent), deferred
// through lpLayout when given.
void AFXAPI AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect);
