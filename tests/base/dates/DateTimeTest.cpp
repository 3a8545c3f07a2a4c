// Date numbers, minute stamps and time numbers; weekday rules; texts. Local
// time is China Standard Time (UTC+8) whatever the machine's zone.
#include "base/DateTimeHelpers.h"
#include "base/ServerFlags.h"
#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// Google Test runs SetUp of a registered environment before the first test, so the zone holds for
// all tests of the program.
class ChinaTimeZone : public testing::Environment
{
public:
    void SetUp() override
    {
        // The sign in TZ is what must be added to local time to get UTC, so -8 means UTC+8. _tzset
        // makes the C runtime read the variable again.
        _putenv("TZ=CST-8");
        _tzset();
    }
};
// Registration happens during static initialisation, before the tests run. Google Test owns the
// object and deletes it, so it must not be deleted here.
testing::Environment* const s_timeZone = testing::AddGlobalTestEnvironment(new ChinaTimeZone);

long DateOf(const CTime& t)
{
    return TimeToDateNumber(t);
}

// The time's local fields as yyyymmdd hhmmss.
std::string Fields(const CTime& t)
{
    return std::string((LPCSTR)t.Format("%Y%m%d %H%M%S"));
}

int CurrentYear()
{
    return CTime::GetCurrentTime().GetYear();
}

} // namespace

TEST(DateRules, LeapYearsAndMonthLengths)
{
    EXPECT_TRUE(IsLeapYear(2000));
    // A full date number is accepted as well as a year. Taken as a plain year, 20000229 leaves
    // remainder 1 on division by 4, so TRUE shows that the year 2000 was extracted.
    EXPECT_TRUE(IsLeapYear(20000229));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2001));
    EXPECT_TRUE(IsLeapYear(2004));
    const int aDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Months count from 0 here: 1 is February, and 12 is already out of range and gives 30.
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(aDays[i], GetDaysInMonth(2001, i)) << i;
    EXPECT_EQ(29, GetDaysInMonth(2000, 1));
    EXPECT_EQ(30, GetDaysInMonth(2000, 12));
    EXPECT_TRUE(IsValidYear(1971));
    EXPECT_TRUE(IsValidYear(2038));
    EXPECT_FALSE(IsValidYear(1970));
    EXPECT_FALSE(IsValidYear(2039));
}

TEST(DateRules, ValidDateNumbers)
{
    EXPECT_TRUE(IsValidDateNumber(20000229));
    EXPECT_FALSE(IsValidDateNumber(20010229));
    EXPECT_FALSE(IsValidDateNumber(19700601));
    EXPECT_FALSE(IsValidDateNumber(20051301));
    EXPECT_FALSE(IsValidDateNumber(20050100));
    EXPECT_FALSE(IsValidDateNumber(20050431));
    EXPECT_TRUE(IsValidDateNumber(GetTodayDate()));
    // Today is the latest valid date. The zone has no clock change, so adding 24 hours always
    // lands on the next calendar day.
    long nTomorrow = DateOf(CTime::GetCurrentTime() + CTimeSpan(1, 0, 0, 0));
    EXPECT_FALSE(IsValidDateNumber(nTomorrow));

    EXPECT_EQ("20050318 000000", Fields(DateToTime(20050318)));
    // A refused date number gives time 0 rather than a normalised date.
    EXPECT_EQ(0, DateToTime(20010229).GetTime());
    EXPECT_EQ(0, DateToTime(nTomorrow).GetTime());
}

TEST(DateRules, NowAndToday)
{
    // Readings on both sides of the calls let the date check pass when midnight falls between
    // them.
    CTime before = CTime::GetCurrentTime();
    long nToday = GetTodayDate();
    long nNow = GetNowTimeNumber();
    CTime after = CTime::GetCurrentTime();
    EXPECT_TRUE(nToday == DateOf(before) || nToday == DateOf(after));
    long nBefore = before.GetHour() * 10000 + before.GetMinute() * 100 + before.GetSecond();
    long nAfter = after.GetHour() * 10000 + after.GetMinute() * 100 + after.GetSecond();
    EXPECT_TRUE(nNow >= nBefore || nNow <= nAfter) << nNow;
    EXPECT_EQ(20050318, TimeToDateNumber(CTime(2005, 3, 18, 23, 59, 59)));
}

