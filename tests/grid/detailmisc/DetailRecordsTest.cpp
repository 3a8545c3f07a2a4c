// The records behind the price distribution, the daily-bar detail and the
// index minute detail: answers checked against their bytes, rows built,
// combined, sorted and grown by pushes.
#include "grid/detail/DetailAnswerRecords.h"
#include "grid/detail/IndexMinuteList.h"
#include "grid/detail/SpreadRows.h"
#include "grid/detail/TechBarList.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One tick as the tests spell it out. Whether dwVolume is a running total or the size of a single
// trade depends on the bPerTrade flag given to AddTicks.
struct TickIn
{
    short nMinute;
    long lPrice;
    DWORD dwVolume;
    long lBid;
    long lAsk;
};

// Packs the ticks into 24-byte records: minute at 0, price at 4, volume at 8, bid at 12, ask at
// 16. The bytes at 2-3 and 20-23 stay zero. A change of the record layout has to be repeated in
// these offsets.
std::vector<BYTE> Ticks(const std::vector<TickIn>& ticks)
{
    std::vector<BYTE> bytes(ticks.size() * 24);
    for (size_t i = 0; i < ticks.size(); ++i)
    {
        BYTE* p = &bytes[i * 24];
        memcpy(p, &ticks[i].nMinute, 2);
        memcpy(p + 4, &ticks[i].lPrice, 4);
        memcpy(p + 8, &ticks[i].dwVolume, 4);
        memcpy(p + 12, &ticks[i].lBid, 4);
        memcpy(p + 16, &ticks[i].lAsk, 4);
    }
    return bytes;
}

// The packed bytes live only for this call, so tests that read rows afterwards depend on the rows
// keeping no pointer into them. A failed ASSERT leaves only this helper; the calling test runs on.
void AddTicks(CSpreadRows& rows, const std::vector<TickIn>& ticks, BOOL bPerTrade = FALSE, int nClose = 240)
{
    std::vector<BYTE> bytes = Ticks(ticks);
    ASSERT_TRUE(rows.AddTicks(bytes.data(), (int)ticks.size(), bPerTrade, nClose));
}

// Prices in current row order, so one comparison checks which rows exist and how they are sorted.
std::vector<long> Prices(const CSpreadRows& rows)
{
    std::vector<long> out;
    for (int i = 0; i < rows.GetCount(); ++i)
        out.push_back(rows.GetRow(i)->lPrice);
    return out;
}

// ---------------------------------------------------------------- answers

std::vector<BYTE> Answer(long lCount, int nRecords, int nRecordSize, bool bShortCount = false)
{
    // The records are filled with 0x5A instead of zero. With an int16 count the bytes 18-19 keep
    // that filler, so code reading four bytes for a count of 5 would get 0x5A5A0005 and refuse a
    // good answer.
    std::vector<BYTE> bytes(20 + (size_t)nRecords * nRecordSize, 0x5A);
    if (bShortCount)
    {
        short n = (short)lCount;
        memcpy(&bytes[16], &n, 2);
    }
    else
        memcpy(&bytes[16], &lCount, 4);
    return bytes;
}

// Both readers must accept a count only when its records fit behind the 20-byte head. Surplus
// bytes are allowed, since the count and not the packet length decides how many records there are.
TEST(DetailAnswerRecords, CountsAreCheckedAgainstTheBytes)
{
    // The overflow case works because 0x7FFFFFFF * 24 wraps to -24 in 32 bits, which a signed
    // comparison would find smaller than the 72 bytes present. The size check therefore needs a
    // wider product or a division.
    struct Case
    {
        const char* what;
        long lCount;
        int nRecords;
        bool bShort;
        BOOL bTaken;
    } cases[] = {
        {"count and bytes agree", 3, 3, false, TRUE},
        {"no records", 0, 0, false, TRUE},
        {"bytes beyond the count", 2, 3, false, TRUE},
        {"one record more than the bytes", 4, 3, false, FALSE},
        {"a negative count", -1, 3, false, FALSE},
        {"a count whose bytes overflow 32 bits", 0x7FFFFFFF, 3, false, FALSE},
        {"an int16 count that fits", 5, 5, true, TRUE},
        {"an int16 count past the bytes", 6, 5, true, FALSE},
        {"a negative int16 count", -2, 5, true, FALSE},
    };
    for (const Case& c : cases)
    {
        std::vector<BYTE> bytes = Answer(c.lCount, c.nRecords, 24, c.bShort);
        DetailAnswerRecords records;
        BOOL bTaken = c.bShort ? GetShortCountedRecords(bytes.data(), (long)bytes.size(), 24, records)
                               : GetCountedRecords(bytes.data(), (long)bytes.size(), 24, records);
        EXPECT_EQ(c.bTaken, bTaken) << c.what;
        // A refused answer must leave a zero count and a NULL pointer, so a caller that loops over
        // the result without looking at the return value does nothing.
        EXPECT_EQ(bTaken ? (int)c.lCount : 0, records.nCount) << c.what;
        EXPECT_EQ(bTaken ? bytes.data() + 20 : NULL, records.pFirst) << c.what;
    }
}

