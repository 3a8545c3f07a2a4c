// The tools' shapes and handles on the K-line page's main figure: the
// rectangle's edge handles, parallel distances, ratio lines and their
// labels, cycle and Fibonacci lines, the box-and-fan grid, the regression
// fit and band, the arrow's fixed size and the keyboard nudges.
#include "LineStudyTestSupport.h"
#include "chart/linestudies/DrawArrow.h"
#include "chart/linestudies/DrawDengbi.h"
#include "chart/linestudies/DrawFeiBoNaQi.h"
#include "chart/linestudies/DrawGoldenLine.h"
#include "chart/linestudies/DrawHGDLine.h"
#include "chart/linestudies/DrawPercentLine.h"
#include "chart/linestudies/DrawPrLine.h"
#include "chart/linestudies/DrawSpline.h"
#include "chart/painter/FigurePainter.h"
#include <math.h>

using namespace studytest;

namespace {

// Holds Ctrl in the thread's key state for its life.
class CtrlHeld
{
public:
    // 0x80 is the high bit of a key's state byte, which GetKeyState reports as held. The
    // destructor writes 0, not the earlier state, so Ctrl counts as up afterwards whatever it was
    // before.
    CtrlHeld() { Set(0x80); }
    ~CtrlHeld() { Set(0); }

private:
    // SetKeyboardState replaces the calling thread's whole 256-byte table, so the present table is
    // read first and just the two Ctrl entries change.
    static void Set(BYTE b)
    {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = b;
        keys[VK_LCONTROL] = b;
        ::SetKeyboardState(keys);
    }
};

} // namespace

class Tools : public StudyPage
{
protected:
    // Turns an offset from the first bar shown into an absolute bar index, the unit of the
    // anchors' x1 and x2. Call it after the page's data is loaded, since the first bar belongs to
    // the page.
    int Bar(int n) const { return m_pMain->GetFirstBar() + n; }
};

TEST_F(Tools, RectangleEdgeHandlesMoveOneEdge)
{
    CDrawLineObj* pRect = PlaceOnBars(30095, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7));
    ASSERT_NE(nullptr, pRect);
    EXPECT_EQ(8, pRect->GetHandleCount());
    const LineAnchorRecord before = pRect->m_anchors;
    // Bar(20) lies between the anchors at 10 and 30, so x1 and x2 staying put shows that the
    // horizontal part of the drag is dropped.
    const POINT newTop = At(Bar(20), MidValue(0.2));
    pRect->TrackHandle(2, newTop.x, newTop.y, &m_host);
    EXPECT_EQ(before.x1, pRect->m_anchors.x1);
    EXPECT_EQ(before.x2, pRect->m_anchors.x2);
    EXPECT_EQ(before.y2, pRect->m_anchors.y2);
    EXPECT_NE(before.y1, pRect->m_anchors.y1);
    // The value passes through a whole pixel on its way to the anchor, so it is compared within a
    // hundredth of the middle range.
    EXPECT_NEAR(MidValue(0.2), pRect->m_anchors.y1, (MidValue(1) - MidValue(0)) / 100);

    // A new snapshot is needed because the first drag changed y1.
    const LineAnchorRecord middle = pRect->m_anchors;
    const POINT newLeft = At(Bar(5), MidValue(0.9));
    pRect->TrackHandle(8, newLeft.x, newLeft.y, &m_host);
    EXPECT_EQ(Bar(5), pRect->m_anchors.x1);
    EXPECT_EQ(middle.y1, pRect->m_anchors.y1);
    EXPECT_EQ(middle.x2, pRect->m_anchors.x2);
    EXPECT_EQ(middle.y2, pRect->m_anchors.y2);
    // The cursors of the edge handles.
    EXPECT_EQ(::LoadCursor(NULL, IDC_SIZENS), pRect->GetHandleCursor(2));
    EXPECT_EQ(::LoadCursor(NULL, IDC_SIZEWE), pRect->GetHandleCursor(8));
    EXPECT_EQ(::LoadCursor(NULL, IDC_SIZEALL), pRect->GetHandleCursor(-3));
}

