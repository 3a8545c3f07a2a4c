// CTime and CTimeSpan: conversions, formatting and arithmetic. Local time is
// UTC+8 (TimeZoneEnv.cpp).
#include "fw/afx.h"
#include "TimeTestRes.h"
#include <gtest/gtest.h>

namespace {
// 2024-01-31 09:05:07 at UTC+8 (a Wednesday).
const __time64_t kFixed = 1706663107;
// FILETIME counts 100 ns ticks from 1601-01-01 UTC; this is the tick count at 1970-01-01, where
// __time64_t starts.
const LONGLONG kFileTimeUnixEpoch = 116444736000000000LL;

// Scales seconds to 100 ns ticks and shifts them to the 1601 epoch. An extraTicks value from 0 to
// 9999999 stays within the same second. The ULARGE_INTEGER splits the 64-bit sum into the two
// halves that FILETIME stores.
FILETIME FileTimeFromUnix(__time64_t t, LONGLONG extraTicks = 0)
{
    ULARGE_INTEGER u;
    u.QuadPart = (ULONGLONG)(t * 10000000LL + kFileTimeUnixEpoch + extraTicks);
    FILETIME ft;
    ft.dwLowDateTime = u.LowPart;
    ft.dwHighDateTime = u.HighPart;
    return ft;
}

// Uses EXPECT rather than ASSERT, so one call reports each field that differs. Failures are
// reported at these lines, so callers that loop need a trace to identify the case.
void ExpectFields(const CTime& t, int y, int mo, int d, int h, int mi, int s)
{
    EXPECT_EQ(t.GetYear(), y);
    EXPECT_EQ(t.GetMonth(), mo);
    EXPECT_EQ(t.GetDay(), d);
    EXPECT_EQ(t.GetHour(), h);
    EXPECT_EQ(t.GetMinute(), mi);
    EXPECT_EQ(t.GetSecond(), s);
}
}

TEST(Time, FieldsAreLocalTime)
{
    CTime t(2024, 1, 31, 9, 5, 7);
    EXPECT_EQ(t.GetTime(), kFixed);
    ExpectFields(t, 2024, 1, 31, 9, 5, 7);
    // CTime numbers the weekdays from Sunday = 1, so Wednesday is 4. SYSTEMTIME numbers them from
    // Sunday = 0 and gives 3 for the same day.
    EXPECT_EQ(t.GetDayOfWeek(), 4);

    struct tm gmt;
    // The caller's buffer is filled and its address returned. 09:05 at UTC+8 is 01:05 UTC, hence
    // the hour 1 here and 9 from GetLocalTm.
    ASSERT_EQ(t.GetGmtTm(&gmt), &gmt);
    EXPECT_EQ(gmt.tm_hour, 1);
    struct tm* local = t.GetLocalTm();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->tm_hour, 9);
}

TEST(Time, UnrepresentableTimeReadsAsZeroAndFormatsEmpty)
{
    // Local midnight at UTC+8 is 16:00 UTC on December 30, 1969, which is before the epoch. The
    // constructor stores -1, and the getters then answer 0, FALSE, an empty string or NULL instead
    // of failing.
    CTime before1970(1969, 12, 31, 0, 0, 0);
    EXPECT_EQ(before1970.GetTime(), -1);
    EXPECT_EQ(before1970.GetYear(), 0);
    EXPECT_EQ(before1970.GetDayOfWeek(), 0);
    SYSTEMTIME st;
    EXPECT_FALSE(before1970.GetAsSystemTime(st));
    EXPECT_STREQ(before1970.Format("%Y"), "");
    EXPECT_EQ(before1970.GetLocalTm(), nullptr);
}

TEST(Time, SystemTimeRoundTrip)
{
    CTime t(kFixed);
    SYSTEMTIME st;
    ASSERT_TRUE(t.GetAsSystemTime(st));
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 31);
    EXPECT_EQ(st.wDayOfWeek, 3);
    EXPECT_EQ(st.wHour, 9);
    EXPECT_EQ(st.wMinute, 5);
    EXPECT_EQ(st.wSecond, 7);
    EXPECT_EQ(st.wMilliseconds, 0);
    EXPECT_EQ(CTime(st), t);

    // A SYSTEMTIME with the year 1899 yields 0, unlike the constructor from separate fields, which
    // yields -1 for a date in 1969.
    SYSTEMTIME old = st;
    old.wYear = 1899;
    EXPECT_EQ(CTime(old).GetTime(), 0);
}