TEST(DetailAnswerRecords, ShortPacketsGiveNothing)
{
    // The buffer is a complete head with a zero count. Passing 19 as the length makes it one byte
    // too short, so the refusal comes from the length and not from the content.
    std::vector<BYTE> bytes = Answer(0, 0, 24);
    DetailAnswerRecords records;
    EXPECT_FALSE(GetCountedRecords(bytes.data(), 19, 24, records));
    EXPECT_FALSE(GetShortCountedRecords(bytes.data(), 19, 16, records));
    EXPECT_FALSE(GetCountedRecords(NULL, 100, 24, records));
    EXPECT_EQ(0, records.nCount);
}

// ---------------------------------------------------------------- price distribution

TEST(SpreadRows, RowsGoFromTheHighestPriceDown)
{
    CSpreadRows rows;
    // The volumes are running totals, so a row gets the difference to the tick before: 100 at
    // 1002, 300 - 100 = 200 at 1000 and 600 - 300 = 300 at 1001.
    AddTicks(rows, {{1, 1002, 100, 1001, 1002}, {2, 1000, 300, 1000, 1001}, {3, 1001, 600, 1000, 1001}});
    EXPECT_EQ((std::vector<long>{1002, 1001, 1000}), Prices(rows));
    EXPECT_EQ(100, rows.GetRow(0)->lVolume);
    EXPECT_EQ(300, rows.GetRow(1)->lVolume);
    EXPECT_EQ(200, rows.GetRow(2)->lVolume);
    EXPECT_EQ(600u, rows.GetLastTotal());
}

// The whole trade goes to the side whose price is closer: inner for the bid, outer for the ask. At
// equal distance it is halved; 301 is odd so that the rounding shows, 301 / 2 = 150 inside and the
// remaining 151 outside.
TEST(SpreadRows, TradesSplitByTheNearerSide)
{
    struct Case
    {
        const char* what;
        long lPrice, lBid, lAsk;
        long lInner, lOuter;
    } cases[] = {
        {"between bid and ask: the odd share goes outside", 1001, 1000, 1002, 150, 151},
        {"at the ask", 1002, 1000, 1002, 0, 301},
        {"at the bid", 1000, 1000, 1002, 301, 0},
        {"nearer the bid", 1001, 1000, 1003, 301, 0},
    };
    for (const Case& c : cases)
    {
        // Fresh rows for each case make the first total, 301, count as the traded volume in full.
        CSpreadRows rows;
        AddTicks(rows, {{5, c.lPrice, 301, c.lBid, c.lAsk}});
        ASSERT_EQ(1, rows.GetCount()) << c.what;
        EXPECT_EQ(c.lInner, rows.GetRow(0)->lInner) << c.what;
        EXPECT_EQ(c.lOuter, rows.GetRow(0)->lOuter) << c.what;
    }
}

// The close is minute 240, the default of AddTicks. Before it, a tick whose total has not grown is
// ignored even at a new price; from it on, such a tick opens a row with volume 0.
TEST(SpreadRows, AnUnchangedVolumeCountsOnlyAfterTheCloseAtANewPrice)
{
    CSpreadRows rows;
    AddTicks(rows, {{10, 1000, 500, 999, 1000}, {11, 1001, 500, 1000, 1001}});
    EXPECT_EQ((std::vector<long>{1000}), Prices(rows));

    CSpreadRows closed;
    // The last tick is repeated on purpose: 1001 already has its row by then, so the second one
    // must not add another.
    AddTicks(closed, {{239, 1000, 500, 999, 1000}, {240, 1001, 500, 1000, 1001}, {240, 1001, 500, 1000, 1001}});
    EXPECT_EQ((std::vector<long>{1001, 1000}), Prices(closed));
    EXPECT_EQ(0, closed.GetRow(0)->lVolume);
}

