// A window object and its window watched across calls that may destroy
// either (a window that hands the parts of an answer to another, one by
// one): whether the object is still the permanent object of the same live
// window. The system is asked only after some window object of the process
// was attached or detached, or some window went, since the last answer;
// until then the last answer holds.
#pragma once
#include "fw/Wnd.h"

class CWndWatch
{
public:
    // Watches the object and the window it has now (none for NULL).
    explicit CWndWatch(CWnd* pWnd);

    // Whether the object is still the permanent object of the window it had
    // when the watch began, and the window is still there. Once FALSE,
    // always FALSE. Only the object's address is compared: it may be gone.
    BOOL IsSame();

    CWnd* GetWnd() const { return m_pWnd; }
    HWND GetHwnd() const { return m_hWnd; }

private:
    CWnd* m_pWnd;
    HWND m_hWnd;
    LONG m_nChanges;   // AfxGetWindowChanges() when the last answer was TRUE
    BOOL m_bKnownSame;
};

// How many times so far a window object of the process was attached to a
// window or detached from it, or a window of such an object went (its
// WM_NCDESTROY); any thread's count. Never goes back.
LONG AFXAPI AfxGetWindowChanges();
