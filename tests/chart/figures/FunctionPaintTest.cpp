// The painter's drawing-function records (formula lines with style 0x100):
// each kind on the pixels of a memory DC, texts read back from an enhanced
// metafile; the star-field icons; the gap after a title's formula name.
#include "FigureCanvas.h"
#include "base/Expression.h"
#include "base/SysPath.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <string>

using namespace figuretest;

namespace {

// The value that marks a cell or a point as empty; such entries are expected to leave no pixels.
const double NV = 2147483647.0;

// A painter on a 300 x 120 canvas with no margins; values 0..120 map to the
// rows bottom to top.
struct Scene
{
    // Flags are cleared so that no frame or background lights pixels the tests count. The axis
    // range equals the height, which makes one unit of value one row.
    Scene() : canvas(300, 120)
    {
        painter.SetFlags(0);
        painter.SetFrameRect(0, 0, 0, 0);
        painter.SetValueBox(0, 0, 300, 120);
        painter.SetLayoutRect(RECT{0, 0, 300, 120});
        painter.SetAxisRange(0, 120, -1, -1, -1, -1, -1);
    }
    // ValueToPixel measures upwards from the bottom, while canvas rows count downwards. With the
    // bottom at 120, value 50 is at row 120 - 50 = 70.
    int Row(double v) { return painter.m_nDrawBottom - painter.ValueToPixel(v); }
    Canvas canvas;
    CFigurePainter painter;
};

// n cells without value.
std::vector<FormulaCell> NoValues(int n)
{
    return std::vector<FormulaCell>((size_t)n, FormulaCell(NV));
}

// Turns a plain cell into a function record; the kind goes into flags[0], and callers fill in the
// rest through the returned pointer. Call it once the vector has its final size, because growing
// the vector moves the cells.
FormulaCellExtra* Record(FormulaCell& cell, double dValue, BYTE cKind)
{
    cell.value = dValue;
    FormulaCellExtra* pExtra = cell.SetExtra(NULL, true);
    pExtra->flags[0] = cKind;
    return pExtra;
}

// Fills the line from the cells and points the request at it. The request holds bare pointers to
// the positions, the line and the pen, so all of them must outlive the drawing. The vectors must
// have matching sizes, since the position count is taken from the cells.
FormulaLineRequest FunctionRequest(const std::vector<FigurePosition>& positions, std::vector<FormulaCell>& cells,
                                   FormulaLine& line, const LineStyleItem* pPen)
{
    line.SetSize((int)cells.size(), 0);
    for (size_t i = 0; i < cells.size(); i++)
        line.data[i].Assign(&cells[i]);
    FormulaLineRequest request;
    // Fields not set below stay zero or null instead of holding stack garbage.
    memset(&request, 0, sizeof(request));
    request.nStyle = FLS_FUNCTION;
    request.pPositions = positions.data();
    request.nPositions = (int)cells.size();
    request.pCells = line.data;
    request.nFirst = 0;
    request.nCount = (int)cells.size();
    request.nBarWidth = 6;
    // One style serves as pen and brush for rising and falling parts alike, so a test can expect a
    // single colour whichever way a shape goes.
    request.pLinePen = request.pUpPen = request.pDownPen = request.pUpBrush = request.pDownBrush = pPen;
    request.pLine = &line;
    return request;
}

struct DrawnText
{
    std::string text;
    POINT pt;
};

// Called by GDI for each record of the metafile; lParam carries the vector to fill. Text may
// arrive as a wide or an ANSI record, and both end up as code page 936 bytes that compare with the
// literals in the tests.
int CALLBACK CollectTexts(HDC, HANDLETABLE*, const ENHMETARECORD* pRecord, int, LPARAM lParam)
{
    std::vector<DrawnText>* pTexts = (std::vector<DrawnText>*)lParam;
    if (pRecord->iType == EMR_EXTTEXTOUTW)
    {
        const EMREXTTEXTOUTW* pText = (const EMREXTTEXTOUTW*)pRecord;
        // offString counts bytes from the start of the record, so the pointer is moved as a byte
        // pointer before the cast to WCHAR.
        const WCHAR* pw = (const WCHAR*)((const BYTE*)pText + pText->emrtext.offString);
        char sz[512] = "";
        // The length is passed explicitly, so the call writes no terminator. The zeroed buffer and
        // the byte held back by sizeof(sz) - 1 supply it.
        WideCharToMultiByte(936, 0, pw, (int)pText->emrtext.nChars, sz, sizeof(sz) - 1, NULL, NULL);
        pTexts->push_back({sz, {pText->emrtext.ptlReference.x, pText->emrtext.ptlReference.y}});
    }
    else if (pRecord->iType == EMR_EXTTEXTOUTA)
    {
        const EMREXTTEXTOUTA* pText = (const EMREXTTEXTOUTA*)pRecord;
        const char* p = (const char*)((const BYTE*)pText + pText->emrtext.offString);
        // The string in the record needn't end in a zero, so it is taken by its length.
        pTexts->push_back({std::string(p, pText->emrtext.nChars),
                           {pText->emrtext.ptlReference.x, pText->emrtext.ptlReference.y}});
    }
    // A return of zero would end the enumeration, and texts after the first record would be lost.
    return 1;
}

// What the drawing puts on a metafile: its texts in order.
template <class Draw>
std::vector<DrawnText> TextsOf(Draw draw)
{
    InitSettings();
    // Without a file name the metafile lives in memory, and without a reference DC it takes the
    // current display as its device.
    HDC hMeta = CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
    CChartMemDC dc;
    dc.Attach(hMeta);
    draw(dc);
    // Detach comes first because closing the metafile ends the DC; the wrapper must not delete the
    // handle again when it goes out of scope.
    HENHMETAFILE hFile = CloseEnhMetaFile(dc.Detach());
    std::vector<DrawnText> texts;
    // No DC is needed, as the callback reads the records and plays none of them.
    EnumEnhMetaFile(NULL, hFile, CollectTexts, &texts, NULL);
    DeleteEnhMetaFile(hFile);
    return texts;
}

// Wants the whole text, so "MA" does not match "MA5:". The result points into the vector and is
// valid as long as that is unchanged; it is null when nothing matches.
const DrawnText* FindText(const std::vector<DrawnText>& texts, const std::string& strText)
{
    for (const DrawnText& t : texts)
        if (t.text == strText)
            return &t;
    return nullptr;
}

} // namespace

