#include "market/AnswerPacket.h"
#include "base/RegisteredMessages.h"
#include "market/LinkReceiver.h"
#include "market/MarketTestData.h"
#include "support/Waits.h"
#include "market/ServerKind.h"
#include <climits>
#include <gtest/gtest.h>
#include <zlib.h>

// The program's own g_pfnInflationClock, put back after a test replaced it.
static const InflationClockFn s_pfnProgramInflationClock = g_pfnInflationClock;

using namespace markettest;

namespace {

const int ANY_KIND = INT_MIN;

// A request of 28 bytes: header and one stock key in the payload.
std::string Request(WORD wType, BYTE cRouting, WORD wHeadKeyType, WORD wPayloadKeyType = 0x1101)
{
    std::string strBytes = MakePacketHead(wType, 1, 0, cRouting, wHeadKeyType, "600000");
    StockKey key = { wPayloadKeyType, { '6', '0', '0', '0', '0', '0' } };
    Append(strBytes, key);
    return strBytes;
}

// A composite with the given parts; a non-empty stated list overrides the
// length table.
std::string Composite(const std::vector<std::string>& parts, std::vector<short> stated = {}, int nCount = -1)
{
    if (stated.empty())
        for (const std::string& strPart : parts)
            stated.push_back((short)strPart.size());
    std::string strBytes = MakePacketHead(PACKET_COMPOSITE, (short)(nCount >= 0 ? nCount : (int)stated.size()));
    strBytes.resize(COMPOSITE_LENGTHS_OFFSET);
    for (short n : stated)
        Append(strBytes, n);
    for (const std::string& strPart : parts)
        strBytes += strPart;
    return strBytes;
}

// A compressed answer; the stated sizes may lie.
std::string Compressed(const std::string& strInner, long lPackedDelta = 0, long lUnpackedDelta = 0,
                       bool bCorrupt = false)
{
    uLongf nPacked = compressBound((uLong)strInner.size());
    std::string strPacked(nPacked, '\0');
    compress((Bytef*)&strPacked[0], &nPacked, (const Bytef*)strInner.data(), (uLong)strInner.size());
    strPacked.resize(nPacked);
    if (bCorrupt)
        strPacked = "this is no zlib stream";
    CompressedHead head = { PACKET_COMPRESSED, 0, (long)strPacked.size() + lPackedDelta,
                            (long)strInner.size() + lUnpackedDelta };
    std::string strBytes;
    Append(strBytes, head);
    return strBytes + strPacked;
}

std::vector<WORD> g_received;

void Receive(const CommEventRecord& event, void*)
{
    PacketHead head;
    ASSERT_GE(event.lTotal, (long)sizeof(head));
    EXPECT_EQ(COMM_DATA_COMPLETE, event.lValue);
    EXPECT_EQ(event.lTotal, event.lReceived);
    memcpy(&head, event.pPacket, sizeof(head));
    g_received.push_back(head.wType);
}

} // namespace

