// The series built-ins on small series with known results: averages, sums,
// extremes, references, counters, statistics, conditions and arithmetic.
#include "BuiltinFixture.h"
#include <algorithm>

using namespace builtin_test;

namespace {

// One row of the worked examples: a formula, the series behind XS and YS, and the value expected
// at each bar of x. NV stands for a bar without value, both going in and coming out.
struct SeriesCase
{
    const char* text;
    std::vector<double> x;
    // May be empty when the formula does not read YS; the loop then puts x in its place.
    std::vector<double> y;
    std::vector<double> expected;
};

} // namespace

TEST_F(BuiltinTest, SeriesResults)
{
    // Used for thirds in the rows. SMA(XS,3,1) over 10, 20, 30 weighs the new bar 1/3 and the last
    // result 2/3: (20 + 2 * 10) / 3 = 40 / 3 at bar 1, then (30 + 2 * 40 / 3) / 3 = 170 / 9 at bar
    // 2.
    const double T = 1.0 / 3.0;
    // A bar without value leaves the sum but not the divisor: MA(XS,2) over 2, NV, 4 gives 2 / 2 =
    // 1 and 4 / 2 = 2. A period of 2.5 starts at bar 1 with two bars, (1 + 2) / 2.5, then sums
    // three bars, 6 / 2.5 at bar 2, dividing by 2.5 throughout. A mean of 0 gives no value in STD
    // over -1, 1 and in DEVSQ of a lone 0. SUMBARS counts the bars needed to reach its target: 4 +
    // 4 + 4 passes 10, so 3.
    const SeriesCase cases[] = {
        // Averages, sums and extremes.
        {"MA(XS,3)", {1, 2, 3, 4}, {}, {NV, NV, 2, 3}},
        {"MA(XS,2)", {2, NV, 4}, {}, {NV, 1, 2}},
        {"MA(XS,2)", {NV, 2, 4, 6}, {}, {NV, NV, 3, 5}},
        {"MA(XS,1)", {1, 2, NV, 4}, {}, {1, 2, NV, 4}},
        {"MA(XS,0)", {1, 2, 3}, {}, {1, 2, 3}},
        {"MA(XS,2.5)", {1, 2, 3, 4, 5}, {}, {NV, 3 / 2.5, 6 / 2.5, 9 / 2.5, 12 / 2.5}},
        {"MA(XS,YS)", {1, 2, 3, 4}, {3, 3, 3, 3}, {NV, NV, 2, 3}},
        {"MA(XS,YS)", {1, 2, 3, 4}, {NV, 1, 2, 5}, {NV, 2, 2.5, NV}},
        {"SUM(XS,0)", {1, 2, 3}, {}, {1, 3, 6}},
        {"SUM(XS,1)", {1, 2, 3}, {}, {1, 3, 6}},
        {"SUM(XS,2)", {1, 2, 3}, {}, {NV, 3, 5}},
        {"SUM(XS,YS)", {1, 2, 3}, {0, 2, 2}, {1, 3, 5}},
        {"HHV(XS,3)", {1, 5, 3, 2}, {}, {1, 5, 5, 5}},
        {"LLV(XS,3)", {1, 5, 3, 2}, {}, {1, 1, 1, 2}},
        {"HHV(XS,3)", {NV, 4, 2}, {}, {NV, 4, 4}},
        {"HHV(3,XS)", {1, 5, 3, 2}, {}, {1, 5, 5, 5}},
        {"HHV(XS,0)", {3, 1, 4, 1}, {}, {3, 3, 4, 4}},
        {"HHV(XS,YS)", {1, 5, 3, 2}, {3, 3, 1, NV}, {1, 5, 3, NV}},
        {"LLV(XS,2)", {5, NV, 4, 6, 7}, {}, {5, 5, 4, 4, 6}},
        {"EMA(XS,3)", {10, 20, 30}, {}, {NV, 15, 22.5}},
        {"SMA(XS,3,1)", {10, 20, 30}, {}, {NV, 40 * T, 170.0 / 9}},
        {"DMA(XS,0.5)", {10, 20, 30}, {}, {10, 15, 22.5}},
        {"EMA(XS,3)", {NV, 10, NV, 20}, {}, {NV, NV, NV, 15}},
        // References and counters.
        {"BARSLAST(XS)", {0, 1, 0, 0, 1, 0}, {}, {0, 1, 2, 3, 1, 2}},
        {"BARSSINCE(XS)", {0, 1, 0, 0, 1, 0}, {}, {NV, 0, 1, 2, 3, 4}},
        {"BARSCOUNT(XS)", {0, 1, 0, 0, 1, 0}, {}, {1, 2, 3, 4, 5, 6}},
        {"BARSCOUNT(XS)", {NV, NV, 5, 6}, {}, {NV, NV, 1, 2}},
        {"COUNT(XS,3)", {1, 0, 1, 1, 0}, {}, {NV, NV, 2, 2, 2}},
        {"COUNT(XS,1)", {1, 0, 1, 1, 0}, {}, {1, 1, 2, 3, 3}},
        {"COUNT(XS,0)", {1, 0, 1, 1, 0}, {}, {1, 1, 2, 3, 3}},
        {"COUNT(XS,2)", {0, 0, 1}, {}, {NV, NV, 1}},
        {"COUNT(3,XS)", {1, 0, 1, 1, 0}, {}, {NV, NV, 2, 2, 2}},
        {"SUMBARS(XS,10)", {4, 4, 4}, {}, {NV, NV, 3}},
        {"BACKSET(XS,2)", {0, 0, 1, 0}, {}, {0, 1, 1, 0}},
        {"BACKSET(XS,3)", {1, 0}, {}, {NV, 0}},
        {"HHVBARS(XS,3)", {1, 5, 3, 5, 2}, {}, {NV, NV, 1, 2, 1}},
        {"LLVBARS(XS,3)", {1, 5, 3, 5, 2}, {}, {NV, NV, 2, 1, 0}},
        {"REF(XS,1)", {1, 2, 3}, {}, {NV, 1, 2}},
        {"REF(XS,-1)", {1, 2, 3}, {}, {2, 3, NV}},
        {"REF(XS,YS)", {1, 2, 3}, {0, 1, NV}, {1, 1, NV}},
        {"REF(7,XS)", {1, 2, 3}, {}, {7, 7, 7}},
        // Statistics.
        {"VARP(XS,8)", {2, 4, 4, 4, 5, 5, 7, 9}, {}, {NV, NV, NV, NV, NV, NV, NV, 4}},
        {"STDP(XS,8)", {2, 4, 4, 4, 5, 5, 7, 9}, {}, {NV, NV, NV, NV, NV, NV, NV, 2}},
        {"VAR(XS,8)", {2, 4, 4, 4, 5, 5, 7, 9}, {}, {NV, NV, NV, NV, NV, NV, NV, 32.0 / 7}},
        {"STD(XS,8)", {2, 4, 4, 4, 5, 5, 7, 9}, {}, {NV, NV, NV, NV, NV, NV, NV, sqrt(32.0 / 7)}},
        {"AVEDEV(XS,3)", {1, 2, 3}, {}, {NV, NV, 2 * T}},
        {"DEVSQ(XS,3)", {1, 2, 3}, {}, {NV, NV, 2}},
        {"STD(XS,2)", {-1, 1}, {}, {NV, NV}},
        {"AVEDEV(XS,1)", {1, 2}, {}, {NV, NV}},
        {"DEVSQ(XS,1)", {1, 0, 2}, {}, {0, NV, 0}},
        {"STD(XS,2)", {NV, 1, 2, 3}, {}, {NV, NV, sqrt(0.5), sqrt(0.5)}},
        {"VAR(XS,2)", {NV, 1, 2, 3}, {}, {NV, 0.5, 0.5, 0.5}},
        {"STD(XS,1)", {1, 2, 3}, {}, {NV, NV, NV}},
        {"VAR(XS,1)", {1, 2, 3}, {}, {NV, NV, NV}},
        // Conditions and arithmetic.
        {"IF(XS,10,20)", {1, 0, NV}, {}, {10, 20, 20}},
        {"IF(XS,5,YS)", {1, 0, 1}, {7, 8, 9}, {5, 8, 5}},
        {"IF(1,XS,YS)", {1, 2, 3}, {7, 8, 9}, {1, 2, 3}},
        {"MAX(XS,YS)", {1, 5, NV}, {3, 2, 4}, {3, 5, NV}},
        {"MIN(XS,YS)", {1, 5, NV}, {3, 2, 4}, {1, 2, NV}},
        {"MAX(XS,2)", {1, 5}, {}, {2, 5}},
        {"ABS(XS)", {-2, NV, 3}, {}, {2, NV, 3}},
        {"CROSS(XS,10)", {9, 11, 12, 9, 10, 11}, {}, {NV, 1, 0, 0, 0, 0}},
        {"CROSS(10,XS)", {11, 9, 12, 9, 10, 11}, {}, {NV, 1, 0, 1, 0, 0}},
        {"MOD(XS,3)", {7, -7, 8, NV}, {}, {1, -1, 2, NV}},
        {"MOD(XS,YS)", {7, 7, 7}, {0, 0.5, 2.5}, {NV, NV, 1}},
        {"NOT(XS)", {0, 3, NV}, {}, {1, 0, NV}},
        {"REVERSE(XS)", {1, -2, NV}, {}, {-1, 2, NV}},
        {"SGN(XS)", {3, -2, 0, NV}, {}, {1, -1, 0, NV}},
        {"LOG(XS)", {100, 0, -1, NV}, {}, {2, NV, NV, NV}},
        {"POW(XS,2)", {3, -2, NV}, {}, {9, 4, NV}},
    };
    for (const SeriesCase& c : cases)
    {
        SetSeries(0, c.x);
        // Without a y of its own the row sets YS to x, so no YS of the row before stays in place
        // with a different number of bars.
        SetSeries(1, c.y.empty() ? c.x : c.y);
        EXPECT_TRUE(SeriesNear(c.expected, SeriesOf(c.text))) << c.text;
    }
}

