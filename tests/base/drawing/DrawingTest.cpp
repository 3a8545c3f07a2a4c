// Drawing helpers, checked by pixels in a 32-bit DIB: rise and fall markers,
// gradients, 3D bars, the focus frame of the picture list, sign-coloured
// value texts and numbers with small decimals.
#include "base/DrawHelpers.h"
#include "base/PictureList.h"
#include "base/PublicData.h"
#include "fw/gdi/Canvas.h"
#include <commctrl.h>
#include <gtest/gtest.h>

// Rectangles in failure messages.
void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "(" << rc.left << "," << rc.top << ")-(" << rc.right << "," << rc.bottom << ")";
}

namespace {

const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF RISE = RGB(255, 60, 60);
const COLORREF FALL = RGB(0, 230, 0);
const COLORREF FLAT = RGB(0, 0, 200);
const COLORREF MARK = RGB(200, 0, 100);

// The bounding box of the pixels of one colour within the area; empty when
// there are none.
CRect BoundsOf(const Canvas& canvas, COLORREF cr, const CRect& rcArea = CRect(0, 0, 10000, 10000))
{
    CRect rc(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = std::max(0L, rcArea.top); y < std::min((LONG)canvas.Height(), rcArea.bottom); y++)
        for (int x = std::max(0L, rcArea.left); x < std::min((LONG)canvas.Width(), rcArea.right); x++)
            if (canvas.Pixel(x, y) == cr)
            {
                rc.left = std::min(rc.left, (LONG)x);
                rc.top = std::min(rc.top, (LONG)y);
                rc.right = std::max(rc.right, (LONG)x + 1);
                rc.bottom = std::max(rc.bottom, (LONG)y + 1);
            }
    return rc.left == INT_MAX ? CRect(0, 0, 0, 0) : rc;
}

// A polygon's pixels lie within its outline; rasterisers differ by a pixel
// at vertices and slanted edges.
#define EXPECT_BOUNDS_NEAR(expected, actual)                                \
    do                                                                      \
    {                                                                       \
        const CRect rcE = (expected), rcA = (actual);                       \
        EXPECT_TRUE(!rcA.IsRectEmpty() && abs(rcE.left - rcA.left) <= 1 &&  \
                    abs(rcE.top - rcA.top) <= 1 &&                          \
                    abs(rcE.right - rcA.right) <= 1 &&                      \
                    abs(rcE.bottom - rcA.bottom) <= 1)                      \
            << testing::PrintToString(rcE) << " vs " << testing::PrintToString(rcA); \
    } while (0)

bool SamePixels(const Canvas& a, const Canvas& b)
{
    for (int y = 0; y < a.Height(); y++)
        for (int x = 0; x < a.Width(); x++)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

// The settings' rise, fall, flat and background colours, set for the test.
class Drawing : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pData = GetDisplaySettings();
        for (int nPlace : {COLOR_MEMBER_RISE, COLOR_MEMBER_FALL, COLOR_MEMBER_FLAT, COLOR_MEMBER_BACKGROUND})
            m_aSaved[m_nSaved++] = m_pData->GetColorMember(nPlace)->m_crColor;
        m_pData->GetColorMember(COLOR_MEMBER_RISE)->m_crColor = RISE;
        m_pData->GetColorMember(COLOR_MEMBER_FALL)->m_crColor = FALL;
        m_pData->GetColorMember(COLOR_MEMBER_FLAT)->m_crColor = FLAT;
        m_pData->GetColorMember(COLOR_MEMBER_BACKGROUND)->m_crColor = RGB(0, 0, 0);
        m_font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, "Arial");
        m_small.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, "Arial");
    }
    void TearDown() override
    {
        int n = 0;
        for (int nPlace : {COLOR_MEMBER_RISE, COLOR_MEMBER_FALL, COLOR_MEMBER_FLAT, COLOR_MEMBER_BACKGROUND})
            m_pData->GetColorMember(nPlace)->m_crColor = m_aSaved[n++];
    }
    // A canvas with the test font selected and a transparent background.
    void Prepare(Canvas& canvas)
    {
        canvas.dc().SelectObject(&m_font);
        canvas.dc().SetBkMode(TRANSPARENT);
    }

    CPublicData* m_pData = NULL;
    COLORREF m_aSaved[4] = {};
    int m_nSaved = 0;
    CFont m_font, m_small;
};

} // namespace

