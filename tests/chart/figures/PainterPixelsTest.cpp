// What the painter puts on the pixels: grid, curves, formula lines, bars.
#include "FigureCanvas.h"
#include "base/PictureList.h"
#include "chart/objects/CutBase.h"
#include "chart/objects/KqFigureGroup.h"
#include <gtest/gtest.h>

using namespace figuretest;

namespace {

// A painter on a 300 x 120 canvas with no margins, value box in pixels.
struct Scene
{
    // Flags 0 and zero margins make the drawing area the whole canvas, and the value box has the
    // same size. The tests can then turn a value into a row with 120 - ValueToPixel(v).
    Scene() : canvas(300, 120)
    {
        painter.SetFlags(0);
        painter.SetFrameRect(0, 0, 0, 0);
        painter.SetValueBox(0, 0, 300, 120);
        painter.SetLayoutRect(RECT{0, 0, 300, 120});
    }
    Canvas canvas;
    CFigurePainter painter;
};

std::vector<FormulaCell> Cells(std::initializer_list<double> values)
{
    std::vector<FormulaCell> cells;
    for (double v : values)
        cells.push_back(FormulaCell(v));
    return cells;
}

// The request points into both vectors and at the pen, so they must outlive it and must not be
// resized while it is in use. A cell changed in place is seen by the next draw or hit test.
// nPositions is taken from the number of cells, so positions needs at least as many entries.
FormulaLineRequest LineRequest(long nStyle, const std::vector<FigurePosition>& positions,
                               const std::vector<FormulaCell>& cells, const LineStyleItem* pPen)
{
    FormulaLineRequest request;
    memset(&request, 0, sizeof(request));
    request.nStyle = nStyle;
    request.pPositions = positions.data();
    request.nPositions = (int)cells.size();
    request.pCells = cells.data();
    request.nFirst = 0;
    request.nCount = (int)cells.size();
    request.nBarWidth = 4;
    request.pLinePen = request.pUpPen = request.pDownPen = request.pUpBrush = request.pDownBrush = pPen;
    return request;
}

} // namespace

TEST(FigurePainterPixels, VerticalGridDotsEveryLineButTheEighth)
{
    Scene scene;
    CPublicData* pData = GetDisplaySettings();
    const DWORD dwOld = pData->GetDisplayOptions();
    // The option word is shared with other tests, so it is restored right after drawing, before
    // the checks.
    pData->SetDisplayOptions(0x8);
    scene.painter.SetColumnCount(10);
    scene.painter.SetRowCount(0);
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawGrid();
    scene.painter.EndDraw();
    pData->SetDisplayOptions(dwOld);
    const int nRows = 120 - 2 - 1;   // top + 1 .. bottom - 1
    for (int i = 1; i < 10; ++i)
    {
        const int x = 300 * i / 10;
        const int nLit = scene.canvas.LitInColumn(x, 1, 118);
        if (i == 8)
            EXPECT_GE(nLit, nRows) << "line " << i;
        else
            EXPECT_EQ(nRows / 3 + 1, nLit) << "line " << i;
        EXPECT_EQ(0, scene.canvas.LitInColumn(x + 1, 0, 119)) << "line " << i;
    }
}

// 0x7FFFFFFF breaks the curve: at position 1 it removes the segments on both sides, at position 0
// just the first. 0x80000000 does not break it, and the curve runs on with all three segments
// drawn.
TEST(FigurePainterPixels, CurveGapsAtTheHighMarkerAndPassesTheLowMarker)
{
    const LineStyleItem pen = Pen(RGB(255, 255, 255));
    const std::vector<FigurePosition> positions = Positions(4, 20, 60);
    struct Case
    {
        std::vector<long> values;
        std::vector<bool> segments;   // between positions k and k + 1
    };
    const Case cases[] = {
        {{5, 0x7FFFFFFF, 7, 8}, {false, false, true}},
        {{5, (long)0x80000000, 7, 8}, {true, true, true}},
        {{0x7FFFFFFF, 5, 7, 8}, {false, true, true}},
    };
    for (const Case& c : cases)
    {
        Scene scene;
        CurveRequest request;
        memset(&request, 0, sizeof(request));
        request.pPositions = positions.data();
        request.pValues = c.values.data();
        request.nCount = 4;
        request.lMax = 10;
        request.lMin = 0;
        request.pPen = &pen;
        scene.painter.BeginDraw(&scene.canvas.m_dc);
        scene.painter.DrawCurve(request);
        scene.painter.EndDraw();
        for (int k = 0; k < 3; ++k)
        {
            // The middle between two positions, x 50, 110 or 170, is crossed by no other segment,
            // so a lit pixel there belongs to segment k.
            const int x = 20 + 60 * k + 30;
            EXPECT_EQ(c.segments[k], scene.canvas.LitInColumn(x, 0, 119) > 0) << "segment " << k;
        }
    }
    // An empty scale draws nothing.
    Scene scene;
    const long values[] = {5, 6, 7};
    CurveRequest request;
    memset(&request, 0, sizeof(request));
    request.pPositions = positions.data();
    request.pValues = values;
    request.nCount = 3;
    // Equal maximum and minimum leave no span to divide by, so DrawCurve has to return without
    // drawing.
    request.lMax = request.lMin = 4;
    request.pPen = &pen;
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawCurve(request);
    scene.painter.EndDraw();
    EXPECT_EQ(0, scene.canvas.LitInRect(0, 0, 299, 119));
}

