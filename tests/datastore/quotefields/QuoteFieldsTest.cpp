// Quote figures by field id and the dated finance history: the derived
// figures and their invalid cases, the bisection that never reads past the
// count, the field ids of texts.
#include "formula/HistFinanceBuffer.h"
#include "datastore/QuoteFieldValue.h"
#include <gtest/gtest.h>
#include <string.h>
#include <vector>

namespace {

// Builds one record with known figures, so a test can change a single member and see which derived
// figure reacts. Prices are in thousandths: 10200 divided by the 1000 that the tests pass gives
// 10.2. The memset leaves at zero whatever is not set below.
StockQuoteRecord Quote()
{
    StockQuoteRecord r;
    memset(&r, 0, sizeof(r));
    r.entry.lRefPrice = 10000;
    r.entry.lAvgVolume5 = 2000000000;      // shares
    r.lOpen = 10100;
    r.lHigh = 10500;
    r.lLow = 9900;
    r.lLast = 10200;
    // Above the signed 32-bit limit of 2147483647, so a figure that took the total volume through
    // a signed 32-bit value would come out negative.
    r.dwTotalVolume = 3000000000u;
    r.fAmount = 5e8f;
    r.dwVolume1 = 12345;
    // Price and volume alternate, five levels a side. The last two levels have price 0 but still
    // carry volumes, and field 15 counts them: 500+600+700+800+900 = 3500 bid against 1500 ask.
    long bid[10] = {10190, 500, 10180, 600, 10170, 700, 0, 800, 0, 900};
    long ask[10] = {10210, 100, 10220, 200, 10230, 300, 0, 400, 0, 500};
    memcpy(r.bid, bid, sizeof(bid));
    memcpy(r.ask, ask, sizeof(ask));
    r.lVolumeUnit = 100;
    r.dTradableShares = 1e9;
    r.dEarningsPerShare = 0.5;
    r.lTradingMinutes = 240;
    // Field 17 divides by the index plus one: 119 gives 120 minutes, and index 0 in EdgeCases
    // gives 1.
    r.wMinuteIndex = 119;
    return r;
}

bool IsInvalid(const FormulaCell& c)
{
    return !IsFormulaValueValid(c.value);
}

} // namespace

TEST(QuoteFieldValue, FiguresByFieldId)
{
    const StockQuoteRecord r = Quote();
    // Expected values are worked out by hand from Quote(). Volumes are divided by the unit of 100,
    // and field 9 drops the fraction: 12345 / 100 is 123, not 123.45. Field 13 is (10500 - 9900) /
    // 10000 in percent, 6.0, and field 14 is (10200 - 10000) / 10000, 2.0.
    struct Case
    {
        int nId;
        double dExpected;
    } cases[] = {
        {3, 10.0}, {10059, 10.0}, {7, 10.2}, {8, 30000000.0}, {9, 123.0}, {12, 0.2},
        {13, 6.0}, {14, 2.0}, {16, 20.0}, {18, 5.0}, {19, 1.0}, {20, 10.19}, {21, 10.21},
        {27, 7.0}, {30, 10.17}, {36, 10.23}, {38, 20000000.0}, {39, 10200.0 / (1000 * 0.5)},
        {15, (3500.0 - 1500.0) * 10000 / 5000.0 * 0.01},
        // 240 x 3e9 x 100 passes 32 bits: computed in double.
        {17, 240.0 * 3e9 * 100 / (120.0 * 2e9) * 0.01},
        {37, 3e9 / (1e9 * 0.0001) * 0.0001},
    };
    // The tolerance grows with the expected value, since the figures run from 0.2 to 30000000.
    for (const Case& c : cases)
        EXPECT_NEAR(GetQuoteFieldValue(&r, c.nId, 1000).value, c.dExpected, 1e-6 * (1 + c.dExpected)) << c.nId;
    EXPECT_TRUE(IsInvalid(GetQuoteFieldValue(&r, 24, 1000)));
    EXPECT_TRUE(IsInvalid(GetQuoteFieldValue(NULL, 7, 1000)));
    EXPECT_NEAR(GetQuoteFieldValue(&r, 7, 0).value, 10200.0, 1e-9);    // x <= 0 counts as 1
}

