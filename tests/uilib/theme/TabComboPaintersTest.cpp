// The tab-strip area and the combo frame of the three looks, by pixels of
// memory DCs.
#include "uilib/UxTestCanvas.h"
#include "uilib/theme/UxPaintManagerXP.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"

namespace {

// An unlikely colour, so that a pixel still holding it can be taken as untouched by the painter.
const COLORREF BACK = RGB(1, 2, 3);
// RGB() leaves the top byte zero, so this value can't collide with a real colour. In a custom
// colour slot it leaves the look's own colour in force.
const COLORREF NONE = (COLORREF)-1;

// The control is 60 x 22 at the canvas origin: the inner frame is
// (1, 1, 59, 21), the drop-down button its rightmost SM_CXHTHUMB pixels and
// the three-pixel gap lies left of the button.
struct Combo
{
    // Four pixels larger than the control each way. Each check makes a new Combo, so no state is
    // painted over the remains of another.
    UxCanvas24 canvas{64, 26, BACK};
    // The thumb width depends on the system, so the sample points are derived from it. With a
    // width of 17 the button starts at x = 42, and the samples for gap, button frame and button
    // face fall on x = 40, 43 and 46.
    int nButtonLeft = 59 - ::GetSystemMetrics(SM_CXHTHUMB);
    // The checks below show where the slots go: c1 colours the inner frame and the gap, c2 the
    // outer frame, and c3 the outer frame of a hot combo in the flat looks.
    void Paint(CUxPaintManager* p, bool bHot, bool bPushed, bool bEnabled, COLORREF c1 = NONE, COLORREF c2 = NONE,
        COLORREF c3 = NONE, bool bNoOuter = false)
    {
        PaintComboFrameData data(NULL, CRect(0, 0, 60, 22), bHot, bPushed, bEnabled);
        data.crCustom[0] = c1;
        data.crCustom[1] = c2;
        data.crCustom[2] = c3;
        data.bNoOuterFrame = bNoOuter;
        p->PaintComboFrame(canvas.dc(), data);
    }
    std::string Outer() const { return UxHex(canvas.Pixel(0, 0)); }
    // Needed beside Outer() because a sunken frame has one colour at the top left and another at
    // the bottom right. For a 60 x 22 control (59, 21) is the last pixel.
    std::string OuterBottomRight() const { return UxHex(canvas.Pixel(59, 21)); }
    std::string Inner() const { return UxHex(canvas.Pixel(1, 8)); }
    // The middle one of the three gap pixels, which keeps one pixel of distance from both
    // neighbours.
    std::string Gap() const { return UxHex(canvas.Pixel(nButtonLeft - 2, 10)); }
    std::string ButtonInnerFrame() const { return UxHex(canvas.Pixel(nButtonLeft + 1, 3)); }
    std::string ButtonFace() const { return UxHex(canvas.Pixel(nButtonLeft + 4, 5)); }
};

} // namespace

