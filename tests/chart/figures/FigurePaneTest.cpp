// The figure pane's conversions and scans, and the time-axis figure.
#include "FigureCanvas.h"
#include "chart/kline/DrawTechKLine.h"
#include <gtest/gtest.h>

using namespace figuretest;

namespace {

// A pane of the rectangle with evenly laid-out positions from left + 1.
void LayOut(CKqMinuteFigure& figure, int nCount, float fStep)
{
    // One position more than the count handed over. With 11 bars from left + 1 = 1 in steps of 10,
    // the bars sit at 1, 11, 21 and on to 101, and the extra entry is 111.
    std::vector<float> xs(nCount + 1);
    for (int i = 0; i <= nCount; ++i)
        xs[i] = figure.GetPaneRect().left + 1 + i * fStep;
    figure.SetPositions(xs.data(), nCount);
}

} // namespace

TEST(FigurePane, PointToIndexAroundTheFirstBar)
{
    InitSettings();
    CKqMinuteFigure figure(RECT{0, 0, 102, 100}, RECT{0, 0, 0, 0});
    figure.SetDataCount(11);   // step (102 - 0 - 2) / 10 = 10
    LayOut(figure, 11, 10.0f);
    EXPECT_EQ(0, figure.PointToIndex(1, 50, 0));
    // Left of the first bar the quotient is cut towards zero and then lowered by one. x = 0 gives
    // -1 / 10, cut to 0, so -1; x = -9 gives exactly -1, so -2. A plain floor would return -1 for
    // both.
    EXPECT_EQ(-1, figure.PointToIndex(0, 50, 0));
    EXPECT_EQ(-2, figure.PointToIndex(1 - 10, 50, 0));
    EXPECT_EQ(3, figure.PointToIndex(35, 50, 0));
    // Columns run from the previous bar to one past this bar.
    EXPECT_EQ(3, figure.PointToIndex(31, 50, 1));
    EXPECT_EQ(4, figure.PointToIndex(32, 50, 1));
    // On a bar's own pixel the two lookups disagree: bar 3 stands at 31, where the column mode
    // above answers 3 and IndexAtPoint answers 4. One can't replace the other.
    EXPECT_EQ(4, figure.IndexAtPoint(31, 50));
    // The step divides by the count less one, so a single bar has no step, and even the pixel of
    // that bar answers -1.
    figure.SetDataCount(1);
    EXPECT_EQ(-1, figure.PointToIndex(1, 50, 0));
    EXPECT_EQ(-1, figure.PointToIndex(50, 50, 0));

    // Margins wider than the rectangle leave no room: every point is -1.
    CKqMinuteFigure narrow(RECT{0, 0, 50, 50}, RECT{40, 0, 60, 0});
    EXPECT_EQ(0, narrow.GetPaneRect().left);
    EXPECT_EQ(0, narrow.GetPaneRect().right);
    narrow.SetDataCount(5);
    LayOut(narrow, 5, 0.0f);
    for (int x : {-5, 0, 10, 49})
        EXPECT_EQ(-1, narrow.PointToIndex(x, 10, 0)) << x;
}

TEST(FigurePane, DataPointsAndColumns)
{
    CKqMinuteFigure figure(RECT{0, 0, 102, 100}, RECT{0, 0, 0, 0});
    figure.SetDataCount(11);
    LayOut(figure, 11, 10.0f);
    FigureDataPoint point = {2.0, 5.0};
    // Equal limits leave no span to divide by, and the conversion reports this as the point (-1,
    // -1).
    figure.m_valueMax.value = figure.m_valueMin.value = 3.0;
    EXPECT_EQ(-1, figure.DataPointToPoint(point).x);
    EXPECT_EQ(-1, figure.DataPointToPoint(point).y);
    figure.m_valueMin.value = 0.0;
    figure.m_valueMax.value = 10.0;
    POINT pt = figure.DataPointToPoint(point);
    EXPECT_EQ(26, pt.x);   // trunc(2.5 * 10) + 1
    EXPECT_EQ(50, pt.y);
    // A span below 1 scales like any other.
    figure.m_valueMax.value = 0.5;
    // 0.25 is half of the span 0..0.5, so it lands on the middle row of 100. Spans under 1 must
    // not be treated as empty.
    point.y = 0.25;
    EXPECT_EQ(50, figure.DataPointToPoint(point).y);

    // Columns stay within the laid-out positions.
    const RECT all = figure.GetColumnRect(-5, 40);
    EXPECT_EQ(0, all.left);
    EXPECT_EQ(102, all.right);
    // The second argument is an exclusive end. Bars 2 to 4 stand at 21 to 41, and one pixel is
    // added on both sides, giving 20 and 42.
    const RECT some = figure.GetColumnRect(2, 5);
    EXPECT_EQ(20, some.left);
    EXPECT_EQ(42, some.right);
}

