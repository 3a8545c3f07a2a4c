// The communication library's link (RuvuRiva.dll) against a hostile peer
// in this process: a frame header that claims 64 MiB before or after the
// login, frames of other kinds during the login, and a login answer or a
// later frame that trickles in. The link fails or waits without holding memory for bytes
// that never came, and no peer keeps a login going past its deadline.
#include <winsock2.h>
#include <windows.h>
#include "market/RuvuRivaApi.h"
#include "market/ServerConfigBlock.h"
#include "base/CommEventRecord.h"
#include "outside/RuvuRiva/WireProtocol.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

enum { HELLO = 1, CHALLENGE = 2, AUTH = 3, LOGIN_OK = 4, LOGIN_FAILED = 5, PACKET = 6, KEEPALIVE = 7 };

std::string Frame(BYTE cKind, const std::string& strBody, DWORD dwClaimed = 0)
{
    DWORD dwLength = dwClaimed != 0 ? dwClaimed : (DWORD)strBody.size() + 1;
    std::string strFrame((const char*)&dwLength, 4);
    strFrame += (char)cKind;
    return strFrame + strBody;
}

// One peer: listens on 127.0.0.1, takes one connection and runs its script
// on a thread of its own.
class HostilePeer
{
public:
    typedef std::function<void(SOCKET, HostilePeer&)> Script;

    explicit HostilePeer(Script script) : m_script(script), m_listen(INVALID_SOCKET), m_hThread(NULL)
    {
        m_hStop = CreateEventA(NULL, TRUE, FALSE, NULL);
        m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, (sockaddr*)&addr, sizeof(addr));
        listen(m_listen, 1);
        int nLength = sizeof(addr);
        getsockname(m_listen, (sockaddr*)&addr, &nLength);
        m_nPort = ntohs(addr.sin_port);
        m_hThread = CreateThread(NULL, 0, ThreadProc, this, 0, NULL);
    }
    ~HostilePeer()
    {
        SetEvent(m_hStop);
        closesocket(m_listen);
        testsupport::WaitForEnd(m_hThread, "the peer");
        CloseHandle(m_hThread);
        CloseHandle(m_hStop);
    }
    int Port() const { return m_nPort; }
    // Waits up to dwMilliseconds, or until the test ends the peer.
    void Rest(DWORD dwMilliseconds) { WaitForSingleObject(m_hStop, dwMilliseconds); }

    static bool Read(SOCKET s, char* pBuffer, int nBytes)
    {
        for (int nDone = 0; nDone < nBytes;)
        {
            int n = recv(s, pBuffer + nDone, nBytes - nDone, 0);
            if (n <= 0)
                return false;
            nDone += n;
        }
        return true;
    }
    // Reads one frame of the client; its kind, or 0.
    static int ReadFrame(SOCKET s)
    {
        DWORD dwLength = 0;
        if (!Read(s, (char*)&dwLength, 4) || dwLength < 1 || dwLength > 4096)
            return 0;
        std::vector<char> body(dwLength);
        return Read(s, body.data(), (int)dwLength) ? (BYTE)body[0] : 0;
    }
    static void Send(SOCKET s, const std::string& strBytes) { send(s, strBytes.data(), (int)strBytes.size(), 0); }
    // The challenge, the client's proof (not checked) and an accepting
    // login answer.
    static bool LogIn(SOCKET s)
    {
        if (ReadFrame(s) != HELLO)
            return false;
        Send(s, Frame(CHALLENGE, std::string(1, '\1') + std::string(32, 'n')));
        if (ReadFrame(s) != AUTH)
            return false;
        std::string strAnswer(24, '\0');
        strAnswer[0] = 0x02;
        strAnswer[1] = 0x01;
        Send(s, Frame(LOGIN_OK, strAnswer));
        return true;
    }

private:
    static DWORD WINAPI ThreadProc(LPVOID pParam)
    {
        HostilePeer* pThis = (HostilePeer*)pParam;
        SOCKET s = accept(pThis->m_listen, NULL, NULL);
        if (s == INVALID_SOCKET)
            return 0;
        pThis->m_script(s, *pThis);
        closesocket(s);
        return 0;
    }

    Script m_script;
    SOCKET m_listen;
    HANDLE m_hThread;
    HANDLE m_hStop;
    int m_nPort;
};

// The events of a link, recorded by a window of the test's thread.
struct LinkEvents
{
    std::vector<long> kinds;
    std::string strFailure;
    std::vector<long> completeLengths;
    long lMostReceived = 0;   // of a packet still arriving
    DWORD dwFailedAt = 0;
    std::string strClosed;    // the reason a closed link gave
};
LinkEvents* g_pEvents = NULL;