TEST_F(Drawing, RiseAndFallMarkers)
{
    const struct
    {
        int nShape;
        bool bUp;
        CRect rcBounds;  // where the glyph drawn at (10, 10) lies
    } aCases[] = {
        {MARKGLYPH_TRIANGLE, true, CRect(10, 10, 19, 19)},
        {MARKGLYPH_TRIANGLE, false, CRect(10, 12, 19, 21)},
        {MARKGLYPH_SMALL_ARROW, true, CRect(10, 10, 22, 20)},
        {MARKGLYPH_SMALL_ARROW, false, CRect(11, 10, 21, 19)},
        {MARKGLYPH_RIGHT_TRIANGLE, true, CRect(10, 10, 15, 19)},
        {MARKGLYPH_LARGE_ARROW, true, CRect(10, 10, 22, 22)},
        {MARKGLYPH_LARGE_ARROW, false, CRect(10, 10, 22, 22)},
        {MARKGLYPH_SQUARE, true, CRect(12, 11, 9 + 10, 19)},
    };
    for (const auto& c : aCases)
    {
        Canvas canvas(40, 40);
        HGDIOBJ hOldPen = canvas.dc().SelectObject(::GetStockObject(BLACK_PEN));
        m_pData->DrawMarkGlyph(&canvas.dc(), CRect(10, 10, 20, 20), MARK, MakeMarkGlyphMode(c.nShape, c.bUp));
        EXPECT_EQ(::GetStockObject(BLACK_PEN), canvas.dc().SelectObject(hOldPen)) << "the pen is restored";
        SCOPED_TRACE(testing::Message() << "shape " << c.nShape << (c.bUp ? " up" : " down"));
        EXPECT_BOUNDS_NEAR(c.rcBounds, BoundsOf(canvas, MARK));
        // Only the glyph's colour is drawn.
        EXPECT_EQ(0, canvas.Count(CRect(0, 0, 40, 40), [](COLORREF cr) { return cr != WHITE && cr != MARK; }));
        SaveIfFailed(canvas);
    }

    // The triangles point the right way: the wide side at the bottom going up.
    Canvas up(40, 40), down(40, 40);
    m_pData->DrawMarkGlyph(&up.dc(), CRect(10, 10, 20, 20), MARK, MakeMarkGlyphMode(MARKGLYPH_TRIANGLE, true));
    m_pData->DrawMarkGlyph(&down.dc(), CRect(10, 10, 20, 20), MARK, MakeMarkGlyphMode(MARKGLYPH_TRIANGLE, false));
    EXPECT_GT(up.CountColour(CRect(10, 17, 20, 18), MARK), up.CountColour(CRect(10, 11, 20, 12), MARK));
    EXPECT_LT(down.CountColour(CRect(10, 19, 20, 20), MARK), down.CountColour(CRect(10, 13, 20, 14), MARK));

    // A square pointing down and shapes above 4 draw nothing.
    for (DWORD dwMode : {MakeMarkGlyphMode(MARKGLYPH_SQUARE, false), MakeMarkGlyphMode(5, true), (DWORD)0x7FFF0001})
    {
        Canvas canvas(40, 40);
        m_pData->DrawMarkGlyph(&canvas.dc(), CRect(10, 10, 20, 20), MARK, dwMode);
        EXPECT_EQ(0, canvas.CountNot(CRect(0, 0, 40, 40), WHITE)) << std::hex << dwMode;
    }
}

