// CAsyncSocket: a Windows Sockets handle with event notifications.
//
// The socket is non-blocking; what WSAAsyncSelect reports for it (data to
// read, room to send, a connection to accept, a connect that finished, the
// connection closed) arrives as calls of the On... members, made when the
// thread that created or attached the socket dispatches its messages. Each
// thread has its own hidden notification window and handle map, so a socket
// object belongs to one thread: to use a handle on another thread, Detach it
// and Attach it to an object of that thread.
//
// Call AfxSocketInit once before the first socket.
#pragma once
#include "fw/FwDefs.h"
#include <winsock.h>
#include "fw/Object.h"
#include "fw/String.h"

// Starts Windows Sockets for the process once (WSACleanup runs at exit);
// fills *lpwsaData when given. FALSE when Windows Sockets cannot start.
BOOL AFXAPI AfxSocketInit(WSADATA* lpwsaData = NULL);

class CAsyncSocket : public CObject
{
    DECLARE_DYNAMIC(CAsyncSocket)

public:
    CAsyncSocket();
    virtual ~CAsyncSocket();   // closes the socket

    // Socket then Bind; a failed bind closes the new socket again.
    BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM,
                long lEvent = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE,
                LPCTSTR lpszSocketAddress = NULL);
    // A new socket, attached and selected for lEvent.
    BOOL Socket(int nSocketType = SOCK_STREAM,
                long lEvent = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE,
                int nProtocolType = 0, int nAddressFormat = PF_INET);

    SOCKET m_hSocket;
    operator SOCKET() const { return m_hSocket; }

    // Takes over an existing handle on this thread and selects lEvent.
    BOOL Attach(SOCKET hSocket,
                long lEvent = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);
    // Stops the notifications and gives the handle back (still open);
    // INVALID_SOCKET on failure.
    SOCKET Detach();

    // The object attached on this thread for a handle; NULL when none.
    static CAsyncSocket* PASCAL FromHandle(SOCKET hSocket);
    // The thread's last Windows Sockets error (WSAGetLastError).
    static int PASCAL GetLastError();

    // Addresses: dotted form and host-order port, or the raw structure.
    BOOL GetPeerName(CString& rPeerAddress, UINT& rPeerPort);
    BOOL GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);
    BOOL GetSockName(CString& rSocketAddress, UINT& rSocketPort);
    BOOL GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);

    BOOL SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen,
                    int nLevel = SOL_SOCKET);
    BOOL GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen,
                    int nLevel = SOL_SOCKET);

    // Accepts a connection into rConnectedSocket (which must hold no
    // handle); the new socket keeps the listening socket's events.
    virtual BOOL Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr = NULL,
                        int* lpSockAddrLen = NULL);
    // A NULL address binds to every interface; a dotted address to that one.
    BOOL Bind(UINT nSocketPort, LPCTSTR lpszSocketAddress = NULL);
    BOOL Bind(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    virtual void Close();
    // The host is a dotted address or a name to resolve. A connect that
    // cannot finish at once fails with WSAEWOULDBLOCK and reports its
    // result through OnConnect.
    BOOL Connect(LPCTSTR lpszHostAddress, UINT nHostPort);
    BOOL Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    BOOL IOCtl(long lCommand, DWORD* lpArgument);
    BOOL Listen(int nConnectionBacklog = 5);
    // Bytes received, 0 when the peer has closed, SOCKET_ERROR on failure.
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    int ReceiveFrom(void* lpBuf, int nBufLen, CString& rSocketAddress, UINT& rSocketPort,
                    int nFlags = 0);
    int ReceiveFrom(void* lpBuf, int nBufLen, SOCKADDR* lpSockAddr, int* lpSockAddrLen,
                    int nFlags = 0);

    enum { receives = 0, sends = 1, both = 2 };
    BOOL ShutDown(int nHow = sends);

    // Bytes sent (possibly fewer than asked), SOCKET_ERROR on failure.
    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);
    // A NULL host sends to the broadcast address.
    int SendTo(const void* lpBuf, int nBufLen, UINT nHostPort,
               LPCTSTR lpszHostAddress = NULL, int nFlags = 0);
    int SendTo(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr, int nSockAddrLen,
               int nFlags = 0);

    // Chooses the notifications (FD_ flags) the socket receives.
    BOOL AsyncSelect(long lEvent = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);

    // Notifications; nErrorCode is 0 or the Windows Sockets error.
    virtual void OnReceive(int nErrorCode);
    virtual void OnSend(int nErrorCode);
    virtual void OnOutOfBandData(int nErrorCode);
    virtual void OnAccept(int nErrorCode);
    virtual void OnConnect(int nErrorCode);
    virtual void OnClose(int nErrorCode);

    // Hands one WSAAsyncSelect notification to the socket it is for.
    static void PASCAL DoCallBack(WPARAM wParam, LPARAM lParam);

protected:
    // The thread's handle map.
    static CAsyncSocket* PASCAL LookupHandle(SOCKET hSocket);
    static void PASCAL AttachHandle(SOCKET hSocket, CAsyncSocket* pSocket);
    static void PASCAL DetachHandle(SOCKET hSocket, CAsyncSocket* pSocket);
    // Forgets a handle that is closed or detached, with the notifications
    // still queued for it.
    static void PASCAL KillSocket(SOCKET hSocket, CAsyncSocket* pSocket);

    // The single points where CSocket adds its waiting.
    virtual BOOL ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    virtual int ReceiveFromHelper(void* lpBuf, int nBufLen, SOCKADDR* lpSockAddr,
                                  int* lpSockAddrLen, int nFlags);
    virtual int SendToHelper(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr,
                             int nSockAddrLen, int nFlags);

    // An IPv4 address for a dotted address or a host name; FALSE (with
    // WSAEINVAL) when the name does not resolve.
    static BOOL PASCAL ResolveAddress(LPCTSTR lpszHostAddress, UINT nPort, SOCKADDR_IN& sockAddr);
};
