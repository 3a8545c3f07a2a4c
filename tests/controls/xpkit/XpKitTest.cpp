// The XP look kit: hover tracking, the flat button and the flat toolbar.
#include "controls/ControlsTest.h"
#include "controls/FlatMenuButton.h"
#include "controls/ToolBarXP.h"
#include "controls/HlsColor.h"
#include "fw/FrameWnd.h"

#include <commctrl.h>

CONTROLS_TEST_APP()

namespace {

class CButtonParent : public CWnd
{
public:
    int nClicked = 0;
    int nUserMessages = 0;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) == 512 && HIWORD(wParam) == BN_CLICKED)
            ++nClicked;
        if (message == WM_USER)
            ++nUserMessages;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

const UINT kButtons[] = {101, ID_SEPARATOR, 102};
const UINT kTwoButtons[] = {101, 102};

} // namespace

TEST(HoverTracker, StartsOnceAndEndsOnlyForTheTrackedWindow)
{
    CWnd a, b;
    ASSERT_TRUE(a.CreateEx(0, AfxRegisterWndClass(0), "a", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    ASSERT_TRUE(b.CreateEx(0, AfxRegisterWndClass(0), "b", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    CHoverTracker tracker;
    tracker.Init(a.m_hWnd, HOVER_REPAINT);
    EXPECT_TRUE(tracker.OnMouseMove());
    EXPECT_TRUE(tracker.IsHover());
    EXPECT_FALSE(tracker.OnMouseMove());
    EXPECT_FALSE(tracker.OnMouseMove(b.m_hWnd));   // now tracks b
    EXPECT_FALSE(tracker.OnMouseLeave(a.m_hWnd));
    EXPECT_TRUE(tracker.IsHover());
    EXPECT_TRUE(tracker.OnMouseLeave(b.m_hWnd));
    EXPECT_FALSE(tracker.IsHover());
    a.DestroyWindow();
    b.DestroyWindow();
}

TEST(FlatMenuButton, PressAndReleaseSendsClicked)
{
    CButtonParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "停靠", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 60), NULL, 0));
    CFlatMenuButton button(0);
    ASSERT_TRUE(button.Create("X", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 40, 30), &parent, 512));
    ClickAt(button.m_hWnd, 5, 5);
    EXPECT_EQ(parent.nClicked, 1);

    // Resting without the focus: every repaint asks the parent.
    parent.SetFocus();
    parent.nUserMessages = 0;
    const COLORREF cr = ClientPixel(button.m_hWnd, 2, 2);
    EXPECT_GE(parent.nUserMessages, 1);
    EXPECT_EQ(cr, HLSTransform(::GetSysColor(COLOR_BTNFACE), 20, 0));
    // Hovering: the selection frame and tint.
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.IsHover());
    EXPECT_EQ(ClientPixel(button.m_hWnd, 0, 0), ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(ClientPixel(button.m_hWnd, 2, 17), HLSTransform(::GetSysColor(COLOR_HIGHLIGHT), 80, -66));
    button.SendMessage(WM_MOUSELEAVE);
    EXPECT_FALSE(button.IsHover());
    parent.DestroyWindow();
}

class ToolBarXP : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pFrame = new CFrameWnd;   // a frame deletes itself
        ASSERT_TRUE(m_pFrame->Create(NULL, "工具栏", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300)));
        m_pFrame->ShowWindow(SW_SHOW);
    }
    void TearDown() override { m_pFrame->DestroyWindow(); }
    // Two buttons with a control's place between them, or without it.
    void MakeBar(CToolBarXP& bar, bool bPlaceholder)
    {
        ASSERT_TRUE(bar.Create(m_pFrame));
        if (bPlaceholder)
        {
            ASSERT_TRUE(bar.SetButtons(kButtons, 3));
            bar.SetButtonInfo(1, 500, TBBS_SEPARATOR, 100);
        }
        else
            ASSERT_TRUE(bar.SetButtons(kTwoButtons, 2));
    }
    CFrameWnd* m_pFrame = nullptr;
};

TEST_F(ToolBarXP, PlaceholderLeavesTheVerticalLayout)
{
    CToolBarXP withControl, plain;
    MakeBar(withControl, true);
    MakeBar(plain, false);
    const CSize sizeVert = withControl.CalcDynamicLayout(-1, LM_VERTDOCK);
    const CSize sizePlainVert = plain.CalcDynamicLayout(-1, LM_VERTDOCK);
    EXPECT_EQ(sizeVert.cy, sizePlainVert.cy);
    // horizontally (and floating) it is back
    const CSize sizeHorz = withControl.CalcDynamicLayout(-1, LM_HORZDOCK | LM_HORZ);
    const CSize sizePlainHorz = plain.CalcDynamicLayout(-1, LM_HORZDOCK | LM_HORZ);
    EXPECT_GE(sizeHorz.cx, sizePlainHorz.cx + 90);
    // outside a layout the control shows the separator unchanged
    TBBUTTON button = {};
    withControl.SendMessage(TB_GETBUTTON, 1, (LPARAM)&button);
    EXPECT_EQ(button.fsState & TBSTATE_HIDDEN, 0);
}

TEST_F(ToolBarXP, IndeterminateButtonGetsADarkFrame)
{
    CToolBarXP bar;
    MakeBar(bar, false);
    m_pFrame->RecalcLayout();
    bar.SendMessage(TB_SETSTATE, 102, MAKELONG(TBSTATE_ENABLED | TBSTATE_INDETERMINATE, 0));
    CRect rc;
    bar.SendMessage(TB_GETITEMRECT, 1, (LPARAM)&rc);
    ASSERT_GT(rc.Width(), 0);
    EXPECT_EQ(ClientPixel(bar.m_hWnd, rc.left, rc.top + 5), ::GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(ClientPixel(bar.m_hWnd, rc.right - 1, rc.top + 5), ::GetSysColor(COLOR_3DDKSHADOW));
    // a resting button is flat on the bar's tint
    CRect rc0;
    bar.SendMessage(TB_GETITEMRECT, 0, (LPARAM)&rc0);
    EXPECT_EQ(ClientPixel(bar.m_hWnd, rc0.left, rc0.top + 5), HLSTransform(::GetSysColor(COLOR_BTNFACE), 20, 0));
}
