/*
 * Feeds hand-made minute and day records to the period converter and checks where one combined bar
 * ends and the next begins. Convert() turns a multiplier and a period code into a request, runs
 * CombinePeriodData and copies the result out of the converter's shared buffer. Minute records are
 * grouped by their position within the trading sessions; day records by the calendar for weeks,
 * months, quarters and years, and by count for other multiples. A combined bar takes its open from
 * the first record, its close, value and time from the last, and sums volume and amount.
 */
#include "datastore/PeriodConverter.h"
#include "datastore/DataTestFolder.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// A minute time YYMMDDhhmm (YY = year - 1990).
DWORD MinuteTime(int nYear, int nMonth, int nDay, int nHhmm)
{
    // 2024-01-15 09:35 becomes 34 * 100000000 + 1000000 + 150000 + 935 = 3401150935. A DWORD holds
    // such times up to the end of 2032.
    return (DWORD)(nYear - 1990) * 100000000u + (DWORD)nMonth * 1000000u + (DWORD)nDay * 10000u + (DWORD)nHhmm;
}

// The fields are derived from one price, so a value in a combined bar tells which input record it
// was taken from.
KLineRecord Bar(DWORD dwTime, long lPrice, DWORD dwVolume = 10)
{
    KLineRecord r = {};
    r.dwTime = dwTime;
    r.lOpen = lPrice;
    r.lHigh = lPrice + 5;
    r.lLow = lPrice - 5;
    r.lClose = lPrice + 1;
    r.lAmount = 100;
    r.dwVolume = dwVolume;
    r.lValue = lPrice * 2;
    return r;
}

// The one-minute records of a default session day: 09:30-11:30 and
// 13:00-15:00, 242 records.
std::vector<KLineRecord> SessionDay()
{
    std::vector<KLineRecord> v;
    // m counts minutes from midnight: 570 is 09:30, and 690 gives 11 * 100 + 30 = 1130. Both ends
    // are included, so the morning fills indexes 0 to 120 and 13:00 lands on index 121.
    for (int m = 570; m <= 690; m++)
        v.push_back(Bar(MinuteTime(2024, 1, 15, m / 60 * 100 + m % 60), 1000 + (long)v.size()));
    for (int m = 780; m <= 900; m++)
        v.push_back(Bar(MinuteTime(2024, 1, 15, m / 60 * 100 + m % 60), 1000 + (long)v.size()));
    return v;
}

PeriodRequest Period(WORD wMultiplier, WORD wCode)
{
    PeriodRequest p = {};
    p.wMultiplier = wMultiplier;
    p.wPeriodCode = wCode;
    p.key = MakeKey(0x1101, "600000");
    return p;
}

std::vector<KLineRecord> Convert(const std::vector<KLineRecord>& in, WORD wMultiplier, WORD wCode, int nMode = 0)
{
    PeriodRequest p = Period(wMultiplier, wCode);
    KLineRecordBuffer* pOut = CombinePeriodData(in.data(), (int)in.size(), &p, nMode, 0);
    if (pOut == NULL)
        return {};
    // Copied, because a later conversion in the same mode writes into the buffer behind pOut. A
    // refusal (NULL) and an empty result look alike to the caller.
    return std::vector<KLineRecord>(pOut->GetData(), pOut->GetData() + pOut->GetCount());
}

bool SameRecord(const KLineRecord& a, const KLineRecord& b)
{
    return memcmp(&a, &b, sizeof(a)) == 0;
}

} // namespace

