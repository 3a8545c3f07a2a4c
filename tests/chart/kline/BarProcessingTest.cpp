// Bar date numbers and calendar steps, the data holder's merge, runs and
// alignment, the 0x0402 request bytes and wanted counts, and the reading
// and correction of bar answers.
#include "chart/kline/KLineAnswer.h"
#include "chart/kline/KLineBarTime.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "market/PacketHead.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Builds a bar whose range always encloses open and close: high is the larger of the two plus 1,
// low the smaller minus 1, so Bar(t, 12, 11) has high 13 and low 10. An lOpen of 0 stands for
// "same as the close", so a bar with a real open of 0 has to be patched afterwards. The tests
// below rely on these derived highs, lows and the default volume of 100.
KLineRecord Bar(DWORD dwTime, long lClose, long lOpen = 0, DWORD dwVolume = 100)
{
    KLineRecord bar;
    memset(&bar, 0, sizeof(bar));
    bar.dwTime = dwTime;
    bar.lOpen = lOpen != 0 ? lOpen : lClose;
    bar.lHigh = (lClose > bar.lOpen ? lClose : bar.lOpen) + 1;
    bar.lLow = (lClose < bar.lOpen ? lClose : bar.lOpen) - 1;
    bar.lClose = lClose;
    bar.dwVolume = dwVolume;
    bar.lAmount = (long)dwVolume * 10;
    return bar;
}

BarCalendar Cal(int y, int mo, int d, int h = 0, int mi = 0)
{
    BarCalendar cal = {y, mo, d, h, mi, 0};
    return cal;
}

// Clears the key first, so a code shorter than 6 characters is padded with zeros. At most 6 bytes
// are copied, without a terminator; the request test compares the key bytewise as 2 bytes of type
// and 6 of code.
StockKey KeyOf(WORD wType, const char* pszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    memcpy(key.szCode, pszCode, strlen(pszCode) < 6 ? strlen(pszCode) : 6);
    return key;
}

// An answer of the type with the bars' first 32 bytes; nClaim overrides the
// count at +16.
std::string Answer(WORD wType, const std::vector<KLineRecord>& bars, long nClaim = -1, long lTotal = 0)
{
    // The common head is 20 bytes with the type at 0 and the count at 16. Type 0x0409 carries 4
    // more bytes for the total, so its bars start at 24 instead of 20. The copies of 4 bytes from
    // a long rely on the 32-bit long of Windows.
    std::string str(20, '\0');
    memcpy(&str[0], &wType, 2);
    const long n = nClaim >= 0 ? nClaim : (long)bars.size();
    memcpy(&str[16], &n, 4);
    if (wType == 0x0409)
        str.append((const char*)&lTotal, 4);
    for (const KLineRecord& bar : bars)
        str.append((const char*)&bar, 32);
    return str;
}

} // namespace

