// The market-index pages against one 16 ms frame: 1,000 whole-market
// realtime pushes of 5,000 records (the indexes' records last) to the
// classified-index page (six lookups per push) and to a breadth page, a
// full 0x0702 load of 241 minutes into the leading index page, and
// painting each page (classified, Shanghai-Shenzhen, breadth, leading) at
// 1600 x 1000 into a memory DC.
#include "fw/afx.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/RealTimeRecord.h"
#include "base/StockEntry.h"
#include "bench/BenchClock.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/trend/CutMajorIndexADLBBI.h"
#include "chart/trend/CutMajorIndexTrend.h"
#include "chart/trend/CutMulIndex.h"
#include "chart/trend/CutSHSZIndex.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/viewhost/KqView.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include <stdio.h>
#include <string>
#include <vector>

namespace {

const int STOCKS = 5000;   // records per push, indexes included
const int INDEXES = 9;     // three broad, six classified
const int PUSHES = 1000;
const int LOADS = 200;
const int PAINTS = 50;
// The same order is used for the market table and for the push records. The first three are the
// broad indexes and the other six the classified ones.
const char* const INDEX_CODES[INDEXES] = {"1A0001", "1B0001", "1B0002", "1C0001", "1C0002",
                                          "1C0003", "1C0004", "1C0005", "1C0006"};

// Appends the raw bytes of v, so the type of the argument fixes the field's width. That is why
// callers cast counts, as in (long)STOCKS.
template <class T>
void Append(std::string& s, const T& v)
{
    s.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

// Overwrites bytes in place and never grows the string: nAt + sizeof(v) must lie within its
// present size. As with Append, the cast at the call sets how many bytes are written.
template <class T>
void PutAt(std::string& s, size_t nAt, const T& v)
{
    memcpy(&s[nAt], &v, sizeof(v));
}

StockKey KeyOf(WORD wType, const char* pszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    // Copies at most six characters and adds no terminator. A shorter code such as "2A01" leaves
    // the zeros from the memset behind it.
    memcpy(key.szCode, pszCode, strlen(pszCode) < 6 ? strlen(pszCode) : 6);
    return key;
}

StockKey ShareKey(int i)
{
    // Six digits and the terminator fit in eight bytes. The 4,991 shares run from 600000 to
    // 604990.
    char sz[8];
    sprintf(sz, "%06d", 600000 + i);
    return KeyOf(0x1101, sz);
}

SubMarketInfo Sub(const char* pszName, WORD wType, int nFirst, int nCount)
{
    SubMarketInfo info;
    memset(&info, 0, sizeof(info));
    strcpy(info.szName, pszName);
    info.wMarketType = wType;
    // The casts to short hold because the first index and the count stay at or below 4,991 here.
    info.nFirstIndex = (short)nFirst;
    info.nStockCount = (short)nCount;
    info.nPriceUnit = 100;
    info.nTotalMinutes = 240;
    // Two spans of 120 minutes each, which together make the 240 of nTotalMinutes.
    info.periods[0] = {570, 690};
    info.periods[1] = {780, 900};
    return info;
}

MarketStockRecord Record(const StockKey& key, long lClose)
{
    MarketStockRecord record;
    memset(&record, 0, sizeof(record));
    strcpy(record.szName, "BENCH");
    record.key = key;
    record.lFirstValue = lClose;
    return record;
}

// Shanghai: the nine indexes, then the shares; Shenzhen: its index.
void AddMarkets()
{
    MarketBlockHead head;
    memset(&head, 0, sizeof(head));
    strcpy(head.szName, "SH");
    head.wMarketType = 0x1100;
    head.nSubMarketCount = 2;
    head.lDate = 20240305;
    // The block is laid out as the head, then as many sub-market entries as nSubMarketCount says,
    // then the record count as a long, then the records.
    std::string s;
    Append(s, head);
    Append(s, Sub("I", 0x1100, 0, INDEXES));
    // The shares start at index 9, right after the indexes, and 9 + 4,991 gives the 5,000 records
    // announced. The records below must be appended in this same order for these ranges to fit
    // them.
    Append(s, Sub("A", 0x1101, INDEXES, STOCKS - INDEXES));
    Append(s, (long)STOCKS);
    for (int i = 0; i < INDEXES; i++)
        Append(s, Record(KeyOf(0x1100, INDEX_CODES[i]), 300000 + 1000 * i));
    for (int i = 0; i < STOCKS - INDEXES; i++)
        Append(s, Record(ShareKey(i), 1000));
    BuildMarketTable(s.data(), (int)s.size(), STOCKS, NULL, NULL, NULL, TRUE);
    std::string z;
    // The head is used again for the second market, so fields not set here, such as the date,
    // carry over.
    head.wMarketType = 0x1200;
    head.nSubMarketCount = 1;
    Append(z, head);
    Append(z, Sub("I", 0x1200, 0, 1));
    Append(z, (long)1);
    Append(z, Record(KeyOf(0x1200, "2A01"), 985000));
    BuildMarketTable(z.data(), (int)z.size(), 1, NULL, NULL, NULL, TRUE);
}

template <class Page>
void Feed(Page& page, const std::string& str)
{
    // Presents the whole string as one completed transfer, with received equal to total. The event
    // points straight into the string's buffer and lives on the stack, so both last only for this
    // call.
    CommEventRecord event;
    memset(&event, 0, sizeof(event));
    event.lSize = sizeof(event);
    event.lEvent = COMM_EVENT_DATA;
    event.lValue = COMM_DATA_COMPLETE;
    event.lTotal = event.lReceived = (long)str.size();
    event.pPacket = (BYTE*)str.data();
    page.OnQuoteData(&event, NULL);
}

// A full answer of 241 minutes: records of nSize bytes (price, cumulative
// volume, then ratio and counts for 0x0702, or the ADL for 0x0704).
std::string DayAnswer(WORD wType, const CKqBase& requester, const StockKey& key, int nSize)
{
    // A head of 100 bytes, with the records following directly after it: at 16 bytes a record the
    // answer is 100 + 241 * 16 = 3,956 bytes. The requester field is derived from the object
    // passed in, so an answer has to be built for the very figure or page it is meant for.
    std::string s(100, '\0');
    PutAt(s, 0, wType);
    s[2] = (char)AdvanceRequestIndex(0);
    PutAt(s, 4, RequesterFieldOf(&requester));
    PutAt(s, 8, key);
    PutAt(s, 96, (short)241);
    for (int i = 0; i < 241; i++)
    {
        std::string r((size_t)nSize, '\0');
        PutAt(r, 0, (long)(300000 + (i % 13) * 100));
        // The volume is a running total, from 1,000 in the first minute to 241,000 in the last;
        // the pushes in main continue from there.
        PutAt(r, 4, (DWORD)(1000 * (i + 1)));
        if (nSize >= 12)
            PutAt(r, 8, (short)(i % 40 - 20));
        if (nSize >= 16)
        {
            PutAt(r, 10, (short)(5 + i % 9));
            PutAt(r, 12, (short)(9 - i % 7));
        }
        s += r;
    }
    return s;
}

template <class Page>
double Paint(Page& page, CDC& dc)
{
    const CRect rect(0, 0, 1600, 1000);
    page.SetRect(&rect, NULL);
    // The clock starts after the page has been given its rectangle, so only drawing is measured.
    const double t0 = BenchMilliseconds();
    for (int n = 0; n < PAINTS; n++)
    {
        for (int f = 0; f < page.GetFigureCount(); f++)
            static_cast<CKqDrawObj*>(page.GetFigure(f))->Draw(&dc, 0, 0);
        page.Draw(&dc, 0, 0);
    }
    ::GdiFlush();
    // GDI may batch calls, so the flush above has to come before this reading of the clock. The
    // result is the mean of one paint.
    return (BenchMilliseconds() - t0) / PAINTS;
}

} // namespace

int main()
{
    BenchSettle();
    GetDisplaySettings()->InitDefaultItems();
    // The tables must exist before the index is looked up below.
    AddMarkets();
    CKqView host;
    const StockKey indexKey = KeyOf(0x1100, "1A0001");
    StockEntry* pIndex = FindStockByKey(&indexKey, FALSE);
    if (pIndex == NULL)
    {
        printf("no index table\n");
        return 1;
    }
    CCutMulIndex classified(&host, pIndex);
    CCutMajorIndexADLBBI breadth(&host, pIndex, 21);
    CCutSHSZIndex both(&host, pIndex);
    // The leading page gets a host of its own because its view value is set on the host before the
    // page is built; the other three pages share the first host.
    CKqView leadingHost;
    leadingHost.GetStockInfo()->lValue = INDEX_VIEW_LEADING_SH;
    CCutMajorIndexTrend leading(&leadingHost, pIndex);
    // Each slot gets a day addressed to its own figure and key. Records of 8 bytes carry only
    // price and volume.
    for (int i = 0; i < MUL_INDEX_SLOTS; i++)
        Feed(classified, DayAnswer(0x0703, *classified.GetSlotFigure(i), classified.GetSlotEntry(i).m_key, 8));
    Feed(breadth, DayAnswer(0x0704, breadth, indexKey, 12));
    for (int i = 0; i < 2; i++)
        Feed(both, DayAnswer(0x0703, *both.GetTrendFigure(i), both.GetIndexEntry(i).m_key, 8));

    // The full 0x0702 day.
    const std::string strLeading = DayAnswer(0x0702, leading, indexKey, 16);
    // The answer was built once beforehand, so the loop times only its handling by the page.
    double t0 = BenchMilliseconds();
    for (int n = 0; n < LOADS; n++)
        Feed(leading, strLeading);
    const double dLoad = (BenchMilliseconds() - t0) / LOADS;

    // Whole-market pushes: the shares first, the nine indexes last.
    const int nShareBody = GetRealTimeBodySize(0x1101), nIndexBody = GetRealTimeBodySize(0x1100);
    std::string strPush(20, '\0');
    PutAt(strPush, 0, (WORD)0x0A01);
    PutAt(strPush, 16, (short)STOCKS);
    for (int i = 0; i < STOCKS - INDEXES; i++)
    {
        // The body size depends on the market type, so share and index records may differ in
        // length. Apart from key and minute, the share records stay zero.
        std::string r(32 + nShareBody, '\0');
        PutAt(r, 0, ShareKey(i));
        PutAt(r, 8, (WORD)240);
        strPush += r;
    }
    std::vector<size_t> indexAt;
    for (int i = 0; i < INDEXES; i++)
    {
        // Taken before the append, so it is the offset at which this record starts.
        indexAt.push_back(strPush.size());
        std::string r(32 + nIndexBody, '\0');
        PutAt(r, 0, KeyOf(0x1100, INDEX_CODES[i]));
        PutAt(r, 8, (WORD)240);
        strPush += r;
    }
    double dClassified = 0.0, dBreadth = 0.0;
    for (int n = 0; n < PUSHES; n++)
    {
        for (size_t at : indexAt)
        {
            // Only the index records change between pushes, and before the clock starts. The
            // offsets count from the record's start, past its 32-byte head, and the last write
            // ends at byte 96, so the index body must have at least 64 bytes.
            PutAt(strPush, at + 44, (long)(300000 + n % 50));
            // Goes on from the loaded day's last total of 241,000: the first push carries 241,010
            // and the last 251,000.
            PutAt(strPush, at + 48, (DWORD)(241000 + 10 * (n + 1)));
            PutAt(strPush, at + 92, (long)(n % 30));
        }
        t0 = BenchMilliseconds();
        Feed(classified, strPush);
        // One reading ends the classified page's time and starts the breadth page's.
        const double t1 = BenchMilliseconds();
        Feed(breadth, strPush);
        dBreadth += BenchMilliseconds() - t1;
        dClassified += t1 - t0;
    }
    dClassified /= PUSHES;
    dBreadth /= PUSHES;

    CDC dc;
    dc.CreateCompatibleDC(NULL);
    // A new memory DC holds only a 1 x 1 monochrome bitmap, so a 32-bit one the size of the
    // painted rectangle is selected. The old one is put back before this is deleted.
    HBITMAP hBitmap = ::CreateBitmap(1600, 1000, 1, 32, NULL);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    const double dPaintClassified = Paint(classified, dc);
    const double dPaintBoth = Paint(both, dc);
    const double dPaintBreadth = Paint(breadth, dc);
    const double dPaintLeading = Paint(leading, dc);
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);

    // The point counts and last price show what the pages hold after the loads and pushes.
    printf("index pages: classified slot 5 %d points (last %ld), breadth %d points, leading %d points\n",
           classified.GetSlot(5).m_nPointCount, classified.GetSlot(5).GetLastPrice(), breadth.GetPointCount(),
           leading.GetPointCount());
    printf("  against one 16 ms frame:\n");
    printf("    push of %d records to the classified page (six lookups): %.3f ms\n", STOCKS, dClassified);
    printf("    push of %d records to the breadth page: %.3f ms\n", STOCKS, dBreadth);
    printf("    full 0x0702 load of 241 minutes: %.2f us\n", dLoad * 1000.0);
    printf("    painting 1600 x 1000: classified %.2f ms, Shanghai-Shenzhen %.2f ms, breadth %.2f ms, leading %.2f ms\n",
           dPaintClassified, dPaintBoth, dPaintBreadth, dPaintLeading);
    return 0;
}