// Handles 1 and 2 are the anchors; parallels start at handle 3 and segment 3. Without ratios there
// is one parallel, 20 pixels from the anchor line.
TEST_F(Tools, ParallelLinesStandAtTheBaseDistanceAndItsRatios)
{
    CDrawPrLine* pLines = dynamic_cast<CDrawPrLine*>(PlaceOnBars(30086, Bar(20), MidValue(0.4), Bar(40), MidValue(0.6)));
    ASSERT_NE(nullptr, pLines);
    EXPECT_EQ(3, pLines->GetHandleCount());
    POINT p;
    pLines->GetHandlePoint(&p, 3);
    // SignedDistance is negative on one side of the line, so fabs compares just the gap. The 1.5
    // allows for the handle's whole-pixel position.
    EXPECT_NEAR(20.0, fabs(pLines->AnchorLine().SignedDistance(p)), 1.5);
    EXPECT_FALSE(pLines->GetSegment(3).IsEmpty());

    // The option must be set before the study that is to use it is placed. The two ratios add
    // parallels at 2 * 20 = 40 and 3 * 20 = 60 pixels, so the handles are 2 anchors + 1 base + 2
    // ratios = 5.
    SetOption("prline", "Percent", "2;3");
    CDrawPrLine* pRatio = dynamic_cast<CDrawPrLine*>(PlaceOnBars(30086, Bar(20), MidValue(0.4), Bar(40), MidValue(0.6)));
    ASSERT_NE(nullptr, pRatio);
    ASSERT_EQ(5, pRatio->GetHandleCount());
    const double expected[] = {20, 40, 60};
    for (int i = 0; i < 3; i++)
    {
        pRatio->GetHandlePoint(&p, 3 + i);
        ASSERT_NE(-1, p.x) << i;
        EXPECT_NEAR(expected[i], fabs(pRatio->AnchorLine().SignedDistance(p)), 1.5) << i;
        const CLineSegment seg = pRatio->GetSegment(3 + i);
        ASSERT_FALSE(seg.IsEmpty()) << i;
        EXPECT_NEAR(pRatio->AnchorLine().m_dSlope, seg.m_line.m_dSlope, 0.05) << "parallel to the anchor line";
    }
    // Dragging the parallel handle across the anchor line changes the sign
    // of the distance: the parallels go to the other side.
    const POINT a1 = {pRatio->m_rect.left, pRatio->m_rect.top};
    // Screen y grows downwards, so adding 30 goes below the anchor. On a sloping line the
    // perpendicular distance is smaller than these 30 vertical pixels.
    const POINT below = {a1.x, a1.y + 30}, above = {a1.x, a1.y - 30};
    pRatio->TrackHandle(3, below.x, below.y, &m_host);
    const long lBelow = pRatio->m_nBaseDistance;
    // The stored distance is the signed pixel distance cut toward zero: 27.8 is kept as 27 and
    // -27.8 as -27.
    EXPECT_EQ((int)pRatio->AnchorLine().SignedDistance(below), lBelow);
    pRatio->TrackHandle(3, above.x, above.y, &m_host);
    EXPECT_NE(0, lBelow);
    // The product is negative just when the two distances have opposite signs, so the check does
    // not depend on which side counts as positive.
    EXPECT_LT((double)lBelow * pRatio->m_nBaseDistance, 0.0) << "the other side";
}

TEST_F(Tools, PercentLinesStandAtTheirRatiosWithLabels)
{
    const double v1 = MidValue(0.2), v2 = MidValue(0.8);
    CDrawPercentLine* pLines = dynamic_cast<CDrawPercentLine*>(PlaceOnBars(30089, Bar(10), v1, Bar(30), v2));
    ASSERT_NE(nullptr, pLines);
    const double ratios[] = {0.125, 0.25, 0.33, 0.375, 0.5, 0.625, 0.667, 0.75, 0.875};
    ASSERT_EQ(12, pLines->GetHandleCount());
    // Expected heights come from the placed anchors, not from v1 and v2, so rounding during
    // placement does not count against the lines.
    const double y1 = pLines->m_anchors.y1, y2 = pLines->m_anchors.y2;
    const RECT R = m_pMain->GetPainter()->GetDrawRect();
    for (int i = 0; i < 9; i++)
    {
        // Ratio entry i belongs to segment and handle 3 + i, so the nine ratios take 3 to 11.
        const CLineSegment seg = pLines->GetSegment(3 + i);
        ASSERT_FALSE(seg.IsEmpty()) << i;
        EXPECT_EQ(seg.m_y1, seg.m_y2);
        // A line's value is y1 + ratio * (y2 - y1): anchors at 100 and 200 put the 0.25 line at
        // 125.
        EXPECT_EQ(At(Bar(10), y1 + ratios[i] * (y2 - y1)).y, seg.m_y1) << i;
        EXPECT_EQ(R.left, (seg.m_x1 < seg.m_x2 ? seg.m_x1 : seg.m_x2)) << "open at both ends";
    }
    EXPECT_EQ("12.50%", pLines->LabelText(0.125));
    EXPECT_EQ("87.50%", pLines->LabelText(0.875));
    // The handle of 0.5 (entry 4, handle 8) dragged a quarter of the way.
    const int Y1 = pLines->m_rect.top, Y2 = pLines->m_rect.bottom;
    // The formula holds in either direction: Y1 = 300 and Y2 = 100 give 250, a quarter of the way
    // up. The ratio is worked back from a whole pixel, hence the tolerance.
    pLines->TrackHandle(8, pLines->m_rect.left, Y1 + (Y2 - Y1) / 4, &m_host);
    EXPECT_NEAR(0.25, pLines->m_adRatios[4], 0.02);
}