TEST_F(BuiltinTest, ScalarResults)
{
    struct Case
    {
        const char* text;
        double value;
        // Passed on to Evaluate: ABS(-5) gives no value with 0, but 5 with
        // FORMULA_OPERAND_PER_BAR.
        DWORD flags;
    };
    // MOD works on whole parts: MOD(7.9,2.5) is 7 mod 2 = 1, and a divisor of 0.5 becomes 0, which
    // gives no value. The remainder keeps the sign of the dividend. POW cuts its exponent the same
    // way, so POW(2,3.9) is 2 * 2 * 2 = 8. MA and REF over plain numbers have no series to work on
    // and give no value.
    const Case cases[] = {
        {"MOD(-7,3)", -1, 0},
        {"MOD(7,3)", 1, 0},
        {"MOD(7.9,2.5)", 1, 0},
        {"MOD(7,0.5)", NV, 0},
        {"MOD(7,0)", NV, 0},
        {"POW(2,3.9)", 8, 0},
        {"POW(2,-2)", 0.25, 0},
        {"LOG(100)", 2, 0},
        {"LN(0)", NV, 0},
        {"LOG(-1)", NV, 0},
        {"NOT(0)", NV, 0},
        {"REVERSE(5)", NV, 0},
        {"SGN(-3)", NV, 0},
        {"MAX(2,3)", 3, 0},
        {"MIN(2,3)", 2, 0},
        {"IF(0,1,2)", 2, 0},
        {"ABS(-5)", NV, 0},
        {"ABS(-5)", 5, FORMULA_OPERAND_PER_BAR},
        {"CROSS(1,2)", NV, 0},
        {"MA(5,3)", NV, 0},
        {"EMA(C,0)", NV, 0},
        {"SMA(C,2,3)", NV, 0},
        {"REF(5,1)", NV, 0},
    };
    SetSeries(0, {1, 2, 3});
    for (const Case& c : cases)
    {
        const double d = Evaluate(c.text, c.flags).value;
        // NV is an ordinary number that equals itself, so a missing result can be compared
        // exactly; computed results get a tolerance instead.
        if (c.value == NV)
        {
            EXPECT_EQ(NV, d) << c.text;
        }
        else
        {
            EXPECT_NEAR(c.value, d, 1e-12) << c.text;
        }
    }
    // LN is the exact natural logarithm.
    EXPECT_NEAR(0.99999932734728, Evaluate("LN(2.71828)").value, 1e-13);
    // With e to the full precision of a double the result is 1 within a few rounding steps. The
    // value above falls short because its argument does: 2.71828 is about 1.8e-6 below e, which
    // takes about 6.7e-7 off the logarithm.
    EXPECT_NEAR(1.0, Evaluate("LN(2.718281828459045)").value, 1e-15);
}