TEST(SpreadRows, PerTradeVolumesAddUpAndTicksWithoutPriceAreSkipped)
{
    // Here volumes are added as they stand, so the equal 200s both count: 200 + 200 = 400. The
    // first trade is at the ask and goes outside, the other at the bid and goes inside. The 900
    // without a price must not show up anywhere.
    CSpreadRows rows;
    AddTicks(rows, {{1, 1000, 200, 999, 1000}, {1, 0, 900, 0, 0}, {2, 1000, 200, 1000, 1001}, {3, 990, 50, 990, 991}},
             TRUE);
    EXPECT_EQ((std::vector<long>{1000, 990}), Prices(rows));
    EXPECT_EQ(400, rows.GetRow(0)->lVolume);
    EXPECT_EQ(200, rows.GetRow(0)->lOuter);
    EXPECT_EQ(200, rows.GetRow(0)->lInner);
    EXPECT_EQ(50, rows.GetRow(1)->lVolume);
}

TEST(SpreadRows, ARecordWithoutGrowthAtANewPriceMakesNoRow)
{
    CSpreadRows rows;
    AddTicks(rows, {{1, 1000, 500, 999, 1000}});
    // The fields are price, running total, bid and ask. The total equals the 500 already counted,
    // so the new price 1005 brings no volume and no row.
    SpreadQuote quote = {1005, 500, 1004, 1005};
    EXPECT_EQ(CSpreadRows::QUOTE_NOTHING, rows.AddQuote(quote, FALSE));
    EXPECT_EQ(1, rows.GetCount());
    EXPECT_EQ(500u, rows.GetLastTotal());

    // Growth is measured from the last total: 800 - 500 = 300, traded at the ask and so all outer.
    // The new row sorts in above 1000.
    quote.dwVolume = 800;
    EXPECT_EQ(CSpreadRows::QUOTE_ROW_ADDED, rows.AddQuote(quote, FALSE));
    EXPECT_EQ((std::vector<long>{1005, 1000}), Prices(rows));
    EXPECT_EQ(300, rows.GetRow(0)->lVolume);
    EXPECT_EQ(300, rows.GetRow(0)->lOuter);
    // Only total, price and bid change; the ask stays 1005. The extra 900 - 800 = 100 is at the
    // bid, so it is inner, and the existing row rises from 500 to 600.
    quote.dwVolume = 900;
    quote.lPrice = 1000;
    quote.lBid = 1000;
    EXPECT_EQ(CSpreadRows::QUOTE_ROW_CHANGED, rows.AddQuote(quote, FALSE));
    EXPECT_EQ(600, rows.GetRow(1)->lVolume);
    EXPECT_EQ(100, rows.GetRow(1)->lInner);
}

TEST(SpreadRows, AnIndexTradeIsNotSplit)
{
    // The TRUE passed to AddQuote marks an index. There is no bid or ask to compare with, so the
    // volume is counted while both sides stay 0.
    CSpreadRows rows;
    SpreadQuote quote = {300000, 7000, 0, 0};
    EXPECT_EQ(CSpreadRows::QUOTE_ROW_ADDED, rows.AddQuote(quote, TRUE));
    EXPECT_EQ(7000, rows.GetRow(0)->lVolume);
    EXPECT_EQ(0, rows.GetRow(0)->lInner + rows.GetRow(0)->lOuter);
}

