// Figures of the side panel: a day of ticks (4,800) rebuilt from one 0x0603
// answer, 5,000 pushed ticks appended one by one, a 0x0A01 push of 5,000
// records handed to every registered table of a small-figure page, and one
// paint of the full tick list; the price ladder fed a 0x0601 of 5,000 ticks
// and 5,000 pushed ticks one by one, one ladder paint and one paint of an
// index page (page B of the Shanghai index), each against a 16 ms frame.
// Hong Kong: a 0x0A05 push of 5,000 queue records in which the broker page
// finds its own (the last), 1,000 pushes of its record into the broker list,
// one paint of the bid-ask table and one of a full broker page, each paint
// against the 16 ms frame.
#include "fw/afx.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "bench/BenchClock.h"
#include "chart/side/CutRBottom.h"
#include "chart/side/CutRIndexListPage.h"
#include "chart/side/DrawRHKBidAsk.h"
#include "chart/side/DrawRHKBrokerQueue.h"
#include "chart/side/DrawRPriceLadder.h"
#include "chart/side/DrawRDetailList.h"
#include "chart/viewhost/KqView.h"
#include "datastore/KqDisk.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include <stdio.h>
#include <string>

namespace {

const int STOCKS = 5000;
const int DAY_TICKS = 4800;
const int PUSHED_TICKS = 5000;
// LOADS and PUSHES only repeat the same step, and the printed time is the average of one. The tick
// pushes are reported as a total instead.
const int LOADS = 50;
const int PUSHES = 200;
const int LADDER_TICKS = 5000;
const double FRAME_MS = 16.0;

// Adds the value's bytes as they lie in memory. The type of the argument sets how many bytes go
// in, so the casts at the calls, such as (long) and (short), are part of the packet layout and
// must stay.
template <class T>
void Append(std::string& s, const T& v)
{
    s.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

// Overwrites bytes already in the string and never grows it, so nAt + sizeof(v) must not pass its
// end.
template <class T>
void PutAt(std::string& s, size_t nAt, const T& v)
{
    memcpy(&s[nAt], &v, sizeof(v));
}

// The code fills its six characters with no terminator. i = 4999 gives 604999, the stock the
// Shanghai page shows.
StockKey KeyOf(int i)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = 0x1101;
    char sz[8];
    sprintf(sz, "%06d", 600000 + i);
    memcpy(key.szCode, sz, 6);
    return key;
}

// Hong Kong codes have five digits, so the sixth byte stays 0 from the memset. i = 4999 gives
// 14999.
StockKey HKKeyOf(int i)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = 0x2001;
    char sz[8];
    sprintf(sz, "%05d", 10000 + i);
    memcpy(key.szCode, sz, 5);
    return key;
}

// Builds a market of one sub-market as a byte block in a fixed order: head, sub-market, stock
// count, then the stock records. pfnKey supplies the keys, so the same routine serves both
// markets, and later lookups must use the same key function.
void AddMarketOf(WORD wMarket, StockKey (*pfnKey)(int))
{
    MarketBlockHead head;
    memset(&head, 0, sizeof(head));
    strcpy(head.szName, wMarket == 0x2000 ? "HK" : "SH");
    head.wMarketType = wMarket;
    head.nSubMarketCount = 1;
    head.lDate = 20240305;
    std::string s;
    Append(s, head);
    SubMarketInfo info;
    memset(&info, 0, sizeof(info));
    strcpy(info.szName, "A");
    // Gives 0x1101 for 0x1100 and 0x2001 for 0x2000, the types that KeyOf and HKKeyOf write into
    // their keys.
    info.wMarketType = (WORD)(wMarket | 1);
    info.nStockCount = STOCKS;
    info.nPriceUnit = 1000;
    // Must agree with the two periods below: 690 - 570 and 900 - 780 are 120 minutes each, 240
    // together.
    info.nTotalMinutes = 240;
    info.periods[0] = {570, 690};
    info.periods[1] = {780, 900};
    Append(s, info);
    Append(s, (long)STOCKS);
    for (int i = 0; i < STOCKS; i++)
    {
        MarketStockRecord record;
        memset(&record, 0, sizeof(record));
        strcpy(record.szName, "BENCH");
        record.key = pfnKey(i);
        record.lFirstValue = 10000;
        Append(s, record);
    }
    BuildMarketTable(s.data(), (int)s.size(), STOCKS, NULL, NULL, NULL, TRUE);
}