TEST_F(Drawing, LinearGradients)
{
    // One line: the start colour across the whole row.
    Canvas canvas(40, 20);
    m_pData->FillGradientRect(&canvas.dc(), 5, 8, 35, 9, 0, RGB(0, 0, 255), RGB(255, 0, 0));
    EXPECT_EQ(30, canvas.CountColour(CRect(0, 8, 40, 9), RGB(255, 0, 0)));
    EXPECT_EQ(30, canvas.CountNot(CRect(0, 0, 40, 20), WHITE));

    // Top equal to bottom, or an unknown direction: nothing.
    Canvas empty(40, 20);
    m_pData->FillGradientRect(&empty.dc(), 5, 8, 35, 8, 0, RGB(0, 0, 255), RGB(255, 0, 0));
    m_pData->FillGradientRect(&empty.dc(), 5, 0, 35, 20, 2, RGB(0, 0, 255), RGB(255, 0, 0));
    EXPECT_EQ(0, empty.CountNot(CRect(0, 0, 40, 20), WHITE));

    // Ten rows from red to blue: channel = start - step * row, truncated.
    Canvas rows(20, 20);
    m_pData->FillGradientRect(&rows.dc(), 0, 0, 20, 10, 0, RGB(0, 0, 255), RGB(255, 0, 0));
    for (int y = 0; y < 10; y++)
    {
        const float fStep = 255.0f / 10.0f;
        COLORREF crExpected = RGB((int)(255.0f - fStep * y), 0, (int)(0.0f - (-fStep) * y));
        EXPECT_EQ(crExpected, rows.Pixel(0, y)) << y;
        EXPECT_EQ(crExpected, rows.Pixel(19, y)) << y;
    }
    EXPECT_EQ(WHITE, rows.Pixel(0, 10));

    // Columns left to right.
    Canvas columns(20, 20);
    m_pData->FillGradientRect(&columns.dc(), 2, 3, 6, 7, 1, RGB(0, 0, 0), RGB(200, 100, 40));
    EXPECT_EQ(RGB(200, 100, 40), columns.Pixel(2, 3));
    EXPECT_EQ(RGB(50, 25, 10), columns.Pixel(5, 6));
    EXPECT_EQ(16, columns.CountNot(CRect(0, 0, 20, 20), WHITE));

    // Bands: one unit each, inside the rectangle.
    Canvas bands(20, 20);
    FillGradientBands(&bands.dc(), CRect(4, 2, 8, 5), RGB(0, 0, 0), RGB(200, 100, 40), true);
    EXPECT_EQ(RGB(0, 0, 0), bands.Pixel(4, 2));
    EXPECT_EQ(RGB(150, 75, 30), bands.Pixel(7, 4));
    EXPECT_EQ(12, bands.CountNot(CRect(0, 0, 20, 20), WHITE));
    FillGradientBands(&bands.dc(), CRect(10, 10, 12, 14), RGB(0, 0, 0), RGB(200, 100, 40), false);
    EXPECT_EQ(RGB(50, 25, 10), bands.Pixel(11, 11));
    // A negative start or a reversed rectangle: nothing.
    Canvas none(20, 20);
    FillGradientBands(&none.dc(), CRect(-2, 0, 10, 10), RGB(0, 0, 0), RGB(200, 100, 40), true);
    FillGradientBands(&none.dc(), CRect(10, 0, 2, 10), RGB(0, 0, 0), RGB(200, 100, 40), true);
    FillGradientBands(&none.dc(), CRect(0, 10, 10, 10), RGB(0, 0, 0), RGB(200, 100, 40), false);
    EXPECT_EQ(0, none.CountNot(CRect(0, 0, 20, 20), WHITE));
}

TEST_F(Drawing, ThreeDimensionalBars)
{
    const COLORREF crBar = RGB(200, 100, 52);
    const COLORREF crFace = RGB(192, 96, 48);  // low four bits cleared
    Canvas canvas(100, 100);
    m_pData->DrawGradientBox(&canvas.dc(), 20, 40, 60, 80, 1, crBar, RGB(0, 0, 0));

    // The front: the colour on the left, fading to black on the right, inside the box.
    EXPECT_EQ(crBar, canvas.Pixel(20, 60));
    EXPECT_EQ(RGB(5, 3, 2), canvas.Pixel(59, 60));  // band 39 of 40
    EXPECT_EQ(WHITE, canvas.Pixel(19, 60));
    EXPECT_EQ(WHITE, canvas.Pixel(40, 80));
    // Depth 10 (a quarter of the width 40): the top and right faces.
    EXPECT_EQ(crFace, canvas.Pixel(40, 35));
    EXPECT_EQ(crFace, canvas.Pixel(65, 60));
    const CRect rcFaces = BoundsOf(canvas, crFace);
    EXPECT_EQ(30, rcFaces.top);
    EXPECT_EQ(70, rcFaces.right);
    EXPECT_EQ(0, canvas.CountColour(CRect(0, 0, 100, 30), crFace));
    EXPECT_EQ(0, canvas.CountColour(CRect(70, 0, 100, 100), crFace));
    SaveIfFailed(canvas);

    // Drawn from right to left the depth is still positive: the top face lies above.
    Canvas reversed(100, 100);
    m_pData->DrawGradientBox(&reversed.dc(), 60, 40, 20, 80, 1, crBar, RGB(0, 0, 0));
    EXPECT_EQ(RGB(5, 3, 2), reversed.Pixel(59, 60));
    EXPECT_EQ(30, BoundsOf(reversed, crFace).top);

    // Any other style: a gradient from the start colour at the top to the colour.
    Canvas plain(100, 100);
    m_pData->DrawGradientBox(&plain.dc(), 10, 10, 20, 20, 0, RGB(0, 0, 250), RGB(250, 0, 0));
    EXPECT_EQ(RGB(250, 0, 0), plain.Pixel(15, 10));
    EXPECT_EQ(RGB(25, 0, 225), plain.Pixel(15, 19));
    EXPECT_EQ(100, plain.CountNot(CRect(0, 0, 100, 100), WHITE));
}

