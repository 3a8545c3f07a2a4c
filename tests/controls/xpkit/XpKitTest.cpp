// The XP look kit: hover tracking, the flat button, the flat toolbar, the
// flat combo box and the status bar.
#include "controls/ControlsTest.h"
#include "controls/FlatMenuButton.h"
#include "controls/ToolBarXP.h"
#include "controls/ComboBoxXP.h"
#include "controls/StatusBarXP.h"
#include "controls/HlsColor.h"
#include "fw/FrameWnd.h"

#include <commctrl.h>

// Puts each control of the kit into a real window, sends it mouse messages or states, and compares
// single pixels with the colours expected for that state. Resting surfaces are expected in the
// button face colour lightened by 20, hovered ones in colours built on the system highlight.
// ClientPixel supplies the painted colour, and the sample points are chosen to fall on a frame, a
// drop button or a bare surface. The toolbar tests share a fixture that owns the frame window; the
// other tests build and destroy their own parents.
CONTROLS_TEST_APP()

namespace {

// Counts what the button sends to its parent and then passes every message on to the base class.
// The click is recognised by control id 512, which the test must use when it creates the button.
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

// Index 1 is the separator that MakeBar widens into a place for a control; kTwoButtons is the same
// bar without it.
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
    // The return value tells whether hovering began with this call. It was already on, so moving
    // to b gives false, yet b becomes the tracked window and a late leave message from a is
    // ignored below.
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
    // The click above may already have caused repaints, so the count starts again from zero.
    parent.nUserMessages = 0;
    const COLORREF cr = ClientPixel(button.m_hWnd, 2, 2);
    EXPECT_GE(parent.nUserMessages, 1);
    // With a button face of (212, 208, 200) this resting colour would be (219, 216, 210).
    EXPECT_EQ(cr, HLSTransform(::GetSysColor(COLOR_BTNFACE), 20, 0));
    // Hovering: the selection frame and tint.
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.IsHover());
    EXPECT_EQ(ClientPixel(button.m_hWnd, 0, 0), ::GetSysColor(COLOR_HIGHLIGHT));
    // The button is 30 by 20, so (0, 0) lies on the frame and (2, 17) inside it, near the lower
    // left corner. The tint is the highlight colour moved 80% of the way to white with its
    // saturation cut by 66%.
    EXPECT_EQ(ClientPixel(button.m_hWnd, 2, 17), HLSTransform(::GetSysColor(COLOR_HIGHLIGHT), 80, -66));
    button.SendMessage(WM_MOUSELEAVE);
    EXPECT_FALSE(button.IsHover());
    parent.DestroyWindow();
}

// Gives each toolbar test a visible frame. Bars are local to the test body, so they are destroyed
// before TearDown takes the frame away.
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
            // For a separator the last argument is its width in pixels, so this reserves 100 for a
            // control with id 500.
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
    // Equal heights show that the wide separator takes no room when the bar is docked vertically.
    EXPECT_EQ(sizeVert.cy, sizePlainVert.cy);
    // horizontally (and floating) it is back
    const CSize sizeHorz = withControl.CalcDynamicLayout(-1, LM_HORZDOCK | LM_HORZ);
    const CSize sizePlainHorz = plain.CalcDynamicLayout(-1, LM_HORZDOCK | LM_HORZ);
    // The placeholder is 100 wide; asking for 90 more leaves some slack for differences in
    // spacing.
    EXPECT_GE(sizeHorz.cx, sizePlainHorz.cx + 90);
    // outside a layout the control shows the separator unchanged
    TBBUTTON button = {};
    // The vertical layout must not leave its mark on the button: after the layouts the separator
    // has to be visible in the control's own state.
    withControl.SendMessage(TB_GETBUTTON, 1, (LPARAM)&button);
    EXPECT_EQ(button.fsState & TBSTATE_HIDDEN, 0);
}

TEST_F(ToolBarXP, IndeterminateButtonGetsADarkFrame)
{
    CToolBarXP bar;
    MakeBar(bar, false);
    // The bar needs its final place and size before its item rectangles and pixels are read.
    m_pFrame->RecalcLayout();
    bar.SendMessage(TB_SETSTATE, 102, MAKELONG(TBSTATE_ENABLED | TBSTATE_INDETERMINATE, 0));
    CRect rc;
    // TB_SETSTATE takes the command id 102, but TB_GETITEMRECT takes an index; without a separator
    // that button is at index 1.
    bar.SendMessage(TB_GETITEMRECT, 1, (LPARAM)&rc);
    ASSERT_GT(rc.Width(), 0);
    EXPECT_EQ(ClientPixel(bar.m_hWnd, rc.left, rc.top + 5), ::GetSysColor(COLOR_3DDKSHADOW));
    // The right edge is exclusive, so the frame's last column is right - 1.
    EXPECT_EQ(ClientPixel(bar.m_hWnd, rc.right - 1, rc.top + 5), ::GetSysColor(COLOR_3DDKSHADOW));
    // a resting button is flat on the bar's tint
    CRect rc0;
    bar.SendMessage(TB_GETITEMRECT, 0, (LPARAM)&rc0);
    EXPECT_EQ(ClientPixel(bar.m_hWnd, rc0.left, rc0.top + 5), HLSTransform(::GetSysColor(COLOR_BTNFACE), 20, 0));
}

