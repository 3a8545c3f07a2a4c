// CSocket: a CAsyncSocket whose Accept, Connect, Send and Receive wait
// until they are done, as blocking sockets do. While a call waits, the
// thread's socket notifications are watched and the messages in its queue
// are offered to OnMessagePending; notifications for other sockets are kept
// and handed to them once the thread dispatches messages again.
//
// Send sends everything it is given (or fails). A call may be cancelled
// from OnMessagePending or another thread with CancelBlockingCall (it then
// fails with WSAEINTR), and with SetTimeOut a call that waits longer fails
// with WSAETIMEDOUT. Only one call may wait on a socket at a time; another
// fails with WSAEINPROGRESS.
#pragma once
#include "fw/FwDefs.h"
#include "fw/AsyncSocket.h"

struct _AFX_SOCK_THREAD_STATE;

class CSocket : public CAsyncSocket
{
    DECLARE_DYNAMIC(CSocket)

public:
    CSocket();
    virtual ~CSocket();

    // A socket for every notification, bound to the port and address.
    BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM,
                LPCTSTR lpszSocketAddress = NULL);
    BOOL Attach(SOCKET hSocket);

    static CSocket* PASCAL FromHandle(SOCKET hSocket);

    // TRUE while a call of this socket waits.
    BOOL IsBlocking() const { return m_pbBlocking != NULL; }
    void CancelBlockingCall();

    // The longest a call waits without progress, in milliseconds; 0 (the
    // default) waits without limit.
    void SetTimeOut(UINT nTimeOut) { m_nTimeOut = nTimeOut; }
    UINT GetTimeOut() const { return m_nTimeOut; }

    virtual BOOL Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr = NULL,
                        int* lpSockAddrLen = NULL);
    virtual void Close();
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);

protected:
    // Called while a call waits and other messages are queued: the default
    // paints windows that need it (WM_PAINT) and leaves the rest queued.
    // TRUE asks to be called again before the thread sleeps.
    virtual BOOL OnMessagePending();

    virtual BOOL ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    virtual int ReceiveFromHelper(void* lpBuf, int nBufLen, SOCKADDR* lpSockAddr,
                                  int* lpSockAddrLen, int nFlags);
    virtual int SendToHelper(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr,
                             int nSockAddrLen, int nFlags);

    // Waits until the socket reports uStopFlag (or is closed), or a check
    // interval passes: TRUE means "try again". FALSE with the error set when
    // cancelled (WSAEINTR) or timed out (WSAETIMEDOUT).
    BOOL PumpMessages(UINT uStopFlag);
    // The wait of PumpMessages: 0 to try again, else the error.
    int WaitForNotification(_AFX_SOCK_THREAD_STATE* pState, UINT uStopFlag);
    // Sends what one send accepts, waiting for room first.
    int SendChunk(const void* lpBuf, int nBufLen, int nFlags);
    // -1 while a pending connect is in progress, else 0 or its error.
    int CheckConnect();

    BOOL* m_pbBlocking;     // the flag of the waiting call; NULL when none
    int m_nConnectError;    // the result of FD_CONNECT; -1 while unknown
    UINT m_nTimeOut;        // see SetTimeOut
    DWORD m_dwWaitStart;    // tick count when the current call last made progress
};
