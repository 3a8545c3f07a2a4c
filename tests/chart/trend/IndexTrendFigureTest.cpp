// The index price pane: its axis centred on the previous close, the half
// range raised to a whole percent of it, and how later updates widen it.
#include "chart/trend/DrawTMajorIndexTrend.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
struct AxisCase
{
    long lBase;
    std::vector<long> prices;
    long lHalfRange;
};

void Update(CDrawTMajorIndexTrend& figure, std::vector<TrendPoint>& points, long lBase, int nFirst)
{
    void* apArrays[1] = {points.data()};
    TrendSeriesUpdate update = {(long)points.size(), nFirst, lBase, 0, 0, 1, apArrays};
    figure.OnUpdate(&update, NULL);
}
} // namespace

TEST(IndexTrendAxis, HalfRangeIsRaisedToTheNextWholePercent)
{
    const AxisCase cases[] = {
        {3000000, {3060000, 2990000}, 60000},  // exactly 2%: stays
        {3000000, {3045000, 2990000}, 60000},  // 1.5% up: 2%
        {3000000, {2955000, 0}, 60000},        // 1.5% down; a point without price counts not
        {0, {45000}, 45000},                   // no base: the distance itself
        {5000000, {5300000}, 300000},          // 6%: 300000 x 10000 leaves 32 bits
        {5000000, {5310000}, 350000},          // 6.2%: 7%
    };
    for (const AxisCase& c : cases)
    {
        RECT rect = {0, 0, 400, 300};
        CDrawTMajorIndexTrend figure(rect, 0x40);
        figure.SetFixedRowCount(20);
        figure.SetDataCount(241);
        std::vector<TrendPoint> points;
        for (long p : c.prices)
            points.push_back({p, 0, 0});
        Update(figure, points, c.lBase, 0);
        EXPECT_DOUBLE_EQ((double)c.lHalfRange, figure.GetHalfRange()) << c.lBase << " " << c.prices[0];
        EXPECT_EQ(c.lHalfRange, figure.GetDeviation()) << c.lBase << " " << c.prices[0];
        EXPECT_DOUBLE_EQ(2.0 * c.lHalfRange / 20, figure.GetValueStep());
    }
}

TEST(IndexTrendAxis, LaterFallBelowTheEarlierRangeWidensTheAxis)
{
    RECT rect = {0, 0, 400, 300};
    CDrawTMajorIndexTrend figure(rect, 0x40);
    figure.SetFixedRowCount(20);
    figure.SetDataCount(241);
    std::vector<TrendPoint> points = {{3030000, 0, 0}, {3045000, 0, 0}};
    Update(figure, points, 3000000, 0);
    EXPECT_EQ(60000, figure.GetDeviation());
    // A push of minute 2: the index falls 90000 under the base.
    points.push_back({2910000, 0, 0});
    Update(figure, points, 3000000, 1);
    EXPECT_DOUBLE_EQ(90000.0, figure.GetHalfRange());
    EXPECT_EQ(90000, figure.GetDeviation());
    // A rise within the range changes nothing.
    points.push_back({3050000, 0, 0});
    Update(figure, points, 3000000, 2);
    EXPECT_EQ(90000, figure.GetDeviation());
    // Count 0 empties the figure.
    points.clear();
    Update(figure, points, 3000000, 0);
    EXPECT_EQ(0, figure.GetDeviation());
    EXPECT_EQ(0, figure.GetPointCount());
}

TEST(IndexTrendAxis, LeadingLineTakesPartInTheRange)
{
    RECT rect = {0, 0, 400, 300};
    CDrawTMajorIndexTrend figure(rect, 0x40);
    figure.SetFixedRowCount(20);
    figure.SetDataCount(241);
    TrendPoint aPoints[2] = {{3010000, 0, 0}, {3020000, 0, 0}};
    long alLeading[2] = {3000000, 2880000};   // 4% under the base
    long alDifferences[2] = {5, -3};
    void* apArrays[3] = {aPoints, alLeading, alDifferences};
    TrendSeriesUpdate update = {2, 0, 3000000, 0, 0, 3, apArrays};
    figure.OnUpdate(&update, NULL);
    EXPECT_EQ(120000, figure.GetDeviation());
    EXPECT_EQ(alLeading, figure.GetLeading());
    EXPECT_EQ(alDifferences, figure.GetDifferences());
}