TEST(Time, FileTimeIsTheUtcInstant)
{
    EXPECT_EQ(CTime(FileTimeFromUnix(kFixed)).GetTime(), kFixed);
    // Fractions of a second are dropped, not rounded.
    EXPECT_EQ(CTime(FileTimeFromUnix(kFixed, 9999999)).GetTime(), kFixed);

    // Through the system's own conversion of the UTC fields.
    SYSTEMTIME utc;
    struct tm gmt;
    ASSERT_NE(CTime(kFixed).GetGmtTm(&gmt), nullptr);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    utc.wYear = (WORD)(gmt.tm_year + 1900);
    utc.wMonth = (WORD)(gmt.tm_mon + 1);
    utc.wDay = (WORD)gmt.tm_mday;
    // SystemTimeToFileTime ignores the weekday, so any value would do.
    utc.wDayOfWeek = 0;
    utc.wHour = (WORD)gmt.tm_hour;
    utc.wMinute = (WORD)gmt.tm_min;
    utc.wSecond = (WORD)gmt.tm_sec;
    // The half second gives the FILETIME a fraction that the conversion to CTime must drop.
    utc.wMilliseconds = 500;
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
    EXPECT_EQ(CTime(ft).GetTime(), kFixed);
}

TEST(Time, DosDateAndTime)
{
    // A DOS date packs the years since 1980 above bit 9, the month in bits 5 to 8 and the day in
    // bits 0 to 4.
    WORD date = (WORD)(((2024 - 1980) << 9) | (1 << 5) | 31);
    // DOS time stores seconds in units of two, so an odd second can't be represented. The test
    // uses 6, stored as 3, instead of the 7 in kFixed.
    WORD time = (WORD)((9 << 11) | (5 << 5) | (6 / 2));
    EXPECT_EQ(CTime(date, time), CTime(2024, 1, 31, 9, 5, 6));
}

TEST(Time, CurrentTimeMatchesTheSystemClock)
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    // The two clocks are read one after the other, so a second may turn over in between; a
    // difference of up to two seconds passes.
    LONGLONG diff = CTime::GetCurrentTime().GetTime() - CTime(ft).GetTime();
    EXPECT_LE(diff < 0 ? -diff : diff, 2);
}

TEST(Time, FormatCodes)
{
    struct Case { LPCSTR format; LPCSTR expected; };
    // For the week codes, January 1, 2024 is a Monday. Weeks that start on Monday (%W) put January
    // 31 in week 05, while weeks that start on Sunday (%U) begin with January 7 and give 04. The #
    // flag drops leading zeros, and turns %x into the long date.
    const Case cases[] = {
        { "%Y-%m-%d %H:%M:%S", "2024-01-31 09:05:07" },
        { "%a %A %b %B", "Wed Wednesday Jan January" },
        { "%y %j %w %U %W", "24 031 3 04 05" },
        { "%I:%M %p", "09:05 AM" },
        { "%c|%x|%X", "01/31/24 09:05:07|01/31/24|09:05:07" },
        { "%#x", "Wednesday, January 31, 2024" },
        { "%#m/%#d %#H:%#M", "1/31 9:5" },
        { "100%% done", "100% done" },
        { "[%Q]", "[]" },              // unknown code left out
        { "tail %", "tail " },        // a lone '%' at the end
        { "%Y年%#m月%d日", "2024年1月31日" },
        { "", "" },
    };
    CTime t(kFixed);
    for (const Case& c : cases)
        EXPECT_STREQ(t.Format(c.format), c.expected) << c.format;

    EXPECT_STREQ(t.FormatGmt("%Y-%m-%d %H:%M:%S"), "2024-01-31 01:05:07");
    // The cast selects the string overload, since a bare NULL could also be taken for a resource
    // ID. A null format gives an empty string.
    EXPECT_STREQ(t.Format((LPCTSTR)NULL), "");
}

TEST(Time, TwelveHourClock)
{
    struct Case { int hour; LPCSTR expected; };
    // Hours 0 and 12 both print as 12 and differ just in AM or PM; 21 becomes 21 - 12 = 09 PM.
    const Case cases[] = { { 0, "12 AM" }, { 11, "11 AM" }, { 12, "12 PM" }, { 21, "09 PM" } };
    for (const Case& c : cases)
        EXPECT_STREQ(CTime(2024, 1, 31, c.hour, 0, 0).Format("%I %p"), c.expected) << c.hour;
}

TEST(Time, FormatFromStringResource)
{
    EXPECT_STREQ(CTime(kFixed).Format(IDS_TIME_FORMAT), "2024年01月31日 09:05");
    EXPECT_STREQ(CTime(kFixed).FormatGmt(IDS_TIME_FORMAT), "2024年01月31日 01:05");
}