TEST(PacketTest, ServerKindsAndReceivingRoad)
{
    const std::string trend = Request(0x0301, 0, 0x1101);
    const std::string zeroType = MakePacketHead(0, 0);
    const std::string finance = Request(0x0302, 0, 0x1101);
    const struct
    {
        const char* pszWhat;
        std::string strPacket;
        int nKind;                   // GetServerKindOfPacket, ANY_KIND: not checked
        int nHanded;                 // DispatchAnswer: -1 dropped
        std::vector<WORD> received;  // types handed on, in order
    } cases[] = {
        { "15 bytes", trend.substr(0, 15), -1, -1, {} },
        { "16 bytes with kind 3 in the routing byte", MakePacketHead(0x0501, 0, 0, 0x0C).substr(0, 16), 3, -1, {} },
        { "routing byte with server kind and flags", Request(0x0301, 0x09, 0x1101), 2, 1, { 0x0301 } },
        { "header byte 3 beats the key's market", Request(0x0301, 0x14, 0x1101), 5, 1, { 0x0301 } },
        { "routing byte 0xFC", Request(0x0301, 0xFC, 0x1101), -1, 1, { 0x0301 } },
        { "routing byte 0x80", Request(0x0301, 0x80, 0x1101), -32, 1, { 0x0301 } },
        { "flags only: the header key's market", Request(0x0301, 0x03, 0x8100), 4, 1, { 0x0301 } },
        { "no header key: the payload key's market", Request(0x0301, 0, 0, 0x4001), 2, 1, { 0x0301 } },
        { "27 bytes without kind bits", Request(0x0301, 0, 0x1101).substr(0, 27), -1, 1, { 0x0301 } },
        { "not a data answer", MakePacketHead(0x0050, 0), ANY_KIND, 0, {} },
        { "composite skips a zero-type part", Composite({ trend, zeroType, finance }), -1, 2, { 0x0301, 0x0302 } },
        { "composite without parts", Composite({}), -1, 0, {} },
        { "composite with a negative count", Composite({}, {}, 0xFFFF), -1, 0, {} },
        { "composite whose parts over-claim", Composite({ trend, finance.substr(0, 10) }, { 28, 28 }), -1, -1, {} },
        { "composite whose length table runs past its end", Composite({}, {}, 1000), -1, -1, {} },
        { "composite with a part shorter than a header", Composite({ trend.substr(0, 8) }), -1, -1, {} },
        { "compressed composite", Compressed(Composite({ trend, finance })), ANY_KIND, 2, { 0x0301, 0x0302 } },
        { "compressed with a bad zlib stream", Compressed(trend, 0, 0, true), ANY_KIND, -1, {} },
        { "compressed stating a larger unpacked size", Compressed(trend, 0, 10), ANY_KIND, -1, {} },
        { "compressed stating a smaller unpacked size", Compressed(trend, 0, -1), ANY_KIND, -1, {} },
        { "compressed data running past the packet", Compressed(trend, 5), ANY_KIND, -1, {} },
        { "compressed with unpacked size 0", Compressed(trend, 0, -(long)trend.size()), ANY_KIND, -1, {} },
        { "compressed with a huge unpacked size", Compressed(trend, 0, 0x7FFF0000), ANY_KIND, -1, {} },
        { "compressed head cut short", Compressed(trend).substr(0, 10), ANY_KIND, -1, {} },
        { "compressed directly inside compressed", Compressed(Compressed(trend)), ANY_KIND, -1, {} },
        { "compressed composite of a compressed answer", Compressed(Composite({ Compressed(trend) })), ANY_KIND, 1,
          { 0x0301 } },
    };
    for (const auto& c : cases)
    {
        if (c.nKind != ANY_KIND)
        {
            EXPECT_EQ(c.nKind, GetServerKindOfPacket(c.strPacket.data(), (int)c.strPacket.size())) << c.pszWhat;
        }
        // Received into a buffer of exactly its length, so that a read past
        // the end would be a read past the allocation.
        std::vector<BYTE> buffer(c.strPacket.begin(), c.strPacket.end());
        CommEventRecord event = { 36, 1, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0,
                                  (long)buffer.size(), (long)buffer.size(), buffer.data() };
        g_received.clear();
        ClearRunLog();
        EXPECT_EQ(c.nHanded, DispatchAnswer(event, Receive, NULL)) << c.pszWhat;
        EXPECT_EQ(c.received, g_received) << c.pszWhat;
        bool bReported = ReadRunLog().find("丢弃非法数据包") != std::string::npos;
        EXPECT_EQ(c.nHanded < 0, bReported) << c.pszWhat;
    }
    ClearRunLog();
}

namespace {

int CountOf(const std::string& strText, const char* pszWhat)
{
    int n = 0;
    for (size_t at = strText.find(pszWhat); at != std::string::npos; at = strText.find(pszWhat, at + 1))
        n++;
    return n;
}

// A data answer of nSize bytes: its header, then zeros.
std::string BigAnswer(WORD wType, int nSize)
{
    std::string strBytes = MakePacketHead(wType, 0);
    strBytes.resize(nSize, '\0');
    return strBytes;
}

int g_nReceived = 0;
void CountReceived(const CommEventRecord&, void*)
{
    g_nReceived++;
}

int DispatchBytes(const std::string& strPacket)
{
    std::vector<BYTE> buffer(strPacket.begin(), strPacket.end());
    CommEventRecord event = { 36, 1, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0,
                              (long)buffer.size(), (long)buffer.size(), buffer.data() };
    g_nReceived = 0;
    return DispatchAnswer(event, CountReceived, NULL);
}

} // namespace