TEST(TabComboPainters, ClassicComboFrame)
{
    CUxPaintManager* p = UxInstallLook(RUNTIME_CLASS(CUxPaintManager));
    std::string face = UxHex(p->GetColor(1000)), hilight = UxHex(p->GetColor(1004)),
                window = UxHex(p->GetColor(COLOR_WINDOW));
    {
        Combo c;
        c.Paint(p, false, false, true);
        EXPECT_EQ(c.Outer(), face);
        EXPECT_EQ(c.Inner(), face);
        EXPECT_EQ(c.Gap(), window);
        EXPECT_EQ(c.ButtonInnerFrame(), hilight);
    }
    {
        SCOPED_TRACE("hot: a sunken outer frame, custom colours ignored");
        Combo c;
        // Custom colours are passed on purpose: the gap must still be the window colour and the
        // outer frame 1007 and 1005, so being hot outranks them in this look.
        c.Paint(p, true, false, true, RGB(200, 0, 0), RGB(0, 200, 0));
        EXPECT_EQ(c.Outer(), UxHex(p->GetColor(1007)));
        EXPECT_EQ(c.OuterBottomRight(), UxHex(p->GetColor(1005)));
        EXPECT_EQ(c.Gap(), window);
        EXPECT_EQ(c.ButtonFace(), face) << "the button is filled";
    }
    {
        SCOPED_TRACE("custom colours");
        Combo c;
        c.Paint(p, false, false, true, RGB(200, 0, 0), RGB(0, 200, 0));
        EXPECT_EQ(c.Outer(), UxHex(RGB(0, 200, 0)));
        EXPECT_EQ(c.Inner(), UxHex(RGB(200, 0, 0)));
        EXPECT_EQ(c.Gap(), UxHex(RGB(200, 0, 0)));
    }
    {
        SCOPED_TRACE("disabled");
        Combo c;
        // Disabling swaps the roles: the inner frame turns from face to highlight, and the gap
        // from window to face colour.
        c.Paint(p, false, false, false);
        EXPECT_EQ(c.Inner(), hilight);
        EXPECT_EQ(c.Gap(), face);
    }
}

TEST(TabComboPainters, FlatComboFrames)
{
    for (CRuntimeClass* pClass : {RUNTIME_CLASS(CUxPaintManagerXP), RUNTIME_CLASS(CUxPaintManagerOffice2003)})
    {
        SCOPED_TRACE(pClass->m_lpszClassName);
        CUxPaintManager* p = UxInstallLook(pClass);
        std::string face = UxHex(p->GetColor(1000)), menu = UxHex(p->GetColor(2001));
        {
            Combo c;
            c.Paint(p, false, false, true);
            EXPECT_EQ(c.Outer(), face);
            EXPECT_EQ(c.Inner(), menu);
            EXPECT_EQ(c.Gap(), UxHex(p->GetColor(COLOR_WINDOW)));
            EXPECT_EQ(c.ButtonInnerFrame(), face) << "the button face";
        }
        {
            SCOPED_TRACE("no outer frame, disabled");
            Combo c;
            // The three NONE arguments are there only to reach the last parameter. Without an
            // outer frame pixel (0, 0) must keep the canvas colour, so the painter may not even
            // clear it.
            c.Paint(p, false, false, false, NONE, NONE, NONE, true);
            EXPECT_EQ(c.Outer(), UxHex(BACK));
            EXPECT_EQ(c.Gap(), UxHex(p->GetColor(COLOR_3DFACE)));
        }
        {
            SCOPED_TRACE("custom colours");
            Combo c;
            // The second colour also reaches the frame of the drop-down button here, not just the
            // outer frame.
            c.Paint(p, false, false, true, RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200));
            EXPECT_EQ(c.Outer(), UxHex(RGB(0, 200, 0)));
            EXPECT_EQ(c.Inner(), UxHex(RGB(200, 0, 0)));
            EXPECT_EQ(c.Gap(), UxHex(RGB(200, 0, 0)));
            EXPECT_EQ(c.ButtonInnerFrame(), UxHex(RGB(0, 200, 0)));
        }
        {
            SCOPED_TRACE("hot: the third custom colour frames, 2004 marks the inside");
            Combo c;
            c.Paint(p, true, false, true, NONE, NONE, RGB(0, 0, 200));
            EXPECT_EQ(c.Outer(), UxHex(RGB(0, 0, 200)));
            EXPECT_EQ(c.Inner(), UxHex(p->GetColor(2004)));
        }
    }
}