LRESULT CALLBACK EventProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    static UINT s_nCommData = RegisterWindowMessageA("PIM Comm Data");
    if (nMsg == s_nCommData && g_pEvents != NULL)
    {
        const CommEventRecord* pRecord = (const CommEventRecord*)lParam;
        g_pEvents->kinds.push_back(pRecord->lEvent);
        if (pRecord->lEvent == COMM_EVENT_LOGIN_FAILED)
        {
            g_pEvents->dwFailedAt = GetTickCount();
            if (pRecord->lDetail != 0)
                g_pEvents->strFailure = (const char*)(INT_PTR)pRecord->lDetail;
        }
        if (pRecord->lEvent == COMM_EVENT_CLOSED && pRecord->lDetail != 0)
            g_pEvents->strClosed = (const char*)(INT_PTR)pRecord->lDetail;
        if (pRecord->lEvent == COMM_EVENT_DATA && pRecord->lValue == COMM_DATA_COMPLETE)
            g_pEvents->completeLengths.push_back(pRecord->lTotal);
        if (pRecord->lEvent == COMM_EVENT_DATA && pRecord->lValue == COMM_DATA_RECEIVING)
            g_pEvents->lMostReceived = std::max(g_pEvents->lMostReceived, pRecord->lReceived);
        return 0;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// The bytes the process has committed (its private usage).
SIZE_T CommittedBytes()
{
    struct Counters
    {
        DWORD cb;
        DWORD PageFaultCount;
        SIZE_T PeakWorkingSetSize, WorkingSetSize, QuotaPeakPagedPoolUsage, QuotaPagedPoolUsage,
            QuotaPeakNonPagedPoolUsage, QuotaNonPagedPoolUsage, PagefileUsage, PeakPagefileUsage;
    } counters = { sizeof(counters) };
    typedef BOOL(WINAPI * PFN)(HANDLE, Counters*, DWORD);
    PFN pfn = (PFN)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "K32GetProcessMemoryInfo");
    if (pfn == NULL || !pfn(GetCurrentProcess(), &counters, sizeof(counters)))
        return 0;
    return counters.PagefileUsage;
}

class WireLinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_hLibrary = LoadLibraryA(RUVURIVA_DLL_NAME);
        ASSERT_NE((HMODULE)NULL, m_hLibrary);
        m_pfnConnect = (PFN_PimConnect)(void*)GetProcAddress(m_hLibrary, "PimConnect");
        m_pfnDisconnect = (PFN_PimDisconnect)(void*)GetProcAddress(m_hLibrary, "PimDisconnect");
        m_pfnStatus = (PFN_PimGetConnectStatus)(void*)GetProcAddress(m_hLibrary, "PimGetConnectStatus");
        ASSERT_TRUE(m_pfnConnect != NULL && m_pfnDisconnect != NULL && m_pfnStatus != NULL);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = EventProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "WireLinkTestWindow";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowA("WireLinkTestWindow", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
        g_pEvents = &m_events;
    }
    void TearDown() override
    {
        if (m_lHandle != 0)
            m_pfnDisconnect(m_lHandle);
        g_pEvents = NULL;
        DestroyWindow(m_hWnd);
        FreeLibrary(m_hLibrary);
    }

    void Connect(int nPort)
    {
        ServerConfigBlock block;
        memset(&block, 0, sizeof(block));
        strcpy(block.szServerName, "hostile");
        strcpy(block.szAddress, "127.0.0.1");
        strcpy(block.szUserId, "tester");
        strcpy(block.szPassword, "secret");
        block.wPort = (WORD)nPort;
        block.lLinkId = 0x0102;
        SetBlockNotifyWindow(block, m_hWnd);
        SetBlockHandleAddress(block, &m_lHandle);
        m_dwStart = GetTickCount();
        ASSERT_EQ(1, m_pfnConnect(&block));
    }
    void Disconnect()
    {
        m_pfnDisconnect(m_lHandle);
        m_lHandle = 0;
    }
    bool Failed() const
    {
        for (long lKind : m_events.kinds)
            if (lKind == COMM_EVENT_LOGIN_FAILED)
                return true;
        return false;
    }
    bool Has(long lKind) const
    {
        for (long l : m_events.kinds)
            if (l == lKind)
                return true;
        return false;
    }

    HMODULE m_hLibrary = NULL;
    PFN_PimConnect m_pfnConnect = NULL;
    PFN_PimDisconnect m_pfnDisconnect = NULL;
    PFN_PimGetConnectStatus m_pfnStatus = NULL;
    HWND m_hWnd = NULL;
    long m_lHandle = 0;
    DWORD m_dwStart = 0;
    LinkEvents m_events;
};

} // namespace

