// The trend page's arrays and the price and volume scales: capacity from the
// market's trading minutes, growing with and without a gap, the smallest
// half range of the price axis, the ten-percent toggle, a volume top that a
// push never lowers, and the title of the buy/sell strength.
#include "chart/trend/DrawTBuySellStrength.h"
#include "chart/trend/DrawTVolume.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace trendtest;

TEST(TrendData, CapacityFollowsTheTradingMinutes)
{
    // The markets are registered before the pages, because a page's capacity comes from the
    // trading minutes of its security's market.
    AddMarkets();
    charttest::TestHost host;
    std::unique_ptr<CCutStockTrend> share(NewPage(host, Stock(0x1101, "600000")));
    EXPECT_EQ(241, share->GetPointsPerDay());
    EXPECT_EQ(241, share->GetPointCapacity());
    // A market that reports no trading minutes still gets a day of 241.
    std::unique_ptr<CCutStockTrend> forex(NewPage(host, Stock(0x8101, "EURUSD")));
    EXPECT_EQ(241, forex->GetPointsPerDay());
    EXPECT_EQ(241, forex->GetPointCapacity());
}

TEST(TrendData, SetCapacityKeepsReallocateClears)
{
    AddMarkets();
    charttest::TestHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CCutStockTrend> page(NewPage(host, pStock));
    Feed(*page, TrendAnswer(*page, *pStock, {{10010, 100}, {10020, 300}}));
    ASSERT_EQ(2, page->GetPointCount());
    // 241 is the capacity the page already has, so this call must leave both points alone.
    // Reallocate with the same number below empties the arrays, count included.
    page->SetCapacity(241);
    EXPECT_EQ(2, page->GetPointCount());
    EXPECT_EQ(10020, page->GetPoints()[1].lPrice);
    page->Reallocate(241);
    EXPECT_EQ(0, page->GetPointCount());
    EXPECT_EQ(0, page->GetPoints()[1].lPrice);
}

TEST(TrendData, GrowPointsOnlyWhenNearlyFullAndKeepsPoints)
{
    AddMarkets();
    charttest::TestHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    // The two cases sit on either side of the threshold of GrowPoints(100, 3, -1): 96 filled + 3 =
    // 99 stays below the capacity of 100, while 97 + 3 = 100 reaches it and adds 100, giving 200.
    struct Case
    {
        int nFilled;
        int nCapacity;
    } aCases[] = {{96, 100}, {97, 200}};
    for (const Case& c : aCases)
    {
        // A history day fills points without sizing the arrays.
        std::unique_ptr<CCutStockTrend> page(NewPage(host, pStock, 48, TREND_STYLE_HISTORY_DAY));
        page->Reallocate(100);
        std::vector<Minute> minutes;
        // The volumes are running totals (100, 200, 300 and so on), so the volume of a single
        // minute is the difference of 100 that is checked after the growth.
        for (int i = 0; i < c.nFilled; ++i)
            minutes.push_back({10000 + i, (DWORD)(100 * (i + 1))});
        Feed(*page, HistoryAnswer(0x0304, *page, *pStock, 20240304, 10000, minutes));
        ASSERT_EQ(c.nFilled, page->GetPointCount());
        ASSERT_EQ(100, page->GetPointCapacity());
        page->GrowPoints(100, 3, -1);
        EXPECT_EQ(c.nCapacity, page->GetPointCapacity()) << c.nFilled;
        EXPECT_EQ(c.nFilled, page->GetPointCount());
        EXPECT_EQ(10000 + c.nFilled - 1, page->GetPoints()[c.nFilled - 1].lPrice);
        EXPECT_EQ(100, page->GetMinuteVolume()[c.nFilled - 1]);
    }
}