TEST(BarTime, EncodesAndFormatsByPeriod)
{
    // Minute codes are (year - 1990), month, day, hour and minute as decimal pairs: 2008 gives 18,
    // hence 18 05 20 10 30. Day codes are the plain yyyymmdd number and drop the time. Period 9
    // takes its form from the unit argument.
    EXPECT_EQ(1805201030u, EncodeBarTime(Cal(2008, 5, 20, 10, 30), 2, 0));
    EXPECT_EQ(20080520u, EncodeBarTime(Cal(2008, 5, 20, 10, 30), 6, 0));
    EXPECT_EQ(1805201030u, EncodeBarTime(Cal(2008, 5, 20, 10, 30), 9, MULTI_UNIT_MINUTES));
    // The short form has no year; the leading zero of month 05 disappears in the number.
    EXPECT_EQ(5201030u, EncodeShortBarTime(Cal(2008, 5, 20, 10, 30), 3));
    // A period without a date form gives 0, which the formatter below turns into an empty text.
    EXPECT_EQ(0u, EncodeBarTime(Cal(2008, 5, 20), 11, 0));
    // Minute codes from 2012 on pass 2^31 and stay right.
    EXPECT_EQ(2905201030u, EncodeBarTime(Cal(2019, 5, 20, 10, 30), 1, 0));

    EXPECT_EQ(CString("2008/05/20,二"), FormatBarTimeText("20080520", 6, 0));
    EXPECT_EQ(CString("2008/05/20/10:30,二"), FormatBarTimeText("1805201030", 2, 0));
    EXPECT_EQ(CString("2019/05/20/10:30,一"), FormatBarTimeText("2905201030", 1, 0));
    // Second codes hold month to second without a year, so 520103015 has to be read as 05 20 10 30
    // 15, with the lost zero put back. Period 9 texts also use "-" before the time and carry no
    // weekday.
    EXPECT_EQ(CString("05/20-10:30:15"), FormatBarTimeText("520103015", 9, MULTI_UNIT_SECONDS));
    EXPECT_EQ(CString("2008/05/20-10:30"), FormatBarTimeText("1805201030", 9, MULTI_UNIT_MINUTES));
    EXPECT_EQ(CString(""), FormatBarTimeText("0", 6, 0));
    EXPECT_EQ(CString(""), FormatBarTimeText("", 6, 0));
}

TEST(BarTime, SessionStepsAndTradingDays)
{
    // The same calendar runs through the whole loop, each step starting where the last one ended.
    // With period 5 (60 minutes), 10:30 plus an hour is 11:30, the start of the lunch break, and
    // is expected as 13:00. After 15:00 the next bar is the first of the following day, 10:30 and
    // not 09:30, because a bar is named by its end.
    BarCalendar cal = Cal(2008, 5, 20, 10, 30);
    const char* const sixty[] = {"13:00", "14:00", "15:00", "10:30"};
    for (const char* pszWanted : sixty)
    {
        StepSessionTime(cal, 5);
        CString strTime;
        strTime.Format("%02d:%02d", cal.nHour, cal.nMinute);
        EXPECT_EQ(CString(pszWanted), strTime);
    }
    EXPECT_EQ(21, cal.nDay);   // the next trading day
    cal = Cal(2008, 5, 20, 13, 0);
    StepSessionTime(cal, 4);
    EXPECT_EQ(1330, cal.nHour * 100 + cal.nMinute);
    StepSessionTime(cal, 4);
    EXPECT_EQ(1400, cal.nHour * 100 + cal.nMinute);

    // Weekends are stepped over but public holidays are not: Friday 23 May 2008 and Saturday 24
    // May both lead to Monday 26 May, while 31 December 2008 leads to 1 January 2009. The leap
    // rule is the full one, so 2008 has a 29 February and 1900 has none.
    struct
    {
        BarCalendar from;
        int y, m, d;
    } steps[] = {
        {Cal(2008, 1, 31), 2008, 2, 1},  {Cal(2008, 2, 28), 2008, 2, 29}, {Cal(2008, 5, 23), 2008, 5, 26},
        {Cal(2008, 5, 24), 2008, 5, 26}, {Cal(2008, 12, 31), 2009, 1, 1}, {Cal(1900, 2, 28), 1900, 3, 1},
    };
    for (auto& step : steps)
    {
        // The calendar is changed in place, which is why the loop takes the table rows by
        // reference.
        AddTradingDays(step.from, 1);
        EXPECT_EQ(step.y * 10000 + step.m * 100 + step.d,
                  step.from.nYear * 10000 + step.from.nMonth * 100 + step.from.nDay);
    }
    cal = Cal(2008, 12, 31);
    AddCalendarMonths(cal, 1);
    EXPECT_EQ(20090131, cal.nYear * 10000 + cal.nMonth * 100 + cal.nDay);
}