TEST(FigurePainterPixels, CircleDotsSkipTheLastPointAndHiddenLinesNeverHit)
{
    const LineStyleItem pen = Pen(RGB(255, 255, 255));
    const std::vector<FigurePosition> positions = Positions(10, 10, 28);
    std::vector<FormulaCell> cells = Cells({20, 30, 40, 50, 60, 70, 60, 50, 40, 30});
    Scene scene;
    // The axis has 120 units on 120 rows, so a cell of 40 stands at y 80. Points are 28 pixels
    // apart, and the 7 x 7 squares searched below do not overlap.
    scene.painter.SetAxisRange(0, 120, -1, -1, -1, -1, -1);
    FormulaLineRequest request = LineRequest(FLS_CIRCLEDOT, positions, cells, &pen);
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawFormulaLine(request);
    scene.painter.EndDraw();
    int nCircles = 0;
    for (int i = 0; i < 10; ++i)
    {
        const int x = (int)positions[i].x, y = 120 - scene.painter.ValueToPixel(cells[i].value);
        if (scene.canvas.LitInRect(x - 3, y - 3, x + 3, y + 3) > 0)
            ++nCircles;
        else
            EXPECT_EQ(9, i);
        // The centre stays dark: circles, not discs.
        EXPECT_FALSE(scene.canvas.Lit(x, y));
    }
    EXPECT_EQ(9, nCircles);
    // Dot lines are never hit.
    const POINT pt = {(int)positions[2].x, 120 - scene.painter.ValueToPixel(40)};
    EXPECT_EQ(-1, scene.painter.HitTestFormulaLine(request, pt, 0));

    scene.canvas.Clear();
    // A line with this style is neither drawn nor hit. It also leaves the canvas dark for the gap
    // checks at the end, which do not clear it again.
    request.nStyle = FLS_NOTDRAWLINE;
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawFormulaLine(request);
    scene.painter.EndDraw();
    EXPECT_EQ(0, scene.canvas.LitInRect(0, 0, 299, 119));
    EXPECT_EQ(-1, scene.painter.HitTestFormulaLine(request, pt, 0));

    // A plain line is hit on its segment, and a gap breaks it.
    request.nStyle = 0;
    request.nLineIndex = 3;
    // The result is the index of the position hit, 2 here. With 0x4000 the hit is reported but the
    // selection stays at -1; without it the painter stores nLineIndex, so this call has to come
    // first.
    EXPECT_EQ(2, scene.painter.HitTestFormulaLine(request, pt, 0, 0x4000));
    EXPECT_EQ(-1, scene.painter.GetSelectedItem());
    EXPECT_EQ(2, scene.painter.HitTestFormulaLine(request, pt, 0));
    EXPECT_EQ(3, scene.painter.GetSelectedItem());
    // This value marks a gap in formula cells. The request points at the vector, so the change
    // works without building it again. Both segments at position 2 vanish, at x 52 and 80, and the
    // line goes on at x 108.
    cells[2].value = 2147483647.0;
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawFormulaLine(request);
    scene.painter.EndDraw();
    EXPECT_EQ(0, scene.canvas.LitInColumn((int)(positions[1].x + positions[2].x) / 2, 0, 119));
    EXPECT_EQ(0, scene.canvas.LitInColumn((int)(positions[2].x + positions[3].x) / 2, 0, 119));
    EXPECT_GT(scene.canvas.LitInColumn((int)(positions[3].x + positions[4].x) / 2, 0, 119), 0);
}

// The range of -60 to 60 on 120 rows makes a unit one pixel and puts zero on row 60. Sticks grow
// from there: 30 reaches up to row 30 and is probed at 50, -30 reaches down to 90 and is probed at
// 80.
TEST(FigurePainterPixels, ColourSticksSwitchPenAtTheSignAndZeroIsUp)
{
    const LineStyleItem line = Pen(RGB(255, 255, 255)), up = Pen(RGB(255, 0, 0)), down = Pen(RGB(0, 255, 0));
    const std::vector<FigurePosition> positions = Positions(5, 30, 50);
    const std::vector<FormulaCell> cells = Cells({30, 10, 0, -10, -30});
    Scene scene;
    scene.painter.SetAxisRange(-60, 60, -1, -1, -1, -1, -1);
    FormulaLineRequest request = LineRequest(FLS_COLORSTICK, positions, cells, &line);
    // LineRequest has put the white pen in all roles, so a stick drawn with the line pen would
    // show up as white.
    request.pUpPen = &up;
    request.pDownPen = &down;
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawFormulaLine(request);
    scene.painter.EndDraw();
    const int nZero = 120 - scene.painter.ValueToPixel(0);
    EXPECT_EQ(RGB(255, 0, 0), scene.canvas.At(30, nZero - 10));
    EXPECT_EQ(RGB(255, 0, 0), scene.canvas.At(80, nZero - 2));
    EXPECT_NE(RGB(0, 255, 0), scene.canvas.At(130, nZero));
    EXPECT_EQ(RGB(0, 255, 0), scene.canvas.At(180, nZero + 5));
    EXPECT_EQ(RGB(0, 255, 0), scene.canvas.At(230, nZero + 20));
}

// Four rows on 0 to 100 would give grid lines at 25, 50 and 75. Once scale values are added, lines
// and right labels follow those instead: on 120 rows 20 stands at y 96 and 80 at y 24.
TEST(FigurePainterPixels, CustomScaleValuesReplaceTheHorizontalGrid)
{
    Canvas canvas(300, 120);
    StubFigure figure(RECT{0, 0, 300, 120}, 0);
    CKqView view;
    figure.SetView(&view);
    CFigurePainter& painter = *figure.GetPainter();
    painter.SetFlags(FP_INITIAL_FLAGS | FP_RIGHT_LABELS);
    painter.SetFrameRect(66, 0, 50, 0);
    painter.SetLayoutRect(RECT{0, 0, 300, 120});
    painter.SetRowCount(4);
    painter.SetAxisRange(0, 100, -1, -1, 1, 0, -1);
    CPublicData* pData = GetDisplaySettings();
    const DWORD dwOld = pData->GetDisplayOptions();
    pData->SetDisplayOptions(0x2 | 0x10);
    // Without scale values: the dotted rows of the grid.
    painter.BeginDraw(&canvas.m_dc);
    painter.DrawGrid();
    painter.EndDraw();
    EXPECT_GT(canvas.LitInRow(painter.m_nDrawTop + painter.m_nDrawHeight / 4, painter.m_nDrawLeft + 1,
                              painter.m_nDrawRight - 1), 0);
    canvas.Clear();
    // 0 lies on the bottom edge at y 120 and gets no line inside the drawing, so three values give
    // two rows.
    painter.AddScaleValue(0, false);
    painter.AddScaleValue(20, false);
    painter.AddScaleValue(80, false);
    painter.BeginDraw(&canvas.m_dc);
    painter.DrawGrid();
    painter.DrawRightValueLabels();
    painter.EndDraw();
    pData->SetDisplayOptions(dwOld);
    std::vector<int> rows;
    for (int y = 0; y < 120; ++y)
        if (canvas.LitInRow(y, painter.m_nDrawLeft + 1, painter.m_nDrawRight - 1) > 0)
            rows.push_back(y);
    const int y20 = painter.m_nDrawBottom - painter.ValueToPixel(20), y80 = painter.m_nDrawBottom - painter.ValueToPixel(80);
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(y80, rows[0]);
    EXPECT_EQ(y20, rows[1]);
    // Labels right of the drawing at the rows of 20 and 80 only.
    EXPECT_GT(canvas.LitInRect(painter.m_nDrawRight + 4, y20 - 4, 299, y20 + 4), 0);
    EXPECT_GT(canvas.LitInRect(painter.m_nDrawRight + 4, y80 - 4, 299, y80 + 4), 0);
    // Nothing may stand above the label of 80, so the top of the range, 100, has no label either.
    EXPECT_EQ(0, canvas.LitInRect(painter.m_nDrawRight + 4, 0, 299, y80 - 12));
}

