// The painters, by pixels of memory DCs: push buttons in their states,
// system command glyphs, menu items and separators.
#include "uilib/UxTestCanvas.h"
#include "uilib/theme/UxPaintManagerXP.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"

namespace {

const COLORREF WHITE = RGB(255, 255, 255);

// These two paint a fill with a one-pixel frame. The base class draws its hot button with a double
// frame, so it joins only the tests whose expectations hold for all three looks.
CRuntimeClass* const kFlatLooks[] = {RUNTIME_CLASS(CUxPaintManagerXP), RUNTIME_CLASS(CUxPaintManagerOffice2003)};
CRuntimeClass* const kAllLooks[] = {RUNTIME_CLASS(CUxPaintManager), RUNTIME_CLASS(CUxPaintManagerXP),
    RUNTIME_CLASS(CUxPaintManagerOffice2003)};

// Only the rectangle, the text and the three state flags can vary; the other arguments are fixed.
// Two buttons built here therefore differ on the canvas only through what the test passed in.
PaintPushButtonData FlatButton(const RECT& rc, bool bHot, bool bPushed, bool bEnabled, const char* pszText = "")
{
    return PaintPushButtonData(NULL, true, rc, pszText, true, bHot, bPushed, false, bEnabled, true, false, false,
        false);
}

} // namespace

TEST(Painters, HotAndPressedFlatButtonsOfTheFlatLooks)
{
    for (CRuntimeClass* pClass : kFlatLooks)
    {
        // The expected colours come from the same installed manager that paints, looked up by
        // number, so the test holds under whatever system colours are set.
        CUxPaintManager* p = UxInstallLook(pClass);
        // The button is 40 x 22 and sits two pixels inside a 50 x 30 canvas. The white margin is
        // what lets the check of pixel (1, 1) notice painting outside the rectangle.
        const CRect rc(2, 2, 42, 24);
        struct Case
        {
            bool bHot, bPushed;
            int nFill, nFrame;
        };
        // Hot alone and pressed alone look the same, fill 1001. Only both together give the
        // pressed fill 2003, and the frame is 2004 in each case.
        const Case cases[] = {
            {true, false, 1001, 2004},
            {true, true, 2003, 2004},
            {false, true, 1001, 2004},
        };
        for (const Case& c : cases)
        {
            UxCanvas24 canvas(50, 30, WHITE);
            PaintPushButtonData data = FlatButton(rc, c.bHot, c.bPushed, true);
            p->PaintPushButton(canvas.dc(), data);
            const std::string strCase = std::string(pClass->m_lpszClassName) + (c.bHot ? " hot" : "")
                + (c.bPushed ? " pressed" : "");
            EXPECT_EQ(UxHex(canvas.Pixel(20, 12)), UxHex(p->GetColor(c.nFill))) << strCase;
            const CRect rcInside(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1);
            // The inside is 38 x 20, so exactly 760 pixels must have the fill colour; one stray
            // pixel fails the check.
            EXPECT_EQ(canvas.Count(rcInside, p->GetColor(c.nFill)), rcInside.Width() * rcInside.Height()) << strCase;
            // the frame: the one-pixel ring of the rectangle
            const int nRing = 2 * (rc.Width() + rc.Height()) - 4;
            // The four corners belong to two sides each, hence the minus 4: 2 * (40 + 22) - 4 =
            // 120. Subtracting the inside count keeps the result right even if fill and frame
            // share a colour, as 880 - 760 is also 120.
            EXPECT_EQ(canvas.Count(rc, p->GetColor(c.nFrame)) - canvas.Count(rcInside, p->GetColor(c.nFrame)), nRing)
                << strCase;
            EXPECT_EQ(canvas.Pixel(1, 1), WHITE) << strCase;
        }
        // a normal flat button: face 1000, no frame
        UxCanvas24 canvas(50, 30, WHITE);
        PaintPushButtonData data = FlatButton(rc, false, false, true);
        p->PaintPushButton(canvas.dc(), data);
        // The count must reach the full 880 pixels, so a frame in another colour would show up as
        // a shortfall.
        EXPECT_EQ(canvas.Count(rc, p->GetColor(1000)), rc.Width() * rc.Height()) << pClass->m_lpszClassName;
    }
}

