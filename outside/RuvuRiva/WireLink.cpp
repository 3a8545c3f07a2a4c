/*
 * Runs a link on a worker thread from connecting to closing, while callers start, stop, wait and
 * send from threads of their own. Run connects, logs in with a proof of the password and then
 * loops, cutting frames out of the inbox; its events go through Notify, which holds the worker
 * until the window has handled them. m_sendLock guards the closing of the socket and keeps frames
 * whole between sending threads, while m_lStopping and m_hStopEvent end the worker's socket waits.
 * Start is to be called once, with a shared_ptr to the link, because the worker keeps a copy of
 * it.
 */
#include "WireLink.h"
#include "WireFrameHead.h"
#include "LoginProof.h"
#include "WireProtocol.h"
#include "base/CommEventRecord.h"
#include "market/RuvuRivaApi.h"
#include <algorithm>
#include <memory>
#include <new>
#include <stdio.h>

namespace
{
// Creates the lock on first use, whichever thread comes first. s_init goes from 0 (untouched) to 1
// (being set up) to 2 (ready); the thread that moves it off 0 does the setup and the others yield
// until they see 2.
CRITICAL_SECTION* ErrorLock()
{
    static CRITICAL_SECTION s_lock;
    static LONG s_init = 0;
    if (InterlockedCompareExchange(&s_init, 1, 0) == 0)
    {
        InitializeCriticalSection(&s_lock);
        InterlockedExchange(&s_init, 2);
    }
    while (s_init != 2)
        Sleep(0);
    return &s_lock;
}
// Callers hold ErrorLock() for as long as they use the reference, since another thread may replace
// the text.
std::string& LastErrorText()
{
    static std::string s_text;
    return s_text;
}

// Stops at the first zero byte or at the end of the field, so a field filled to its last byte
// without a terminator is not read past: a 4-byte field holding "abcd" gives four characters.
std::string FieldText(const char* pField, size_t nSize)
{
    size_t n = 0;
    while (n < nSize && pField[n] != '\0')
        n++;
    return std::string(pField, n);
}

// Lowest byte first whatever the alignment of p: 260 (0x104) is written as 04 01 00 00.
void PutLE32(BYTE* p, DWORD dw)
{
    for (int i = 0; i < 4; i++)
        p[i] = (BYTE)(dw >> (8 * i));
}

// What Start hands to the new thread. The shared_ptr keeps the link alive while Run works, even if
// the other holders let go of it; the thread procedure owns and deletes the structure.
struct ThreadStart
{
    std::shared_ptr<CWireLink> pLink;
    HMODULE hModule;
};

DWORD WINAPI LinkThreadProc(LPVOID pParam)
{
    // The inner block must end before the library is released: FreeLibraryAndExitThread does not
    // return, so a destructor still pending at that point would not run. Dropping pStart may
    // release the last reference, and then the link's destructor runs here on the worker.
    HMODULE hModule = NULL;
    {
        std::unique_ptr<ThreadStart> pStart(static_cast<ThreadStart*>(pParam));
        hModule = pStart->hModule;
        pStart->pLink->Run();
    }
    // The reference taken for this thread keeps the library loaded until here.
    FreeLibraryAndExitThread(hModule, 0);
    return 0;
}
} // namespace

void SetWireLastError(const char* lpszText)
{
    EnterCriticalSection(ErrorLock());
    LastErrorText() = lpszText != NULL ? lpszText : "";
    LeaveCriticalSection(ErrorLock());
}

// Returns the number of bytes copied without the terminator, which is always written when there is
// room for any: a buffer of 8 takes at most 7 bytes of text. A missing or empty buffer gives 0 and
// is left alone.
int CopyWireLastError(char* pBuffer, int nLength)
{
    if (pBuffer == NULL || nLength <= 0)
        return 0;
    EnterCriticalSection(ErrorLock());
    int n = (int)std::min<size_t>(LastErrorText().size(), (size_t)nLength - 1);
    memcpy(pBuffer, LastErrorText().data(), n);
    pBuffer[n] = '\0';
    LeaveCriticalSection(ErrorLock());
    return n;
}

