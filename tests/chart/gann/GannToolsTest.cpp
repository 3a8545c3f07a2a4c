// The Gann tools and their page: the square's numbering, cells, tip and
// title; the hexagon's rings, time angle, rays, marks and the red number of
// the current price, read from what they draw into a memory DC; the page's
// keys and its reuse of the tools.
#include "chart/ChartTestSupport.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "chart/gann/CutGannAnalysis.h"
#include "chart/gann/DrawGannHexagon.h"
#include "chart/gann/DrawGannSquare.h"
#include "fw/afxwin.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include <gtest/gtest.h>
#include <math.h>
#include <string>
#include <vector>

using namespace charttest;

namespace {

// A 32-bit memory bitmap the tools draw into.
class Canvas
{
public:
    // Sets up a top-down bitmap whose pixels the tests read straight from memory. The tools draw
    // through m_dc, and At reads the same bits back through m_pBits.
    Canvas(int cx, int cy) : m_cx(cx), m_cy(cy)
    {
        m_hDC = ::CreateCompatibleDC(NULL);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = cx;
        // The negative height makes row 0 the top row, so At can find a pixel at y * m_cx + x.
        // With a positive height the rows would lie bottom up and every check would read a
        // mirrored picture.
        info.bmiHeader.biHeight = -cy;
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel is exactly one DWORD and the rows need no padding, which the plain
        // index in At relies on.
        info.bmiHeader.biBitCount = 32;
        m_hBitmap = ::CreateDIBSection(m_hDC, &info, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0);
        // The bitmap selected before is kept, because ours has to be selected out again before it
        // can be deleted.
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
        m_dc.Attach(m_hDC);
    }
    ~Canvas()
    {
        // The handle is taken out of m_dc first. Otherwise the CDC's own destructor would delete
        // the same DC a second time after DeleteDC.
        m_dc.Detach();
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    CDC* DC() { return &m_dc; }
    // Reads one pixel as a COLORREF. GDI may batch its drawing calls, so they are flushed before
    // the memory is read; without that a pixel could still show its old value.
    COLORREF At(int x, int y)
    {
        ::GdiFlush();
        // A point outside the bitmap gives CLR_INVALID, which no RGB value equals. Near can
        // therefore probe past an edge without a false match or a bad read.
        if (x < 0 || y < 0 || x >= m_cx || y >= m_cy)
            return CLR_INVALID;
        // The bitmap keeps red in the high colour byte and a COLORREF keeps it in the low one, so
        // the bytes are swapped: 0x00C80000 in memory comes back as RGB(200, 0, 0).
        const DWORD dw = m_pBits[y * m_cx + x];
        return RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF);
    }
    // Counts exact matches only. As usual for a RECT, the right column and the bottom row are left
    // out.
    int Count(COLORREF cr, const RECT& rect)
    {
        int n = 0;
        for (int y = rect.top; y < rect.bottom; y++)
            for (int x = rect.left; x < rect.right; x++)
                n += At(x, y) == cr ? 1 : 0;
        return n;
    }
    // Pixels that are red at heart (smoothed text blends its edges).
    int CountRed(const RECT& rect)
    {
        int n = 0;
        for (int y = rect.top; y < rect.bottom; y++)
            for (int x = rect.left; x < rect.right; x++)
            {
                const COLORREF cr = At(x, y);
                // RGB(200, 0, 0) counts; an edge pixel blended down to RGB(120, 0, 0) does not.
                // Because green must be below 90 here and above 150 in CountGrey, no pixel counts
                // in both.
                n += GetRValue(cr) > 150 && GetGValue(cr) < 90 && GetBValue(cr) < 90 ? 1 : 0;
            }
        return n;
    }
    // Pixels light grey at heart: the tools' text colour "固定文本".
    int CountGrey(const RECT& rect)
    {
        int n = 0;
        for (int y = rect.top; y < rect.bottom; y++)
            for (int x = rect.left; x < rect.right; x++)
            {
                const COLORREF cr = At(x, y);
                n += GetRValue(cr) > 150 && GetGValue(cr) > 150 && GetBValue(cr) > 150 ? 1 : 0;
            }
        return n;
    }
    // Whether a pixel of the colour lies within 2 pixels of the point.
    bool Near(COLORREF cr, int x, int y)
    {
        // The 5 x 5 block round the point absorbs the rounding between a computed position and the
        // pixels GDI picks for a slanted line.
        for (int dy = -2; dy <= 2; dy++)
            for (int dx = -2; dx <= 2; dx++)
                if (At(x + dx, y + dy) == cr)
                    return true;
        return false;
    }

private:
    int m_cx, m_cy;
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
    DWORD* m_pBits = NULL;
    CDC m_dc;
};

class GannTools : public testing::Test
{
protected:
    // Runs once before the first test of a fixture class, not before each test. GannPage inherits
    // it, so its tests find the markets and display settings in place too.
    static void SetUpTestSuite()
    {
        AddStandardMarkets();
        GetDisplaySettings()->InitDefaultItems();
    }
};

// The table as rows from the top: "5 4 3/6 1 2/7 8 9".
std::string Rows(const CDrawGannSquare& square)
{
    // m_table is indexed column first, then row, with row 0 at the top. The outer loop therefore
    // runs over y to give the rows in reading order.
    std::string str;
    for (int y = 0; y < square.m_nRows; y++)
    {
        if (y > 0)
            str += "/";
        for (int x = 0; x < square.m_nColumns; x++)
            str += (x > 0 ? " " : "") + std::to_string(square.m_table[x][y]);
    }
    return str;
}

// Does for a lone tool what a page would do: gives it a rectangle and its layout. The rectangle
// starts at 0, 0, so the tool's coordinates are also the canvas's pixel coordinates.
void Place(CDrawGannBase& tool, int cx, int cy)
{
    const RECT rect = {0, 0, cx, cy};
    tool.SetRect(&rect, NULL);
    tool.SetLayout(rect);
}

// nArrangement 0 is the spiral and 1 the plain rows; nSupport 1 makes the prices fall from the
// start instead of rising. The last field stays 0 in these tests.
GannSquareParams SquareParams(double dStart, double dStep, int nCells, int nArrangement, int nSupport)
{
    GannSquareParams params = {dStart, dStep, nCells, nArrangement, nSupport, 0};
    return params;
}

// The rectangle must have been laid out already, by Recalc or Draw, or the centre means nothing.
POINT CellCentre(const GannCell* pCell)
{
    POINT pt = {(pCell->rect.left + pCell->rect.right) / 2, (pCell->rect.top + pCell->rect.bottom) / 2};
    return pt;
}

} // namespace

