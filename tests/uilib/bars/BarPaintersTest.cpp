// The bar painters of the Office 2003 look.
#include "BarsFixture.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerPtr.h"

namespace {

// Paints grippers of the Office 2003 look into an off-screen bitmap and checks single pixels
// against the look's own colours. The test installs the look, paints the dotted grip of a fixed
// bar and then the caption of a resizable one, each on a fresh Canvas. The bitmap is made from the
// screen DC because a new memory DC would yield a monochrome one.
struct Canvas
{
    CClientDC screen{NULL};
    CDC dc;
    CBitmap bm;
    CBitmap* pOld = NULL;
    Canvas(int cx, int cy)
    {
        dc.CreateCompatibleDC(&screen);
        bm.CreateCompatibleBitmap(&screen, cx, cy);
        pOld = dc.SelectObject(&bm);
        dc.FillSolidRect(0, 0, cx, cy, RGB(1, 2, 3));
    }
    // The bitmap must be out of the DC before the members are destroyed, as bm goes before dc.
    ~Canvas() { dc.SelectObject(pOld); }
};

// Allows 6 levels per channel: 100 and 106 match, 100 and 107 do not. The sampled pixels lie
// slightly inside the ends of the fade.
bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= 6 && abs(GetGValue(a) - GetGValue(b)) <= 6 &&
        abs(GetBValue(a) - GetBValue(b)) <= 6;
}

} // namespace

TEST_F(BarsTest, Office2003GripIsALineOfRaisedDotsAndCaptionsFade)
{
    CUxPaintManagerPtr::Instance().InstallPaintManagerByClass(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    CUxPaintManager* pLook = CUxPaintManagerPtr::Instance().GetInstalled();
    if (CUxPaintManager::GetScreenBitsPerPixel() <= 8)
        GTEST_SKIP() << "the gradient look needs more than 8 bits per pixel";
    CTestFixedBar* pFixed = Own(new CTestFixedBar);
    ASSERT_TRUE(pFixed->CreateIn(m_pFrame, "工具", 0x2301));
    SideBar(m_pFrame, 59419)->DockControlBar(pFixed);
    {
        Canvas c(12, 40);
        PaintGripperData grip;
        grip.pHelperSrc = pFixed;
        grip.rcGripper = CRect(0, 0, 12, 40);
        grip.bHorz = 1;
        pLook->PaintGripper(c.dc, grip);
        // The last dot sits at the bottom: dark at (6, 33), light 1 px right and down.
        EXPECT_EQ(c.dc.GetPixel(6, 33), c.dc.GetNearestColor(pLook->GetColor(UXC_2003_GRIP_DARK)));
        // GetNearestColor gives the colour the DC can really hold, which may be rounded on a
        // 16-bit screen.
        EXPECT_EQ(c.dc.GetPixel(8, 35), c.dc.GetNearestColor(pLook->GetColor(UXC_2003_GRIP_LIGHT)));
    }
    {
        CTestResizableBar* pBar = Own(new CTestResizableBar);
        ASSERT_TRUE(pBar->CreateIn(m_pFrame, "", 0x2302));
        Canvas c(256, 20);
        PaintGripperData grip;
        grip.pHelperSrc = pBar;
        grip.rcGripper = CRect(0, 0, 256, 20);
        grip.bSideBar = 1;
        pLook->PaintGripper(c.dc, grip);
        // An inactive caption runs from the area's start colour to its end
        // colour (inside the one-pixel frame).
        EXPECT_TRUE(Near(c.dc.GetPixel(2, 10), pLook->GetColor(UXC_2003_AREA_START)));
        EXPECT_TRUE(Near(c.dc.GetPixel(253, 10), pLook->GetColor(UXC_2003_AREA_END)));
    }
    // The holder is shared by the whole process, so the look is taken out again for later tests.
    CUxPaintManagerPtr::Instance().InstallPaintManager(NULL);
}