// Copies the text fields and the login data out of the block, so the worker does not read the
// block later. The stop event is manual-reset and stays set once signalled, so a wait begun after
// the request ends at once too. The status is already "connecting" before the thread exists.
CWireLink::CWireLink(long lHandle, const ServerConfigBlock& block, UINT nMessage)
    : m_lHandle(lHandle), m_hNotifyWnd(GetBlockNotifyWindow(block)), m_nMessage(nMessage),
      m_lLinkId(block.lLinkId), m_strAddress(FieldText(block.szAddress, sizeof(block.szAddress))),
      m_wPort(block.wPort), m_strUserId(FieldText(block.szUserId, sizeof(block.szUserId))),
      m_strPassword(FieldText(block.szPassword, sizeof(block.szPassword))), m_lStatus(PIM_STATUS_CONNECTING),
      m_lStopping(0), m_hStopEvent(CreateEventA(NULL, TRUE, FALSE, NULL)),
      m_hSocketEvent(WSACreateEvent()), m_hThread(NULL), m_socket(INVALID_SOCKET), m_dwLastHeard(0),
      m_bProbed(false)
{
    m_szDropReason[0] = '\0';
    InitializeCriticalSection(&m_sendLock);
    const BYTE* p = GetBlockLoginData(block);
    if (block.nLoginDataLength > 0 && p != NULL)
    {
        m_loginData.assign(p, p + block.nLoginDataLength);
    }
}

// Does not wait for the thread: the worker holds a reference while Run works, so this cannot run
// under it. The socket goes first because CloseSocket needs m_sendLock, which is deleted last.
CWireLink::~CWireLink()
{
    CloseSocket();
    SecureZeroMemory(&m_strPassword[0], m_strPassword.size());
    if (m_hThread != NULL)
        CloseHandle(m_hThread);
    CloseHandle(m_hStopEvent);
    WSACloseEvent(m_hSocketEvent);
    DeleteCriticalSection(&m_sendLock);
}

// pSelfReference must point to a std::shared_ptr<CWireLink> that holds this link; it is copied for
// the thread. On success the ThreadStart and the library reference belong to the thread.
bool CWireLink::Start(void* pSelfReference)
{
    HMODULE hModule = NULL;
    // Looking the module up by an address inside it also adds a reference to it, which the thread
    // gives back as it exits.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, (LPCSTR)&LinkThreadProc, &hModule))
        return false;
    ThreadStart* pStart = new ThreadStart{ *static_cast<std::shared_ptr<CWireLink>*>(pSelfReference), hModule };
    m_hThread = CreateThread(NULL, 0, LinkThreadProc, pStart, 0, NULL);
    if (m_hThread == NULL)
    {
        // No thread will take these over, so the copy of the shared_ptr and the library reference
        // are released here.
        delete pStart;
        FreeLibrary(hModule);
        m_lStatus = PIM_STATUS_NONE;
        return false;
    }
    return true;
}

// Only asks and returns at once. The flag is set before the event, so a worker woken by the event
// already finds it; the flag also silences Notify and refuses new sends.
void CWireLink::RequestStop()
{
    InterlockedExchange(&m_lStopping, 1);
    SetEvent(m_hStopEvent);
}