TEST(TrendData, GrowPointsWithAGapMovesTheLaterPoints)
{
    AddMarkets();
    charttest::TestHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CCutStockTrend> page(NewPage(host, pStock));
    Feed(*page, TrendAnswer(*page, *pStock, {{10010, 100}, {10020, 300}, {10030, 600}}));
    // A reserve of 241 makes the arrays count as nearly full with just 3 points, so growth is
    // certain. The gap of 5 opens at index 1: capacity 241 + 5 = 246, point 1 moves to 6 and point
    // 2 to 7, and indices 1 to 5 read as zero.
    page->GrowPoints(5, 241, 1);
    EXPECT_EQ(246, page->GetPointCapacity());
    EXPECT_EQ(10010, page->GetPoints()[0].lPrice);
    EXPECT_EQ(0, page->GetPoints()[1].lPrice);
    EXPECT_EQ(0, page->GetPoints()[5].lPrice);
    EXPECT_EQ(10020, page->GetPoints()[6].lPrice);
    // The minute volumes move along with the prices: the last point's 600 - 300 = 300 is now at
    // index 7.
    EXPECT_EQ(300, page->GetMinuteVolume()[7]);
}

TEST(TrendScale, SmallestHalfRangeIsOnePriceStepPerRow)
{
    // Decimals 2, unit 1000, 20 rows: 10 rows of 0.01 = 100 units.
    EXPECT_EQ(100, CDrawTStockTrend::MinDeviation(1000, 2, 20, 10000));
    // Without decimals there is no smallest range at all; the rows and the unit are the same as
    // above.
    EXPECT_EQ(0, CDrawTStockTrend::MinDeviation(1000, 0, 20, 10000));
    // Half of 2 rows is one row, and one step of 0.1 at unit 100 is 10.
    EXPECT_EQ(10, CDrawTStockTrend::MinDeviation(100, 1, 2, 5000));
}

TEST(TrendScale, FlatDayFallsBackToTheSmallestRange)
{
    RECT rect = {0, 0, 400, 300};
    CDrawTStockTrend figure(rect, 0);
    figure.SetFixedRowCount(20);
    figure.SetDataCount(241);
    TrendPoint aPoints[3] = {{10000, 0, 0}, {10000, 0, 0}, {10000, 0, 0}};
    long alAverage[3] = {10000, 10000, 10000};
    // The figure takes its series by position: the points first, then the average prices.
    void* apArrays[2] = {aPoints, alAverage};
    // High and low both equal the base price of 10000, so the data gives no range and the smallest
    // one applies: 100 units over 10 rows, a step of 10 per row.
    TrendSeriesUpdate update = {3, 0, 10000, 10000, 10000, 2, apArrays};
    double dRatio = 0.0;
    figure.OnUpdate(&update, &dRatio, NULL);
    ASSERT_EQ(20, figure.GetRowCount());
    EXPECT_EQ(100, figure.GetDeviation());
    EXPECT_DOUBLE_EQ(10.0, figure.GetValueStep());
    EXPECT_DOUBLE_EQ(10.0, dRatio);
    // A day high far away widens it; an update with count 0 clears it.
    update.lHigh = 10500;
    update.lLow = 9900;
    // The high is 500 from the base and the low 100; the larger distance sets the range for both
    // halves.
    figure.OnUpdate(&update, &dRatio, NULL);
    EXPECT_EQ(500, figure.GetDeviation());
    update.lCount = 0;
    figure.OnUpdate(&update, &dRatio, NULL);
    EXPECT_EQ(0, figure.GetBasePrice());
    EXPECT_DOUBLE_EQ(0.0, dRatio);
}