TEST(FunctionPaint, SegmentsAndTheirExtensions)
{
    const LineStyleItem pen = Pen(RGB(255, 255, 255));
    const std::vector<FigurePosition> positions = Positions(10, 10, 28);
    struct Case
    {
        BYTE cSubMode;
        bool bLeft, bRight;   // lit at the drawing's left and right columns
    };
    // The sub-mode works like two bits: 1 extends the segment to the left edge, 2 to the right
    // edge, and 3 does both.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : cases)
    {
        Scene scene;
        std::vector<FormulaCell> cells = NoValues(10);
        // The record sits on the start bar: its cell value is the start, 50, and the extra value
        // is the end, 60. The end bar is 3 + 2 = 5.
        FormulaCellExtra* pExtra = Record(cells[3], 50, FUNCTION_KIND_SEGMENT);
        pExtra->flags[1] = 2;   // two bars later
        pExtra->flags[3] = c.cSubMode;
        pExtra->value = 60;
        FormulaLine line;
        const FormulaLineRequest request = FunctionRequest(positions, cells, line, &pen);
        scene.painter.BeginDraw(&scene.canvas.m_dc);
        scene.painter.DrawFormulaLine(request);
        scene.painter.EndDraw();
        const int x3 = (int)positions[3].x, x5 = (int)positions[5].x;
        // The segment, with a square at each end.
        EXPECT_GT(scene.canvas.LitInColumn((x3 + x5) / 2, 0, 119), 0) << (int)c.cSubMode;
        // The area is 4 by 4 pixels around the end point. A thin line crossing it lights about 4
        // of them, so more than 6 needs the square as well.
        EXPECT_GT(scene.canvas.LitInRect(x3 - 2, scene.Row(50) - 2, x3 + 1, scene.Row(50) + 1), 6);
        EXPECT_GT(scene.canvas.LitInRect(x5 - 2, scene.Row(60) - 2, x5 + 1, scene.Row(60) + 1), 6);
        EXPECT_EQ(c.bLeft, scene.canvas.LitInColumn(scene.painter.m_nDrawLeft, 0, 119) > 0) << (int)c.cSubMode;
        // m_nDrawRight is exclusive, so the last drawn column is one less.
        EXPECT_EQ(c.bRight, scene.canvas.LitInColumn(scene.painter.m_nDrawRight - 1, 0, 119) > 0)
            << (int)c.cSubMode;
        if (c.cSubMode == 3)
        {
            // Kind 2 with sub-mode 3 spans the drawing's width.
            for (int x = scene.painter.m_nDrawLeft; x < scene.painter.m_nDrawRight; x += 7)
                EXPECT_GT(scene.canvas.LitInColumn(x, 0, 119), 0) << x;
            testsupport::SaveDCAreaAsPng(scene.canvas.m_dc.m_hDC, RECT{0, 0, 300, 120}, "function-segment.png");
        }
    }
    // Without an end bar only the start's square is drawn.
    Scene scene;
    std::vector<FormulaCell> cells = NoValues(10);
    // Sub-mode 3 asks for both extensions, but with flags[1] left unset there is no second point
    // to give the line a direction.
    Record(cells[3], 50, FUNCTION_KIND_SEGMENT)->flags[3] = 3;
    FormulaLine line;
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawFormulaLine(FunctionRequest(positions, cells, line, &pen));
    scene.painter.EndDraw();
    const RECT box = scene.canvas.LitBox(0, 0, 299, 119);
    EXPECT_LE(box.right - box.left, 4);
    EXPECT_LE(box.bottom - box.top, 4);
}

