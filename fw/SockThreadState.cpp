// The socket window of each thread and the hand-over of its notifications.
#include "fw/SockThreadState.h"
#include "fw/AsyncSocket.h"
#include "fw/Exception.h"
#include "fw/ThreadSlot.h"

namespace {

// Receives a thread's socket notifications in a message-only window and passes them to the
// sockets. AfxGetSockThreadState makes the window and state and keeps the state in a thread slot;
// SocketWndProc appends each notification to its queue, and AfxProcessSocketNotifications empties
// that queue from the front. The busy count keeps the state alive while handlers run, and the last
// guard to end may free it, so a state pointer must not be used after that.
const char szSocketWndClass[] = "FwSocketWindow";

// Kept for the life of the process, as a socket may be closed on its
// thread after the static objects are gone.
const CThreadSlot& SockStateSlot()
{
    static const CThreadSlot& slot = *new CThreadSlot;
    return slot;
}

_AFX_SOCK_THREAD_STATE* CurrentState()
{
    return (_AFX_SOCK_THREAD_STATE*)SockStateSlot().GetValue();
}

LRESULT CALLBACK SocketWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg != WM_SOCKET_NOTIFY)
        return ::DefWindowProc(hWnd, nMsg, wParam, lParam);

    _AFX_SOCK_THREAD_STATE* pState = CurrentState();
    // The window may be on its way out, or belong to a state that is no longer this thread's; such
    // a notification is dropped.
    if (pState == NULL || pState->m_hSocketWindow != hWnd)
        return 0;
    // Older notifications set aside by a blocking call go first; (0, 0)
    // only asks for those.
    if (wParam != 0 || lParam != 0)
    {
        MSG msg = {};
        msg.hwnd = hWnd;
        msg.message = nMsg;
        msg.wParam = wParam;
        msg.lParam = lParam;
        pState->m_listSocketNotifications.push_back(msg);
    }
    // An exception must not unwind through the system's dispatcher.
    try
    {
        AfxProcessSocketNotifications(pState);
    }
    catch (CException* e)
    {
        TRACE("socket notification handler threw an exception\n");
        e->Delete();
    }
    return 0;
}

BOOL RegisterSocketWndClass()
{
    // Runs once per process, and its result, failure included, is kept for later calls. A class
    // that already exists counts as success.
    static const BOOL bRegistered = []() -> BOOL {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = SocketWndProc;
        wc.hInstance = ::GetModuleHandle(NULL);
        wc.lpszClassName = szSocketWndClass;
        return ::RegisterClassA(&wc) != 0 ||
               ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return bRegistered;
}

} // namespace

_AFX_SOCK_THREAD_STATE* AFXAPI AfxGetSockThreadState(BOOL bCreate)
{
    _AFX_SOCK_THREAD_STATE* pState = CurrentState();
    if (pState != NULL || !bCreate)
        return pState;
    if (!SockStateSlot().IsValid() || !RegisterSocketWndClass())
        return NULL;

    // HWND_MESSAGE makes a window that is never shown and gets no broadcasts; it only receives
    // messages sent or posted to it.
    HWND hWnd = ::CreateWindowExA(0, szSocketWndClass, "Socket Notification Sink", 0,
                                  0, 0, 0, 0, HWND_MESSAGE, NULL,
                                  ::GetModuleHandle(NULL), NULL);
    if (hWnd == NULL)
        return NULL;
    pState = new _AFX_SOCK_THREAD_STATE;
    pState->m_hSocketWindow = hWnd;
    pState->m_nBusy = 0;
    // Stored only once the window exists, so a state found in the slot has a window to notify.
    SockStateSlot().SetValue(pState);
    return pState;
}

void AFXAPI AfxProcessSocketNotifications(_AFX_SOCK_THREAD_STATE* pState)
{
    // A handler may close the thread's last socket; without this guard the state would be freed
    // while the loop still uses it.
    CSockThreadStateBusy busy(pState);
    while (!pState->m_listSocketNotifications.empty())
    {
        // Copied and removed before the callback, since a handler may run this function again or
        // add to the queue; no notification is handed out twice.
        MSG msg = pState->m_listSocketNotifications.front();
        pState->m_listSocketNotifications.pop_front();
        CAsyncSocket::DoCallBack(msg.wParam, msg.lParam);
    }
}

void AFXAPI AfxReleaseSockThreadStateIfIdle()
{
    _AFX_SOCK_THREAD_STATE* pState = CurrentState();
    if (pState == NULL || pState->m_nBusy != 0 || !pState->m_mapSocketHandle.empty() ||
        !pState->m_listSocketNotifications.empty())
        return;
    // The slot is cleared first, so code reached while the window is destroyed finds no state
    // instead of one about to be deleted.
    SockStateSlot().SetValue(NULL);
    ::DestroyWindow(pState->m_hSocketWindow);
    delete pState;
}