TEST(TabComboPainters, TabClientAreaOfTheLooks)
{
    // The page shares its bottom edge with the area, so row 29 is the last row of both, and row 10
    // is the first row of the page.
    const CRect rcArea(0, 0, 40, 30), rcPage(5, 10, 35, 30);
    struct Look
    {
        CRuntimeClass* pClass;
        // The classic look fills the strip with the shadow colour when a page is drawn, but with
        // the face colour when only the area is asked for, hence two columns.
        int nArea, nAreaOnly, nPage;   // logical or system colour numbers
        int nEdgeTop, nEdgeBottom;     // -1: black
    } looks[] = {
        {RUNTIME_CLASS(CUxPaintManager), COLOR_3DSHADOW, COLOR_3DFACE, COLOR_3DFACE, COLOR_3DHILIGHT, COLOR_3DDKSHADOW},
        {RUNTIME_CLASS(CUxPaintManagerXP), 2001, 2001, 2000, -1, -1},
        {RUNTIME_CLASS(CUxPaintManagerOffice2003), 2001, 2001, 2000, -1, -1},
    };
    for (const Look& l : looks)
    {
        SCOPED_TRACE(l.pClass->m_lpszClassName);
        CUxPaintManager* p = UxInstallLook(l.pClass);
        // The marker -1 is turned into black before GetColor() could be asked for a number that
        // stands for no colour.
        auto colour = [&](int n) { return UxHex(n < 0 ? RGB(0, 0, 0) : p->GetColor(n)); };
        UxCanvas24 top(40, 30, BACK);
        // The argument 1 puts the edge line on the page's top row, 10, and leaves row 29 in the
        // page colour. With 2, below, it is the other way round. RGB(9, 9, 9) is expected at none
        // of the sampled points.
        p->PaintTabClientArea(top.dc(), rcArea, RGB(9, 9, 9), rcPage, 1, false, NULL, 0);
        EXPECT_EQ(UxHex(top.Pixel(1, 1)), colour(l.nArea));
        EXPECT_EQ(UxHex(top.Pixel(10, 15)), colour(l.nPage));
        EXPECT_EQ(UxHex(top.Pixel(10, 10)), colour(l.nEdgeTop));
        EXPECT_EQ(UxHex(top.Pixel(10, 29)), colour(l.nPage));

        UxCanvas24 bottom(40, 30, BACK);
        p->PaintTabClientArea(bottom.dc(), rcArea, RGB(9, 9, 9), rcPage, 2, false, NULL, 0);
        EXPECT_EQ(UxHex(bottom.Pixel(10, 29)), colour(l.nEdgeBottom));
        EXPECT_EQ(UxHex(bottom.Pixel(10, 10)), colour(l.nPage));

        UxCanvas24 areaOnly(40, 30, BACK);
        p->PaintTabClientArea(areaOnly.dc(), rcArea, RGB(9, 9, 9), rcPage, 1, true, NULL, 0);
        // All 1200 pixels, the page rectangle included, must have the area colour: with the flag
        // set no page is drawn.
        EXPECT_EQ(areaOnly.Count(rcArea, p->GetColor(l.nAreaOnly)), rcArea.Width() * rcArea.Height());

        // The tab buttons draw nothing.
        UxCanvas24 button(20, 20, BACK);
        p->PaintTabButton(button.dc(), CRect(0, 0, 20, 20), 0, true, true, true, true, false, false, NULL, 0);
        EXPECT_EQ(button.Count(CRect(0, 0, 20, 20), BACK), 400);
    }
}