namespace {

// Prices come in the order open, high, low, close. Clearing the record first leaves the mark bytes
// 0, so a bar has no marks unless a test sets them.
KLineBarRecord Bar(long o, long h, long l, long c)
{
    KLineBarRecord bar;
    memset(&bar, 0, sizeof(bar));
    bar.lDate = 20240101;
    bar.lOpen = o;
    bar.lHigh = h;
    bar.lLow = l;
    bar.lClose = c;
    bar.lVolume = 100;
    return bar;
}

struct BarScene
{
    BarScene() : canvas(300, 120), figure(RECT{0, 0, 300, 120}, 0), up(Pen(RGB(255, 0, 0))), down(Pen(RGB(0, 255, 0)))
    {
        InitSettings();
        CFigurePainter& painter = *figure.GetPainter();
        painter.SetFlags(0);
        painter.SetFrameRect(0, 0, 0, 0);
        painter.SetValueBox(0, 0, 300, 120);
        painter.SetLayoutRect(RECT{0, 0, 300, 120});
        // One price unit is one pixel: a price p stands on row 120 - p, and the bar tests write
        // their probes that way.
        painter.SetAxisRange(0, 120, -1, -1, 1, 0, -1);
    }
    // The request points at the caller's vectors and at this scene's two pens, so it must not
    // outlive them. Pen and brush of a direction are the same item, which gives a body and its
    // wick one colour.
    KLineBarRequest Request(const std::vector<KLineBarRecord>& bars, const std::vector<FigurePosition>& positions,
                            int nType)
    {
        KLineBarRequest request;
        memset(&request, 0, sizeof(request));
        request.dwFlags = 0;
        request.nChartType = nType;
        request.pPositions = positions.data();
        request.pBars = bars.data();
        request.nCount = (int)bars.size();
        request.nBarWidth = 6;
        request.pUpPen = &up;
        request.pDownPen = &down;
        request.pUpBrush = &up;
        request.pDownBrush = &down;
        // The marks test puts 0 here before it looks for the pictures of a bar; the other tests
        // keep -1.
        request.lMarks = -1;
        return request;
    }
    // The canvas is not cleared here, so a test that draws twice has to clear it in between.
    void Draw(const KLineBarRequest& request)
    {
        figure.GetPainter()->BeginDraw(&canvas.m_dc);
        figure.GetPainter()->DrawKLineBars(request);
        figure.GetPainter()->EndDraw();
    }
    Canvas canvas;
    StubFigure figure;
    LineStyleItem up, down;
};

} // namespace

// Bar 0 rises from 40 to 50 and is red at x 50; bar 1 falls from 50 to 40 and is green at x 150.
// Bar 2 has the same x, open and close as bar 1, so it is skipped whole, even though its wick
// reaches higher.
TEST(FigurePainterBars, CandlesRiseAndFallAndEqualBodiesAreDrawnOnce)
{
    BarScene scene;
    const std::vector<KLineBarRecord> bars = {Bar(40, 60, 30, 50), Bar(50, 70, 20, 40), Bar(50, 80, 30, 40)};
    std::vector<FigurePosition> positions = Positions(3, 50, 100);
    positions[2].x = positions[1].x;   // same body as bar 1, higher wick
    scene.Draw(scene.Request(bars, positions, CHART_CANDLE));
    const int y = [&](long v) { return 120 - scene.figure.GetPainter()->ValueToPixel(v); }(45);
    EXPECT_EQ(RGB(255, 0, 0), scene.canvas.At(50, y));
    EXPECT_EQ(RGB(0, 255, 0), scene.canvas.At(150, y));
    // The wick of the skipped third bar (up to 80) is missing.
    EXPECT_FALSE(scene.canvas.Lit(150, 120 - 75));
    // 65 is on the wick of bar 1, which ends at 70; 75 could be lit by bar 2 alone.
    EXPECT_TRUE(scene.canvas.Lit(150, 120 - 65));
}

TEST(FigurePainterBars, PointAndFigureWithBoxOneIsAVerticalLine)
{
    BarScene scene;
    const std::vector<KLineBarRecord> bars = {Bar(40, 60, 30, 50)};
    const std::vector<FigurePosition> positions = Positions(1, 100, 10);
    KLineBarRequest request = scene.Request(bars, positions, CHART_POINT_FIGURE);
    // With a box of 1 the bar shrinks to a line at x 100 from high 60 to low 30. That is about 30
    // rows, and the check for 25 leaves slack at the ends.
    request.nBarWidth = 1;
    scene.Draw(request);
    const RECT box = scene.canvas.LitBox(0, 0, 299, 119);
    EXPECT_EQ(100, box.left);
    EXPECT_EQ(100, box.right);
    EXPECT_GE(box.bottom - box.top, 25);
}