// After a sort the rows need not be in price order any more, so a lookup that relies on descending
// prices could miss a row and add a second one for the same price. Each column and direction is
// tried with both an existing and a new price.
TEST(SpreadRows, AfterAUserSortAPriceStillHasOneRow)
{
    for (int nColumn : {11066, 11067, 11068, 11069, 11070})
    {
        for (BOOL bAscending : {TRUE, FALSE})
        {
            CSpreadRows rows;
            AddTicks(rows, {{1, 1002, 100, 1001, 1002}, {2, 1000, 400, 1000, 1001}, {3, 1001, 1000, 1000, 1001},
                            {4, 1003, 1100, 1002, 1003}});
            rows.SortByColumn(nColumn, bAscending);
            for (long lPrice : {1000L, 1001L, 1002L, 1003L})
                EXPECT_GE(rows.FindPrice(lPrice), 0) << nColumn << " " << lPrice;
            // The row of 1001 held 1000 - 400 = 600 and the last total was 1100, so 1500 adds 400
            // and gives 1000. The next quote, at the new price 999, adds 1600 - 1500 = 100.
            SpreadQuote quote = {1001, 1500, 1000, 1001};
            EXPECT_EQ(CSpreadRows::QUOTE_ROW_CHANGED, rows.AddQuote(quote, FALSE)) << nColumn;
            quote = {999, 1600, 999, 1000};
            EXPECT_EQ(CSpreadRows::QUOTE_ROW_ADDED, rows.AddQuote(quote, FALSE)) << nColumn;
            EXPECT_EQ(5, rows.GetCount()) << nColumn << " " << bAscending;
            EXPECT_EQ(1000, rows.GetRow(rows.FindPrice(1001))->lVolume) << nColumn;
            EXPECT_EQ(100, rows.GetRow(rows.FindPrice(999))->lVolume) << nColumn;
        }
    }
}

// The row volumes are 100 at 1002, 300 at 1000 and 600 at 1001. Ascending by 11067 follows these
// volumes, while 11066 follows the price.
TEST(SpreadRows, SortingOrdersTheColumn)
{
    CSpreadRows rows;
    AddTicks(rows, {{1, 1002, 100, 1001, 1002}, {2, 1000, 400, 1000, 1001}, {3, 1001, 1000, 1000, 1001}});
    rows.SortByColumn(11067, TRUE);
    EXPECT_EQ((std::vector<long>{1002, 1000, 1001}), Prices(rows));
    rows.SortByColumn(11066, TRUE);
    EXPECT_EQ((std::vector<long>{1000, 1001, 1002}), Prices(rows));
    rows.SortByColumn(11066, FALSE);
    EXPECT_EQ((std::vector<long>{1002, 1001, 1000}), Prices(rows));
}

// The two volumes add up to 4,000,000,000, above the signed 32-bit limit of 2,147,483,647. A sum
// kept in a long would turn negative and spoil the percentage.
TEST(SpreadRows, SharesSumInSixtyFourBits)
{
    CSpreadRows rows;
    AddTicks(rows, {{1, 1000, 2000000000u, 999, 1000}, {2, 1001, 2000000000u, 1000, 1001}}, TRUE);
    double dShare = 0;
    ASSERT_TRUE(rows.GetShare(0, dShare));
    EXPECT_DOUBLE_EQ(50.0, dShare);
}

// The tick at 239 has no growth and makes no row; the one at 240 makes a row of volume 0. The
// total is then 0, and GetShare must return FALSE instead of dividing by it. A row index past the
// end is refused as well.
TEST(SpreadRows, AllZeroVolumesHaveNoShare)
{
    CSpreadRows rows;
    AddTicks(rows, {{239, 1000, 0, 999, 1000}, {240, 1001, 0, 1000, 1001}});
    ASSERT_EQ(1, rows.GetCount());
    double dShare = 1;
    EXPECT_FALSE(rows.GetShare(0, dShare));
    EXPECT_FALSE(rows.GetShare(5, dShare));
}

TEST(SpreadRows, BarScaleInVolumeUnits)
{
    CSpreadRows rows;
    long lMaximum = -1;
    // Without rows there is no scale, and the caller has to check the return value before using
    // the maximum.
    EXPECT_FALSE(rows.GetBarMaximum(100, lMaximum));
    AddTicks(rows, {{1, 1000, 50, 999, 1000}});
    // The maximum is divided down to whole units, 50 / 100 = 0, and a zero scale is reported as
    // FALSE although the output is written.
    EXPECT_FALSE(rows.GetBarMaximum(100, lMaximum)) << "50 shares are no whole lot";
    EXPECT_EQ(0, lMaximum);
    // a second answer adds to the rows: outer 50 + 250, inner 70
    AddTicks(rows, {{1, 1000, 250, 999, 1000}, {2, 1000, 320, 1000, 1001}});
    // Running totals start again at 0 with each AddTicks call: the 250 counts in full, not as 250
    // - 50. That gives 300 outer, and 300 / 100 = 3.
    EXPECT_TRUE(rows.GetBarMaximum(100, lMaximum));
    EXPECT_EQ(3, lMaximum);
    // A unit of 0 means no division. The result 300 also shows that the scale is the larger of the
    // two sides, not their sum of 370.
    EXPECT_TRUE(rows.GetBarMaximum(0, lMaximum));
    EXPECT_EQ(300, lMaximum);
}