TEST_F(WireLinkTest, AHugeFrameBeforeTheLoginFailsItAtOnce)
{
    // Right after the hello: a challenge that claims 64 MiB, then nothing.
    HostilePeer peer([](SOCKET s, HostilePeer& self) {
        if (HostilePeer::ReadFrame(s) != HELLO)
            return;
        HostilePeer::Send(s, Frame(CHALLENGE, "", 64 * 1024 * 1024));
        self.Rest(20000);
    });
    SIZE_T nBefore = CommittedBytes();
    Connect(peer.Port());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Failed(); }, "the failed login"));
    EXPECT_LT(m_events.dwFailedAt - m_dwStart, 8000u) << "at once, not at the login deadline";
    EXPECT_EQ("服务器应答错误", m_events.strFailure);
    EXPECT_LT(CommittedBytes(), nBefore + 16 * 1024 * 1024);
    EXPECT_EQ(PIM_STATUS_NONE, m_pfnStatus(m_lHandle, 0));
}

TEST_F(WireLinkTest, OtherFramesDuringTheLoginFailIt)
{
    // Keep-alives and packets instead of the challenge, one every 200 ms.
    HostilePeer peer([](SOCKET s, HostilePeer& self) {
        if (HostilePeer::ReadFrame(s) != HELLO)
            return;
        for (int i = 0; i < 100; i++)
        {
            HostilePeer::Send(s, Frame(i % 2 ? KEEPALIVE : PACKET, std::string(20, 'x')));
            self.Rest(200);
        }
    });
    Connect(peer.Port());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Failed(); }, "the failed login"));
    EXPECT_LT(m_events.dwFailedAt - m_dwStart, 8000u) << "at the first frame, not at the login deadline";
    EXPECT_EQ("服务器应答错误", m_events.strFailure);
    EXPECT_FALSE(Has(COMM_EVENT_CONNECTED));
}

TEST_F(WireLinkTest, ALoginAnswerThatTricklesInEndsAtTheLoginDeadline)
{
    // The challenge at once; after the proof, the login answer's header at
    // 10 s and one byte of its body at 13 s, the rest never.
    HostilePeer peer([](SOCKET s, HostilePeer& self) {
        if (HostilePeer::ReadFrame(s) != HELLO)
            return;
        HostilePeer::Send(s, Frame(CHALLENGE, std::string(1, '\1') + std::string(32, 'n')));
        if (HostilePeer::ReadFrame(s) != AUTH)
            return;
        self.Rest(10000);
        HostilePeer::Send(s, Frame(LOGIN_OK, "", 100));
        self.Rest(3000);
        HostilePeer::Send(s, "x");
        self.Rest(20000);
    });
    Connect(peer.Port());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Failed(); }, "the failed login"));
    DWORD dwTaken = m_events.dwFailedAt - m_dwStart;
    EXPECT_GE(dwTaken, 14000u);
    EXPECT_LT(dwTaken, 18000u);   // one deadline of 15 s for the whole login
    EXPECT_EQ("服务器没有应答", m_events.strFailure);
}

TEST_F(WireLinkTest, AHugeFrameAfterTheLoginHoldsOnlyWhatArrived)
{
    // Logged in; then a packet that claims 64 MiB of which 100 KiB come.
    HANDLE hSent = CreateEventA(NULL, TRUE, FALSE, NULL);
    HostilePeer peer([hSent](SOCKET s, HostilePeer& self) {
        if (!HostilePeer::LogIn(s))
            return;
        std::string strHead(20, '\0');
        strHead[0] = 0x01;
        strHead[1] = 0x03;
        HostilePeer::Send(s, Frame(PACKET, strHead + std::string(100 * 1024, 'p'), 64 * 1024 * 1024));
        SetEvent(hSent);
        self.Rest(20000);
    });
    SIZE_T nBefore = CommittedBytes();
    Connect(peer.Port());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Has(COMM_EVENT_CONNECTED); }, "the login"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return WaitForSingleObject(hSent, 0) == WAIT_OBJECT_0; },
                                       "the peer's partial packet sent"));
    // Part of it arrived, and no more is coming.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_events.lMostReceived > 0; }, "the packet's first part"));
    // Every whole chunk of what the peer sent has been taken in (a data
    // event per chunk); the rest of the claimed length never comes.
    const long lSent = 20 + 100 * 1024;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_events.lMostReceived == lSent / WIRE_RECEIVE_CHUNK * WIRE_RECEIVE_CHUNK; },
                                       "every whole chunk the peer sent"))
        << m_events.lMostReceived;
    EXPECT_LT(CommittedBytes(), nBefore + 16 * 1024 * 1024);
    EXPECT_EQ(PIM_STATUS_CONNECTED, m_pfnStatus(m_lHandle, 0));
    EXPECT_TRUE(m_events.completeLengths.empty());
    CloseHandle(hSent);
}

