// CWireLink: one link of the library: a worker thread that connects to the
// server, logs in and receives, and reports every event to the notify
// window with "PIM Comm Data"; sends come from the caller's thread.
#pragma once
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include "market/ServerConfigBlock.h"
#include <string>
#include <vector>

class CWireLink
{
public:
    CWireLink(long lHandle, const ServerConfigBlock& block, UINT nMessage);
    ~CWireLink();

    // Starts the worker (it holds a reference to the library while it runs).
    bool Start(void* pSelfReference);
    // Asks the worker to end; no event is reported afterwards.
    void RequestStop();
    // Waits up to nMilliseconds for the worker to end, handling messages
    // sent to this thread meanwhile and reporting idle-pump events to a
    // notify window of this thread. True when it ended.
    bool WaitForEnd(DWORD dwMilliseconds);
    // A frame to the server; false when the link is not logged in or the
    // socket fails.
    bool Send(BYTE cKind, const void* pData, int nLength);

    long GetHandle() const { return m_lHandle; }
    int GetStatus() const { return (int)m_lStatus; }
    HANDLE GetThread() const { return m_hThread; }

    // The worker's body (public for the thread procedure).
    void Run();

private:
    bool ConnectSocket();
    bool Login();
    void ReceiveLoop();
    // How a frame in progress after the login has come so far: when its
    // first byte came, when the last, and how many.
    struct FramePace
    {
        DWORD dwFirst;
        DWORD dwLast;
        DWORD dwBytes;
    };
    // Reads exactly n bytes; false on close, error, stop or timeout
    // (INFINITE: none), or when a frame's pace falls short. Waiting for a
    // frame's first byte (a pace of no bytes yet), a quiet link is probed
    // and dropped at the quiet deadline. The bytes come
    // through the inbox: one read of the socket takes whatever has come
    // (many small frames at once), the frames are cut from it.
    bool ReceiveExact(BYTE* pBuffer, int nLength, DWORD dwTimeout, FramePace* pPace = NULL);
    // Reads one frame header; false as ReceiveExact, or a frame too large.
    bool ReceiveFrameHead(BYTE& cKind, int& nBodyLength, DWORD dwTimeout, FramePace* pPace = NULL);
    // Reads a login frame (header and body) within what is left of the
    // login's time; NULL, or the error text of a timeout, a close or a frame
    // larger than its kind may be during the login.
    const char* ReceiveLoginFrame(BYTE& cKind, std::vector<BYTE>& body, DWORD dwLoginStart);
    // Reads a frame body of nBodyLength bytes into body, which grows as the
    // bytes arrive (never ahead of them by more than a chunk); packets in
    // progress are reported. False on close, error or stop.
    bool ReceiveBody(BYTE cKind, int nBodyLength, std::vector<BYTE>& body, DWORD dwTimeout, FramePace* pPace = NULL);
    bool SendRaw(const BYTE* pData, int nLength);
    void Notify(long lEvent, LONG_PTR lValue, LONG_PTR lDetail, long lTotal, long lReceived, const BYTE* pPacket);
    void NotifyStatusText(const char* lpszText);
    void Fail(const char* lpszText, long lFinal);
    // Fails the login with the refusal's final flag and text; false.
    bool FailWithAnswer(const std::vector<BYTE>& body);
    void CloseSocket();
    // Why the receiving ended, for the closing event (lDetail).
    void SetDropReason(const char* lpszText);

    long m_lHandle;
    HWND m_hNotifyWnd;
    UINT m_nMessage;
    long m_lLinkId;
    std::string m_strAddress;
    WORD m_wPort;
    std::string m_strUserId;
    std::string m_strPassword;
    std::vector<BYTE> m_loginData;

    volatile LONG m_lStatus;     // PIM_STATUS_*
    volatile LONG m_lStopping;
    HANDLE m_hStopEvent;
    HANDLE m_hSocketEvent;
    HANDLE m_hThread;
    SOCKET m_socket;
    // What the socket gave and no frame has taken yet: [m_nInboxAt, m_nInboxEnd).
    std::vector<BYTE> m_inbox;
    size_t m_nInboxAt = 0, m_nInboxEnd = 0;
    CRITICAL_SECTION m_sendLock;
    char m_szDropReason[128];    // "" while none is known
    DWORD m_dwLastHeard;         // when a byte last came (the login's end at first)
    bool m_bProbed;              // a keep-alive asked since then
};

// The last error text of the library (program-wide).
void SetWireLastError(const char* lpszText);
int CopyWireLastError(char* pBuffer, int nLength);
