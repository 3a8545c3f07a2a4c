// CSocket: blocking calls made of non-blocking ones and a wait on the
// thread's socket notifications.
#include "fw/Socket.h"
#include "fw/SockThreadState.h"
#include <algorithm>

// Makes each call wait by trying the non-blocking CAsyncSocket version and, on WSAEWOULDBLOCK,
// calling PumpMessages before trying again. WaitForNotification does the waiting: it takes socket
// notifications from the thread's window, offers other messages to OnMessagePending and sleeps in
// short intervals. m_pbBlocking points to a flag on the waiting call's stack, which both marks the
// socket as busy and lets CancelBlockingCall end the wait. m_dwWaitStart is set by the calls, not
// by the wait, so the time-out runs across retries.
IMPLEMENT_DYNAMIC(CSocket, CAsyncSocket)

namespace {
// A wait wakes at least this often (ms) to retry its call and to notice a
// cancel or time-out from another thread.
const DWORD nCheckInterval = 100;
}

CSocket::CSocket() : m_pbBlocking(NULL), m_nConnectError(-1), m_nTimeOut(0), m_dwWaitStart(0) {}

CSocket::~CSocket()
{
    if (m_hSocket != INVALID_SOCKET)
        CSocket::Close();
}

BOOL CSocket::Create(UINT nSocketPort, int nSocketType, LPCTSTR lpszSocketAddress)
{
    // Asks for all six events, because each kind of wait below depends on its own one being
    // reported.
    return CAsyncSocket::Create(nSocketPort, nSocketType,
                                FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE,
                                lpszSocketAddress);
}

BOOL CSocket::Attach(SOCKET hSocket)
{
    return CAsyncSocket::Attach(hSocket);
}

CSocket* PASCAL CSocket::FromHandle(SOCKET hSocket)
{
    CAsyncSocket* pSocket = CAsyncSocket::FromHandle(hSocket);
    // The handle may belong to a plain CAsyncSocket, so the class is checked before the cast; such
    // a socket gives NULL.
    return pSocket != NULL && pSocket->IsKindOf(RUNTIME_CLASS(CSocket)) ? (CSocket*)pSocket
                                                                        : NULL;
}

// Clears the waiting call's flag, which WaitForNotification tests at the start of each pass. With
// no call waiting nothing happens, and a later call is not affected because it brings its own
// flag.
void CSocket::CancelBlockingCall()
{
    BOOL* pbBlocking = m_pbBlocking;
    if (pbBlocking != NULL)
        *pbBlocking = FALSE;
}

void CSocket::Close()
{
    if (m_hSocket == INVALID_SOCKET)
        return;
    // Close can be reached from OnMessagePending during a wait; cancelling first makes that call
    // end with WSAEINTR instead of trying again on a closed socket.
    CancelBlockingCall();
    CAsyncSocket::Close();
}

