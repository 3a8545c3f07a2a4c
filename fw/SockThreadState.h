// Per-thread state of the socket classes: the hidden window that receives
// the thread's WSAAsyncSelect notifications, the map from socket handles to
// the CAsyncSocket objects attached on the thread, and the queue of
// notifications that a blocking CSocket call set aside for later.
//
// The state and its window are made when the thread attaches its first
// socket and go away when its last socket is closed or detached and no
// notification is being handled.
#pragma once
#include "fw/FwDefs.h"
#include <deque>
#include <unordered_map>

#ifndef WM_SOCKET_NOTIFY
#define WM_SOCKET_NOTIFY        0x0373
#endif

class CAsyncSocket;

struct _AFX_SOCK_THREAD_STATE
{
    HWND m_hSocketWindow;
    std::unordered_map<SOCKET, CAsyncSocket*> m_mapSocketHandle;
    // Notifications (WM_SOCKET_NOTIFY wParam, lParam) waiting to be handed
    // to their sockets, oldest first.
    std::deque<MSG> m_listSocketNotifications;
    // >0 while notifications are being handled or a blocking call pumps:
    // the state stays even when the map empties meanwhile.
    int m_nBusy;
};

// The calling thread's state; with bCreate it is made (with its window)
// when missing. NULL when there is none or the window cannot be made.
_AFX_SOCK_THREAD_STATE* AFXAPI AfxGetSockThreadState(BOOL bCreate = FALSE);

// Hands the queued notifications to their sockets, oldest first.
void AFXAPI AfxProcessSocketNotifications(_AFX_SOCK_THREAD_STATE* pState);

// Frees the thread's state and window once no socket is attached, nothing
// is queued and nothing is busy.
void AFXAPI AfxReleaseSockThreadStateIfIdle();

// Keeps the thread's state alive while an object of this type exists.
class CSockThreadStateBusy
{
public:
    explicit CSockThreadStateBusy(_AFX_SOCK_THREAD_STATE* pState) : m_pState(pState)
    {
        ++m_pState->m_nBusy;
    }
    ~CSockThreadStateBusy()
    {
        --m_pState->m_nBusy;
        AfxReleaseSockThreadStateIfIdle();
    }

private:
    CSockThreadStateBusy(const CSockThreadStateBusy&) = delete;
    void operator=(const CSockThreadStateBusy&) = delete;
    _AFX_SOCK_THREAD_STATE* m_pState;
};