TEST(TabComboPainters, TabItemBodies)
{
    const CRect rcItem(10, 10, 60, 30), rcText(14, 12, 56, 28);
    struct Look
    {
        CRuntimeClass* pClass;
        bool bGrouped;
        // The last two are text colours. Only ungrouped tabs of the flat looks grey the text of
        // unselected tabs; grouped ones use system colours throughout.
        int nFace, nLight, nDark, nSelectedText, nOtherText;
    } looks[] = {
        {RUNTIME_CLASS(CUxPaintManager), false, COLOR_3DFACE, COLOR_3DHILIGHT, COLOR_3DDKSHADOW, COLOR_BTNTEXT,
            COLOR_BTNTEXT},
        {RUNTIME_CLASS(CUxPaintManagerXP), false, 2000, COLOR_3DHILIGHT, COLOR_3DDKSHADOW, COLOR_BTNTEXT,
            COLOR_3DSHADOW},
        {RUNTIME_CLASS(CUxPaintManagerXP), true, COLOR_3DFACE, COLOR_3DSHADOW, COLOR_3DSHADOW, COLOR_BTNTEXT,
            COLOR_BTNTEXT},
        {RUNTIME_CLASS(CUxPaintManagerOffice2003), false, 2000, COLOR_3DHILIGHT, COLOR_3DDKSHADOW, COLOR_BTNTEXT,
            COLOR_3DSHADOW},
    };
    for (const Look& l : looks)
    {
        SCOPED_TRACE(std::string(l.pClass->m_lpszClassName) + (l.bGrouped ? " grouped" : ""));
        CUxPaintManager* p = UxInstallLook(l.pClass);
        auto colour = [&](int n) { return UxHex(p->GetColor(n)); };
        {
            SCOPED_TRACE("selected, strip on top: 2 px larger, open toward the page below");
            UxCanvas24 c(80, 40, BACK);
            p->PaintTabItem(c.dc(), true, true, false, true, true, l.bGrouped, false, false, rcItem, CSize(0, 0), 0,
                "Tab", NULL, NULL, NULL, 0);
            // The item spans x 10 to 59 and starts at y = 10. Growing by two pixels puts its left
            // edge at x = 8, its right edge at 61 and its top at 8.
            EXPECT_EQ(UxHex(c.Pixel(8, 20)), colour(l.nLight));
            EXPECT_EQ(UxHex(c.Pixel(61, 20)), colour(l.nDark));
            EXPECT_EQ(UxHex(c.Pixel(30, 8)), colour(l.nLight));
            EXPECT_EQ(UxHex(c.Pixel(30, 29)), colour(l.nFace)) << "no line toward the page";
            EXPECT_EQ(UxHex(c.Pixel(12, 12)), colour(l.nFace));
            EXPECT_GT(c.Count(rcText, p->GetColor(l.nSelectedText)), 0) << "the text";
        }
        {
            SCOPED_TRACE("selected, strip below the page");
            UxCanvas24 c(80, 40, BACK);
            p->PaintTabItem(c.dc(), false, true, false, true, true, l.bGrouped, false, false, rcItem, CSize(0, 0), 0,
                "", NULL, NULL, NULL, 0);
            // Mirrored: the closing line is now at y = 31, two pixels below the last row of the
            // item, and the side toward the page above stays open.
            EXPECT_EQ(UxHex(c.Pixel(30, 31)), colour(l.nDark));
            EXPECT_EQ(UxHex(c.Pixel(30, 10)), colour(l.nFace));
        }
        {
            SCOPED_TRACE("other tabs: only a separator line at the end");
            UxCanvas24 c(80, 40, BACK);
            p->PaintTabItem(c.dc(), true, true, false, false, true, l.bGrouped, false, false, rcItem, CSize(0, 0), 0,
                "Tab", NULL, NULL, NULL, 0);
            // The separator takes the last column of the item but stops short of its top, so (59,
            // 11) is still background. The missing fill at (12, 12) shows that the tab has no
            // body.
            EXPECT_EQ(UxHex(c.Pixel(59, 20)), colour(COLOR_3DSHADOW));
            EXPECT_EQ(UxHex(c.Pixel(59, 11)), UxHex(BACK));
            EXPECT_EQ(UxHex(c.Pixel(12, 12)), UxHex(BACK));
            // The separator can have the same colour as the text. rcText ends before x = 56, so
            // the line at 59 can't be mistaken for a glyph.
            EXPECT_GT(c.Count(rcText, p->GetColor(l.nOtherText)), 0) << "the text";
        }
    }
}