BOOL CSocket::OnMessagePending()
{
    MSG msg;
    // Handles one WM_PAINT at most. Returning FALSE lets the wait sleep even though other messages
    // remain queued.
    if (::PeekMessage(&msg, NULL, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessage(&msg);
    return FALSE;
}

BOOL CSocket::PumpMessages(UINT uStopFlag)
{
    ASSERT(m_pbBlocking == NULL);
    _AFX_SOCK_THREAD_STATE* pState = AfxGetSockThreadState();
    // A thread without socket state has no window to receive notifications, so waiting there would
    // be pointless.
    int nError = pState != NULL ? WaitForNotification(pState, uStopFlag) : WSAENOTSOCK;
    if (nError == 0)
        return TRUE;
    // Set last: the clean-up of the wait may change the thread's error.
    ::WSASetLastError(nError);
    return FALSE;
}

int CSocket::WaitForNotification(_AFX_SOCK_THREAD_STATE* pState, UINT uStopFlag)
{
    // Keeps the state alive even if the last socket is closed meanwhile; declared first, so it is
    // released last, after the flag is cleared.
    CSockThreadStateBusy busy(pState);
    HWND hSocketWindow = pState->m_hSocketWindow;

    BOOL bBlocking = TRUE;
    // Cleared however the wait ends (OnMessagePending may throw).
    struct BlockingFlag
    {
        BOOL*& rpbBlocking;
        BOOL* pbMine;
        ~BlockingFlag()
        {
            if (rpbBlocking == pbMine)
                rpbBlocking = NULL;
        }
    } flag = { m_pbBlocking, &bBlocking };
    m_pbBlocking = &bBlocking;

    int nError = 0;
    // TRUE while queued messages still have to be offered to OnMessagePending. It goes FALSE when
    // that declines, or the loop would spin on messages left in the queue.
    BOOL bPeek = TRUE;
    for (;;)
    {
        if (!bBlocking)
        {
            nError = WSAEINTR;
            break;
        }
        MSG msg;
        // Only socket notifications are removed here; everything else stays in the queue for the
        // thread's own message loop.
        if (::PeekMessage(&msg, hSocketWindow, WM_SOCKET_NOTIFY, WM_SOCKET_NOTIFY, PM_REMOVE))
        {
            if (msg.wParam == 0 && msg.lParam == 0)
                continue;   // a request to hand over the kept ones; renewed below
            BOOL bMine = (SOCKET)msg.wParam == m_hSocket;
            UINT nEvent = WSAGETSELECTEVENT(msg.lParam);
            // The awaited event is used up by the wait and is not passed on to the socket's
            // notification handler.
            if (bMine && nEvent == uStopFlag)
            {
                if (uStopFlag == FD_CONNECT)
                    m_nConnectError = WSAGETSELECTERROR(msg.lParam);
                break;
            }
            // Keeps events for other sockets, and other events for this one, in the order they
            // arrived.
            pState->m_listSocketNotifications.push_back(msg);
            // The call learns of the close when it tries again; OnClose
            // still comes later.
            if (bMine && nEvent == FD_CLOSE)
                break;
            bPeek = TRUE;
            continue;
        }

        DWORD dwWait = nCheckInterval;
        if (m_nTimeOut != 0)
        {
            // Unsigned subtraction stays right when the tick count wraps to 0.
            DWORD dwWaited = ::GetTickCount() - m_dwWaitStart;
            if (dwWaited >= m_nTimeOut)
            {
                nError = WSAETIMEDOUT;
                break;
            }
            // Sleeps no longer than the time left: with a time-out of 250 ms and 180 ms gone, the
            // wait is 70 ms instead of 100.
            dwWait = std::min(dwWait, m_nTimeOut - dwWaited);
        }
        if (bPeek && ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            bPeek = OnMessagePending();
            continue;
        }
        // Sleep until a new message arrives; on a quiet interval the
        // caller tries again.
        if (::MsgWaitForMultipleObjects(0, NULL, FALSE, dwWait, QS_ALLINPUT) == WAIT_TIMEOUT)
            break;
        bPeek = TRUE;
    }

    // The kept notifications have left the message queue, so nothing else would announce them; the
    // (0, 0) message makes SocketWndProc deliver them once the thread dispatches again.
    if (!pState->m_listSocketNotifications.empty())
        ::PostMessage(hSocketWindow, WM_SOCKET_NOTIFY, 0, 0);
    return nError;
}

BOOL CSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    if (m_pbBlocking != NULL)
    {
        ::WSASetLastError(WSAEINPROGRESS);
        return FALSE;
    }
    m_dwWaitStart = ::GetTickCount();
    while (!CAsyncSocket::Accept(rConnectedSocket, lpSockAddr, lpSockAddrLen))
    {
        // Any error other than WSAEWOULDBLOCK is final and is left for the caller to read; the
        // other waiting calls follow the same pattern.
        if (GetLastError() != WSAEWOULDBLOCK || !PumpMessages(FD_ACCEPT))
            return FALSE;
    }
    return TRUE;
}

int CSocket::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    if (m_pbBlocking != NULL)
    {
        ::WSASetLastError(WSAEINPROGRESS);
        return SOCKET_ERROR;
    }
    m_dwWaitStart = ::GetTickCount();
    int nResult;
    // Returns as soon as some data is there, which may be less than nBufLen; 0 is a result too and
    // ends the loop.
    while ((nResult = CAsyncSocket::Receive(lpBuf, nBufLen, nFlags)) == SOCKET_ERROR)
    {
        if (GetLastError() != WSAEWOULDBLOCK || !PumpMessages(FD_READ))
            return SOCKET_ERROR;
    }
    return nResult;
}

int CSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    if (m_pbBlocking != NULL)
    {
        ::WSASetLastError(WSAEINPROGRESS);
        return SOCKET_ERROR;
    }
    const BYTE* pBuf = (const BYTE*)lpBuf;
    int nLeft = nBufLen;
    // Each pass sends what the socket accepts: of 10000 bytes, a first chunk of 4096 leaves 5904.
    // A failure returns SOCKET_ERROR even if earlier chunks went out, and a length of 0 returns 0
    // without sending.
    while (nLeft > 0)
    {
        int nWritten = SendChunk(pBuf, nLeft, nFlags);
        if (nWritten == SOCKET_ERROR)
            return SOCKET_ERROR;
        nLeft -= nWritten;
        pBuf += nWritten;
    }
    return nBufLen;
}

