// A window object and its window watched across calls that may destroy
// either (a window that hands the parts of an answer to another, one by
// one): whether the object is still the permanent object of the same live
// window. The system is asked only after some window object of the process
// was attached or detached, or some window went, since the last answer;
// until then the last answer holds.
#pragma once
#include "fw/Wnd.h"

// The count of window changes (kept by the window layer; read it through
// AfxGetWindowChanges).
extern volatile LONG afxWindowChanges;

// How many times so far a window object of the process was attached to a
// window or detached from it, or a window of such an object went (its
// WM_NCDESTROY); any thread's count. Never goes back.
inline LONG AFXAPI AfxGetWindowChanges()
{
    return afxWindowChanges;
}

class CWndWatch
{
public:
    // Watches the object and the window it has now (none for NULL).
    explicit CWndWatch(CWnd* pWnd);

    // Whether the object is still the permanent object of the window it had
    // when the watch began, and the window is still there. Once FALSE,
    // always FALSE. Only the object's address is compared: it may be gone.
    // (Asked for each part of a large answer: the last answer is taken
    // here, without a call, while no window changed.)
    BOOL IsSame()
    {
        if (m_bKnownSame && AfxGetWindowChanges() == m_nChanges)
            return TRUE;
        return AskSame();
    }

    CWnd* GetWnd() const { return m_pWnd; }
    HWND GetHwnd() const { return m_hWnd; }

private:
    BOOL AskSame();

    CWnd* m_pWnd;
    HWND m_hWnd;
    LONG m_nChanges;   // AfxGetWindowChanges() when the last answer was TRUE
    BOOL m_bKnownSame;
};