TEST(PacketTest, OnePacketInflatesNoMoreThanItsBudget)
{
    // Each part states 16 MiB unpacked from about 16 KiB: four fit the
    // packet's budget, the rest of the packet is dropped with one line.
    const std::string strPart = Compressed(BigAnswer(0x0301, 16 * 1024 * 1024));
    ASSERT_LT(strPart.size(), 32767u);
    ClearRunLog();
    EXPECT_EQ(4, DispatchBytes(Composite(std::vector<std::string>(12, strPart))));
    EXPECT_EQ(4, g_nReceived);
    std::string strLog = ReadRunLog();
    EXPECT_EQ(1, CountOf(strLog, "解开总量超出限额")) << strLog;
    EXPECT_EQ(1, CountOf(strLog, "丢弃非法数据包")) << strLog;

    // Parts of about 264 bytes, each a compressed answer that holds another
    // that would inflate to 64 MiB: each is refused after its first, small
    // layer, and the whole packet leaves two run-log lines.
    const std::string strBomb = Compressed(Compressed(BigAnswer(0x0301, MAX_UNPACKED_ANSWER)));
    ASSERT_LT(strBomb.size(), 1000u);
    ClearRunLog();
    EXPECT_EQ(-1, DispatchBytes(Composite(std::vector<std::string>(2000, strBomb))));
    EXPECT_EQ(0, g_nReceived);
    strLog = ReadRunLog();
    EXPECT_EQ(1, CountOf(strLog, "压缩包内又是压缩包")) << strLog;
    EXPECT_EQ(1, CountOf(strLog, "同一数据包另有")) << strLog;
    EXPECT_EQ(2, CountOf(strLog, "丢弃非法数据包")) << strLog;
    ClearRunLog();
}

namespace {

ULONGLONG g_ullClock = 0;
ULONGLONG TestClock()
{
    return g_ullClock;
}

} // namespace

TEST(PacketTest, InflationAcrossPacketsKeepsToItsRate)
{
    // Packets of one 64 MiB answer each, one after another at a standing
    // clock: the rate lets two through at once, the next is dropped; a
    // 64 MiB answer more is allowed once the rate has refilled that much
    // (four seconds), not before, and a lying size is not counted.
    g_ullClock = 0;
    g_pfnInflationClock = &TestClock;
    const std::string strBomb = Compressed(BigAnswer(0x0A01, MAX_UNPACKED_ANSWER));
    ASSERT_LT(strBomb.size(), 70000u);
    const ULONGLONG ullRefill = (ULONGLONG)MAX_UNPACKED_ANSWER * 1000 / MAX_UNPACKED_PER_SECOND;
    struct Step
    {
        ULONGLONG ullClock;
        std::string strPacket;
        int nHanded;
        const char* pszLogged;
    };
    const Step steps[] = {
        {0, strBomb, 1, NULL},   // a clock that went back fills the allowance
        {0, strBomb, 1, NULL},
        {0, strBomb, -1, "解开速度超出限额"},
        {ullRefill / 2, strBomb, -1, "解开速度超出限额"},
        {ullRefill, Compressed(BigAnswer(0x0301, 200), 0, 8 * 1024 * 1024), -1, "解开长度过大"},
        {ullRefill, strBomb, 1, NULL},
        {ullRefill, strBomb, -1, "解开速度超出限额"},
        {ullRefill + 100, Compressed(BigAnswer(0x0301, 200)), 1, NULL},
        // A pause of centuries refills the whole burst (its refill would
        // overflow the count), and then the rate holds again.
        {ullRefill + 100 + (1ULL << 45), strBomb, 1, NULL},
        {ullRefill + 100 + (1ULL << 45), strBomb, 1, NULL},
        {ullRefill + 100 + (1ULL << 45), strBomb, -1, "解开速度超出限额"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "at " << step.ullClock << " ms, " << step.strPacket.size() << " bytes");
        g_ullClock = step.ullClock;
        ClearRunLog();
        EXPECT_EQ(step.nHanded, DispatchBytes(step.strPacket));
        const std::string strLog = ReadRunLog();
        if (step.pszLogged != NULL)
            EXPECT_EQ(1, CountOf(strLog, step.pszLogged)) << strLog;
        else
            EXPECT_EQ("", strLog);
    }
    g_pfnInflationClock = s_pfnProgramInflationClock;
    ClearRunLog();
}