// ---------------------------------------------------------------- daily bars

struct BarIn
{
    DWORD dwDate;
    long lOpen, lHigh, lLow, lClose;
    DWORD dwVolume;
};

// Packs the bars into 32-byte records: date at 0, the four prices at 4 to 16, volume at 24. The
// bytes at 20-23 and 28-31 are not set by the tests and stay zero.
std::vector<BYTE> Bars(const std::vector<BarIn>& bars)
{
    std::vector<BYTE> bytes(bars.size() * 32, 0);
    for (size_t i = 0; i < bars.size(); ++i)
    {
        BYTE* p = &bytes[i * 32];
        memcpy(p, &bars[i].dwDate, 4);
        memcpy(p + 4, &bars[i].lOpen, 4);
        memcpy(p + 8, &bars[i].lHigh, 4);
        memcpy(p + 12, &bars[i].lLow, 4);
        memcpy(p + 16, &bars[i].lClose, 4);
        memcpy(p + 24, &bars[i].dwVolume, 4);
    }
    return bytes;
}

// Hands the bars to the list as one answer and passes on its result, the number of dates that were
// new. Without a period the bars stay as they are.
int Merge(CTechBarList& list, const std::vector<BarIn>& bars, const PeriodRequest* pPeriod = NULL)
{
    std::vector<BYTE> bytes = Bars(bars);
    return list.Merge(bytes.data(), (int)bars.size(), pPeriod);
}

// Derives all prices from the close, so a close above 10 keeps every price above zero and the bar
// is not dropped.
BarIn Day(DWORD dwDate, long lClose, DWORD dwVolume = 1000)
{
    return {dwDate, lClose - 5, lClose + 10, lClose - 10, lClose, dwVolume};
}

std::vector<DWORD> Dates(const CTechBarList& list)
{
    std::vector<DWORD> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetBar(i)->bar.dwTime);
    return out;
}

// The second answer overlaps the first in two dates, so only 20240102 counts as new. The
// overlapping bars are replaced in place, and the list stays in ascending date order although the
// older bar arrived later.
TEST(TechBarList, RepeatedBarsLeaveOneBarPerDate)
{
    CTechBarList list;
    EXPECT_EQ(3, Merge(list, {Day(20240103, 1010), Day(20240104, 1020), Day(20240105, 1030)}));
    EXPECT_EQ(1, Merge(list, {Day(20240102, 1000), Day(20240103, 1011), Day(20240104, 1021)}));
    EXPECT_EQ((std::vector<DWORD>{20240102, 20240103, 20240104, 20240105}), Dates(list));
    EXPECT_EQ(1011, list.GetBar(1)->bar.lClose) << "the newer answer's bar of a date wins";
}

// One zero among the four prices, or an unusable date, is enough to drop a bar. The bad bar sits
// between two good ones to show that the rest of the answer is still read.
TEST(TechBarList, BarsWithAZeroPriceAreDropped)
{
    struct Case
    {
        const char* what;
        BarIn bar;
    } cases[] = {
        {"zero open", {20240103, 0, 1010, 990, 1000, 5}},
        {"zero high", {20240103, 1000, 0, 990, 1000, 5}},
        {"zero low", {20240103, 1000, 1010, 0, 1000, 5}},
        {"zero close", {20240103, 1000, 1010, 990, 0, 5}},
        {"no date", {0, 1000, 1010, 990, 1000, 5}},
        {"an empty-date marker", {0x7FFFFFFF, 1000, 1010, 990, 1000, 5}},
    };
    for (const Case& c : cases)
    {
        CTechBarList list;
        Merge(list, {Day(20240102, 1000), c.bar, Day(20240104, 1020)});
        EXPECT_EQ((std::vector<DWORD>{20240102, 20240104}), Dates(list)) << c.what;
    }
}