TEST_F(GannTools, TheSquareNumbersItsCellsInTheTwoArrangements)
{
    struct Case
    {
        int nCells, nArrangement;
        const char* pszRows;
    };
    // In the spiral 1 sits in the middle, 2 to its right, 3 above that, and the numbers go on
    // anticlockwise. In the other arrangement they climb each column from the bottom, the columns
    // going left to right. A single cell is the smallest table.
    const Case cases[] = {
        {3, 0, "5 4 3/6 1 2/7 8 9"},
        {3, 1, "3 6 9/2 5 8/1 4 7"},
        {5, 0, "17 16 15 14 13/18 5 4 3 12/19 6 1 2 11/20 7 8 9 10/21 22 23 24 25"},
        {1, 0, "1"},
    };
    for (const Case& c : cases)
    {
        CDrawGannSquare square;
        square.TakeParams(SquareParams(10, 0.1, c.nCells, c.nArrangement, 0));
        // The numbering needs only the parameters, so no rectangle is placed and no Recalc is made
        // here.
        square.BuildNumberTable();
        EXPECT_EQ(c.pszRows, Rows(square)) << c.nCells << " " << c.nArrangement;
    }
    // 25 x 25: 625 cells; 625 is top right in rows, bottom right in the spiral.
    for (int nArrangement = 0; nArrangement <= 1; nArrangement++)
    {
        CDrawGannSquare square;
        Place(square, 800, 820);
        square.TakeParams(SquareParams(10, 0.1, 25, nArrangement, 0));
        square.Recalc();
        EXPECT_EQ(625, square.GetCellCount());
        // The spiral closes each odd square at its bottom right corner: 9 for 3 x 3, 25 for 5 x 5,
        // and so 625 at [24][24]. The other arrangement ends at the top of the last column,
        // [24][0].
        EXPECT_EQ(625, square.m_table[24][nArrangement == 1 ? 0 : 24]);
        // Every number once.
        std::vector<int> seen(626, 0);
        // The vector has 626 slots so that the numbers 1 to 625 index it directly; slot 0 stands
        // for no cell.
        for (int x = 0; x < 25; x++)
            for (int y = 0; y < 25; y++)
                seen[square.m_table[x][y]]++;
        for (int n = 1; n <= 625; n++)
            ASSERT_EQ(1, seen[n]) << n;
    }
}