TEST_F(Drawing, FocusFrameOfThePictureList)
{
    const COLORREF crGrey = RGB(128, 128, 128);
    CPictureList pictures;
    ASSERT_TRUE(pictures.Create(16, 18, ILC_COLOR32, 1, 1));
    {
        Canvas picture(16, 18, RGB(0, 128, 0));
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&picture.dc(), 16, 18);
        CDC dc;
        dc.CreateCompatibleDC(&picture.dc());
        CBitmap* pOld = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 16, 18, RGB(0, 128, 0));
        dc.SelectObject(pOld);
        ASSERT_EQ(0, pictures.Add(&bitmap, (CBitmap*)NULL));
    }

    // No image of that number: only the frame, 12 by 14 around (100, 50), in
    // the inverse of the background (black gives white).
    Canvas frame(200, 100, crGrey);
    EXPECT_FALSE(pictures.DrawImageWithFocus(&frame.dc(), 5, 100, 50, ILD_FOCUS, CRect(0, 0, 0, 0)));
    EXPECT_EQ(CRect(99, 50, 111, 64), BoundsOf(frame, WHITE));
    EXPECT_EQ(0, frame.Count(CRect(0, 0, 200, 100), [](COLORREF cr) { return cr != WHITE && cr != RGB(128, 128, 128); }));
    EXPECT_EQ(0, frame.CountColour(CRect(100, 51, 110, 63), WHITE));  // the inside stays
    EXPECT_GT(frame.CountColour(CRect(99, 50, 100, 64), WHITE), 3);   // dotted
    EXPECT_LT(frame.CountColour(CRect(99, 50, 100, 64), WHITE), 14);
    SaveIfFailed(frame);

    // A given focus rectangle, and the image drawn after its frame.
    Canvas both(200, 100, crGrey);
    EXPECT_TRUE(pictures.DrawImageWithFocus(&both.dc(), 0, 100, 50, ILD_FOCUS | ILD_NORMAL, CRect(90, 40, 130, 80)));
    EXPECT_EQ(CRect(90, 40, 131, 81), BoundsOf(both, WHITE));
    EXPECT_EQ(16 * 18, both.CountColour(CRect(100, 50, 116, 68), RGB(0, 128, 0)));

    // Without the focus style: the image alone.
    Canvas plain(200, 100, crGrey);
    EXPECT_TRUE(pictures.DrawImageWithFocus(&plain.dc(), 0, 10, 10, ILD_NORMAL, CRect(0, 0, 0, 0)));
    EXPECT_EQ(0, plain.CountColour(CRect(0, 0, 200, 100), WHITE));
    EXPECT_EQ(CRect(10, 10, 26, 28), BoundsOf(plain, RGB(0, 128, 0)));
}