TEST_F(Tools, GoldenHandleThreeSitsOnTheFirstRatioLine)
{
    CDrawGoldenLine* pGolden =
        dynamic_cast<CDrawGoldenLine*>(PlaceOnBars(30087, Bar(10), MidValue(0.2), Bar(40), MidValue(0.8)));
    ASSERT_NE(nullptr, pGolden);
    EXPECT_EQ(8, pGolden->GetHandleCount());
    POINT p;
    // Handle 3 must lie on both the ratio line and the diagonal between the anchors, which fixes
    // it at their crossing.
    pGolden->GetHandlePoint(&p, 3);
    ASSERT_NE(-1, p.x);
    const CLineSegment line = pGolden->GetSegment(3);
    EXPECT_NEAR(line.m_y1, p.y, 1);
    // Left and top are anchor 1, right and bottom anchor 2. The rectangle need not be normalised,
    // so this is the line between the anchors whichever way it runs.
    const CStraightLine diagonal(pGolden->m_rect.left, pGolden->m_rect.top, pGolden->m_rect.right,
                                 pGolden->m_rect.bottom);
    EXPECT_LT(fabs(diagonal.SignedDistance(p)), 2.0);
    EXPECT_EQ("0.618", pGolden->LabelText(0.618));
}

TEST_F(Tools, CycleLinesEveryFiveBarsWithTheirLabel)
{
    // The anchors are five bars apart and that distance is the period, so lines stand at bars 5,
    // 10, 15 and 20 of the view.
    CDrawDengbi* pCycle = dynamic_cast<CDrawDengbi*>(PlaceOnBars(30093, Bar(5), MidValue(0.3), Bar(10), MidValue(0.6)));
    ASSERT_NE(nullptr, pCycle);
    ASSERT_EQ(12, pCycle->GetHandleCount());
    const RECT R = m_pMain->GetPainter()->GetDrawRect();
    for (int k = 0; k < 4; k++)
    {
        const CLineSegment seg = pCycle->GetSegment(k == 0 ? 1 : k == 1 ? 2 : k + 1);
        ASSERT_FALSE(seg.IsEmpty()) << k;
        EXPECT_EQ(At(Bar(5 + 5 * k), 0).x, seg.m_x1) << k;
        EXPECT_EQ(R.top, std::min(seg.m_y1, seg.m_y2)) << "the figure's whole height";
    }
    EXPECT_EQ("5", pCycle->LabelText(2));
    EXPECT_EQ("", pCycle->LabelText(3));
    // The label is painted beside the second line.
    m_pMain->m_pCurrentStudy = NULL;
    Paint();
    const CLineSegment second = pCycle->GetSegment(2);
    const int yMax = std::max(second.m_y1, second.m_y2);
    int nRed = 0;
    // The search starts 2 pixels right of the line so that the line's own red is not counted. It
    // covers the lowest 20 pixels, yMax being the bottom end.
    for (int x = second.m_x1 + 2; x < second.m_x1 + 20; x++)
        for (int y = yMax - 20; y < yMax; y++)
        {
            const COLORREF c = Pixel(POINT{x, y});
            // A range of reds is accepted because the edges of text can be blended with the
            // background.
            if (GetRValue(c) > 128 && GetGValue(c) < 100 && GetBValue(c) < 100)
                nRed++;
        }
    EXPECT_GT(nRed, 2) << "the text 5";
}

