// CFloatingIndicatorSlot: the program's one floating indicator window (a
// window of its own that lists indicators at the mouse). Whoever opens one
// puts it here, replacing the one before; a press on a page view closes it
// unless it is pinned (FLOATING_INDICATOR_PINNED).
#pragma once
#include "fw/afxwin.h"

const DWORD FLOATING_INDICATOR_PINNED = 0x400;

class CFloatingIndicatorSlot
{
public:
    // The window (null: none) and its flags; a window before it that still
    // exists is destroyed.
    static void Set(HWND hWnd, DWORD dwFlags);
    // The window while it exists, else null.
    static HWND Get();
    static DWORD GetFlags();
    // Destroys the window unless it is pinned; 1 when one was destroyed.
    static int CloseUnpinned();
};