TEST(ComboBoxXP, FrameAndDropButtonFollowTheMouse)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "组合框", WS_POPUP | WS_VISIBLE, CRect(0, 0, 220, 200), NULL, 0));
    const COLORREF crRest = HLSTransform(::GetSysColor(COLOR_BTNFACE), 20, 0);
    const COLORREF crHot = ::GetSysColor(COLOR_HIGHLIGHT);
    // The two styles differ in what lies under the mouse: CBS_DROPDOWN has an edit child that
    // receives the mouse messages, CBS_DROPDOWNLIST has none and receives them itself.
    struct Case
    {
        DWORD dwStyle;
        bool bHasEdit;
    } cases[] = {{CBS_DROPDOWN, true}, {CBS_DROPDOWNLIST, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dwStyle);
        CComboBoxXP combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | c.dwStyle, CRect(10, 10, 160, 150), &parent, 100));
        combo.AddString("600000");
        EXPECT_EQ(combo.GetEdit().m_hWnd != NULL, c.bHasEdit);
        if (c.bHasEdit)
        {
            // FromHandlePermanent finds only windows attached to a lasting C++ object, so this
            // proves that the child is bound to the combo's own edit member.
            EXPECT_EQ(CWnd::FromHandlePermanent(::GetWindow(combo.m_hWnd, GW_CHILD)), &combo.GetEdit());
        }
        parent.SetFocus();
        CRect rc;
        combo.GetClientRect(&rc);
        // One pixel inside the drop button, taken to be as wide as a scroll bar: a client width of
        // 150 and a bar of 17 give 134.
        const int xButton = rc.right - ::GetSystemMetrics(SM_CXVSCROLL) + 1;
        EXPECT_EQ(ClientPixel(combo.m_hWnd, 0, rc.Height() / 2), crRest);
        EXPECT_EQ(ClientPixel(combo.m_hWnd, xButton, 3), CFrameButtonXP::SurfaceColor(false, false, true));

        // The mouse over the edit box (or the drop list itself) lights both.
        HWND hOver = c.bHasEdit ? combo.GetEdit().m_hWnd : combo.m_hWnd;
        ::SendMessage(hOver, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
        // The combo must turn hot even when the message went to its edit child, and both the frame
        // and the drop button have to follow.
        EXPECT_TRUE(combo.IsHot());
        EXPECT_EQ(ClientPixel(combo.m_hWnd, 0, rc.Height() / 2), crHot);
        EXPECT_EQ(ClientPixel(combo.m_hWnd, xButton, 3), CFrameButtonXP::SurfaceColor(true, false, true));
        ::SendMessage(hOver, WM_MOUSELEAVE, 0, 0);
        EXPECT_FALSE(combo.IsHot());
        EXPECT_EQ(ClientPixel(combo.m_hWnd, 0, rc.Height() / 2), crRest);

        // Focus inside frames it too; a disabled combo rests whatever happens.
        combo.SetFocus();
        // The mouse has already left, so the highlight here comes from the focus alone.
        EXPECT_EQ(ClientPixel(combo.m_hWnd, 0, rc.Height() / 2), crHot);
        parent.SetFocus();
        // The focus is moved away first, which leaves the mouse message as the one thing that
        // could light the frame. A sent message reaches a disabled window, although real mouse
        // input would not.
        combo.EnableWindow(FALSE);
        ::SendMessage(hOver, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
        EXPECT_EQ(ClientPixel(combo.m_hWnd, 0, rc.Height() / 2), crRest);
        combo.DestroyWindow();
    }
    parent.DestroyWindow();
}

TEST(StatusBarXP, PanesLoseTheirBordersAndGetAShadowFrame)
{
    CFrameWnd* pFrame = new CFrameWnd;   // deletes itself
    ASSERT_TRUE(pFrame->Create(NULL, "状态条", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300)));
    pFrame->ShowWindow(SW_SHOW);
    CStatusBarXP bar;
    EXPECT_TRUE(bar.IsKindOf(RUNTIME_CLASS(CStatusBar)));
    EXPECT_STREQ(bar.GetRuntimeClass()->m_lpszClassName, "CStatusBarXP");
    ASSERT_TRUE(bar.Create(pFrame));
    const UINT ids[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    ASSERT_TRUE(bar.SetIndicators(ids, 3));
    // SetPaneInfo replaces id, style and width together, so the current style is handed back to
    // change the width and keep the rest.
    bar.SetPaneInfo(1, 0, bar.GetPaneStyle(1), 80);
    bar.SetPaneInfo(2, 0, bar.GetPaneStyle(2), 60);
    pFrame->RecalcLayout();
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(bar.GetPaneStyle(i) & SBPS_NOBORDERS, 0u) << i;
    CRect rc, rcClient;
    bar.GetItemRect(1, &rc);
    bar.GetClientRect(&rcClient);
    // the frame keeps inside the bar, however tall the control thinks it is
    rc.IntersectRect(CRect(rc.left, rc.top, rc.right, rcClient.bottom), rcClient);
    // Wide enough that the middle column used below can't fall on a side of the frame.
    ASSERT_GT(rc.Width(), 10);
    EXPECT_EQ(ClientPixel(bar.m_hWnd, rc.left, rc.top + rc.Height() / 2), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(ClientPixel(bar.m_hWnd, rc.left + rc.Width() / 2, rc.top), ::GetSysColor(COLOR_BTNSHADOW));
    // The bottom edge is exclusive, so the lowest frame row is bottom - 1. Left, top and bottom
    // are each sampled at their middle, away from the corners.
    EXPECT_EQ(ClientPixel(bar.m_hWnd, rc.left + rc.Width() / 2, rc.bottom - 1), ::GetSysColor(COLOR_BTNSHADOW));
    pFrame->DestroyWindow();
}