TEST(FunctionPaint, TextsAreDrawnInLinesAtTheirBars)
{
    const LineStyleItem pen = Pen(RGB(255, 255, 0));
    const std::vector<FigurePosition> positions = Positions(8, 10, 30);
    std::vector<FormulaCell> cells;
    // All bars get a value here, so it is the missing record, not a missing value, that keeps the
    // other bars dark.
    for (int i = 0; i < 8; i++)
        cells.push_back(FormulaCell(40.0 + i));
    // The text holds a backslash and the letter n, not a newline character. The painter itself
    // splits the text there, which gives two output calls for this bar and three in all.
    const CString strTwoLines("阳\\n线");
    Record(cells[2], 42, FUNCTION_KIND_TEXT)->SetText(&strTwoLines);
    const CString strOne("阴");
    Record(cells[5], 45, FUNCTION_KIND_TEXT)->SetText(&strOne);
    FormulaLine line;
    Scene scene;
    const FormulaLineRequest request = FunctionRequest(positions, cells, line, &pen);
    // Pixels can't tell which text was drawn or where it was split, so the drawing goes to a
    // metafile first and to the canvas afterwards.
    const std::vector<DrawnText> texts = TextsOf([&](CDC& dc) {
        scene.painter.BeginDraw(&dc);
        scene.painter.DrawFormulaLine(request);
        scene.painter.EndDraw();
    });
    ASSERT_EQ(3u, texts.size());
    EXPECT_EQ("阳", texts[0].text);
    EXPECT_EQ("线", texts[1].text);
    EXPECT_EQ("阴", texts[2].text);
    EXPECT_EQ(texts[0].pt.x, texts[1].pt.x);
    EXPECT_GT(texts[1].pt.y, texts[0].pt.y) << "the second line below the first";
    // Texts start 5 pixels right of their bar, and the lines of one text share that x.
    EXPECT_EQ((int)positions[2].x + 5, texts[0].pt.x);
    EXPECT_EQ((int)positions[5].x + 5, texts[2].pt.x);
    // And on the pixels, in the line's colour.
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawFormulaLine(request);
    scene.painter.EndDraw();
    EXPECT_GT(scene.canvas.LitInRect((int)positions[2].x + 5, 0, (int)positions[2].x + 25, 119), 0);
    EXPECT_EQ(0, scene.canvas.LitInRect((int)positions[0].x - 5, 0, (int)positions[1].x + 4, 119))
        << "bars without a record draw nothing";
}