// The worker may be inside SendMessage to a window of the calling thread, so a plain wait on the
// thread could leave each waiting for the other. This wait therefore wakes for sent messages and
// lets them be handled.
bool CWireLink::WaitForEnd(DWORD dwMilliseconds)
{
    if (m_hThread == NULL)
        return true;
    // The window's thread, or a thread with windows of its own (the
    // notify window may hand the events on to it), may do its idle work.
    // It gets its first idle pump at once, whether or not the worker has
    // ended already: how far the worker got before the caller came here
    // depends only on the scheduler.
    bool bPump = m_hNotifyWnd != NULL &&
                 (GetWindowThreadProcessId(m_hNotifyWnd, NULL) == GetCurrentThreadId() || IsGUIThread(FALSE));
    DWORD dwStart = GetTickCount();
    // Puts the last pump far enough back that the first pass pumps at once. The unsigned
    // difference still comes out as 1000 when the tick count wraps.
    DWORD dwLastPump = dwStart - 1000;
    for (;;)
    {
        DWORD dwNow = GetTickCount();
        DWORD dwElapsed = dwNow - dwStart;
        if (dwElapsed >= dwMilliseconds)
            return false;
        // While the library waits, the window may do its idle work.
        if (bPump && dwNow - dwLastPump >= 100)
        {
            dwLastPump = dwNow;
            CommEventRecord record = { sizeof(CommEventRecord), m_lHandle, COMM_EVENT_IDLE_PUMP, m_lLinkId, 0, 0, 0, 0,
                                       NULL };
            SendMessageA(m_hNotifyWnd, m_nMessage, 0, (LPARAM)&record);
        }
        // Short slices bring the loop round often enough to pump about every 100 ms, and the last
        // slice is cut to what is left of the caller's time.
        DWORD dwWait = std::min<DWORD>(20, dwMilliseconds - dwElapsed);
        DWORD dwResult = MsgWaitForMultipleObjects(1, &m_hThread, FALSE, dwWait, QS_SENDMESSAGE);
        if (dwResult == WAIT_OBJECT_0)
            return true;
        if (dwResult == WAIT_OBJECT_0 + 1)
        {
            MSG msg;
            // Peeking is what delivers the pending sent messages to their window procedures;
            // posted messages stay in the queue.
            PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
}

// SendMessage returns only after the receiver has handled the event, so the record on the stack
// and the buffers it points to need to live no longer than this call. A receiver that wants the
// data afterwards must copy it.
void CWireLink::Notify(long lEvent, LONG_PTR lValue, LONG_PTR lDetail, long lTotal, long lReceived, const BYTE* pPacket)
{
    if (m_lStopping || m_hNotifyWnd == NULL)
        return;
    CommEventRecord record = { sizeof(CommEventRecord), m_lHandle, lEvent, m_lLinkId, lValue, lDetail, lTotal,
                               lReceived, const_cast<BYTE*>(pPacket) };
    SendMessageA(m_hNotifyWnd, m_nMessage, 0, (LPARAM)&record);
}

void CWireLink::NotifyStatusText(const char* lpszText)
{
    Notify(COMM_EVENT_STATUS_TEXT, (LONG_PTR)lpszText, 0, 0, 0, NULL);
}

// Status and last error are set before the event goes out, so a receiver that asks for them while
// handling it finds the failure already there. With NULL the event carries no text and the last
// error becomes empty.
void CWireLink::Fail(const char* lpszText, long lFinal)
{
    InterlockedExchange(&m_lStatus, PIM_STATUS_NONE);
    SetWireLastError(lpszText != NULL ? lpszText : "");
    Notify(COMM_EVENT_LOGIN_FAILED, lFinal, (LONG_PTR)lpszText, 0, 0, NULL);
}

// Taking the send lock lets a frame being sent finish or fail before the handle goes; a later
// SendRaw sees INVALID_SOCKET. Calling it again does nothing.
void CWireLink::CloseSocket()
{
    EnterCriticalSection(&m_sendLock);
    if (m_socket != INVALID_SOCKET)
    {
        closesocket(m_socket);
        m_socket = INVALID_SOCKET;
    }
    LeaveCriticalSection(&m_sendLock);
}

void CWireLink::SetDropReason(const char* lpszText)
{
    _snprintf(m_szDropReason, sizeof(m_szDropReason) - 1, "%s", lpszText);
    m_szDropReason[sizeof(m_szDropReason) - 1] = '\0';
}

// Each way out leaves the status at PIM_STATUS_NONE and the socket closed. The failing step
// reports its own event, so nothing is reported at the end.
void CWireLink::Run()
{
    Notify(COMM_EVENT_CONNECTING, 0, 0, 0, 0, NULL);
    char szText[300];
    _snprintf(szText, sizeof(szText) - 1, "正在连接服务器 %s:%u ...", m_strAddress.c_str(), (unsigned)m_wPort);
    szText[sizeof(szText) - 1] = '\0';
    NotifyStatusText(szText);
    if (!ConnectSocket())
    {
        // No text: the receiver asks to check the network.
        if (!m_lStopping)
            SetWireLastError("无法连接服务器");
        InterlockedExchange(&m_lStatus, PIM_STATUS_NONE);
        Notify(COMM_EVENT_LOGIN_FAILED, 0, 0, 0, 0, NULL);
        CloseSocket();
        return;
    }
    InterlockedExchange(&m_lStatus, PIM_STATUS_LOGGING_IN);
    NotifyStatusText("正在验证用户...");
    try
    {
        if (Login())
            ReceiveLoop();
    }
    catch (const std::bad_alloc&)
    {
        // A frame the memory cannot hold ends the link, not the program.
        if (m_lStatus == PIM_STATUS_LOGGING_IN)
        {
            Fail("内存不足", 0);
        }
        else
        {
            InterlockedExchange(&m_lStatus, PIM_STATUS_NONE);
            Notify(COMM_EVENT_CLOSED, 0, 0, 0, 0, NULL);
        }
    }
    InterlockedExchange(&m_lStatus, PIM_STATUS_NONE);
    CloseSocket();
}

// Tries the first IPv4 address the lookup gives. On false the socket may still be open in
// m_socket; Run closes it.
bool CWireLink::ConnectSocket()
{
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    char szPort[16];
    _snprintf(szPort, sizeof(szPort) - 1, "%u", (unsigned)m_wPort);
    szPort[sizeof(szPort) - 1] = '\0';
    addrinfo* pInfo = NULL;
    if (getaddrinfo(m_strAddress.c_str(), szPort, &hints, &pInfo) != 0 || pInfo == NULL)
        return false;
    SOCKET s = socket(pInfo->ai_family, pInfo->ai_socktype, pInfo->ai_protocol);
    if (s == INVALID_SOCKET)
    {
        freeaddrinfo(pInfo);
        return false;
    }
    EnterCriticalSection(&m_sendLock);
    m_socket = s;
    LeaveCriticalSection(&m_sendLock);
    // Bytes left in the inbox from another connection must not be taken for the start of this one.
    m_nInboxAt = m_nInboxEnd = 0;
    // This also makes the socket non-blocking, so connect returns at once and the wait below can
    // be ended by the stop event. The same event later wakes ReceiveExact for data and for the
    // close.
    WSAEventSelect(s, m_hSocketEvent, FD_CONNECT | FD_READ | FD_CLOSE);
    int nResult = connect(s, pInfo->ai_addr, (int)pInfo->ai_addrlen);
    freeaddrinfo(pInfo);
    if (nResult == 0)
        return true;
    if (WSAGetLastError() != WSAEWOULDBLOCK)
        return false;
    HANDLE handles[2] = { m_hStopEvent, m_hSocketEvent };
    DWORD dwStart = GetTickCount();
    for (;;)
    {
        DWORD dwElapsed = GetTickCount() - dwStart;
        if (dwElapsed >= WIRE_CONNECT_TIMEOUT_MS)
            return false;
        DWORD dwResult = WaitForMultipleObjects(2, handles, FALSE, WIRE_CONNECT_TIMEOUT_MS - dwElapsed);
        // Anything but the socket event, be it a stop, the timeout or a failed wait, gives up the
        // connect.
        if (dwResult != WAIT_OBJECT_0 + 1)
            return false;
        WSANETWORKEVENTS events = {};
        if (WSAEnumNetworkEvents(s, m_hSocketEvent, &events) != 0)
            return false;
        if (events.lNetworkEvents & FD_CONNECT)
            return events.iErrorCode[FD_CONNECT_BIT] == 0;
        if (events.lNetworkEvents & FD_CLOSE)
            return false;
    }
}

namespace
{
// How long a frame in progress may still wait for its next byte: the
// stall time since the last byte, and the time by which the bytes so far
// meet the least rate (after one stall time of grace). 0: the frame is
// too slow already.
DWORD FrameWaitLeft(DWORD dwNow, DWORD dwFirst, DWORD dwLast, DWORD dwBytes)
{
    const ULONGLONG ullSinceLast = (DWORD)(dwNow - dwLast);
    const ULONGLONG ullSinceFirst = (DWORD)(dwNow - dwFirst);
    const ULONGLONG ullRateLimit = WIRE_FRAME_STALL_MS + (ULONGLONG)dwBytes * 1000 / WIRE_FRAME_LEAST_RATE;
    if (ullSinceLast >= WIRE_FRAME_STALL_MS || ullSinceFirst >= ullRateLimit)
        return 0;
    return (DWORD)std::min<ULONGLONG>(WIRE_FRAME_STALL_MS - ullSinceLast, ullRateLimit - ullSinceFirst);
}
} // namespace

// Takes bytes from the inbox first, reads the socket only when the inbox is empty, and waits only
// when the socket has nothing either. The login passes a timeout and no pace; the frames after it
// pass a pace and no timeout.
bool CWireLink::ReceiveExact(BYTE* pBuffer, int nLength, DWORD dwTimeout, FramePace* pPace)
{
    HANDLE handles[2] = { m_hStopEvent, m_hSocketEvent };
    DWORD dwStart = GetTickCount();
    int nDone = 0;
    while (nDone < nLength)
    {
        if (m_lStopping)
            return false;
        if (m_nInboxAt < m_nInboxEnd)
        {
            // A frame's pace counts its bytes as it takes them.
            const int n = (int)std::min<size_t>(m_nInboxEnd - m_nInboxAt, (size_t)(nLength - nDone));
            memcpy(pBuffer + nDone, m_inbox.data() + m_nInboxAt, n);
            m_nInboxAt += n;
            nDone += n;
            if (pPace != NULL)
            {
                const DWORD dwNow = GetTickCount();
                // The caller passes the same pace for the header and the body, so this is true
                // only at the first byte of the frame.
                if (pPace->dwBytes == 0)
                    pPace->dwFirst = dwNow;
                pPace->dwLast = dwNow;
                pPace->dwBytes += (DWORD)n;
            }
            continue;
        }
        if (m_inbox.size() < WIRE_INBOX_SIZE)
            m_inbox.resize(WIRE_INBOX_SIZE);
        // The inbox is used up at this point, so the read may overwrite it from the start. Trying
        // the read before waiting finds data whose signal was already taken by an earlier
        // WSAEnumNetworkEvents.
        int n = recv(m_socket, (char*)m_inbox.data(), (int)m_inbox.size(), 0);
        if (n > 0)
        {
            m_nInboxAt = 0;
            m_nInboxEnd = (size_t)n;
            m_dwLastHeard = GetTickCount();
            m_bProbed = false;
            continue;
        }
        if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK)
        {
            SetDropReason(n == 0 ? "服务器关闭了连接" : "网络错误");
            return false;
        }
        DWORD dwWait = INFINITE;
        if (dwTimeout != INFINITE)
        {
            DWORD dwElapsed = GetTickCount() - dwStart;
            if (dwElapsed >= dwTimeout)
                return false;
            dwWait = dwTimeout - dwElapsed;
        }
        if (pPace != NULL && pPace->dwBytes > 0)
        {
            const DWORD dwLeft = FrameWaitLeft(GetTickCount(), pPace->dwFirst, pPace->dwLast, pPace->dwBytes);
            if (dwLeft == 0)
            {
                char szText[128];
                _snprintf(szText, sizeof(szText) - 1, "数据帧停顿或过慢（%lu 秒收到 %lu 字节）",
                          (unsigned long)((GetTickCount() - pPace->dwFirst) / 1000), (unsigned long)pPace->dwBytes);
                szText[sizeof(szText) - 1] = '\0';
                SetDropReason(szText);
                return false;
            }
            // The wait ends when the pace would run out, so a stalled frame is noticed even though
            // no socket event comes.
            dwWait = std::min(dwWait, dwLeft);
        }
        else if (pPace != NULL)
        {
            // Between frames: a quiet link is asked for a sign of life,
            // and dropped when none comes.
            const DWORD dwQuiet = GetTickCount() - m_dwLastHeard;
            if (dwQuiet >= WIRE_QUIET_DROP_MS)
            {
                char szText[128];
                _snprintf(szText, sizeof(szText) - 1, "服务器无应答（%lu 秒未收到数据）", (unsigned long)(dwQuiet / 1000));
                szText[sizeof(szText) - 1] = '\0';
                SetDropReason(szText);
                return false;
            }
            if (dwQuiet >= WIRE_QUIET_PROBE_MS && !m_bProbed)
            {
                // Marked before sending, so one quiet spell brings one probe; the next bytes
                // received clear the mark.
                m_bProbed = true;
                Send(WIRE_KEEPALIVE, NULL, 0);
            }
            // Wakes at the next deadline: after 4000 ms of quiet without a probe it waits up to
            // 11000 ms, and once probed at 15000 ms up to another 15000 ms.
            dwWait = std::min<DWORD>(dwWait, (m_bProbed ? WIRE_QUIET_DROP_MS : WIRE_QUIET_PROBE_MS) - dwQuiet);
        }
        DWORD dwResult = WaitForMultipleObjects(2, handles, FALSE, dwWait);
        if (dwResult == WAIT_TIMEOUT && pPace != NULL)
            continue;   // the pace or the quiet is checked again above
        if (dwResult != WAIT_OBJECT_0 + 1)
            return false;
        WSANETWORKEVENTS events = {};
        // Resets the event, which would otherwise stay signalled and make the loop spin. The
        // events themselves are not looked at, since the next recv reports data, close or error.
        WSAEnumNetworkEvents(m_socket, m_hSocketEvent, &events);
    }
    return true;
}

bool CWireLink::ReceiveFrameHead(BYTE& cKind, int& nBodyLength, DWORD dwTimeout, FramePace* pPace)
{
    BYTE head[WIRE_FRAME_HEAD_SIZE];
    if (!ReceiveExact(head, sizeof(head), dwTimeout, pPace))
        return false;
    // Used only after the login, hence the check with the wide limits. A bad length cannot be
    // skipped, as nothing then tells where the next frame starts, so it ends the link.
    if (CheckWireFrameHead(head, false, cKind, nBodyLength) != WIRE_HEAD_OK)
    {
        char szText[128];
        _snprintf(szText, sizeof(szText) - 1, "数据帧长度非法（%lu 字节）", (unsigned long)WireFrameHeadLength(head));
        szText[sizeof(szText) - 1] = '\0';
        SetDropReason(szText);
        return false;
    }
    return true;
}

// A stated length alone does not claim the memory for it. A 40000-byte body comes in chunks of
// 16384, 16384 and 7232 bytes; a packet is reported at 16384 and at 32768, and the whole of it is
// left to ReceiveLoop.
bool CWireLink::ReceiveBody(BYTE cKind, int nBodyLength, std::vector<BYTE>& body, DWORD dwTimeout, FramePace* pPace)
{
    body.clear();
    DWORD dwStart = GetTickCount();
    int nDone = 0;
    while (nDone < nBodyLength)
    {
        int nChunk = std::min(nBodyLength - nDone, (int)WIRE_RECEIVE_CHUNK);
        // Room for the next chunk (and the terminator after the body),
        // doubling up to the body's length.
        size_t nNeed = (size_t)nDone + nChunk + 1;
        // Room for one byte past the body is included, so the terminator the callers append needs
        // no further move of a large buffer.
        if (body.capacity() < nNeed)
            body.reserve(std::min<size_t>((size_t)nBodyLength + 1, std::max(nNeed, 2 * body.capacity())));
        body.resize(nDone + nChunk);
        DWORD dwWait = dwTimeout;
        if (dwTimeout != INFINITE)
        {
            DWORD dwElapsed = GetTickCount() - dwStart;
            if (dwElapsed >= dwTimeout)
                return false;
            dwWait = dwTimeout - dwElapsed;
        }
        if (!ReceiveExact(body.data() + nDone, nChunk, dwWait, pPace))
            return false;
        nDone += nChunk;
        if (cKind == WIRE_PACKET && nDone < nBodyLength && nDone >= 20)
            Notify(COMM_EVENT_DATA, COMM_DATA_RECEIVING, 0, nBodyLength, nDone, body.data());
    }
    return true;
}

// Header and body share what is left of the one login deadline: if the header is in 6000 ms after
// the start, the body has 9000 ms. NULL means success, and only then are cKind and body to be
// used.
const char* CWireLink::ReceiveLoginFrame(BYTE& cKind, std::vector<BYTE>& body, DWORD dwLoginStart)
{
    static const char NO_ANSWER[] = "服务器没有应答";
    DWORD dwElapsed = GetTickCount() - dwLoginStart;
    if (dwElapsed >= WIRE_LOGIN_TIMEOUT_MS)
        return NO_ANSWER;
    BYTE head[WIRE_FRAME_HEAD_SIZE];
    if (!ReceiveExact(head, sizeof(head), WIRE_LOGIN_TIMEOUT_MS - dwElapsed))
        return NO_ANSWER;
    // A length no frame may have, or more than the login may bring.
    int nBody = 0;
    if (CheckWireFrameHead(head, true, cKind, nBody) != WIRE_HEAD_OK)
        return "服务器应答错误";
    dwElapsed = GetTickCount() - dwLoginStart;
    if (dwElapsed >= WIRE_LOGIN_TIMEOUT_MS || !ReceiveBody(cKind, nBody, body, WIRE_LOGIN_TIMEOUT_MS - dwElapsed))
        return NO_ANSWER;
    return NULL;
}

// The caller holds m_sendLock, so the socket is not closed during the loop. The socket is
// non-blocking and may take only part of the data, so the loop goes on from nDone.
bool CWireLink::SendRaw(const BYTE* pData, int nLength)
{
    int nDone = 0;
    DWORD dwStart = GetTickCount();
    while (nDone < nLength)
    {
        if (m_socket == INVALID_SOCKET)
            return false;
        int n = send(m_socket, (const char*)pData + nDone, nLength - nDone, 0);
        if (n > 0)
        {
            nDone += n;
            continue;
        }
        if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK || GetTickCount() - dwStart >= WIRE_SEND_TIMEOUT_MS)
            return false;
        fd_set writable;
        FD_ZERO(&writable);
        FD_SET(m_socket, &writable);
        // At most 50 ms for each wait, after which the send is tried again and the overall time
        // limit is checked.
        timeval wait = { 0, 50000 };
        select(0, NULL, &writable, NULL, &wait);
    }
    return true;
}