// Declared ahead because RunHongKong uses it before its definition.
CommEventRecord Event(const std::string& str);

// A queue record of n entries: brokers on both sides over three spread
// levels.
std::string QueueRecord(const StockKey& key, int n, int nTurn)
{
    std::string r;
    Append(r, key);
    Append(r, (long)10080);
    Append(r, (long)10090);
    // The entry count goes before the entries. A record is thus 20 bytes plus 8 for each entry:
    // 116 bytes for n = 12.
    Append(r, (long)n);
    for (int i = 0; i < n; i++)
    {
        char number[5];
        // Stays between 1000 and 1299, always four digits, and is added without its terminator. A
        // step of nTurn moves each number on by one, so successive records differ.
        sprintf(number, "%04d", 1000 + (i * 7 + nTurn) % 300);
        r.append(number, 4);
        const short nSide = (short)(i < n / 2 ? 1 : 0);
        // Splits each half into three equal levels. For n = 12 the half is 6, and positions 0 to 5
        // give levels 1, 1, 2, 2, 3, 3. n / 2 is a divisor here, so a record with entries needs n
        // of at least 2.
        const short nLevel = (short)(1 + (i % (n / 2)) * 3 / (n / 2));
        Append(r, nSide);
        // The first half, side 1, carries its levels as negative numbers and the second half as
        // positive ones.
        Append(r, (short)(nSide ? -nLevel : nLevel));
    }
    return r;
}

// The Hong Kong figures; the paints go to dc.
void RunHongKong(CKqView& host, CDC& dc)
{
    const int QUEUE_PUSHES = 1000;
    const int BIG_PUSHES = 20;
    AddMarketOf(0x2000, HKKeyOf);
    // The last stock of the table, so its record also stands last in the big push and the page has
    // to get past 4,999 others.
    const StockKey key = HKKeyOf(STOCKS - 1);
    StockEntry* pStock = FindStockByKey(&key, FALSE);
    if (pStock == NULL)
    {
        printf("no Hong Kong table\n");
        return;
    }
    CCutRBottom page(pStock, &host);
    const CRect rect(0, 0, 400, 1000);
    page.SetRect(&rect, NULL);
    page.ShowFigure(40014);
    CDrawRHKBrokerQueue* pQueue = page.GetBrokerPage(40014);
    // A push of 5,000 records, the page's own last.
    std::string strBig(20, '\0');
    // The 20-byte head holds the type at 0, a key at 8 and the record count as a long at 16. The
    // records follow from 20.
    PutAt(strBig, 0, (WORD)0x0A05);
    PutAt(strBig, 8, key);
    PutAt(strBig, 16, (long)STOCKS);
    for (int i = 0; i < STOCKS; i++)
        strBig += QueueRecord(HKKeyOf(i), 12, i);
    double t0 = BenchMilliseconds();
    for (int n = 0; n < BIG_PUSHES; n++)
    {
        // The event only points into strBig, so making it again for each push costs next to
        // nothing.
        CommEventRecord push = Event(strBig);
        pQueue->OnQuoteData(&push, &host);
    }
    const double dBig = (BenchMilliseconds() - t0) / BIG_PUSHES;
    // Checked before the smaller pushes replace the queue. It shows whether the page picked its
    // own record out of the 5,000, as the timing alone would not tell.
    const bool bFound = pQueue->HasQueue() && !pQueue->GetEntry(0).IsEmpty();
    // Pushes of its own record: 40 brokers, the numbers moving on.
    t0 = BenchMilliseconds();
    for (int n = 0; n < QUEUE_PUSHES; n++)
    {
        // The packet is built with the clock running, so the total includes making the 80 entries
        // as well as taking them in.
        std::string strPush(20, '\0');
        PutAt(strPush, 0, (WORD)0x0A05);
        PutAt(strPush, 8, key);
        PutAt(strPush, 16, (long)1);
        strPush += QueueRecord(key, 80, n);
        CommEventRecord push = Event(strPush);
        pQueue->OnQuoteData(&push, &host);
    }
    const double dQueue = BenchMilliseconds() - t0;
    const int nPages = pQueue->GetPageCount();
    t0 = BenchMilliseconds();
    // GDI may hold drawing calls back in a batch. The flush after the draw pushes them out before
    // the clock is read, as with the other paints here.
    pQueue->Draw(&dc, 0, 0);
    ::GdiFlush();
    const double dQueuePaint = BenchMilliseconds() - t0;
    // The bid-ask table with a full book.
    page.ShowFigure(40013);
    CDrawRHKBidAsk* pBook = page.GetHKBidAsk();
    std::string body(108, '\0');
    // Five entries in each of four columns: longs from 36 and from 56, words from 76 and from 86.
    // The columns touch but do not overlap, as 36 + 5 * 4 = 56 and 76 + 5 * 2 = 86, and the last
    // ends at 96 of the 108 bytes.
    for (int i = 0; i < 5; i++)
    {
        PutAt(body, 36 + 4 * i, (long)(12500 * (i + 1)));
        PutAt(body, 56 + 4 * i, (long)(2500000 * (i + 1)));
        PutAt(body, 76 + 2 * i, (WORD)(1500 + i));
        PutAt(body, 86 + 2 * i, (WORD)(12 + i));
    }
    PutAt(body, 24, (long)10080);
    PutAt(body, 28, (long)10090);
    pBook->FillQueue((const BYTE*)body.data());
    t0 = BenchMilliseconds();
    pBook->Draw(&dc, 0, 0);
    ::GdiFlush();
    const double dBookPaint = BenchMilliseconds() - t0;
    page.RemoveAll();
    printf("Hong Kong broker queue: %d pages of the buying side\n", nPages);
    printf("  0x0A05 push of %d records, the page's own last (%s): %.3f ms\n", STOCKS,
           bFound ? "found" : "NOT FOUND", dBig);
    printf("  %d pushes of its 80-entry record into the list: %.2f ms in all\n", QUEUE_PUSHES, dQueue);
    printf("  one broker page paint (400 x 1000): %.2f ms (%s the %.0f ms frame)\n", dQueuePaint,
           dQueuePaint <= FRAME_MS ? "within" : "OVER", FRAME_MS);
    printf("  one bid-ask table paint (400 x 1000): %.2f ms (%s the %.0f ms frame)\n", dBookPaint,
           dBookPaint <= FRAME_MS ? "within" : "OVER", FRAME_MS);
}

