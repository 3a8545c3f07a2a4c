// The colour rule and the drawing helpers of the XP look.
#include "controls/ControlsTest.h"
#include "controls/HlsColor.h"
#include "controls/BufferDCXP.h"
#include "controls/BrushSelector.h"
#include "controls/PenSelector.h"
#include "controls/FontSelector.h"
#include "controls/BoldFontSelector.h"

// Checks colour arithmetic against fixed values and GDI helpers against real pixels. The colour
// tests need no device context; the others draw on a DibCanvas, whose memory can be read back
// pixel by pixel. The helpers under test do their last work in their destructors, copying a buffer
// or putting objects back, so each of those tests keeps them in an inner block and checks the
// final result after it closes.
CONTROLS_TEST_APP()

namespace {

// One call of HLSTransform and its result, with nLight and nSat as percentages. The grey rows show
// the lightness rule: +20 moves 192 a fifth of the way to 255, 192 + 12.6, cut to 204; -27 keeps
// 73% of 192, 140.16, cut to 140.
struct HlsCase
{
    COLORREF crIn;
    int nLight;
    int nSat;
    COLORREF crOut;
};

const HlsCase kHlsCases[] = {
    {RGB(192, 192, 192), 20, 0, RGB(204, 204, 204)},
    {RGB(192, 192, 192), -27, 0, RGB(140, 140, 140)},
    {RGB(212, 208, 200), 20, 0, RGB(219, 216, 210)},
    {RGB(212, 208, 200), 75, 0, RGB(243, 242, 240)},
    {RGB(49, 106, 197), 70, -57, RGB(204, 212, 225)},
    // the round trip truncates
    {RGB(212, 208, 200), 0, 0, RGB(211, 207, 200)},
    // greys stay exact greys
    {RGB(128, 128, 128), 50, 0, RGB(191, 191, 191)},
    {RGB(0, 0, 0), 100, 100, RGB(255, 255, 255)},
    {RGB(255, 255, 255), -100, 0, RGB(0, 0, 0)},
};

// Prints the value as COLORREF stores it, blue first: RGB(204, 212, 225) becomes E1D4CC. Comparing
// these strings makes a failed check show its colours in hex.
std::string Hex(COLORREF cr)
{
    char sz[16];
    wsprintfA(sz, "%06lX", (unsigned long)cr);
    return sz;
}

} // namespace

TEST(HlsColor, TransformGivesTheKitsColours)
{
    for (const HlsCase& c : kHlsCases)
        EXPECT_EQ(Hex(HLSTransform(c.crIn, c.nLight, c.nSat)), Hex(c.crOut))
            << Hex(c.crIn) << " " << c.nLight << "," << c.nSat;
}

TEST(HlsColor, PackedBytesOfKnownColours)
{
    // The order is hue, lightness, saturation, each scaled to 0..255 and truncated. Here lightness
    // is (212 + 200) / 2 = 206, saturation 12 / 98 * 255 = 31.2 and hue 40 / 360 * 255 = 28.3.
    EXPECT_EQ(RGBToHLS(RGB(212, 208, 200)), HLS(28, 206, 31));
    EXPECT_EQ(RGBToHLS(RGB(49, 106, 197)), HLS(153, 123, 153));
    // a grey has hue and saturation 0 and comes back as itself
    EXPECT_EQ(RGBToHLS(RGB(77, 77, 77)), HLS(0, 77, 0));
    EXPECT_EQ(HLSToRGB(HLS(123, 77, 0)), RGB(77, 77, 77));
}