TEST(PeriodConverter, FiveMinuteBarsOfASessionDay)
{
    std::vector<KLineRecord> day = SessionDay();
    ASSERT_EQ(day.size(), 242u);
    std::vector<KLineRecord> bars = Convert(day, 5, PERIOD_CODE_ONE_MIN);
    // The opening minute stands alone, the next 240 records make 48 bars of five, and the 242nd is
    // left over: 1 + 48 + 1 = 50.
    ASSERT_EQ(bars.size(), 50u);
    // 09:30 alone, then 09:31-09:35.
    EXPECT_TRUE(SameRecord(bars[0], day[0]));
    EXPECT_EQ(bars[1].dwTime, MinuteTime(2024, 1, 15, 935));
    EXPECT_EQ(bars[1].lOpen, day[1].lOpen);
    EXPECT_EQ(bars[1].lClose, day[5].lClose);
    EXPECT_EQ(bars[1].lValue, day[5].lValue);
    // Prices rise by 1 per record, so the highest high comes from the last record of the bar and
    // the lowest low from its first.
    EXPECT_EQ(bars[1].lHigh, day[5].lHigh);
    EXPECT_EQ(bars[1].lLow, day[1].lLow);
    EXPECT_EQ(bars[1].dwVolume, 50u);
    EXPECT_EQ(bars[1].lAmount, 500);
    // 11:26-11:30, then 13:00-13:04.
    EXPECT_EQ(bars[24].dwTime, MinuteTime(2024, 1, 15, 1130));
    // Bar 24 covers indexes 116 to 120. Index 121 is 13:00, so the afternoon starts a new bar
    // without a special rule for the lunch break.
    EXPECT_EQ(bars[24].lOpen, day[116].lOpen);
    EXPECT_EQ(bars[25].dwTime, MinuteTime(2024, 1, 15, 1304));
    EXPECT_EQ(bars[25].lOpen, day[121].lOpen);
    // 14:55-14:59, and 15:00 alone.
    EXPECT_EQ(bars[48].dwTime, MinuteTime(2024, 1, 15, 1459));
    EXPECT_EQ(bars[48].lOpen, day[236].lOpen);
    EXPECT_TRUE(SameRecord(bars[49], day[241]));
    // The caller's records are not touched.
    EXPECT_TRUE(SameRecord(day[1], Bar(MinuteTime(2024, 1, 15, 931), 1001)));
}

TEST(PeriodConverter, FifteenMinuteBarsFromFiveMinuteRecords)
{
    std::vector<KLineRecord> day;
    for (int hhmm : {935, 940, 945, 950, 955, 1000, 1305, 1310, 1315, 1320})
        day.push_back(Bar(MinuteTime(2024, 1, 15, hhmm), hhmm));
    std::vector<KLineRecord> bars = Convert(day, 3, PERIOD_CODE_FIVE_MIN);
    std::vector<DWORD> times;
    for (const KLineRecord& r : bars)
        times.push_back(r.dwTime % 10000);
    // Three five-minute units make 15 session minutes. The morning records lie at 5 to 15 and 20
    // to 30. With 13:00 at 121, the afternoon ones lie at 126, 131, 136 and 141, and the border
    // after 135 parts 13:10 from 13:15.
    EXPECT_EQ(times, (std::vector<DWORD>{945, 1000, 1310, 1320}));
}

TEST(PeriodConverter, AMinuteOutsideTheSessionsStandsAlone)
{
    std::vector<KLineRecord> day;
    for (int hhmm : {931, 932, 1200, 933, 934})
        day.push_back(Bar(MinuteTime(2024, 1, 15, hhmm), hhmm));
    // 09:35 falls into the same five-minute slot as 09:34, so the change of day alone parts the
    // two.
    day.push_back(Bar(MinuteTime(2024, 1, 16, 935), 1));
    std::vector<KLineRecord> bars = Convert(day, 5, PERIOD_CODE_ONE_MIN);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[0].dwTime % 10000, 932u);
    EXPECT_EQ(bars[1].dwTime % 10000, 1200u);
    EXPECT_EQ(bars[2].dwTime % 10000, 934u);
    EXPECT_EQ(bars[3].dwTime, MinuteTime(2024, 1, 16, 935));   // a new day starts a bar
}