// A high of 119 stands on row 1, where a label centred on it would be cut off at the top.
TEST(FigurePainterBars, HighLabelNearTheTopMovesDownWithAJoiningLine)
{
    BarScene scene;
    StubAnalysis analysis;
    scene.figure.m_pAnalysis = &analysis;
    const std::vector<KLineBarRecord> bars = {Bar(40, 119, 30, 50)};
    // m_pHigh points into the vector, so bars must stay as it is until the drawing is over.
    analysis.m_pHigh = &bars[0];
    const std::vector<FigurePosition> positions = Positions(1, 100, 10);
    scene.Draw(scene.Request(bars, positions, CHART_CANDLE));
    CFont* pFont = CFigurePainter::GetFont(12);
    const SIZE size = scene.canvas.Extent("119", pFont);
    // The text is centred on drawing top + h / 2, starting at x + 5.
    const RECT box = scene.canvas.LitBox(105, 0, 299, 119);
    EXPECT_GE(box.left, 105);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.bottom, size.cy);
    EXPECT_GT(scene.canvas.LitInRect(106, 0, 105 + size.cx, size.cy), 0);
    // Without the record no label.
    scene.canvas.Clear();
    analysis.m_pHigh = NULL;
    scene.Draw(scene.Request(bars, positions, CHART_CANDLE));
    // The same columns are dark without the label, so the pixels found before did not come from
    // the candle.
    EXPECT_EQ(0, scene.canvas.LitInRect(105, 0, 299, 119));
}

namespace {

// A page with a price figure and a second member of its figure group that
// carries an analysis object of one listed line.
struct GroupScene : BarScene
{
    // Members are built in the order of their declaration, and view stands before page and group,
    // so both can take its address. The base class brings a figure of its own, but DrawPrice draws
    // through pPrice.
    GroupScene(DWORD dwKind, int nCells) : page(NULL, 0, &view, 0), group(NULL, &view, &page)
    {
        pPrice = new StubFigure(RECT{0, 0, 300, 120}, 0);
        pMember = new StubFigure(RECT{0, 0, 300, 120}, 0);
        for (StubFigure* pFigure : {pPrice, pMember})
        {
            pFigure->SetParent(&page);
            page.AddChild(pFigure);
            group.AddMember(pFigure->GetId(), FALSE);
        }
        groups.Add(&group);
        analysis.m_dwFlags = dwKind;
        // The cells start at 0, which counts as false; a test switches a bar on by setting its
        // cell to 1.
        line.SetSize(nCells, 0);
        for (int i = 0; i < nCells; ++i)
            line.data[i].value = 0.0;
        line.AddStyle(FLS_LISTED);
        analysis.m_lines.push_back(&line);
        pMember->m_pAnalysis = &analysis;
        CFigurePainter& painter = *pPrice->GetPainter();
        painter.SetFlags(0);
        painter.SetFrameRect(0, 0, 0, 0);
        painter.SetValueBox(0, 0, 300, 120);
        painter.SetLayoutRect(RECT{0, 0, 300, 120});
        painter.SetAxisRange(0, 120, -1, -1, 1, 0, -1);
        // The analysis hangs on pMember, not on the figure that is drawn. This call gives the
        // price painter the children and groups that connect the two.
        painter.SetPageLists(&page.m_children, &groups);
    }
    void DrawPrice(const KLineBarRequest& request)
    {
        // Clearing first lets a test change the line, draw again and see that drawing alone.
        canvas.Clear();
        pPrice->GetPainter()->BeginDraw(&canvas.m_dc);
        pPrice->GetPainter()->DrawKLineBars(request);
        pPrice->GetPainter()->EndDraw();
    }
    CKqView view;
    CCutBase page;
    CKqFigureGroup group;
    CPtrArray groups;
    StubFigure* pPrice;    // owned by the page
    StubFigure* pMember;
    StubAnalysis analysis;
    FormulaLine line;
};

} // namespace

// With a colour formula in the group the direction of a bar no longer picks its pen. Bar 0 rises
// and would be red, but it is green while its cell is 0, and blue, the line's own pen, once the
// cell is 1.
TEST(FigurePainterBars, ColourFormulaTrueOnNoBarDrawsEveryBarInTheDownPen)
{
    GroupScene scene(0x8, 3);
    scene.line.style = Pen(RGB(0, 0, 255));
    const std::vector<KLineBarRecord> bars = {Bar(40, 60, 30, 50), Bar(50, 70, 20, 40)};
    const std::vector<FigurePosition> positions = Positions(2, 50, 100);
    const KLineBarRequest request = scene.Request(bars, positions, CHART_CANDLE);
    scene.DrawPrice(request);
    // The rising bar's wick is drawn in the down pen.
    EXPECT_EQ(RGB(0, 255, 0), scene.canvas.At(50, 120 - 55));
    EXPECT_EQ(RGB(0, 255, 0), scene.canvas.At(150, 120 - 65));

    // A line true on the first bar colours it in the line's pen.
    scene.line.data[0].value = 1.0;
    scene.DrawPrice(request);
    EXPECT_EQ(RGB(0, 0, 255), scene.canvas.At(50, 120 - 55));
    EXPECT_EQ(RGB(0, 255, 0), scene.canvas.At(150, 120 - 65));
}

// The name of the line decides the text, whatever the case of its letters: the three spellings of
// ExitLong give the sell mark above the bar, ENTERLONG the buy mark below it.
TEST(FigurePainterBars, ExitLongWritesTheSellMark)
{
    GroupScene scene(0x4, 1);
    scene.line.data[0].value = 1.0;
    scene.line.style = Pen(RGB(255, 255, 0));
    const std::vector<KLineBarRecord> bars = {Bar(40, 80, 30, 50)};
    const std::vector<FigurePosition> positions = Positions(1, 100, 10);
    for (const char* pszName : {"ExitLong", "exitlong", "EXITLONG", "ENTERLONG"})
    {
        scene.line.name = pszName;
        scene.DrawPrice(scene.Request(bars, positions, CHART_CANDLE));
        // "卖" above the high at (x - 7, high - 34), else "买" below the low.
        const int yHigh = 120 - 80, yLow = 120 - 30;
        const bool bSell = std::string(pszName) != "ENTERLONG";
        // The bar covers rows 40 to 90. The sell area ends at row 29 and the buy area begins at
        // row 100, so the bar itself lights neither, and each name is also checked for the mark it
        // must not have.
        EXPECT_EQ(bSell, scene.canvas.LitInRect(90, 0, 119, yHigh - 11) > 0) << pszName;
        EXPECT_EQ(!bSell, scene.canvas.LitInRect(90, yLow + 10, 119, 119) > 0) << pszName;
        // Picture 84 (filled lime) beside the sell text.
        if (bSell)
        {
            // The picture has its corner at (x - 9, high row - 17) = (91, 23); the probe is 8
            // pixels further both ways, at (99, 31).
            EXPECT_EQ(RGB(0, 255, 0), scene.canvas.At(100 - 9 + 8, yHigh - 17 + 8)) << pszName;
        }
    }
}