TEST(FunctionPaint, APolylineJoinsTheMarkedBarsOnly)
{
    const LineStyleItem pen = Pen(RGB(255, 255, 255));
    const std::vector<FigurePosition> positions = Positions(10, 10, 28);
    // The unmarked bars have no value, so a line over bars 2, 3, 5 and 6 can come only from
    // joining the marks at 1, 4 and 7.
    std::vector<FormulaCell> cells = NoValues(10);
    Record(cells[1], 20, FUNCTION_KIND_POLYLINE);
    Record(cells[4], 80, FUNCTION_KIND_POLYLINE);
    Record(cells[7], 30, FUNCTION_KIND_POLYLINE);
    FormulaLine line;
    Scene scene;
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawFormulaLine(FunctionRequest(positions, cells, line, &pen));
    scene.painter.EndDraw();
    EXPECT_GT(scene.canvas.LitInColumn((int)positions[2].x, 0, 119), 0) << "across the bars without value";
    EXPECT_GT(scene.canvas.LitInColumn((int)positions[6].x, 0, 119), 0);
    EXPECT_EQ(0, scene.canvas.LitInColumn((int)positions[0].x, 0, 119)) << "starts at the first mark";
    // Bar 8 lies past the last mark, and the line must not run on to it.
    EXPECT_EQ(0, scene.canvas.LitInColumn((int)positions[8].x, 0, 119));
}

TEST(FunctionPaint, IconsFromTheListOrFromABitmapFile)
{
    const LineStyleItem pen = Pen(RGB(255, 255, 255));
    const std::vector<FigurePosition> positions = Positions(6, 20, 40);
    // A 4 x 4 red bitmap in ExternDll\.
    CreateDirectoryA(GetSysPath(SYSPATH_EXTERNDLL), NULL);
    const std::string strBitmap = std::string(GetSysPath(SYSPATH_EXTERNDLL)) + "red.bmp";
    {
        BITMAPFILEHEADER file = {};
        BITMAPINFOHEADER info = {};
        info.biSize = sizeof(info);
        info.biWidth = 4;
        info.biHeight = 4;
        info.biPlanes = 1;
        info.biBitCount = 24;
        std::string strPixels;
        for (int i = 0; i < 16; i++)
            strPixels += std::string("\x00\x00\xFF", 3);
        file.bfType = 0x4D42;
        // The pixels follow both headers directly: 14 + 40 = 54 bytes in, and 54 + 48 = 102 bytes
        // in all.
        file.bfOffBits = sizeof(file) + sizeof(info);
        file.bfSize = file.bfOffBits + (DWORD)strPixels.size();
        std::string strBytes((const char*)&file, sizeof(file));
        strBytes.append((const char*)&info, sizeof(info));
        strBytes += strPixels;
        ASSERT_TRUE(testsupport::WriteWholeFile(strBitmap, strBytes));
    }
    std::vector<FormulaCell> cells = NoValues(6);
    const CString strPath(strBitmap.c_str());
    // A record with a text names a bitmap file; one without a text picks a picture from the list
    // by the number in flags[1].
    Record(cells[1], 60, FUNCTION_KIND_ICON)->SetText(&strPath);
    Record(cells[4], 60, FUNCTION_KIND_ICON)->flags[1] = 3;
    FormulaLine line;
    Scene scene;
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawFormulaLine(FunctionRequest(positions, cells, line, &pen));
    scene.painter.EndDraw();
    // The bitmap's top left corner is 5 pixels left of the bar at the value's row. The check looks
    // one pixel further in.
    const int x1 = (int)positions[1].x - 5, y = scene.Row(60);
    EXPECT_EQ(RGB(255, 0, 0), scene.canvas.At(x1 + 1, y + 1)) << "the bitmap at the point";
    DeleteFileA(strBitmap.c_str());
    // Icon numbers and the pictures of the list they show.
    const int pairs[][2] = {{3, 131}, {1, 133}, {16, 118}, {17, 118}, {200, 118}, {0, 106}, {-2, 108}};
    for (const auto& p : pairs)
        EXPECT_EQ(p[1], CFigurePainter::FunctionIconPicture(p[0])) << p[0];
}

