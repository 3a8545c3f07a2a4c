// The colour control's gradient and cube views under real input: the
// plane drag with Ctrl or Shift, the bar, the painted plane, and the cube's
// faces and white background.
#include "uilib/UxTestInput.h"
#include "base/RegisteredMessages.h"
#include "fw/FrameWnd.h"
#include "uilib/theme/UxColorCtrl.h"
#include "uilib/theme/UxColorCtrlCubeView.h"
#include "uilib/theme/UxColorCtrlGradientView.h"
#include "uilib/UxTestCanvas.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"

using namespace UxInput;

namespace {

// Counts the control's colour notifications and keeps them from the base class. The tests here
// read the colours from the control itself, so only the number of messages is needed.
class CNoteParent : public CFrameWnd
{
public:
    int m_nNotes = 0;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The message number is a variable filled at run time; without the test for 0, an unset
        // one would make each WM_NULL count as a notification.
        if (message != 0 && message == g_nMsgUxColorCtrlColorChanged)
        {
            m_nNotes++;
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Holds one control object that a test may create and destroy several times, once for each case.
// TearDown destroys a control window that is still there before its parent goes.
class GradientViewsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
        m_pParent = new CNoteParent;
        ASSERT_TRUE(m_pParent->Create(NULL, "渐变", WS_OVERLAPPEDWINDOW, CRect(20, 20, 520, 420)));
        m_pParent->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_pParent->GetSafeHwnd());
        Pump();
    }
    void TearDown() override
    {
        if (m_ctrl.GetSafeHwnd() != NULL)
            m_ctrl.DestroyWindow();
        m_pParent->DestroyWindow();
        Pump();
    }
    // The view and colour are set before CreateEx, so the window starts out with them. The control
    // has to be destroyed before this is called again, as m_ctrl can hold only one window.
    void MakeControl(int nView, COLORREF clr)
    {
        m_ctrl.m_nView = nView;
        m_ctrl.m_clrCurrent = clr;
        ASSERT_TRUE(m_ctrl.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW)), "",
            WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 270), m_pParent, 100));
        m_ctrl.UpdateWindow();
        // the keys held with the mouse go to the window with the focus
        ::SetForegroundWindow(m_pParent->GetSafeHwnd());
        m_ctrl.SetFocus();
        Pump();
    }
    // Turns a client position of the control into the screen position that mouse input needs.
    POINT Screen(int x, int y)
    {
        POINT pt = {x, y};
        m_ctrl.ClientToScreen(&pt);
        return pt;
    }

    CNoteParent* m_pParent = NULL;
    CUxColorCtrl m_ctrl;
};

} // namespace

