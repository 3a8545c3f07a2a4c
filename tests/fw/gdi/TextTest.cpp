// Chinese (GBK) text through CFont and CDC.
#include "Canvas.h"

namespace {
const COLORREF white = RGB(255, 255, 255);

// Draws black 12-point text on a small white canvas. canvas is declared before dc, since the
// reference is bound to the canvas's own DC.
class TextTest : public testing::Test
{
protected:
    Canvas canvas{ 200, 60 };
    CDC& dc = canvas.dc();
    CFont font;
    CFont* pOldFont = NULL;

    void SetUp() override
    {
        ASSERT_TRUE(font.CreatePointFont(120, "宋体", &dc));
        pOldFont = dc.SelectObject(&font);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetBkMode(TRANSPARENT);
    }
    void TearDown() override
    {
        // The order matters: the old font goes back in before font is destroyed, as GDI does not
        // delete a selected font, and before the clean-up, since pOldFont may itself be a
        // temporary wrapper.
        SaveIfFailed(canvas);
        dc.SelectObject(pOldFont);
        AfxDeleteTempMaps();
    }
    // Text here is black on white, so the red value alone tells how dark a pixel is. The limit of
    // 160 also takes in the darker part of smoothed edges.
    bool IsInk(COLORREF c) const { return GetRValue(c) < 160; }
};
}

TEST_F(TextTest, PointFontHeightFollowsTheDCsLogicalInch)
{
    LOGFONT lf;
    ASSERT_EQ(font.GetLogFont(&lf), (int)sizeof(LOGFONT));
    // A negative height asks for the character height without internal leading. A point is 1/72
    // inch, so at 96 pixels an inch this is -(96 * 12 / 72) = -16.
    EXPECT_EQ(lf.lfHeight, -MulDiv(dc.GetDeviceCaps(LOGPIXELSY), 12, 72));
    EXPECT_STREQ(lf.lfFaceName, "宋体");

    // In tenths of a millimetre a 12-point font is about 42 units high.
    CDC dcMetric;
    ASSERT_TRUE(dcMetric.CreateCompatibleDC(&dc));
    dcMetric.SetMapMode(MM_LOMETRIC);
    CFont fontMetric;
    ASSERT_TRUE(fontMetric.CreatePointFont(120, "宋体", &dcMetric));
    ASSERT_NE(fontMetric.GetLogFont(&lf), 0);
    // 12/72 inch is 4.23 mm, or 42.3 tenths; the tolerance leaves room for rounding on the way
    // through device units.
    EXPECT_NEAR(lf.lfHeight, -42, 2);
}

TEST_F(TextTest, ChineseTextIsDrawnInsideItsExtent)
{
    const CString text("上证指数");
    ASSERT_EQ(text.GetLength(), 8);   // four double-byte characters

    // The second argument counts bytes, so one character is 2 and two are 4.
    CSize one = dc.GetTextExtent("上", 2);
    CSize two = dc.GetTextExtent("上证", 4);
    EXPECT_GT(one.cx, 8);
    EXPECT_NEAR(two.cx, 2 * one.cx, 1);
    EXPECT_EQ(two.cy, one.cy);
    CSize all = dc.GetTextExtent(text);
    EXPECT_NEAR(all.cx, 4 * one.cx, 2);
    EXPECT_EQ(dc.GetOutputTextExtent(text), all);

    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, all.cy);

    ASSERT_TRUE(dc.TextOut(10, 10, text));
    CRect rcText(CPoint(10, 10), all);
    int nInk = canvas.Count(rcText, [this](COLORREF c) { return IsInk(c); });
    // At least a twentieth of the box has to be dark, which shows that real glyphs were drawn.
    EXPECT_GT(nInk, all.cx * all.cy / 20);
    CRect rcOutside(0, 0, 200, 60);
    // Counting the whole canvas gives the same number only if no ink fell outside the text's
    // extent.
    EXPECT_EQ(canvas.Count(rcOutside, [this](COLORREF c) { return IsInk(c); }), nInk);
}

TEST_F(TextTest, DifferentCharactersHaveDifferentGlyphs)
{
    // A font without the characters would draw the same box for each.
    dc.TextOut(0, 0, "上", 2);
    dc.TextOut(40, 0, "证", 2);
    dc.TextOut(80, 0, "上", 2);
    CSize one = dc.GetTextExtent("上", 2);
    // Both count pixels that disagree. nDiff compares the two different characters, nSame the two
    // copies of the first one, so nSame has to stay 0.
    int nDiff = 0, nSame = 0;
    for (int y = 0; y < one.cy; ++y)
        for (int x = 0; x < one.cx; ++x)
        {
            nDiff += IsInk(canvas.Pixel(x, y)) != IsInk(canvas.Pixel(40 + x, y));
            nSame += IsInk(canvas.Pixel(x, y)) != IsInk(canvas.Pixel(80 + x, y));
        }
    EXPECT_GT(nDiff, 10);
    EXPECT_EQ(nSame, 0);
}

TEST_F(TextTest, DrawTextFormatsAndMeasures)
{
    CRect rc(0, 0, 200, 60);
    // DT_CALCRECT shrinks rc to the text and returns the height, so rc must be set anew before it
    // is used for drawing.
    int nHeight = dc.DrawText(CString("上证指数"), &rc, DT_CALCRECT | DT_SINGLELINE);
    CSize all = dc.GetTextExtent("上证指数", 8);
    EXPECT_EQ(rc.Width(), all.cx);
    EXPECT_EQ(nHeight, all.cy);
    EXPECT_EQ(canvas.CountNot(CRect(0, 0, 200, 60), white), 0);   // measuring draws nothing

    // Right-aligned: the ink ends at the right edge and starts after the left half.
    rc.SetRect(0, 0, 200, 30);
    // A length of -1 means the text runs to its terminating zero.
    dc.DrawText("上证指数", -1, &rc, DT_RIGHT | DT_SINGLELINE);
    EXPECT_GT(canvas.Count(CRect(200 - all.cx, 0, 200, 30), [this](COLORREF c) { return IsInk(c); }), 0);
    // One column beside the extent is left out, as a glyph's edge may reach slightly past it.
    EXPECT_EQ(canvas.Count(CRect(0, 0, 200 - all.cx - 1, 30), [this](COLORREF c) { return IsInk(c); }), 0);

    // Tabs: the second field starts at the tab stop.
    int nTab = 120;
    // Tab stops count from the origin 0 given last, so the second character starts at 120 and the
    // total width is 120 plus its own. Row 35 lies below the 30 rows of the text before, whose ink
    // is therefore not counted.
    CSize ext = dc.TabbedTextOut(0, 35, CString("上\t证"), 1, &nTab, 0);
    CSize second = dc.GetTextExtent("证", 2);
    EXPECT_EQ(ext.cx, nTab + second.cx);
    EXPECT_EQ(dc.GetTabbedTextExtent(CString("上\t证"), 1, &nTab), ext);
    EXPECT_GT(canvas.Count(CRect(nTab, 35, nTab + second.cx, 60), [this](COLORREF c) { return IsInk(c); }), 0);
}
