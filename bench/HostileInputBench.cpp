// What a hostile server can cost the client on the receiving road: the time
// the UI thread spends on one received packet and the memory the process
// commits for it, for the crafted packets of the limits (a composite of
// 32,767 doubly compressed parts of about 264 bytes, parts that state 16 MiB
// each, floods of market-initialisation answers).
#include "fw/afx.h"
#include "market/AnswerPacket.h"
#include "market/FrameLinkSink.h"
#include "market/MarketInitQueue.h"
#include "market/PacketHead.h"
#include <algorithm>
#include <stdio.h>
#include <string>
#include <vector>
#include <zlib.h>
#include "bench/BenchClock.h"

namespace {

struct MemoryCounters
{
    DWORD cb;
    DWORD PageFaultCount;
    SIZE_T PeakWorkingSetSize, WorkingSetSize, QuotaPeakPagedPoolUsage, QuotaPagedPoolUsage,
        QuotaPeakNonPagedPoolUsage, QuotaNonPagedPoolUsage, PagefileUsage, PeakPagefileUsage;
};

// Committed bytes now and at their peak, in MiB.
void Memory(double& dNow, double& dPeak)
{
    MemoryCounters counters = { sizeof(counters) };
    typedef BOOL(WINAPI * PFN)(HANDLE, MemoryCounters*, DWORD);
    PFN pfn = (PFN)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "K32GetProcessMemoryInfo");
    dNow = dPeak = 0;
    if (pfn != NULL && pfn(GetCurrentProcess(), &counters, sizeof(counters)))
    {
        dNow = counters.PagefileUsage / 1048576.0;
        dPeak = counters.PeakPagefileUsage / 1048576.0;
    }
}

std::string Head(WORD wType, short nCount)
{
    PacketHead head = {};
    head.wType = wType;
    head.nCount = nCount;
    return std::string((const char*)&head, sizeof(head));
}

std::string Compressed(const std::string& strInner)
{
    uLongf nPacked = compressBound((uLong)strInner.size());
    std::string strPacked(nPacked, '\0');
    compress2((Bytef*)&strPacked[0], &nPacked, (const Bytef*)strInner.data(), (uLong)strInner.size(), 9);
    strPacked.resize(nPacked);
    CompressedHead head = { PACKET_COMPRESSED, 0, (long)strPacked.size(), (long)strInner.size() };
    return std::string((const char*)&head, sizeof(head)) + strPacked;
}

std::string Composite(const std::string& strPart, int nParts)
{
    std::string strBytes = Head(PACKET_COMPOSITE, (short)nParts);
    strBytes.resize(COMPOSITE_LENGTHS_OFFSET);
    short nLength = (short)strPart.size();
    for (int i = 0; i < nParts; i++)
        strBytes.append((const char*)&nLength, 2);
    strBytes.reserve(strBytes.size() + strPart.size() * nParts);
    for (int i = 0; i < nParts; i++)
        strBytes += strPart;
    return strBytes;
}

// Wine keeps no true peak of the committed bytes: a thread samples them
// every millisecond while a packet is handled.
volatile LONG g_lSampling = 0;
double g_dSampledPeak = 0;
DWORD WINAPI Sampler(LPVOID)
{
    while (g_lSampling)
    {
        double dNow, dPeak;
        Memory(dNow, dPeak);
        if (dNow > g_dSampledPeak)
            g_dSampledPeak = dNow;
        Sleep(1);
    }
    return 0;
}

int g_nHanded = 0;
void Count(const CommEventRecord&, void*)
{
    g_nHanded++;
}

// One packet through the receiving road: the time and the peak it took.
void Run(const char* pszWhat, const std::string& strPacket, bool bFrame)
{
    std::vector<BYTE> buffer(strPacket.begin(), strPacket.end());
    CommEventRecord event = { 36, 0, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)buffer.size(),
                              (long)buffer.size(), buffer.data() };
    double dBefore, dPeakBefore, dAfter, dPeak;
    Memory(dBefore, dPeakBefore);
    g_nHanded = 0;
    g_dSampledPeak = dBefore;
    g_lSampling = 1;
    HANDLE hSampler = CreateThread(NULL, 0, Sampler, NULL, 0, NULL);
    double t0 = BenchMilliseconds();
    if (bFrame)
    {
        CFrameLinkSink sink;
        sink.OnMarketLinkEvent(0, &event);
    }
    else
    {
        DispatchAnswer(event, Count, NULL);
    }
    double t1 = BenchMilliseconds();
    g_lSampling = 0;
    WaitForSingleObject(hSampler, INFINITE);
    CloseHandle(hSampler);
    Memory(dAfter, dPeak);
    dPeak = std::max(dAfter, g_dSampledPeak);
    printf("  %-58s %8.1f ms  packet %6.2f MiB  committed %6.1f -> %6.1f MiB (peak %6.1f)\n", pszWhat, t1 - t0,
           strPacket.size() / 1048576.0, dBefore, dAfter, dPeak);
}

} // namespace

int main()
{
    printf("One received packet on the UI thread (committed memory of the process):\n");
    {
        std::string strBomb = Compressed(Compressed(Head(0x0301, 0) + std::string(MAX_UNPACKED_ANSWER - 20, '\0')));
        printf("  (a doubly compressed part of %d bytes states 64 MiB)\n", (int)strBomb.size());
        Run("composite of 32767 doubly compressed parts", Composite(strBomb, 32767), false);
    }
    {
        std::string strPart = Compressed(Head(0x0301, 0) + std::string(16 * 1024 * 1024 - 20, '\0'));
        Run("composite of 1000 parts stating 16 MiB each", Composite(strPart, 1000), false);
    }
    {
        // Market-initialisation answers of 1.5 MiB (no market named), each
        // compressed to about 1.5 KiB, 40 to a packet, ten packets.
        std::string strInit = Head(PACKET_MARKET_INIT, 1);
        std::string strBlock(36, '\0');
        strBlock[32] = (char)0xFF;
        strBlock[33] = (char)0xFF;
        strInit += strBlock;
        strInit.resize(1536 * 1024, '\0');
        std::string strPacket = Composite(Compressed(strInit), 40);
        for (int i = 0; i < 10; i++)
        {
            char szWhat[80];
            sprintf(szWhat, "market-initialisation flood, packet %d", i + 1);
            Run(szWhat, strPacket, true);
        }
        printf("  queued: %d answers, %.1f MiB (limits %d, %d MiB)\n", GetQueuedMarketInitCount(),
               GetQueuedMarketInitBytes() / 1048576.0, (int)MAX_QUEUED_MARKET_INIT_ANSWERS,
               (int)(MAX_QUEUED_MARKET_INIT_BYTES >> 20));
    }
    return 0;
}