TEST(Weekdays, PreviousWeekday)
{
    struct Case
    {
        long nDate;
        long nPrevious;
    };
    // The day is checked against 1 to 31, not against the month's length: 20240231 is normalised,
    // while days 0 and 32 give -1. So do month 13 and a year before 1900.
    const Case aCases[] = {
        {20240304, 20240301},  // Monday -> Friday
        {20240303, 20240301},  // Sunday -> Friday
        {20240302, 20240301},  // Saturday -> Friday
        {20240306, 20240305},  // Wednesday -> Tuesday
        {20240101, 20231229},  // over the year's end
        {20240231, 20240301},  // 31 February runs on into 2 March, a Saturday
        {19000102, 19000101},
        {20241301, -1},
        {20240300, -1},
        {20240332, -1},
        {18991231, -1},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(c.nPrevious, GetPrevWeekday(c.nDate)) << c.nDate;
}

TEST(Weekdays, GoBackWeekdaysAndMondays)
{
    EXPECT_EQ("20240301 000000", Fields(GoBackWeekdays(1, 20240304)));
    // Five weekdays back from Monday 4 March are 1 March, then 29, 28, 27 and 26 February; the
    // weekend is not counted. The sign of the count makes no difference, and a count of 0 only
    // moves a weekend date back to Friday.
    EXPECT_EQ("20240226 000000", Fields(GoBackWeekdays(5, 20240304)));
    EXPECT_EQ("20240226 000000", Fields(GoBackWeekdays(-5, 20240304)));
    EXPECT_EQ("20240301 000000", Fields(GoBackWeekdays(0, 20240303)));
    EXPECT_EQ("20240304 000000", Fields(GoBackWeekdays(0, 20240304)));

    // Both the month and the Monday's index count from 0, so (2024, 2, 1) is the second Monday of
    // March. March 2024 has four Mondays, so index 4 gives 1 April.
    EXPECT_EQ(20240101, GetNthMondayDate(2024, 0, 0));  // the 1st is a Monday
    EXPECT_EQ(20240304, GetNthMondayDate(2024, 2, 0));
    EXPECT_EQ(20240311, GetNthMondayDate(2024, 2, 1));
    EXPECT_EQ(20240401, GetNthMondayDate(2024, 2, 4));  // runs on into April
    EXPECT_EQ(20240902, GetNthMondayDate(2024, 8, 0));  // 1 September 2024 is a Sunday
}

TEST(DateNumberToTime, StampsAndDates)
{
    const std::string strYear = std::to_string(CurrentYear());
    // A stamp is month, day, hour and minute without a year: 3181430 reads as 03-18 14:30 of the
    // current year. The largest stamp, 12312359, is smaller than any date number from 1900 on.
    EXPECT_EQ(strYear + "0318 143000", Fields(DateNumberToTime(3181430, 0)));
    EXPECT_EQ("20050318 000000", Fields(DateNumberToTime(20050318, 0)));
    EXPECT_EQ("20240302 000000", Fields(DateNumberToTime(20240231, 0)));  // normalised into March
    EXPECT_EQ("20240101 000000", Fields(DateNumberToTime(20241341, 0)));  // month 13, day 41
    EXPECT_EQ("20370101 000000", Fields(DateNumberToTime(20500601, 0)));  // clamped
    EXPECT_EQ("20050318 000000", Fields(DateNumberToTime(120050318UL, 0)));  // reduced modulo 10^8
    // Stamp 0: the latest weekday on or before the reference date.
    EXPECT_EQ("20240301 000000", Fields(DateNumberToTime(0, 20240303)));
    EXPECT_EQ("20240306 000000", Fields(DateNumberToTime(0, 20240306)));
    // Stamp and reference 0: now, or the Friday before a weekend, at the time of now.
    CTime now = CTime::GetCurrentTime();
    CTime t = DateNumberToTime(0, 0);
    // GetDayOfWeek counts from Sunday as 1, so 2 to 6 are Monday to Friday.
    int nDay = t.GetDayOfWeek();
    EXPECT_TRUE(nDay >= 2 && nDay <= 6);
    EXPECT_LE(t, CTime::GetCurrentTime());
    EXPECT_LT((now - t).GetTotalSeconds(), 3 * 86400 + 5);
    // Whole days are removed, leaving the difference in time of day. The + 2 allows for t being
    // read slightly after now: two days back and one second later gives 172799 + 2, remainder 1,
    // and 1 / 5 is 0.
    EXPECT_EQ(0, ((now - t).GetTotalSeconds() + 2) % 86400 / 5);

    EXPECT_EQ(CurrentYear() * 10000L + 318, MonthDayToDateNumber(3181430));
}

TEST(DailyWindow, HoursAndMinutesOnly)
{
    auto at = [](int h, int m, int s = 0) { return CTime(2024, 3, 6, h, m, s); };
    // The dates lie years apart to show that only the time of day counts. The window includes its
    // whole last minute, so 11:30:45 is inside and 11:31 is outside.
    CTime start = CTime(2001, 5, 5, 9, 30, 0), end = CTime(2011, 1, 1, 11, 30, 59);
    EXPECT_TRUE(IsTimeInDailyWindow(at(9, 30), start, end));
    EXPECT_TRUE(IsTimeInDailyWindow(at(11, 30, 45), start, end));
    EXPECT_FALSE(IsTimeInDailyWindow(at(11, 31), start, end));
    EXPECT_FALSE(IsTimeInDailyWindow(at(9, 29, 59), start, end));
    // A window over midnight.
    CTime night1 = at(22, 0), night2 = at(2, 0);
    // A start later than the end makes the window wrap: times from 22:00 on or up to 02:00 are
    // inside.
    EXPECT_TRUE(IsTimeInDailyWindow(at(23, 0), night1, night2));
    EXPECT_TRUE(IsTimeInDailyWindow(at(0, 0), night1, night2));
    EXPECT_TRUE(IsTimeInDailyWindow(at(1, 59), night1, night2));
    EXPECT_FALSE(IsTimeInDailyWindow(at(3, 0), night1, night2));
    EXPECT_FALSE(IsTimeInDailyWindow(at(21, 59), night1, night2));
}

TEST(DateTexts, TimeOfTodayAndPeriodMultiples)
{
    CTime t = TimeOfTodayFromText("9:05:07");
    EXPECT_EQ(GetTodayDate(), TimeToDateNumber(t));
    EXPECT_EQ("090507", std::string((LPCSTR)t.Format("%H%M%S")));
    EXPECT_EQ("143000", std::string((LPCSTR)TimeOfTodayFromText("14:30").Format("%H%M%S")));

    // The flags are global and shared with other tests, so they are put back at the end. The
    // EXPECT checks do not leave the function early, so that line is reached.
    WORD wSaved = g_wServerFlags;
    g_wServerFlags = 0;
    // 30 is refused only because the flag is off; the loop below accepts it.
    EXPECT_FALSE(IsStandardPeriodMultiple(30));
    g_wServerFlags = SERVER_FLAG_PERIOD_MULTIPLES;
    for (int m : {1, 3, 6, 7, 12, 24, 30, 90, 360})
        EXPECT_TRUE(IsStandardPeriodMultiple(m)) << m;
    for (int m : {0, 2, 5, 60, 361})
        EXPECT_FALSE(IsStandardPeriodMultiple(m)) << m;
    g_wServerFlags = wSaved;
}

TEST(DateTexts, Formats)
{
    EXPECT_EQ(CString("2005年03月18日09:30:00"), FormatDateNumberText(20050318, 93000));
    // The date 19710101 stands for no date, so only the time is printed. A time of -1 drops the
    // time instead, while 0 is printed as midnight.
    EXPECT_EQ(CString("09:30:00"), FormatDateNumberText(19710101, 93000));
    EXPECT_EQ(CString("2005年03月18日"), FormatDateNumberText(20050318, -1));
    EXPECT_EQ(CString("2005年03月18日00:00:00"), FormatDateNumberText(20050318, 0));

    EXPECT_EQ(CString("2005年3月18日14时30分5秒"), FormatDateTimeText(20050318, 143005));
    // Unlike in FormatDateNumberText, a time of 0 leaves the time out here, and the fields are not
    // padded with zeros.
    EXPECT_EQ(CString("2005年3月18日"), FormatDateTimeText(20050318, 0));
    CString strYear;
    strYear.Format("%d", CurrentYear());
    // For a minute stamp the hour and minute come from the stamp; the 1 only asks for a time and
    // does not appear as a second.
    EXPECT_EQ(strYear + "年3月18日14时30分0秒", FormatDateTimeText(3181430, 1));
    // Month 13, day 32, hour 25, minute 61 and second 61 each become 1. In the next case the year
    // 2050 turns the date into 1 January 2037 but leaves the time as given.
    EXPECT_EQ(CString("2005年1月1日1时1分1秒"), FormatDateTimeText(20051332, 256161));  // fields out of range
    EXPECT_EQ(CString("2037年1月1日9时30分0秒"), FormatDateTimeText(20500601, 93000));

    EXPECT_EQ(CString("09:05:07"), FormatTimeText(CTime(2005, 3, 18, 9, 5, 7)));
}