TEST(FigurePainterBars, BarMarksAndSignalsDrawTheirPictures)
{
    InitSettings();
    CPictureList* pList = GetDisplaySettings()->GetPictureList();
    ASSERT_NE(nullptr, pList);
    ASSERT_GE(pList->GetImageCount(), 103);

    BarScene scene;
    KLineBarRecord bar = Bar(40, 60, 30, 50);
    bar.cMarksB = 0x1;   // picture 22 at (x - 4, y - 17)
    bar.cMarksA = 0x1;   // picture 56 at (x - 8, drawing top + 1)
    // The vector holds a copy of bar, so the marks have to be set before this line.
    const std::vector<KLineBarRecord> bars = {bar};
    const std::vector<FigurePosition> positions = Positions(1, 100, 10);
    KLineBarRequest request = scene.Request(bars, positions, CHART_CANDLE);
    request.lMarks = 0;
    scene.Draw(request);
    // Picture 22 is an up triangle filled aqua; 56 a flag filled white.
    EXPECT_EQ(RGB(0, 255, 255), scene.canvas.At(100 - 4 + 8, 120 - 17 + 9));
    // The flag has its corner at (92, 1), so this is its pixel (8, 5). The triangle before it has
    // its corner at (96, 103), 17 rows above the bottom of the drawing.
    EXPECT_EQ(RGB(255, 255, 255), scene.canvas.At(100 - 8 + 8, 1 + 5));
    // The mask colour stays transparent.
    EXPECT_EQ(BLACK, scene.canvas.At(100 - 4 + 0, 120 - 17 + 0));
}

// Zero has to lie strictly inside the range. For 0..100 and -100..0 it falls on an edge of the
// drawing and no line is expected; for -50..50 it stands on row 60, the middle of 120.
TEST(FigurePainterPixels, ZeroLineOnlyWhenTheRangeHoldsZero)
{
    struct Case
    {
        double dMin, dMax;
        bool bDrawn;
    };
    const Case cases[] = {{-50, 50, true}, {0, 100, false}, {-100, 0, false}, {10, 20, false}};
    for (const Case& c : cases)
    {
        Canvas canvas(300, 120);
        StubFigure figure(RECT{0, 0, 300, 120}, 1);
        CFigurePainter& painter = *figure.GetPainter();
        painter.SetFlags(FP_ZERO_LINE);
        painter.SetFrameRect(0, 0, 0, 0);
        painter.SetLayoutRect(RECT{0, 0, 300, 120});
        painter.SetAxisRange(c.dMin, c.dMax, -1, -1, 1, 0, -1);
        painter.BeginDraw(&canvas.m_dc);
        painter.DrawZeroLine();
        painter.EndDraw();
        EXPECT_EQ(c.bDrawn, canvas.LitInRow(60, 1, 298) > 250) << c.dMin << ".." << c.dMax;
    }
}

// Labels of up to seven digits do not fit into 5 pixels, so many are left out, and each of those
// takes its tick along. Fewer than 30 ticks for 60 columns show it.
TEST(FigurePainterPixels, BottomLabelsTooCloseAreSkippedWithTheirTicks)
{
    Canvas canvas(300, 60);
    StubFigure figure(RECT{0, 0, 300, 60}, 1);
    CFigurePainter& painter = *figure.GetPainter();
    painter.SetFlags(FP_BOTTOM_LABELS | FP_MARGIN_BOTTOM);
    painter.SetFrameRect(0, 0, 0, 30);
    painter.SetLayoutRect(RECT{0, 0, 300, 60});
    // 60 columns of 5 pixels: a label every 5 pixels at one tick per column.
    painter.SetColumnCount(60);
    painter.SetSecondAxisRange(0, 1000000, -1, -1, 1, 0, -1);
    painter.BeginDraw(&canvas.m_dc);
    ::SelectObject(canvas.m_dc.m_hDC, ::GetStockObject(WHITE_PEN));
    ::SetTextColor(canvas.m_dc.m_hDC, RGB(255, 255, 255));
    painter.DrawAxisLabels();
    painter.EndDraw();
    // Major ticks reach bottom + 4; count them.
    int nTicks = 0;
    // A tick is counted at its left edge, a lit pixel with a dark one before it, so its width does
    // not matter. The row is 33, since the bottom margin takes 30 of the 60 rows.
    for (int x = 1; x < 299; ++x)
        nTicks += canvas.Lit(x, painter.m_nDrawBottom + 3) && !canvas.Lit(x - 1, painter.m_nDrawBottom + 3) ? 1 : 0;
    EXPECT_GT(nTicks, 0);
    EXPECT_LT(nTicks, 30);
}

// A bar takes the up pen when its price is not below the one before; the first has nothing to
// compare with and is up too. The third falls to 99, but its volume equals lMin and leaves it
// without height.
TEST(FigurePainterPixels, VolumeBarsTakeTheDownPenWhenThePriceFalls)
{
    Scene scene;
    const LineStyleItem up = Pen(RGB(255, 0, 0)), down = Pen(RGB(0, 255, 0));
    const std::vector<FigurePosition> positions = Positions(4, 20, 60);
    const long prices[] = {100, 101, 99, 99};
    const long volumes[] = {50, 60, 0, 40};
    VolumeBarRequest request;
    memset(&request, 0, sizeof(request));
    request.pPositions = positions.data();
    request.pPrices = prices;
    // The distance between two prices in bytes, 4 for a plain array of long on Windows.
    request.nPriceStride = 4;
    request.pVolumes = volumes;
    request.nCount = 4;
    request.lMax = 100;
    request.lMin = 0;
    request.pUpPen = &up;
    request.pDownPen = &down;
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawVolumeBars(request);
    scene.painter.EndDraw();
    // Row 110 is well inside the bars, which are 60, 72 and 48 rows high: a volume of 60 gives 60
    // / 100 * 120 = 72.
    EXPECT_EQ(RGB(255, 0, 0), scene.canvas.At(20, 110));
    EXPECT_EQ(RGB(255, 0, 0), scene.canvas.At(80, 110));
    EXPECT_EQ(0, scene.canvas.LitInColumn(140, 0, 119));   // volume at the minimum
    EXPECT_EQ(RGB(255, 0, 0), scene.canvas.At(200, 110)); // equal price: up again
    // Bar heights follow the volumes: 60 of 100 over 120 rows.
    EXPECT_NEAR(71, scene.canvas.LitInColumn(80, 0, 119), 2);
}

