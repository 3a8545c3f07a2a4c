// CAsyncSocket: Windows Sockets calls and the dispatch of WSAAsyncSelect
// notifications to the socket objects of the thread.
#include "fw/AsyncSocket.h"
#include "fw/SockThreadState.h"
#include <vector>

// Wraps Windows Sockets handles in objects and routes their window messages to handler methods.
// Attach enters a handle in the thread's map and has Winsock post WM_SOCKET_NOTIFY to the thread's
// socket window; DoCallBack finds the object through the same map and calls the handler for the
// event. The map, the window and the list of set-aside notifications are shared by the sockets of
// one thread, so a lookup from another thread does not find them. Close and Detach both finish in
// KillSocket, which clears the map entry and pending notifications.
IMPLEMENT_DYNAMIC(CAsyncSocket, CObject)

namespace {

// Outcome of the single WSAStartup call, kept so that later AfxSocketInit calls can hand out the
// same data and result.
struct SockStartup
{
    int nError;
    WSADATA wsaData;
};

void AFX_CDECL SocketTerm()
{
    ::WSACleanup();
}

} // namespace

// The static is initialized once, even when threads race here. A failed startup is kept too: later
// calls return FALSE again without a retry.
BOOL AFXAPI AfxSocketInit(WSADATA* lpwsaData)
{
    static const SockStartup startup = []() {
        SockStartup s = {};
        s.nError = ::WSAStartup(MAKEWORD(2, 2), &s.wsaData);
        // WSACleanup must pair with a successful WSAStartup, so the exit handler is registered
        // only then.
        if (s.nError == 0)
            atexit(SocketTerm);
        return s;
    }();
    if (lpwsaData != NULL)
        *lpwsaData = startup.wsaData;
    return startup.nError == 0;
}

CAsyncSocket::CAsyncSocket() : m_hSocket(INVALID_SOCKET) {}

CAsyncSocket::~CAsyncSocket()
{
    // The derived part is already destroyed here, so this class's own Close is named. It also
    // removes the map entry, which would otherwise point to a dead object.
    if (m_hSocket != INVALID_SOCKET)
        CAsyncSocket::Close();
}

// Handle map

CAsyncSocket* PASCAL CAsyncSocket::LookupHandle(SOCKET hSocket)
{
    _AFX_SOCK_THREAD_STATE* pState = AfxGetSockThreadState();
    // A thread without socket state counts as having an empty map.
    if (pState == NULL)
        return NULL;
    auto it = pState->m_mapSocketHandle.find(hSocket);
    return it != pState->m_mapSocketHandle.end() ? it->second : NULL;
}

void PASCAL CAsyncSocket::AttachHandle(SOCKET hSocket, CAsyncSocket* pSocket)
{
    // A missing state is ignored silently here, which is why Attach checks for it beforehand. An
    // existing entry for the same handle value is replaced.
    _AFX_SOCK_THREAD_STATE* pState = AfxGetSockThreadState(TRUE);
    if (pState != NULL)
        pState->m_mapSocketHandle[hSocket] = pSocket;
}

void PASCAL CAsyncSocket::DetachHandle(SOCKET hSocket, CAsyncSocket* pSocket)
{
    _AFX_SOCK_THREAD_STATE* pState = AfxGetSockThreadState();
    if (pState == NULL)
        return;
    auto it = pState->m_mapSocketHandle.find(hSocket);
    // The entry goes only if it still belongs to pSocket; another object may have been attached to
    // the same handle value since.
    if (it != pState->m_mapSocketHandle.end() && it->second == pSocket)
        pState->m_mapSocketHandle.erase(it);
}