TEST(DataHolder, MergeKeepsTheNewerBarUnlessItIsLocal)
{
    KLineDataHolder holder(NULL, 0, KeyOf(0x1101, "600000"));
    const KLineRecord old[] = {Bar(20080516, 100), Bar(20080520, 110)};
    holder.MergeBars(old, 2);
    // One date is new and lies between the two held ones, the other is already held. The result is
    // therefore 3 bars, not 4, in date order, and the close of 120 replaces 110. The return value
    // is the size of the saved list after the merge.
    const KLineRecord fresh[] = {Bar(20080519, 105), Bar(20080520, 120)};
    ASSERT_EQ(3, holder.MergeBars(fresh, 2));
    EXPECT_EQ(120, holder.GetSavedBars()[2].lClose);
    EXPECT_EQ(20080519u, holder.GetSavedBars()[1].dwTime);

    // A bar marked as local gives way to a saved bar of the same time, so 120 stays although 130
    // arrives later.
    KLineRecord local = Bar(20080520, 130);
    local.wFlags = BAR_MARK_LOCAL;
    holder.MergeBars(&local, 1);
    EXPECT_EQ(120, holder.GetSavedBars()[2].lClose);

    // Invalid bars never enter; an answer of only invalid bars changes nothing.
    KLineRecord zero = Bar(20080521, 0);
    zero.lClose = 0;
    EXPECT_EQ(3, holder.MergeBars(&zero, 1));
    // With nothing valid to take, the holder must not even create an empty saved copy;
    // HasSavedCopy would otherwise report data that was never received.
    KLineDataHolder empty(NULL, 0, KeyOf(0x1101, "600000"));
    EXPECT_EQ(0, empty.MergeBars(&zero, 1));
    EXPECT_FALSE(empty.HasSavedCopy());

    // Minute codes above 2^31 sort after those below it.
    KLineDataHolder minutes(NULL, 0, KeyOf(0x1101, "600000"));
    // The later bar goes in first, so the second merge has to insert ahead of it. Compared as
    // signed 32-bit numbers, 2905201030 would be -1389766266 and sort before 1805201030, so times
    // must be compared unsigned.
    const KLineRecord late[] = {Bar(2905201030u, 50), Bar(1805201030u, 40)};
    minutes.MergeBars(late, 1);
    minutes.MergeBars(late + 1, 1);
    ASSERT_EQ(2, minutes.GetSavedCount());
    EXPECT_EQ(1805201030u, minutes.GetSavedBars()[0].dwTime);
}

TEST(DataHolder, RunsOfSameDirectionBarsBecomeOneBar)
{
    KLineDataHolder holder(NULL, 0, KeyOf(0x1101, "600000"));
    // Open equals close in these bars, so direction comes from the change of close: 10 | 11, 12 |
    // 11, 11 | 13. The repeated 11 continues the falling run. Six bars thus become four.
    const long closes[] = {10, 11, 12, 11, 11, 13};
    for (int i = 0; i < 6; ++i)
        holder.Working().push_back(Bar(20080501 + i, closes[i], closes[i], 10 + i));
    holder.MergeBarRuns();
    ASSERT_EQ(4, holder.GetWorkingCount());
    const KLineRecord* p = holder.GetWorkingBars();
    // A merged bar keeps the open of its first bar and the time and close of its last, spans the
    // highs and lows, and sums the volumes. For the second run that gives open 11, close 12, high
    // 12 + 1 = 13 and volume 11 + 12 = 23.
    EXPECT_EQ(20080501u, p[0].dwTime);
    EXPECT_EQ(11, p[1].lOpen);
    EXPECT_EQ(12, p[1].lClose);
    EXPECT_EQ(20080503u, p[1].dwTime);
    EXPECT_EQ(13, p[1].lHigh);
    EXPECT_EQ(23u, p[1].dwVolume);
    EXPECT_EQ(20080505u, p[2].dwTime);
    EXPECT_EQ(10, p[2].lLow);
    EXPECT_EQ(13, p[3].lClose);

    // A lone bar has no neighbour to compare with and must come through unchanged.
    KLineDataHolder single(NULL, 0, KeyOf(0x1101, "600000"));
    single.Working().push_back(Bar(20080501, 10));
    single.MergeBarRuns();
    EXPECT_EQ(1, single.GetWorkingCount());
}