TEST_F(GannTools, TheCellCountIsKeptWithinTheTable)
{
    // Counts are clamped to 1 to 25, the 25 being the largest table. 26 and 0 probe just outside
    // the limits, 40 and -3 further out, and 7 passes unchanged.
    const int anAsked[] = {40, 26, 0, -3, 7};
    const int anKept[] = {25, 25, 1, 1, 7};
    for (int i = 0; i < 5; i++)
    {
        CDrawGannSquare square;
        square.TakeParams(SquareParams(10, 0.1, anAsked[i], 0, 0));
        EXPECT_EQ(anKept[i], square.m_nColumns);
        EXPECT_EQ(anKept[i], square.m_nRows);
    }
}

TEST_F(GannTools, CellsCarryPriceDegreesAndPercentage)
{
    CDrawGannSquare square;
    Place(square, 450, 470);
    square.TakeParams(SquareParams(10, 0.1, 9, 0, 0));
    square.Recalc();
    ASSERT_EQ(81, square.GetCellCount());
    // Number n has the price start + (n - 1) x step, so number 1 is the start price itself and
    // number 2 is 10 + 0.1.
    EXPECT_STREQ("10.000", square.FindCellByNumber(1)->szText);
    EXPECT_STREQ("10.100", square.FindCellByNumber(2)->szText);
    // Number 11 has the price 10 + 10 x 0.1 = 11, which is 10 % above the start.
    EXPECT_NEAR(10.0, square.FindCellByNumber(11)->fPercentage, 1e-4);
    EXPECT_NEAR(3.6, square.FindCellByNumber(11)->fDegrees, 1e-5);
    // Support: the numbers fall.
    square.TakeParams(SquareParams(10, 0.1, 9, 0, 1));
    // Taking parameters does not by itself refresh the cells these checks read; the Recalc call
    // belongs after each TakeParams.
    square.Recalc();
    EXPECT_STREQ("9.900", square.FindCellByNumber(2)->szText);
    // (9.9 - 10) x 100 / 10 = -1.
    EXPECT_NEAR(-1.0, square.FindCellByNumber(2)->fPercentage, 1e-4);
    // No start price: percentages against 1.0 ((0.1 - 1) x 100 / 1).
    square.TakeParams(SquareParams(0, 0.1, 9, 0, 0));
    square.Recalc();
    EXPECT_STREQ("0.100", square.FindCellByNumber(2)->szText);
    EXPECT_NEAR(-90.0, square.FindCellByNumber(2)->fPercentage, 1e-4);
    // Number 11 costs 0 + 10 x 0.1 = 1.0, the base that stands in for the missing start price,
    // hence 0 %.
    EXPECT_NEAR(0.0, square.FindCellByNumber(11)->fPercentage, 1e-4);
}

