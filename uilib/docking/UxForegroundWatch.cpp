/*
 * Keeps a 100 ms timer on the tracking window for the object's lifetime, so a loop waiting on its
 * message queue wakes regularly and can ask whether another thread's window has come to the front.
 */
#include "uilib/docking/UxForegroundWatch.h"

namespace {

const UINT_PTR FOREGROUND_WATCH_TIMER = 0x5D94;

} // namespace

CUxForegroundWatch::CUxForegroundWatch(HWND hWnd) : m_hWnd(hWnd)
{
    ::SetTimer(m_hWnd, FOREGROUND_WATCH_TIMER, 100, NULL);
}

CUxForegroundWatch::~CUxForegroundWatch()
{
    if (::IsWindow(m_hWnd))
        ::KillTimer(m_hWnd, FOREGROUND_WATCH_TIMER);
}

bool CUxForegroundWatch::IsLost()
{
    HWND hFront = ::GetForegroundWindow();
    // Having no foreground window at all, as can happen during an activation change, does not
    // count as lost.
    return hFront != NULL && ::GetWindowThreadProcessId(hFront, NULL) != ::GetCurrentThreadId();
}

bool CUxForegroundWatch::TakeTick(const MSG& msg) const
{
    if (msg.message != WM_TIMER || msg.hwnd != m_hWnd || msg.wParam != FOREGROUND_WATCH_TIMER)
        return false;
    MSG taken;
    ::PeekMessage(&taken, m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE);
    return true;
}
