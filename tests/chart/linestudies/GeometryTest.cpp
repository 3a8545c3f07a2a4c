// Line geometry: the straight line's arithmetic, the segment's hit test and
// the clipping of a study's segment at the figure's drawing area with its
// open ends.
#include "LineStudyTestSupport.h"
#include "chart/linestudies/DrawTrendLine.h"
#include "chart/linestudies/LineSegment.h"
#include "chart/linestudies/StraightLine.h"
#include "chart/painter/FigurePainter.h"

using namespace studytest;

TEST(StraightLine, DistanceBelowThreePixelsHits)
{
    // A segment from (10, 10) to (110, 10) and points below it; a slanted
    // segment and points off it along its normal.
    const CLineSegment flat(10, 10, 110, 10);
    const struct
    {
        POINT p;
        bool bHit;
    } cases[] = {
        {{50, 12}, true},    // 2 px away
        {{50, 13}, false},   // 3 px away
        {{50, 8}, true},
        {{50, 7}, false},
        {{112, 10}, true},   // beyond the end but within its y range: by distance
        {{112, 12}, false},  // outside both ranges
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bHit, flat.HitTest(c.p) != FALSE) << c.p.x << "," << c.p.y;
    const CLineSegment slant(0, 0, 300, 400);   // 3-4-5: the normal is (4, -3) / 5
    EXPECT_TRUE(slant.HitTest(POINT{150 + 1, 200 - 1}));     // 1.4 px
    EXPECT_TRUE(slant.HitTest(POINT{150 + 8 / 5, 200}));     // 1 px right: 0.8 px
    EXPECT_FALSE(slant.HitTest(POINT{150 + 4, 200 - 3}));    // exactly 5 px
    EXPECT_FALSE(CLineSegment().HitTest(POINT{0, 0})) << "the empty segment is never hit";
}

TEST(StraightLine, SignedDistancePointsAndCrossings)
{
    const CStraightLine horizontal(0, 50, 100, 50);
    EXPECT_EQ(-5.0, horizontal.SignedDistance(POINT{10, 45}));
    const CStraightLine vertical(20, 0, 20, 100);
    EXPECT_TRUE(vertical.IsVertical());
    EXPECT_EQ(7.0, vertical.SignedDistance(POINT{27, 3}));
    const CStraightLine slope(0, 0, 100, 100);
    EXPECT_NEAR(-sqrt(50.0), slope.SignedDistance(POINT{0, 10}), 1e-9) << "left of the foot: negative";
    // Perpendiculars: horizontal gives vertical and back.
    EXPECT_TRUE(horizontal.Perpendicular().IsVertical());
    EXPECT_EQ(0.0, vertical.Perpendicular().m_dSlope);
    POINT p = vertical.Perpendicular().PointAtDistance(20.0);
    EXPECT_EQ(40, p.x);
    EXPECT_EQ(0, p.y);
    // The step is rounded as trunc(e + 0.5): -20 lands one pixel short.
    p = vertical.Perpendicular().PointAtDistance(-20.0);
    EXPECT_EQ(1, p.x);
    POINT cross;
    ASSERT_TRUE(slope.Intersect(horizontal, &cross));
    EXPECT_EQ(50, cross.x);
    EXPECT_EQ(50, cross.y);
    EXPECT_FALSE(horizontal.Intersect(CStraightLine(0, 60, 10, 60), &cross)) << "parallel lines do not meet";
    ASSERT_TRUE(vertical.Intersect(slope, &cross));
    EXPECT_EQ(20, cross.x);
    EXPECT_EQ(20, cross.y);
}