TEST(DataHolder, InvertedPricesAndReplacedData)
{
    KLineDataHolder holder(NULL, 0, KeyOf(0x1101, "600000"));
    holder.Working().push_back(Bar(20080501, 2000, 2000));
    holder.Working().push_back(Bar(20080502, 8000, 500));
    holder.Working()[1].lLow = 0;
    // A price becomes base * base / price, here 1000000 / price: 2000 gives 500, 500 gives 2000
    // and 8000 gives 125. A price of 0 must be left out of the division.
    holder.InvertPrices(1000);
    const KLineRecord* p = holder.GetWorkingBars();
    EXPECT_EQ(500, p[0].lOpen);
    EXPECT_EQ(500, p[0].lClose);
    EXPECT_EQ(2000, p[1].lOpen);
    EXPECT_EQ(125, p[1].lClose);
    EXPECT_EQ(0, p[1].lLow) << "a missing price stays missing";

    // The other holder's working bars become the saved bars (valid ones).
    KLineDataHolder other(NULL, 1, KeyOf(0x1101, "600001"));
    other.Working().push_back(Bar(20080505, 30));
    other.Working().push_back(Bar(20080506, 31));
    // A close of 0 makes the bar invalid, so only two of the three bars are taken over.
    other.Working().push_back(Bar(20080507, 0));
    holder.ReplaceData(other);
    EXPECT_EQ(2, holder.GetSavedCount());
    EXPECT_EQ(20080506u, holder.GetSavedBars()[1].dwTime);
}

TEST(DataHolder, AlignmentAndRisingBars)
{
    KLineDataHolder own(NULL, 0, KeyOf(0x1101, "600000"));
    KLineDataHolder overlay(NULL, 1, KeyOf(0x1101, "600001"));
    for (DWORD d : {20080519u, 20080520u, 20080521u})
        own.Working().push_back(Bar(d, 10));
    overlay.Working().push_back(Bar(20080519u, 20));
    overlay.Working().push_back(Bar(20080521u, 21));
    // After alignment the overlay has one slot for each bar of the own stock, so the same index
    // means the same date in both. The date missing from the overlay gets a placeholder with time
    // 0x7FFFFFFF and zero prices. Minute codes from 2012 on are larger than that time, so it marks
    // a gap and not a latest bar.
    overlay.AlignTo(own);
    ASSERT_EQ(3, overlay.GetWorkingCount());
    EXPECT_EQ(0x7FFFFFFFu, overlay.GetWorkingBars()[1].dwTime);
    EXPECT_EQ(0, overlay.GetWorkingBars()[1].lClose);
    EXPECT_EQ(21, overlay.GetWorkingBars()[2].lClose);

    KLineDataHolder flat(NULL, 0, KeyOf(0x1101, "600000"));
    // Bars that open and close at the same price are judged by the previous close: 9 after 10 is
    // not rising. The first bar has no predecessor and counts as rising. An index past the end
    // gives 0.
    flat.Working().push_back(Bar(1, 10, 10));
    flat.Working().push_back(Bar(2, 9, 9));
    flat.Working().push_back(Bar(3, 12, 11));
    EXPECT_EQ(1, flat.IsRisingBar(0));
    EXPECT_EQ(0, flat.IsRisingBar(1));
    EXPECT_EQ(1, flat.IsRisingBar(2));
    EXPECT_EQ(0, flat.IsRisingBar(3));
}