// Describes str as one complete arrival. pPacket points at the string's own bytes, so the string
// must outlive the event and must not grow while the event is in use. Changing bytes in place is
// seen through it.
CommEventRecord Event(const std::string& str)
{
    CommEventRecord event;
    memset(&event, 0, sizeof(event));
    event.lSize = sizeof(event);
    event.lEvent = COMM_EVENT_DATA;
    event.lValue = COMM_DATA_COMPLETE;
    event.lTotal = event.lReceived = (long)str.size();
    event.pPacket = (BYTE*)str.data();
    return event;
}

// Made from the index alone: a higher index gives a later or equal minute and a larger volume, so
// pushed ticks can carry on where a list ended.
TickRecord Tick(int i)
{
    TickRecord tick;
    memset(&tick, 0, sizeof(tick));
    // Spreads the day's list and its pushes over the session. i = 4800 gives 4800 * 240 / 9800 =
    // 117, and the last of them, 9799, gives 239.
    tick.nMinute = (short)(i * 240 / (DAY_TICKS + PUSHED_TICKS));
    // Seventeen prices from 10000 to 10160 in steps of 10, so the ladder gets thousands of ticks
    // on few distinct prices.
    tick.lPrice = 10000 + (i % 17) * 10;
    tick.dwVolume = 100 * (DWORD)(i + 1);
    tick.lBid = 10080;
    tick.lAsk = 10090;
    return tick;
}

} // namespace

