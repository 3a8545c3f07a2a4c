// Request road figures of the chart library: one request cycle of 1,000
// packets with 5,000 securities to register (half of them twice) merged into
// composites and handed to the sender, the registration's de-duplication on
// its own, and 20 figures each finding its record in a push of 5,000
// real-time records.
#include "fw/afx.h"
#include "base/StockEntry.h"
#include "chart/objects/KqDrawObj.h"
#include "chart/requests/PushRegistration.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "market/PacketHead.h"
#include <stdio.h>
#include <string>
#include <vector>
#include "bench/BenchClock.h"

namespace {

const int PACKETS = 1000;
const int STOCKS = 5000;
const int FIGURES = 20;
const int CYCLES = 40;

// Totals over all cycles, filled by CountingSender; main divides them by CYCLES, so the printed
// composites and bytes are whole-number averages.
long long g_nSentBytes = 0;
int g_nSends = 0;

// Goes into g_pfnSendRequest in place of a network send: it adds up lengths and calls and returns
// 1, so the cycle figure holds no transmission cost.
int CountingSender(const void*, int nLength, int, int)
{
    g_nSentBytes += nLength;
    g_nSends++;
    return 1;
}

// Numbers the securities by code: 0 gives "600000" and 4999 gives "604999". An index up to 399,999
// keeps six digits, which with the terminator fit the eight-byte buffer.
StockKey KeyOf(int i)
{
    StockKey key;
    key.wMarketType = 0x1101;
    char sz[8];
    sprintf(sz, "%06d", 600000 + i);
    SetStockCode(key, sz);
    return key;
}

class Figure : public CKqDrawObj
{
public:
    explicit Figure(const StockEntry& entry) { SetStock(&entry); }
};

} // namespace

int main()
{
    g_pfnSendRequest = &CountingSender;
    std::vector<StockEntry> entries(STOCKS);
    // The first 2,500 entries take keys 0 to 2,499, the others 1,250 to 3,749. Keys 1,250 to 2,499
    // therefore occur twice, leaving 3,750 distinct ones.
    for (int i = 0; i < STOCKS; i++)
        entries[i].m_key = KeyOf(i % (STOCKS / 2) + (i < STOCKS / 2 ? 0 : STOCKS / 4));
    // Holds pointers into entries, so that vector must not grow or go away while stocks is in use.
    CPtrArray stocks;
    for (StockEntry& entry : entries)
        stocks.Add(&entry);

    // One cycle: 1,000 quote and futures packets, sent at once.
    double dStart = BenchMilliseconds();
    for (int c = 0; c < CYCLES; c++)
    {
        CPtrArray packets;
        CDWordArray lengths;
        for (int i = 0; i < PACKETS; i++)
        {
            // Building the packets lies inside the timed span, so dCycle includes these
            // allocations as well as the submission.
            BYTE* p = new BYTE[28];
            memset(p, 0, 28);
            PacketHead* pHead = (PacketHead*)p;
            pHead->wType = 0x0301;
            pHead->key = KeyOf(i);
            if (i % 4 == 0)
                pHead->key.wMarketType = 0x4501;
            pHead->nCount = 1;
            packets.Add(p);
            lengths.Add(28);
        }
        SubmitRequests((BYTE)c, &packets, &lengths, &stocks, 0x1001);
    }
    double dCycle = (BenchMilliseconds() - dStart) / CYCLES;
    printf("%-44s %9.3f ms per cycle  (%d composites, %lld bytes per cycle)\n",
           "cycle: 1,000 packets, 5,000 securities", dCycle, g_nSends / CYCLES, g_nSentBytes / CYCLES);

    std::vector<StockKey> keys;
    for (const StockEntry& entry : entries)
        keys.push_back(entry.m_key);
    size_t nDistinct = 0;
    dStart = BenchMilliseconds();
    for (int c = 0; c < CYCLES * 10; c++)
        nDistinct += PushRegistration::DistinctKeys(keys).size();
    double dDistinct = (BenchMilliseconds() - dStart) / (CYCLES * 10);
    printf("%-44s %9.3f ms per list   (%zu distinct)\n", "de-duplicate 5,000 securities", dDistinct,
           nDistinct / (CYCLES * 10));

    // A push of 5,000 records (112-byte bodies); 20 figures, spread over it.
    std::string strPush(20, '\0');
    // The push starts with 20 bytes, type at 0 and count at 16; 5,000 records of 8 + 24 + 112 =
    // 144 bytes bring it to 720,020 bytes.
    WORD wType = 0x0A01;
    short nCount = STOCKS;
    memcpy(&strPush[0], &wType, 2);
    memcpy(&strPush[16], &nCount, 2);
    for (int i = 0; i < STOCKS; i++)
    {
        StockKey key = KeyOf(i);
        strPush.append((const char*)&key, 8);
        strPush.append(24 + 112, '\0');
    }
    std::vector<Figure*> figures;
    for (int f = 0; f < FIGURES; f++)
    {
        StockEntry entry;
        // Picks the last key of each 250-record stretch: figure 0 gets 249 and figure 19 gets
        // 4,999, the final record of the push.
        entry.m_key = KeyOf(f * (STOCKS / FIGURES) + STOCKS / FIGURES - 1);
        figures.push_back(new Figure(entry));
    }
    long long nFound = 0;
    dStart = BenchMilliseconds();
    for (int c = 0; c < CYCLES; c++)
    {
        for (Figure* pFigure : figures)
        {
            const BYTE* pRecord = NULL;
            // An index of zero or more counts as a hit, so a full match adds 20 per push.
            nFound += pFigure->FindQuoteRecord((const BYTE*)strPush.data(), (int)strPush.size(), &pRecord, NULL,
                                               NULL, 0) >= 0;
        }
    }
    double dMatch = (BenchMilliseconds() - dStart) / CYCLES;
    printf("%-44s %9.3f ms per push   (%lld found)\n", "20 figures matching a 5,000-record push", dMatch,
           nFound / CYCLES);
    for (Figure* pFigure : figures)
        delete pFigure;
    return 0;
}