TEST(KLineRequest, BytesAndWantedCounts)
{
    PeriodRequest block;
    memset(&block, 0, sizeof(block));
    block.wMultiplier = 1;
    block.wPeriodCode = 0x10;
    // 20 bars are raised to the minimum of 80, the count expected at offset 28 of the packet.
    block.wWanted = WantedBarCount(20, 1);
    const StockKey key = KeyOf(0x1101, "600000");
    const std::vector<BYTE> packet = BuildKLineRequestPacket(block, key, 7, 0x1234);
    ASSERT_EQ(44u, packet.size());
    WORD w = 0;
    memcpy(&w, &packet[0], 2);
    EXPECT_EQ(0x0402, w);
    EXPECT_EQ(7, packet[2]);
    memcpy(&w, &packet[16], 2);
    EXPECT_EQ(3, w);
    memcpy(&w, &packet[18], 2);
    EXPECT_EQ(0x0080, w);
    memcpy(&w, &packet[20], 2);
    EXPECT_EQ(1, w);
    memcpy(&w, &packet[28], 2);
    EXPECT_EQ(80, w);
    memcpy(&w, &packet[30], 2);
    EXPECT_EQ(0x10, w);
    // The 8-byte key appears twice, at 8 in the head and at 32 in the body, followed by four zero
    // bytes that complete the 44.
    EXPECT_EQ(0, memcmp(&packet[8], &key, 8));
    EXPECT_EQ(0, memcmp(&packet[32], &key, 8));
    EXPECT_EQ(0, packet[40] | packet[41] | packet[42] | packet[43]);

    // The product is taken in 32 bits and capped.
    EXPECT_EQ(32000, WantedBarCount(2000, 36));
    EXPECT_EQ(32000, WantedBarCount(1000, 36));
    EXPECT_EQ(500 * 12, WantedBarCount(500, 12));
    EXPECT_EQ(80 * 5, WantedBarCount(0, 5));

    // With 900 bars held, the expected request is 100 bars per multiplier unit: 500 for 5 and 3600
    // for 36. A huge held count ends at the cap of 32000 and a negative one asks for nothing.
    SetHeldBarCount(block, 900);
    EXPECT_EQ(900, GetHeldBarCount(block));
    EXPECT_EQ(500, OlderBarCount(block, 5));
    EXPECT_EQ(3600, OlderBarCount(block, 36));
    SetHeldBarCount(block, 100000);
    EXPECT_EQ(32000, OlderBarCount(block, 1));
    SetHeldBarCount(block, -1);
    EXPECT_EQ(0, OlderBarCount(block, 1));

    // The step is not a plain increment: 9 goes back to 1 and 10 leads to 6.
    EXPECT_EQ(2, NextKLinePeriod(1));
    EXPECT_EQ(1, NextKLinePeriod(9));
    EXPECT_EQ(6, NextKLinePeriod(10));
    EXPECT_EQ(CString("12日线"), GetKLinePeriodName(9, 12));
    EXPECT_EQ(CString("180分"), GetKLinePeriodName(10, 0));
    EXPECT_EQ(CString("日线"), GetKLinePeriodName(12, 0));
}