TEST(Time, SpanArithmeticAcrossMonthAndYearEnds)
{
    struct Case { CTime from; CTimeSpan span; int y, mo, d, h, mi, s; };
    // The February rows cover the leap year rules: 2024 and 2000 have a 29th, 2023 and 2100 don't.
    // The 2100 row also lies beyond the range of a signed 32-bit time. In the negative row, 00:30
    // less 31 minutes is 23:59 on the day before.
    const Case cases[] = {
        { CTime(2023, 12, 31, 23, 59, 59), CTimeSpan(0, 0, 0, 1), 2024, 1, 1, 0, 0, 0 },
        { CTime(2024, 2, 28, 12, 0, 0), CTimeSpan(1, 0, 0, 0), 2024, 2, 29, 12, 0, 0 },
        { CTime(2023, 2, 28, 12, 0, 0), CTimeSpan(1, 0, 0, 0), 2023, 3, 1, 12, 0, 0 },
        { CTime(2100, 2, 28, 0, 0, 0), CTimeSpan(1, 0, 0, 0), 2100, 3, 1, 0, 0, 0 },
        { CTime(2000, 2, 28, 0, 0, 0), CTimeSpan(1, 0, 0, 0), 2000, 2, 29, 0, 0, 0 },
        { CTime(2024, 3, 1, 0, 30, 0), CTimeSpan(0, 0, -31, 0), 2024, 2, 29, 23, 59, 0 },
        { CTime(2024, 1, 1, 0, 0, 0), CTimeSpan(-1, 0, 0, 0), 2023, 12, 31, 0, 0, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from.Format("%Y-%m-%d %H:%M:%S").GetString());
        ExpectFields(c.from + c.span, c.y, c.mo, c.d, c.h, c.mi, c.s);
        CTime t = c.from;
        t += c.span;
        // operator- must leave t unchanged, because the -= that follows starts from the same value
        // and has to arrive at c.from too.
        EXPECT_EQ(t - c.span, c.from);
        t -= c.span;
        EXPECT_EQ(t, c.from);
    }

    EXPECT_EQ((CTime(2024, 3, 1, 0, 0, 0) - CTime(2024, 2, 1, 0, 0, 0)).GetDays(), 29);
    EXPECT_EQ((CTime(2025, 1, 1, 0, 0, 0) - CTime(2024, 1, 1, 0, 0, 0)).GetDays(), 366);
    EXPECT_EQ((CTime(2024, 1, 1, 0, 0, 0) - CTime(2025, 1, 1, 0, 0, 0)).GetDays(), -366);
}

TEST(Time, Comparisons)
{
    CTime a(kFixed), b(kFixed + 1);
    EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a != b);
    EXPECT_TRUE(a == CTime(kFixed) && a <= CTime(kFixed) && a >= CTime(kFixed));
    EXPECT_FALSE(a > b || a >= b || b < a || a == b);
}

TEST(TimeSpan, Parts)
{
    CTimeSpan span(3, 4, 5, 6);
    EXPECT_EQ(span.GetTotalSeconds(), 3 * 86400 + 4 * 3600 + 5 * 60 + 6);
    EXPECT_EQ(span.GetDays(), 3);
    // Total getters convert the whole span, 3 * 24 + 4 = 76 hours, while GetHours returns what is
    // left after whole days, 4.
    EXPECT_EQ(span.GetTotalHours(), 76);
    EXPECT_EQ(span.GetHours(), 4);
    EXPECT_EQ(span.GetTotalMinutes(), 76 * 60 + 5);
    EXPECT_EQ(span.GetMinutes(), 5);
    EXPECT_EQ(span.GetSeconds(), 6);

    // Parts of a negative span carry its sign.
    CTimeSpan negative(-(86400 + 3600 + 60 + 1));
    EXPECT_EQ(negative.GetDays(), -1);
    EXPECT_EQ(negative.GetHours(), -1);
    EXPECT_EQ(negative.GetMinutes(), -1);
    EXPECT_EQ(negative.GetSeconds(), -1);
    // The parts are summed with their own signs: -60 + 30 = -30 minutes.
    EXPECT_EQ(CTimeSpan(0, -1, 30, 0).GetTotalMinutes(), -30);
}

TEST(TimeSpan, ArithmeticAndComparisons)
{
    CTimeSpan a(0, 1, 0, 0), b(0, 0, 30, 0);
    EXPECT_EQ((a + b).GetTotalMinutes(), 90);
    EXPECT_EQ((b - a).GetTotalMinutes(), -30);
    a += b;
    EXPECT_EQ(a.GetTimeSpan(), 5400);
    a -= b;
    EXPECT_EQ(a, CTimeSpan(3600));
    EXPECT_TRUE(b < a && b <= a && a > b && a >= b && a != b);
}

TEST(TimeSpan, Format)
{
    struct Case { LPCSTR format; LPCSTR expected; };
    // The second row reads as the pairs %%, %D and %%, so the outer pairs become literal percent
    // signs. An unknown code and a lone % at the end produce nothing.
    const Case cases[] = {
        { "%D days %H:%M:%S", "3 days 04:05:06" },
        { "%%%D%%", "%3%" },
        { "[%X]", "[]" },
        { "end %", "end " },
        { "%D天", "3天" },
    };
    CTimeSpan span(3, 4, 5, 6);
    for (const Case& c : cases)
        EXPECT_STREQ(span.Format(c.format), c.expected) << c.format;
    EXPECT_STREQ(CTimeSpan(1234, 0, 0, 0).Format("%D"), "1234");
    EXPECT_STREQ(span.Format(IDS_SPAN_FORMAT), "3天04小时05分");
    EXPECT_STREQ(span.Format((LPCTSTR)NULL), "");
}