TEST(Painters, ADisabledButtonShowsNoHotFrameAndNoFocusRectangle)
{
    for (CRuntimeClass* pClass : kAllLooks)
    {
        CUxPaintManager* p = UxInstallLook(pClass);
        const CRect rc(2, 2, 42, 24);
        UxCanvas24 hot(50, 30, WHITE), normal(50, 30, WHITE);
        PaintPushButtonData data = FlatButton(rc, true, false, false);
        data.bDrawFocusRect = 1;
        p->PaintPushButton(hot.dc(), data);
        // The painter takes the data by reference and clears both flags in the caller's object
        // when the button is disabled. Data that has been painted once may therefore not hold the
        // state it was built with.
        EXPECT_FALSE(data.bHot) << pClass->m_lpszClassName;
        EXPECT_FALSE(data.bDrawFocusRect) << pClass->m_lpszClassName;
        PaintPushButtonData plain = FlatButton(rc, false, false, false);
        p->PaintPushButton(normal.dc(), plain);
        // the same pixels as a disabled button that was never hot: one face
        const COLORREF crFace = hot.Pixel(20, 12);
        // The face colour is read from the canvas, not looked up, because the looks need not agree
        // on its number. Holding both canvases to that one colour over 880 pixels proves them
        // identical inside the rectangle.
        EXPECT_EQ(hot.Count(rc, crFace), rc.Width() * rc.Height()) << pClass->m_lpszClassName;
        EXPECT_EQ(normal.Count(rc, crFace), rc.Width() * rc.Height()) << pClass->m_lpszClassName;
    }
}

TEST(Painters, SystemCommandGlyphsOnlyForTheFiveCommands)
{
    for (CRuntimeClass* pClass : kAllLooks)
    {
        CUxPaintManager* p = UxInstallLook(pClass);
        const CRect rc(0, 0, 16, 16);
        // SC_CLOSE + 1 shows that the command must match exactly: the low four bits, which Windows
        // uses internally in WM_SYSCOMMAND, are not masked off. For such numbers the 16 x 16
        // canvas keeps its 256 white pixels.
        for (UINT nCmd : {0u, 1u, (UINT)SC_MOVE, (UINT)SC_CLOSE + 1, (UINT)SC_KEYMENU, 57600u})
        {
            UxCanvas24 canvas(16, 16, WHITE);
            p->PaintSysCommandGlyph(canvas.dc(), nCmd, rc, true, false, true);
            EXPECT_EQ(canvas.Count(rc, WHITE), 256) << pClass->m_lpszClassName << " " << nCmd;
        }
        for (UINT nCmd : {(UINT)SC_CLOSE, (UINT)SC_MINIMIZE, (UINT)SC_MAXIMIZE, (UINT)SC_RESTORE, (UINT)SC_CONTEXTHELP})
        {
            UxCanvas24 canvas(16, 16, WHITE);
            p->PaintSysCommandGlyph(canvas.dc(), nCmd, rc, false, false, true);
            // The shape of a glyph is left open; more than five pixels in colour 1010 only prove
            // that something was drawn.
            EXPECT_GT(canvas.Count(rc, p->GetColor(1010)), 5) << pClass->m_lpszClassName << " " << nCmd;
        }
    }
}