// A block needs a bar before it, so the first bar leaves nothing. The third closes at 30 after a
// close of 60, and its fall is split: the part at 55 keeps the up pen, the part at 40 takes the
// down pen.
TEST(FigurePainterBars, TowerLineDrawsBlocksOnlyAfterTheFirstBar)
{
    BarScene scene;
    // Up, up, then a fall below the last low: an up block and a down block.
    const std::vector<KLineBarRecord> bars = {Bar(40, 60, 30, 50), Bar(50, 70, 40, 60), Bar(60, 62, 20, 30)};
    const std::vector<FigurePosition> positions = Positions(3, 50, 100);
    scene.Draw(scene.Request(bars, positions, CHART_TOWER));
    EXPECT_EQ(0, scene.canvas.LitInColumn(50 - 3, 0, 119));                  // first bar: nothing
    EXPECT_EQ(RGB(255, 0, 0), scene.canvas.At(150 - 3, 120 - 55));          // rising body
    EXPECT_EQ(RGB(255, 0, 0), scene.canvas.At(250 - 3, 120 - 55));          // up block U..L
    EXPECT_EQ(RGB(0, 255, 0), scene.canvas.At(250 - 3, 120 - 40));          // down block below L
}

// Selecting a title on one figure takes the selection from the other one. B's painter has to reach
// A for that, which is what the child list given to SetPageLists is for.
TEST(FigurePainterLayoutQueries, OneFigureOfThePageHoldsTheTitleSelection)
{
    InitSettings();
    CKqView view;
    CCutBase page(NULL, 0, &view, 0);
    StubFigure* pA = new StubFigure(RECT{0, 0, 300, 100}, 0);
    StubFigure* pB = new StubFigure(RECT{0, 100, 300, 200}, 0);
    page.AddChild(pA);
    page.AddChild(pB);
    pA->GetPainter()->SetPageLists(&page.m_children, NULL);
    pB->GetPainter()->SetPageLists(&page.m_children, NULL);
    // Kind 0 with the owning figure makes a selection. The mark gets 10 for both left and right,
    // so it starts without width.
    pA->GetPainter()->SetSelectRect(10, 1, 50, 19, pA, 0);
    EXPECT_TRUE(pA->GetPainter()->TestFlags(FP_TITLE_SELECTED));
    const RECT mark = pA->GetPainter()->GetSelectionMark();
    EXPECT_EQ(10, mark.left);
    EXPECT_EQ(10, mark.right);
    pB->GetPainter()->SetSelectRect(5, 101, 40, 119, pB, 0);
    EXPECT_FALSE(pA->GetPainter()->TestFlags(FP_TITLE_SELECTED));
    EXPECT_TRUE(IsRectEmpty(&pA->GetPainter()->GetSelectRect()));
    EXPECT_TRUE(pB->GetPainter()->TestFlags(FP_TITLE_SELECTED));
    // Other kinds only move a selection that exists.
    pA->GetPainter()->SetSelectRect(1, 2, 3, 4, NULL, 1);
    // A has lost its selection to B, so the call of kind 1 has nothing to move and the rectangle
    // stays empty.
    EXPECT_TRUE(IsRectEmpty(&pA->GetPainter()->GetSelectRect()));
    // Without groups the group queries answer null.
    EXPECT_EQ(nullptr, pA->GetPainter()->GetOwnerGroup(NULL));
    EXPECT_EQ(0, pA->GetPainter()->IsOwnerInFirstGroup());
}

TEST(FigurePainterLayoutQueries, CornerButtonsAnswerTheirCodes)
{
    // A right-axis figure keeps its buttons at the drawing right.
    CFigurePainter right;
    right.SetFlags(FP_INITIAL_FLAGS | FP_MARGIN_TOP);
    right.SetFrameRect(66, 20, 50, 0);
    right.SetLayoutRect(RECT{0, 0, 400, 200});
    // The drawing right is 400 - 50 = 350, so x 352 is on the first button and x 5 is not. The
    // code returned is the button's own flag, 0x20 = 32.
    EXPECT_EQ(32, right.HitTestCornerButtons(352, 10, 0x20));
    EXPECT_EQ(-1, right.HitTestCornerButtons(5, 10, 0x20));
    // Otherwise they start at the frame's left.
    CFigurePainter painter;
    painter.SetFlags(FP_LEFT_LABELS | FP_MARGIN_LEFT | FP_MARGIN_TOP);
    painter.SetFrameRect(66, 20, 0, 0);
    painter.SetLayoutRect(RECT{0, 0, 400, 200});
    // The buttons stand 16 pixels apart in the order 0x20, 0x200, 0x80, which is not the order of
    // the numbers: x 5, 21 and 37 hit them, x 60 is past the last.
    const DWORD dwFlags = 0x20 | 0x200 | 0x80;
    EXPECT_EQ(32, painter.HitTestCornerButtons(5, 10, dwFlags));
    EXPECT_EQ(512, painter.HitTestCornerButtons(21, 10, dwFlags));
    EXPECT_EQ(128, painter.HitTestCornerButtons(37, 10, dwFlags));
    EXPECT_EQ(-1, painter.HitTestCornerButtons(60, 10, dwFlags));
    EXPECT_EQ(-1, painter.HitTestCornerButtons(5, 30, dwFlags));
    // A button whose flag is missing takes no room: 0x40 alone stands in the first place.
    EXPECT_EQ(64, painter.HitTestCornerButtons(5, 10, 0x40));
}

