// Drawing through CDC into a memory DC, checked pixel by pixel.
#include "Canvas.h"

namespace {
// Draws through CDC into a white 64x48 memory canvas and judges the calls by the pixels they
// leave, their return values and the DC state read back. gtest builds a new fixture object for
// each test, so a test starts with a blank canvas and a DC in its default state. Many checks count
// a colour twice, in the target rectangle and over the whole canvas: equal counts show that
// nothing spilled outside. Pens and brushes local to a test must leave the DC before the test body
// ends, because the canvas outlives them.
const COLORREF white = RGB(255, 255, 255);
const COLORREF red = RGB(255, 0, 0);
const COLORREF green = RGB(0, 128, 0);
const COLORREF blue = RGB(0, 0, 255);

class DrawingTest : public testing::Test
{
protected:
    Canvas canvas{ 64, 48 };
    // Bound to the canvas's own DC, so it must stay declared after canvas: members are initialised
    // in order of declaration.
    CDC& dc = canvas.dc();
    // Runs while the canvas still exists, so a failed test's picture can be saved. The clean-up
    // then deletes the temporary wrappers that SelectObject handed out, and pointers to them end
    // here.
    void TearDown() override
    {
        SaveIfFailed(canvas);
        AfxDeleteTempMaps();
    }
};
}

TEST_F(DrawingTest, FillSolidRectFillsExactlyAndLeavesBkColour)
{
    // Green first, so that finding red afterwards proves that the fill itself changed the
    // background colour.
    dc.SetBkColor(green);
    dc.FillSolidRect(CRect(10, 5, 30, 15), red);
    EXPECT_EQ(canvas.CountColour(CRect(10, 5, 30, 15), red), 20 * 10);
    EXPECT_EQ(canvas.CountColour(CRect(0, 0, 64, 48), red), 20 * 10);
    EXPECT_EQ(dc.GetBkColor(), red);   // as the framework leaves it

    // Negative extents reach left and up from the origin point.
    dc.FillSolidRect(50, 40, -5, -3, blue);
    // From x = 50 - 5 = 45 up to 50 and y = 40 - 3 = 37 up to 40: 5 * 3 = 15 pixels.
    EXPECT_EQ(canvas.CountColour(CRect(45, 37, 50, 40), blue), 15);
    EXPECT_EQ(canvas.CountColour(CRect(0, 0, 64, 48), blue), 15);
}

TEST_F(DrawingTest, RectangleFramesWithPenAndFillsWithBrush)
{
    CPen pen(PS_SOLID, 1, blue);
    CBrush brush(green);
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    ASSERT_TRUE(dc.Rectangle(10, 10, 20, 18));
    // Both objects go out of the DC before they are destroyed, since GDI does not delete a pen or
    // brush that is still selected.
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);

    // The right and bottom coordinates are outside the figure.
    EXPECT_EQ(canvas.CountNot(CRect(0, 0, 64, 48), white), 10 * 8);
    // Inside the one-pixel border lie x = 11 to 18 and y = 11 to 16.
    EXPECT_EQ(canvas.CountColour(CRect(11, 11, 19, 17), green), 8 * 6);
    for (int x = 10; x < 20; ++x)
    {
        // The top row is 10 and the bottom row 18 - 1 = 17; the streamed coordinate names the
        // pixel in a failure message.
        EXPECT_EQ(canvas.Pixel(x, 10), blue) << x;
        EXPECT_EQ(canvas.Pixel(x, 17), blue) << x;
    }
    for (int y = 10; y < 18; ++y)
    {
        EXPECT_EQ(canvas.Pixel(10, y), blue) << y;
        EXPECT_EQ(canvas.Pixel(19, y), blue) << y;
    }
}

