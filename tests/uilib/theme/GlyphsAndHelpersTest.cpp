// Glyphs and their turned copies, stepped gradients, monitor alignment and
// the fonts of the looks.
#include "uilib/UxTestCanvas.h"
#include "uilib/UxGlobals.h"
#include "uilib/theme/UxDrawHelpers.h"
#include "uilib/theme/UxGradientStrips.h"
#include "uilib/theme/UxPaintManagerXP.h"

namespace {

// Spells a glyph as text: x for a set pixel, a dot for a clear one and a slash after every row,
// the last included. Width, height and pixels all show in the string, so comparing two strings
// compares the whole glyphs, and a failed test prints a readable picture.
std::string Rows(const CUxGlyph& glyph)
{
    std::string s;
    for (int y = 0; y < glyph.Height(); y++)
    {
        for (int x = 0; x < glyph.Width(); x++)
            s += glyph.At(x, y) ? 'x' : '.';
        s += '/';
    }
    return s;
}

} // namespace

TEST(Glyphs, TurningTheDropDownArrow)
{
    const CUxGlyph& arrow = UxGlobals::DropDownArrow();
    ASSERT_EQ(Rows(arrow), "xxxxx/.xxx./..x../");
    // 90 turns clockwise and swaps the sides: 5 by 3 becomes 3 by 5. A source pixel (x, y) lands
    // at (2 - y, x), so the arrow's tip at (2, 2) moves to (0, 2).
    CUxGlyph turned(arrow, 90);
    ASSERT_EQ(turned.Width(), 3);
    ASSERT_EQ(turned.Height(), 5);
    // the top row is now the rightmost column, read from top to bottom
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(turned.At(2, i), arrow.At(i, 0)) << i;
    // The loop above compares only the top row, whose pixels are all set. The full string also
    // pins the clear pixels and the other two rows.
    EXPECT_EQ(Rows(turned), "..x/.xx/xxx/.xx/..x/");
    EXPECT_EQ(Rows(UxGlobals::DropDownArrowCw()), Rows(turned));
    EXPECT_EQ(Rows(UxGlobals::DropDownArrowCcw()), "x../xx./xxx/xx./x../");

    // Only quarter turns have an effect. Other angles leave the glyph as it was, and -90 is among
    // them: it is not taken as 270.
    for (int nDegrees : {45, -90, 360, 0})
    {
        CUxGlyph same(arrow, nDegrees);
        EXPECT_EQ(Rows(same), Rows(arrow)) << nDegrees;
    }
    // turning a glyph of constant pixels gives it an array of its own
    CUxGlyph constant(arrow.Width(), arrow.Height(), 2, NULL);
    // The copy is turned in place, and the last check then reads the arrow again. If Rotate wrote
    // into pixels that both glyphs use, the shared arrow would come out upside down for every
    // later user.
    constant.CopyFrom(arrow);
    constant.Rotate(180);
    EXPECT_EQ(Rows(constant), "..x../.xxx./xxxxx/");
    EXPECT_EQ(Rows(arrow), "xxxxx/.xxx./..x../");
}

TEST(Glyphs, DerivedGlyphsOfTheTable)
{
    // Glyph 2 is the source of two others: 3 is its half turn and 4 its turn by 270. In the same
    // way 35 is made from 32. Changing a source glyph therefore changes the derived ones too.
    const CUxGlyph& up = UxGlobals::CaptionGlyph(2);
    CUxGlyph half(up, 180);
    EXPECT_EQ(Rows(UxGlobals::CaptionGlyph(3)), Rows(half));
    // Guards the check above: if the glyph looked the same after a half turn, that check would
    // pass even with no turning done.
    EXPECT_NE(Rows(UxGlobals::CaptionGlyph(3)), Rows(up));
    CUxGlyph left(up, 270);
    EXPECT_EQ(Rows(UxGlobals::CaptionGlyph(4)), Rows(left));
    CUxGlyph pointer(UxGlobals::CaptionGlyph(32), 270);
    EXPECT_EQ(Rows(UxGlobals::CaptionGlyph(35)), Rows(pointer));
    EXPECT_EQ(Rows(UxGlobals::CaptionGlyph(1)),
        "........./.xx....xx/..xx..xx./...xxxx../....xx.../...xxxx../..xx..xx./.xx....xx/........./");
    // The width depends on the index: glyphs 0 to 27 are 9 pixels wide, those from 28 on are 11.
    // Code that centres a glyph has to ask for its width.
    for (int n = 0; n < UxGlobals::CAPTION_GLYPH_COUNT; n++)
    {
        EXPECT_EQ(UxGlobals::CaptionGlyph(n).Width(), n < 28 ? 9 : 11) << n;
        EXPECT_EQ(UxGlobals::CaptionGlyph(n).Colors(), 2) << n;
    }
    // An index outside the table gives an empty glyph, on either side of the range.
    EXPECT_TRUE(UxGlobals::CaptionGlyph(36).IsEmpty());
    EXPECT_TRUE(UxGlobals::CaptionGlyph(-1).IsEmpty());
}