int CSocket::SendChunk(const void* lpBuf, int nBufLen, int nFlags)
{
    // Restarted for every chunk, so the time-out limits the wait for progress and not the whole
    // Send.
    m_dwWaitStart = ::GetTickCount();
    int nResult;
    while ((nResult = CAsyncSocket::Send(lpBuf, nBufLen, nFlags)) == SOCKET_ERROR)
    {
        if (GetLastError() != WSAEWOULDBLOCK || !PumpMessages(FD_WRITE))
            return SOCKET_ERROR;
    }
    return nResult;
}

int CSocket::CheckConnect()
{
    fd_set setWrite, setExcept;
    FD_ZERO(&setWrite);
    FD_ZERO(&setExcept);
    FD_SET(m_hSocket, &setWrite);
    FD_SET(m_hSocket, &setExcept);
    // A zero time-out makes select a poll that returns at once.
    timeval tv = { 0, 0 };
    if (::select(0, NULL, &setWrite, &setExcept, &tv) == SOCKET_ERROR)
        return GetLastError();
    // A failed connect shows up in the except set. If SO_ERROR yields no code, WSAECONNREFUSED
    // stands in, so that a failure is never returned as 0.
    if (FD_ISSET(m_hSocket, &setExcept))
    {
        int nError = 0;
        int nLen = sizeof(nError);
        ::getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, (char*)&nError, &nLen);
        return nError != 0 ? nError : WSAECONNREFUSED;
    }
    return FD_ISSET(m_hSocket, &setWrite) ? 0 : -1;
}

BOOL CSocket::ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    if (m_pbBlocking != NULL)
    {
        ::WSASetLastError(WSAEINPROGRESS);
        return FALSE;
    }
    // Forgets the result of an earlier attempt, which would otherwise be taken for this one's.
    m_nConnectError = -1;
    m_dwWaitStart = ::GetTickCount();
    if (CAsyncSocket::ConnectHelper(lpSockAddr, nSockAddrLen))
        return TRUE;
    if (GetLastError() != WSAEWOULDBLOCK)
        return FALSE;
    while (PumpMessages(FD_CONNECT))
    {
        // PumpMessages also returns TRUE on a quiet interval or a close, without an FD_CONNECT
        // result; the socket is then asked directly, and -1 means wait on.
        int nError = m_nConnectError != -1 ? m_nConnectError : CheckConnect();
        if (nError != -1)
        {
            ::WSASetLastError(nError);
            return nError == 0;
        }
    }
    return FALSE;
}

int CSocket::ReceiveFromHelper(void* lpBuf, int nBufLen, SOCKADDR* lpSockAddr,
                               int* lpSockAddrLen, int nFlags)
{
    if (m_pbBlocking != NULL)
    {
        ::WSASetLastError(WSAEINPROGRESS);
        return SOCKET_ERROR;
    }
    m_dwWaitStart = ::GetTickCount();
    int nResult;
    // The address and its length are passed through unchanged on each try.
    while ((nResult = CAsyncSocket::ReceiveFromHelper(lpBuf, nBufLen, lpSockAddr,
                                                      lpSockAddrLen, nFlags)) == SOCKET_ERROR)
    {
        if (GetLastError() != WSAEWOULDBLOCK || !PumpMessages(FD_READ))
            return SOCKET_ERROR;
    }
    return nResult;
}

int CSocket::SendToHelper(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr,
                          int nSockAddrLen, int nFlags)
{
    if (m_pbBlocking != NULL)
    {
        ::WSASetLastError(WSAEINPROGRESS);
        return SOCKET_ERROR;
    }
    m_dwWaitStart = ::GetTickCount();
    int nResult;
    // Unlike Send, this does not split the data: one successful call ends it, and its count is
    // returned as it is.
    while ((nResult = CAsyncSocket::SendToHelper(lpBuf, nBufLen, lpSockAddr, nSockAddrLen,
                                                 nFlags)) == SOCKET_ERROR)
    {
        if (GetLastError() != WSAEWOULDBLOCK || !PumpMessages(FD_WRITE))
            return SOCKET_ERROR;
    }
    return nResult;
}