TEST_F(DrawingTest, LineToLeavesOutTheEndPointAndMovesThePosition)
{
    CPen pen(PS_SOLID, 1, red);
    CPen* pOld = dc.SelectObject(&pen);
    // MoveTo returns the position before the move, which is the origin in a new DC.
    EXPECT_EQ(dc.MoveTo(5, 7), CPoint(0, 0));
    EXPECT_TRUE(dc.LineTo(15, 7));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(15, 7));
    EXPECT_TRUE(dc.LineTo(CPoint(15, 20)));
    dc.SelectObject(pOld);

    EXPECT_EQ(canvas.CountColour(CRect(5, 7, 15, 8), red), 10);
    EXPECT_EQ(canvas.Pixel(4, 7), white);
    // (15, 7) is drawn by the second line, (15, 20) by none.
    EXPECT_EQ(canvas.CountColour(CRect(15, 7, 16, 20), red), 13);
    EXPECT_EQ(canvas.Pixel(15, 20), white);
    // 10 pixels of the first line and 13 of the second, none counted twice.
    EXPECT_EQ(canvas.CountColour(CRect(0, 0, 64, 48), red), 23);
}

TEST_F(DrawingTest, Draw3dRectEdgeColours)
{
    // The light colour is near white but not equal to it, so the CountNot checks against white
    // still see the top and left edges.
    const COLORREF hi = RGB(250, 250, 250), lo = RGB(64, 64, 64);
    dc.Draw3dRect(CRect(10, 10, 20, 16), hi, lo);

    EXPECT_EQ(canvas.CountColour(CRect(10, 10, 19, 11), hi), 9);    // top, less the corner
    EXPECT_EQ(canvas.CountColour(CRect(10, 10, 11, 15), hi), 5);    // left, less the corner
    EXPECT_EQ(canvas.CountColour(CRect(19, 10, 20, 16), lo), 6);    // right with top-right corner
    EXPECT_EQ(canvas.CountColour(CRect(10, 15, 20, 16), lo), 10);   // bottom with bottom-left corner
    EXPECT_EQ(canvas.CountNot(CRect(11, 11, 19, 15), white), 0);    // inside untouched
    EXPECT_EQ(canvas.CountNot(CRect(0, 0, 64, 48), white), 2 * 10 + 2 * 6 - 4);   // a 10x6 outline
}

TEST_F(DrawingTest, ClippingAndSavedStates)
{
    // The saved state covers the clip region and the text colour, both of which are changed below
    // and checked after RestoreDC.
    int nSaved = dc.SaveDC();
    ASSERT_NE(nSaved, 0);
    EXPECT_NE(dc.IntersectClipRect(10, 10, 20, 20), ERROR);
    // Cutting the two left columns off the 10x10 square leaves 12 to 20 by 10 to 20, still one
    // rectangle and so a simple region.
    EXPECT_EQ(dc.ExcludeClipRect(CRect(10, 10, 12, 20)), SIMPLEREGION);
    CRect rcClip;
    EXPECT_EQ(dc.GetClipBox(&rcClip), SIMPLEREGION);
    EXPECT_EQ(rcClip, CRect(12, 10, 20, 20));
    EXPECT_TRUE(dc.PtVisible(12, 10));
    EXPECT_FALSE(dc.PtVisible(CPoint(11, 10)));
    // This rectangle shares only the pixel (12, 10) with the clip region, and that is enough. The
    // next one ends at x = 10, left of the region.
    EXPECT_TRUE(dc.RectVisible(CRect(0, 0, 13, 11)));
    EXPECT_FALSE(dc.RectVisible(CRect(0, 0, 10, 48)));
    dc.SetTextColor(blue);
    dc.FillSolidRect(0, 0, 64, 48, red);
    // The fill asks for the whole canvas, but only the 8 columns and 10 rows of the clip region
    // take it.
    EXPECT_EQ(canvas.CountColour(CRect(0, 0, 64, 48), red), 8 * 10);
    EXPECT_TRUE(dc.RestoreDC(nSaved));

    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetClipBox(&rcClip), SIMPLEREGION);
    EXPECT_EQ(rcClip, CRect(0, 0, 64, 48));

    CRgn rgn;
    rgn.CreateEllipticRgn(0, 0, 20, 20);
    // An ellipse is not a single rectangle, hence a complex region; the corner (0, 0) of its
    // bounding box is clipped away.
    EXPECT_EQ(dc.SelectClipRgn(&rgn), COMPLEXREGION);
    EXPECT_FALSE(dc.PtVisible(0, 0));
    EXPECT_TRUE(dc.PtVisible(10, 10));
    EXPECT_EQ(dc.SelectClipRgn(NULL), SIMPLEREGION);
    EXPECT_TRUE(dc.PtVisible(0, 0));
}