void PASCAL CAsyncSocket::KillSocket(SOCKET hSocket, CAsyncSocket* pSocket)
{
    _AFX_SOCK_THREAD_STATE* pState = AfxGetSockThreadState();
    if (pState == NULL)
        return;
    DetachHandle(hSocket, pSocket);

    // A new socket may get the same handle value: notifications still on
    // their way for the old one must not reach it. Those set aside go
    // first, then those in the window's queue; the rest keep their order.
    std::deque<MSG>& queue = pState->m_listSocketNotifications;
    // With A being killed, a list of A, B and a window queue of A, C leave B, C in kept.
    std::deque<MSG> kept;
    for (const MSG& msg : queue)
        if ((SOCKET)msg.wParam != hSocket)
            kept.push_back(msg);
    // The cap ends the loop even if other sockets keep posting while it drains the queue.
    MSG msg;
    // Each socket has at most one notification of each kind pending.
    for (int nLeft = 4096; nLeft > 0 &&
         ::PeekMessage(&msg, pState->m_hSocketWindow, WM_SOCKET_NOTIFY, WM_SOCKET_NOTIFY,
                       PM_REMOVE); --nLeft)
    {
        // Zero messages are dropped as well, since one is posted again below if it is needed.
        if ((SOCKET)msg.wParam != hSocket && (msg.wParam != 0 || msg.lParam != 0))
            kept.push_back(msg);
    }
    queue.swap(kept);
    // The kept notifications are no longer in the window's queue, so a zero message is posted to
    // prompt their handling. DoCallBack itself ignores it.
    if (!queue.empty())
        ::PostMessage(pState->m_hSocketWindow, WM_SOCKET_NOTIFY, 0, 0);
    // This may release the state, so pState must not be used after it.
    AfxReleaseSockThreadStateIfIdle();
}

CAsyncSocket* PASCAL CAsyncSocket::FromHandle(SOCKET hSocket)
{
    return hSocket == INVALID_SOCKET ? NULL : LookupHandle(hSocket);
}

int PASCAL CAsyncSocket::GetLastError()
{
    // The code is per thread and a later Winsock call may overwrite it, so read it right after the
    // failure.
    return ::WSAGetLastError();
}

// Creation and ownership

BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, long lEvent,
                          LPCTSTR lpszSocketAddress)
{
    if (!Socket(nSocketType, lEvent))
        return FALSE;
    if (Bind(nSocketPort, lpszSocketAddress))
        return TRUE;
    // Close makes Winsock calls that can change the error code, so Bind's code is saved and put
    // back for the caller.
    int nError = GetLastError();
    Close();
    ::WSASetLastError(nError);
    return FALSE;
}

BOOL CAsyncSocket::Socket(int nSocketType, long lEvent, int nProtocolType, int nAddressFormat)
{
    // Attach overwrites m_hSocket, so the object must not hold an open handle at this point.
    ASSERT(m_hSocket == INVALID_SOCKET);
    SOCKET hSocket = ::socket(nAddressFormat, nSocketType, nProtocolType);
    if (hSocket == INVALID_SOCKET)
        return FALSE;
    if (Attach(hSocket, lEvent))
        return TRUE;
    int nError = GetLastError();
    Close();
    ::WSASetLastError(nError);
    return FALSE;
}

