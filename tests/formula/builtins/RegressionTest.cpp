// FORCAST and SLOPE: the least-squares line through the last N bars at
// every bar, x being the bar's index; bars without value stay out of the
// sums while n stays the period; the period may come first; a period
// series gives each bar its own window; a period of 1 or less, a window
// whose points all lie on one x and two numbers give no value; full
// series take a shorter road to the same lines; bar indexes whose squares
// leave 32 bits.
#include "BuiltinFixture.h"

using namespace builtin_test;

TEST_F(BuiltinTest, RegressionLines)
{
    struct Case
    {
        std::vector<double> xs;
        std::vector<double> ys;   // the period series, when used
        const char* text;
        std::vector<double> expected;
    };
    const double f4 = 4 * 6.0 + (28.0 / 3.0 - 6.0 * 9.0 / 3.0);
    const Case cases[] = {
        // x = 0..4, y = 1..5: slope 1, the line through bar 4 at 5.
        {{1, 2, 3, 4, 5}, {}, "SLOPE(XS,5)", {NV, NV, NV, NV, 1.0}},
        {{1, 2, 3, 4, 5}, {}, "FORCAST(XS,5)", {NV, NV, NV, NV, 5.0}},
        {{10, 8, 6}, {}, "SLOPE(XS,3)", {NV, NV, -2.0}},
        {{10, 8, 6}, {}, "FORCAST(XS,3)", {NV, NV, 6.0}},
        // The period first: the same series.
        {{10, 8, 6}, {}, "SLOPE(3,XS)", {NV, NV, -2.0}},
        // A bar without value leaves the sums but not n: Sy 4, Sx 2,
        // Sxx 4, Sxy 6, slope (18 - 8) / (12 - 4).
        {{1, NV, 3}, {}, "SLOPE(XS,3)", {NV, NV, 1.25}},
        // Windows start at the first bar with a value.
        {{NV, 2, 4, 6, 8}, {}, "SLOPE(XS,2)", {NV, NV, 2.0, 2.0, 2.0}},
        // Two windows of 2 along a line: the forecast is the value itself.
        {{3, 5, 7, 9}, {}, "FORCAST(XS,2)", {NV, 5.0, 7.0, 9.0}},
        // A period of 1 or less fits no line.
        {{1, 2, 3, 4}, {}, "SLOPE(XS,1)", {NV, NV, NV, NV}},
        {{1, 2, 3, 4}, {}, "FORCAST(XS,0)", {NV, NV, NV, NV}},
        {{1, 2, 3, 4}, {}, "SLOPE(XS,-3)", {NV, NV, NV, NV}},
        // The only bar with a value is bar 0: every x is 0, no line.
        {{5, NV, NV}, {}, "SLOPE(XS,3)", {NV, NV, NV}},
        {{5, NV, NV}, {}, "FORCAST(XS,3)", {NV, NV, NV}},
        // A period series: from its first bar with a value, each bar its
        // own window; a period of 1 and one without value give nothing.
        {{1, 2, 4, 8, 16}, {NV, 2, 2, 1, 3}, "SLOPE(XS,YS)", {NV, 1.0, 2.0, NV, 6.0}},
        {{1, 2, 4, 8, 16}, {NV, 2, 2, 1, 3}, "FORCAST(XS,YS)", {NV, 2.0, 4.0, NV, f4}},
        {{1, 2, 4, 8, 16}, {2, NV, 9, 2, 2.9}, "SLOPE(XS,YS)", {NV, NV, NV, 4.0, 8.0}},
    };
    for (const Case& c : cases)
    {
        SetSeries(0, c.xs);
        if (!c.ys.empty())
            SetSeries(1, c.ys);
        EXPECT_TRUE(SeriesNear(c.expected, SeriesOf(c.text))) << c.text;
    }

    // The period first over the closes: the same series as after them.
    LoadBars(MakeBars(12));
    const std::vector<double> slope = SeriesOf("SLOPE(C,5)");
    EXPECT_TRUE(SeriesNear(slope, SeriesOf("SLOPE(5,C)"), 0.0));
    EXPECT_TRUE(SeriesNear(SeriesOf("FORCAST(C,5)"), SeriesOf("FORCAST(5,C)"), 0.0));
    EXPECT_EQ(NV, slope[3]);
    EXPECT_NE(NV, slope[4]);

    // Two numbers: no series, no value.
    SetSeries(0, {1, 2, 3});
    for (LPCSTR lpszText : {"FORCAST(2,3)", "SLOPE(2,3)"})
        EXPECT_EQ(NV, Evaluate(lpszText).value) << lpszText;
}