TEST(FigurePane, KeyTitleAndScans)
{
    InitSettings();
    CKqMinuteFigure figure(RECT{0, 0, 300, 100}, RECT{0, 0, 0, 0});
    figure.SetKind(3);
    figure.SetKeyName("VOL");
    // The kind number is appended to the key name, so the kind set before shows up in the text
    // read back.
    EXPECT_STREQ("VOL3", figure.GetKeyName());
    EXPECT_TRUE(figure.HasKeyText("VOL"));
    // An ordinary substring search finds an empty text in any string, so the empty key has to be
    // refused separately.
    EXPECT_FALSE(figure.HasKeyText(""));
    SetFigureDecimalsLimit(2);
    // The limit of 2 cuts the 4 decimals when the last argument is 1; with 0 the 4 passes through
    // unchanged.
    figure.SetValueUnit(1000, 4, 1);
    EXPECT_EQ(2, figure.m_nDecimals);
    figure.SetValueUnit(1000, 4, 0);
    EXPECT_EQ(4, figure.m_nDecimals);

    // An empty title draws nothing, even with a view.
    CKqView view;
    figure.SetView(&view);
    Canvas canvas(300, 100);
    // Background and frame are both asked for, so a dark canvas shows that the empty title stops
    // the drawing before either is painted.
    figure.GetPainter()->AddFlags(FP_FILL_BACK | FP_FRAME);
    figure.GetPainter()->SetLayoutRect(RECT{0, 0, 300, 100});
    figure.Draw(&canvas.m_dc, 0, 0);
    EXPECT_EQ(0, canvas.LitInRect(0, 0, 299, 99));
    figure.SetTitle("标题");
    figure.Draw(&canvas.m_dc, 0, 0);
    EXPECT_GT(canvas.LitInRect(0, 0, 299, 99), 0);

    KLineBarRecord bars[3];
    memset(bars, 0, sizeof(bars));
    bars[1].lDate = 0x7FFFFFFF;
    bars[2].lDate = 20240102;
    bars[2].lClose = 0x7FFFFFFF;
    double dSum = 0;
    // The last index is inclusive, so bars[2] counts. Its close of 0x7FFFFFFF turns the whole
    // result into -2147483648 instead of being added.
    CKqMinuteFigure::SumBarField(4, bars, 0, 2, &dSum);
    EXPECT_EQ(-2147483648.0, dSum);
    bars[2].lClose = 7;
    // dSum still holds the previous result. Getting 7 shows that the function overwrites it rather
    // than adding to it.
    CKqMinuteFigure::SumBarField(4, bars, 0, 2, &dSum);
    EXPECT_EQ(7.0, dSum);
    // Unlikely starting values reveal any write. When the scan finds nothing usable it leaves them
    // alone, so a caller must set its outputs beforehand.
    long lMax = 99, lMin = -99;
    int nMaxIndex = -5, nMinIndex = -5;
    CKqMinuteFigure::FindBarFieldRange(1, bars, 0, 2, &nMaxIndex, &nMinIndex, &lMax, &lMin);
    EXPECT_EQ(99, lMax);
    EXPECT_EQ(-99, lMin);
    EXPECT_EQ(-5, nMaxIndex);

    const long values[] = {3, 0x7FFFFFFF, -4, 9};
    long lLow = 0;
    // 0x7FFFFFFF marks a missing value and is passed over; otherwise it would be the maximum
    // instead of 9. Here 4 covers the indexes 0 to 3.
    EXPECT_EQ(9, CKqMinuteFigure::FindIntRangeInt(values, 0, 4, 0, &lLow));
    EXPECT_EQ(-4, lLow);
    // The deviation is measured from -8: |3 - (-8)| = 11.
    EXPECT_EQ(11, CKqMinuteFigure::MaxDeviation(values, 0, 1, -8, 1));
}