BOOL CAsyncSocket::Attach(SOCKET hSocket, long lEvent)
{
    if (hSocket == INVALID_SOCKET)
    {
        ::WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    if (AfxGetSockThreadState(TRUE) == NULL)
    {
        ::WSASetLastError(WSAENOBUFS);
        return FALSE;
    }
    // AsyncSelect works on m_hSocket, so the handle is stored first. If AsyncSelect fails, the
    // handle and its map entry stay in place until Close.
    m_hSocket = hSocket;
    AttachHandle(hSocket, this);
    return AsyncSelect(lEvent);
}

SOCKET CAsyncSocket::Detach()
{
    SOCKET hSocket = m_hSocket;
    // Notifications are switched off before the handle is given up. If that fails, the object
    // keeps its socket.
    if (hSocket == INVALID_SOCKET || !AsyncSelect(0))
        return INVALID_SOCKET;
    m_hSocket = INVALID_SOCKET;
    // Switching off does not withdraw messages already posted, so they are purged here. The handle
    // stays open and now belongs to the caller, still in nonblocking mode.
    KillSocket(hSocket, this);
    return hSocket;
}

void CAsyncSocket::Close()
{
    if (m_hSocket == INVALID_SOCKET)
        return;
    // Clearing m_hSocket first makes a repeated Close harmless. The handle is closed before the
    // purge so that Winsock posts nothing more for it afterwards.
    SOCKET hSocket = m_hSocket;
    m_hSocket = INVALID_SOCKET;
    ::closesocket(hSocket);
    KillSocket(hSocket, this);
}

// Each call replaces the socket's earlier event selection, and 0 cancels it. WSAAsyncSelect also
// puts the socket in nonblocking mode, whatever lEvent is.
BOOL CAsyncSocket::AsyncSelect(long lEvent)
{
    _AFX_SOCK_THREAD_STATE* pState = AfxGetSockThreadState(TRUE);
    if (pState == NULL)
    {
        ::WSASetLastError(WSAENOBUFS);
        return FALSE;
    }
    return ::WSAAsyncSelect(m_hSocket, pState->m_hSocketWindow, WM_SOCKET_NOTIFY, lEvent) !=
           SOCKET_ERROR;
}

// Addresses

BOOL PASCAL CAsyncSocket::ResolveAddress(LPCTSTR lpszHostAddress, UINT nPort,
                                         SOCKADDR_IN& sockAddr)
{
    memset(&sockAddr, 0, sizeof(sockAddr));
    sockAddr.sin_family = AF_INET;
    // The cast keeps the low 16 bits: port 65616 would become 80.
    sockAddr.sin_port = ::htons((u_short)nPort);
    // Dotted addresses are converted directly; only when that yields INADDR_NONE does the possibly
    // slow, blocking name lookup run.
    sockAddr.sin_addr.s_addr = ::inet_addr(lpszHostAddress);
    if (sockAddr.sin_addr.s_addr != INADDR_NONE)
        return TRUE;
    LPHOSTENT lphost = ::gethostbyname(lpszHostAddress);
    // Only IPv4 results are accepted, and a failed lookup is reported as WSAEINVAL whatever its
    // cause was.
    if (lphost == NULL || lphost->h_addrtype != AF_INET || lphost->h_addr_list[0] == NULL)
    {
        ::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    // The host entry is owned by Winsock and reused by later calls, so the first address is copied
    // out.
    sockAddr.sin_addr.s_addr = ((LPIN_ADDR)lphost->h_addr_list[0])->s_addr;
    return TRUE;
}

BOOL CAsyncSocket::GetPeerName(CString& rPeerAddress, UINT& rPeerPort)
{
    SOCKADDR_IN sockAddr = {};
    int nSockAddrLen = sizeof(sockAddr);
    // On failure both output arguments keep their old values.
    if (!GetPeerName((SOCKADDR*)&sockAddr, &nSockAddrLen))
        return FALSE;
    rPeerPort = ::ntohs(sockAddr.sin_port);
    rPeerAddress = ::inet_ntoa(sockAddr.sin_addr);
    return TRUE;
}

BOOL CAsyncSocket::GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    return ::getpeername(m_hSocket, lpSockAddr, lpSockAddrLen) != SOCKET_ERROR;
}

// After binding to port 0, this tells which port the system picked.
BOOL CAsyncSocket::GetSockName(CString& rSocketAddress, UINT& rSocketPort)
{
    SOCKADDR_IN sockAddr = {};
    int nSockAddrLen = sizeof(sockAddr);
    if (!GetSockName((SOCKADDR*)&sockAddr, &nSockAddrLen))
        return FALSE;
    rSocketPort = ::ntohs(sockAddr.sin_port);
    rSocketAddress = ::inet_ntoa(sockAddr.sin_addr);
    return TRUE;
}

BOOL CAsyncSocket::GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    return ::getsockname(m_hSocket, lpSockAddr, lpSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen,
                              int nLevel)
{
    return ::setsockopt(m_hSocket, nLevel, nOptionName, (const char*)lpOptionValue,
                        nOptionLen) != SOCKET_ERROR;
}

// lpOptionLen holds the buffer's size on entry and the size of the value on return.
BOOL CAsyncSocket::GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen,
                              int nLevel)
{
    return ::getsockopt(m_hSocket, nLevel, nOptionName, (char*)lpOptionValue,
                        lpOptionLen) != SOCKET_ERROR;
}