TEST(PacketTest, AStatedSizeBeyondWhatDeflateCanMakeIsRefusedUnread)
{
    // A few dozen packed bytes that claim 8 MiB: deflate makes at most
    // 1032 bytes of one, so the claim is refused before room is taken for
    // it (not after inflating fails).
    const std::string strTrend = BigAnswer(0x0301, 200);
    ClearRunLog();
    EXPECT_EQ(-1, DispatchBytes(Compressed(strTrend, 0, 8 * 1024 * 1024)));
    std::string strLog = ReadRunLog();
    EXPECT_EQ(1, CountOf(strLog, "解开长度过大")) << strLog;
    EXPECT_EQ(0, CountOf(strLog, "数据解开失败")) << strLog;
    ClearRunLog();
}

TEST(PacketTest, RoutingByteAndServerTables)
{
    std::string strShort = MakePacketHead(0x0301, 0, 0, 0x01);
    SetPacketServerKind(&strShort[0], (int)strShort.size(), 0x0107);
    EXPECT_EQ(0x01, (BYTE)strShort[3]); // 20 bytes: left alone

    std::string strRequest = Request(0x0301, 0x02, 0x1101);
    SetPacketServerKind(&strRequest[0], (int)strRequest.size(), 0x0107);
    EXPECT_EQ((5 << 2) | 0x02, (BYTE)strRequest[3]);
    SetPacketServerKind(&strRequest[0], (int)strRequest.size(), 0x9999);
    EXPECT_EQ(0x02, (BYTE)strRequest[3]);

    EXPECT_EQ(3, GetServerKindOfLoginType(0x010B));
    EXPECT_EQ(0, GetServerKindOfLoginType(0x0101));
    StockKey hk = { 0x2101, { '0', '0', '0', '0', '1', 0 } };
    EXPECT_EQ(5, GetServerKindOfStock(&hk));
    EXPECT_EQ(-1, GetServerKindOfStock(NULL));

    EXPECT_EQ(0x02, ServerStatusCoversKind(5, 0xFF));
    EXPECT_EQ(0, ServerStatusCoversKind(3, 0xFF));
    EXPECT_EQ(0, ServerStatusCoversKind(7, 0xFF));
    SetServerStatus(1, 0x01);
    SetServerStatus(2, 0x01);
    EXPECT_TRUE(IsKindServed(1));
    EXPECT_FALSE(IsKindServed(2)); // its own status lacks its bit
    EXPECT_FALSE(IsKindServed(9));
    EXPECT_EQ(1, SetLinkConnected(4, 1));
    EXPECT_EQ(1, IsLinkConnected(4));
    EXPECT_EQ(0, IsLinkConnected(7));
    EXPECT_EQ(0, SetServerStatus(-1, 0));
    EXPECT_EQ(0, IsLinkConnected(4));
    EXPECT_FALSE(IsKindServed(1));
}