// Green runs across the plane and blue runs down it. Ctrl therefore holds the horizontal
// coordinate and Shift the vertical one, while a drag without a key changes both.
TEST_F(GradientViewsTest, PlaneDragWithCtrlOrShiftKeepsOneCoordinate)
{
    struct Case
    {
        int vkKey;
        bool bGreenKept, bBlueKept;   // view 9: green across, blue down
    } cases[] = {{VK_CONTROL, true, false}, {VK_SHIFT, false, true}, {0, false, false}};
    for (const Case& c : cases)
    {
        // Each case starts from the same colour, so green still at 100 or blue still at 150 at the
        // end means that the coordinate was kept.
        MakeControl(9, RGB(50, 100, 150));
        CUxColorCtrl::GradientView* pView = static_cast<CUxColorCtrl::GradientView*>(m_ctrl.GetCurrentView());
        ASSERT_TRUE(pView->IsPlaneValid());
        const CRect rcPlane = pView->GetPlaneRect();
        // one batch from this thread, as a user holding the key drags
        std::vector<INPUT> in;
        auto Key = [&](int vk, bool bUp) {
            INPUT i = {};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = (WORD)vk;
            i.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
            in.push_back(i);
        };
        auto Mouse = [&](DWORD dwFlags, POINT pt) {
            INPUT i = {};
            i.type = INPUT_MOUSE;
            i.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
            // Absolute mouse input uses a scale from 0 to 65535 over the primary screen. On a
            // screen 1920 pixels wide, pixel 0 becomes 0 and pixel 1919 becomes 65535; dividing by
            // the width less one makes the last pixel reach the end of the scale.
            i.mi.dx = ::MulDiv(pt.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
            i.mi.dy = ::MulDiv(pt.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
            in.push_back(i);
        };
        if (c.vkKey)
            Key(c.vkKey, false);
        Mouse(0, Screen(rcPlane.left + 20, rcPlane.top + 20));
        Mouse(MOUSEEVENTF_LEFTDOWN, Screen(rcPlane.left + 20, rcPlane.top + 20));
        // The end point differs from the start in both directions, so a coordinate that stays the
        // same was held by the key and not by the path of the drag.
        Mouse(0, Screen(rcPlane.right - 30, rcPlane.bottom - 40));
        Mouse(MOUSEEVENTF_LEFTUP, Screen(rcPlane.right - 30, rcPlane.bottom - 40));
        // The key must come up in the same batch, or it would still count as held in the next
        // case.
        if (c.vkKey)
            Key(c.vkKey, true);
        ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
        // SendInput only queues the events. Both waits are needed before the colour is read, or
        // the check could see the control in the middle of the drag.
        ASSERT_TRUE(testsupport::PumpUntil(testsupport::InputTaken, "the drag taken"));
        ASSERT_TRUE(testsupport::PumpThroughQueue(Pump));
        const COLORREF clr = m_ctrl.m_clrCurrent;
        EXPECT_EQ(GetRValue(clr), 50) << c.vkKey << ": red is the bar's channel";
        // Compares two truth values, so the test also fails if green stays at 100 when no key
        // should have held it.
        EXPECT_EQ(GetGValue(clr) == 100, c.bGreenKept) << c.vkKey << " green " << (int)GetGValue(clr);
        EXPECT_EQ(GetBValue(clr) == 150, c.bBlueKept) << c.vkKey << " blue " << (int)GetBValue(clr);
        EXPECT_GT(m_pParent->m_nNotes, 0);
        // The frame outlives the case, so its counter is reset by hand for the next one.
        m_pParent->m_nNotes = 0;
        m_ctrl.DestroyWindow();
        Pump();
    }
}

TEST_F(GradientViewsTest, TheHueSaturationPlaneIsPaintedAndItsBarSetsLightness)
{
    MakeControl(1, RGB(200, 40, 40));
    CUxColorCtrl::GradientView* pView = static_cast<CUxColorCtrl::GradientView*>(m_ctrl.GetCurrentView());
    const CRect rcPlane = pView->GetPlaneRect();
    m_ctrl.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    {
        CClientDC dc(&m_ctrl);
        // Three spread points stand for the whole plane; each pixel on the screen must equal what
        // PlaneColor computes for the same offset from the plane's corner.
        for (CPoint pt : {CPoint(30, 30), CPoint(150, 60), CPoint(250, 150)})
            EXPECT_EQ(dc.GetPixel(rcPlane.left + pt.x, rcPlane.top + pt.y), pView->PlaneColor(pt.x, pt.y))
                << pt.x << "," << pt.y;
    }
    const CUxColorCtrl::Hls before = CUxColorCtrl::RGBtoHLS(m_ctrl.m_clrCurrent);
    const CRect rcBar = pView->GetBarRect();
    // A quarter of the way along the bar should give a lightness of about 0.25. The starting
    // colour has (200 + 40) / 2 / 255, about 0.47, so the click makes a real change. The tolerance
    // of 0.02 leaves room for whole pixels and 8-bit channels.
    RunInput({Move(Screen(rcBar.left + rcBar.Width() / 4, rcBar.CenterPoint().y)), LClick()});
    const CUxColorCtrl::Hls after = CUxColorCtrl::RGBtoHLS(m_ctrl.m_clrCurrent);
    EXPECT_NEAR(after.L, 0.25, 0.02);
    EXPECT_NEAR(after.H, before.H, 0.02);
}

TEST_F(GradientViewsTest, TheCubesWhiteBackgroundChangesNothing)
{
    for (int nView : {4, 7})
    {
        m_pParent->m_nNotes = 0;
        MakeControl(nView, RGB(30, 60, 90));
        CUxColorCtrl::CubeView* pView = static_cast<CUxColorCtrl::CubeView*>(m_ctrl.GetCurrentView());
        const CRect rcSquare = pView->GetSquare();
        // the square's top-left corner lies off the faces
        ASSERT_EQ(pView->BitmapColor(rcSquare.left + 2, rcSquare.top + 2), RGB(255, 255, 255));
        RunInput({Move(Screen(rcSquare.left + 2, rcSquare.top + 2)), LClick()});
        EXPECT_EQ(m_ctrl.m_clrCurrent, RGB(30, 60, 90)) << nView;
        EXPECT_EQ(m_pParent->m_nNotes, 0) << nView;
        // a face point picks the bitmap's colour there
        const CPoint ptFace(pView->GetCentre().x + 20, pView->GetCentre().y + 25);
        const COLORREF clrFace = pView->BitmapColor(ptFace.x, ptFace.y);
        // White would mean that the point missed the faces, and the click below would then prove
        // nothing.
        ASSERT_NE(clrFace, RGB(255, 255, 255));
        RunInput({Move(Screen(ptFace.x, ptFace.y)), LClick()});
        EXPECT_EQ(m_ctrl.m_clrCurrent, clrFace) << nView;
        EXPECT_EQ(m_pParent->m_nNotes, 1) << nView;
        m_pParent->m_nNotes = 0;
        // the first handle drags the first channel
        const CPoint h1 = pView->GetHandle(0);
        RunInput({Move(Screen(h1.x, h1.y)), LDown(), Move(Screen(h1.x, pView->GetTop().y)), LUp()});
        // View 7 is read as the complement of red, so the handle at the top means red 255 in view
        // 4 and red 0 in view 7; c1 is 255 in both.
        int c1 = nView == 4 ? GetRValue(m_ctrl.m_clrCurrent) : 255 - GetRValue(m_ctrl.m_clrCurrent);
        EXPECT_EQ(c1, 255) << nView;
        // Frees m_ctrl for the next view, which MakeControl creates on the same object.
        m_ctrl.DestroyWindow();
        Pump();
    }
}
