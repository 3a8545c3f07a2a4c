// The colours of the looks: HLS adjustments, the Office 2003 colours from
// system colours (what Wine shows) and, through taskband colours fed in,
// from the taskbar's visual style.
#include "uilib/UxTestCanvas.h"
#include "uilib/theme/UxHls.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"

namespace {

// Feeds fixed taskband colours for the life of the object.
class TaskbandColors
{
public:
    explicit TaskbandColors(const COLORREF* pColors)
    {
        CUxPaintManagerPtr::Instance().SetFixedTaskbandColors(pColors);
    }
    // Runs also when a failed ASSERT leaves the test early, so the fixed colours cannot leak into
    // later tests.
    ~TaskbandColors() { CUxPaintManagerPtr::Instance().SetFixedTaskbandColors(NULL); }
};

} // namespace

TEST(LookColors, AdjustHlsMovesTowardTheEndsAndClamps)
{
    struct Case
    {
        COLORREF crIn;
        // Each change is a share of the way left to go: a positive one moves toward 1, a negative
        // one toward 0. For (212, 208, 200) the lightness is (212 + 200) / 2 = 206; 0.7 of the
        // remaining 49 adds about 34 and gives 240, the middle of 242 and 238.
        double dH, dL, dS;
        COLORREF crOut;
    };
    // Saturation changes keep the lightness. (49, 106, 197) has 49 + 197 = 246; with -0.5 the ends
    // become 86 and 160, still 246 together but 74 apart instead of 148. With 1.0 they become 0
    // and 246, full saturation.
    const Case cases[] = {
        // dL 0.7 on the button face: 70 % of the way to white
        {RGB(212, 208, 200), 0, 0.7, 0, RGB(242, 240, 238)},
        {RGB(49, 106, 197), 0, 0.7, 0, RGB(191, 209, 239)},
        // dS -0.5 halves the saturation
        {RGB(212, 208, 200), 0, 0, -0.5, RGB(209, 207, 203)},
        {RGB(49, 106, 197), 0, 0, -0.5, RGB(86, 114, 160)},
        // a zero delta gives the colour back
        {RGB(212, 208, 200), 0, 0, 0, RGB(212, 208, 200)},
        {RGB(10, 200, 90), 0, 0, 0, RGB(10, 200, 90)},
        {RGB(1, 2, 3), 0, 0, 0, RGB(1, 2, 3)},
        // results clamp at 1 and 0
        {RGB(49, 106, 197), 0, 1.0, 0, RGB(255, 255, 255)},
        {RGB(49, 106, 197), 0, -1.0, 0, RGB(0, 0, 0)},
        {RGB(255, 255, 255), 0, 0.5, 0, RGB(255, 255, 255)},
        {RGB(49, 106, 197), 0, 0, 1.0, RGB(0, 94, 246)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UxHex(AdjustHLS(c.crIn, c.dH, c.dL, c.dS)), UxHex(c.crOut))
            << UxHex(c.crIn) << " " << c.dH << "," << c.dL << "," << c.dS;
    // every grey and a spread of colours survive the round trip
    for (int v = 0; v < 256; v++)
        ASSERT_EQ(AdjustHLS(RGB(v, v, v), 0, 0, 0), RGB(v, v, v)) << v;
    // The steps 15, 17 and 5 all divide 255, so each channel reaches both 0 and 255. That makes 18
    // * 16 * 52 = 14976 colours, each of which must come back exactly.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 5)
                ASSERT_EQ(AdjustHLS(RGB(r, g, b), 0, 0, 0), RGB(r, g, b)) << r << "," << g << "," << b;
}

TEST(LookColors, Office2003FromSystemColours)
{
    CUxPaintManager* p = UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    CUxPaintManagerOffice2003* p2003 = DYNAMIC_DOWNCAST(CUxPaintManagerOffice2003, p);
    // DYNAMIC_DOWNCAST gives NULL for an object of another class, so this must stop the test
    // before the pointer is used.
    ASSERT_TRUE(p2003 != NULL);
    // The colours expected below are those of a screen with more than 8 bits per pixel; on a
    // lesser one the test stops here.
    ASSERT_GT(CUxPaintManager::GetScreenBitsPerPixel(), 8);
    EXPECT_EQ(p->GetColor(3000), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(p->GetColor(3001), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(p->GetColor(3013), ::GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(p->GetColor(3006), p->GetColor(3007));
    EXPECT_EQ(p->GetColor(3003), AdjustHLS(::GetSysColor(COLOR_BTNSHADOW), 0, 0.2, 0));
    // With no taskband colours there is no base colour, no toolbar edge and no button gradient,
    // and -1 stands for each. The test with taskband colours shows the same getters filled.
    EXPECT_EQ(p2003->GetBaseColor(), (COLORREF)-1);
    EXPECT_EQ(p2003->GetToolbarEdgeSlot(), -1);
    EXPECT_EQ(p2003->GetButtonGradientSlot(0), -1);

    // the area picture starts with the colour of 3001 at its top-left pixel
    CBitmap& area = p2003->GetGradientBitmap(CUxPaintManagerOffice2003::BITMAP_AREA);
    ASSERT_TRUE(area.GetSafeHandle() != NULL);
    EXPECT_EQ(p2003->GetGradientBitmapSize(CUxPaintManagerOffice2003::BITMAP_AREA), CSize(256, 256));
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    CBitmap* pOld = dc.SelectObject(&area);
    EXPECT_EQ(UxHex(dc.GetPixel(0, 0)), UxHex(p->GetColor(3001)));
    // A bitmap can be selected into only one device context at a time. This one belongs to the
    // look, so it is released before the context goes.
    dc.SelectObject(pOld);

    CSize offset;
    EXPECT_EQ(p->GetToolbarButtonOffset(offset), CSize(4, 4));
    EXPECT_EQ(p->GetIconFadeColor(), p->GetColor(15));
    EXPECT_EQ(p->GetIconFadeFactor(), 0.7);
    EXPECT_EQ(p->GetMenuShadowColor(), (COLORREF)-1);
    EXPECT_EQ(p->GetMenuCheckExtent(), std::max(18, ::GetSystemMetrics(SM_CYMENUCHECK)));

    // on a true-colour screen the half-tone brush is the solid mid colour
    LOGBRUSH lb;
    ASSERT_TRUE(::GetObjectA(p->GetHalftoneBrush().GetSafeHandle(), sizeof(lb), &lb));
    EXPECT_EQ(lb.lbStyle, (UINT)BS_SOLID);
    const COLORREF c15 = p->GetColor(15), c20 = p->GetColor(20);
    // Integer division drops the fraction toward the first argument: mid(10, 5) is 8 but mid(5,
    // 10) is 7. The order, 15 before 20, therefore matters for an exact match.
    auto mid = [](int a, int b) { return a + (b - a) / 2; };
    EXPECT_EQ(UxHex(lb.lbColor), UxHex(RGB(mid(GetRValue(c15), GetRValue(c20)),
        mid(GetGValue(c15), GetGValue(c20)), mid(GetBValue(c15), GetBValue(c20)))));
}

TEST(LookColors, Office2003FromTaskbandColours)
{
    struct Case
    {
        const char* pszName;
        // Indexed by the UXTB_ constants, so the initialisers below must keep their order. The
        // last colour in each list is also the accent colour expected.
        COLORREF taskband[UXTB_COUNT];
        COLORREF crF, crAcc, cr1000, cr2001, cr2003, cr3019;
    };
    // The expected 1000 agrees with the base colour made 20 % lighter. For blue, (153 + 216) / 2 =
    // 184.5 plus a fifth of the remaining 70.5 gives about 198, the middle of 173 and 223.
    const Case cases[] = {
        {"blue",
            {RGB(210, 225, 250), RGB(255, 255, 255), RGB(100, 130, 180), RGB(40, 60, 100), RGB(150, 180, 230),
                RGB(59, 97, 156), RGB(255, 213, 140)},
            RGB(153, 178, 216), RGB(255, 213, 140), RGB(173, 193, 223), RGB(251, 252, 252), RGB(255, 169, 21),
            RGB(255, 246, 232)},
        {"olive",
            {RGB(230, 235, 200), RGB(250, 250, 240), RGB(140, 150, 90), RGB(60, 70, 30), RGB(200, 210, 160),
                RGB(144, 153, 101), RGB(224, 190, 70)},
            RGB(180, 186, 151), RGB(224, 190, 70), RGB(195, 199, 171), RGB(253, 252, 249), RGB(189, 151, 16),
            RGB(248, 242, 218)},
    };
    for (const Case& c : cases)
    {
        // Must come before the look works out its colours, and lasts for one pass of the loop, so
        // each case starts without the colours of the one before.
        TaskbandColors feed(c.taskband);
        CUxPaintManager* p = UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
        // Has the look work out its colours again, now from the fed ones, whatever it held before.
        p->OnSysColorChange();
        CUxPaintManagerOffice2003* p2003 = DYNAMIC_DOWNCAST(CUxPaintManagerOffice2003, p);
        ASSERT_TRUE(p2003 != NULL);
        ASSERT_TRUE(CUxPaintManagerPtr::Instance().HasTaskbandColors()) << c.pszName;
        EXPECT_EQ(UxHex(p2003->GetBaseColor()), UxHex(c.crF)) << c.pszName;
        EXPECT_EQ(UxHex(p2003->GetAccentColor()), UxHex(c.crAcc)) << c.pszName;
        EXPECT_EQ(UxHex(p->GetColor(1000)), UxHex(c.cr1000)) << c.pszName;
        EXPECT_EQ(UxHex(p->GetColor(2001)), UxHex(c.cr2001)) << c.pszName;
        EXPECT_EQ(UxHex(p->GetColor(2003)), UxHex(c.cr2003)) << c.pszName;
        EXPECT_EQ(UxHex(p->GetColor(3019)), UxHex(c.cr3019)) << c.pszName;
        // the system entries take the base colour; gradients and edge are set
        EXPECT_EQ(UxHex(p->GetColor(COLOR_BTNFACE)), UxHex(c.crF)) << c.pszName;
        // Slots 0 and 5 answer with 3019 and 3024, the two ends of a run of consecutive colour
        // numbers.
        EXPECT_EQ(p2003->GetButtonGradientSlot(0), 3019) << c.pszName;
        EXPECT_EQ(p2003->GetButtonGradientSlot(5), 3024) << c.pszName;
        EXPECT_EQ(p2003->GetToolbarEdgeSlot(), 3005) << c.pszName;
        EXPECT_EQ(p->GetMenuShadowColor(), c.taskband[UXTB_FILL_HINT]) << c.pszName;
    }
    // back to the system colours
    CUxPaintManager* p = UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    // The fed colours went away with the last pass of the loop. Without this rebuild the look
    // could still hold them, and 3001 would not match the system's button face.
    p->OnSysColorChange();
    EXPECT_EQ(p->GetColor(3001), ::GetSysColor(COLOR_BTNFACE));
}

TEST(LookColors, RebuildsDoNotGrowTheColourTable)
{
    CUxPaintManager* p = UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    // Taken after the look has built its colours once. A rebuild has to overwrite its entries; if
    // it appended them, the table would grow with every change of the system colours.
    const int nTable = p->GetColorTableSize();
    for (int i = 0; i < 3; i++)
        p->OnSysColorChange();
    EXPECT_EQ(p->GetColorTableSize(), nTable);
}

TEST(LookColors, XpColoursOfATrueColourScreen)
{
    CUxPaintManager* p = UxInstallLook(RUNTIME_CLASS(CUxPaintManagerXP));
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The expected values are computed from the live system colours, so the test holds under any
    // colour scheme.
    EXPECT_EQ(p->GetColor(1000), AdjustHLS(face, 0, 0.2, 0));
    EXPECT_EQ(p->GetColor(1001), AdjustHLS(::GetSysColor(COLOR_HIGHLIGHT), 0, 0.75, -0.75));
    // These colours form a chain: 2003 is derived from 1001 and 2004 from 2003. The look has to
    // set them in that order, and a change to 1001 moves both of the others.
    EXPECT_EQ(p->GetColor(2003), AdjustHLS(p->GetColor(1001), 0, -0.25, 0.1));
    EXPECT_EQ(p->GetColor(2004), AdjustHLS(p->GetColor(2003), 0, -0.5, 0));
    EXPECT_EQ(p->GetColor(1011), RGB(0, 0, 0));
    EXPECT_EQ(p->GetColor(2007), ::GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(p->GetColor(2009), p->GetColor(1000));
    EXPECT_EQ(p->GetMenuBackgroundColor(), p->GetColor(2001));
    EXPECT_EQ(p->GetDisabledTextStyle(), (UINT)DSS_MONO);
}