namespace {

// A 32-bit DIB section filled with one colour, selected into a memory DC.
class DibCanvas
{
public:
    DibCanvas(int cx, int cy, COLORREF crFill) : m_cx(cx)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = cx;
        // A negative height makes the bitmap top-down, so row 0 is the top one and At can index
        // with y * m_cx + x. At 32 bits a pixel the rows need no padding.
        bi.bmiHeader.biHeight = -cy;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        m_hDC = ::CreateCompatibleDC(NULL);
        m_hBitmap = ::CreateDIBSection(m_hDC, &bi, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
        RECT rc = {0, 0, cx, cy};
        HBRUSH hbr = ::CreateSolidBrush(crFill);
        ::FillRect(m_hDC, &rc, hbr);
        ::DeleteObject(hbr);
    }
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    ~DibCanvas()
    {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    // GDI may batch its drawing, so it is flushed before the memory is read directly. The point
    // must lie inside the canvas, as nothing checks it.
    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        DWORD v = m_pBits[y * m_cx + x];
        // The DIB keeps red in bits 16 to 23 while COLORREF keeps it in the lowest byte, so the
        // channels are taken apart and repacked.
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    HDC m_hDC;

private:
    int m_cx;
    DWORD* m_pBits = NULL;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

} // namespace

TEST(BufferDCXP, CopiesOnlyItsRectangleToTheTarget)
{
    DibCanvas target(60, 40, RGB(255, 255, 255));
    RECT rc = {10, 10, 40, 30};
    {
        CBufferDCXP dc(target.m_hDC, &rc);
        // everything, including the band above and left of the rectangle
        RECT all = {0, 0, 60, 40};
        HBRUSH hbr = ::CreateSolidBrush(RGB(255, 0, 0));
        ::FillRect(dc.m_hDC, &all, hbr);
        ::DeleteObject(hbr);
        EXPECT_EQ(target.At(20, 20), RGB(255, 255, 255));   // nothing shows before the end
    }
    EXPECT_EQ(target.At(10, 10), RGB(255, 0, 0));
    // Right and bottom are exclusive: (39, 29) is the last pixel copied, and x = 40 below keeps
    // the old white.
    EXPECT_EQ(target.At(39, 29), RGB(255, 0, 0));
    EXPECT_EQ(target.At(9, 20), RGB(255, 255, 255));
    EXPECT_EQ(target.At(20, 9), RGB(255, 255, 255));
    EXPECT_EQ(target.At(40, 20), RGB(255, 255, 255));
}

TEST(BufferDCXP, EmptyRectangleTakesTheClipBox)
{
    DibCanvas target(30, 20, RGB(0, 0, 0));
    RECT rcEmpty = {0, 0, 0, 0};
    {
        CBufferDCXP dc(target.m_hDC, &rcEmpty);
        // The clip box of a memory DC is the size of its bitmap, here 30 by 20.
        EXPECT_EQ(dc.GetBufferRect().right, 30);
        EXPECT_EQ(dc.GetBufferRect().bottom, 20);
        RECT all = {0, 0, 30, 20};
        ::FillRect(dc.m_hDC, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    }
    EXPECT_EQ(target.At(29, 19), RGB(255, 255, 255));
}

TEST(Selectors, NullBrushDrawsOnlyTheFrameAndEverythingIsPutBack)
{
    DibCanvas canvas(20, 20, RGB(0, 0, 255));
    HGDIOBJ hBrushBefore = ::GetCurrentObject(canvas.m_hDC, OBJ_BRUSH);
    HGDIOBJ hPenBefore = ::GetCurrentObject(canvas.m_hDC, OBJ_PEN);
    {
        CPenSelector pen(canvas.m_hDC, RGB(255, 0, 0));
        // The colour -1 stands for no fill: the selector creates no brush of its own, and the
        // rectangle below gets a red frame while its inside stays blue.
        CBrushSelector brush(canvas.m_hDC, (COLORREF)-1);
        EXPECT_EQ(brush.m_hObject, (HGDIOBJ)NULL);
        ::Rectangle(canvas.m_hDC, 2, 2, 18, 18);
        pen.SetColor(RGB(0, 255, 0));
        EXPECT_EQ(pen.GetColor(), RGB(0, 255, 0));
        // Replaces the null brush in mid-life, so that the destructor has to restore the brush
        // from before the selector, not the one it held last.
        brush.SetColor(RGB(255, 255, 0));
        ::Rectangle(canvas.m_hDC, 0, 0, 1, 1);
    }
    EXPECT_EQ(canvas.At(2, 10), RGB(255, 0, 0));    // frame
    EXPECT_EQ(canvas.At(10, 10), RGB(0, 0, 255));   // inside stays
    EXPECT_EQ(::GetCurrentObject(canvas.m_hDC, OBJ_BRUSH), hBrushBefore);
    EXPECT_EQ(::GetCurrentObject(canvas.m_hDC, OBJ_PEN), hPenBefore);
}

TEST(Selectors, FontSelectorsRestoreFontAndTextColour)
{
    DibCanvas canvas(10, 10, RGB(0, 0, 0));
    ::SetTextColor(canvas.m_hDC, RGB(1, 2, 3));
    HGDIOBJ hFontBefore = ::GetCurrentObject(canvas.m_hDC, OBJ_FONT);
    {
        CFontSelector font(canvas.m_hDC, DEFAULT_GUI_FONT, RGB(200, 0, 0));
        EXPECT_EQ(font.GetTextColor(), RGB(200, 0, 0));
        EXPECT_EQ(::GetCurrentObject(canvas.m_hDC, OBJ_FONT), ::GetStockObject(DEFAULT_GUI_FONT));
        // Swaps the stock font for one with another face; the font found before the block must
        // still come back at its end.
        font.SetFaceName("Arial");
        LOGFONTA lf;
        ::GetObjectA(::GetCurrentObject(canvas.m_hDC, OBJ_FONT), sizeof(lf), &lf);
        EXPECT_STREQ(lf.lfFaceName, "Arial");
        {
            CBoldFontSelector bold(canvas.m_hDC, true);
            ::GetObjectA(::GetCurrentObject(canvas.m_hDC, OBJ_FONT), sizeof(lf), &lf);
            EXPECT_EQ(lf.lfWeight, FW_BOLD);
            // With nothing selected it also has nothing to restore, so the first bold selector
            // alone brings the normal weight back when the inner block ends.
            CBoldFontSelector again(canvas.m_hDC, true);   // already bold: selects nothing
            EXPECT_EQ(again.m_hObject, (HGDIOBJ)NULL);
        }
        ::GetObjectA(::GetCurrentObject(canvas.m_hDC, OBJ_FONT), sizeof(lf), &lf);
        EXPECT_NE(lf.lfWeight, FW_BOLD);
    }
    EXPECT_EQ(::GetCurrentObject(canvas.m_hDC, OBJ_FONT), hFontBefore);
    EXPECT_EQ(::GetTextColor(canvas.m_hDC), RGB(1, 2, 3));
}