TEST(TechBarList, FiveBarAverages)
{
    CTechBarList list;
    Merge(list, {Day(20240102, 1000, 10), Day(20240103, 1010, 20), Day(20240104, 1020, 30), Day(20240105, 1030, 40),
                 Day(20240108, 1043, 55), Day(20240109, 1100, 60)});
    // The first four bars have fewer than five bars to average, so they carry their own close and
    // volume.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(list.GetBar(i)->bar.lClose, list.GetBar(i)->lAverageClose) << i;
        EXPECT_EQ(list.GetBar(i)->bar.dwVolume, list.GetBar(i)->dwAverageVolume) << i;
    }
    // Integer division cuts the fraction: 5103 / 5 gives 1020. The volumes give 155 / 5 = 31. At
    // the sixth bar the window moves on and the first close drops out, 5203 / 5 = 1040.
    EXPECT_EQ((1000 + 1010 + 1020 + 1030 + 1043) / 5, list.GetBar(4)->lAverageClose);
    EXPECT_EQ(31u, list.GetBar(4)->dwAverageVolume);
    EXPECT_EQ((1010 + 1020 + 1030 + 1043 + 1100) / 5, list.GetBar(5)->lAverageClose);
}

// Five volumes of 3,000,000,000 sum to 15,000,000,000. In 32 bits that wraps to 2,115,098,112 and
// the average would come out as 423,019,622; the true average fits a DWORD again.
TEST(TechBarList, TheVolumeAverageSumsInSixtyFourBits)
{
    CTechBarList list;
    const DWORD dwBig = 3000000000u;
    Merge(list, {Day(20240102, 1000, dwBig), Day(20240103, 1000, dwBig), Day(20240104, 1000, dwBig),
                 Day(20240105, 1000, dwBig), Day(20240108, 1000, dwBig)});
    EXPECT_EQ(dwBig, list.GetBar(4)->dwAverageVolume);
}

// The kept row is an index, so it has to move by the number of bars inserted before it: 0 + 2 = 2
// still points at 20240108. The value -1 means no kept row and must not be shifted into a valid
// index.
TEST(TechBarList, TheKeptRowFollowsOlderBars)
{
    CTechBarList list;
    Merge(list, {Day(20240108, 1000), Day(20240109, 1010), Day(20240110, 1020)});
    list.SetKeptRow(0);
    EXPECT_EQ(2, Merge(list, {Day(20240104, 990), Day(20240105, 995)}));
    EXPECT_EQ(2, list.GetKeptRow());
    EXPECT_EQ(20240108u, list.GetBar(list.GetKeptRow())->bar.dwTime);
    list.SetKeptRow(-1);
    Merge(list, {Day(20240103, 980)});
    EXPECT_EQ(-1, list.GetKeptRow());
}

TEST(TechBarList, WeeksAreCombinedFromDays)
{
    CTechBarList list;
    PeriodRequest period;
    memset(&period, 0, sizeof(period));
    period.wMultiplier = 5;
    period.wPeriodCode = 16;
    // two full weeks and a Monday
    Merge(list,
          {Day(20240101, 1000, 1), Day(20240102, 1001, 1), Day(20240103, 1002, 1), Day(20240104, 1003, 1),
           Day(20240105, 1004, 1), Day(20240108, 1005, 1), Day(20240109, 1006, 1), Day(20240110, 1007, 1),
           Day(20240111, 1008, 1), Day(20240112, 1009, 1), Day(20240115, 1010, 1)},
          &period);
    // The raw count still gives the days, while GetCount and GetBar work on the combined rows.
    EXPECT_EQ(11, list.GetRawCount());
    ASSERT_EQ(3, list.GetCount());
    // A combined bar adds up the volumes of its days, 5 times 1, and takes the close of the last
    // one. The unfinished week at the end also gets a bar.
    EXPECT_EQ(5u, list.GetBar(0)->bar.dwVolume);
    EXPECT_EQ(1004, list.GetBar(0)->bar.lClose);
    EXPECT_EQ(1010, list.GetBar(2)->bar.lClose);
}