TEST_F(GannTools, TheTipDescribesTheCellUnderTheMouse)
{
    CDrawGannSquare square;
    Place(square, 450, 470);
    square.TakeParams(SquareParams(10, 0.1, 9, 0, 0));
    square.Recalc();
    TipPrompt tip;
    // GetTipText returns 1 and fills the tip when a cell lies under the point, and returns 0
    // otherwise.
    ASSERT_EQ(1, square.GetTipText(&tip, CellCentre(square.FindCellByNumber(2))));
    EXPECT_EQ(CString("江恩工具"), tip.strKey);
    EXPECT_EQ(CString("编号：2\r\n数据：10.100\r\n度数：0.36\r\n百分比：1.00%"), tip.strText);
    // The title strip and outside the drawing: no cell.
    const POINT aNone[] = {{100, 5}, {-5, 200}, {460, 200}};
    // The first point is inside the drawing's width but above the cells, the second lies left of
    // the drawing and the third right of its 450 pixels.
    for (const POINT& pt : aNone)
        EXPECT_EQ(0, square.GetTipText(&tip, pt)) << pt.x << "," << pt.y;
    // Dragged: the cells move with the drawing.
    const POINT before = CellCentre(square.FindCellByNumber(2));
    // Only the offset is changed, without a Recalc, so the lookup has to take the offset into
    // account itself. The old centre of number 2 moved by the same 50 pixels must find number 2
    // again.
    square.m_ptOffset.x = 50;
    POINT moved = before;
    moved.x += 50;
    ASSERT_EQ(1, square.GetTipText(&tip, moved));
    // Find returning 0 means the text begins with number 2's line, not merely that it contains it.
    EXPECT_EQ(0, tip.strText.Find("编号：2\r\n"));
}

TEST_F(GannTools, TheSquareDrawsItsCentreCrossDiagonalsAndTitle)
{
    Canvas canvas(450, 470);
    CDrawGannSquare square;
    Place(square, 450, 470);
    square.TakeParams(SquareParams(10, 0.1, 9, 0, 0));
    // No Recalc is called first: after TakeParams and Draw alone the cells must have the
    // rectangles that are read below.
    square.Draw(canvas.DC(), 0, 0);
    // The flag is a static of the class, shared by all squares, so it is checked right after this
    // square's own Draw.
    EXPECT_EQ(1, CDrawGannSquare::s_nPricesFit);
    const CString strTitle = square.GetTitle();
    EXPECT_EQ(0, strTitle.Find("江恩正方   起始价格:10.00   变换系数:0.100   格数:9   阻力位   逆时针螺旋排列   "))
        << (LPCSTR)strTitle;
    // The title has to end in these four characters. They take two bytes each, so they start 8
    // bytes before the end. Find gives the first occurrence, which also rules out an earlier one.
    EXPECT_EQ(strTitle.GetLength() - 8, strTitle.Find("显示价格"));
    // Cell 1 (centre), 2 (cross), 3 (diagonal), 10 (plain).
    struct Case
    {
        int n;
        COLORREF cr;
    };
    // In the spiral 2 lies beside 1 in the middle row, 3 diagonally above 1, and 10 on neither the
    // cross nor a diagonal.
    const Case cases[] = {{1, RGB(200, 0, 0)}, {2, RGB(0, 200, 200)}, {3, RGB(0, 0, 200)}, {10, RGB(0, 0, 0)}};
    for (const Case& c : cases)
    {
        const RECT& rect = square.FindCellByNumber(c.n)->rect;
        // Three pixels in from the corner the sample hits the cell's fill and not its edge.
        EXPECT_EQ(c.cr, canvas.At(rect.left + 3, rect.top + 3)) << c.n;
    }
    // A selected cell.
    ASSERT_EQ(1, square.ClickAt(1, CellCentre(square.FindCellByNumber(10))));
    // The click only records the selected number; the colour shows with the next Draw.
    EXPECT_EQ(10, square.m_nSelected);
    square.Draw(canvas.DC(), 0, 0);
    const RECT& rect10 = square.FindCellByNumber(10)->rect;
    // The selection colour replaces the black this same cell was checked for above.
    EXPECT_EQ(RGB(200, 100, 255), canvas.At(rect10.left + 3, rect10.top + 3));
}

TEST_F(GannTools, PricesTooWideForTheSmallFontShowNumbers)
{
    // 25 columns in 300 pixels leave at most 12 pixels a cell, far too few for a price like
    // 123456.789. The square then falls back to the cell numbers, and its title says so.
    Canvas canvas(300, 320);
    CDrawGannSquare square;
    Place(square, 300, 320);
    square.TakeParams(SquareParams(123456.789, 1000, 25, 0, 0));
    square.Draw(canvas.DC(), 0, 0);
    EXPECT_EQ(0, CDrawGannSquare::s_nPricesFit);
    const CString strTitle = square.GetTitle();
    EXPECT_EQ(strTitle.GetLength() - 8, strTitle.Find("显示编号")) << (LPCSTR)strTitle;
    // The same square with room shows prices again.
    Canvas wide(2600, 1000);
    Place(square, 2600, 1000);
    // Clearing the flag makes Draw lay the cells out again for the new size. With up to 104 pixels
    // a cell the prices fit, which shows that the fallback is decided anew and does not stick.
    square.m_nCalculated = 0;
    square.Draw(wide.DC(), 0, 0);
    EXPECT_EQ(1, CDrawGannSquare::s_nPricesFit);
    EXPECT_EQ(square.GetTitle().GetLength() - 8, square.GetTitle().Find("显示价格"));
}