// Called by the worker for the login and the probes, and by other threads for their packets. The
// frame is built whole before the lock is taken: a 3-byte body makes 8 bytes with a stated length
// of 4, the kind included. The largest body is therefore one byte below WIRE_MAX_FRAME.
bool CWireLink::Send(BYTE cKind, const void* pData, int nLength)
{
    if (nLength < 0 || nLength > WIRE_MAX_FRAME - 1 || (nLength > 0 && pData == NULL))
        return false;
    std::vector<BYTE> frame(5 + nLength);
    PutLE32(frame.data(), (DWORD)nLength + 1);
    frame[4] = cKind;
    if (nLength > 0)
        memcpy(frame.data() + 5, pData, nLength);
    EnterCriticalSection(&m_sendLock);
    bool bSent = !m_lStopping && SendRaw(frame.data(), (int)frame.size());
    LeaveCriticalSection(&m_sendLock);
    return bSent;
}

// Goes through hello, challenge, proof and answer in this order, since the proof needs the nonce
// from the challenge. Each false return has already reported the failure through Fail, so Run adds
// no event.
bool CWireLink::Login()
{
    const DWORD dwLoginStart = GetTickCount();
    std::vector<BYTE> hello;
    hello.push_back(WIRE_VERSION);
    hello.push_back(0);
    for (int i = 0; i < 4; i++)
        hello.push_back((BYTE)((unsigned long)m_lLinkId >> (8 * i)));
    // The length goes out in a single byte, so the name sent is cut to 255 bytes.
    std::string strUser = m_strUserId.substr(0, 255);
    hello.push_back((BYTE)strUser.size());
    hello.insert(hello.end(), strUser.begin(), strUser.end());
    if (!Send(WIRE_HELLO, hello.data(), (int)hello.size()))
    {
        Fail(NULL, 0);
        return false;
    }

    // One deadline for the whole login; a frame of a kind the login does
    // not expect at that step fails it.
    BYTE cKind = 0;
    std::vector<BYTE> body;
    // The server's challenge.
    if (const char* lpszError = ReceiveLoginFrame(cKind, body, dwLoginStart))
    {
        Fail(lpszError, 0);
        return false;
    }
    if (cKind == WIRE_LOGIN_FAILED)
        return FailWithAnswer(body);
    // The version byte and the nonce make 33 bytes; a shorter body would have the proof computed
    // over bytes that never came.
    if (cKind != WIRE_CHALLENGE || body.size() < 1 + WIRE_NONCE_SIZE)
    {
        Fail("服务器应答错误", 0);
        return false;
    }
    BYTE proof[WIRE_PROOF_SIZE];
    if (!ComputeLoginProof(m_strPassword, body.data() + 1, WIRE_NONCE_SIZE, m_strUserId, m_lLinkId, proof))
    {
        Fail("无法计算登录验证", 0);
        return false;
    }
    std::vector<BYTE> auth(proof, proof + WIRE_PROOF_SIZE);
    auth.insert(auth.end(), m_loginData.begin(), m_loginData.end());
    SecureZeroMemory(proof, sizeof(proof));
    if (!Send(WIRE_AUTH, auth.data(), (int)auth.size()))
    {
        Fail(NULL, 0);
        return false;
    }

    // The login answer, or the refusal.
    if (const char* lpszError = ReceiveLoginFrame(cKind, body, dwLoginStart))
    {
        Fail(lpszError, 0);
        return false;
    }
    if (cKind == WIRE_LOGIN_FAILED)
        return FailWithAnswer(body);
    if (cKind != WIRE_LOGIN_OK)
    {
        Fail("服务器应答错误", 0);
        return false;
    }
    // Set before the event, so a receiver that asks for the status while handling it sees a
    // connected link.
    InterlockedExchange(&m_lStatus, PIM_STATUS_CONNECTED);
    // The quiet time counts from here, not from the last login frame.
    m_dwLastHeard = GetTickCount();
    m_bProbed = false;
    int nBody = (int)body.size();
    body.push_back(0);   // a terminator past the answer, not counted
    Notify(COMM_EVENT_CONNECTED, 0, (LONG_PTR)body.data(), nBody, nBody, body.data());
    return true;
}