TEST(QuoteFieldValue, EdgeCases)
{
    // The changes add up: each zero set below stays in the record for the checks after it, so
    // their order matters.
    StockQuoteRecord r = Quote();
    r.lVolumeUnit = 0;      // divides by 100
    EXPECT_EQ(GetQuoteFieldValue(&r, 8, 1000).value, 30000000.0);
    // Equal sums of bid and ask volumes: invalid, not 0.
    memcpy(r.ask, r.bid, sizeof(r.bid));
    EXPECT_TRUE(IsInvalid(GetQuoteFieldValue(&r, 15, 1000)));
    r.wMinuteIndex = 0;     // divides by 1
    EXPECT_NEAR(GetQuoteFieldValue(&r, 17, 1000).value, 240.0 * 3e9 * 100 / 2e9 * 0.01, 1e-6);
    r.entry.lAvgVolume5 = 0;
    EXPECT_TRUE(IsInvalid(GetQuoteFieldValue(&r, 17, 1000)));
    r.entry.lRefPrice = 0;
    // Both percentages divide by the reference price, so zero there makes them invalid instead of
    // infinite.
    EXPECT_TRUE(IsInvalid(GetQuoteFieldValue(&r, 13, 1000)));
    EXPECT_TRUE(IsInvalid(GetQuoteFieldValue(&r, 14, 1000)));
    r.dwTotalVolume = 0;
    EXPECT_TRUE(IsInvalid(GetQuoteFieldValue(&r, 11, 1000)));
    r.dTradableShares = 0;
    // No tradable shares gives a plain 0.0, unlike the zero divisors above, which give an invalid
    // value. The total volume is already 0 at this point as well.
    EXPECT_EQ(GetQuoteFieldValue(&r, 37, 1000).value, 0.0);
}

namespace {

// Makes one record per date, in the order given and not sorted. Figure 12 holds the record's
// index, so reading that figure back shows which record was picked.
std::vector<HistFinanceRecord> Records(const std::vector<long>& dates)
{
    std::vector<HistFinanceRecord> records(dates.size());
    for (size_t i = 0; i < dates.size(); i++)
    {
        memset(&records[i], 0, sizeof(HistFinanceRecord));
        // Copies six characters without a terminator; the memset before it supplies the zeros.
        memcpy(records[i].szCode, "600000", 6);
        records[i].lDate = dates[i];
        records[i].fFigures[12] = (float)i;
    }
    return records;
}

} // namespace