TEST_F(GannTools, TheHexagonNumbersSixteenRingsAndDrawsUpTo720)
{
    Canvas canvas(700, 720);
    CDrawGannHexagon hexagon;
    Place(hexagon, 700, 720);
    // Start price, factor and start date, the date written as one number: year, month, day.
    GannHexagonParams params = {300, 0.5, 20080321};
    hexagon.TakeParams(params);
    hexagon.Draw(canvas.DC(), 0, 0);
    // Ring i: 6(i + 1) numbers from 1 + 3i(i + 1).
    for (int i = 0; i < GANN_RINGS; i++)
    {
        // Each of the six sides of ring i holds i + 1 numbers. The first numbers run 1, 7, 19: for
        // ring 2, 1 + 3 x 2 x 3 = 19.
        EXPECT_EQ(i + 1, hexagon.GetSide(i, 0).nCount);
        EXPECT_EQ(1 + 3 * i * (i + 1), hexagon.GetSide(i, 0).pLabels[0].nNumber);
    }
    // Ring 14 starts at 1 + 3 x 14 x 15 = 631 and has 90 numbers, so it ends at 720. Ring 15
    // starts at 721, has 96 and ends at 816.
    EXPECT_EQ(720, hexagon.GetSide(14, 5).pLabels[14].nNumber);
    EXPECT_EQ(816, hexagon.GetSide(15, 5).pLabels[15].nNumber);
    // Up to 720 drawn (a rectangle), beyond not.
    EXPECT_FALSE(IsRectEmpty(&hexagon.FindLabel(720)->rect));
    // The labels of the outer ring exist and carry numbers, but their rectangles stay empty; 720
    // and 721 are the two sides of that limit.
    EXPECT_TRUE(IsRectEmpty(&hexagon.FindLabel(721)->rect));
    EXPECT_TRUE(IsRectEmpty(&hexagon.FindLabel(816)->rect));
    // The current price's number, trunc(300 x 0.5 + 0.5) = 150, is red.
    const GannHexLabel* pCurrent = hexagon.FindLabel(150);
    // The flag is masked out because lFlags also holds the marks set by clicks.
    EXPECT_EQ(GANN_LABEL_CURRENT, pCurrent->lFlags & GANN_LABEL_CURRENT);
    EXPECT_EQ(0, hexagon.FindLabel(151)->lFlags & GANN_LABEL_CURRENT);
    EXPECT_GT(canvas.CountRed(pCurrent->rect), 0);
    EXPECT_EQ(0, canvas.CountRed(hexagon.FindLabel(151)->rect));
    // Shows that 151 was really drawn, in the ordinary text colour. Without this, the zero red
    // pixels above could just mean that nothing was there.
    EXPECT_GT(canvas.CountGrey(hexagon.FindLabel(151)->rect), 0);
    // The outer ring: its sides are drawn, without numbers.
    const GannHexSide& outer = hexagon.GetSide(15, 0);
    const int mx = (outer.ptStart.x + outer.ptEnd.x) / 2, my = (outer.ptStart.y + outer.ptEnd.y) / 2;
    // The midpoint is rounded to whole pixels, so the line is looked for close by and not exactly
    // there.
    EXPECT_TRUE(canvas.Near(hexagon.m_crLine, mx, my));
    EXPECT_EQ(CString("江恩六角  起始时间:20080321   起始价格:300.00   变换系数:0.500"), hexagon.GetTitle());
}