// Compares whole vectors without tolerance: both orders must give the same doubles, not just close
// ones. The first mean stands at bar 4, the end of the first full window of 5.
TEST_F(BuiltinTest, MovingAverageTakesItsArgumentsInEitherOrder)
{
    LoadBars(MakeBars(40));
    const std::vector<double> a = SeriesOf("MA(C,5)");
    EXPECT_EQ(a, SeriesOf("MA(5,C)"));
    EXPECT_EQ(NV, a[3]);
    const std::vector<double> close = SeriesOf("C");
    // MA may add the closes up in another way than this sum does, hence a comparison that forgives
    // a few last-bit steps.
    EXPECT_DOUBLE_EQ((close[0] + close[1] + close[2] + close[3] + close[4]) / 5, a[4]);
    EXPECT_EQ(SeriesOf("HHV(C,20)"), SeriesOf("HHV(20,C)"));
}

TEST_F(BuiltinTest, PerBarRequests)
{
    SetSeries(0, {1, 0, 1});
    SetSeries(1, {5, -6, 7});
    // The last argument is the bar asked for. IF picks by XS at that bar: at bar 0 XS is 1 and
    // gives YS, 5; at bar 1 XS is 0 and gives the constant 0.
    EXPECT_EQ(5.0, Evaluate("IF(XS,YS,0)", FORMULA_OPERAND_PER_BAR, 0).value);
    EXPECT_EQ(0.0, Evaluate("IF(XS,YS,0)", FORMULA_OPERAND_PER_BAR, 1).value);
    EXPECT_EQ(6.0, Evaluate("ABS(YS)", FORMULA_OPERAND_PER_BAR, 1).value);
    // At bar 1 XS is 0 and YS is -6, so the larger is 0 and the smaller is -6.
    EXPECT_EQ(0.0, Evaluate("MAX(XS,YS)", FORMULA_OPERAND_PER_BAR, 1).value);
    EXPECT_EQ(-6.0, Evaluate("MIN(XS,YS)", FORMULA_OPERAND_PER_BAR, 1).value);
    // Window functions fill the whole series in a per-bar request too.
    Result result = Evaluate("MA(YS,2)", FORMULA_OPERAND_PER_BAR, 1);
    // Bar 1 was asked for, yet bars 0 to 2 are filled: no value, (5 - 6) / 2 = -0.5, (-6 + 7) / 2
    // = 0.5.
    EXPECT_TRUE(SeriesNear({NV, -0.5, 0.5}, result.series));
    // Candles: open 10 + i, close 11 + i (+ 0.5 on odd bars).
    EXPECT_EQ(std::vector<double>({1, 1, 1}), SeriesOf("ISUP"));
    EXPECT_EQ(std::vector<double>({0, 0, 0}), SeriesOf("ISDOWN+ISEQUAL"));
    // Bar 3 lies one past the last of the three bars.
    EXPECT_EQ(NV, Evaluate("ISUP", FORMULA_OPERAND_PER_BAR, 3).value);
}