TEST_F(BuiltinTest, RegressionOverPricesAgreesWithTheCentredForm)
{
    // Closes of 40 bars; SLOPE(C,N) against the textbook form with x
    // centred on the window's mean, and the forecast against the line
    // through the means.
    LoadBars(MakeBars(40));
    const FormulaCell* pClose = m_pSource->GetDataArray(DATA_ID_CLOSE);
    for (int N : {2, 5, 20})
    {
        char szSlope[32], szForecast[32];
        sprintf(szSlope, "SLOPE(C,%d)", N);
        sprintf(szForecast, "FORCAST(C,%d)", N);
        const std::vector<double> slope = SeriesOf(szSlope);
        const std::vector<double> forecast = SeriesOf(szForecast);
        ASSERT_EQ(40u, slope.size());
        for (int i = 0; i < 40; i++)
        {
            if (i < N - 1)
            {
                EXPECT_EQ(NV, slope[(size_t)i]) << N << " " << i;
                continue;
            }
            double mx = 0, my = 0;
            for (int b = i - N + 1; b <= i; b++)
            {
                mx += b;
                my += pClose[b].value;
            }
            mx /= N;
            my /= N;
            double sxy = 0, sxx = 0;
            for (int b = i - N + 1; b <= i; b++)
            {
                sxy += (b - mx) * (pClose[b].value - my);
                sxx += (b - mx) * (b - mx);
            }
            EXPECT_NEAR(sxy / sxx, slope[(size_t)i], 1e-9) << N << " " << i;
            EXPECT_NEAR(my + sxy / sxx * (i - mx), forecast[(size_t)i], 1e-9) << N << " " << i;
        }
    }
}

TEST_F(BuiltinTest, RegressionOverFullSeriesIsTheWindowSumsToTheLastBit)
{
    // A number period over a series with a value at every bar takes the
    // short road; a period series always sums every window bar by bar.
    // Both must give the same lines bit for bit, far into the bars.
    const int BARS = 6000;
    std::vector<double> xs;
    for (int i = 0; i < BARS; i++)
        xs.push_back((1000 + (i * 37) % 101 + (i % 7) * 0.3) / 100.0);
    SetSeries(0, xs);
    for (int N : {2, 5, 20, 250})
    {
        SetSeries(1, std::vector<double>((size_t)BARS, (double)N));
        for (LPCSTR lpszName : {"SLOPE", "FORCAST"})
        {
            char szNumber[32], szSeries[32];
            sprintf(szNumber, "%s(XS,%d)", lpszName, N);
            sprintf(szSeries, "%s(XS,YS)", lpszName);
            const std::vector<double> fast = SeriesOf(szNumber);
            const std::vector<double> scanned = SeriesOf(szSeries);
            ASSERT_EQ(fast.size(), scanned.size()) << szNumber;
            int nDiffering = 0;
            for (size_t i = 0; i < fast.size(); i++)
                nDiffering += memcmp(&fast[i], &scanned[i], sizeof(double)) != 0 ? 1 : 0;
            EXPECT_EQ(0, nDiffering) << szNumber;
            EXPECT_NE(NV, fast.back()) << szNumber;
        }
    }
}

TEST_F(BuiltinTest, RegressionFarIntoTheBars)
{
    // Beyond bar 46,340 the square of the bar index leaves 32 bits: the
    // sums stay right all the same.
    std::vector<double> line;
    for (int i = 0; i < 50000; i++)
        line.push_back(3.0 + 0.5 * i);
    SetSeries(0, line);
    for (LPCSTR lpszText : {"SLOPE(XS,5)", "SLOPE(XS,YS)"})
    {
        SetSeries(1, std::vector<double>(line.size(), 5.0));
        const std::vector<double> slope = SeriesOf(lpszText);
        ASSERT_EQ(line.size(), slope.size()) << lpszText;
        EXPECT_NEAR(0.5, slope.back(), 1e-9) << lpszText;
        EXPECT_NEAR(0.5, slope[46400], 1e-9) << lpszText;
    }
    EXPECT_NEAR(line.back(), SeriesOf("FORCAST(XS,5)").back(), 1e-6);
}