// The first byte is the final flag, the rest the text. An empty body counts as not final, and
// without a text a general refusal is reported.
bool CWireLink::FailWithAnswer(const std::vector<BYTE>& body)
{
    int nBody = (int)body.size();
    std::string strText = nBody > 1 ? std::string((const char*)body.data() + 1, nBody - 1) : std::string();
    Fail(strText.empty() ? "登录被拒绝" : strText.c_str(), nBody > 0 ? body[0] : 0);
    return false;
}

// Takes one frame at a time until the server says goodbye or reading fails. Keep-alives, empty
// packets and other kinds bring no event; their bytes have already renewed m_dwLastHeard in
// ReceiveExact.
void CWireLink::ReceiveLoop()
{
    for (;;)
    {
        BYTE cKind = 0;
        int nBody = 0;
        // The pace of a frame counts from its first byte on.
        FramePace pace = { 0, 0, 0 };
        if (!ReceiveFrameHead(cKind, nBody, INFINITE, &pace))
            break;
        std::vector<BYTE> body;
        if (!ReceiveBody(cKind, nBody, body, INFINITE, &pace))
            break;
        body.push_back(0);   // a terminator past the body, not counted
        if (cKind == WIRE_PACKET && nBody > 0)
            Notify(COMM_EVENT_DATA, COMM_DATA_COMPLETE, 0, nBody, nBody, body.data());
        else if (cKind == WIRE_BYE)
        {
            InterlockedExchange(&m_lStatus, PIM_STATUS_NONE);
            Notify(COMM_EVENT_CLOSED, nBody > 0 ? body[0] : 0, 0, 0, 0, NULL);
            return;
        }
    }
    // The server or the network ended the link, or a frame stalled or
    // stated a length no frame may have: the event says which.
    InterlockedExchange(&m_lStatus, PIM_STATUS_NONE);
    // The reason is passed as a pointer into the link itself, valid while the event is handled.
    // After a requested stop Notify drops this event.
    Notify(COMM_EVENT_CLOSED, 0, m_szDropReason[0] != '\0' ? (LONG_PTR)m_szDropReason : 0, 0, 0, NULL);
}