TEST_F(Drawing, SignedValueTexts)
{
    Canvas canvas(200, 40);
    Prepare(canvas);
    canvas.dc().SetTextColor(RGB(1, 2, 3));
    const CSize size = canvas.dc().GetTextExtent("1.25", 4);
    const int nWidth = m_pData->DrawSignedValueText(&canvas.dc(), "-1.25", 50, 10, (COLORREF)-1, true, true, false,
                                                    false, 0, 0, 0, (COLORREF)-1);
    EXPECT_EQ(size.cx, nWidth);
    EXPECT_EQ(RGB(1, 2, 3), canvas.dc().GetTextColor());  // restored
    // The text in the fall colour, the sign dropped; a downward triangle 10 units to its left.
    EXPECT_GT(canvas.CountColour(CRect(50, 10, 50 + size.cx, 10 + size.cy), FALL), 10);
    const int nGlyphTop = 10 + (size.cy - 10) / 2;
    EXPECT_BOUNDS_NEAR(CRect(40, nGlyphTop + 2, 49, nGlyphTop + 11), BoundsOf(canvas, FALL, CRect(0, 0, 50, 40)));
    EXPECT_EQ(0, canvas.Count(CRect(0, 0, 200, 40), [](COLORREF cr) { return cr != WHITE && cr != FALL; }));
    SaveIfFailed(canvas);

    // The same text drawn plainly gives the same text pixels.
    Canvas expected(200, 40);
    Prepare(expected);
    expected.dc().SetTextColor(FALL);
    expected.dc().TextOut(50, 10, "1.25", 4);
    m_pData->DrawMarkGlyph(&expected.dc(), CRect(40, nGlyphTop, 50, nGlyphTop + 10), FALL,
                           MakeMarkGlyphMode(MARKGLYPH_TRIANGLE, false));
    EXPECT_TRUE(SamePixels(expected, canvas));

    // A blank sign: the flat colour and no marker even with the glyph asked for.
    Canvas flat(200, 40);
    Prepare(flat);
    m_pData->DrawSignedValueText(&flat.dc(), " 0.00", 50, 10, (COLORREF)-1, true, true, false, false, 0, 0, 0,
                                 (COLORREF)-1);
    EXPECT_GT(flat.CountColour(CRect(50, 0, 200, 40), FLAT), 10);
    EXPECT_EQ(0, flat.CountNot(CRect(0, 0, 50, 40), WHITE));

    // Rise, sign kept, aligned right at 150 and centred in a band from 0 to 30.
    Canvas rise(200, 40);
    Prepare(rise);
    const CSize sizeRise = rise.dc().GetTextExtent("+3.10", 5);
    EXPECT_EQ(sizeRise.cx, m_pData->DrawSignedValueText(&rise.dc(), "+3.10", 150, 0, (COLORREF)-1, true, true, true,
                                                        true, 0, 30, 0, (COLORREF)-1));
    EXPECT_LE(BoundsOf(rise, RISE).right, 150);
    // The upward triangle at the left of the moved text, centred in 0 to 30: (30 - 0 - 10) / 2.
    const int nRiseLeft = 150 - sizeRise.cx;
    EXPECT_BOUNDS_NEAR(CRect(nRiseLeft - 10, 10, nRiseLeft - 1, 19), BoundsOf(rise, RISE, CRect(0, 0, nRiseLeft, 40)));

    // An explicit colour and no text: only the marker, which the sign still chooses.
    Canvas glyphOnly(200, 40);
    Prepare(glyphOnly);
    m_pData->DrawSignedValueText(&glyphOnly.dc(), "+1", 50, 10, MARK, true, false, false, false, 0, 0, 0,
                                 (COLORREF)-1);
    EXPECT_BOUNDS_NEAR(CRect(40, nGlyphTop, 49, nGlyphTop + 9), BoundsOf(glyphOnly, MARK));
    EXPECT_EQ(0, glyphOnly.CountNot(CRect(50, 0, 200, 40), WHITE));

    // With a DrawText format: the background behind the text, inside 2 units.
    Canvas boxed(200, 40);
    Prepare(boxed);
    const CSize sizeBoxed = boxed.dc().GetTextExtent("12", 2);
    m_pData->DrawSignedValueText(&boxed.dc(), "-12", 20, 0, (COLORREF)-1, false, true, false, false, 190, 30,
                                 DT_SINGLELINE | DT_VCENTER, RGB(255, 255, 0));
    const CRect rcBack = BoundsOf(boxed, RGB(255, 255, 0));
    EXPECT_EQ(CRect(20, 2, 20 + sizeBoxed.cx, 28), rcBack);
    EXPECT_GT(boxed.CountColour(rcBack, FALL), 10);

    EXPECT_EQ(0, m_pData->DrawSignedValueText(&boxed.dc(), "", 0, 0, (COLORREF)-1, true, true, false, false, 0, 0,
                                              0, (COLORREF)-1));
}

