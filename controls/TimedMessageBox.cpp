// TimedMessageBox.
#include "controls/TimedMessageBox.h"
#include "fw/afxwin.h"
#include <atomic>
#include <map>

namespace {

// Shows a system message box and closes it from a timer. TimedMessageBox keeps the state on its
// stack, enters it in a map by timer id and blocks in MessageBoxA, whose message loop delivers the
// ticks on the same thread. A tick finds the box by thread, owner and caption, and the text
// control by the text shown, then renews the countdown or posts the closing command. The lock
// guards the map, which boxes on several threads share, not the tick itself. The default clock is
// the system tick count.
DWORD TickCount()
{
    return ::GetTickCount();
}

// Atomic, since the clock may be exchanged while boxes on other threads read it.
std::atomic<TimedMessageBoxClock> g_pfnClock{&TickCount};

DWORD Now()
{
    return g_pfnClock.load()();
}

// One per shown box, on the caller's stack while the box is shown.
struct TimedMessageBoxState
{
    HWND hOwner = NULL;
    HWND hBox = NULL;
    HWND hText = NULL;
    CString strText;
    CString strFormat;
    CString strCaption;
    CString strShown;
    UINT nType = 0;
    int nLimit = 0;          // the given limit - 1
    DWORD dwStart = 0;
    UINT_PTR nTimer = 0;
    BOOL bRunning = FALSE;
    BOOL bTimedOut = FALSE;
    UINT nCommand = 0;