// The bars' own dates, and not their positions, are compared, so each expectation shows which bar
// moved where. Descending by 11026 follows the volumes 30, 20, 10.
TEST(TechBarList, SortingByAComputedColumn)
{
    CTechBarList list;
    Merge(list, {{20240102, 1000, 1100, 990, 1050, 10}, {20240103, 1050, 1060, 900, 950, 30},
                 {20240104, 950, 980, 940, 960, 20}});
    list.SortByColumn(11021, TRUE);
    EXPECT_EQ((std::vector<DWORD>{20240103, 20240104, 20240102}), Dates(list));
    list.SortByColumn(11026, FALSE);
    EXPECT_EQ((std::vector<DWORD>{20240103, 20240104, 20240102}), Dates(list));
    list.SortByColumn(11020, TRUE);
    EXPECT_EQ((std::vector<DWORD>{20240102, 20240103, 20240104}), Dates(list));
    // The list is put in date order first, so it is visible that a column id the list does not
    // know leaves the rows untouched, even with a descending sort.
    list.SortByColumn(11099, FALSE);
    EXPECT_EQ((std::vector<DWORD>{20240102, 20240103, 20240104}), Dates(list));
}

// For period types 1 and 5 the last eight digits are month, day, hour and minute: 3612141035 gives
// 12/14 10:35 and the leading 36 is not shown. Such values exceed a signed 32-bit integer, so the
// date must stay a DWORD. The other types listed read the number as year, month and day, including
// the out-of-range -1.
TEST(TechBarList, DateTexts)
{
    struct Case
    {
        DWORD dwDate;
        int nPeriodType;
        const char* text;
    } cases[] = {
        {3612141035u, 1, "12/14 10:35"}, {3612141500u, 5, "12/14 15:00"}, {20261214, 6, "2026/12/14"},
        {20261214, 9, "2026/12/14"},     {20261214, 0, "2026/12/14"},     {20261214, 10, "2026/12/14"},
        {20261214, -1, "2026/12/14"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, (LPCSTR)CTechBarList::FormatDate(c.dwDate, c.nPeriodType)) << c.nPeriodType;
}

// ---------------------------------------------------------------- index minutes

std::vector<BYTE> Minutes(int nCount, const std::vector<int>& empty = {})
{
    // Each 16-byte record holds the index value at 0, volume at 4, amount at 8 and the two counts
    // at 12 and 14. Volume and amount are running totals, 1000 and 50 more per minute. Minutes
    // named in empty stay all zero.
    std::vector<BYTE> bytes((size_t)nCount * 16, 0);
    for (int i = 0; i < nCount; ++i)
    {
        if (std::find(empty.begin(), empty.end(), i) != empty.end())
            continue;
        BYTE* p = &bytes[(size_t)i * 16];
        long lValue = 300000 + i;
        DWORD dwVolume = 1000 * (DWORD)(i + 1);
        float fAmount = 50.0f * (float)(i + 1);
        short nUp = (short)(i % 7), nDown = (short)(i % 5);
        memcpy(p, &lValue, 4);
        memcpy(p + 4, &dwVolume, 4);
        memcpy(p + 8, &fAmount, 4);
        memcpy(p + 12, &nUp, 2);
        memcpy(p + 14, &nDown, 2);
    }
    return bytes;
}

std::vector<int> MinuteList(const CIndexMinuteList& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetRow(i)->nMinute);
    return out;
}

// Minutes 0 to 240 give 240 / 5 + 1 = 49 rows. The step volume is the growth since the row before:
// minute 5 has 6000 - 1000 = 5000, and the first row counts from 0.
TEST(IndexMinuteList, FiveMinuteRowsOfAFullDay)
{
    std::vector<BYTE> bytes = Minutes(241);
    CIndexMinuteList five(5);
    EXPECT_EQ(49, five.Build(bytes.data(), 241));
    std::vector<int> expected;
    for (int m = 0; m <= 240; m += 5)
        expected.push_back(m);
    EXPECT_EQ(expected, MinuteList(five));
    EXPECT_EQ(5000u, five.GetRow(1)->dwStepVolume);
    EXPECT_EQ(1000u, five.GetRow(0)->dwStepVolume);

    CIndexMinuteList one(1);
    EXPECT_EQ(241, one.Build(bytes.data(), 241));
    CIndexMinuteList odd(5);
    // With 238 records the last minute is 237, no multiple of five; it must still get a row so
    // that the table ends with the latest state.
    std::vector<BYTE> shorter = Minutes(238);
    odd.Build(shorter.data(), 238);
    EXPECT_EQ(237, MinuteList(odd).back()) << "the last record counts in the five-minute table";
}

