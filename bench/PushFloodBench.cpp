// A flood of 5,000 one-security quote pushes (500 securities, ten quotes
// each, no trade between them):
//   - merging them as they wait for the window (CPushCoalescer: add every
//     push, take the packets) against a hand loop that only copies the
//     same entries into one buffer;
//   - handing them from a link's thread to a window: through the link
//     receiver (the window takes merged packets) against one message to
//     the window per push, the window doing nothing with them but note
//     the latest values.
#include "fw/afx.h"
#include "base/CommEventRecord.h"
#include "base/RealTimeRecord.h"
#include "base/RegisteredMessages.h"
#include "market/LinkReceiver.h"
#include "market/PushCoalescer.h"
#include <stdio.h>
#include <string.h>
#include <vector>
#include "bench/BenchClock.h"

namespace {

const int PUSHES = 5000;
const int SECURITIES = 500;
const WORD SHARE = 0x1101;

std::vector<BYTE> PushOf(int i)
{
    const int nEntry = REALTIME_ENTRY_HEAD + GetRealTimeBodySize(SHARE);
    std::vector<BYTE> packet(20 + nEntry, 0);
    const WORD wType = 0x0A01;
    const short nCount = 1;
    memcpy(packet.data(), &wType, 2);
    memcpy(packet.data() + 16, &nCount, 2);
    memcpy(packet.data() + 20, &SHARE, 2);
    char szCode[8];
    sprintf(szCode, "%06d", 600000 + i % SECURITIES);
    memcpy(packet.data() + 22, szCode, 6);
    const long lBid = i;
    memcpy(packet.data() + 20 + 56, &lBid, 4);
    return packet;
}

CommEventRecord EventOf(std::vector<BYTE>& packet)
{
    CommEventRecord event = { (long)sizeof(CommEventRecord), 1, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)packet.size(),
                              (long)packet.size(), packet.data() };
    return event;
}

std::vector<std::vector<BYTE>> g_pushes;
volatile LONG g_nEntries = 0;      // entries the window took
volatile LONG g_nMessages = 0;     // messages the window took
volatile LONG g_lLastBid = -1;     // the bid of the last push's security, as the window has it

LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg != g_nMsgCommData || lParam == 0)
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    short nCount;
    memcpy(&nCount, pEvent->pPacket + 16, 2);
    const int nEntry = REALTIME_ENTRY_HEAD + GetRealTimeBodySize(SHARE);
    for (int i = 0; i < nCount; i++)
    {
        const BYTE* pEntry = pEvent->pPacket + 20 + i * nEntry;
        if (memcmp(pEntry + 2, g_pushes.back().data() + 22, 6) == 0)
            memcpy((void*)&g_lLastBid, pEntry + 56, 4);
    }
    InterlockedExchangeAdd(&g_nEntries, nCount);
    InterlockedIncrement(&g_nMessages);
    return 0;
}

DWORD WINAPI LinkThread(LPVOID pParam)
{
    HWND hTo = (HWND)pParam;
    for (std::vector<BYTE>& push : g_pushes)
    {
        CommEventRecord event = EventOf(push);
        SendMessageA(hTo, g_nMsgCommData, 0, (LPARAM)&event);
    }
    return 0;
}

// The time from the first push sent until the window has the last one.
double HandOver(HWND hWnd, HWND hTo)
{
    g_nEntries = g_nMessages = 0;
    g_lLastBid = -1;
    const double t0 = BenchMilliseconds();
    HANDLE hThread = CreateThread(NULL, 0, LinkThread, hTo, 0, NULL);
    while (g_lLastBid != PUSHES - 1 || WaitForSingleObject(hThread, 0) != WAIT_OBJECT_0)
    {
        MSG msg;
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    const double t1 = BenchMilliseconds();
    CloseHandle(hThread);
    (void)hWnd;
    return t1 - t0;
}

} // namespace

int main()
{
    setvbuf(stdout, NULL, _IONBF, 0);
    RegisterProgramMessages();
    for (int i = 0; i < PUSHES; i++)
        g_pushes.push_back(PushOf(i));

    printf("%d pushes of %d securities, one entry of %d bytes each:\n", PUSHES, SECURITIES,
           REALTIME_ENTRY_HEAD + GetRealTimeBodySize(SHARE));
    const int ROUNDS = 20;
    double dMerge = 1e9, dCopy = 1e9;
    size_t nPackets = 0, nMerged = 0;
    for (int r = 0; r < ROUNDS; r++)
    {
        CPushCoalescer pushes;
        std::vector<CPushCoalescer::Packet> packets;
        double t0 = BenchMilliseconds();
        for (std::vector<BYTE>& push : g_pushes)
            pushes.Add(g_nMsgCommData, 0, EventOf(push));
        pushes.Take(packets);
        double t1 = BenchMilliseconds();
        dMerge = std::min(dMerge, t1 - t0);
        nPackets = packets.size();
        nMerged = packets.empty() ? 0 : packets[0].bytes.size();

        std::vector<BYTE> copied;
        t0 = BenchMilliseconds();
        copied.reserve(PUSHES * (g_pushes[0].size() - 20));
        for (const std::vector<BYTE>& push : g_pushes)
            copied.insert(copied.end(), push.begin() + 20, push.end());
        t1 = BenchMilliseconds();
        dCopy = std::min(dCopy, t1 - t0);
        if (copied.size() != PUSHES * (g_pushes[0].size() - 20))
            printf("copy lost bytes\n");
    }
    printf("  merged (add all, take)      %8.3f ms  %6.3f us a push -> %u packet(s), %u bytes\n", dMerge,
           dMerge * 1000 / PUSHES, (unsigned)nPackets, (unsigned)nMerged);
    printf("  hand loop copying entries   %8.3f ms  %6.3f us a push\n", dCopy, dCopy * 1000 / PUSHES);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "PushFloodBenchWindow";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    HWND hReceiver = CLinkReceiver::ReceiverFor(hWnd);
    printf("From a link's thread to the window (best of 3):\n");
    double dReceiver = 1e9, dDirect = 1e9;
    LONG nReceiverMessages = 0, nReceiverEntries = 0;
    for (int r = 0; r < 3; r++)
    {
        const double d = HandOver(hWnd, hReceiver);
        if (d < dReceiver)
            dReceiver = d, nReceiverMessages = g_nMessages, nReceiverEntries = g_nEntries;
        dDirect = std::min(dDirect, HandOver(hWnd, hWnd));
    }
    printf("  through the link receiver   %8.1f ms  %6.1f us a push, the window took %ld messages, %ld entries\n",
           dReceiver, dReceiver * 1000 / PUSHES, (long)nReceiverMessages, (long)nReceiverEntries);
    printf("  one message a push          %8.1f ms  %6.1f us a push, the window took %d messages\n", dDirect,
           dDirect * 1000 / PUSHES, PUSHES);
    DestroyWindow(hWnd);
    return 0;
}