TEST(KLineAnswerIntake, BoundsAndCorrections)
{
    std::vector<KLineRecord> bars = {Bar(20080519, 10), Bar(20080520, 11)};
    std::string str = Answer(0x0402, bars);
    KLineAnswer answer;
    ASSERT_TRUE(ParseKLineAnswer((const BYTE*)str.data(), (int)str.size(), answer));
    EXPECT_EQ(2, answer.nCount);
    // An answer that claims more bars than it holds is dropped whole.
    str = Answer(0x0402, bars, 3);
    EXPECT_FALSE(ParseKLineAnswer((const BYTE*)str.data(), (int)str.size(), answer));
    // 0x10000000 bars of 32 bytes are 2^33 bytes, which is 0 in 32 bits. A bounds check on the
    // wrapped product would accept the answer, so this claim tests the width of the arithmetic.
    str = Answer(0x0402, bars, 0x10000000);
    EXPECT_FALSE(ParseKLineAnswer((const BYTE*)str.data(), (int)str.size(), answer));
    str = Answer(0x0409, bars, -1, 777);
    ASSERT_TRUE(ParseKLineAnswer((const BYTE*)str.data(), (int)str.size(), answer));
    EXPECT_EQ(777, answer.lServerTotal);
    EXPECT_EQ(20080520u, CopyAnswerBars(answer, true)[1].dwTime);
    // The second argument marks the copied bars as local, the mark that makes MergeBars prefer a
    // saved bar of the same time.
    EXPECT_EQ(BAR_MARK_LOCAL, CopyAnswerBars(answer, true)[1].wFlags);
    // One byte short of the 24 + 64 the claim needs, so even the complete first bar is refused.
    str.resize(str.size() - 1);
    EXPECT_FALSE(ParseKLineAnswer((const BYTE*)str.data(), (int)str.size(), answer));

    struct
    {
        std::vector<KLineRecord> bars;
        WORD wMarket;
        size_t nLeft;
        DWORD dwLast;
    } days[] = {
        {{Bar(20080522, 10), Bar(20080524, 11)}, 0x1101, 1, 20080522},                // Saturday
        {{Bar(20080523, 10), Bar(20080525, 11)}, 0x1101, 1, 20080523},                // Sunday
        {{Bar(20080522, 10), Bar(20080522, 11)}, 0x1101, 1, 20080522},                // equal dates
        {{Bar(20080522, 10), Bar(20080526, 11, 0, 0)}, 0x1101, 2, 20080526},          // Monday kept
        {{Bar(20080521, 10), Bar(20080525, 11, 0, 0)}, 0x5900, 1, 20080522},          // 0x5900 Monday, no volume
        {{Bar(20080521, 10), Bar(20080525, 11, 0, 5)}, 0x5900, 2, 20080526},          // with volume
        {{Bar(20080524, 10)}, 0x1101, 1, 20080524},                                    // one bar stays
    };
    for (auto& c : days)
    {
        CorrectServerDayBars(c.bars, c.wMarket);
        // Stops here on a wrong count, so back() below is not reached with an empty list.
        ASSERT_EQ(c.nLeft, c.bars.size());
        EXPECT_EQ(c.dwLast, c.bars.back().dwTime);
    }

    // A session that opens at 21:00: morning bars move to the next day.
    std::vector<KLineRecord> minutes = {Bar(1805200905u, 1), Bar(1805200130u, 1), Bar(1805202130u, 1),
                                        Bar(1805200000u, 1), Bar(1805202100u, 1), Bar(1805312359u, 1)};
    // Only times after 00:00 and before the opening move: 0905 and 0130 go to the 21st, while 2100
    // itself, 2130, 2359 and exactly 0000 keep their date.
    CorrectServerMinuteBars(minutes, 2100);
    EXPECT_EQ(1805210905u, minutes[0].dwTime);
    EXPECT_EQ(1805210130u, minutes[1].dwTime);
    EXPECT_EQ(1805202130u, minutes[2].dwTime);
    EXPECT_EQ(1805200000u, minutes[3].dwTime);
    EXPECT_EQ(1805202100u, minutes[4].dwTime);
    EXPECT_EQ(1805312359u, minutes[5].dwTime);
    // With an opening at 0930 neither bar lies before it, so an ordinary day session is left
    // alone.
    std::vector<KLineRecord> day = {Bar(1805200931u, 1), Bar(1805200930u, 1)};
    CorrectServerMinuteBars(day, 930);
    EXPECT_EQ(1805200931u, day[0].dwTime);
    EXPECT_EQ(1805200930u, day[1].dwTime);
    // The move has to be a calendar step. Adding 10000 to the code would give day 32 of May
    // instead of 1 June.
    std::vector<KLineRecord> monthEnd = {Bar(1805310905u, 1)};
    CorrectServerMinuteBars(monthEnd, 2100);
    EXPECT_EQ(1806010905u, monthEnd[0].dwTime);
}
