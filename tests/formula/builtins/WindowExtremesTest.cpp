// HHV and LLV with a whole-number period over a series with a value at
// every bar take a short road (windows doubled up pass by pass); their
// values are bit for bit those of the same windows scanned bar by bar (the
// form whose period is a series), for windows short and long, partial
// windows at the start, equal extremes, zeros, and values beyond the
// no-value marks; a series holding a negative zero, which compares equal
// to zero, gives the same values as the scan too.
#include "BuiltinFixture.h"

using namespace builtin_test;

namespace {

// n bars: a walk with repeated values, zeros, negatives and, at some
// bars, values beyond either no-value mark.
std::vector<double> Walk(int n)
{
    std::vector<double> values;
    for (int i = 0; i < n; i++)
    {
        double d = (double)((i * 37) % 23) - 11.0;
        if (i % 13 == 0)
            d = 0.0;
        if (i % 101 == 50)
            d = 3e9;
        if (i % 101 == 75)
            d = -3e9;
        if (i % 17 == 4)
            d = 2147483647.0;
        if (i % 19 == 7)
            d = -2147483648.0;
        values.push_back(d + (i % 3) * 0.25);
    }
    return values;
}

class WindowExtremesTest : public BuiltinTest
{
protected:
    // Counts the bars where the two series differ in any bit.
    static int Differing(const std::vector<double>& a, const std::vector<double>& b)
    {
        if (a.size() != b.size())
            return -1;
        int nDiffer = 0;
        for (size_t i = 0; i < a.size(); i++)
            nDiffer += memcmp(&a[i], &b[i], sizeof(double)) != 0 ? 1 : 0;
        return nDiffer;
    }

    // HHV and LLV of XS over each window, the period a number and a series.
    void ExpectAsScanned(const std::vector<double>& values, const char* pszWhat)
    {
        ExpectAsScanned(values, pszWhat, {2, 3, 4, 5, 8, 9, 15, 16, 17, 33, 64, 255, 256, 257, 700});
    }
    void ExpectAsScanned(const std::vector<double>& values, const char* pszWhat, std::initializer_list<int> periods)
    {
        SetSeries(0, values);
        for (int w : periods)
        {
            SetSeries(1, std::vector<double>(values.size(), (double)w));
            for (const char* pszName : {"HHV", "LLV"})
            {
                char szNumber[64], szSeries[64];
                snprintf(szNumber, sizeof(szNumber), "%s(XS,%d)", pszName, w);
                snprintf(szSeries, sizeof(szSeries), "%s(XS,YS)", pszName);
                const std::vector<double> fast = SeriesOf(szNumber);
                const std::vector<double> scanned = SeriesOf(szSeries);
                ASSERT_EQ(values.size(), fast.size()) << szNumber;
                EXPECT_EQ(0, Differing(fast, scanned)) << szNumber << " over " << pszWhat;
            }
        }
    }
};

TEST_F(WindowExtremesTest, WholePeriodsGiveTheScannedValues)
{
    ExpectAsScanned(Walk(600), "a walk");
}

TEST_F(WindowExtremesTest, SeriesShorterThanTheWindow)
{
    ExpectAsScanned(Walk(1), "one bar");
    ExpectAsScanned(Walk(7), "seven bars");
}

TEST_F(WindowExtremesTest, NegativeZerosKeepTheScannedValues)
{
    std::vector<double> values = Walk(400);
    for (size_t i = 3; i < values.size(); i += 29)
        values[i] = -0.0;
    ExpectAsScanned(values, "a walk with negative zeros");
}

// The windows are taken in blocks of bars: series of several blocks, with
// windows reaching back across a block's start, periods of 0, 1 and longer
// than the series; a series with bars without value, or with a negative
// zero, found only in a late block (after earlier blocks were written) or
// at the first bar, gives the values of the general walk.
TEST_F(WindowExtremesTest, SeveralBlocksHolesAndOddPeriods)
{
    const std::initializer_list<int> periods = {0, 1, 2, 9, 31, 128, 255, 256, 511, 512, 513, 1200, 5000};
    ExpectAsScanned(Walk(2100), "a long walk", periods);
    ExpectAsScanned(Walk(512), "one whole block", periods);
    ExpectAsScanned(Walk(513), "a block and a bar", periods);
    struct Case
    {
        int nBar;
        double dValue;
        const char* pszWhat;
    };
    const Case cases[] = {
        {0, NV, "no value at the first bar"},
        {1300, NV, "no value in the third block"},
        {2099, NV, "no value at the last bar"},
        {1536, -0.0, "a negative zero at a block's first bar"},
        {1100, -0.0, "a negative zero in the third block"},
    };
    for (const Case& c : cases)
    {
        std::vector<double> values = Walk(2100);
        values[(size_t)c.nBar] = c.dValue;
        ExpectAsScanned(values, c.pszWhat, periods);
    }
    std::vector<double> holes = Walk(2100);
    for (size_t i = 0; i < holes.size(); i += 7)
        holes[i] = NV;
    ExpectAsScanned(holes, "no value at every seventh bar", periods);
    ExpectAsScanned(std::vector<double>(40, NV), "no value at any bar", periods);
}

TEST_F(WindowExtremesTest, WhatTheWindowsHold)
{
    SetSeries(0, {4, 1, 7, 7, 2, 0, 9, 3});
    EXPECT_EQ(std::vector<double>({4, 4, 7, 7, 7, 7, 9, 9}), SeriesOf("HHV(XS,3)"));
    EXPECT_EQ(std::vector<double>({4, 1, 1, 1, 2, 0, 0, 0}), SeriesOf("LLV(XS,3)"));
    EXPECT_EQ(std::vector<double>({4, 1, 1, 1, 1, 0, 0, 0}), SeriesOf("LLV(XS,8)"));
    // An extreme at or beyond the no-value marks counts as none found.
    SetSeries(0, {3e9, 3e9, 1, 3e9});
    EXPECT_EQ(std::vector<double>({NV, NV, 1, 1}), SeriesOf("LLV(XS,2)"));
    SetSeries(0, {-3e9, -2147483648.0, -3e9, 5});
    EXPECT_EQ(std::vector<double>({NV, NV, NV, 5}), SeriesOf("HHV(XS,2)"));
}

} // namespace