int main()
{
    BenchSettle();
    GetDisplaySettings()->InitDefaultItems();
    // The table must exist before the lookup below, which would otherwise find no stock and end
    // the benchmark.
    AddMarketOf(0x1100, KeyOf);
    CKqView host;
    CPimMain main;
    host.SetStockNavigator(&main);
    const StockKey key = KeyOf(STOCKS - 1);
    StockEntry* pStock = FindStockByKey(&key, FALSE);
    if (pStock == NULL)
    {
        printf("no stock table\n");
        return 1;
    }
    CCutRBottom page(pStock, &host);
    page.ShowFigure(40001);
    const CRect rect(0, 0, 400, 1000);
    page.SetRect(&rect, NULL);
    CDrawRDetailList* pList = page.GetLowerList();

    // A day of ticks in one answer.
    std::string strDay(20, '\0');
    PutAt(strDay, 0, (WORD)0x0603);
    // A freshly advanced serial goes into byte 2, the place of the request number in an answer.
    // The pushes further down leave this byte at 0.
    strDay[2] = (char)AdvanceRequestIndex(0);
    PutAt(strDay, 8, key);
    PutAt(strDay, 16, (long)DAY_TICKS);
    for (int i = 0; i < DAY_TICKS; i++)
        Append(strDay, Tick(i));
    CommEventRecord day = Event(strDay);
    double t0 = BenchMilliseconds();
    // The same answer is delivered 50 times. The row count read afterwards shows whether each load
    // replaced the rows or added to them.
    for (int n = 0; n < LOADS; n++)
        pList->OnQuoteData(&day, &host);
    const double dDay = (BenchMilliseconds() - t0) / LOADS;
    const int nDayRows = pList->GetRowCount();

    // Pushed ticks, one block of one tick each.
    std::string strTick(20, '\0');
    PutAt(strTick, 0, (WORD)0x0A06);
    PutAt(strTick, 16, (long)1);
    // After the 20-byte head come the key at 20, the block's tick count at 28 and the tick at 32.
    // The loop can then change the tick alone by writing at 32.
    Append(strTick, key);
    Append(strTick, (long)1);
    Append(strTick, Tick(0));
    t0 = BenchMilliseconds();
    for (int i = 0; i < PUSHED_TICKS; i++)
    {
        // Indexes go on from 4800, so minute and volume continue from the last tick of the day's
        // answer.
        PutAt(strTick, 32, Tick(DAY_TICKS + i));
        CommEventRecord push = Event(strTick);
        pList->OnQuoteData(&push, &host);
    }
    const double dTicks = BenchMilliseconds() - t0;
    const int nRows = pList->GetRowCount();

    // A whole-market real-time push through the view host.
    const int nBody = GetRealTimeBodySize(0x1101);
    std::string strPush(20, '\0');
    PutAt(strPush, 0, (WORD)0x0A01);
    // The count is a short here, while the tick packets above use a long at the same offset.
    PutAt(strPush, 16, (short)STOCKS);
    for (int i = 0; i < STOCKS; i++)
    {
        std::string r(32 + nBody, '\0');
        PutAt(r, 0, KeyOf(i));
        PutAt(r, 32 + 12, (long)10050);
        PutAt(r, 32 + 16, (DWORD)2000000);
        strPush += r;
    }
    // Offset of the last record, which is the page's own stock: the head plus 4,999 whole records.
    const size_t nMine = 20 + (size_t)(STOCKS - 1) * (32 + nBody);
    t0 = BenchMilliseconds();
    for (int n = 0; n < PUSHES; n++)
    {
        // Raises one value of the page's own record by 100 each time, from 2,000,100 to 2,020,000,
        // so no push repeats the one before for that stock.
        PutAt(strPush, nMine + 32 + 16, (DWORD)(2000000 + 100 * (n + 1)));
        CommEventRecord push = Event(strPush);
        // Goes through the host and not straight to one list, so the time includes handing the
        // push on to the registered tables.
        host.DispatchQuoteData(&push);
    }
    const double dPush = (BenchMilliseconds() - t0) / PUSHES;

    // One paint of the list.
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    // A new memory context has only a one-pixel bitmap, which would clip away nearly all drawing.
    // This one matches the page's 400 x 1000 rectangle.
    HBITMAP hBitmap = ::CreateBitmap(400, 1000, 1, 32, NULL);
    // The old bitmap is kept so that it can be selected back at the end, since a bitmap cannot be
    // deleted while a context holds it.
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    t0 = BenchMilliseconds();
    pList->Draw(&dc, 0, 0);
    ::GdiFlush();
    const double dPaint = BenchMilliseconds() - t0;

    // The price ladder: a day's list, then pushed ticks one by one (each a
    // bisection for its price, no rebuild of the levels).
    page.ShowFigure(40002);
    CDrawRPriceLadder* pLadder = page.GetPriceLadder();
    std::string strLadder(20, '\0');
    PutAt(strLadder, 0, (WORD)0x0601);
    strLadder[2] = (char)AdvanceRequestIndex(0);
    PutAt(strLadder, 8, key);
    PutAt(strLadder, 16, (long)LADDER_TICKS);
    for (int i = 0; i < LADDER_TICKS; i++)
        Append(strLadder, Tick(i));
    CommEventRecord ladderDay = Event(strLadder);
    t0 = BenchMilliseconds();
    for (int n = 0; n < LOADS; n++)
        pLadder->OnQuoteData(&ladderDay, &host);
    const double dLadderDay = (BenchMilliseconds() - t0) / LOADS;
    t0 = BenchMilliseconds();
    for (int i = 0; i < PUSHED_TICKS; i++)
    {
        // Uses the push packet of the tick list again and replaces only its tick. The indexes go
        // on from the 5,000 ticks just loaded.
        PutAt(strTick, 32, Tick(LADDER_TICKS + i));
        CommEventRecord push = Event(strTick);
        pLadder->OnQuoteData(&push, &host);
    }
    const double dLadderPush = BenchMilliseconds() - t0;
    const int nLevels = pLadder->GetLevelCount();
    pLadder->OnKeyDown(VK_UP, 1, 0, &host);
    t0 = BenchMilliseconds();
    pLadder->Draw(&dc, 0, 0);
    ::GdiFlush();
    const double dLadderPaint = BenchMilliseconds() - t0;

    // An index page: title, index table and a full list of related rows.
    StockEntry index;
    // This entry is filled in by hand because AddMarketOf puts only the codes from 600000 upwards
    // into the table.
    index.MakeBlank();
    index.m_key.wMarketType = 0x1100;
    memcpy(index.m_key.szCode, "1A0001", 6);
    CCutRIndexListPage indexPage(&index, &host);
    indexPage.SetRect(&rect, NULL);
    CDrawRDetailList* pRelated = indexPage.GetList();
    // The rows are written directly, without a packet, so that the paint has a full list to draw.
    pRelated->AddRows(60);
    pRelated->SetRowCount(60);
    for (int i = 0; i < 60; i++)
    {
        pRelated->SetCellText(0, i, "BENCH");
        pRelated->SetCellText(1, i, "+10.05");
        pRelated->SetCellText(2, i, "+0.05");
    }
    t0 = BenchMilliseconds();
    // Draws all of the page's figures in order, and the time is for the whole page.
    for (int i = 0; i < indexPage.GetFigureCount(); i++)
        static_cast<CKqDrawObj*>(indexPage.GetFigure(i))->Draw(&dc, 0, 0);
    ::GdiFlush();
    const double dIndexPaint = BenchMilliseconds() - t0;
    // Runs while the bitmap is still selected, since it paints into the same context. Its figures
    // are printed before those of the Shanghai page.
    RunHongKong(host, dc);
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);
    page.RemoveAll();

    // Printed after the last measurement, so console output does not fall into any of the timings
    // above.
    printf("side panel tick list: %d rows of a day, %d after the pushes\n", nDayRows, nRows);
    printf("  0x0603 of %d ticks rebuilding the list: %.3f ms\n", DAY_TICKS, dDay);
    printf("  %d pushed ticks appended one by one: %.2f ms in all\n", PUSHED_TICKS, dTicks);
    printf("  0x0A01 push of %d records to the page's tables: %.3f ms each\n", STOCKS, dPush);
    printf("  one paint of the list (400 x 1000): %.2f ms\n", dPaint);
    printf("price ladder: %d levels\n", nLevels);
    printf("  0x0601 of %d ticks into the ladder: %.3f ms\n", LADDER_TICKS, dLadderDay);
    printf("  %d pushed ticks fed one by one: %.2f ms in all\n", PUSHED_TICKS, dLadderPush);
    printf("  one ladder paint (400 x 1000): %.2f ms (%s the %.0f ms frame)\n", dLadderPaint,
           dLadderPaint <= FRAME_MS ? "within" : "OVER", FRAME_MS);
    printf("  one index page paint (400 x 1000): %.2f ms (%s the %.0f ms frame)\n", dIndexPaint,
           dIndexPaint <= FRAME_MS ? "within" : "OVER", FRAME_MS);
    return 0;
}