TEST_F(GannTools, TheTwentyFirstOfMarchLaysTheRaysOnVerticesAndSides)
{
    Canvas canvas(700, 720);
    CDrawGannHexagon hexagon;
    Place(hexagon, 700, 720);
    GannHexagonParams params = {10, 0.1, 20080321};
    hexagon.TakeParams(params);
    hexagon.Draw(canvas.DC(), 0, 0);
    // 21 March is the zero of the time angle, so the rays below stand at their plain angles.
    EXPECT_EQ(0, hexagon.m_nTimeAngle);
    const int R = hexagon.m_nRadius;
    // The distance from the centre to the middle of a side is the radius times the cosine of 30
    // degrees, given here in radians. For a radius of 300 that is 259.
    const int nSideCentre = (int)(R * cos(0.5235987755833333));
    struct Ray
    {
        int nAngle, nLength;
        COLORREF cr;
    };
    // At this date the rays at multiples of 60 degrees meet vertices and have the full radius,
    // while those at 90 and 270 meet the middle of a side and are shorter. The order is that of
    // GetRay's index.
    const Ray rays[] = {{0, R, RGB(30, 116, 162)},   {90, nSideCentre, RGB(30, 116, 162)},
                        {180, R, RGB(30, 116, 162)}, {270, nSideCentre, RGB(30, 116, 162)},
                        {120, R, RGB(255, 255, 0)},  {240, R, RGB(255, 255, 0)}};
    for (int i = 0; i < 6; i++)
    {
        int nAngle, nLength;
        hexagon.GetRay(i, &nAngle, &nLength);
        EXPECT_EQ(rays[i].nAngle, nAngle) << i;
        // One pixel of tolerance covers the cut to whole numbers.
        EXPECT_NEAR(rays[i].nLength, nLength, 1) << i;
        // Drawn halfway out.
        const double d = nAngle * GANN_RADIANS;
        // The y part is subtracted because angles turn anticlockwise while y grows downwards on
        // the canvas.
        const int x = hexagon.m_nCentreX + (int)(cos(d) * nLength / 2), y = hexagon.m_nCentreY - (int)(sin(d) * nLength / 2);
        EXPECT_TRUE(canvas.Near(rays[i].cr, x, y)) << i;
    }
    // Other dates turn the rays: 21 June is 90 degrees on.
    GannHexagonParams june = {10, 0.1, 20080621};
    hexagon.TakeParams(june);
    hexagon.Recalc();
    // The dates are 92 days apart, so a plain day count taken as degrees would fail here.
    EXPECT_EQ(90, hexagon.m_nTimeAngle);
}

TEST_F(GannTools, ThreeClicksOnANumberLeaveItUnmarked)
{
    Canvas canvas(700, 720);
    CDrawGannHexagon hexagon;
    Place(hexagon, 700, 720);
    GannHexagonParams params = {10, 0.1, 20080321};
    hexagon.TakeParams(params);
    hexagon.Draw(canvas.DC(), 0, 0);
    // Looked up after Draw, because the label has a rectangle to click on only once it has been
    // laid out.
    GannHexLabel* pLabel = hexagon.FindLabel(40);
    const POINT pt = {(pLabel->rect.left + pLabel->rect.right) / 2, (pLabel->rect.top + pLabel->rect.bottom) / 2};
    // Each click moves the mark one step on, 0 to 1 to 2 and back to 0.
    const long alMarks[] = {1, 2, 0};
    for (long lMark : alMarks)
    {
        ASSERT_EQ(1, hexagon.ClickAt(1, pt));
        EXPECT_EQ(lMark, hexagon.FindLabel(40)->lFlags & GANN_MARK_MASK);
    }
    // A marked number keeps its mark through a recalculation and is boxed
    // in the rise colour.
    hexagon.ClickAt(1, pt);
    // The fourth click has set mark 1 again. Clearing the flag makes Draw redo the layout, which
    // must not wipe the mark.
    hexagon.m_nCalculated = 0;
    hexagon.Draw(canvas.DC(), 0, 0);
    EXPECT_EQ(1, hexagon.FindLabel(40)->lFlags & GANN_MARK_MASK);
    const RECT& rect = hexagon.FindLabel(40)->rect;
    // The middle of the left edge is a point on the box's outline, away from the digits.
    EXPECT_EQ(GannColorOf(GANN_COLOR_RISE, 0), canvas.At(rect.left, (rect.top + rect.bottom) / 2));
    // No label there: nothing changes.
    const POINT none = {2, 700};
    // This point is near the lower left corner of the canvas, outside the hexagon, and the return
    // value 0 says that no label was hit.
    EXPECT_EQ(0, hexagon.ClickAt(1, none));
}