    // The text followed by the countdown for the seconds.
    CString ShownText(int nSeconds) const
    {
        if (strFormat.IsEmpty())
            return strText;
        CString strLine;
        strLine.Format(strFormat, nSeconds);
        return strText + strLine;
    }
    void Tick();
};

struct TimerMap
{
    CRITICAL_SECTION lock;
    std::map<UINT_PTR, TimedMessageBoxState*> states;
    TimerMap() { ::InitializeCriticalSection(&lock); }
};

TimerMap& Timers()
{
    // Created at the first use and never deleted, so it outlives static destruction at program
    // end.
    static TimerMap* s_pTimers = new TimerMap;
    return *s_pTimers;
}

struct BoxSearch
{
    TimedMessageBoxState* pState;
    HWND hFound;
};

bool IsOwnedBy(HWND hWnd, HWND hOwner)
{
    // Without an owner there is nothing to compare; thread, visibility and caption alone decide.
    if (hOwner == NULL)
        return true;
    for (HWND h = ::GetWindow(hWnd, GW_OWNER); h != NULL; h = ::GetWindow(h, GW_OWNER))
        if (h == hOwner || ::IsChild(hOwner, h))
            return true;
    return ::IsChild(hOwner, hWnd) != FALSE;
}

BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
{
    BoxSearch* pSearch = (BoxSearch*)lParam;
    // Returning TRUE lets the enumeration go on to the next window; FALSE further down ends it at
    // the first match.
    if (::GetWindowThreadProcessId(hWnd, NULL) != ::GetCurrentThreadId() || !::IsWindowVisible(hWnd) ||
        !IsOwnedBy(hWnd, pSearch->pState->hOwner))
        return TRUE;
    char szTitle[256] = "";
    ::GetWindowTextA(hWnd, szTitle, sizeof(szTitle));
    if (pSearch->pState->strCaption.CompareNoCase(szTitle) != 0)
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

BOOL CALLBACK FindTextControl(HWND hWnd, LPARAM lParam)
{
    BoxSearch* pSearch = (BoxSearch*)lParam;
    char szClass[32] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    // The unsigned cast turns an id of -1 into a large number, so such a static control is kept
    // while ids 0 to 9 are passed over.
    if (lstrcmpiA(szClass, "STATIC") != 0 || (UINT)::GetDlgCtrlID(hWnd) <= 9)
        return TRUE;
    const int nLength = ::GetWindowTextLengthA(hWnd);
    CString strText;
    ::GetWindowTextA(hWnd, strText.GetBuffer(nLength + 1), nLength + 1);
    strText.ReleaseBuffer();
    // Compares with strShown, the text the box was opened with. That holds because Tick changes
    // strShown only after this control has been found.
    if (pSearch->pState->strShown.CompareNoCase(strText) != 0)
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

void TimedMessageBoxState::Tick()
{
    if (!bRunning)
        return;
    if (hBox == NULL)
    {
        // The handle is kept once found. A box that is not up yet leaves it NULL and the next tick
        // searches again.
        BoxSearch search = { this, NULL };
        ::EnumWindows(FindBox, (LPARAM)&search);
        hBox = search.hFound;
    }
    if (hBox != NULL && hText == NULL)
    {
        BoxSearch search = { this, NULL };
        ::EnumChildWindows(hBox, FindTextControl, (LPARAM)&search);
        hText = search.hFound;
    }
    if (hBox == NULL || hText == NULL)
        return;
    const DWORD dwNow = Now();
    // The unsigned difference stays right when the tick counter wraps past zero. With a limit of
    // 5000, nLimit is 4999, so a tick 4999 ms after the start already counts as time out.
    if ((long)(dwNow - dwStart) >= (long)nLimit)
    {
        bTimedOut = TRUE;
        ::PostMessage(hBox, WM_COMMAND, nCommand, 0);
        return;
    }
    // The extra 100 ms absorb late ticks. With nLimit 4999, a tick at 1050 ms gives (4999 - 1050 +
    // 100) / 1000 = 4; without them it would give 3.
    strShown = ShownText((int)(nLimit + (long)dwStart - (long)dwNow + 100) / 1000);
    ::SetWindowTextA(hText, strShown);
}

void CALLBACK OnTimedBoxTimer(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    TimedMessageBoxState* pState = NULL;
    TimerMap& timers = Timers();
    ::EnterCriticalSection(&timers.lock);
    auto it = timers.states.find(nTimer);
    if (it != timers.states.end())
        pState = it->second;
    ::LeaveCriticalSection(&timers.lock);
    // Runs outside the lock, so one box's tick does not hold up others. The state is still alive:
    // its entry is removed on this same thread after the box has closed.
    if (pState != NULL)
        pState->Tick();
}

} // namespace

void SetTimedMessageBoxClock(TimedMessageBoxClock pfnClock)
{
    g_pfnClock = pfnClock != NULL ? pfnClock : &TickCount;
}

int TimedMessageBox(UINT nType, LPCTSTR lpszText, LPCTSTR lpszCaption, int nLimitMs, UINT nCommand,
                    LPCTSTR lpszCountdownFormat, HWND hOwner, BOOL* pAnswered)
{
    TimedMessageBoxState state;
    if (hOwner == NULL)
    {
        CWnd* pMain = AfxGetMainWnd();
        hOwner = pMain != NULL ? pMain->GetSafeHwnd() : NULL;
    }
    state.hOwner = hOwner;
    state.strText = lpszText != NULL ? lpszText : "";
    state.strFormat = lpszCountdownFormat != NULL ? lpszCountdownFormat : "";
    state.strCaption = lpszCaption != NULL ? lpszCaption : "";
    state.nType = nType;
    state.nLimit = nLimitMs - 1;
    state.nCommand = nCommand;

    TimerMap& timers = Timers();
    ::EnterCriticalSection(&timers.lock);
    // The timer has no window, so SetTimer chooses a new id, which becomes the map key. If it
    // fails, the box stays open until the user closes it and shows a fixed text.
    state.nTimer = ::SetTimer(NULL, 0, 1000, OnTimedBoxTimer);
    if (state.nTimer != 0)
        timers.states[state.nTimer] = &state;
    ::LeaveCriticalSection(&timers.lock);

    state.bRunning = TRUE;
    state.dwStart = Now();
    // Adds back the 1 taken from the limit: 5000 ms start at 5 seconds, not 4.
    state.strShown = state.ShownText((state.nLimit + 1) / 1000);
    const int nResult = ::MessageBoxA(hOwner, state.strShown, state.strCaption, nType);
    state.bRunning = FALSE;

    ::EnterCriticalSection(&timers.lock);
    // The entry points into this stack frame, so it must be gone before the function returns.
    if (state.nTimer != 0)
    {
        ::KillTimer(NULL, state.nTimer);
        timers.states.erase(state.nTimer);
    }
    ::LeaveCriticalSection(&timers.lock);
    if (pAnswered != NULL)
        *pAnswered = !state.bTimedOut;
    return nResult;
}
