// COleDateTime and COleDateTimeSpan: the OLE DATE encoding (also before
// 1899-12-30), validation, arithmetic, parsing and formatting.
#include "fw/afx.h"
#include <gtest/gtest.h>
#include <oleauto.h>

namespace {
// Pinned so that expected texts do not depend on the settings of the user running the tests.
const LCID kEnglishUS = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
// A DATE counts days, so one second is 1/86400 of a unit.
const double kSecond = 1.0 / 86400;

// Calendar fields in the argument order of the COleDateTime constructor: year, month, day, hour,
// minute, second. The brace lists in the tables rely on it.
struct Fields { int y, mo, d, h, mi, s; };

// Checks the status as well as the fields. It uses EXPECT throughout, so a failure reports every
// wrong field and not just the first.
void ExpectFields(const COleDateTime& dt, const Fields& f)
{
    EXPECT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(dt.GetYear(), f.y);
    EXPECT_EQ(dt.GetMonth(), f.mo);
    EXPECT_EQ(dt.GetDay(), f.d);
    EXPECT_EQ(dt.GetHour(), f.h);
    EXPECT_EQ(dt.GetMinute(), f.mi);
    EXPECT_EQ(dt.GetSecond(), f.s);
}
}

TEST(OleDateTime, FieldsAndDateValues)
{
    // dt counts days from 1899-12-30. dayOfWeek runs from 1 for Sunday to 7 for Saturday, and
    // dayOfYear starts at 1, so the last day of leap year 2024 is 366.
    struct Case { Fields f; DATE dt; int dayOfWeek; int dayOfYear; };
    // For 2024-01-31 09:30 the value is 45322 whole days plus 9.5 / 24. For negative values the
    // whole part is the day and the size of the fraction is the time: -1.25 is day -1 at 06:00,
    // not a quarter day before day -1.
    const Case cases[] = {
        { { 2024, 1, 31, 9, 30, 0 }, 45322 + 9.5 / 24, 4, 31 },
        { { 2024, 12, 31, 0, 0, 0 }, 45657, 3, 366 },
        { { 1899, 12, 30, 0, 0, 0 }, 0, 7, 364 },
        { { 1899, 12, 30, 18, 0, 0 }, 0.75, 7, 364 },
        // Before day 0 the fraction still counts the time of day forwards.
        { { 1899, 12, 29, 6, 0, 0 }, -1.25, 6, 363 },
        { { 1899, 12, 29, 18, 0, 0 }, -1.75, 6, 363 },
        { { 1850, 6, 15, 12, 0, 0 }, -18095.5, 7, 166 },
        { { 1800, 1, 1, 0, 0, 0 }, -36522, 4, 1 },
        { { 100, 1, 1, 0, 0, 0 }, -657434, 6, 1 },
        { { 9999, 12, 31, 23, 59, 59 }, 2958465 + 86399 * kSecond, 6, 365 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.f.y << "-" << c.f.mo << "-" << c.f.d << " " << c.f.h);
        COleDateTime dt(c.f.y, c.f.mo, c.f.d, c.f.h, c.f.mi, c.f.s);
        // The tolerance of 1e-9 days is under a tenth of a millisecond, enough for floating-point
        // noise but far below one second.
        EXPECT_NEAR(dt.m_dt, c.dt, 1e-9);
        ExpectFields(dt, c.f);
        // Tests the reverse direction from the table's own value, so an encoding error cannot be
        // hidden by a matching decoding error.
        ExpectFields(COleDateTime(c.dt), c.f);
        EXPECT_EQ(dt.GetDayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(dt.GetDayOfYear(), c.dayOfYear);
    }
}

TEST(OleDateTime, OutOfRangeFieldsAreInvalid)
{
    // Each row breaks one limit: month lengths, leap years (1900 is divisible by 100 but not 400,
    // so it has no February 29), month and day 0, hour 24, minute and second 60, a negative hour,
    // and years just outside 100 to 9999.
    const Fields bad[] = {
        { 2024, 2, 30, 0, 0, 0 }, { 2023, 2, 29, 0, 0, 0 }, { 1900, 2, 29, 0, 0, 0 },
        { 2024, 4, 31, 0, 0, 0 }, { 2024, 13, 1, 0, 0, 0 }, { 2024, 0, 1, 0, 0, 0 },
        { 2024, 1, 0, 0, 0, 0 },  { 2024, 1, 1, 24, 0, 0 }, { 2024, 1, 1, 0, 60, 0 },
        { 2024, 1, 1, 0, 0, 60 }, { 2024, 1, 1, -1, 0, 0 }, { 99, 12, 31, 0, 0, 0 },
        { 10000, 1, 1, 0, 0, 0 },
    };
    for (const Fields& f : bad)
    {
        SCOPED_TRACE(testing::Message() << f.y << "-" << f.mo << "-" << f.d << " " << f.h << ":"
                                        << f.mi << ":" << f.s);
        COleDateTime dt(f.y, f.mo, f.d, f.h, f.mi, f.s);
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
        // On an invalid value the getters return the error marker instead of a field, so callers
        // have to look at the status or compare with it.
        EXPECT_EQ(dt.GetYear(), COleDateTime::error);
        EXPECT_EQ(dt.GetDayOfWeek(), COleDateTime::error);
        SYSTEMTIME st;
        EXPECT_FALSE(dt.GetAsSystemTime(st));
        EXPECT_STREQ(dt.Format("%Y"), "Invalid DateTime");
        EXPECT_STREQ(dt.Format(), "Invalid DateTime");
    }

    COleDateTime dt;
    // The setters return 0 for success and 1 for rejected fields. A rejected call does not keep
    // the earlier valid value: the status turns invalid until a later call succeeds.
    EXPECT_EQ(dt.SetDateTime(2024, 2, 29, 23, 59, 59), 0);
    EXPECT_EQ(dt.SetDate(2024, 2, 30), 1);
    EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(dt.SetDate(2024, 2, 29), 0);
    // SetDate resets the time, so the earlier 23:59:59 does not survive. SetTime likewise resets
    // the date to day 0, as the next check shows.
    ExpectFields(dt, { 2024, 2, 29, 0, 0, 0 });
    EXPECT_EQ(dt.SetTime(9, 30, 15), 0);
    ExpectFields(dt, { 1899, 12, 30, 9, 30, 15 });
    EXPECT_EQ(dt.SetTime(9, 60, 0), 1);

    // One day beyond each end of the range: day 2958465 is 9999-12-31 and day -657434 is
    // 100-01-01.
    EXPECT_EQ(COleDateTime(2958466.0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(-657435.0).GetStatus(), COleDateTime::invalid);
}

TEST(OleDateTime, RoundsToTheNearestSecond)
{
    DATE day = 45322;
    // Less than half a second rounds down, more rounds up.
    ExpectFields(COleDateTime(day + 0.49 * kSecond), { 2024, 1, 31, 0, 0, 0 });
    ExpectFields(COleDateTime(day + 0.51 * kSecond), { 2024, 1, 31, 0, 0, 1 });
    // 86399.6 seconds rounds to a full 86400, so the carry has to run through the day into the
    // next month.
    ExpectFields(COleDateTime(day + 86399.6 * kSecond), { 2024, 2, 1, 0, 0, 0 });
    // This is 1899-12-29 at 23:59:59.6, because the fraction counts forwards there too. Rounding
    // up must therefore lead to day 0 and not to day -2.
    ExpectFields(COleDateTime(-1 - 86399.6 * kSecond), { 1899, 12, 30, 0, 0, 0 });
}

TEST(OleDateTime, ArithmeticAcrossBoundaries)
{
    struct Case { Fields from; COleDateTimeSpan span; Fields to; };
    // The 30-day step from January 31 passes the 29 days of February 2024 and ends on March 1.
    // Going back 18 hours from day 0 is -0.75 on a straight time line, but is stored as -1.25: day
    // -1, 06:00.
    const Case cases[] = {
        { { 2023, 12, 31, 23, 59, 59 }, COleDateTimeSpan(0, 0, 0, 1), { 2024, 1, 1, 0, 0, 0 } },
        { { 2024, 2, 28, 12, 0, 0 }, COleDateTimeSpan(1, 0, 0, 0), { 2024, 2, 29, 12, 0, 0 } },
        { { 1900, 2, 28, 0, 0, 0 }, COleDateTimeSpan(1, 0, 0, 0), { 1900, 3, 1, 0, 0, 0 } },
        { { 2024, 1, 31, 0, 0, 0 }, COleDateTimeSpan(30, 0, 0, 0), { 2024, 3, 1, 0, 0, 0 } },
        // Into, across and out of the days before 1899-12-30.
        { { 1899, 12, 30, 0, 0, 0 }, COleDateTimeSpan(0, -18, 0, 0), { 1899, 12, 29, 6, 0, 0 } },
        { { 1899, 12, 29, 18, 0, 0 }, COleDateTimeSpan(0, 12, 0, 0), { 1899, 12, 30, 6, 0, 0 } },
        { { 1899, 12, 29, 6, 0, 0 }, COleDateTimeSpan(0, 6, 0, 0), { 1899, 12, 29, 12, 0, 0 } },
        { { 1899, 12, 31, 6, 0, 0 }, COleDateTimeSpan(-3, 0, 0, 0), { 1899, 12, 28, 6, 0, 0 } },
        { { 1850, 1, 1, 0, 0, 0 }, COleDateTimeSpan(-1, 0, 0, 1), { 1849, 12, 31, 0, 0, 1 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from.y << "-" << c.from.mo << "-" << c.from.d << " "
                                        << c.from.h << " + " << c.span.m_span);
        COleDateTime from(c.from.y, c.from.mo, c.from.d, c.from.h, c.from.mi, c.from.s);
        COleDateTime to = from + c.span;
        ExpectFields(to, c.to);
        // Each row is also run backwards, so one table covers addition, subtraction, difference
        // and the compound operators.
        ExpectFields(to - c.span, c.from);
        // A difference has to be taken on a straight time line. From 06:00 to 12:00 on 1899-12-29
        // the stored values go from -1.25 to -1.5, and subtracting them directly would give -0.25
        // instead of +0.25.
        COleDateTimeSpan diff = to - from;
        EXPECT_NEAR(diff.m_span, c.span.m_span, 1e-9);
        COleDateTime moved = from;
        moved += c.span;
        ExpectFields(moved, c.to);
        moved -= c.span;
        ExpectFields(moved, c.from);
    }

    // A half-day step over day 0: (-1.75) 1899-12-29 18:00 -> (0.25) 1899-12-30 06:00.
    COleDateTime evening(-1.75);
    // Adding to the stored number would give -1.25, which is 06:00 on the same day and so twelve
    // hours back instead of forward.
    EXPECT_NEAR((evening + COleDateTimeSpan(0.5)).m_dt, 0.25, 1e-9);
    // Subtracting the stored values would give 2.0 days for what is half a day.
    EXPECT_NEAR((COleDateTime(0.25) - evening).m_span, 0.5, 1e-9);
}

TEST(OleDateTime, ArithmeticOutOfRangeAndStatus)
{
    // Stepping past either end of the range does not wrap or clamp: one day after 9999-12-31 and
    // one second before 100-01-01 both come back invalid.
    EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1, 0, 0, 0)).GetStatus(),
              COleDateTime::invalid);
    EXPECT_EQ((COleDateTime(100, 1, 1, 0, 0, 0) - COleDateTimeSpan(0, 0, 0, 1)).GetStatus(),
              COleDateTime::invalid);

    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    COleDateTime badDate(2024, 2, 30, 0, 0, 0);
    COleDateTimeSpan day(1.0);
    // The operand's status carries into the result, so null stays null and invalid stays invalid.
    // For a difference it is expressed in the span's own status values.
    EXPECT_EQ((nullDate + day).GetStatus(), COleDateTime::null);
    EXPECT_EQ((badDate + day).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((COleDateTime(45322.0) - nullDate).GetStatus(), COleDateTimeSpan::null);
    EXPECT_EQ((COleDateTime(45322.0) - badDate).GetStatus(), COleDateTimeSpan::invalid);
    COleDateTimeSpan badSpan(1.0);
    // The stored 1.0 is still an ordinary number; the status alone must be enough to make the sum
    // invalid.
    badSpan.SetStatus(COleDateTimeSpan::invalid);
    EXPECT_EQ((COleDateTime(45322.0) + badSpan).GetStatus(), COleDateTime::invalid);

    // Null formats as no text at all, unlike an invalid value, which formats as a message.
    EXPECT_STREQ(nullDate.Format("%Y"), "");
    EXPECT_STREQ(nullDate.Format(), "");
    EXPECT_EQ(nullDate.GetYear(), COleDateTime::error);
}

TEST(OleDateTime, ComparisonsFollowTheCalendarBeforeDayZero)
{
    // As raw doubles -1.75 < -1.25, but 18:00 comes after 06:00 the same day.
    COleDateTime morning(-1.25), evening(-1.75);
    EXPECT_TRUE(evening > morning);
    EXPECT_TRUE(morning < evening);
    EXPECT_TRUE(morning <= evening && evening >= morning);
    // -2.5 is noon on 1899-12-28. Between different days the order of the stored numbers is right;
    // only within a day before day 0 does it run backwards.
    EXPECT_TRUE(COleDateTime(-2.5) < morning);
    EXPECT_TRUE(evening < COleDateTime(0.5));
    EXPECT_TRUE(morning == COleDateTime(1899, 12, 29, 6, 0, 0));
    EXPECT_TRUE(morning != evening);

    COleDateTime nullA, nullB, bad(2024, 2, 30, 0, 0, 0);
    nullA.SetStatus(COleDateTime::null);
    nullB.SetStatus(COleDateTime::null);
    // Two null values are equal to each other, and a null differs from a valid date.
    EXPECT_TRUE(nullA == nullB);
    EXPECT_FALSE(nullA == morning);
    // Unlike nulls, two invalid dates do not compare equal, even when built from the same fields.
    EXPECT_FALSE(bad == COleDateTime(2024, 2, 30, 0, 0, 0));
}

TEST(OleDateTime, ParseDateTime)
{
    struct Case { LPCSTR text; DWORD flags; Fields f; };
    // Text with only a time lands on day 0, 1899-12-30. The last two rows parse the same text
    // under different flags: the date-only flag leaves midnight, the time-only flag drops the date
    // to day 0.
    const Case cases[] = {
        { "2024-01-31", 0, { 2024, 1, 31, 0, 0, 0 } },
        { "2024/1/31 9:30:00", 0, { 2024, 1, 31, 9, 30, 0 } },
        { "2024-1-31 23:59:59", 0, { 2024, 1, 31, 23, 59, 59 } },
        { "9:30", 0, { 1899, 12, 30, 9, 30, 0 } },
        { "9:30 PM", 0, { 1899, 12, 30, 21, 30, 0 } },
        { "1850-06-15 12:00", 0, { 1850, 6, 15, 12, 0, 0 } },
        { "2024/1/31 9:30:00", VAR_DATEVALUEONLY, { 2024, 1, 31, 0, 0, 0 } },
        { "2024/1/31 9:30:00", VAR_TIMEVALUEONLY, { 1899, 12, 30, 9, 30, 0 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        COleDateTime dt;
        EXPECT_TRUE(dt.ParseDateTime(c.text, c.flags, kEnglishUS));
        ExpectFields(dt, c.f);
        // Parses again with the default locale. The dates in the table put a four-digit year
        // first, so the expected fields are the same as under US English.
        COleDateTime userLocale;
        EXPECT_TRUE(userLocale.ParseDateTime(c.text, c.flags));
        ExpectFields(userLocale, c.f);
    }

    const LPCSTR bad[] = { "", "abc", "2024-02-30", "10000-01-01", NULL };
    for (LPCSTR text : bad)
    {
        // The list includes a null pointer, which must be swapped for a printable text before it
        // reaches the trace.
        SCOPED_TRACE(text ? text : "(null)");
        // Starts from a valid date so that the status check proves a failed parse marks the object
        // invalid and does not leave the old value standing.
        COleDateTime dt(45322.0);
        EXPECT_FALSE(dt.ParseDateTime(text));
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
    }
}

TEST(OleDateTime, FormatWithCodes)
{
    COleDateTime dt(2024, 1, 31, 9, 30, 5);
    EXPECT_STREQ(dt.Format("%Y-%m-%d %H:%M:%S %A %j"), "2024-01-31 09:30:05 Wednesday 031");
    // Text between the codes, multi-byte characters included, is copied through.
    EXPECT_STREQ(dt.Format("%Y年%m月%d日"), "2024年01月31日");
    // strftime cannot take years before 1900; these are formatted all the same.
    EXPECT_STREQ(COleDateTime(1850, 6, 15, 12, 0, 0).Format("%Y-%m-%d %H:%M %a %B"),
                 "1850-06-15 12:00 Sat June");
    // -1.25 is 1899-12-29 06:00; %c shows just the last two digits of the year, hence 99.
    EXPECT_STREQ(COleDateTime(-1.25).Format("%c"), "12/29/99 06:00:00");
    // The year 100 prints as it is with %Y, while %y keeps the last two digits and gives 00.
    EXPECT_STREQ(COleDateTime(100, 3, 1, 0, 0, 0).Format("%Y %y %#x"), "100 00 Monday, March 01, 100");
}

TEST(OleDateTime, DefaultFormatFollowsTheLocale)
{
    // With flags 0 the content decides the form: a time of midnight is left out, and a date on day
    // 0 is left out so that only the time shows. The next two checks cover these cases.
    EXPECT_STREQ(COleDateTime(2024, 1, 31, 9, 30, 0).Format(0, kEnglishUS), "1/31/2024 9:30:00 AM");
    EXPECT_STREQ(COleDateTime(2024, 1, 31, 0, 0, 0).Format(0, kEnglishUS), "1/31/2024");
    EXPECT_STREQ(COleDateTime(1899, 12, 30, 21, 30, 0).Format(0, kEnglishUS), "9:30:00 PM");
    EXPECT_STREQ(COleDateTime(2024, 1, 31, 9, 30, 0).Format(VAR_DATEVALUEONLY, kEnglishUS),
                 "1/31/2024");
    // Whatever the user's locale, the text reads back as the same time.
    COleDateTime dt(2024, 1, 31, 9, 30, 0), back;
    // Asserted because the comparison below means nothing if the text could not be parsed.
    ASSERT_TRUE(back.ParseDateTime(dt.Format()));
    EXPECT_EQ(back, dt);
}

TEST(OleDateTime, Conversions)
{
    // SYSTEMTIME puts the day of the week third, so 3 is Wednesday and 31 is the day of the month.
    SYSTEMTIME st = { 2024, 1, 3, 31, 9, 30, 15, 999 };
    COleDateTime fromSt(st);
    ExpectFields(fromSt, { 2024, 1, 31, 9, 30, 15 });   // milliseconds dropped
    SYSTEMTIME back;
    ASSERT_TRUE(fromSt.GetAsSystemTime(back));
    // Here the week counts from Sunday as 0, so Wednesday is 3 where GetDayOfWeek() returns 4 for
    // the same date.
    EXPECT_EQ(back.wDayOfWeek, 3);
    EXPECT_EQ(back.wMilliseconds, 0);
    EXPECT_EQ(back.wSecond, 15);
    st.wDay = 30;
    st.wMonth = 2;
    // February 30 is caught by this constructor as well and leads to the invalid status.
    EXPECT_EQ(COleDateTime(st).GetStatus(), COleDateTime::invalid);

    // time_t is UTC and becomes local time (UTC+8 here).
    ExpectFields(COleDateTime((__time64_t)1706663107), { 2024, 1, 31, 9, 5, 7 });
    // 1706663107 is 2024-01-31 01:05:07 UTC, and eight hours more give 09:05:07. The expected
    // fields therefore hold only where local time is UTC+8.
    ExpectFields(COleDateTime((time_t)1706663107), { 2024, 1, 31, 9, 5, 7 });
    EXPECT_EQ(COleDateTime((__time64_t)-1).GetStatus(), COleDateTime::invalid);

    // FILETIME is UTC and becomes the system's local time.
    SYSTEMTIME utc = { 1850, 6, 0, 15, 12, 0, 0, 0 }, local;
    FILETIME ft, ftLocal;
    // The expected fields are worked out with the system's own conversions, so this check needs no
    // fixed time zone. The year 1850 also puts the result before day 0.
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
    ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &ftLocal));
    ASSERT_TRUE(FileTimeToSystemTime(&ftLocal, &local));
    ExpectFields(COleDateTime(ft), { local.wYear, local.wMonth, local.wDay, local.wHour,
                                     local.wMinute, local.wSecond });

    // A DOS date packs the years since 1980 from bit 9, the month from bit 5 and the day in the
    // low five bits.
    WORD dosDate = (WORD)(((2024 - 1980) << 9) | (1 << 5) | 31);
    // DOS time stores seconds in steps of two, so the 7 here reads back as 14.
    WORD dosTime = (WORD)((9 << 11) | (30 << 5) | 7);
    ExpectFields(COleDateTime(dosDate, dosTime), { 2024, 1, 31, 9, 30, 14 });
    // Hour 24 fits in the five-bit field but is no valid hour, so the unpacked value must still be
    // range-checked.
    EXPECT_EQ(COleDateTime(dosDate, (WORD)(24 << 11)).GetStatus(), COleDateTime::invalid);

    VARIANT var;
    VariantInit(&var);
    var.vt = VT_R8;
    var.dblVal = 45322.5;
    // A VT_R8 variant is taken as a day count, and the half day becomes 12:00.
    ExpectFields(COleDateTime(var), { 2024, 1, 31, 12, 0, 0 });
    var.vt = VT_BSTR;
    var.bstrVal = SysAllocString(L"not a date");
    // Text that cannot be converted to a date gives an invalid object.
    EXPECT_EQ(COleDateTime(var).GetStatus(), COleDateTime::invalid);
    // Frees the string allocated above, which the variant holds.
    VariantClear(&var);

    COleDateTime dt;
    dt = 45322.25;
    EXPECT_EQ(dt.GetHour(), 6);
    // The plain number goes in and comes out unchanged; its fraction 0.25 is 6 hours.
    EXPECT_DOUBLE_EQ((DATE)dt, 45322.25);
}

TEST(OleDateTime, CurrentTimeIsLocalNow)
{
    CTime before = CTime::GetCurrentTime();
    COleDateTime now = COleDateTime::GetCurrentTime();
    CTime after = CTime::GetCurrentTime();
    // CTime and COleDateTime are compared through their calendar fields. The bounds are inclusive
    // because all three readings can fall within the same second.
    COleDateTime low(before.GetYear(), before.GetMonth(), before.GetDay(), before.GetHour(),
                     before.GetMinute(), before.GetSecond());
    COleDateTime high(after.GetYear(), after.GetMonth(), after.GetDay(), after.GetHour(),
                      after.GetMinute(), after.GetSecond());
    EXPECT_TRUE(low <= now && now <= high);
}

TEST(OleDateTimeSpan, PartsAreExactAfterRounding)
{
    // Built from parts in floating point, every part must read back as given.
    for (LONG days : { 0L, 1L, 45L, 3650L })
        for (int hours = 0; hours < 24; hours += 5)
            for (int mins = 0; mins < 60; mins += 7)
                for (int secs = 0; secs < 60; secs += 11)
                {
                    // Most fractions of a day have no exact binary form, so the sum can fall
                    // slightly below a whole second, and plain truncation would then read back one
                    // too few. The loops try 1080 combinations, and ASSERT stops at the first bad
                    // one.
                    COleDateTimeSpan span(days, hours, mins, secs);
                    ASSERT_EQ(span.GetDays(), days);
                    ASSERT_EQ(span.GetHours(), hours);
                    ASSERT_EQ(span.GetMinutes(), mins);
                    ASSERT_EQ(span.GetSeconds(), secs);
                    // 24.0 makes the whole sum a double, matching the returned type.
                    ASSERT_EQ(span.GetTotalSeconds(),
                              ((days * 24.0 + hours) * 60 + mins) * 60 + secs);
                }
}

TEST(OleDateTimeSpan, TotalsAreWholeUnits)
{
    COleDateTimeSpan span(1, 2, 3, 4);
    // Each total drops what is left below its unit: 1 day, 26 hours, 1563 minutes and 93784
    // seconds for 1 day 02:03:04.
    EXPECT_EQ(span.GetTotalDays(), 1.0);
    EXPECT_EQ(span.GetTotalHours(), 26.0);
    EXPECT_EQ(span.GetTotalMinutes(), 26.0 * 60 + 3);
    EXPECT_EQ(span.GetTotalSeconds(), (26.0 * 60 + 3) * 60 + 4);

    COleDateTimeSpan negative(-1.5);
    // A negative span splits into parts that are all negative: -1.5 days is -1 day and -12 hours,
    // not -2 days and +12 hours. The total of -36 hours covers both parts.
    EXPECT_EQ(negative.GetDays(), -1);
    EXPECT_EQ(negative.GetHours(), -12);
    EXPECT_EQ(negative.GetTotalHours(), -36.0);
    EXPECT_EQ((-span).GetMinutes(), -3);
}

TEST(OleDateTimeSpan, ArithmeticStatusAndRange)
{
    // As day counts these are 1.5 and 0.75, so the sum is 2.25 and the difference 0.75.
    COleDateTimeSpan a(1, 12, 0, 0), b(0, 18, 0, 0);
    EXPECT_DOUBLE_EQ((a + b).m_span, 2.25);
    EXPECT_DOUBLE_EQ((a - b).m_span, 0.75);
    EXPECT_DOUBLE_EQ((-a).m_span, -1.5);
    a += b;
    EXPECT_DOUBLE_EQ((double)a, 2.25);
    a -= b;
    EXPECT_DOUBLE_EQ(a.m_span, 1.5);
    EXPECT_TRUE(b < a && b <= a && a > b && a >= b && a != b);
    EXPECT_TRUE(a == COleDateTimeSpan(1.5));

    COleDateTimeSpan nullSpan, badSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);
    badSpan.SetStatus(COleDateTimeSpan::invalid);
    EXPECT_EQ((a + nullSpan).GetStatus(), COleDateTimeSpan::null);
    EXPECT_EQ((badSpan - a).GetStatus(), COleDateTimeSpan::invalid);
    // Null takes precedence when one operand is null and the other invalid.
    EXPECT_EQ((nullSpan + badSpan).GetStatus(), COleDateTimeSpan::null);
    // With an invalid operand the ordering is false in both directions, so a false < must not be
    // read as >=.
    EXPECT_FALSE(badSpan < a);
    EXPECT_FALSE(a < badSpan);

    EXPECT_EQ(COleDateTimeSpan(4000000.0).GetStatus(), COleDateTimeSpan::invalid);
    COleDateTimeSpan big(3000000.0);
    // The result of an operation is range-checked too: the sum of 6,000,000 days is past the
    // limit.
    EXPECT_EQ((big + big).GetStatus(), COleDateTimeSpan::invalid);
    big = 1.0;
    EXPECT_EQ(big.GetStatus(), COleDateTimeSpan::valid);
}

TEST(OleDateTimeSpan, Format)
{
    COleDateTimeSpan span(3, 4, 5, 6);
    // The day count is printed without padding, while hours, minutes and seconds take two digits.
    EXPECT_STREQ(span.Format("%D days %H:%M:%S"), "3 days 04:05:06");
    EXPECT_STREQ(span.Format("%D天%H时"), "3天04时");
    COleDateTimeSpan nullSpan, badSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);
    badSpan.SetStatus(COleDateTimeSpan::invalid);
    EXPECT_STREQ(nullSpan.Format("%D"), "");
    // As with dates, an invalid span formats as a message whatever codes were asked for, and a
    // null one as no text.
    EXPECT_STREQ(badSpan.Format("%D"), "Invalid DateTimeSpan");
}
