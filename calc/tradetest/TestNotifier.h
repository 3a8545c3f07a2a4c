// TestNotifier: the window a trading-system test reports to, with the
// message it sends there; enabled from the start.
#pragma once
#include "fw/afx.h"

class TestNotifier
{
public:
    HWND m_hWnd = NULL;
    UINT m_nMessage = 0;
    BOOL m_bEnabled = TRUE;

    // Enabled and the window exists.
    BOOL IsReady() const;
    // The window's answer to the message when ready, else 1.
    LRESULT Send(WPARAM wParam, LPARAM lParam) const;
};