TEST(FunctionPaint, SticksCandlesRaysAndBands)
{
    const LineStyleItem pen = Pen(RGB(0, 255, 255));
    const std::vector<FigurePosition> positions = Positions(10, 10, 28);
    Scene scene;
    std::vector<FormulaCell> cells = NoValues(10);
    // A bar of the whole bar width between 20 and 40.
    FormulaCellExtra* pStick = Record(cells[1], 20, FUNCTION_KIND_STICK);
    pStick->flags[1] = 255;
    pStick->value = 40;
    // A candle: open 60, high 90, low 55, close 80.
    FormulaCellExtra* pCandle = Record(cells[4], 80, FUNCTION_KIND_CANDLE);
    // The close is the cell's own value; the other three prices need cells of their own, which
    // must exist before they are written.
    pCandle->SetCellCount(3);
    pCandle->cells[0].value = 60;
    pCandle->cells[1].value = 90;
    pCandle->cells[2].value = 55;
    // A flat ray two bars long.
    FormulaCellExtra* pRay = Record(cells[7], 100, FUNCTION_KIND_RAY);
    pRay->flags[1] = 2;
    FormulaLine line;
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawFormulaLine(FunctionRequest(positions, cells, line, &pen));
    scene.painter.EndDraw();
    const int x1 = (int)positions[1].x;
    EXPECT_EQ(RGB(0, 255, 255), scene.canvas.At(x1, scene.Row(30)));
    // The bar width in the request is 6, and the 7 columns around the bar must show at least 5 lit
    // pixels.
    EXPECT_GT(scene.canvas.LitInRow(scene.Row(30), x1 - 3, x1 + 3), 4) << "as wide as the bars";
    const int x4 = (int)positions[4].x;
    EXPECT_GT(scene.canvas.LitInColumn(x4, scene.Row(90), scene.Row(81)), 5) << "the upper wick";
    // Two pixels are enough, so the test accepts a hollow body, where a row through the middle
    // crosses just its two sides.
    EXPECT_GE(scene.canvas.LitInRow(scene.Row(70), x4 - 4, x4 + 4), 2) << "the body's sides";
    EXPECT_EQ(0, scene.canvas.LitInColumn(x4, scene.Row(54) + 2, 119)) << "nothing below the low";
    // The ray runs from bar 7 to bar 9; 3 pixels are left off at both ends, so the check does not
    // depend on how the ends are drawn.
    EXPECT_GT(scene.canvas.LitInRow(scene.Row(100), (int)positions[7].x + 3, (int)positions[9].x - 3), 40);
}

TEST(FunctionPaint, WholeLineKinds)
{
    const LineStyleItem pen = Pen(RGB(255, 255, 255));
    const std::vector<FigurePosition> positions = Positions(10, 10, 28);
    {
        // Gradient background: only the last position, exactly three values.
        Scene scene;
        std::vector<FormulaCell> cells;
        for (int i = 0; i < 10; i++)
            cells.push_back(FormulaCell(10));
        // A whole-line kind keeps its record on the last cell, yet the drawing covers the full
        // area. A colour fits into the double value without loss.
        FormulaCellExtra* pExtra = Record(cells[9], 10, FUNCTION_KIND_GRADIENT);
        pExtra->SetCellCount(3);
        pExtra->cells[0].value = RGB(255, 0, 0);
        pExtra->cells[1].value = RGB(0, 0, 255);
        pExtra->cells[2].value = 0;
        FormulaLine line;
        scene.painter.BeginDraw(&scene.canvas.m_dc);
        scene.painter.DrawFormulaLine(FunctionRequest(positions, cells, line, &pen));
        scene.painter.EndDraw();
        EXPECT_GT(scene.canvas.LitInRow(2, 0, 299), 280);
        EXPECT_GT(scene.canvas.LitInRow(117, 0, 299), 280);
        EXPECT_NE(scene.canvas.At(150, 2), scene.canvas.At(150, 117)) << "from one colour to the other";
    }
    {
        // A first visible cell without value draws nothing of a whole-line kind.
        Scene scene;
        std::vector<FormulaCell> cells = NoValues(10);
        // Bar 3 has a value, but that doesn't help: the first visible cell decides, and it is
        // still empty.
        cells[3].value = 50;
        FormulaCellExtra* pExtra = Record(cells[9], 10, FUNCTION_KIND_DISTRIBUTION);
        pExtra->value = 4;
        pExtra->SetCellCount(50);
        for (int r = 0; r < 50; r++)
            pExtra->cells[r].value = r % 5;
        FormulaLine line;
        scene.painter.BeginDraw(&scene.canvas.m_dc);
        scene.painter.DrawFormulaLine(FunctionRequest(positions, cells, line, &pen));
        scene.painter.EndDraw();
        EXPECT_EQ(0, scene.canvas.LitInRect(0, 0, 299, 119));
        // With a value there: rows of distribution bars from the left.
        cells[0].value = 20;
        // A fresh line is filled, since the first one took its values before cells[0] got one.
        FormulaLine valued;
        scene.painter.BeginDraw(&scene.canvas.m_dc);
        scene.painter.DrawFormulaLine(FunctionRequest(positions, cells, valued, &pen));
        scene.painter.EndDraw();
        EXPECT_EQ(0, scene.canvas.LitInRow(0, 0, 299)) << "value 0: nothing in the first row";
        EXPECT_EQ(100, scene.canvas.LitInRow(4, 0, 299)) << "the largest value spans a third";
        EXPECT_EQ(0, scene.canvas.LitInRow(60, 0, 299)) << "no value beyond the array";
    }
    {
        // A ray from the first visible point with slope 0 runs to the right edge.
        Scene scene;
        std::vector<FormulaCell> cells;
        for (int i = 0; i < 10; i++)
            cells.push_back(FormulaCell(60));
        Record(cells[9], 60, FUNCTION_KIND_SLOPE_RAY)->value = 0;
        FormulaLine line;
        scene.painter.BeginDraw(&scene.canvas.m_dc);
        scene.painter.DrawFormulaLine(FunctionRequest(positions, cells, line, &pen));
        scene.painter.EndDraw();
        // Columns x to 298 are 299 - x pixels, so the count demands a ray without gaps from the
        // first bar on, although the record sits on the last.
        EXPECT_EQ(299 - (int)positions[0].x, scene.canvas.LitInRow(scene.Row(60), (int)positions[0].x, 298));
    }
}