TEST(Painters, RarelyUsedClassicMenuItemsShareTheirEdges)
{
    CUxPaintManager* p = UxInstallLook(RUNTIME_CLASS(CUxPaintManager));
    const CRect rc(10, 0, 110, 20);
    const COLORREF crTop = p->GetColor(COLOR_BTNSHADOW), crBottom = p->GetColor(COLOR_BTNHIGHLIGHT);
    // The last two constructor arguments decide the edges. With both true neither the top nor the
    // bottom line is drawn, with both false both lines are.
    auto paint = [&](bool bPrev, bool bNext, UxCanvas24& canvas) {
        PaintMenuItemData data(NULL, rc, 20, "", "", 0, false, true, bPrev, bNext);
        data.bEnabled = 1;
        p->PaintMenuItem(canvas.dc(), data);
    };
    // Each strip is one row high and runs from x = 7 up to but not including 114, which makes 107
    // pixels. It is wider than the item because the edges span the same width as the fill.
    const CRect rcTopRow(rc.left - 3, 0, rc.right + 4, 1), rcBottomRow(rc.left - 3, 19, rc.right + 4, 20);
    // No colour is given here; the later checks outside the item rely on the canvas starting out
    // white.
    UxCanvas24 between(130, 20), alone(130, 20);
    paint(true, true, between);
    paint(false, false, alone);
    EXPECT_EQ(between.Count(rcTopRow, crTop), 0);
    EXPECT_EQ(between.Count(rcBottomRow, crBottom), 0);
    EXPECT_EQ(alone.Count(rcTopRow, crTop), rcTopRow.Width());
    EXPECT_EQ(alone.Count(rcBottomRow, crBottom), rcBottomRow.Width());
    // the half-tone fill reaches 3 pixels left and 4 right of the item
    EXPECT_NE(between.Pixel(rc.left - 3, 10), WHITE);
    // Together the four samples pin the fill on row 10: x = 7 and 113 are painted, 6 and 114 are
    // not.
    EXPECT_EQ(between.Pixel(rc.left - 4, 10), WHITE);
    EXPECT_NE(between.Pixel(rc.right + 3, 10), WHITE);
    EXPECT_EQ(between.Pixel(rc.right + 4, 10), WHITE);
}

TEST(Painters, SelectedFlatMenuItemIsFilledAndFramed)
{
    for (CRuntimeClass* pClass : kFlatLooks)
    {
        CUxPaintManager* p = UxInstallLook(pClass);
        const CRect rc(0, 0, 120, 22);
        UxCanvas24 canvas(120, 22, WHITE);
        PaintMenuItemData data(NULL, rc, 24, "", "", 0, false, false, false, false);
        data.bEnabled = data.bSelected = 1;
        p->PaintMenuItem(canvas.dc(), data);
        EXPECT_EQ(canvas.Pixel(60, 10), p->GetColor(1001)) << pClass->m_lpszClassName;
        EXPECT_EQ(canvas.Pixel(0, 10), p->GetColor(2004)) << pClass->m_lpszClassName;
        EXPECT_EQ(canvas.Pixel(60, 20), p->GetColor(2004)) << pClass->m_lpszClassName;
        // one pixel shorter at the bottom: the last row is the text area's
        EXPECT_EQ(canvas.Pixel(60, 21), p->GetMenuBackgroundColor()) << pClass->m_lpszClassName;
    }
}

TEST(Painters, ClassicHotButtonHasItsDoubleFrame)
{
    CUxPaintManager* p = UxInstallLook(RUNTIME_CLASS(CUxPaintManager));
    const CRect rc(2, 2, 42, 24);
    UxCanvas24 canvas(50, 30, WHITE);
    PaintPushButtonData data(NULL, true, rc, "", false, true, false, false, true, false, false, false, false);
    p->PaintPushButton(canvas.dc(), data);
    // Right and bottom of a rectangle are exclusive, so (2, 2) and (41, 23) are its outermost
    // corner pixels. The outer frame has different colours there, (3, 3) belongs to the inner
    // frame and (20, 12) to the fill.
    EXPECT_EQ(canvas.Pixel(2, 2), p->GetColor(1006));
    EXPECT_EQ(canvas.Pixel(41, 23), p->GetColor(1008));
    EXPECT_EQ(canvas.Pixel(3, 3), p->GetColor(1004));
    EXPECT_EQ(canvas.Pixel(20, 12), p->GetColor(1001));
}