TEST_F(Drawing, NumbersWithSmallDecimals)
{
    struct Case
    {
        const char* pszText;
        UINT nFormat;
        const char* apszParts[3];  // drawn side by side: normal, small, normal
    } aCases[] = {
        {"12.34", DT_SINGLELINE, {"12", "34", ""}},
        {"5.20%", DT_SINGLELINE | DT_RIGHT, {"5", "20", "%"}},
        {"-0.5", DT_SINGLELINE | DT_CENTER | DT_VCENTER, {"-0", "5", ""}},
    };
    for (const Case& c : aCases)
    {
        Canvas canvas(200, 40);
        Prepare(canvas);
        CRect rc(10, 5, 190, 35);
        const int nLeft = m_pData->DrawAlignedText(canvas.dc().GetSafeHdc(), c.pszText, -1, &rc, c.nFormat,
                                                   (HFONT)m_small.GetSafeHandle(), false);

        Canvas expected(200, 40);
        Prepare(expected);
        HDC hDC = expected.dc().GetSafeHdc();
        int anWidths[3];
        for (int i = 0; i < 3; i++)
        {
            HGDIOBJ hOld = i == 1 ? SelectObject(hDC, m_small.GetSafeHandle()) : NULL;
            anWidths[i] = CPublicData::GetTextExtent(hDC, c.apszParts[i], (int)strlen(c.apszParts[i])).cx;
            if (hOld != NULL)
                SelectObject(hDC, hOld);
        }
        const int nAll = anWidths[0] + anWidths[1] + anWidths[2];
        const SIZE sizeWhole = CPublicData::GetTextExtent(hDC, c.pszText, (int)strlen(c.pszText));
        int nExpectedLeft = rc.left;
        if (c.nFormat & DT_RIGHT)
            nExpectedLeft = rc.right - nAll;
        else if (c.nFormat & DT_CENTER)
            nExpectedLeft = rc.left + (rc.Width() - nAll) / 2;
        const int nTop = (c.nFormat & DT_VCENTER) ? rc.top + (rc.Height() - sizeWhole.cy) / 2 : rc.top;
        EXPECT_EQ(nExpectedLeft, nLeft) << c.pszText;

        int x = nExpectedLeft;
        for (int i = 0; i < 3; i++)
        {
            HGDIOBJ hOld = i == 1 ? SelectObject(hDC, m_small.GetSafeHandle()) : NULL;
            TextOutA(hDC, x, nTop, c.apszParts[i], (int)strlen(c.apszParts[i]));
            if (hOld != NULL)
                SelectObject(hDC, hOld);
            x += anWidths[i];
        }
        EXPECT_TRUE(SamePixels(expected, canvas)) << c.pszText;
        EXPECT_EQ(&m_font, canvas.dc().GetCurrentFont()) << "the font is restored";
        SaveIfFailed(canvas);

        // The TextOut form draws the same.
        Canvas textOut(200, 40);
        Prepare(textOut);
        EXPECT_EQ(nLeft, m_pData->DrawAlignedText(textOut.dc().GetSafeHdc(), c.pszText, -1, &rc, c.nFormat,
                                                  (HFONT)m_small.GetSafeHandle(), true));
        EXPECT_TRUE(SamePixels(expected, textOut)) << c.pszText;
    }

    // No point, no fraction font or not single-line: DrawText with the format unchanged.
    const struct
    {
        const char* pszText;
        UINT nFormat;
        bool bFraction;
    } aPlain[] = {{"1234", DT_SINGLELINE | DT_RIGHT, true}, {"12.34", DT_SINGLELINE, false}, {"12.34", DT_RIGHT, true}};
    for (const auto& c : aPlain)
    {
        Canvas canvas(200, 40), expected(200, 40);
        Prepare(canvas);
        Prepare(expected);
        CRect rc(10, 5, 190, 35);
        m_pData->DrawAlignedText(canvas.dc().GetSafeHdc(), c.pszText, -1, &rc, c.nFormat,
                                 c.bFraction ? (HFONT)m_small.GetSafeHandle() : NULL, false);
        DrawTextA(expected.dc().GetSafeHdc(), c.pszText, -1, &rc, c.nFormat);
        EXPECT_TRUE(SamePixels(expected, canvas)) << c.pszText;
    }
}