TEST_F(Tools, FibonacciAnchorTwoSnapsOneBarAfterAnchorOne)
{
    CDrawFeiBoNaQi* pFib =
        dynamic_cast<CDrawFeiBoNaQi*>(PlaceOnBars(30094, Bar(0), MidValue(0.3), Bar(30), MidValue(0.6)));
    ASSERT_NE(nullptr, pFib);
    // Placed from bar 0 to bar 30 of the view.
    pFib->m_anchors.x2 = Bar(30);
    // Painting does the snap: the bar written into x2 just before is replaced by the one after
    // anchor 1.
    Paint();
    EXPECT_EQ(Bar(1), pFib->m_anchors.x2);
    // Lines at 0, 1, 2, 3, 5, 8 ... bars; labels at lines 3 to 11.
    EXPECT_EQ(At(Bar(5), 0).x, pFib->GetSegment(5).m_x1);
    EXPECT_EQ("2", pFib->LabelText(3));
    EXPECT_EQ("89", pFib->LabelText(11));
    EXPECT_EQ("", pFib->LabelText(12));
    EXPECT_EQ("", pFib->LabelText(2));
}

TEST_F(Tools, BoxAndFanHasTwentyOneSegmentsAndRaysToTheRightBorder)
{
    CDrawSpline* pFan = dynamic_cast<CDrawSpline*>(PlaceOnBars(30083, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7)));
    ASSERT_NE(nullptr, pFan);
    ASSERT_EQ(21, pFan->GetHandleCount());
    const RECT R = m_pMain->GetPainter()->GetDrawRect();
    for (int i = 1; i <= 21; i++)
        EXPECT_FALSE(pFan->GetSegment(i).IsEmpty()) << i;
    // Segments 13 to 20 are the rays. Which border a ray meets first depends on its slope, so
    // several are accepted.
    for (int i = 13; i <= 20; i++)
    {
        const CLineSegment ray = pFan->GetSegment(i);
        EXPECT_TRUE(ray.m_x2 == R.right || ray.m_y1 == R.top || ray.m_y2 == R.top || ray.m_y2 == R.bottom) << i;
    }
    EXPECT_TRUE(pFan->GetSegment(22).IsEmpty());
}

TEST_F(Tools, RegressionFitAndBand)
{
    // Closes rising by 1 per bar; highs at most 5 above, lows at most 3 below.
    std::vector<KLineRecord> bars = klinetest::DayBars(200, 20240305);
    for (size_t i = 0; i < bars.size(); i++)
    {
        // Closes of 10000 + i lie exactly on a line, so the regression must reproduce them with a
        // slope of 1.
        bars[i].lClose = 10000 + (long)i;
        bars[i].lOpen = bars[i].lClose;
        // Odd bars reach 5 above and multiples of 3 reach 3 below: bar 3 closes at 10003 with high
        // 10008 and low 10000. The 21 bars from f to h hold both kinds wherever the view starts,
        // so the band's extremes are known.
        bars[i].lHigh = bars[i].lClose + (i % 2 ? 5 : 2);
        bars[i].lLow = bars[i].lClose - (i % 3 ? 1 : 3);
    }
    LoadPage(bars);
    // f and h index both the chart and the bars vector, and are worked out after LoadPage because
    // the first bar shown may change with the data.
    const int f = Bar(10), h = Bar(30);
    CDrawLineObj* pLine = PlaceOnBars(30090, f, MidValue(0.5), h, MidValue(0.5));
    ASSERT_NE(nullptr, pLine);
    ASSERT_EQ(f, (int)pLine->m_anchors.x1);
    ASSERT_EQ(h, (int)pLine->m_anchors.x2);
    EXPECT_NEAR(bars[f].lClose, pLine->m_anchors.y1, 1e-6);
    EXPECT_NEAR(bars[h].lClose, pLine->m_anchors.y2, 1e-6);
    EXPECT_NEAR(1.0, (pLine->m_anchors.y2 - pLine->m_anchors.y1) / (h - f), 1e-9);

    CDrawHGDLine* pBand = dynamic_cast<CDrawHGDLine*>(PlaceOnBars(30091, f, MidValue(0.5), h, MidValue(0.5)));
    ASSERT_NE(nullptr, pBand);
    EXPECT_NEAR(5.0, pBand->m_dMaxAbove, 1e-6);
    EXPECT_NEAR(3.0, pBand->m_dMaxBelow, 1e-6);
    // The band's lines are the fitted line shifted by the greatest excess on each side, not
    // separate fits through the highs and lows.
    EXPECT_NEAR(pBand->m_fitted.y1 + 5, pBand->m_upper.y1, 1e-6);
    EXPECT_NEAR(pBand->m_fitted.y2 - 3, pBand->m_lower.y2, 1e-6);
    // The band's own anchors sit on opposite lines: anchor 1 on the upper line at the start,
    // anchor 2 on the lower line at the end.
    EXPECT_NEAR(bars[f].lClose + 5, pBand->m_anchors.y1, 1e-6);
    EXPECT_NEAR(bars[h].lClose - 3, pBand->m_anchors.y2, 1e-6);
    // Anchor 2 left of anchor 1: anchor 2 takes anchor 1's place.
    const POINT left = At(f - 5, MidValue(0.5));
    pBand->TrackHandle(2, left.x, left.y, &m_host);
    EXPECT_EQ(pBand->m_anchors.x1, pBand->m_anchors.x2);
}

