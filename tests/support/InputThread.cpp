/*
 * Runs functions on the thread of a message-only window by sending it WM_APP with a pointer to a
 * std::function, which the window procedure calls. g_hTaker names the window in use; an
 * InputThread puts its own there and puts the earlier one back when it goes, so nested ones must
 * go in the reverse order of their making. A caller already on that thread, or with no window
 * standing, runs the function directly; otherwise that thread must be taking messages.
 */
#include "InputThread.h"
#include "Waits.h"

namespace testsupport {

namespace {

const char INPUT_THREAD_CLASS[] = "TestInputThread";

// The window of the InputThread that stands.
HWND g_hTaker = NULL;

LRESULT CALLBACK TakerProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_APP)
    {
        (*(const std::function<void()>*)lParam)();
        return 1;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

} // namespace

InputThread::InputThread() : m_hWnd(NULL), m_hBefore(g_hTaker)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TakerProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = INPUT_THREAD_CLASS;
    RegisterClassA(&wc);   // fails harmlessly once registered
    m_hWnd = CreateWindowExA(0, INPUT_THREAD_CLASS, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    // If the window could not be made, the earlier taker stays in use, and the destructor then
    // changes nothing.
    if (m_hWnd != NULL)
        g_hTaker = m_hWnd;
}

InputThread::~InputThread()
{
    if (m_hWnd != NULL)
    {
        g_hTaker = m_hBefore;
        // Windows destroys a window only on the thread that created it, so the object must go on
        // the thread that made it.
        DestroyWindow(m_hWnd);
    }
}

void RunOnTaker(const std::function<void()>& fn)
{
    const HWND hTaker = g_hTaker;
    // SendMessageA returns only after the window procedure has run, so the pointer to the caller's
    // function stays valid throughout.
    if (hTaker == NULL || GetWindowThreadProcessId(hTaker, NULL) == GetCurrentThreadId())
        fn();
    else
        SendMessageA(hTaker, WM_APP, 0, (LPARAM)&fn);
}

bool HoldsOnTaker(const std::function<bool()>& condition)
{
    const HWND hTaker = g_hTaker;
    if (hTaker == NULL || GetWindowThreadProcessId(hTaker, NULL) == GetCurrentThreadId())
        return condition();
    bool bHolds = false;
    const std::function<void()> look = [&] { bHolds = condition(); };
    DWORD_PTR dwResult = 0;
    if (!SendMessageTimeoutA(hTaker, WM_APP, 0, (LPARAM)&look, SMTO_NORMAL, WAIT_DEADLINE, &dwResult))
        return false;
    return bHolds;
}

::testing::AssertionResult WaitForInputTakenOnTaker(const std::string& strWhat)
{
    return WaitFor([] { return HoldsOnTaker(InputTaken); }, strWhat);
}

UINT SendInputOnTaker(UINT nInputs, INPUT* pInputs)
{
    const HWND hTaker = g_hTaker;
    if (hTaker == NULL || GetWindowThreadProcessId(hTaker, NULL) == GetCurrentThreadId())
        return SendInput(nInputs, pInputs, sizeof(INPUT));
    UINT nSent = 0;
    const std::function<void()> send = [&] { nSent = SendInput(nInputs, pInputs, sizeof(INPUT)); };
    DWORD_PTR dwResult = 0;
    if (!SendMessageTimeoutA(hTaker, WM_APP, 0, (LPARAM)&send, SMTO_NORMAL, WAIT_DEADLINE, &dwResult))
        return 0;
    return nSent;
}

} // namespace testsupport