TEST_F(DrawingTest, ShapesAndFills)
{
    CBrush brush(green);
    CPen pen(PS_NULL, 0, RGB(0, 0, 0));
    dc.SelectObject(&brush);
    dc.SelectObject(&pen);

    // Null pen: the figures are the brush only.
    const POINT tri[3] = { { 0, 0 }, { 20, 0 }, { 0, 20 } };
    EXPECT_TRUE(dc.Polygon(tri, 3));
    // The slanted side runs along x + y = 20: (2, 2) gives 4 and is inside, (18, 18) gives 36 and
    // is outside.
    EXPECT_EQ(canvas.Pixel(2, 2), green);
    EXPECT_EQ(canvas.Pixel(18, 18), white);

    EXPECT_TRUE(dc.Ellipse(30, 0, 50, 20));
    EXPECT_EQ(canvas.Pixel(40, 10), green);
    EXPECT_EQ(canvas.Pixel(30, 0), white);

    // Flood fill inside a red frame stops at the frame.
    CBrush frame(red);
    dc.FrameRect(CRect(2, 25, 22, 45), &frame);
    CBrush fill(blue);
    dc.SelectObject(&fill);
    // With FLOODFILLBORDER the fill spreads from (10, 30) over any colour until it meets red. The
    // frame is one pixel wide, which leaves 18 by 18 pixels inside.
    EXPECT_TRUE(dc.ExtFloodFill(10, 30, red, FLOODFILLBORDER));
    EXPECT_EQ(canvas.CountColour(CRect(3, 26, 21, 44), blue), 18 * 18);
    EXPECT_EQ(canvas.Pixel(23, 30), white);

    // Stock objects take the place of the local brush and pen, which can then be deleted when they
    // go out of scope.
    dc.SelectStockObject(WHITE_BRUSH);
    dc.SelectStockObject(BLACK_PEN);

    EXPECT_EQ(dc.SetPixel(60, 40, red), red);
    EXPECT_EQ(dc.GetPixel(CPoint(60, 40)), red);
    // Inverting flips every colour bit, so red (255, 0, 0) becomes (0, 255, 255).
    dc.InvertRect(CRect(60, 40, 61, 41));
    EXPECT_EQ(canvas.Pixel(60, 40), RGB(0, 255, 255));
}