TEST(PeriodConverter, SessionMinutesOfSubMarketPeriods)
{
    TradingPeriod periods[TRADING_PERIOD_COUNT] = {{570, 690}, {780, 900}};
    CPeriodConverter::Sessions s;
    // The zero entries after the two given periods are not counted.
    CPeriodConverter::MakeSessions(periods, TRADING_PERIOD_COUNT, s);
    EXPECT_EQ(s.nCount, 2);
    EXPECT_EQ(CPeriodConverter::SessionMinute(s, 930), 0);
    EXPECT_EQ(CPeriodConverter::SessionMinute(s, 1130), 120);
    EXPECT_EQ(CPeriodConverter::SessionMinute(s, 1300), 120);   // the period lengths are close - open
    EXPECT_EQ(CPeriodConverter::SessionMinute(s, 1500), 240);
    EXPECT_EQ(CPeriodConverter::SessionMinute(s, 1200), -1);

    // The first period closes at 02:30, past midnight, so its close is smaller than its open: 150
    // + 1440 - 1260 = 330 minutes. The morning period therefore starts at 330.
    TradingPeriod night[TRADING_PERIOD_COUNT] = {{1260, 150}, {540, 690}};
    CPeriodConverter::MakeSessions(night, TRADING_PERIOD_COUNT, s);
    EXPECT_EQ(CPeriodConverter::SessionMinute(s, 2100), 0);
    EXPECT_EQ(CPeriodConverter::SessionMinute(s, 230), 330);
    EXPECT_EQ(CPeriodConverter::SessionMinute(s, 900), 330);

    // Sessions without periods fall back to the default day, which counts 11:30 and 13:00 as two
    // separate minutes. Its afternoon is thus one higher than that of the periods above.
    CPeriodConverter::Sessions defaults = {};
    EXPECT_EQ(CPeriodConverter::SessionMinute(defaults, 1130), 120);
    EXPECT_EQ(CPeriodConverter::SessionMinute(defaults, 1300), 121);
    EXPECT_EQ(CPeriodConverter::SessionMinute(defaults, 1500), 241);
}

TEST(PeriodConverter, WeeklyBarFromAWednesday)
{
    // 2024-01-10 is a Wednesday.
    std::vector<KLineRecord> days;
    // The price is the day of the month, so lOpen names the first day of each bar.
    for (DWORD d : {20240110u, 20240111u, 20240112u, 20240113u, 20240114u, 20240115u, 20240119u, 20240121u,
                    20240122u})
        days.push_back(Bar(d, (long)(d % 100)));
    std::vector<KLineRecord> bars = Convert(days, 7, PERIOD_CODE_DAY);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].dwTime, 20240114u);   // Wednesday through Sunday
    EXPECT_EQ(bars[0].lOpen, 10);
    EXPECT_EQ(bars[0].dwVolume, 50u);
    EXPECT_EQ(bars[1].dwTime, 20240121u);   // Monday through Sunday
    EXPECT_EQ(bars[2].dwTime, 20240122u);

    // A Sunday is a bar of its own.
    std::vector<KLineRecord> sunday = {Bar(20240114, 1), Bar(20240115, 2)};
    EXPECT_EQ(Convert(sunday, 7, PERIOD_CODE_DAY).size(), 2u);
    // A date that is no date ends the bar.
    std::vector<KLineRecord> bad = {Bar(20240110, 1), Bar(20241310, 2), Bar(20240111, 3)};
    // The 10th and 11th lie in one week, yet month 13 between them ends the first bar, and the
    // 11th cannot rejoin it.
    EXPECT_EQ(Convert(bad, 7, PERIOD_CODE_DAY).size(), 3u);
}