TEST(Helpers, VerticalGradientRunsFromTheBottomUp)
{
    const COLORREF FROM = RGB(200, 0, 0), TO = RGB(0, 0, 200);
    UxCanvas24 canvas(10, 300);
    PaintGradientRect(canvas.dc(), CRect(0, 0, 10, 300), FROM, TO, true);
    // The first colour belongs to the bottom row and the second to the top row, the reverse of the
    // order in which y counts.
    EXPECT_EQ(UxHex(canvas.Pixel(5, 299)), UxHex(FROM));
    EXPECT_EQ(UxHex(canvas.Pixel(5, 0)), UxHex(TO));
    // the blue grows steadily upward
    EXPECT_GT(GetBValue(canvas.Pixel(5, 100)), GetBValue(canvas.Pixel(5, 200)));

    // The horizontal direction runs from left to right. Even with only 4 steps across 40 pixels
    // the first band has exactly the first colour and the last band exactly the second, so neither
    // end stops a step short.
    UxCanvas24 across(40, 4);
    PaintGradientRect(across.dc(), CRect(0, 0, 40, 4), FROM, TO, false, 4);
    EXPECT_EQ(across.Pixel(0, 0), FROM);
    EXPECT_EQ(across.Pixel(39, 3), TO);
    // an empty rectangle draws nothing
    UxCanvas24 none(10, 10);
    PaintGradientRect(none.dc(), CRect(5, 5, 5, 9), FROM, TO, true);
    // The rectangle is 4 high but has no width, from x 5 to 5. All 10 * 10 = 100 pixels must still
    // be the white the canvas starts with.
    EXPECT_EQ(none.Count(CRect(0, 0, 10, 10), RGB(255, 255, 255)), 100);
}

TEST(Helpers, GradientsFromKeptStripsHaveTheBandsPixels)
{
    // Each case painted twice from the strips (the second time from the
    // kept one), beside the bands painted one by one; items of a menu
    // taller than the first strip made make it again.
    struct Case
    {
        CRect rc;
        COLORREF crFrom, crTo;
        bool bVertical;
        UINT nSteps;
    };
    // The first three cases share colours, direction and a width of 24 but are 20, 9 and 60 high,
    // so the second is lower than the first and the third is taller. The last two use few steps:
    // 80 pixels in 7 steps do not divide evenly, while 135 pixels in 3 steps give 45 each.
    const Case cases[] = {
        {CRect(3, 2, 27, 22), RGB(250, 250, 245), RGB(200, 210, 230), false, 256},
        {CRect(0, 30, 24, 39), RGB(250, 250, 245), RGB(200, 210, 230), false, 256},
        {CRect(5, 40, 29, 100), RGB(250, 250, 245), RGB(200, 210, 230), false, 256},
        {CRect(40, 0, 60, 150), RGB(10, 120, 240), RGB(240, 10, 10), true, 256},
        {CRect(70, 10, 150, 16), RGB(0, 0, 0), RGB(255, 255, 255), false, 7},
        {CRect(160, 5, 163, 140), RGB(33, 66, 99), RGB(99, 66, 33), true, 3},
    };
    // The background differs from the end colours of every case, so a pixel left unpainted shows
    // up in the comparison and in the count at the end.
    UxCanvas24 strips(170, 160, RGB(1, 2, 3));
    UxCanvas24 bands(170, 160, RGB(1, 2, 3));
    for (int nPass = 0; nPass < 2; nPass++)
    {
        for (const Case& c : cases)
        {
            PaintGradientRect(strips.dc(), c.rc, c.crFrom, c.crTo, c.bVertical, c.nSteps);
            PaintGradientBands(bands.dc(), c.rc, c.crFrom, c.crTo, c.bVertical, c.nSteps);
        }
        // Compares the whole canvas and not just the rectangles, so a strip that paints beyond its
        // rectangle counts as a difference too.
        int nDiffer = 0;
        for (int y = 0; y < strips.Height(); y++)
            for (int x = 0; x < strips.Width(); x++)
                nDiffer += strips.Pixel(x, y) != bands.Pixel(x, y) ? 1 : 0;
        EXPECT_EQ(0, nDiffer) << "pass " << nPass;
    }
    // Not the background: every case painted.
    EXPECT_EQ(0, strips.Count(CRect(3, 2, 27, 22), RGB(1, 2, 3)));
}