TEST(FigurePainterPixels, ValueLabelsAtGoldenSectionsAndNoneForAnEmptyRange)
{
    Canvas canvas(300, 200);
    StubFigure figure(RECT{0, 0, 300, 200}, 1);
    CFigurePainter& painter = *figure.GetPainter();
    painter.SetLayoutRect(RECT{0, 0, 300, 200});
    // Minimum and maximum both 0 leave nothing to label. The canvas has to stay dark here, because
    // the second drawing uses it without clearing.
    painter.SetAxisRange(0, 0, -1, -1, 1, 2, -1);
    painter.BeginDraw(&canvas.m_dc);
    ::SelectObject(canvas.m_dc.m_hDC, ::GetStockObject(WHITE_PEN));
    ::SetTextColor(canvas.m_dc.m_hDC, RGB(255, 255, 255));
    painter.DrawValueLabels();
    EXPECT_EQ(0, canvas.LitInRect(0, 0, 299, 199));
    painter.SetAxisKind(FP_AXIS_GOLDEN);
    painter.SetAxisRange(10, 20, -1, -1, 1, 2, -1);
    painter.SetTextAlign(2, 4);
    painter.DrawValueLabels();
    painter.EndDraw();
    // Ticks from drawing left - 3 up to the drawing left at each fraction.
    const double fractions[] = {0.191, 0.382, 0.5, 0.618, 0.809};
    for (double f : fractions)
    {
        // The fractions count down from the top and are truncated: on 200 rows they give 38, 76,
        // 100, 123 and 161. The count over all rows then shows that the ends of the axis have no
        // tick.
        const int y = painter.m_nDrawTop + (int)(painter.m_nDrawHeight * f);
        EXPECT_TRUE(canvas.Lit(painter.m_nDrawLeft - 1, y)) << f;
    }
    int nTickRows = 0;
    for (int y = 0; y < 200; ++y)
        nTickRows += canvas.Lit(painter.m_nDrawLeft - 1, y) ? 1 : 0;
    EXPECT_EQ(5, nTickRows);
}

namespace {

// The texts a drawing put into an enhanced metafile, each with the text
// colour it was drawn in, in drawing order.
struct DrawnText
{
    std::string strText;
    COLORREF crText;
};

// EnumEnhMetaFile calls this for each record in the order of drawing. A colour holds for the texts
// after it, so the last one seen is kept in the second half of the pair and copied into each text
// found. Returning 1 goes on to the next record.
int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* pRecord, int, LPARAM lParam)
{
    auto* pState = reinterpret_cast<std::pair<std::vector<DrawnText>, COLORREF>*>(lParam);
    if (pRecord->iType == EMR_SETTEXTCOLOR)
        pState->second = reinterpret_cast<const EMRSETTEXTCOLOR*>(pRecord)->crColor;
    else if (pRecord->iType == EMR_EXTTEXTOUTW || pRecord->iType == EMR_EXTTEXTOUTA)
    {
        // The wide and the narrow record share one layout; the record type tells how wide the
        // characters are. offString counts from the start of the record.
        const EMREXTTEXTOUTW* pText = reinterpret_cast<const EMREXTTEXTOUTW*>(pRecord);
        const BYTE* pChars = reinterpret_cast<const BYTE*>(pRecord) + pText->emrtext.offString;
        std::string str;
        // Cutting a wide character to one byte is right for ASCII alone, which covers the digits,
        // point, minus and % of these labels.
        for (DWORD i = 0; i < pText->emrtext.nChars; ++i)
            str += pRecord->iType == EMR_EXTTEXTOUTW ? (char)reinterpret_cast<const WCHAR*>(pChars)[i] : (char)pChars[i];
        pState->first.push_back(DrawnText{str, pState->second});
    }
    return 1;
}

// The value labels of the left (DrawValueLabels) or right side of a pane of
// the page's first group on the percentage axis: 900 to 1100 around the
// reference 1000 in four rows.
std::vector<DrawnText> PercentAxisLabels(bool bRight)
{
    InitSettings();
    CKqView view;
    CCutBase page(NULL, 0, &view, 0);
    StubFigure* pFigure = new StubFigure(RECT{0, 0, 400, 200}, 0);
    page.AddChild(pFigure);
    CPtrArray groups;
    CKqFigureGroup group;
    group.AddMember(pFigure->GetId(), FALSE);
    groups.Add(&group);
    CFigurePainter& painter = *pFigure->GetPainter();
    painter.SetPageLists(&page.m_children, &groups);
    painter.SetFlags(FP_INITIAL_FLAGS | FP_TOP_LABEL | FP_LAST_LABEL);
    painter.SetLayoutRect(RECT{0, 0, 400, 200});
    painter.SetRowCount(4);
    // Four rows between 900 and 1100 give five labels, 1100, 1050, 1000, 950 and 900, from the top
    // down.
    painter.SetAxisRange(900, 1100, -1, 1000, 1, 2, -1);
    HDC hMeta = ::CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
    CDC dc;
    dc.Attach(hMeta);
    painter.BeginDraw(&dc);
    if (bRight)
        painter.DrawRightValueLabels();
    else
        painter.DrawValueLabels();
    painter.EndDraw();
    // The handle has to leave the CDC before CloseEnhMetaFile ends it; a CDC still holding it
    // would try to delete it again on leaving scope.
    dc.Detach();
    HENHMETAFILE hFile = ::CloseEnhMetaFile(hMeta);
    // CLR_INVALID stays on a text drawn before any colour was set, so a missing colour does not
    // look like black.
    std::pair<std::vector<DrawnText>, COLORREF> state(std::vector<DrawnText>(), CLR_INVALID);
    ::EnumEnhMetaFile(NULL, hFile, &CollectText, &state, NULL);
    ::DeleteEnhMetaFile(hFile);
    return state.first;
}

} // namespace