// Operations

BOOL CAsyncSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr,
                          int* lpSockAddrLen)
{
    ASSERT(rConnectedSocket.m_hSocket == INVALID_SOCKET);
    SOCKET hTemp = ::accept(m_hSocket, lpSockAddr, lpSockAddrLen);
    if (hTemp == INVALID_SOCKET)
        return FALSE;
    // The accepted socket inherits the listening socket's window and event selection, so a map
    // entry is enough and AsyncSelect is not called.
    rConnectedSocket.m_hSocket = hTemp;
    AttachHandle(hTemp, &rConnectedSocket);
    return TRUE;
}

BOOL CAsyncSocket::Bind(UINT nSocketPort, LPCTSTR lpszSocketAddress)
{
    SOCKADDR_IN sockAddr = {};
    sockAddr.sin_family = AF_INET;
    sockAddr.sin_port = ::htons((u_short)nSocketPort);
    // Without an address the socket listens on all local interfaces. A given address must be in
    // dotted form, as names are not resolved here.
    if (lpszSocketAddress == NULL)
        sockAddr.sin_addr.s_addr = ::htonl(INADDR_ANY);
    else
    {
        sockAddr.sin_addr.s_addr = ::inet_addr(lpszSocketAddress);
        if (sockAddr.sin_addr.s_addr == INADDR_NONE)
        {
            ::WSASetLastError(WSAEINVAL);
            return FALSE;
        }
    }
    return Bind((SOCKADDR*)&sockAddr, sizeof(sockAddr));
}