TEST_F(BuiltinTest, CrossNeedsAStrictPass)
{
    // X passes above Y at bar 9; at bar 13 it touches Y and at bar 14 it
    // is above again: neither is a cross, since the bar before a cross must
    // lie strictly below. Below, equal, above (bars 17 to 19) is none either.
    SetSeries(0, {5, 4, 3, 2, 1, 2, 3, 4, 5, 7, 7, 8, 9, 9, 9, 10, 9, 9, 10, 11});
    SetSeries(1, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 8, 9, 8, 9, 10, 10, 10, 10});
    const std::vector<double> cross = SeriesOf("CROSS(XS,YS)");
    ASSERT_EQ(20u, cross.size());
    // Bar 0 has no bar before it to compare with, so it gives no value rather than 0.
    EXPECT_EQ(NV, cross[0]);
    for (size_t i = 1; i < cross.size(); i++)
        EXPECT_EQ(i == 9 ? 1.0 : 0.0, cross[i]) << i;

    // The averages of a close that falls, then rises: one cross, where the
    // short average first passes above the long one.
    std::vector<KLineRecord> bars = MakeBars(60);
    // The closes fall by 10 a bar to 2700 at bar 30, then rise by 10. In units of lClose the
    // averages of 5 and 10 bars are 2720 and 2725 at bar 34, and 2730 and 2725 at bar 35: the
    // single cross.
    for (int i = 0; i < 60; i++)
        bars[(size_t)i].lClose = i < 30 ? 3000 - 10 * i : 2700 + 10 * (i - 30);
    LoadBars(bars);
    const std::vector<double> ma5 = SeriesOf("MA(C,5)");
    const std::vector<double> ma10 = SeriesOf("MA(C,10)");
    const std::vector<double> averages = SeriesOf("CROSS(MA(C,5),MA(C,10))");
    int nCrosses = 0;
    // MA(C,10) has its first value at bar 9, so bar 10 is the first whose previous bar has both
    // averages.
    for (size_t i = 10; i < averages.size(); i++)
    {
        // The strict rule worked out from the averages taken on their own; CROSS over the nested
        // calls must agree with it at each bar.
        const bool bPass = ma5[i - 1] < ma10[i - 1] && ma5[i] > ma10[i];
        EXPECT_EQ(bPass ? 1.0 : 0.0, averages[i]) << i;
        nCrosses += averages[i] == 1.0 ? 1 : 0;
        if (ma5[i] == ma10[i] || ma5[i - 1] == ma10[i - 1])
        {
            EXPECT_EQ(0.0, averages[i]) << i;
        }
    }
    EXPECT_EQ(1, nCrosses);
}