TEST_F(DrawingTest, BlitsStretchTransparencyAlphaAndGradient)
{
    Canvas src(8, 8, red);
    src.dc().FillSolidRect(0, 0, 4, 8, blue);   // left half blue, right half red

    EXPECT_TRUE(dc.BitBlt(0, 0, 8, 8, &src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.CountColour(CRect(0, 0, 4, 8), blue), 32);
    EXPECT_EQ(canvas.CountColour(CRect(4, 0, 8, 8), red), 32);

    EXPECT_TRUE(dc.StretchBlt(10, 0, 16, 16, &src.dc(), 0, 0, 8, 8, SRCCOPY));
    // Each 4x8 half grows by two in both directions to 8x16 = 128 pixels. The whole factor lets
    // the edge between the colours fall exactly on x = 18.
    EXPECT_EQ(canvas.CountColour(CRect(10, 0, 18, 16), blue), 128);
    EXPECT_EQ(canvas.CountColour(CRect(18, 0, 26, 16), red), 128);

    // Red is transparent: only the blue half arrives.
    EXPECT_TRUE(dc.TransparentBlt(30, 0, 8, 8, &src.dc(), 0, 0, 8, 8, red));
    EXPECT_EQ(canvas.CountColour(CRect(30, 0, 34, 8), blue), 32);
    EXPECT_EQ(canvas.CountColour(CRect(34, 0, 38, 8), white), 32);

    // A constant alpha of 128 out of 255; the last 0 means that the pixels' own alpha values are
    // not used.
    BLENDFUNCTION half = { AC_SRC_OVER, 0, 128, 0 };
    EXPECT_TRUE(dc.AlphaBlend(40, 0, 8, 8, &src.dc(), 0, 0, 8, 8, half));
    // x = 45 is source column 5, in the red half. Green and blue come to about 255 * 127 / 255 =
    // 127, with 2 allowed for rounding.
    COLORREF c = canvas.Pixel(45, 2);   // half red over white
    EXPECT_EQ(GetRValue(c), 255);
    EXPECT_NEAR(GetGValue(c), 127, 2);
    EXPECT_NEAR(GetBValue(c), 127, 2);

    // TRIVERTEX colours have 16 bits with the usual 8-bit value in the high byte, so 0xFF00 is
    // full red. The GRADIENT_RECT holds indexes into this array.
    TRIVERTEX v[2] = { { 0, 20, 0, 0, 0, 0 }, { 64, 30, 0xFF00, 0, 0, 0 } };
    GRADIENT_RECT gr = { 0, 1 };
    EXPECT_TRUE(dc.GradientFill(v, 2, &gr, 1, GRADIENT_FILL_RECT_H));
    // Red rises by about 255 / 64 = 4 per column: near 4 at x = 1 and near 247 at x = 62.
    EXPECT_LT(GetRValue(canvas.Pixel(1, 25)), 16);
    EXPECT_GT(GetRValue(canvas.Pixel(62, 25)), 240);
    EXPECT_LT(GetRValue(canvas.Pixel(20, 25)), GetRValue(canvas.Pixel(40, 25)));

    EXPECT_TRUE(dc.PatBlt(0, 40, 64, 8, BLACKNESS));
    EXPECT_EQ(canvas.CountColour(CRect(0, 40, 64, 48), RGB(0, 0, 0)), 64 * 8);
}

TEST_F(DrawingTest, MappingModesAndConversions)
{
    // The mode must come first, because MM_TEXT has fixed extents and ignores the calls that set
    // them.
    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    dc.SetWindowExt(100, 100);
    EXPECT_EQ(dc.SetViewportExt(CSize(50, 200)), CSize(1, 1));
    EXPECT_EQ(dc.SetViewportOrg(10, 20), CPoint(0, 0));
    EXPECT_EQ(dc.OffsetViewportOrg(1, 2), CPoint(10, 20));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(11, 22));

    CPoint pt(100, 100);
    dc.LPtoDP(&pt);
    // x = 100 * 50 / 100 + 11 = 61 and y = 100 * 200 / 100 + 22 = 222: scaled by the extents, then
    // moved by the viewport origin.
    EXPECT_EQ(pt, CPoint(61, 222));
    dc.DPtoLP(&pt);
    EXPECT_EQ(pt, CPoint(100, 100));

    // Sizes follow the extents only.
    CSize size(100, 100);
    dc.LPtoDP(&size);
    EXPECT_EQ(size, CSize(50, 200));
    dc.DPtoLP(&size);
    EXPECT_EQ(size, CSize(100, 100));

    CRect rc(0, 0, 10, 10);
    dc.LPtoDP(&rc);
    EXPECT_EQ(rc, CRect(11, 22, 16, 42));

    // Drawing follows the mapping: logical (0,0)-(10,10) fills device (11,22)-(16,42).
    dc.FillSolidRect(CRect(0, 0, 10, 10), red);
    EXPECT_EQ(canvas.CountColour(CRect(11, 22, 16, 42), red), 5 * 20);
    dc.SetMapMode(MM_TEXT);
    // The viewport origin counts in MM_TEXT too and would go on shifting the drawing.
    dc.SetViewportOrg(0, 0);
}