TEST(FigurePainterLabels, PercentAxisLabelsTellTheSideOfTheReference)
{
    // Left: the distance from the reference, "-" below it; right: the change
    // in percent without a sign. Both take the rising colour above the
    // reference, the falling colour below it and a third at it.
    const struct
    {
        bool bRight;
        // From the top row down. At 1100 the left side shows 1100 - 1000 = 100.00 and the right
        // side 100 / 1000 = 10.00%. At 900 they show -100.00 and 10.00%, so on the right the
        // colour alone tells the side.
        std::vector<std::string> texts;
    } sides[] = {
        {false, {"100.00", "50.00", "0.00", "-50.00", "-100.00"}},
        {true, {"10.00%", "5.00%", "0.00%", "5.00%", "10.00%"}},
    };
    for (const auto& side : sides)
    {
        const std::vector<DrawnText> labels = PercentAxisLabels(side.bRight);
        std::vector<std::string> texts;
        for (const DrawnText& label : labels)
            texts.push_back(label.strText);
        EXPECT_EQ(side.texts, texts) << (side.bRight ? "right" : "left");
        // The rows are read by index up to 4 below. With another count the comparison above has
        // already failed.
        if (labels.size() != 5)
            continue;
        const COLORREF crAbove = labels[0].crText, crAt = labels[2].crText, crBelow = labels[4].crText;
        EXPECT_EQ(crAbove, labels[1].crText);
        EXPECT_EQ(crBelow, labels[3].crText);
        EXPECT_NE(crAbove, crBelow) << (side.bRight ? "right" : "left");
        EXPECT_NE(crAt, crAbove);
        EXPECT_NE(crAt, crBelow);
    }
}

namespace {

struct PlacedText
{
    std::string strText;
    int x;   // where the text begins
};

// Works like CollectText, but keeps the place and not the colour. The reference point is the
// beginning of the text only under TA_LEFT alignment, so with another alignment x would mean
// something else.
int CALLBACK CollectPlacedText(HDC, HANDLETABLE*, const ENHMETARECORD* pRecord, int, LPARAM lParam)
{
    auto* pTexts = reinterpret_cast<std::vector<PlacedText>*>(lParam);
    if (pRecord->iType != EMR_EXTTEXTOUTW && pRecord->iType != EMR_EXTTEXTOUTA)
        return 1;
    const EMREXTTEXTOUTW* pText = reinterpret_cast<const EMREXTTEXTOUTW*>(pRecord);
    const BYTE* pChars = reinterpret_cast<const BYTE*>(pRecord) + pText->emrtext.offString;
    std::string str;
    for (DWORD i = 0; i < pText->emrtext.nChars; ++i)
        str += pRecord->iType == EMR_EXTTEXTOUTW ? (char)reinterpret_cast<const WCHAR*>(pChars)[i] : (char)pChars[i];
    pTexts->push_back(PlacedText{str, (int)pText->emrtext.ptlReference.x});
    return 1;
}

} // namespace

// Bottom labels that would touch are left out: each label drawn stands at
// least a blank right of the one before it, whether the columns are narrow
// (a label every 5 pixels) or a pixel or two wider than a label (as the
// times and dates of a multi-day trend are); the labels at the ends stand
// whole inside the figure.
TEST(FigurePainterLabels, BottomLabelsStandABlankApart)
{
    InitSettings();
    HDC hMeasure = ::CreateCompatibleDC(NULL);
    // Widths are measured in font 4 and fit the recorded labels only while DrawAxisLabels uses the
    // same font.
    HGDIOBJ hOld = ::SelectObject(hMeasure, (HFONT)*CFigurePainter::GetFont(4));
    SIZE blank, label;
    ::GetTextExtentPoint32A(hMeasure, " ", 1, &blank);
    ::GetTextExtentPoint32A(hMeasure, "1500000", 7, &label);
    ASSERT_GT(blank.cx, 2);
    // Columns of 5 pixels are far narrower than a label. The other two counts give columns wider
    // than a label by about 2 and 1 pixels, more where the division truncates. Labels on
    // neighbouring columns would not touch there but stand closer than a blank, which the check
    // above makes wider than 2.
    for (int nColumns : {60, (int)(300 / (label.cx + 2)), (int)(300 / (label.cx + 1))})
    {
        StubFigure figure(RECT{0, 0, 300, 60}, 1);
        CFigurePainter& painter = *figure.GetPainter();
        painter.SetFlags(FP_BOTTOM_LABELS | FP_MARGIN_BOTTOM);
        painter.SetFrameRect(0, 0, 0, 30);
        painter.SetLayoutRect(RECT{0, 0, 300, 60});
        painter.SetColumnCount(nColumns);
        // Values from 1000000 to 1999999 have seven digits, like the 1500000 measured above, so
        // that width stands for the labels drawn.
        painter.SetSecondAxisRange(1000000, 1999999, -1, -1, 1, 0, -1);
        HDC hMeta = ::CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
        CDC dc;
        dc.Attach(hMeta);
        painter.BeginDraw(&dc);
        painter.DrawAxisLabels();
        painter.EndDraw();
        dc.Detach();
        HENHMETAFILE hFile = ::CloseEnhMetaFile(hMeta);
        std::vector<PlacedText> texts;
        ::EnumEnhMetaFile(NULL, hFile, &CollectPlacedText, &texts, NULL);
        ::DeleteEnhMetaFile(hFile);
        // front and back are read next, and with a single text the loop below would compare
        // nothing.
        ASSERT_GE(texts.size(), 2u) << nColumns;
        SIZE last;
        ::GetTextExtentPoint32A(hMeasure, texts.back().strText.c_str(), (int)texts.back().strText.size(), &last);
        EXPECT_GE(texts.front().x, 0) << nColumns << " columns: \"" << texts.front().strText << "\"";
        EXPECT_LE(texts.back().x + last.cx, 300) << nColumns << " columns: \"" << texts.back().strText << "\"";
        // The gap runs from the end of text k - 1, its x plus its measured width, to the start of
        // text k. Texts come in the order of drawing, so this also requires labels to be drawn
        // from left to right.
        for (size_t k = 1; k < texts.size(); ++k)
        {
            SIZE before;
            ::GetTextExtentPoint32A(hMeasure, texts[k - 1].strText.c_str(), (int)texts[k - 1].strText.size(), &before);
            EXPECT_GE(texts[k].x - (texts[k - 1].x + before.cx), blank.cx)
                << nColumns << " columns: \"" << texts[k - 1].strText << "\" and \"" << texts[k].strText << "\"";
        }
    }
    ::SelectObject(hMeasure, hOld);
    ::DeleteDC(hMeasure);
}