// ---- the page ----

namespace {

class GannPage : public GannTools
{
protected:
    void SetUp() override
    {
        PageCreation creation;
        creation.nClass = PAGE_CLASS_GANN;
        creation.pHost = &m_host;
        creation.pEntry = Stock(0x1101, "600000");
        // CreateChartPage picks the class from nClass. Had it made some other page, the cast would
        // give null and the assertion below would stop the test.
        m_pPage.reset(dynamic_cast<CCutGannAnalysis*>(CreateChartPage(creation)));
        ASSERT_TRUE(m_pPage != nullptr);
        m_pPage->RegisterWithView(&m_host, 1);
        const RECT rect = {0, 0, 600, 620};
        m_pPage->SetRect(&rect, NULL);
    }
    // Shows the tool for 'p', the square, or 'q', the hexagon, as the page's current one.
    // SetStockInfo has to come before CreateTool, which is passed only the security and must take
    // the sub-kind from the record.
    CDrawGannBase* Open(int nSubKind)
    {
        StockInfoRecord record;
        record.lValue = 116;
        record.lKindWord = nSubKind;
        record.key = Stock(0x1101, "600000")->m_key;
        m_pPage->SetStockInfo(&record);
        m_pPage->CreateTool(Stock(0x1101, "600000"));
        return m_pPage->GetTool();
    }
    // Declared before the page so that it is destroyed after it: members go in reverse order, and
    // the page is registered with this host.
    TestHost m_host;
    std::unique_ptr<CCutGannAnalysis> m_pPage;
};

} // namespace

TEST_F(GannPage, TheSquareStartsAtTheSecurityPriceAndIsKeptBetweenTools)
{
    StockEntry* pEntry = Stock(0x1101, "600000");
    pEntry->m_lRefPrice = 12340;
    CDrawGannBase* pSquare = Open('p');
    ASSERT_TRUE(dynamic_cast<CDrawGannSquare*>(pSquare) != nullptr);
    const int nUnit = GetPriceUnit(&pEntry->m_key);
    // The entry holds the price as a whole number; dividing by the price unit gives the real one.
    // With a unit of 1000, 12340 would be 12.34.
    EXPECT_FLOAT_EQ((float)(12340.0 / nUnit), pSquare->m_fStartPrice);
    EXPECT_EQ(GetDisplayDecimals(&pEntry->m_key), pSquare->m_nDecimals);
    EXPECT_EQ(GANN_SQUARE_ID, pSquare->GetId());
    EXPECT_EQ(CString("[江恩正方]"), pSquare->GetName());
    EXPECT_EQ(GANN_SQUARE_MENU, m_pPage->GetMenuId());
    // Other parameters on the square, then the hexagon, then the square again.
    static_cast<CDrawGannSquare*>(pSquare)->TakeParams(SquareParams(5, 1, 13, 1, 1));
    CDrawGannBase* pHexagon = Open('q');
    ASSERT_TRUE(dynamic_cast<CDrawGannHexagon*>(pHexagon) != nullptr);
    EXPECT_EQ(GANN_HEXAGON_MENU, m_pPage->GetMenuId());
    EXPECT_FALSE(pSquare->IsVisible());
    // The price changes while the square is hidden, so reopening it can show what is kept and what
    // is read anew.
    pEntry->m_lRefPrice = 15000;
    // The same pointer comes back: switching tools hides the square and does not destroy it.
    EXPECT_EQ(pSquare, Open('p'));
    EXPECT_TRUE(pSquare->IsVisible());
    EXPECT_FALSE(pHexagon->IsVisible());
    CDrawGannSquare* pAgain = static_cast<CDrawGannSquare*>(pSquare);
    EXPECT_EQ(13, pAgain->m_nColumns);
    EXPECT_EQ(1, pAgain->m_cSupport);
    EXPECT_FLOAT_EQ(1.0f, pAgain->m_fFactor);
    // Cell count, direction and factor survive the switch, but the start price is taken again from
    // the security and replaces the 5 set above.
    EXPECT_FLOAT_EQ((float)(15000.0 / nUnit), pAgain->m_fStartPrice);
    // The new start price leaves the cells out of date, so the next Draw has to calculate them
    // again.
    EXPECT_EQ(0, pAgain->m_nCalculated);
    // Both are children and figures of the page, in the view's list.
    EXPECT_EQ(2, m_pPage->GetFigureCount());
    EXPECT_TRUE(m_host.GetFigureList()->Find(pHexagon) != NULL);
    // Stock hands out the same entry on each call, so the price is put back for whatever test uses
    // this security next.
    pEntry->m_lRefPrice = 10000;
}

