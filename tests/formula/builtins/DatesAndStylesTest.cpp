// Dates and times of the bars for day and minute dates, and the drawing
// style, colour and pen-style constants. The time zone is pinned and no
// date depends on today.
#include "BuiltinFixture.h"
#include <stdlib.h>

using namespace builtin_test;

namespace {

struct DateCase
{
    const char* text;
    double dayValue;      // day dates 20071231
    double minuteValue;   // minute dates 1712311435
};

} // namespace

class DateTest : public BuiltinTest
{
protected:
    void SetUp() override
    {
        _putenv("TZ=UTC0");
        _tzset();
        BuiltinTest::SetUp();
    }

    void LoadDates(DWORD dwDate, DWORD dwFlags)
    {
        std::vector<KLineRecord> bars = MakeBars(3);
        for (KLineRecord& bar : bars)
            bar.dwTime = dwDate;
        bars[1].dwTime = 0x7FFFFFFF;   // a bar without date
        m_pSource->RemoveFlags(DATA_SOURCE_DAY_DATES | DATA_SOURCE_MINUTE_DATES);
        m_pSource->AddFlags(dwFlags);
        LoadBars(bars);
    }
};

TEST_F(DateTest, DayAndMinuteDates)
{
    const DateCase cases[] = {
        {"DATE", 20071231, 0}, {"YEAR", 2007, 0},  {"MONTH", 12, 12},       {"DAY", 31, 0},
        {"WEEKDAY", 1, 0},     {"HOUR", 0, 14},    {"MINUTE", 0, 35},       {"TIME", 0, 311435},
    };
    for (int nMinute = 0; nMinute < 2; nMinute++)
    {
        LoadDates(nMinute ? 1712311435u : 20071231u, nMinute ? DATA_SOURCE_MINUTE_DATES : DATA_SOURCE_DAY_DATES);
        for (const DateCase& c : cases)
        {
            const double dExpected = nMinute ? c.minuteValue : c.dayValue;
            const std::vector<double> series = SeriesOf(c.text);
            ASSERT_EQ(3u, series.size()) << c.text;
            EXPECT_EQ(dExpected, series[0]) << c.text << " minute " << nMinute;
            // A bar without date has no value where the part is read, 0
            // where the data source's dates are of the other kind.
            EXPECT_EQ(dExpected == 0 ? 0.0 : NV, series[1]) << c.text << " minute " << nMinute;
            EXPECT_EQ(dExpected, Evaluate(c.text, FORMULA_OPERAND_PER_BAR, 2).value) << c.text;
            EXPECT_EQ(NV, Evaluate(c.text, FORMULA_OPERAND_PER_BAR, 3).value) << c.text;
        }
    }
}

TEST_F(DateTest, WeekdaysAndCalendarTimes)
{
    // Day 30 of February goes over into March (2 March 2007, a Friday).
    LoadDates(20070230, DATA_SOURCE_DAY_DATES);
    EXPECT_EQ(5.0, SeriesOf("WEEKDAY")[0]);
    LoadDates(20070013, DATA_SOURCE_DAY_DATES);
    EXPECT_EQ(NV, SeriesOf("WEEKDAY")[0]);
    EXPECT_EQ(1199059200LL, FormulaDateToTime(20071231));
    EXPECT_EQ(-1, FormulaDateToTime(20071232));
    // yymmddhhmm counted from 1990: 2007-12-31 14:35.
    EXPECT_EQ(1199059200LL + 14 * 3600 + 35 * 60, FormulaDateToTime(1712311435));
    EXPECT_EQ(-1, FormulaDateToTime(1712312435));
}

TEST_F(BuiltinTest, StyleConstantsAndColours)
{
    struct Case
    {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"RGB(0,128,192)", 12615680},   {"COLORCYAN", 12615680}, {"RGB(255,0,0)", 255},
        {"RGB(192,192,192)", 12632256}, {"COLORGRAY", 12632256}, {"RGB(256,0,0)", 0},
        {"RGB(-1,0,0)", 255},           {"RGB(1.9,0,0)", 1},     {"NOTDRAWLINETEXT", 196608},
        {"NOTDRAWLINE+NOTDRAWTEXT", 196608}, {"COLORSTICK", 2},  {"NOTMAXMIN", 1073741824},
        {"COLORMAGENTA", 16744703},     {"DASHDOTDOT", 4},       {"LINEDRAW3D", 32768},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.value, Evaluate(c.text).value) << c.text;
        EXPECT_EQ(c.value, Evaluate(c.text, FORMULA_OPERAND_PER_BAR, 5).value) << c.text;
    }
    // A constant leaves the context as it was.
    ASSERT_EQ(0, m_expr.CompileText("COLORSTICK"));
    FormulaOperand context((DWORD)0);
    double d = 0.0;
    m_expr.EvaluateRoot(&d, &context);
    EXPECT_TRUE(context.array == NULL);
}
