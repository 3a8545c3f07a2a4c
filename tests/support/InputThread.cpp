#include "InputThread.h"
#include "Waits.h"

namespace testsupport {

namespace {

const char INPUT_THREAD_CLASS[] = "TestInputThread";

// The window of the InputThread that stands.
HWND g_hTaker = NULL;

struct Events
{
    UINT nInputs;
    INPUT* pInputs;
};

LRESULT CALLBACK TakerProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_APP)
    {
        const Events* pEvents = (const Events*)lParam;
        return (LRESULT)SendInput(pEvents->nInputs, pEvents->pInputs, sizeof(INPUT));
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
    if (m_hWnd != NULL)
        g_hTaker = m_hWnd;
}

InputThread::~InputThread()
{
    if (m_hWnd != NULL)
    {
        g_hTaker = m_hBefore;
        DestroyWindow(m_hWnd);
    }
}

UINT SendInputOnTaker(UINT nInputs, INPUT* pInputs)
{
    const HWND hTaker = g_hTaker;
    if (hTaker == NULL || GetWindowThreadProcessId(hTaker, NULL) == GetCurrentThreadId())
        return SendInput(nInputs, pInputs, sizeof(INPUT));
    Events events = {nInputs, pInputs};
    DWORD_PTR dwSent = 0;
    if (!SendMessageTimeoutA(hTaker, WM_APP, 0, (LPARAM)&events, SMTO_NORMAL, WAIT_DEADLINE, &dwSent))
        return 0;
    return (UINT)dwSent;
}

} // namespace testsupport