TEST_F(GannPage, AnotherSubKindLogsAndShowsNoTool)
{
    // The log is emptied first so that the text found below can only come from this test.
    markettest::ClearRunLog();
    EXPECT_EQ(nullptr, Open('r'));
    const std::string strLog = markettest::ReadRunLog();
    EXPECT_NE(std::string::npos, strLog.find("分配内存错误")) << strLog;
    EXPECT_NE(std::string::npos, strLog.find("104")) << strLog;
    // Without a tool the page must still answer: the key is reported as not handled, there is no
    // menu and no dialog opens.
    EXPECT_EQ(0, m_pPage->OnKeyDown(VK_NEXT, 1, 0, &m_host));
    EXPECT_EQ(-1, m_pPage->GetMenuId());
    EXPECT_EQ(0, m_pPage->OpenParamDialog());
}

TEST_F(GannPage, KeysZoomShiftAndResetTheTool)
{
    CDrawGannBase* pTool = Open('p');
    ASSERT_TRUE(pTool != nullptr);
    Canvas canvas(600, 620);
    pTool->Draw(canvas.DC(), 0, 0);
    // The flag has to be 1 here, or the check after the End key could not tell whether that key
    // cleared it.
    ASSERT_EQ(1, pTool->m_nCalculated);
    // End at zoom 10: no recalculation asked.
    EXPECT_EQ(1, m_pPage->OnKeyDown(VK_END, 1, 0, &m_host));
    EXPECT_EQ(10, pTool->m_nZoom);
    EXPECT_EQ(1, pTool->m_nCalculated);
    struct Case
    {
        UINT nKey;
        int nTimes, nZoom, x, y;
    };
    // The cases build on each other. Eight steps down from 10 stop at the lower limit 5, and
    // twenty up from there stop at 20. Arrows shift by 2 pixels, End resets only the zoom and Home
    // only the offset. Other keys change nothing, yet still return 1.
    const Case cases[] = {
        {VK_PRIOR, 8, 5, 0, 0},  {VK_NEXT, 20, 20, 0, 0}, {VK_LEFT, 3, 20, -6, 0}, {VK_UP, 1, 20, -6, -2},
        {VK_RIGHT, 1, 20, -4, -2}, {VK_DOWN, 2, 20, -4, 2}, {VK_END, 1, 10, -4, 2}, {VK_HOME, 1, 10, 0, 0},
        {'A', 1, 10, 0, 0},       {VK_F1, 1, 10, 0, 0},
    };
    for (const Case& c : cases)
    {
        for (int i = 0; i < c.nTimes; i++)
            EXPECT_EQ(1, m_pPage->OnKeyDown(c.nKey, 1, 0, &m_host)) << c.nKey;
        EXPECT_EQ(c.nZoom, pTool->m_nZoom) << c.nKey;
        EXPECT_EQ(c.x, pTool->m_ptOffset.x) << c.nKey;
        EXPECT_EQ(c.y, pTool->m_ptOffset.y) << c.nKey;
    }
    // The zoom scales the drawing area.
    pTool->m_nZoom = 5;
    // Zoom 10 is full size, so 5 halves the 600 x 620 area. Both sides come to 300 because 20
    // pixels of the height are not part of the scaled square.
    EXPECT_EQ(300, pTool->GetScaledRect().Width());
    EXPECT_EQ(300, pTool->GetScaledRect().Height());
}