TEST(StraightLine, ClipToRectThroughACornerReturnsTheFirstTwoCrossings)
{
    const RECT r = {0, 0, 100, 100};
    POINT a, b;
    // The diagonal passes the top-left and bottom-right corners: left, top,
    // right and bottom all report a crossing.
    const CStraightLine diagonal(0, 0, 100, 100);
    EXPECT_GT(diagonal.ClipToRect(r, &a, &b), 2);
    EXPECT_EQ(0, a.x);
    EXPECT_EQ(0, a.y);
    EXPECT_EQ(0, b.x) << "the second crossing is the top side's, at the same corner";
    EXPECT_EQ(0, b.y);
    // A plain crossing: left and right.
    const CStraightLine line(0, 20, 100, 40);
    EXPECT_EQ(2, line.ClipToRect(r, &a, &b));
    EXPECT_EQ(0, a.x);
    EXPECT_EQ(20, a.y);
    EXPECT_EQ(100, b.x);
    EXPECT_EQ(40, b.y);
    // A horizontal or vertical line outside: nothing.
    EXPECT_EQ(0, CStraightLine(0, 150, 10, 150).ClipToRect(r, &a, &b));
    EXPECT_EQ(0, CStraightLine(-5, 0, -5, 10).ClipToRect(r, &a, &b));
    EXPECT_EQ(2, CStraightLine(30, 0, 30, 10).ClipToRect(r, &a, &b));
    EXPECT_EQ(30, a.x);
    EXPECT_EQ(100, b.y);
}

TEST(StraightLine, TradeMarkImagesAndRectIntersection)
{
    EXPECT_EQ(91, GetTradeMarkImage(0, 0));
    EXPECT_EQ(93, GetTradeMarkImage(2, 0));
    EXPECT_EQ(95, GetTradeMarkImage(1, 0x100));
    EXPECT_EQ(91, GetTradeMarkImage(7, 0x100));
    const RECT a = {0, 0, 10, 10}, b = {5, 5, 20, 20}, c = {30, 30, 40, 40};
    const RECT ab = IntersectRects(a, b);
    EXPECT_EQ(5, ab.left);
    EXPECT_EQ(10, ab.right);
    const RECT none = IntersectRects(a, c);
    EXPECT_TRUE(::IsRectEmpty(&none));
}

// ComputeSegment on the page's main figure.
class SegmentClip : public StudyPage
{
protected:
    CLineSegment Segment(double x1, double y1, double x2, double y2, DWORD dwFlags)
    {
        const RECT empty = {0, 0, 0, 0};
        CDrawTrendLine study(empty, m_pMain);
        const FigureDataPoint p1 = {x1, y1}, p2 = {x2, y2};
        return study.ComputeSegment(p1, p2, dwFlags);
    }
};

TEST_F(SegmentClip, OpenEndsReachTheBorderAndClosedEndsOutsideAreEmpty)
{
    const RECT R = m_pMain->GetPainter()->GetDrawRect();
    const int nBar = m_pMain->GetFirstBar() + 10;
    const double dLow = MidValue(0.2), dHigh = MidValue(0.8);
    // Two anchors on one pixel column, both ends open: top to bottom.
    CLineSegment seg = Segment(nBar, dLow, nBar, dHigh, LINE_STYLE_LEFT_OPEN | LINE_STYLE_RIGHT_OPEN);
    ASSERT_FALSE(seg.IsEmpty());
    EXPECT_EQ(seg.m_x1, seg.m_x2);
    EXPECT_EQ(R.bottom, seg.m_y1) << "oriented like anchor 1 (low) to anchor 2 (high)";
    EXPECT_EQ(R.top, seg.m_y2);
    // Closed, both anchors inside: the anchors themselves.
    seg = Segment(nBar, dLow, nBar + 5, dHigh, 0);
    EXPECT_EQ(At(nBar, dLow).x, seg.m_x1);
    EXPECT_EQ(At(nBar + 5, dHigh).y, seg.m_y2);
    // From inside to far above: ends at the border.
    const double dAbove = m_pMain->m_valueMax.value * 3;
    seg = Segment(nBar, dLow, nBar + 5, dAbove, 0);
    ASSERT_FALSE(seg.IsEmpty());
    EXPECT_EQ(R.top, seg.m_y2);
    // Both ends above and below the area: the line crosses it, still empty.
    const double dBelow = m_pMain->m_valueMin.value - (dAbove - m_pMain->m_valueMin.value);
    EXPECT_TRUE(Segment(nBar, dBelow, nBar + 5, dAbove, 0).IsEmpty());
    EXPECT_FALSE(Segment(nBar, dBelow, nBar + 5, dAbove, LINE_STYLE_LEFT_OPEN).IsEmpty());
    // Both anchors above the area on a line that misses it: empty whatever
    // the flags.
    EXPECT_TRUE(Segment(nBar, dAbove, nBar + 5, dAbove * 1.1, LINE_STYLE_LEFT_OPEN | LINE_STYLE_RIGHT_OPEN).IsEmpty());
}