TEST(FunctionPaint, OrderChartOfSixZeros)
{
    const LineStyleItem pen = Pen(RGB(255, 255, 255));
    const std::vector<FigurePosition> positions = Positions(10, 10, 28);
    std::vector<FormulaCell> cells;
    for (int i = 0; i < 10; i++)
        cells.push_back(FormulaCell(0));
    FormulaCellExtra* pExtra = Record(cells[9], 0, FUNCTION_KIND_ORDER_CHART);
    pExtra->SetCellCount(6);
    const COLORREF colours[6] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                 RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 255)};
    for (int j = 0; j < 6; j++)
    {
        pExtra->cells[j].value = 0;
        // The amount is the cell's value, and its colour travels in the extra record of that same
        // cell.
        pExtra->cells[j].SetExtra(NULL, true)->value = colours[j];
    }
    FormulaLine line;
    Scene scene;
    const FormulaLineRequest request = FunctionRequest(positions, cells, line, &pen);
    // With all amounts zero the total is zero too, so the shares have to come out as 0% without
    // dividing by it.
    const std::vector<DrawnText> texts = TextsOf([&](CDC& dc) {
        scene.painter.BeginDraw(&dc);
        scene.painter.DrawFormulaLine(request);
        scene.painter.EndDraw();
    });
    for (const char* pszCaption : {"小单", "大单", "全部"})
        EXPECT_TRUE(FindText(texts, pszCaption) != nullptr) << pszCaption;
    int nLegends = 0;
    for (const DrawnText& t : texts)
    {
        if (t.text == "小 0 0%" || t.text == "大 0 0%" || t.text == "全 0 0%")
            nLegends++;
        // No share text above any column.
        EXPECT_NE(std::string::npos, t.text.find_first_not_of("0123456789.%")) << t.text;
    }
    EXPECT_EQ(6, nLegends);
    EXPECT_EQ(9u, texts.size()) << "three captions and six legend entries";
    // The legend boxes in their colours.
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawFormulaLine(request);
    scene.painter.EndDraw();
    const int H2 = (scene.painter.m_nDrawRight - scene.painter.m_nDrawLeft) / 2;
    // For a drawing 300 wide, H2 is 150 and X is 240, so the box is probed at x = 245.
    const int X = H2 + 90, C = (H2 - scene.painter.m_nDrawLeft + 90) / 2;
    EXPECT_EQ(colours[0], scene.canvas.At(X + 5, scene.painter.m_nDrawTop + 25));
    // The chart is split into three bands of 120 / 3 = 40 rows. Colour 0 is found in the first and
    // colour 2 in the second, so each band takes two entries.
    const int V = (scene.painter.m_nDrawBottom - scene.painter.m_nDrawTop) / 3;
    EXPECT_EQ(colours[2], scene.canvas.At(X + 5, scene.painter.m_nDrawTop + 25 + V));
    UNUSED(C);
    // Not at another position than the last.
    pExtra->SetCellCount(5);
    FormulaLine five;
    // The six-entry chart is still on the canvas and would be counted as lit.
    scene.canvas.Clear();
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawFormulaLine(FunctionRequest(positions, cells, five, &pen));
    scene.painter.EndDraw();
    EXPECT_EQ(0, scene.canvas.LitInRect(0, 0, 299, 119)) << "five entries draw nothing";
}

