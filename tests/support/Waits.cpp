/*
 * Waits by polling: a condition is looked at, time passes, and it is looked at again until it
 * holds or a tick-count deadline runs out. Wait is the loop behind both WaitFor, which sleeps
 * between looks, and PumpUntil, which dispatches messages. The queue and timer waits do their
 * dispatching inside a WaitFor condition and learn from a PostedMarker window when the queue has
 * reached a known point. Message queues belong to threads, so the pumping functions must run on
 * the thread that owns the windows concerned.
 */
#include "Waits.h"
#include <algorithm>
#include <sstream>

namespace testsupport {

namespace {

// The longest pause between two looks: a sleeping wait often looks at
// another process (its windows, files or server log), a pumping one wakes
// for each message anyway.
const DWORD WAIT_STEP_SLEEPING = 50;
const DWORD WAIT_STEP_PUMPING = 20;

// Dispatches what is waiting in this thread's queue; true as soon as the
// condition holds after a message (without a condition, none stops it).
bool DispatchPending(const std::function<bool()>* pCondition)
{
    // Looking after each message leaves the rest in the queue once the condition holds, so a test
    // sees the state right after the message that brought it about.
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (pCondition != NULL && (*pCondition)())
            return true;
    }
    return false;
}

::testing::AssertionResult Failure(const std::string& strWhat, DWORD dwWaited)
{
    std::ostringstream text;
    text << "waited " << dwWaited << " ms for " << strWhat;
    return ::testing::AssertionFailure() << text.str();
}

::testing::AssertionResult Wait(const std::function<bool()>& condition, const std::string& strWhat, bool bPump,
                                DWORD dwDeadline)
{
    const DWORD dwStart = GetTickCount();
    for (;;)
    {
        if (condition())
            return ::testing::AssertionSuccess();
        if (bPump && DispatchPending(&condition))
            return ::testing::AssertionSuccess();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32.
        const DWORD dwWaited = GetTickCount() - dwStart;
        if (dwWaited >= dwDeadline)
            break;
        // The pause never passes the deadline: with 60000 ms allowed and 59990 gone, it is 10 ms.
        // The check above keeps the subtraction from going below zero.
        const DWORD dwStep = std::min(dwDeadline - dwWaited, bPump ? WAIT_STEP_PUMPING : WAIT_STEP_SLEEPING);
        if (bPump)
            MsgWaitForMultipleObjects(0, NULL, FALSE, dwStep, QS_ALLINPUT);
        else
            Sleep(dwStep);
    }
    // Catches a condition that came true between the look at the top of this round and the reading
    // of the clock.
    if (condition())
        return ::testing::AssertionSuccess();
    return Failure(strWhat, GetTickCount() - dwStart);
}

// A message-only window of this thread that counts the messages posted to
// it: a marker posted behind what is already in the queue.
class PostedMarker
{
public:
    PostedMarker()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "TestPostedMarker";
        RegisterClassA(&wc);   // fails harmlessly once registered
        m_hWnd = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        // The window counts into this object through the pointer, which Proc finds null for
        // messages that arrive during creation.
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)&m_nBack);
    }
    ~PostedMarker() { DestroyWindow(m_hWnd); }
    // A copy would destroy the same window a second time, while the window went on counting into
    // the first object.
    PostedMarker(const PostedMarker&) = delete;
    PostedMarker& operator=(const PostedMarker&) = delete;

    // With a null window PostMessage would post to the thread itself and succeed, though nothing
    // would ever count that message.
    bool Post() { return m_hWnd != NULL && PostMessageA(m_hWnd, WM_APP, 0, 0); }
    // A timer of the window instead: it comes back when the timer fires.
    bool SetTimer(DWORD dwPeriod) { return m_hWnd != NULL && ::SetTimer(m_hWnd, 1, dwPeriod, NULL) != 0; }
    LONG Back() const { return m_nBack; }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        // Windows timers repeat; killing it at its first tick makes it count once.
        if (nMsg == WM_TIMER)
            KillTimer(hWnd, wParam);
        if (nMsg == WM_APP || nMsg == WM_TIMER)
        {
            if (LONG* pnBack = (LONG*)GetWindowLongPtrA(hWnd, GWLP_USERDATA))
                ++*pnBack;
            return 0;
        }
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }

    HWND m_hWnd = NULL;
    LONG m_nBack = 0;
};

} // namespace