TEST_F(Tools, ArrowIsTwelveByEighteenWhateverAnchorTwo)
{
    for (int nKey : {30099, 30100})
    {
        CDrawLineObj* pArrow = PlaceOnBars(nKey, Bar(10), MidValue(0.5), Bar(40), MidValue(0.1));
        ASSERT_NE(nullptr, pArrow);
        m_pMain->m_pCurrentStudy = NULL;
        Paint();
        EXPECT_EQ(12, pArrow->m_rect.Width()) << nKey;
        EXPECT_EQ(18, pArrow->m_rect.Height()) << nKey;
        // Filled in the pen colour.
        int nRed = 0;
        for (int x = pArrow->m_rect.left; x < pArrow->m_rect.right; x++)
            for (int y = pArrow->m_rect.top; y < pArrow->m_rect.bottom; y++)
                nRed += Pixel(POINT{x, y}) == RGB(255, 0, 0) ? 1 : 0;
        // The rectangle holds 12 * 18 = 216 pixels and the arrow fills just part of it, so the
        // bound is low.
        EXPECT_GT(nRed, 20) << nKey;
    }
}

TEST_F(Tools, KeysMoveTheStudyAndCtrlMovesOnlyAnchorTwo)
{
    CDrawLineObj* pLine = PlaceOnBars(30084, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7));
    ASSERT_NE(nullptr, pLine);
    // Forty presses are more than enough to reach the cap of 30. The next loop does the same for
    // the floor of 4, which is then the step for the moves below.
    for (int i = 0; i < 40; i++)
        pLine->OnKey(VK_ADD, &m_host);
    EXPECT_EQ(30, pLine->m_nKeyStep);
    for (int i = 0; i < 40; i++)
        pLine->OnKey(VK_OEM_MINUS, &m_host);
    EXPECT_EQ(4, pLine->m_nKeyStep);
    const CRect before = pLine->m_rect;
    {
        // The inner block releases Ctrl before the next key. If it were still held, VK_DOWN would
        // move anchor 2 alone and the check on top would fail.
        CtrlHeld ctrl;
        EXPECT_EQ(1, pLine->OnKey(VK_RIGHT, &m_host));
    }
    EXPECT_EQ(before.left, pLine->m_rect.left);
    EXPECT_EQ(before.top, pLine->m_rect.top);
    EXPECT_EQ(before.right + 4, pLine->m_rect.right);
    EXPECT_EQ(before.bottom, pLine->m_rect.bottom);
    EXPECT_EQ(1, pLine->OnKey(VK_DOWN, &m_host));
    EXPECT_EQ(before.top + 4, pLine->m_rect.top);
    EXPECT_EQ(before.bottom + 4, pLine->m_rect.bottom);
    // 0 leaves a key that neither moves the study nor changes the step to the caller.
    EXPECT_EQ(0, pLine->OnKey(VK_F5, &m_host));
}