namespace {

// The program's window of the receiver test: hands each complete data
// event to the receiving road and notes the types handed on.
std::vector<WORD> g_handed;
void NoteHanded(const CommEventRecord& answer, void*)
{
    WORD wType = 0;
    memcpy(&wType, answer.pPacket, 2);
    g_handed.push_back(wType);
}

LRESULT CALLBACK ProgramWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == g_nMsgCommData)
    {
        DispatchAnswer(*reinterpret_cast<CommEventRecord*>(lParam), NoteHanded, NULL);
        return 1;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// The library's side: one complete data event sent from a thread of its own.
struct LibrarySend
{
    HWND hReceiver;
    std::vector<BYTE> packet;
};

DWORD WINAPI LibraryThread(LPVOID pParam)
{
    LibrarySend* pSend = static_cast<LibrarySend*>(pParam);
    CommEventRecord event = { 36, 1, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)pSend->packet.size(),
                              (long)pSend->packet.size(), pSend->packet.data() };
    return (DWORD)SendMessageA(pSend->hReceiver, g_nMsgCommData, 0, (LPARAM)&event);
}

} // namespace

TEST(PacketTest, TheLinkReceiverInflatesBeforeTheWindowIsAsked)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ProgramWindowProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "TorquReceiverTestWindow";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    ASSERT_NE((HWND)NULL, hWnd);
    const HWND hReceiver = CLinkReceiver::ReceiverFor(hWnd);
    ASSERT_NE(hWnd, hReceiver);
    EXPECT_EQ(hReceiver, CLinkReceiver::ReceiverFor(hWnd)) << "one receiver a window";
    EXPECT_EQ(hWnd, CLinkReceiver::TargetOf(hReceiver));
    EXPECT_EQ(hWnd, CLinkReceiver::TargetOf(hWnd));
    EXPECT_NE(GetWindowThreadProcessId(hWnd, NULL), GetWindowThreadProcessId(hReceiver, NULL));

    // Three answers of 64 MiB at a standing clock: the rate takes two. The
    // third is refused while this thread, the window's, takes no message:
    // the receiver weighed it before the window was asked, and the
    // window's road drops it without a second report.
    g_ullClock = 0;
    g_pfnInflationClock = &TestClock;
    const std::string strBomb = Compressed(BigAnswer(0x0A01, MAX_UNPACKED_ANSWER));
    for (int i = 0; i < 3; i++)
    {
        SCOPED_TRACE(i);
        ClearRunLog();
        g_handed.clear();
        LibrarySend send = { hReceiver, std::vector<BYTE>(strBomb.begin(), strBomb.end()) };
        HANDLE hThread = CreateThread(NULL, 0, LibraryThread, &send, 0, NULL);
        ASSERT_NE((HANDLE)NULL, hThread);
        if (i == 2)
        {
            EXPECT_TRUE(testsupport::WaitFor([] { return ReadRunLog().find("解开速度超出限额") != std::string::npos; },
                                             "the receiver's refusal while the window takes no message"));
        }
        EXPECT_TRUE(testsupport::PumpUntil([&] { return WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0; },
                                           "the library's send to come back"));
        DWORD dwResult = 0;
        GetExitCodeThread(hThread, &dwResult);
        CloseHandle(hThread);
        EXPECT_EQ(1u, dwResult) << "the window handled the event";
        EXPECT_EQ(i < 2 ? std::vector<WORD>{0x0A01} : std::vector<WORD>{}, g_handed);
        EXPECT_EQ(i < 2 ? 0 : 1, CountOf(ReadRunLog(), "丢弃非法数据包")) << ReadRunLog();
    }
    g_pfnInflationClock = s_pfnProgramInflationClock;
    ClearRunLog();
    DestroyWindow(hWnd);
}

namespace {
WORD TypeAt(const BYTE* p)
{
    WORD wType;
    memcpy(&wType, p, sizeof(wType));
    return wType;
}

// The runs one dispatch handed on: each run's types, in order.
std::vector<std::vector<WORD>> g_runs;
// A packet to dispatch from inside the first run (a receiver that takes a
// further event while it is called), and the types that dispatch handed.
const std::string* g_pNested = NULL;
std::vector<WORD> g_nestedReceived;

void NoteRun(const CommEventRecord* pParts, int nParts, void*)
{
    std::vector<WORD> types;
    for (int i = 0; i < nParts; i++)
    {
        EXPECT_EQ(COMM_DATA_COMPLETE, pParts[i].lValue);
        EXPECT_EQ(pParts[i].lTotal, pParts[i].lReceived);
        types.push_back(TypeAt(pParts[i].pPacket));
    }
    g_runs.push_back(types);
    if (g_pNested != NULL)
    {
        const std::string* pNested = g_pNested;
        g_pNested = NULL;
        std::vector<BYTE> buffer(pNested->begin(), pNested->end());
        CommEventRecord event = { 36, 1, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0,
                                  (long)buffer.size(), (long)buffer.size(), buffer.data() };
        std::vector<WORD> saved;
        saved.swap(g_received);
        DispatchAnswer(event, Receive, NULL);
        g_nestedReceived.swap(g_received);
        g_received.swap(saved);
        // The run being handed is untouched by the dispatch inside it.
        for (int i = 0; i < nParts; i++)
            EXPECT_EQ(types[i], TypeAt(pParts[i].pPacket));
    }
}
} // namespace

