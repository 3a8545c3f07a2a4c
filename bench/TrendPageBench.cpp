// Figures of the stock trend page: 1,000 whole-market realtime pushes of
// 5,000 records to a page holding 241 points (each push writes one point
// and builds one bar), a full 0x0301 load of the day, a 5,000-tick 0x0305,
// and painting a 1600 x 1000 page (price, average and volume) into a
// memory DC. Then, each against one 16 ms frame: the 5,000-record push to a
// page with three overlays, the merge of nine previous days (2,410 points
// with today), painting the overlaid page and one cursor step.
#include "fw/afx.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "bench/BenchClock.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/trend/CutStockTrend.h"
#include "chart/trend/DrawTOverlayTrend.h"
#include "chart/viewhost/KqView.h"
#include "datastore/KqDisk.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include <stdio.h>
#include <string>
#include <vector>

namespace {

const int STOCKS = 5000;
const int PUSHES = 1000;
const int LOADS = 200;
const int TICKS = 5000;
const int PAINTS = 50;

// Appends the raw bytes of v, so its type decides the width in the packet. Callers cast for that
// reason: a short adds 2 bytes, a long or DWORD 4.
template <class T>
void Append(std::string& s, const T& v)
{
    s.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

// Overwrites bytes already in the string and never lengthens it: nAt + sizeof(v) must not exceed
// its size.
template <class T>
void PutAt(std::string& s, size_t nAt, const T& v)
{
    memcpy(&s[nAt], &v, sizeof(v));
}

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

// Shanghai shares 600000.., 240 minutes.
void AddMarket()
{
    MarketBlockHead head;
    memset(&head, 0, sizeof(head));
    strcpy(head.szName, "SH");
    head.wMarketType = 0x1100;
    head.nSubMarketCount = 1;
    head.lDate = 20240305;
    // The block is laid out as the head, one sub-market, a long with the number of stocks, then
    // that many records, with nothing between them. BuildMarketTable must run before main looks up
    // a stock.
    std::string s;
    Append(s, head);
    SubMarketInfo info;
    memset(&info, 0, sizeof(info));
    strcpy(info.szName, "A");
    info.wMarketType = 0x1101;
    info.nStockCount = STOCKS;
    info.nPriceUnit = 1000;
    info.nTotalMinutes = 240;
    // Taken as minutes after midnight these are 9:30 to 11:30 and 13:00 to 15:00. Each lasts 120,
    // which together make the 240 of nTotalMinutes; change them together.
    info.periods[0] = {570, 690};
    info.periods[1] = {780, 900};
    Append(s, info);
    const long lCount = STOCKS;
    Append(s, lCount);
    for (int i = 0; i < STOCKS; i++)
    {
        MarketStockRecord record;
        memset(&record, 0, sizeof(record));
        strcpy(record.szName, "BENCH");
        record.key = KeyOf(i);
        record.lFirstValue = 10000;
        record.lSecondValue = 2400000;
        Append(s, record);
    }
    BuildMarketTable(s.data(), (int)s.size(), STOCKS, NULL, NULL, NULL, TRUE);
}

// Delivers the packet as one finished transfer, with total and received both its full size. The
// event and the string belong to the caller's side and are only sure to last for this call.
void Feed(CCutStockTrend& page, const std::string& str)
{
    CommEventRecord event;
    memset(&event, 0, sizeof(event));
    event.lSize = sizeof(event);
    event.lEvent = COMM_EVENT_DATA;
    event.lValue = COMM_DATA_COMPLETE;
    event.lTotal = event.lReceived = (long)str.size();
    event.pPacket = (BYTE*)str.data();
    page.OnQuoteData(&event, NULL);
}

// Builds the 20-byte answer head: type at 0, request index at 2, requester at 4, the 8-byte key at
// 8, count at 16, and two zero bytes. The requester field is taken from the page that is to
// receive the answer.
std::string Head(WORD wType, const CKqBase& page, const StockKey& key, short nCount)
{
    std::string s(20, '\0');
    PutAt(s, 0, wType);
    s[2] = (char)AdvanceRequestIndex(0);
    PutAt(s, 4, RequesterFieldOf(&page));
    PutAt(s, 8, key);
    PutAt(s, 16, nCount);
    return s;
}

} // namespace

int main()
{
    BenchSettle();
    GetDisplaySettings()->InitDefaultItems();
    AddMarket();
    CKqView host;
    // Code 604999, the last record of the table and also of each push.
    StockKey key = KeyOf(STOCKS - 1);
    StockEntry* pStock = FindStockByKey(&key, FALSE);
    if (pStock == NULL)
    {
        printf("no stock table\n");
        return 1;
    }
    CCutStockTrend page(&host, pStock, 0);

    // A full day of 241 minutes.
    std::string strDay = Head(0x0301, page, key, 241);
    strDay.append(24 + 112, '\0');
    for (int i = 0; i < 241; i++)
    {
        Append(strDay, (long)(10000 + (i % 13) * 10));
        // The volume is cumulative, rising by 1000 a point to 241000 at index 240; the pushes
        // below continue from there.
        Append(strDay, (DWORD)(1000 * (i + 1)));
    }
    double t0 = BenchMilliseconds();
    for (int n = 0; n < LOADS; n++)
        Feed(page, strDay);
    const double dLoad = (BenchMilliseconds() - t0) / LOADS;

    // Pushes of the whole market, the page's stock last.
    const int nBody = GetRealTimeBodySize(0x1101);
    std::string strPush(20, '\0');
    PutAt(strPush, 0, (WORD)0x0A01);
    PutAt(strPush, 16, (short)STOCKS);
    const size_t nFirst = strPush.size();
    for (int i = 0; i < STOCKS; i++)
    {
        std::string r(32 + nBody, '\0');
        PutAt(r, 0, KeyOf(i));
        // Minute 240 is the last point of the day, the one read back after the pushes.
        PutAt(r, 8, (WORD)240);
        strPush += r;
    }
    // Offset of the page's own record: the 20-byte head plus 4999 whole records. Only this record
    // is patched between pushes, so the packet is built once.
    const size_t nMine = nFirst + (size_t)(STOCKS - 1) * (32 + nBody);
    t0 = BenchMilliseconds();
    for (int n = 0; n < PUSHES; n++)
    {
        // Offsets 44 and 48 lie 12 and 16 bytes into the body, behind the 32-byte record head. The
        // price cycles from 10000 to 10049 and ends on 10049, as 999 % 50 is 49.
        PutAt(strPush, nMine + 44, (long)(10000 + n % 50));
        // The cumulative volume must go on from the loaded day: it runs from 241010 to 251000, 10
        // more with each push.
        PutAt(strPush, nMine + 48, (DWORD)(241000 + 10 * (n + 1)));
        Feed(page, strPush);
    }
    const double dPush = (BenchMilliseconds() - t0) / PUSHES;
    // Kept now because the day is loaded again before painting, which would change what the report
    // shows.
    const long lLastPrice = page.GetPoints()[240].lPrice;
    const double dPushedVolume = page.GetLastCumVolume();

    // Ticks of a day in tick mode.
    CCutStockTrend ticks(&host, pStock, TREND_STYLE_TICK);
    std::string strTicks = Head(0x0305, ticks, key, 0);
    strTicks.append(20 + 112, '\0');
    // Here the number of ticks follows the zero bytes as a long, while the count in the head stays
    // 0.
    Append(strTicks, (long)TICKS);
    for (int i = 0; i < TICKS; i++)
    {
        // Spreads the ticks over minutes 0 to 239, about 21 to a minute: tick 4999 gives 1199760 /
        // 5000 = 239. Each tick takes 24 bytes, the last 12 of them zero.
        Append(strTicks, (long)(i * 240 / TICKS));
        Append(strTicks, (long)(10000 + (i % 17) * 10));
        Append(strTicks, (DWORD)(100 * (i + 1)));
        strTicks.append(12, '\0');
    }
    t0 = BenchMilliseconds();
    for (int n = 0; n < LOADS; n++)
    {
        // Brings the page back to 241 points before each load; its cost is part of the figure.
        ticks.Reallocate(241);
        Feed(ticks, strTicks);
    }
    const double dTicks = (BenchMilliseconds() - t0) / LOADS;

    // Painting the page.
    const CRect rect(0, 0, 1600, 1000);
    page.SetRect(&rect, NULL);
    Feed(page, strDay);
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    // A new memory DC holds a 1 x 1 monochrome bitmap, so a 32-bit one of the page's size has to
    // be selected before drawing. The old one is kept to be put back, since a selected bitmap
    // cannot be deleted.
    HBITMAP hBitmap = ::CreateBitmap(1600, 1000, 1, 32, NULL);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    t0 = BenchMilliseconds();
    for (int n = 0; n < PAINTS; n++)
        page.DrawFigures(&dc);
    ::GdiFlush();
    // Read after GdiFlush, so drawing calls still batched by GDI are counted too.
    const double dPaint = (BenchMilliseconds() - t0) / PAINTS;
    ::SelectObject(dc.m_hDC, hOld);

    // Three overlays, each with its day, then the whole market's push.
    for (int i = 0; i < 3; i++)
    {
        StockKey other = KeyOf(i);
        CDrawTOverlayTrend* pOverlay = page.AddOverlay(FindStockByKey(&other, FALSE));
        std::string strOverlay = Head(0x0302, page, key, 241);
        // Head wrote the page's requester field; it is replaced by the overlay's, though the
        // packet is still fed through the page.
        PutAt(strOverlay, 4, RequesterFieldOf(pOverlay));
        strOverlay.append(24 + 112, '\0');
        for (int k = 0; k < 241; k++)
        {
            Append(strOverlay, (long)(10000 + (k % 7) * 10));
            Append(strOverlay, (DWORD)(500 * (k + 1)));
        }
        Feed(page, strOverlay);
    }
    t0 = BenchMilliseconds();
    for (int n = 0; n < PUSHES; n++)
    {
        // Continues above the 251000 reached by the first pushes, up to 261000. The price keeps
        // its last value, 10049.
        PutAt(strPush, nMine + 48, (DWORD)(251000 + 10 * (n + 1)));
        Feed(page, strPush);
    }
    const double dOverlayPush = (BenchMilliseconds() - t0) / PUSHES;
    ::SelectObject(dc.m_hDC, hBitmap);
    t0 = BenchMilliseconds();
    for (int n = 0; n < PAINTS; n++)
        page.DrawFigures(&dc);
    ::GdiFlush();
    const double dOverlayPaint = (BenchMilliseconds() - t0) / PAINTS;
    t0 = BenchMilliseconds();
    for (int n = 0; n < PUSHES; n++)
        page.MoveCursor(n % 241, 300);
    const double dCursor = (BenchMilliseconds() - t0) / PUSHES;
    ::SelectObject(dc.m_hDC, hOld);

    // Nine previous days merged into a page of today.
    CCutStockTrend days(&host, pStock, 0);
    std::vector<std::string> dayAnswers;
    // Nine earlier days and, last, 20240305, the date given to the market in AddMarket.
    const long alDates[] = {20240221, 20240222, 20240223, 20240226, 20240227, 20240228, 20240229, 20240301, 20240304, 20240305};
    for (long lDate : alDates)
    {
        // Only the first 16 bytes of the head are kept. The date then stands at 16, a price at 20,
        // the count at 136 behind 112 zero bytes, and the points start at 140. Each point takes 20
        // bytes.
        std::string str = Head(0x0304, days, key, 2).substr(0, 16);
        Append(str, lDate);
        Append(str, (long)10000);
        str.append(112, '\0');
        Append(str, (short)241);
        str.append(2, '\0');
        for (int k = 0; k < 241; k++)
        {
            Append(str, (long)(10000 + (k % 11) * 10));
            Append(str, (DWORD)(800 * (k + 1)));
            str.append(12, '\0');
        }
        dayAnswers.push_back(str);
    }
    dayAnswers.back().replace(16, 4, std::string(4, '\0'));   // the last is today (date 0)
    double dMerge = 0.0;
    int nMergedPoints = 0;
    for (int n = 0; n < LOADS / 10; n++)
    {
        // Returns the page to today alone and then asks for nine days more, so each round merges
        // from the same start. Both commands stay outside the clock.
        days.OnCommand(TREND_COMMAND_TODAY, 0);
        days.OnCommand(TREND_COMMAND_DAYS_BASE + 9, 0);
        t0 = BenchMilliseconds();
        for (const std::string& str : dayAnswers)
            Feed(days, str);
        dMerge += BenchMilliseconds() - t0;
        nMergedPoints = days.GetPointCapacity();
    }
    // The divisor must match the loop's 20 rounds, LOADS / 10.
    dMerge /= LOADS / 10;
    ::DeleteObject(hBitmap);

    printf("trend page: %d points; after the pushes the last point %ld, total volume %.0f\n", page.GetPointCount(),
           lLastPrice, dPushedVolume);
    printf("  realtime push of %d records: %.3f ms each (%d pushes)\n", STOCKS, dPush, PUSHES);
    printf("  full 0x0301 load of 241 minutes: %.3f ms\n", dLoad);
    printf("  0x0305 of %d ticks: %.3f ms\n", TICKS, dTicks);
    printf("  painting 1600 x 1000: %.2f ms\n", dPaint);
    printf("  against one 16 ms frame:\n");
    printf("    push of %d records to a page with three overlays: %.3f ms\n", STOCKS, dOverlayPush);
    printf("    merging nine days (%d points with today): %.3f ms\n", nMergedPoints, dMerge);
    printf("    painting the overlaid page 1600 x 1000: %.2f ms\n", dOverlayPaint);
    printf("    one cursor step: %.2f us\n", dCursor * 1000.0);
    return 0;
}