TEST_F(Tools, HiddenStudyIsNotDrawnAndOptionFileDefaults)
{
    // The file gives the colour as a decimal COLORREF: 65280 is 0x00FF00, pure green.
    SetOption("trendline", "PenColor", "65280");
    SetOption("trendline", "PenWidth", "3");
    SetOption("trendline", "LeftOpen", "yes");
    SetOption("LongLine", "LeftOpen", "0");
    CDrawLineObj* pLine = PlaceOnBars(30084, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7));
    ASSERT_NE(nullptr, pLine);
    EXPECT_EQ(RGB(0, 255, 0), pLine->m_pen.lopnColor);
    EXPECT_EQ(3, pLine->m_pen.lopnWidth.x);
    EXPECT_FALSE(pLine->m_dwStyle & LINE_STYLE_LEFT_OPEN) << "only \"1\" sets the flag";
    CDrawLineObj* pLong = PlaceOnBars(30085, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7));
    EXPECT_FALSE(pLong->m_dwStyle & LINE_STYLE_LEFT_OPEN);
    EXPECT_TRUE(pLong->m_dwStyle & LINE_STYLE_RIGHT_OPEN);
    // "Percent" 0.5;;0.25: empty pieces skipped, the rest cleared.
    SetOption("bdline", "Percent", "0.5;;0.25");
    CDrawRatioLine* pBand = dynamic_cast<CDrawRatioLine*>(PlaceOnBars(30088, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7)));
    ASSERT_NE(nullptr, pBand);
    EXPECT_EQ(0.5, pBand->m_adRatios[0]);
    // The remaining pieces close up: 0.25 goes to entry 1, not to entry 2 where it stood in the
    // text.
    EXPECT_EQ(0.25, pBand->m_adRatios[1]);
    EXPECT_EQ(0.0, pBand->m_adRatios[2]);
    // Style bit 0x8: not drawn.
    m_pMain->m_pCurrentStudy = NULL;
    // The first line has the same anchors as the study placed next and would colour the sampled
    // pixel. Pointers taken above must not be used after this call.
    m_pMain->DeleteLineStudies();
    CDrawLineObj* pHidden = PlaceOnBars(30084, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7));
    pHidden->m_pen.lopnColor = RGB(255, 0, 0);
    pHidden->m_dwStyle |= KQSTYLE_NO_HITTEST;
    m_pMain->m_pCurrentStudy = NULL;
    const CLineSegment seg = pHidden->GetSegment(1);
    Paint();
    EXPECT_NE(RGB(255, 0, 0), Pixel(POINT{(seg.m_x1 + seg.m_x2) / 2, (seg.m_y1 + seg.m_y2) / 2}));
    // Showing the same study again is the control: red at the same pixel proves that the style
    // bit, not a badly chosen point, kept it out before.
    pHidden->m_dwStyle &= ~KQSTYLE_NO_HITTEST;
    Paint();
    EXPECT_EQ(RGB(255, 0, 0), Pixel(POINT{(seg.m_x1 + seg.m_x2) / 2, (seg.m_y1 + seg.m_y2) / 2}));
}

TEST_F(Tools, LargeHalfEllipseIsHitOnItsOutlineWithoutOverflow)
{
    // About 300 x 250 pixels between the anchors: dx² dy² is far above the
    // 32-bit range.
    CDrawLineObj* pArc = PlaceOnBars(30096, Bar(5), MidValue(0.1), Bar(5), MidValue(0.9));
    ASSERT_NE(nullptr, pArc);
    const POINT s = At(Bar(5), MidValue(0.1));
    POINT e = {s.x + 300, At(Bar(5), MidValue(0.9)).y};
    // Both anchors were placed on one bar, so the width is given here in pixels; AnchorsFromRect
    // then carries the rectangle into the anchors before painting.
    pArc->m_rect = CRect(s.x, s.y, e.x, e.y);
    pArc->AnchorsFromRect(pArc->m_rect);
    Paint();
    const CLineSegment seg = pArc->GetSegment(1);
    ASSERT_FALSE(seg.IsEmpty());
    const long long dx = seg.m_x2 - seg.m_x1, dy = seg.m_y2 - seg.m_y1;
    // With dx = 300 and dy = 250 the product is 90000 * 62500 = 5625000000, above 2147483647. The
    // check stops the test if the layout becomes too small to need 64-bit arithmetic.
    ASSERT_GT(dx * dx * dy * dy, 0x7FFFFFFFLL);
    // The far end of the horizontal diameter lies on the outline; the centre
    // (below anchor 2, at anchor 1's height) does not.
    const POINT ptEnd = {(int)(seg.m_x2 + dx), seg.m_y1};
    // Anchor 1 is one end of the diameter and the centre is at (x2, y1), so the other end is at x2
    // + dx: x1 = 100 and x2 = 400 give 700.
    const POINT centre = {seg.m_x2, seg.m_y1};
    // HitTestHandle answers -1 for the outline, 0 for a miss and a positive number for a handle.
    EXPECT_EQ(-1, pArc->HitTestHandle(ptEnd.x, ptEnd.y, &m_host, 1, 0));
    EXPECT_EQ(0, pArc->HitTestHandle(centre.x, centre.y + 3, &m_host, 1, 0));
    EXPECT_EQ(2, pArc->HitTestHandle(seg.m_x2, seg.m_y2, &m_host, 1, 0)) << "handle 2 first";
}