TEST(PeriodConverter, MonthlyBarsKeepTheYear)
{
    // January 2023 is followed directly by January 2024: comparing the month without the year
    // would merge the two.
    std::vector<KLineRecord> days = {Bar(20230130, 1), Bar(20230131, 2), Bar(20240102, 3), Bar(20240131, 4),
                                     Bar(20240201, 5)};
    std::vector<KLineRecord> bars = Convert(days, 30, PERIOD_CODE_DAY);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].dwTime, 20230131u);
    EXPECT_EQ(bars[1].dwTime, 20240131u);
    EXPECT_EQ(bars[1].lOpen, 3);
    EXPECT_EQ(bars[2].dwTime, 20240201u);

    // Quarters and years by the calendar; other multiples by count.
    EXPECT_EQ(Convert(days, 90, PERIOD_CODE_DAY).size(), 2u);
    EXPECT_EQ(Convert(days, 360, PERIOD_CODE_DAY).size(), 2u);
    // Pairs by count, across month borders: 2 + 2 + 1 records give 3 bars.
    EXPECT_EQ(Convert(days, 2, PERIOD_CODE_DAY).size(), 3u);
}

TEST(PeriodConverter, CopiesRefusalsAndModes)
{
    std::vector<KLineRecord> day = SessionDay();
    // Multiplier 1: an exact copy.
    std::vector<KLineRecord> copy = Convert(day, 1, PERIOD_CODE_ONE_MIN);
    ASSERT_EQ(copy.size(), day.size());
    EXPECT_EQ(memcmp(copy.data(), day.data(), day.size() * sizeof(KLineRecord)), 0);
    // An unknown period code gives nothing, nor does 224 or a bad mode.
    EXPECT_TRUE(Convert(day, 5, 99).empty());
    EXPECT_TRUE(Convert(day, 5, PERIOD_CODE_REFUSED).empty());
    EXPECT_TRUE(Convert(day, 5, PERIOD_CODE_ONE_MIN, 3).empty());
    PeriodRequest p = Period(5, PERIOD_CODE_ONE_MIN);
    EXPECT_TRUE(CombinePeriodData(NULL, 5, &p, 0, 0) == NULL);
    EXPECT_TRUE(CombinePeriodData(day.data(), 0, &p, 0, 0) == NULL);
    EXPECT_TRUE(CombinePeriodData(day.data(), 5, NULL, 0, 0) == NULL);

    // Modes 0 and 2 share a buffer; mode 1 keeps its own.
    KLineRecordBuffer* p1 = CombinePeriodData(day.data(), (int)day.size(), &p, 1, 0);
    // Both calls come after the mode 1 result was taken. That p1 still counts 50 bars below shows
    // they did not write into its buffer.
    KLineRecordBuffer* p0 = CombinePeriodData(day.data(), 10, &p, 0, 0);
    KLineRecordBuffer* p2 = CombinePeriodData(day.data(), 20, &p, 2, 0);
    EXPECT_EQ(p0, p2);
    EXPECT_NE(p0, p1);
    EXPECT_EQ(p1->GetCount(), 50);
}

TEST(PeriodConverter, ACombinedBarKeepsTheFirstEvent)
{
    std::vector<KLineRecord> days = {Bar(20240102, 1), Bar(20240103, 2), Bar(20240104, 3), Bar(20240105, 4)};
    // An ex-rights flag with a zero link is passed over. The next record has both flag and link
    // and supplies the two together; the later event of the 5th does not replace it.
    days[1].wFlags = KLINE_FLAG_EXRIGHTS;
    days[1].dwLink = 0;
    days[2].wFlags = KLINE_FLAG_EXRIGHTS | 1;
    days[2].dwLink = 0x1234;
    days[3].wFlags = KLINE_FLAG_EXRIGHTS | 2;
    days[3].dwLink = 0x5678;
    // Set on the first record, whose open the bar takes over, to show that the spare word is
    // cleared and not carried along.
    days[0].wSpare = 9;
    std::vector<KLineRecord> bars = Convert(days, 4, PERIOD_CODE_DAY);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].wFlags, KLINE_FLAG_EXRIGHTS | 1);
    EXPECT_EQ(bars[0].dwLink, 0x1234u);
    EXPECT_EQ(bars[0].wSpare, 0);
}