TEST(HistFinance, FindByDateNeverReadsPastTheCount)
{
    HistFinanceBuffer buffer;
    const std::vector<HistFinanceRecord> records = Records({20050331, 20050630, 20050930});
    // The records sit at the very end of their block: a read past the count
    // would leave it.
    ASSERT_TRUE(buffer.SetRecords(records.data(), 3));
    // With the fourth argument TRUE the answer is the first record on or after the date: 20050801
    // lies between records 1 and 2 and gives 2. With FALSE a date that is not stored gives -1.
    EXPECT_EQ(buffer.FindByDate(20050801, -1, -1, TRUE, FALSE), 2);
    EXPECT_EQ(buffer.FindByDate(20050630, -1, -1, TRUE, FALSE), 1);
    EXPECT_EQ(buffer.FindByDate(20050101, -1, -1, TRUE, FALSE), 0);
    EXPECT_EQ(buffer.FindByDate(20060101, -1, -1, TRUE, FALSE), 3);     // after the last: the count
    EXPECT_EQ(buffer.FindByDate(20050930, -1, -1, FALSE, TRUE), 2);
    EXPECT_EQ(buffer.FindByDate(20050801, -1, -1, FALSE, TRUE), -1);
    // The search starts at index 2, so record 1 is out of reach although its date matches.
    EXPECT_EQ(buffer.FindByDate(20050630, 2, -1, FALSE, FALSE), -1);
    long nFirst, nEnd;
    // The start date moves forward to the next record, 20050630 at index 1. The end is the index
    // of the 20050930 record itself, while the one-day range further down ends one past its
    // record.
    buffer.FindDateRange(20050401, 20050930, nFirst, nEnd);
    EXPECT_EQ(nFirst, 1);
    EXPECT_EQ(nEnd, 2);
    // With -1 for both dates the range starts at the last record.
    buffer.FindDateRange(-1, -1, nFirst, nEnd);
    EXPECT_EQ(nFirst, 2);
    buffer.FindDateRange(20050630, 20050630, nFirst, nEnd);
    EXPECT_EQ(nFirst, 1);
    EXPECT_EQ(nEnd, 2);
    // Dates after every record: an empty range at the count.
    buffer.FindDateRange(20060101, 20070101, nFirst, nEnd);
    EXPECT_EQ(nFirst, 3);
    EXPECT_EQ(nEnd, 3);
    EXPECT_TRUE(buffer.GetRecord(3) == NULL);
    EXPECT_TRUE(buffer.GetRecord(-1) == NULL);
    // Field 50012 reads figure 12, which Records() set to the index; 50118 is the record's date.
    EXPECT_EQ(GetHistFinanceValue(buffer.GetRecord(2), 50012).value, 2.0);
    EXPECT_EQ(GetHistFinanceValue(buffer.GetRecord(2), 50118).value, 20050930.0);
    EXPECT_TRUE(!IsFormulaValueValid(GetHistFinanceValue(buffer.GetRecord(2), 50119).value));
    EXPECT_TRUE(!IsFormulaValueValid(GetHistFinanceValue(NULL, 50000).value));

    HistFinanceBuffer empty;
    EXPECT_EQ(empty.FindByDate(20050801, -1, -1, TRUE, FALSE), -1);
    empty.FindDateRange(20050801, 20050801, nFirst, nEnd);
    EXPECT_EQ(nFirst, -1);
    EXPECT_EQ(nEnd, 0);
}

TEST(HistFinance, FieldIdsHeaderAndLoadCheck)
{
    struct Case
    {
        const char* pszText;
        int nId;
    } cases[] = {{"12", 50012}, {" 7 ", 50007}, {"999", 50999}, {"1000", -1}, {"ABC", -1}, {"", -1}};
    for (const Case& c : cases)
    {
        // Starts at 5 so that the check for 0 proves the function writes it, also for the texts it
        // refuses.
        int nSecond = 5;
        EXPECT_EQ(HistFinanceFieldId(c.pszText, &nSecond), c.nId) << c.pszText;
        EXPECT_EQ(nSecond, 0);
    }

    HistFinanceBuffer buffer;
    std::vector<HistFinanceRecord> records = Records({20051231, 20050331});
    ASSERT_TRUE(buffer.SetRecords(records.data(), 2));
    // The list goes in newest first. The date searches bisect, so they need the ascending order
    // this call makes.
    buffer.SortByDate();
    EXPECT_EQ(buffer.GetRecord(0)->lDate, 20050331);
    EXPECT_FALSE(buffer.NeedsLoad("600000"));
    EXPECT_TRUE(buffer.NeedsLoad("600001"));
    EXPECT_FALSE(buffer.NeedsLoad(""));
    records = Records({0});
    buffer.SetRecords(records.data(), 1);
    EXPECT_TRUE(buffer.NeedsLoad("600000"));    // dated before 1971
    EXPECT_FALSE(buffer.IsHeader(1, "x"));
    ASSERT_TRUE(buffer.SetHeader(3, 4, "a name longer than thirty-two characters"));
    // The second number given to SetHeader is the one compared: 4 matches and 3 does not. The long
    // name must still match itself, whatever length of it is kept.
    EXPECT_TRUE(buffer.IsHeader(4, "a name longer than thirty-two characters"));
    EXPECT_FALSE(buffer.IsHeader(3, "a name longer than thirty-two characters"));
    buffer.Free();
    EXPECT_EQ(buffer.GetCount(), 0);
    EXPECT_TRUE(buffer.NeedsLoad(""));
}