::testing::AssertionResult WaitFor(const std::function<bool()>& condition, const std::string& strWhat,
                                   DWORD dwDeadline)
{
    return Wait(condition, strWhat, false, dwDeadline);
}

::testing::AssertionResult PumpUntil(const std::function<bool()>& condition, const std::string& strWhat,
                                     DWORD dwDeadline)
{
    return Wait(condition, strWhat, true, dwDeadline);
}

bool InputTaken()
{
    // The high word tells what is in the queue now; the low word would tell only what was added
    // since the last call.
    return HIWORD(GetQueueStatus(QS_INPUT)) == 0;
}

::testing::AssertionResult PumpThroughQueue(const std::function<void()>& pump)
{
    PostedMarker marker;
    LONG nAwaited = 0;   // the count the marker posted last brings (0: none out)
    return WaitFor([&] {
        if (nAwaited == 0)
        {
            // The first marker is awaited as count 1; if more is found waiting after it, the next
            // one is awaited as 2.
            nAwaited = marker.Back() + 1;
            if (!marker.Post())
                return false;
        }
        if (pump)
            pump();
        else
            DispatchPending(NULL);
        if (marker.Back() < nAwaited)
            return false;
        nAwaited = 0;   // a look that finds more waiting posts another
        // Timers are left out of the mask, so a timer that keeps firing cannot hold up the end of
        // the wait.
        return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_PAINT)) == 0;
    }, "this thread's queue run through");
}

::testing::AssertionResult PumpPastTimer(DWORD dwPeriod, const std::function<void()>& pump)
{
    // Running the queue first lets waiting messages set their timers before the one below is set,
    // which therefore comes due no earlier than those of the same or a shorter period.
    const ::testing::AssertionResult through = PumpThroughQueue(pump);
    if (!through)
        return through;
    PostedMarker timer;
    if (!timer.SetTimer(dwPeriod))
        return ::testing::AssertionFailure() << "cannot set a timer of " << dwPeriod << " ms";
    const ::testing::AssertionResult fired = WaitFor([&] {
        if (pump)
            pump();
        else
            DispatchPending(NULL);
        // Pauses until a message arrives or the step ends, so that the timer is noticed soon.
        if (timer.Back() == 0)
            MsgWaitForMultipleObjects(0, NULL, FALSE, WAIT_STEP_PUMPING, QS_ALLINPUT);
        return timer.Back() > 0;
    }, "a timer of " + std::to_string(dwPeriod) + " ms to fire");
    if (!fired)
        return fired;
    return PumpThroughQueue(pump);
}

void PumpFor(DWORD dwMilliseconds)
{
    const DWORD dwStart = GetTickCount();
    for (;;)
    {
        // Dispatching comes before the clock is read, so a time of 0 still empties the queue once.
        DispatchPending(NULL);
        const DWORD dwWaited = GetTickCount() - dwStart;
        if (dwWaited >= dwMilliseconds)
            return;
        MsgWaitForMultipleObjects(0, NULL, FALSE, std::min(dwMilliseconds - dwWaited, WAIT_STEP_PUMPING),
                                  QS_ALLINPUT);
    }
}

::testing::AssertionResult WaitForEnd(HANDLE hObject, const std::string& strWhat, DWORD dwDeadline)
{
    const DWORD dwStart = GetTickCount();
    // This blocks without dispatching, so a process or thread that needs an answer from this
    // thread's windows before it ends would hold out until the deadline.
    const DWORD dwResult = WaitForSingleObject(hObject, dwDeadline);
    if (dwResult == WAIT_OBJECT_0)
        return ::testing::AssertionSuccess();
    if (dwResult == WAIT_TIMEOUT)
        return Failure(strWhat + " to end", GetTickCount() - dwStart);
    return ::testing::AssertionFailure() << "cannot wait for " << strWhat << " to end (error " << GetLastError()
                                         << ")";
}

} // namespace testsupport