TEST(Helpers, AlignRectToMonitorBringsFarRectanglesBack)
{
    CUxPaintManager::MonitorParams params;
    CUxPaintManager::GetMonitorParams(params, CPoint(10, 10));
    const CRect work(params.rcWorkArea);
    ASSERT_FALSE(work.IsRectEmpty());
    // Lies wholly outside, 50 pixels past the right edge. It has to move left by 150 until its
    // right edge meets that of the work area, with size and top unchanged.
    const CRect right(work.right + 50, work.top + 10, work.right + 150, work.top + 60);
    const CRect moved = CUxPaintManager::AlignRectToMonitor(right, true);
    EXPECT_EQ(moved.right, work.right);
    EXPECT_EQ(moved.Width(), 100);
    EXPECT_EQ(moved.top, right.top);
    // Sticks out by 80 pixels but still overlaps the work area by 20. That is enough for it to
    // stay where it is.
    const CRect overlapping(work.right - 20, work.top + 10, work.right + 80, work.top + 60);
    EXPECT_EQ(CUxPaintManager::AlignRectToMonitor(overlapping, true), overlapping);
    const CRect above(work.left + 10, work.top - 200, work.left + 60, work.top - 150);
    EXPECT_EQ(CUxPaintManager::AlignRectToMonitor(above, true).top, work.top);
}

TEST(Helpers, CheckMarkAndCutCornerFrame)
{
    UxCanvas24 canvas(20, 20, RGB(255, 255, 255));
    PaintCheckMark(canvas.dc(), 5, 5, RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(5, 7), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(5, 9), RGB(255, 255, 255));   // the inverted shadow
    EXPECT_EQ(canvas.Pixel(8, 8), RGB(0, 0, 0));
    UxCanvas24 frame(20, 20, RGB(255, 255, 255));
    // The frame starts at (2, 2) and is 10 wide and 8 high, so its last column is 2 + 10 - 1 = 11
    // and its last row 2 + 8 - 1 = 9. The corners (2, 2) and (11, 9) stay white; the top edge
    // takes the first colour, the right edge the second.
    PaintCutCornerFrame(frame.dc(), 2, 2, 10, 8, RGB(255, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(frame.Pixel(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(frame.Pixel(3, 2), RGB(255, 0, 0));
    EXPECT_EQ(frame.Pixel(11, 5), RGB(0, 0, 255));
    EXPECT_EQ(frame.Pixel(11, 9), RGB(255, 255, 255));
}

// The base font may be Tahoma (Wine's own, from fonts-wine) while the
// prefix maps the name to the CJK font: GBK texts must still render, and
// the glyph font must be the real Marlett, whose "8" is no digit.
TEST(Fonts, GbkTextRendersInTheBaseFontAndMarlettDrawsMarks)
{
    CUxPaintManager* p = UxInstallLook(RUNTIME_CLASS(CUxPaintManagerXP));
    // Draws the text on a fresh white canvas, appends one character per pixel to the string and
    // returns the number of pixels that are not white. Two texts drawn this way can be compared by
    // shape as well as by amount of ink.
    auto render = [&](int nFont, const char* pszText, std::string* pPixels) {
        UxCanvas24 canvas(64, 32, RGB(255, 255, 255));
        CFont* pOld = canvas.dc().SelectObject(&p->GetFont(nFont));
        canvas.dc().SetTextColor(RGB(0, 0, 0));
        canvas.dc().TextOut(2, 2, pszText, lstrlenA(pszText));
        // The font belongs to the paint manager and the canvas ends with this call, so the old
        // font goes back first.
        canvas.dc().SelectObject(pOld);
        int nInk = 0;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 64; x++)
            {
                const bool bInk = canvas.Pixel(x, y) != RGB(255, 255, 255);
                nInk += bInk;
                *pPixels += bInk ? 'x' : '.';
            }
        return nInk;
    };
    std::string quote, questions, marlett8, digit8;
    EXPECT_GT(render(CUxPaintManager::FONT_NORMAL, "报价", &quote), 30);
    // Question marks are what lost characters commonly turn into. They leave ink as well, so the
    // count above would not tell them from the real text; the comparison of shapes does.
    render(CUxPaintManager::FONT_NORMAL, "??", &questions);
    EXPECT_NE(quote, questions);
    EXPECT_GT(render(CUxPaintManager::FONT_GLYPH, "8", &marlett8), 5);
    render(CUxPaintManager::FONT_NORMAL, "8", &digit8);
    EXPECT_NE(marlett8, digit8);
    UxCanvas24 canvas(8, 8);
    CFont* pOld = canvas.dc().SelectObject(&p->GetFont(CUxPaintManager::FONT_GLYPH));
    // Asks for the face the font mapper really chose. The name requested when the font was created
    // would read the same even if another font had been substituted.
    char szFace[LF_FACESIZE] = "";
    ::GetTextFaceA(canvas.dc().GetSafeHdc(), LF_FACESIZE, szFace);
    canvas.dc().SelectObject(pOld);
    EXPECT_STREQ(szFace, "Marlett");
}