// A period of 1000000000000 does not fit 32 bits. What it gives depends on the function: those in
// the loop have no value at any bar, while HHV turns into a running extreme.
TEST_F(BuiltinTest, PeriodsOfAnySizeOrSign)
{
    LoadBars(MakeBars(30));
    const std::vector<double> close = SeriesOf("C");
    for (LPCSTR lpszText : {"MA(C,1000000000000)", "SUM(C,1000000000000)", "REF(C,1000000000000)", "REF(C,-1000000000000)", "HHVBARS(C,1000000000000)",
                            "COUNT(C,1000000000000)", "EMA(C,-5)", "STD(C,1000000000000)", "VARP(C,-5)"})
    {
        Result result = Evaluate(lpszText);
        for (double d : result.series)
            EXPECT_EQ(NV, d) << lpszText;
    }
    // A huge period reaches back to bar 0; a negative one is a running extreme.
    const std::vector<double> high = SeriesOf("HHV(C,1000000000000)");
    EXPECT_EQ(SeriesOf("HHV(C,-5)"), high);
    EXPECT_EQ(SeriesOf("HHV(C,0)"), high);
    // Bar 29 is the last one, so the running maximum there covers all 30 closes.
    EXPECT_EQ(*std::max_element(close.begin(), close.end()), high[29]);
    // A negative period acts like 0 here, a running sum from bar 0, whereas the huge period in the
    // loop above gives SUM no value.
    EXPECT_EQ(SeriesOf("SUM(C,-5)"), SeriesOf("SUM(C,0)"));
    // A reach that would pass bar 0 gives no value, as the row BACKSET(XS,3) over 1, 0 shows on a
    // small scale.
    const std::vector<double> back = SeriesOf("BACKSET(C>0,1000000000000)");
    for (double d : back)
        EXPECT_EQ(NV, d);
}

// 50,000 x 50,000 is 2,500,000,000, above the signed 32-bit limit of 2,147,483,647, so a product
// taken in int would overflow and spoil the variance.
TEST_F(BuiltinTest, LongWindowsDoNotOverflow)
{
    // K x K and K x (K - 1) beyond the 32-bit range.
    const int n = 50000;
    // The values 1 and 3 alternate, so the mean is 2 and each squared deviation is 1: VARP is 1
    // and VAR is 50000 / 49999.
    std::vector<double> x((size_t)n);
    for (int i = 0; i < n; i++)
        x[(size_t)i] = i % 2 == 0 ? 1.0 : 3.0;
    SetSeries(0, x);
    const std::vector<double> varp = SeriesOf("VARP(XS,50000)");
    ASSERT_EQ((size_t)n, varp.size());
    // Only the last bar has a full window of 50,000; this one is still a bar short.
    EXPECT_EQ(NV, varp[n - 2]);
    EXPECT_NEAR(1.0, varp[n - 1], 1e-9);
    const std::vector<double> var = SeriesOf("VAR(XS,50000)");
    EXPECT_NEAR(50000.0 / 49999.0, var[n - 1], 1e-9);
}