TEST(IndexMinuteList, AZeroVolumeMinuteGivesNoRow)
{
    std::vector<BYTE> bytes = Minutes(10, {3, 5});
    CIndexMinuteList one(1);
    one.Build(bytes.data(), 10);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 4, 6, 7, 8, 9}), MinuteList(one));
    // Row 3 is minute 4, because minute 3 is left out: 5000 - 3000 = 2000. Taking the empty
    // record's total of 0 as the base would give 5000.
    EXPECT_EQ(2000u, one.GetRow(3)->dwStepVolume) << "minute 4 counts from minute 2";
    CIndexMinuteList five(5);
    five.Build(bytes.data(), 10);
    // Minute 5 would be due but is empty, and no neighbour takes its place. Minute 9 is there only
    // as the last record.
    EXPECT_EQ((std::vector<int>{0, 9}), MinuteList(five));
}

// A push holds minute, value, total volume, total amount and the two counts. It is taken only if
// its minute is later than the newest row and its total volume has grown.
TEST(IndexMinuteList, PushesAddNewMinutesOnly)
{
    std::vector<BYTE> bytes = Minutes(20);
    CIndexMinuteList one(1);
    one.Build(bytes.data(), 20);
    EXPECT_FALSE(one.TakePush({19, 300500, 25000, 2000.0f, 3, 4})) << "the last row's minute";
    EXPECT_FALSE(one.TakePush({20, 300500, 20000, 2000.0f, 3, 4})) << "no volume since the last row";
    EXPECT_TRUE(one.TakePush({20, 300500, 26000, 1100.0f, 3, 4}));
    EXPECT_EQ(21, one.GetCount());
    // The step is 26000 - 20000 = 6000, so the refused push with 25000 must not have moved the
    // base. The amount grows likewise from 1000 to 1100.
    EXPECT_EQ(6000u, one.GetRow(20)->dwStepVolume);
    EXPECT_FLOAT_EQ(100.0f, one.GetRow(20)->fStepAmount);

    CIndexMinuteList five(5);
    five.Build(bytes.data(), 20);
    // The newest row is minute 19, the last record. Minute 21 is later but no multiple of five, so
    // only 25 is taken.
    EXPECT_FALSE(five.TakePush({21, 300500, 26000, 1100.0f, 3, 4}));
    EXPECT_TRUE(five.TakePush({25, 300500, 26000, 1100.0f, 3, 4}));
}

// The descending sort puts minute 0 into the last row. A check against that row would take the
// push for minute 19 as new and add the minute twice, so the newest minute has to be found
// independently of row order.
TEST(IndexMinuteList, AfterASortPushesCompareWithTheNewestMinute)
{
    std::vector<BYTE> bytes = Minutes(20);
    CIndexMinuteList one(1);
    one.Build(bytes.data(), 20);
    one.SortByColumn(11040, FALSE, 300000);
    EXPECT_EQ(0, one.GetRow(19)->nMinute);
    EXPECT_FALSE(one.TakePush({19, 300500, 25000, 2000.0f, 3, 4}));
    EXPECT_EQ(20, one.GetCount());
}

TEST(IndexMinuteList, AZeroValueTakesTheOneBefore)
{
    std::vector<BYTE> bytes = Minutes(3);
    long lZero = 0;
    // Zeroes the values of records 0 and 2 only; their volumes stay, so both still get a row.
    memcpy(&bytes[0], &lZero, 4);
    memcpy(&bytes[32], &lZero, 4);
    CIndexMinuteList one(1);
    one.Build(bytes.data(), 3);
    // The first row has no row before it and falls back to the value passed in. Row 2 takes 300001
    // from row 1, and its stored lValue already holds that. An index past the end gives 0, not the
    // fallback.
    EXPECT_EQ(299000, one.ResolveValue(0, 299000));
    EXPECT_EQ(300001, one.ResolveValue(1, 299000));
    EXPECT_EQ(300001, one.ResolveValue(2, 299000));
    EXPECT_EQ(300001, one.GetRow(2)->lValue);
    EXPECT_EQ(0, one.ResolveValue(3, 299000));
}

} // namespace
