// A flood of quote pushes through the link receiver: the link is never
// held by a busy window, the window takes a few merged packets holding the
// latest quote of every security and every trade in its order, and an
// answer after the pushes reaches the window after all of them.
#include "market/LinkReceiver.h"
#include "market/PushCoalescer.h"
#include "base/CommEventRecord.h"
#include "base/RealTimeRecord.h"
#include "base/RegisteredMessages.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <string.h>
#include <map>
#include <string>
#include <vector>

namespace {

const WORD SHARE = 0x1101;
const int PUSHES = 3000;
const char* const CODES[] = {"600000", "600001", "600002"};
const int TRADE_EVERY = 500;   // pushes of 600000 between its trades

template <class T> void Put(std::vector<BYTE>& bytes, size_t nAt, const T& value)
{
    memcpy(bytes.data() + nAt, &value, sizeof(value));
}

template <class T> T Get(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(value));
    return value;
}

// Push i: one security, its bid i (no trade), its running volume grown
// every TRADE_EVERY pushes of 600000 (a trade).
std::vector<BYTE> PushOf(int i)
{
    const int nEntry = REALTIME_ENTRY_HEAD + GetRealTimeBodySize(SHARE);
    std::vector<BYTE> packet(20 + nEntry, 0);
    Put(packet, 0, (WORD)0x0A01);
    Put(packet, 16, (short)1);
    Put(packet, 20, SHARE);
    memcpy(packet.data() + 22, CODES[i % 3], 6);
    Put(packet, 20 + 8, (short)600);
    Put(packet, 20 + 44, (long)1000);
    Put(packet, 20 + 48, (DWORD)(i % 3 == 0 ? 100 + i / (3 * TRADE_EVERY) : 100));
    Put(packet, 20 + 56, (long)i);
    return packet;
}

// What the program's window took.
struct Taken
{
    int nPackets = 0;                          // push packets
    int nEntries = 0;
    std::map<std::string, long> lastBid;       // code -> bid of its latest entry
    std::vector<DWORD> trades;                 // the running volumes of 600000, in order
    bool bAnswer = false;                      // the answer came
    bool bPushAfterAnswer = false;
};
Taken g_taken;

LRESULT CALLBACK ProgramWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg != g_nMsgCommData || lParam == 0)
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    const CommEventRecord* pEvent = reinterpret_cast<const CommEventRecord*>(lParam);
    const BYTE* p = pEvent->pPacket;
    if (Get<WORD>(p) == 0x0201)
    {
        g_taken.bAnswer = true;
        return 7;
    }
    EXPECT_TRUE(CPushCoalescer::ReadsWhole(p, pEvent->lReceived));
    g_taken.bPushAfterAnswer = g_taken.bPushAfterAnswer || g_taken.bAnswer;
    g_taken.nPackets++;
    const short nCount = Get<short>(p + 16);
    for (int i = 0; i < nCount; i++)
    {
        const BYTE* pEntry = p + 20 + i * (REALTIME_ENTRY_HEAD + GetRealTimeBodySize(SHARE));
        const std::string strCode((const char*)pEntry + 2, 6);
        g_taken.lastBid[strCode] = Get<long>(pEntry + 56);
        const DWORD dwVolume = Get<DWORD>(pEntry + 48);
        if (strCode == "600000" && (g_taken.trades.empty() || g_taken.trades.back() != dwVolume))
            g_taken.trades.push_back(dwVolume);
        g_taken.nEntries++;
    }
    return 0;
}

struct Library
{
    HWND hReceiver;
    volatile LONG nSent;
    LRESULT lAnswer;
};

// The link's thread: the pushes, then an answer.
DWORD WINAPI LibraryThread(LPVOID pParam)
{
    Library* pLibrary = static_cast<Library*>(pParam);
    for (int i = 0; i < PUSHES; i++)
    {
        std::vector<BYTE> packet = PushOf(i);
        CommEventRecord event = { (long)sizeof(CommEventRecord), 1, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)packet.size(),
                                  (long)packet.size(), packet.data() };
        SendMessageA(pLibrary->hReceiver, g_nMsgCommData, 0, (LPARAM)&event);
        InterlockedIncrement(&pLibrary->nSent);
    }
    std::vector<BYTE> answer(20, 0);
    Put(answer, 0, (WORD)0x0201);
    CommEventRecord event = { (long)sizeof(CommEventRecord), 1, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)answer.size(),
                              (long)answer.size(), answer.data() };
    pLibrary->lAnswer = SendMessageA(pLibrary->hReceiver, g_nMsgCommData, 0, (LPARAM)&event);
    return 0;
}

} // namespace

TEST(LinkReceiverPushes, AFloodReachesTheWindowMergedWithTheLatestQuotesAndEveryTrade)
{
    RegisterProgramMessages();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ProgramWindowProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "TorquPushFloodWindow";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    ASSERT_NE((HWND)NULL, hWnd);
    const HWND hReceiver = CLinkReceiver::ReceiverFor(hWnd);
    ASSERT_NE(hWnd, hReceiver);

    Library library = { hReceiver, 0, 0 };
    HANDLE hThread = CreateThread(NULL, 0, LibraryThread, &library, 0, NULL);
    ASSERT_NE((HANDLE)NULL, hThread);
    // This thread, the window's, takes no message meanwhile: the link
    // sends every push all the same.
    EXPECT_TRUE(testsupport::WaitFor([&] { return library.nSent == PUSHES; },
                                     "every push sent while the window takes no message"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0; },
                                       "the answer after the pushes to come back"));
    CloseHandle(hThread);
    DestroyWindow(hWnd);

    EXPECT_TRUE(g_taken.bAnswer);
    EXPECT_EQ(7, library.lAnswer) << "the answer's sender gets the window's result";
    EXPECT_FALSE(g_taken.bPushAfterAnswer) << "every push before the answer came before it";
    std::map<std::string, long> expected;
    for (int i = PUSHES - 3; i < PUSHES; i++)
        expected[CODES[i % 3]] = i;
    EXPECT_EQ(expected, g_taken.lastBid) << "the latest quote of every security";
    std::vector<DWORD> trades;
    for (int i = 0; i < PUSHES; i += 3)
        if (trades.empty() || trades.back() != (DWORD)(100 + i / (3 * TRADE_EVERY)))
            trades.push_back(100 + i / (3 * TRADE_EVERY));
    EXPECT_EQ(trades, g_taken.trades) << "every trade, in order";
    // The first push may reach the window alone; the rest wait merged.
    EXPECT_LE(g_taken.nPackets, 2 + (int)trades.size()) << g_taken.nEntries << " entries";
    EXPECT_LT(g_taken.nEntries, PUSHES / 100);
}
