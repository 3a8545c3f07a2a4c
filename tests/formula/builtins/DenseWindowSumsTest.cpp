// MA, SUM and the statistics with a whole-number period over a series with
// a value at every bar run their windows' sums several stretches at a time;
// their values are bit for bit those of the general window walk, which a
// series takes once any of its bars has no value: the same series with one
// more bar without value at its end gives the same values at every other
// bar. Checked for series shorter and longer than a window, windows short
// and long (around the stride at which the sums are taken afresh), and
// values of every sign and size.
#include "BuiltinFixture.h"
#include <math.h>
#include <string.h>

using namespace builtin_test;

namespace {

// n bars: prices of a walk with zeros, negatives, repeated and large values.
std::vector<double> Walk(int n)
{
    std::vector<double> values;
    double d = 10.0;
    for (int i = 0; i < n; i++)
    {
        d += (double)((i * 37) % 23 - 11) * 0.07;
        double v = d;
        if (i % 13 == 0)
            v = 0.0;
        if (i % 29 == 5)
            v = -d * 3.3;
        if (i % 101 == 50)
            v = 3e9;
        values.push_back(v + (i % 3) * 0.001);
    }
    return values;
}

class DenseWindowSumsTest : public BuiltinTest
{
protected:
    // The bars of a and b before the last bar of b that differ in any bit.
    static int Differing(const std::vector<double>& a, const std::vector<double>& b)
    {
        if (a.size() + 1 != b.size())
            return -1;
        int nDiffer = 0;
        for (size_t i = 0; i < a.size(); i++)
            nDiffer += memcmp(&a[i], &b[i], sizeof(double)) != 0 ? 1 : 0;
        return nDiffer;
    }

    void ExpectAsWalked(const std::vector<double>& values)
    {
        std::vector<double> holed = values;
        holed.push_back(NV);
        for (int w : {1, 2, 3, 5, 15, 16, 17, 20, 31, 33, 60, 64, 100})
        {
            for (const char* pszName : {"MA", "SUM", "STD", "STDP", "VAR", "VARP", "DEVSQ"})
            {
                char szText[64];
                snprintf(szText, sizeof(szText), "%s(XS,%d)", pszName, w);
                SetSeries(0, values);
                const std::vector<double> dense = SeriesOf(szText);
                SetSeries(0, holed);
                const std::vector<double> walked = SeriesOf(szText);
                ASSERT_EQ(values.size(), dense.size()) << szText;
                EXPECT_EQ(0, Differing(dense, walked)) << szText << " over " << values.size() << " bars";
            }
        }
    }
};

TEST_F(DenseWindowSumsTest, WholePeriodsGiveTheWalkedValues)
{
    for (int n : {1, 2, 15, 16, 17, 40, 63, 64, 65, 66, 129, 700})
        ExpectAsWalked(Walk(n));
}

TEST_F(DenseWindowSumsTest, WhatTheWindowsHold)
{
    SetSeries(0, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(std::vector<double>({NV, NV, 2, 3, 4, 5}), SeriesOf("MA(XS,3)"));
    EXPECT_EQ(std::vector<double>({NV, NV, 6, 9, 12, 15}), SeriesOf("SUM(XS,3)"));
    EXPECT_EQ(std::vector<double>({NV, NV, 1, 1, 1, 1}), SeriesOf("STD(XS,3)"));
    // A window whose sum is 0 has no standard deviation.
    SetSeries(0, {1, -1, 1, -1});
    EXPECT_EQ(std::vector<double>({NV, NV, NV, NV}), SeriesOf("STD(XS,2)"));
}

// A bar without value anywhere (before, inside or after the first
// window, at a stride's start, the last bar of eight whole runs (129 for
// a period of 3, 146 for 20), the last bar) takes the window the general
// way: each window sums the bars that have a value, the average divides by
// the period, and no window holds the mark of no value in its sum.
TEST_F(DenseWindowSumsTest, ABarWithoutValueAnywhereTakesTheGeneralWay)
{
    const std::vector<double> values = Walk(300);
    for (int nHole : {0, 2, 16, 37, 129, 146, 150, 299})
    {
        std::vector<double> holed = values;
        holed[(size_t)nHole] = NV;
        SetSeries(0, holed);
        const int nFirstValid = nHole == 0 ? 1 : 0;
        for (int w : {3, 16, 20, 60})
        {
            for (const char* pszName : {"MA", "SUM"})
            {
                char szText[64];
                snprintf(szText, sizeof(szText), "%s(XS,%d)", pszName, w);
                const std::vector<double> got = SeriesOf(szText);
                ASSERT_EQ(holed.size(), got.size()) << szText;
                int nWrong = 0;
                for (int i = 0; i < (int)holed.size(); i++)
                {
                    double dSum = 0.0;
                    for (int b = i - w + 1; b <= i; b++)
                        dSum += b >= 0 && holed[(size_t)b] != NV ? holed[(size_t)b] : 0.0;
                    const double dWanted = i < nFirstValid + w - 1 ? NV : strcmp(pszName, "MA") == 0 ? dSum / w : dSum;
                    // The walk's bars of 3e9 leave rounding of that size
                    // in the running sums of the windows after them; a
                    // window that summed the mark of no value is off by
                    // 2e9 over the period.
                    if (!(fabs(got[(size_t)i] - dWanted) <= 1e-4))
                        nWrong++;
                }
                EXPECT_EQ(0, nWrong) << szText << " with no value at bar " << nHole;
            }
        }
    }
}

} // namespace