TEST(TrendScale, TenPercentToggleReturnsToTheCommonScale)
{
    // The toggle's memory is static and not part of a figure, so a state left by an earlier test
    // would turn the first call into a switch off.
    CDrawTStockTrend::ResetAxisToggle();
    double dRatio = 0.037;
    BYTE cMode = TREND_AXIS_COMMON;
    CDrawTStockTrend::ToggleAxisMode(&dRatio, &cMode, TREND_AXIS_TEN_PERCENT);
    EXPECT_EQ(TREND_AXIS_TEN_PERCENT, cMode);
    EXPECT_DOUBLE_EQ(0.1, dRatio);
    // The second request restores the ratio kept by the first, 0.037.
    CDrawTStockTrend::ToggleAxisMode(&dRatio, &cMode, TREND_AXIS_TEN_PERCENT);
    EXPECT_EQ(TREND_AXIS_COMMON, cMode);
    EXPECT_DOUBLE_EQ(0.037, dRatio);
    // From the own scale: 2 switches on, any request switches off again.
    cMode = TREND_AXIS_OWN;
    CDrawTStockTrend::ToggleAxisMode(&dRatio, &cMode, TREND_AXIS_TEN_PERCENT);
    EXPECT_EQ(TREND_AXIS_TEN_PERCENT, cMode);
    // Back on the own scale the ratio becomes 0, not the 0.037 it held at the start; a kept ratio
    // returns with the common scale.
    CDrawTStockTrend::ToggleAxisMode(&dRatio, &cMode, TREND_AXIS_COMMON);
    EXPECT_EQ(TREND_AXIS_OWN, cMode);
    EXPECT_DOUBLE_EQ(0.0, dRatio);
}

TEST(TrendScale, PushNeverLowersTheVolumeTop)
{
    RECT rect = {0, 0, 400, 200};
    CDrawTVolume figure(rect, 0);
    long alVolumes[4] = {500, 900, 300, 0};
    void* apArrays[1] = {alVolumes};
    TrendSeriesUpdate update = {3, 0, 10000, 0, 0, 1, apArrays};
    figure.OnUpdate(&update, NULL);
    EXPECT_EQ(900, figure.GetTop());
    alVolumes[3] = 100;
    // The count is the total after the push, and the first index names where the new data begins:
    // one new point, at index 3.
    update.lCount = 4;
    update.lFirstIndex = 3;
    figure.OnUpdate(&update, NULL);
    EXPECT_EQ(900, figure.GetTop());
    // A full load of zero volumes keeps the top at 0.
    long alZero[2] = {0, 0};
    apArrays[0] = alZero;
    update.lCount = 2;
    // First index 0 makes this a full load, which works the top out afresh instead of keeping 900.
    update.lFirstIndex = 0;
    figure.OnUpdate(&update, NULL);
    EXPECT_EQ(0, figure.GetTop());
}

TEST(TrendTitles, EqualBuyAndSellShowDiffWithoutANumber)
{
    RECT rect = {0, 0, 400, 200};
    CDrawTBuySellStrength figure(rect);
    // Amounts are in thousandths for the title: 7000 shows as 7.0, and point 0 has a difference of
    // 5000 - 3000 = 2000, shown as 2.0.
    long alBuy[2] = {5000, 7000}, alSell[2] = {3000, 7000};
    void* apArrays[2] = {alBuy, alSell};
    TrendSeriesUpdate update = {2, 0, 10000, 0, 0, 2, apArrays};
    figure.OnUpdate(&update, NULL);
    TitleValueItem aItems[4];
    ASSERT_EQ(4, figure.GetTitleItems(1, aItems, 4));
    EXPECT_STREQ(" Diff：", (LPCSTR)aItems[3].strText);
    EXPECT_EQ(0.0, aItems[3].dValue) << "a value of 0 is not printed";
    EXPECT_EQ(7.0, aItems[1].dValue);
    ASSERT_EQ(4, figure.GetTitleItems(0, aItems, 4));
    EXPECT_EQ(2.0, aItems[3].dValue);
    // Index 2 lies past the two points of the update, so no items are filled.
    EXPECT_EQ(0, figure.GetTitleItems(2, aItems, 4));
    EXPECT_EQ(7000, figure.GetTop());
    EXPECT_EQ(0, figure.GetBottom());
}