BOOL CAsyncSocket::Bind(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    return ::bind(m_hSocket, lpSockAddr, nSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Connect(LPCTSTR lpszHostAddress, UINT nHostPort)
{
    if (lpszHostAddress == NULL)
    {
        ::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    SOCKADDR_IN sockAddr;
    if (!ResolveAddress(lpszHostAddress, nHostPort, sockAddr))
        return FALSE;
    return Connect((SOCKADDR*)&sockAddr, sizeof(sockAddr));
}

BOOL CAsyncSocket::Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    return ConnectHelper(lpSockAddr, nSockAddrLen);
}

// Both Connect overloads end here. On a nonblocking socket, FALSE with WSAEWOULDBLOCK means the
// attempt is under way; its result comes through OnConnect if FD_CONNECT was selected.
BOOL CAsyncSocket::ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    return ::connect(m_hSocket, lpSockAddr, nSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::IOCtl(long lCommand, DWORD* lpArgument)
{
    return ::ioctlsocket(m_hSocket, lCommand, (u_long*)lpArgument) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Listen(int nConnectionBacklog)
{
    return ::listen(m_hSocket, nConnectionBacklog) != SOCKET_ERROR;
}

// Returns the bytes read, 0 once the peer has closed a stream in order, or SOCKET_ERROR, with
// WSAEWOULDBLOCK when nothing has arrived yet.
int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    return ::recv(m_hSocket, (char*)lpBuf, nBufLen, nFlags);
}

int CAsyncSocket::ReceiveFrom(void* lpBuf, int nBufLen, CString& rSocketAddress,
                              UINT& rSocketPort, int nFlags)
{
    SOCKADDR_IN sockAddr = {};
    int nSockAddrLen = sizeof(sockAddr);
    int nResult = ReceiveFrom(lpBuf, nBufLen, (SOCKADDR*)&sockAddr, &nSockAddrLen, nFlags);
    // The sender's address is filled in only on success.
    if (nResult != SOCKET_ERROR)
    {
        rSocketPort = ::ntohs(sockAddr.sin_port);
        rSocketAddress = ::inet_ntoa(sockAddr.sin_addr);
    }
    return nResult;
}

int CAsyncSocket::ReceiveFrom(void* lpBuf, int nBufLen, SOCKADDR* lpSockAddr,
                              int* lpSockAddrLen, int nFlags)
{
    return ReceiveFromHelper(lpBuf, nBufLen, lpSockAddr, lpSockAddrLen, nFlags);
}

int CAsyncSocket::ReceiveFromHelper(void* lpBuf, int nBufLen, SOCKADDR* lpSockAddr,
                                    int* lpSockAddrLen, int nFlags)
{
    return ::recvfrom(m_hSocket, (char*)lpBuf, nBufLen, nFlags, lpSockAddr, lpSockAddrLen);
}

// Ends sending, receiving or both, but keeps the handle; Close is still needed to free it.
BOOL CAsyncSocket::ShutDown(int nHow)
{
    return ::shutdown(m_hSocket, nHow) != SOCKET_ERROR;
}

// The count returned may be less than nBufLen on a nonblocking stream socket, so the caller must
// send the rest.
int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    return ::send(m_hSocket, (const char*)lpBuf, nBufLen, nFlags);
}

int CAsyncSocket::SendTo(const void* lpBuf, int nBufLen, UINT nHostPort,
                         LPCTSTR lpszHostAddress, int nFlags)
{
    SOCKADDR_IN sockAddr = {};
    // No host means broadcast, which Winsock refuses unless SO_BROADCAST was set through
    // SetSockOpt.
    if (lpszHostAddress == NULL)
    {
        sockAddr.sin_family = AF_INET;
        sockAddr.sin_port = ::htons((u_short)nHostPort);
        sockAddr.sin_addr.s_addr = ::htonl(INADDR_BROADCAST);
    }
    else if (!ResolveAddress(lpszHostAddress, nHostPort, sockAddr))
        return SOCKET_ERROR;
    return SendTo(lpBuf, nBufLen, (SOCKADDR*)&sockAddr, sizeof(sockAddr), nFlags);
}

int CAsyncSocket::SendTo(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr,
                         int nSockAddrLen, int nFlags)
{
    return SendToHelper(lpBuf, nBufLen, lpSockAddr, nSockAddrLen, nFlags);
}

int CAsyncSocket::SendToHelper(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr,
                               int nSockAddrLen, int nFlags)
{
    return ::sendto(m_hSocket, (const char*)lpBuf, nBufLen, nFlags, lpSockAddr, nSockAddrLen);
}

// Notifications

void PASCAL CAsyncSocket::DoCallBack(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0 && lParam == 0)
        return;
    // The socket may have been closed since the message was posted, so it is looked up at dispatch
    // and a stale message is dropped.
    CAsyncSocket* pSocket = LookupHandle((SOCKET)wParam);
    if (pSocket == NULL)
        return;

    // The low word of lParam is the event and the high word the error: 0x274D0010 is FD_CONNECT
    // with 10061, connection refused.
    int nErrorCode = WSAGETSELECTERROR(lParam);
    // Nothing below uses pSocket after its handler returns; keep it so, because a handler may
    // delete the object.
    switch (WSAGETSELECTEVENT(lParam))
    {
    case FD_READ:
    {
        // A blocking call may have read the data meanwhile: report only
        // when something is there.
        DWORD nBytes = 0;
        // A failed query replaces the message's error code, so the handler still gets called and
        // learns of it.
        if (!pSocket->IOCtl(FIONREAD, &nBytes))
            nErrorCode = GetLastError();
        if (nBytes != 0 || nErrorCode != 0)
            pSocket->OnReceive(nErrorCode);
        break;
    }
    // Winsock posts this after connecting and when sending becomes possible again after
    // WSAEWOULDBLOCK, not continuously.
    case FD_WRITE:
        pSocket->OnSend(nErrorCode);
        break;
    case FD_OOB:
        pSocket->OnOutOfBandData(nErrorCode);
        break;
    case FD_ACCEPT:
        pSocket->OnAccept(nErrorCode);
        break;
    case FD_CONNECT:
        pSocket->OnConnect(nErrorCode);
        break;
    case FD_CLOSE:
        pSocket->OnClose(nErrorCode);
        break;
    }
}

// The defaults ignore their events. An override of OnReceive should read, since Winsock posts no
// further FD_READ until a receive call is made.
void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}