TEST(FunctionPaint, StarFieldIcons)
{
    Scene scene;
    // The second axis runs across and the first one upwards. The next call replaces the 0..120
    // range from Scene, so that 100 is at the top.
    scene.painter.SetSecondAxisRange(0, 10, -1, -1, -1, -1, -1);
    scene.painter.SetAxisRange(0, 100, -1, -1, -1, -1, -1);
    // Picture 22 of the list: a triangle filled aqua.
    const PointIconRecord records[3] = {{0, 0, 22}, {10, 100, 22}, {5, NV, 22}};
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    scene.painter.DrawPointIcons(records, 0, 3, NULL);
    scene.painter.EndDraw();
    // The lowest point at the bottom left, the highest at the top right.
    EXPECT_GT(scene.canvas.LitInRect(0, 104, 15, 119), 0);
    EXPECT_GT(scene.canvas.LitInRect(284, 0, 299, 15), 0);
    EXPECT_EQ(0, scene.canvas.LitInRect(130, 0, 170, 119)) << "a point without value";
    scene.canvas.Clear();
    scene.painter.BeginDraw(&scene.canvas.m_dc);
    // A count of zero and a null array are both accepted and draw nothing.
    scene.painter.DrawPointIcons(records, 0, 0, NULL);
    scene.painter.DrawPointIcons(NULL, 0, 3, NULL);
    scene.painter.EndDraw();
    EXPECT_EQ(0, scene.canvas.LitInRect(0, 0, 299, 119));
}

TEST(FunctionPaint, ATitleNameWithoutParametersKeepsAGapBeforeItsLines)
{
    InitSettings();
    StubFigure figure(RECT{0, 0, 400, 200}, 0);
    CFigurePainter& painter = *figure.GetPainter();
    painter.SetFlags(FP_INITIAL_FLAGS | FP_MARGIN_TOP);
    painter.SetFrameRect(66, 20, 50, 0);
    painter.SetLayoutRect(RECT{0, 0, 400, 200});
    CExpression formula;
    formula.SetName("MA");
    FormulaLine line;
    line.name = "MA5";
    line.AddStyle(FLS_LISTED);
    line.SetSize(3, 0);
    for (int i = 0; i < 3; i++)
        line.data[i].value = 10 + i;
    CPtrArray lines;
    // CPtrArray stores the bare address and owns nothing, so the line must live as long as the
    // requests that use it.
    lines.Add(&line);
    for (const char* pszParams : {"", "(5)"})
    {
        TitleRequest request = MakeTitleRequest(&figure, &formula, &lines);
        request.strParams = pszParams;
        const std::vector<DrawnText> texts = TextsOf([&](CDC& dc) {
            painter.BeginDraw(&dc);
            painter.DrawFigure(request);
            painter.EndDraw();
        });
        // This canvas is never drawn on; it is there to measure the name in the title's font.
        Canvas canvas(10, 10);
        const int nName = canvas.Extent("MA", CFigurePainter::GetFont(11)).cx;
        const DrawnText* pName = FindText(texts, "MA");
        const DrawnText* pLabel = FindText(texts, "MA5:");
        // Stops here when a text is missing, before the pointers are used below.
        ASSERT_TRUE(pName != nullptr && pLabel != nullptr) << pszParams;
        // Without parameters the first label must start at least 4 pixels past the end of the
        // name. With "(5)" the parameters begin exactly where the name ends, with no gap between.
        if (*pszParams == '\0')
            EXPECT_GE(pLabel->pt.x - pName->pt.x, nName + 4) << "not \"MAMA5:\"";
        else
        {
            const DrawnText* pParams = FindText(texts, pszParams);
            ASSERT_TRUE(pParams != nullptr);
            EXPECT_EQ(pName->pt.x + nName, pParams->pt.x) << "the parameters follow the name";
        }
    }
}