TEST(TimeAxisFigure, EveryPointIsVisibleAndSpreadOverTheDrawing)
{
    InitSettings();
    CDrawTechKLine figure(RECT{0, 0, 100, 200}, -1, 5);
    EXPECT_TRUE(figure.IsTimeAxis());
    EXPECT_EQ(nullptr, figure.GetAnalysis());
    const RECT& margins = figure.GetPainter()->GetMargins();
    const int nLeft = 10;
    // The figure's own margins are added to the width, so the drawing is 482 pixels wide whatever
    // they are, and 241 bars get exactly 2 pixels apiece.
    const RECT rect = {nLeft, 0, nLeft + margins.left + 482 + margins.right, 200};
    figure.SetRect(&rect, NULL);
    figure.SetDataCount(241);
    EXPECT_EQ(241, figure.GetVisibleCount());
    EXPECT_FLOAT_EQ(2.0f, figure.GetBarWidth());
    const float x0 = (float)(nLeft + margins.left) + 1.5f;
    EXPECT_FLOAT_EQ(x0, figure.GetXArray()[0]);
    EXPECT_EQ((double)x0, (double)figure.GetBarX(0));
    EXPECT_EQ((double)(x0 + 480.0f), (double)figure.GetBarX(240));
    EXPECT_EQ(-1.0, (double)figure.GetBarX(241));
    EXPECT_EQ(241, figure.GetVisibleEnd());

    POINT pt = {(long)x0 + 5, 50};
    // x0 ends in .5, so the cast puts the point 4.5 pixels right of bar 0. 4.5 / 2 = 2.25, which
    // is bar 2.
    EXPECT_EQ(2, figure.PointToBar(pt, 0));
    pt.x = nLeft;
    EXPECT_EQ(-1, figure.PointToBar(pt, 0));
    // The bars are given in reverse; the rectangle still runs from the lower to the higher one, a
    // pixel wider on both sides.
    const RECT range = figure.GetBarRangeRect(10, 5);
    EXPECT_EQ((long)figure.GetBarX(5) - 1, range.left);
    EXPECT_EQ((long)figure.GetBarX(10) + 1, range.right);

    figure.SetValueRange(0.0, 0.5);
    const POINT p = figure.DataToPoint(0, 0.25);
    EXPECT_EQ((long)x0, p.x);
    EXPECT_LT(p.y, figure.GetPainter()->m_nDrawBottom);
    EXPECT_GT(p.y, figure.GetPainter()->m_nDrawTop);
    EXPECT_EQ(100, figure.ValueToY(0.25));
    figure.SetValueRange(1.0, 1.0);
    EXPECT_EQ(-1, figure.DataToPoint(0, 1.0).x);

    // Without bars the width must come out as 0 instead of a division by zero, and even bar 0 has
    // no position.
    figure.SetDataCount(0);
    EXPECT_EQ(0, figure.GetVisibleCount());
    EXPECT_EQ(0.0f, figure.GetBarWidth());
    EXPECT_EQ(-1.0, (double)figure.GetBarX(0));
}

TEST(TimeAxisFigure, GridModeTwoKeepsAnEvenRowCount)
{
    InitSettings();
    CDrawTechKLine figure(RECT{0, 0, 400, 200}, -1, 0);
    figure.SetGridMode(2);
    figure.SetFixedRowCount(5);
    figure.SetDataCount(241);
    // Mode 2 lowers an odd 5 to 4. Four rows need five lines, the third of which lies in the
    // middle.
    EXPECT_EQ(4, figure.GetRowCount());
    EXPECT_EQ(5u, figure.GetGridY().size());
    figure.SetGridMode(0);
    figure.SetFixedRowCount(5);
    figure.SetDataCount(241);
    EXPECT_EQ(5, figure.GetRowCount());
    EXPECT_EQ(4, figure.GetPainter()->GetColumnCount() > 0 ? 4 : 0);
}

TEST(TimeAxisFigure, DrawsFrameWithoutAnalysisObject)
{
    InitSettings();
    CKqView view;
    CDrawTechKLine figure(RECT{0, 0, 300, 150}, -1, 0);
    figure.SetView(&view);
    figure.SetDataCount(241);
    Canvas canvas(300, 150);
    figure.Draw(&canvas.m_dc, 0, 0);
    const RECT draw = figure.GetPainter()->GetDrawRect();
    // The corners are left out, and more than half of the left edge must be lit.
    EXPECT_GT(canvas.LitInColumn(draw.left, draw.top + 1, draw.bottom - 1), (draw.bottom - draw.top) / 2);
}

TEST(FigurePane, PixelOfAPointGivesThePointBackAtTheEdges)
{
    // A 241-point day over widths whose first position has a fraction.
    struct Case
    {
        int nWidth;
        float fFirst;
    } aCases[] = {{242, 0.0f}, {500, 0.4f}, {563, 60.7f}, {1601, 1.5f}};
    for (const Case& c : aCases)
    {
        CKqMinuteFigure figure(RECT{0, 0, c.nWidth, 100}, RECT{0, 0, 0, 0});
        figure.SetDataCount(241);
        // The step follows the pane's own rule, width less 2 over count less 1. Width 500 gives
        // 498 / 240 = 2.075, so most bars fall between pixels.
        const double s = (double)(c.nWidth - 2) / 240;
        std::vector<float> xs(242);
        for (int i = 0; i <= 241; ++i)
            xs[i] = c.fFirst + (float)(i * s);
        figure.SetPositions(xs.data(), 241);
        figure.m_valueMin.value = 0.0;
        figure.m_valueMax.value = 1000.0;
        for (int i : {0, 1, 120, 239, 240})
        {
            // 100 rows share 1000 units, so one row stands for 10 and 333 can't come back exactly.
            // The test therefore converts the returned point again and compares pixels.
            const FigureDataPoint point = {(double)i, 333.0};
            const POINT pt = figure.DataPointToPoint(point);
            const FigureDataPoint back = figure.PointToDataPoint(pt.x, pt.y);
            EXPECT_EQ(i, (int)back.x) << c.nWidth << " " << i;
            const POINT again = figure.DataPointToPoint(back);
            EXPECT_EQ(pt.x, again.x) << c.nWidth << " " << i;
            EXPECT_EQ(pt.y, again.y) << c.nWidth << " " << i;
        }
    }
}
