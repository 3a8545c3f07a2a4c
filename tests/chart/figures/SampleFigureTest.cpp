// A whole price pane drawn through the painter: frame, grid, value and
// bottom labels, candles with a high label, two formula lines and a title
// row. Kept as sample-figure.png in the test's folder.
#include "FigureCanvas.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <math.h>

using namespace figuretest;

// Builds a synthetic 60-bar price series, lays out a painter on a 640 by 320 canvas and draws a
// full pane onto it, then counts lit pixels to see that the layers landed where expected. Layout
// comes first, because the bar positions are computed from the painter's draw rectangle. The
// series then feeds the axis range, the two averages and the title values. All drawing runs
// between BeginDraw and EndDraw. The display options belong to a shared object, so they are saved,
// changed and put back.
TEST(SampleFigure, PricePaneDrawsEveryLayer)
{
    InitSettings();
    CPublicData* pData = GetDisplaySettings();
    const DWORD dwOld = pData->GetDisplayOptions();
    pData->SetDisplayOptions(0x2 | 0x8);
    const int cx = 640, cy = 320;
    Canvas canvas(cx, cy);
    CKqView view;
    StubFigure figure(RECT{0, 0, cx, cy}, 0);
    figure.SetView(&view);
    StubAnalysis analysis;
    figure.m_pAnalysis = &analysis;
    CFigurePainter& painter = *figure.GetPainter();
    painter.SetFlags(FP_INITIAL_FLAGS | FP_RIGHT_LABELS | FP_BOTTOM_LABELS | FP_MARGIN_TOP | FP_MARGIN_BOTTOM |
                     FP_FILL_BACK);
    painter.MeasureAxisMargins(&canvas.m_dc);
    RECT out = {0, 0, 0, 0};
    painter.CalcAxisMargins(&out, 0, NULL);
    painter.SetFrameRect(painter.GetMargins().left, 22, 50, 20);
    painter.SetLayoutRect(RECT{0, 0, cx, cy});
    painter.SetValueBox(0, 0, painter.m_nDrawWidth, painter.m_nDrawHeight);
    painter.SetLayoutRect(RECT{0, 0, cx, cy});
    painter.SetRowCount(4);
    painter.SetColumnCount(8);

    const int n = 60;
    std::vector<KLineBarRecord> bars(n);
    double dPrice = 1500;
    // Opposite extremes, so the first bar replaces both.
    long lHigh = 0, lLow = 0x7FFFFFFF;
    int nHigh = 0;
    for (int i = 0; i < n; ++i)
    {
        KLineBarRecord& bar = bars[i];
        memset(&bar, 0, sizeof(bar));
        bar.lDate = 20240101 + i;
        bar.lOpen = (long)dPrice;
        // The price moves between open and close, so each bar opens where the previous one closed.
        // Bar 0 opens at 1500, moves by 0 + 15 and closes at 1515; its wicks then reach 1527 and
        // 1488.
        dPrice += 40 * sin(i * 0.45) + 15 * cos(i * 1.7);
        bar.lClose = (long)dPrice;
        bar.lHigh = (bar.lOpen > bar.lClose ? bar.lOpen : bar.lClose) + 12;
        bar.lLow = (bar.lOpen < bar.lClose ? bar.lOpen : bar.lClose) - 12;
        if (bar.lHigh > lHigh)
        {
            lHigh = bar.lHigh;
            nHigh = i;
        }
        lLow = bar.lLow < lLow ? bar.lLow : lLow;
    }
    // Points into the vector, which must not be resized from here until drawing ends.
    analysis.m_pHigh = &bars[nHigh];
    analysis.m_pLow = NULL;
    painter.SetAxisRange(lLow - 10, lHigh + 10, -1, -1, 100, 2, -1);
    painter.SetSecondAxisRange(0, n, -1, -1, 1, 0, -1);
    // Each bar gets an equal slot, and its position is the slot's middle. A draw width of 602
    // would give a step of 10 and, further down, a bar width of 8.
    const float fStep = (float)(painter.m_nDrawWidth - 2) / n;
    const std::vector<FigurePosition> positions = Positions(n, painter.m_nDrawLeft + 1 + fStep / 2, fStep);
    std::vector<FormulaCell> ma5, ma10;
    for (int i = 0; i < n; ++i)
    {
        double s5 = 0, s10 = 0;
        int c5 = 0, c10 = 0;
        // Walks back from bar i over at most ten closes. The pass k = i always runs, so neither
        // count can be zero.
        for (int k = i; k >= 0 && k > i - 10; --k)
        {
            if (k > i - 5)
            {
                s5 += bars[k].lClose;
                ++c5;
            }
            s10 += bars[k].lClose;
            ++c10;
        }
        ma5.push_back(FormulaCell(s5 / c5));
        // The two averages start differently: at i = 2 ma5 holds the mean of three closes, while
        // ma10 holds 2147483647.0 until i = 9, the first bar with ten closes behind it.
        ma10.push_back(FormulaCell(i < 9 ? 2147483647.0 : s10 / c10));
    }
    const LineStyleItem up = Pen(RGB(255, 60, 60)), down = Pen(RGB(0, 230, 230));
    const LineStyleItem white = Pen(RGB(255, 255, 255)), yellow = Pen(RGB(255, 255, 0));

    painter.BeginDraw(&canvas.m_dc);
    painter.DrawGrid();
    KLineBarRequest request;
    memset(&request, 0, sizeof(request));
    request.nChartType = CHART_CANDLE;
    request.pPositions = positions.data();
    request.pBars = bars.data();
    request.nCount = n;
    request.nBarWidth = (int)fStep - 2;
    request.pUpPen = request.pUpBrush = &up;
    request.pDownPen = request.pDownBrush = &down;
    request.lMarks = -1;
    painter.DrawKLineBars(request);
    const LineStyleItem* apPens[2] = {&white, &yellow};
    std::vector<FormulaCell>* apCells[2] = {&ma5, &ma10};
    for (int k = 0; k < 2; ++k)
    {
        FormulaLineRequest line;
        memset(&line, 0, sizeof(line));
        line.pPositions = positions.data();
        line.nPositions = n;
        line.pCells = apCells[k]->data();
        line.nCount = n;
        line.nBarWidth = request.nBarWidth;
        line.pLinePen = apPens[k];
        painter.DrawFormulaLine(line);
    }
    painter.DrawFrameAndAxes(true);
    TitleValueItem name{"日线", 0.0, RGB(255, 255, 255), 2, 0};
    // Bar prices are in hundredths, so an average of 1515 is passed as 15.15.
    TitleValueItem a{"MA5:", ma5[n - 1].value / 100.0, RGB(255, 255, 255), 2, 0x1};
    TitleValueItem b{"MA10:", ma10[n - 1].value / 100.0, RGB(255, 255, 0), 2, 0};
    // No count is passed along, so the NULL entry marks the end.
    TitleValueItem* items[] = {&name, &a, &b, NULL};
    const int nTitleEnd = painter.DrawTitleItems(items);
    painter.EndDraw();
    pData->SetDisplayOptions(dwOld);

    EXPECT_GT(nTitleEnd, painter.m_nDrawLeft + 40);
    // Frame on the left edge, labels left of it, candles inside.
    EXPECT_GT(canvas.LitInColumn(painter.m_nDrawLeft, painter.m_nDrawTop, painter.m_nDrawBottom - 1),
              painter.m_nDrawHeight - 2);
    EXPECT_GT(canvas.LitInRect(0, painter.m_nDrawTop, painter.m_nDrawLeft - 4, painter.m_nDrawBottom), 0);
    EXPECT_GT(canvas.LitInRect(painter.m_nDrawLeft, painter.m_nDrawBottom + 2, painter.m_nDrawRight,
                               cy - 1), 0);
    // The canvas's top row above the first bar must not have the rising-candle colour.
    EXPECT_EQ(RGB(255, 60, 60) == canvas.At((int)positions[0].x, 0) ? 1 : 0, 0);
    // The checks above don't stop the test, so the picture is written even when one of them fails.
    EXPECT_TRUE(testsupport::SaveDCAreaAsPng(canvas.m_dc.m_hDC, RECT{0, 0, cx, cy},
                                             testsupport::ModuleFolder() + "sample-figure.png"));
}