// Handed on in runs, a packet's answers are the ones DispatchAnswer hands
// one by one, in the same order: a composite's answers in one run, split
// where a part needs unpacking first; the number handed is the same.
TEST(PacketTest, AnswersInRunsAreTheOnesHandedOneByOne)
{
    const std::string a = Request(0x0301, 0, 0x1101), b = Request(0x0302, 0, 0x1101), c = Request(0x0201, 0, 0x1101);
    const std::string zeroType = MakePacketHead(0, 0);
    const struct
    {
        const char* pszWhat;
        std::string strPacket;
        std::vector<std::vector<WORD>> runs;
    } cases[] = {
        { "a plain answer", a, { { 0x0301 } } },
        { "a composite", Composite({ a, b, c }), { { 0x0301, 0x0302, 0x0201 } } },
        { "a composite skipping a zero-type part", Composite({ a, zeroType, b }), { { 0x0301, 0x0302 } } },
        { "a compressed composite", Compressed(Composite({ a, b, c })), { { 0x0301, 0x0302, 0x0201 } } },
        { "a compressed answer in the middle", Compressed(Composite({ a, b, Compressed(c), a })),
          { { 0x0301, 0x0302 }, { 0x0201 }, { 0x0301 } } },
        { "a composite inside a composite", Composite({ a, Composite({ b, c }), b }),
          { { 0x0301 }, { 0x0302, 0x0201 }, { 0x0302 } } },
        { "a composite whose parts over-claim", Composite({ a, b.substr(0, 10) }, { 28, 28 }), {} },
        { "a composite without parts", Composite({}), {} },
    };
    for (const auto& c : cases)
    {
        std::vector<BYTE> buffer(c.strPacket.begin(), c.strPacket.end());
        CommEventRecord event = { 36, 1, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0,
                                  (long)buffer.size(), (long)buffer.size(), buffer.data() };
        g_received.clear();
        const int nOneByOne = DispatchAnswer(event, Receive, NULL);
        g_runs.clear();
        EXPECT_EQ(nOneByOne, DispatchAnswerRuns(event, NoteRun, NULL, NULL)) << c.pszWhat;
        EXPECT_EQ(c.runs, g_runs) << c.pszWhat;
        std::vector<WORD> all;
        for (const std::vector<WORD>& run : g_runs)
            all.insert(all.end(), run.begin(), run.end());
        EXPECT_EQ(g_received, all) << c.pszWhat;
    }
    // A dispatch inside a run's receiver hands its own answers and leaves
    // the run being handed alone.
    const std::string nested = Compressed(Composite({ c, c, b }));
    const std::string outer = Compressed(Composite({ a, b, a, b }));
    std::vector<BYTE> buffer(outer.begin(), outer.end());
    CommEventRecord event = { 36, 1, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0,
                              (long)buffer.size(), (long)buffer.size(), buffer.data() };
    g_runs.clear();
    g_pNested = &nested;
    EXPECT_EQ(4, DispatchAnswerRuns(event, NoteRun, NULL, NULL));
    EXPECT_EQ((std::vector<std::vector<WORD>>{ { 0x0301, 0x0302, 0x0301, 0x0302 } }), g_runs);
    EXPECT_EQ((std::vector<WORD>{ 0x0201, 0x0201, 0x0302 }), g_nestedReceived);
    ClearRunLog();
}
