// Paint timings of the figure painter in a 1600 x 1000 memory DC: a price
// pane of 800 visible candles out of 4,000 with grid, labels and three
// formula lines; a 241-point trend pane; the layout of a 241-point
// time-axis figure.
#include "base/PublicData.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/objects/ChartMemDC.h"
#include "chart/painter/FigurePainter.h"
#include "chart/viewhost/KqView.h"
#include <math.h>
#include <stdio.h>
#include <vector>
#include "bench/BenchClock.h"

namespace {

// Builds synthetic data once, then times three jobs in turn: painting a candle pane, painting a
// trend pane, and laying out a time axis. BenchFigure is there to own the painter, which main()
// takes from it and drives directly, so both panes share one painter, one margin layout and one
// memory bitmap. The painter's layout has to be finished before any x position is worked out,
// since the positions are taken from m_nDrawLeft and m_nDrawWidth. Requests carry raw pointers
// into local vectors and style items, which therefore have to outlive the paint loops.
class BenchFigure : public CKqMinuteFigure
{
public:
    explicit BenchFigure(const RECT& rect) : CKqMinuteFigure(rect, RECT{0, 0, 0, 0}) {}
};

} // namespace

int main()
{
    BenchSettle();
    GetDisplaySettings()->InitDefaultItems();
    GetDisplaySettings()->SetDisplayOptions(0x2 | 0x8 | 0x10);
    CChartMemDC dc;
    dc.CreateCompatibleDC(NULL);
    HBITMAP hBitmap = ::CreateBitmap(1600, 1000, 1, 32, NULL);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    const RECT rect = {0, 0, 1600, 1000};
    CKqView view;
    BenchFigure figure(rect);
    figure.SetView(&view);
    CFigurePainter& painter = *figure.GetPainter();
    painter.SetFlags(FP_INITIAL_FLAGS | FP_RIGHT_LABELS | FP_BOTTOM_LABELS | FP_MARGIN_BOTTOM | FP_FILL_BACK);
    painter.MeasureAndCalcMargins(&dc);
    painter.SetLayoutRect(rect);
    // The box spans the whole drawing area, whose width and height can be read here because the
    // layout rectangle was set just before.
    painter.SetValueBox(0, 0, painter.m_nDrawWidth, painter.m_nDrawHeight);
    painter.SetLayoutRect(rect);

    // 4,000 bars, 800 visible from bar 3,200.
    const int nBars = 4000, nVisible = 800, nFirst = 3200;
    std::vector<KLineBarRecord> bars(nBars);
    double dPrice = 10000;
    for (int i = 0; i < nBars; ++i)
    {
        KLineBarRecord& bar = bars[i];
        memset(&bar, 0, sizeof(bar));
        // Consecutive numbers, not calendar dates: bar 31 gets 20000132. They only rise from bar
        // to bar.
        bar.lDate = 20000101 + i;
        bar.lOpen = (long)dPrice;
        // The walk moves between open and close, so each bar opens at the close of the one before.
        // Bar 0 opens at 10000, moves by 60 * 0 + 25 * 1 and closes at 10025, which gives a high
        // of 10065 and a low of 9960.
        dPrice += 60 * sin(i * 0.37) + 25 * cos(i * 1.3);
        bar.lClose = (long)dPrice;
        bar.lHigh = (bar.lOpen > bar.lClose ? bar.lOpen : bar.lClose) + 40;
        bar.lLow = (bar.lOpen < bar.lClose ? bar.lOpen : bar.lClose) - 40;
        bar.lVolume = 1000 + i;
    }
    long lMax = 0, lMin = 0;
    // Each call returns both ends of one field, but only the maximum of this one and the minimum
    // of the next reach SetAxisRange. lMin and lMax2 just receive the unused ends.
    CKqMinuteFigure::FindBarFieldRange(2, bars.data(), nFirst, nBars, NULL, NULL, &lMax, &lMin);
    long lMax2 = 0, lLow = 0;
    CKqMinuteFigure::FindBarFieldRange(3, bars.data(), nFirst, nBars, NULL, NULL, &lMax2, &lLow);
    painter.SetAxisRange(lLow, lMax, -1, -1, 100, 2, -1);
    const float fStep = (float)painter.m_nDrawWidth / nVisible;
    // One entry more than the visible bars: the last has index 4,000, one past the final bar.
    // Adding half a step puts each x in the middle of its slot.
    std::vector<FigurePosition> positions(nVisible + 1);
    for (int i = 0; i <= nVisible; ++i)
    {
        positions[i].x = painter.m_nDrawLeft + 1 + fStep * i + fStep / 2;
        positions[i].nIndex = nFirst + i;
    }
    std::vector<FormulaCell> lines[3];
    // Cell 0 belongs to bar 3,200, not to bar 0. The three lines are the open-close midpoint
    // shifted up by 0, 30 and 60, so they run parallel without covering each other.
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < nVisible; ++i)
            lines[k].push_back(FormulaCell((bars[nFirst + i].lClose + bars[nFirst + i].lOpen) / 2.0 + 30 * k));
    const LineStyleItem up(RGB(255, 60, 60), 0, 1), down(RGB(0, 255, 255), 0, 1);
    const LineStyleItem linePens[3] = {LineStyleItem(RGB(255, 255, 255), 0, 1), LineStyleItem(RGB(255, 255, 0), 0, 1),
                                       LineStyleItem(RGB(255, 0, 255), 0, 1)};
    KLineBarRequest barRequest;
    // Clears the fields that are not assigned below, so none holds a stray pointer or flag.
    memset(&barRequest, 0, sizeof(barRequest));
    barRequest.nChartType = CHART_CANDLE;
    barRequest.pPositions = positions.data();
    barRequest.pBars = bars.data();
    barRequest.nFirst = nFirst;
    barRequest.nCount = nVisible;
    barRequest.nBarWidth = 1;
    barRequest.pUpPen = barRequest.pUpBrush = &up;
    barRequest.pDownPen = barRequest.pDownBrush = &down;
    barRequest.lMarks = -1;
    // Bars are indexed from the first visible one in the positions.
    barRequest.pBars = bars.data() + nFirst;
    // Replaces the 3,200 set earlier, because pBars itself now starts at that bar. The two have to
    // change together, or the offset would be applied twice.
    barRequest.nFirst = 0;

    const int nRounds = 20;
    double t0 = BenchMilliseconds();
    // BeginDraw and EndDraw are inside the timed loop, so the result is the cost of a complete
    // repaint.
    for (int r = 0; r < nRounds; ++r)
    {
        painter.BeginDraw(&dc);
        painter.DrawGrid();
        painter.DrawKLineBars(barRequest);
        for (int k = 0; k < 3; ++k)
        {
            FormulaLineRequest request;
            memset(&request, 0, sizeof(request));
            request.pPositions = positions.data();
            request.nPositions = nVisible;
            request.pCells = lines[k].data();
            request.nCount = nVisible;
            request.nBarWidth = 1;
            request.pLinePen = &linePens[k];
            painter.DrawFormulaLine(request);
        }
        painter.DrawFrameAndAxes(true);
        painter.EndDraw();
    }
    printf("price pane, 800 of 4,000 candles, grid, labels, 3 lines: %.2f ms each over %d\n",
           (BenchMilliseconds() - t0) / nRounds, nRounds);

    // A 241-point trend pane: price curve and volume bars.
    std::vector<long> prices(241), volumes(241);
    std::vector<FigurePosition> trend(242);
    for (int i = 0; i < 241; ++i)
    {
        prices[i] = 1000 + (long)(50 * sin(i * 0.1));
        volumes[i] = 100 + (i * 37) % 400;
        // 241 points leave 240 gaps: point 0 lies one pixel inside the left edge and point 240 at
        // left + width - 1.
        trend[i].x = painter.m_nDrawLeft + 1 + i * (painter.m_nDrawWidth - 2) / 240.0f;
        trend[i].nIndex = i;
    }
    t0 = BenchMilliseconds();
    for (int r = 0; r < nRounds; ++r)
    {
        painter.BeginDraw(&dc);
        painter.DrawGrid();
        CurveRequest curve;
        memset(&curve, 0, sizeof(curve));
        curve.pPositions = trend.data();
        curve.pValues = prices.data();
        curve.nCount = 241;
        // Fits the generated prices, 1000 plus or minus at most 50. The volumes below run from 100
        // to 499, inside their range of 0 to 500.
        curve.lMax = 1050;
        curve.lMin = 950;
        curve.pPen = &linePens[0];
        painter.DrawCurve(curve);
        VolumeBarRequest volume;
        memset(&volume, 0, sizeof(volume));
        volume.pPositions = trend.data();
        volume.pPrices = prices.data();
        // The size of a long on Windows, which is the spacing of the packed prices vector.
        volume.nPriceStride = 4;
        volume.pVolumes = volumes.data();
        volume.nCount = 241;
        volume.lMax = 500;
        volume.lMin = 0;
        volume.pUpPen = &up;
        volume.pDownPen = &down;
        painter.DrawVolumeBars(volume);
        painter.DrawFrameAndAxes(false);
        painter.EndDraw();
    }
    printf("trend pane, 241 points: %.2f ms each over %d\n", (BenchMilliseconds() - t0) / nRounds, nRounds);

    CDrawTechKLine timeAxis(RECT{0, 0, 1600, 400}, -1, 0);
    // Set once, outside the clock, so the loop times Recalc alone.
    timeAxis.SetDataCount(241);
    const int nLayouts = 2000;
    t0 = BenchMilliseconds();
    for (int r = 0; r < nLayouts; ++r)
        timeAxis.Recalc();
    printf("time-axis figure Recalc, 241 points: %.4f ms each over %d\n", (BenchMilliseconds() - t0) / nLayouts,
           nLayouts);
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);
    return 0;
}