TEST_F(DrawingTest, EdgesAndFrameControlsDrawInsideTheirRectangle)
{
    CRect rcEdge(5, 5, 25, 25);
    EXPECT_TRUE(dc.DrawEdge(&rcEdge, EDGE_RAISED, BF_RECT | BF_ADJUST));
    EXPECT_EQ(rcEdge, CRect(7, 7, 23, 23));   // adjusted by the two edge pixels
    EXPECT_GT(canvas.CountNot(CRect(5, 5, 25, 25), white), 0);

    CRect rcButton(30, 5, 46, 21);
    EXPECT_TRUE(dc.DrawFrameControl(&rcButton, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
    // The look of the control comes from the system, so the test asks only that something was
    // drawn.
    EXPECT_GT(canvas.CountNot(rcButton, white), 0);

    dc.DrawFocusRect(CRect(5, 30, 25, 40));
    EXPECT_GT(canvas.CountNot(CRect(5, 30, 25, 40), white), 0);
    EXPECT_EQ(canvas.CountNot(CRect(6, 31, 24, 39), white), 0);

    EXPECT_EQ(canvas.CountNot(CRect(0, 42, 64, 48), white), 0);
}

TEST_F(DrawingTest, DragRectInvertsItsFrameAndMovesWithoutTrails)
{
    const CRect rcFirst(10, 10, 30, 30), rcSecond(14, 12, 40, 40), rcEmpty(0, 0, 0, 0);
    const CSize size(3, 3);
    dc.DrawDragRect(rcFirst, size, NULL, size);
    // A halftone frame: half of the frame's pixels change, none inside or outside.
    int nFrame = 20 * 20 - 14 * 14;
    // The frame has 400 - 196 = 204 pixels, and the halftone brush inverts 102 of them.
    EXPECT_EQ(canvas.CountNot(rcFirst, white), nFrame / 2);
    EXPECT_EQ(canvas.CountNot(CRect(13, 13, 27, 27), white), 0);
    EXPECT_EQ(canvas.CountNot(CRect(0, 0, 64, 48), white), nFrame / 2);

    // Passing the last rectangle makes the call invert the old frame again, which erases it, and
    // show the new one.
    dc.DrawDragRect(rcSecond, size, rcFirst, size);
    EXPECT_EQ(canvas.CountNot(CRect(10, 10, 14, 30), white), 0);   // the old left edge is gone
    EXPECT_GT(canvas.CountNot(CRect(37, 12, 40, 40), white), 0);   // the new right edge is there

    // An empty new rectangle only erases the last frame, so the canvas must be all white again.
    dc.DrawDragRect(rcEmpty, CSize(0, 0), rcSecond, size);
    EXPECT_EQ(canvas.CountNot(CRect(0, 0, 64, 48), white), 0);
    // Clipping is off again afterwards.
    CRect rcClip;
    dc.GetClipBox(&rcClip);
    EXPECT_EQ(rcClip, CRect(0, 0, 64, 48));
}

TEST_F(DrawingTest, PathsFillStrokeAndClip)
{
    CBrush brush(green);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    // Between BeginPath and EndPath the figures are recorded and not drawn; FillPath then paints
    // them and uses up the path.
    ASSERT_TRUE(dc.BeginPath());
    dc.Rectangle(5, 5, 15, 15);
    ASSERT_TRUE(dc.EndPath());
    ASSERT_TRUE(dc.FillPath());
    // Counted one pixel in from the edges, 8 * 8 = 64, so the exact extent of the path's border
    // does not matter.
    EXPECT_EQ(canvas.CountColour(CRect(6, 6, 14, 14), green), 64);

    CPen pen(PS_SOLID, 1, red);
    CPen* pOldPen = dc.SelectObject(&pen);
    dc.BeginPath();
    dc.MoveTo(20, 5);
    dc.LineTo(40, 5);
    dc.EndPath();
    ASSERT_TRUE(dc.StrokePath());
    EXPECT_GE(canvas.CountColour(CRect(20, 4, 41, 7), red), 20);

    // Only the path's inside takes the next fill.
    dc.BeginPath();
    dc.Rectangle(40, 20, 50, 30);
    dc.EndPath();
    ASSERT_TRUE(dc.SelectClipPath(RGN_COPY));
    dc.FillSolidRect(0, 0, 64, 48, blue);
    int nBlue = canvas.CountColour(CRect(0, 0, 64, 48), blue);
    // Equal counts mean that no blue landed outside the path's rectangle.
    EXPECT_EQ(canvas.CountColour(CRect(40, 20, 50, 30), blue), nBlue);
    EXPECT_GE(nBlue, 9 * 9);   // path rectangles may leave out the far edges
    dc.SelectClipRgn(NULL);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);
}