TEST_F(WireLinkTest, ALargePacketThatDoesArriveIsWhole)
{
    // 3 MiB in one frame after the login: received whole, in one piece.
    HostilePeer peer([](SOCKET s, HostilePeer& self) {
        if (!HostilePeer::LogIn(s))
            return;
        std::string strPacket(3 * 1024 * 1024, 'q');
        strPacket[0] = 0x01;
        strPacket[1] = 0x03;
        HostilePeer::Send(s, Frame(PACKET, strPacket));
        self.Rest(5000);
    });
    Connect(peer.Port());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_events.completeLengths.empty(); }, "the whole packet"));
    EXPECT_EQ(3 * 1024 * 1024, m_events.completeLengths[0]);
}

TEST_F(WireLinkTest, AFrameThatTricklesInAfterTheLoginIsDropped)
{
    // Logged in; then a packet header claiming 64 MiB and one byte a
    // second after it: the frame falls behind its least pace once its
    // stall time is over, and the link closes (the program then dials
    // again).
    HostilePeer peer([](SOCKET s, HostilePeer& self) {
        if (!HostilePeer::LogIn(s))
            return;
        std::string strFrame = Frame(PACKET, "", 64 * 1024 * 1024);
        for (int i = 0; i < 90; i++)
        {
            HostilePeer::Send(s, i == 0 ? strFrame : std::string(1, 'p'));
            self.Rest(1000);
        }
    });
    SIZE_T nBefore = CommittedBytes();
    Connect(peer.Port());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Has(COMM_EVENT_CONNECTED); }, "the login"));
    const DWORD dwConnected = GetTickCount();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Has(COMM_EVENT_CLOSED); }, "the trickling link dropped"));
    const DWORD dwTaken = GetTickCount() - dwConnected;
    EXPECT_GE(dwTaken, WIRE_FRAME_STALL_MS - 2000u) << "a frame has its stall time of grace";
    EXPECT_LT(dwTaken, WIRE_FRAME_STALL_MS + 15000u) << "dropped soon after it";
    EXPECT_EQ(PIM_STATUS_NONE, m_pfnStatus(m_lHandle, 0));
    EXPECT_LT(CommittedBytes(), nBefore + 16 * 1024 * 1024);
    EXPECT_TRUE(m_events.completeLengths.empty());
}

// A link on which nothing comes is asked for a sign of life (a keep-alive)
// after the probe time; a peer that answers it keeps the link, a peer that
// answers nothing loses it at the quiet deadline, with the reason said.
TEST_F(WireLinkTest, AQuietLinkIsProbedAndDroppedWhenNothingAnswers)
{
    volatile LONG lProbedAt = 0;
    volatile LONG lAnswered = 0;
    auto Script = [&](bool bAnswer) {
        return [&, bAnswer](SOCKET s, HostilePeer& self) {
            if (!HostilePeer::LogIn(s))
                return;
            const DWORD dwLogin = GetTickCount();
            // The client's frames until it closes the link (or the test ends).
            while (HostilePeer::ReadFrame(s) == KEEPALIVE)
            {
                InterlockedExchange(&lProbedAt, (LONG)(GetTickCount() - dwLogin));
                if (bAnswer)
                {
                    HostilePeer::Send(s, Frame(KEEPALIVE, ""));
                    InterlockedIncrement(&lAnswered);
                }
            }
            self.Rest(0);
        };
    };
    {
        // Answered: the link stays past the quiet deadline.
        HostilePeer peer(Script(true));
        Connect(peer.Port());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return Has(COMM_EVENT_CONNECTED); }, "the login"));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return lAnswered >= 2; }, "two probes answered"));
        EXPECT_FALSE(Has(COMM_EVENT_CLOSED));
        EXPECT_EQ(PIM_STATUS_CONNECTED, m_pfnStatus(m_lHandle, 0));
        EXPECT_GE(lProbedAt, (LONG)WIRE_QUIET_PROBE_MS - 1000);
        Disconnect();
    }
    m_events = LinkEvents();
    lProbedAt = 0;
    {
        HostilePeer peer(Script(false));
        Connect(peer.Port());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return Has(COMM_EVENT_CONNECTED); }, "the login"));
        const DWORD dwConnected = GetTickCount();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return Has(COMM_EVENT_CLOSED); }, "the quiet link dropped"));
        const DWORD dwTaken = GetTickCount() - dwConnected;
        EXPECT_GE(lProbedAt, (LONG)WIRE_QUIET_PROBE_MS - 1000) << "probed once quiet for the probe time";
        EXPECT_GE(dwTaken, WIRE_QUIET_DROP_MS - 1000u);
        EXPECT_LT(dwTaken, WIRE_QUIET_DROP_MS + 10000u);
        EXPECT_NE(m_events.strClosed.find("服务器无应答"), std::string::npos) << m_events.strClosed;
        EXPECT_EQ(PIM_STATUS_NONE, m_pfnStatus(m_lHandle, 0));
    }
}
