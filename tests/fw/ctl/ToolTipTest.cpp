// CToolTipCtrl: tools for windows and rectangles, their texts (GBK), and
// the settings the control keeps.
#include "CtlTest.h"

namespace {
// Gives each test a button and a tooltip control that has no tools yet. The base SetUp runs first
// because both windows are created with m_parent.
class ToolTipTest : public CtlTest
{
protected:
    CToolTipCtrl m_tips;
    CButton m_button;

    void SetUp() override
    {
        CtlTest::SetUp();
        ASSERT_TRUE(m_button.Create("买入", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                    Rect(20, 20, 80, 30), &m_parent, 601));
        // TTS_ALWAYSTIP lets tips appear even while the parent window is inactive, and
        // TTS_NOPREFIX keeps ampersands in the texts.
        ASSERT_TRUE(m_tips.Create(&m_parent, TTS_ALWAYSTIP | TTS_NOPREFIX));
    }
};
}

TEST_F(ToolTipTest, CreatesAPopupOwnedByTheParent)
{
    EXPECT_TRUE(::IsWindow(m_tips.m_hWnd));
    char szClass[64] = {};
    ::GetClassName(m_tips.m_hWnd, szClass, sizeof(szClass));
    EXPECT_STREQ(szClass, TOOLTIPS_CLASS);
    EXPECT_TRUE(m_tips.GetStyle() & WS_POPUP);
    EXPECT_TRUE(m_tips.GetStyle() & TTS_ALWAYSTIP);
    // A popup has an owner rather than a parent, so the relation is read with GW_OWNER.
    EXPECT_EQ(::GetWindow(m_tips.m_hWnd, GW_OWNER), m_parent.m_hWnd);
    EXPECT_EQ(m_tips.GetToolCount(), 0);
}

TEST_F(ToolTipTest, WindowAndRectangleToolsWithTheirTexts)
{
    ASSERT_TRUE(m_tips.AddTool(&m_button, "以市价买入"));
    CRect rcArea(200, 50, 300, 90);
    // The rectangle is in client coordinates of the parent. Later calls find this tool by the pair
    // of window and id 7, while the button's tool is found by its window alone.
    ASSERT_TRUE(m_tips.AddTool(&m_parent, "K线区域", &rcArea, 7));
    EXPECT_EQ(m_tips.GetToolCount(), 2);

    CString str;
    m_tips.GetText(str, &m_button);
    EXPECT_STREQ(str, "以市价买入");
    m_tips.GetText(str, &m_parent, 7);
    EXPECT_STREQ(str, "K线区域");

    m_tips.UpdateTipText("以限价买入", &m_button);
    m_tips.GetText(str, &m_button);
    EXPECT_STREQ(str, "以限价买入");

    CToolInfo ti;
    ASSERT_TRUE(m_tips.GetToolInfo(ti, &m_parent, 7));
    EXPECT_EQ(CRect(ti.rect), rcArea);
    EXPECT_STREQ(ti.szText, "K线区域");
    // With TTF_SUBCLASS the tooltip control watches the window's mouse messages itself, and no
    // RelayEvent is needed.
    EXPECT_TRUE(ti.uFlags & TTF_SUBCLASS);
    ASSERT_TRUE(m_tips.GetToolInfo(ti, &m_button));
    // TTF_IDISHWND means that uId holds a window handle, as the next check shows, and not a number
    // such as 7.
    EXPECT_TRUE(ti.uFlags & TTF_IDISHWND);
    EXPECT_EQ(ti.uId, (UINT_PTR)m_button.m_hWnd);

    CRect rcMoved(10, 200, 60, 240);
    m_tips.SetToolRect(&m_parent, 7, &rcMoved);
    TOOLINFO hit = {};
    // (30, 220) lies inside the moved rectangle. (250, 70) lies inside the old one of 200..300 by
    // 50..90, so a miss there shows that the old area is gone.
    EXPECT_TRUE(m_tips.HitTest(&m_parent, CPoint(30, 220), &hit));
    EXPECT_EQ(hit.uId, 7u);
    EXPECT_FALSE(m_tips.HitTest(&m_parent, CPoint(250, 70), &hit));

    m_tips.DelTool(&m_parent, 7);
    EXPECT_EQ(m_tips.GetToolCount(), 1);
    m_tips.DelTool(&m_button);
    EXPECT_EQ(m_tips.GetToolCount(), 0);
}

TEST_F(ToolTipTest, BadToolArgumentsAreRefused)
{
    CRect rc(0, 0, 10, 10);
    EXPECT_FALSE(m_tips.AddTool(&m_parent, "x", &rc, 0));      // a rectangle needs an id
    EXPECT_FALSE(m_tips.AddTool(&m_parent, "x", NULL, 5));     // an id needs a rectangle
    EXPECT_FALSE(m_tips.AddTool(NULL, "x"));
    EXPECT_FALSE(m_tips.AddTool(&m_button, (LPCTSTR)NULL));
    // None of the four refused calls may leave a tool behind.
    EXPECT_EQ(m_tips.GetToolCount(), 0);
    // Callback texts are asked of the parent later.
    EXPECT_TRUE(m_tips.AddTool(&m_button));
    EXPECT_EQ(m_tips.GetToolCount(), 1);
}

TEST_F(ToolTipTest, SettingsActivationAndTracking)
{
    m_tips.SetDelayTime(TTDT_INITIAL, 250);
    EXPECT_EQ(m_tips.GetDelayTime(TTDT_INITIAL), 250);
    m_tips.SetDelayTime(600u);
    // The form with one value derives the delays from it: 600 for the first appearance, and ten
    // times that, 6000, until the tip disappears.
    EXPECT_EQ(m_tips.GetDelayTime(TTDT_INITIAL), 600);
    EXPECT_EQ(m_tips.GetDelayTime(TTDT_AUTOPOP), 6000);
    m_tips.SetMaxTipWidth(240);
    EXPECT_EQ(m_tips.GetMaxTipWidth(), 240);
    m_tips.SetTipBkColor(RGB(255, 255, 200));
    EXPECT_EQ(m_tips.GetTipBkColor(), RGB(255, 255, 200));
    m_tips.SetTipTextColor(RGB(0, 0, 128));
    EXPECT_EQ(m_tips.GetTipTextColor(), RGB(0, 0, 128));
    // Four different margins reveal any swapped sides.
    CRect rcMargin(2, 3, 4, 5);
    m_tips.SetMargin(&rcMargin);
    CRect rcGot;
    m_tips.GetMargin(&rcGot);
    EXPECT_EQ(rcGot, rcMargin);
    m_tips.Activate(FALSE);
    m_tips.Activate(TRUE);

    // A tracking tool shows where the program puts it.
    TOOLINFO ti;
    m_tips.FillInToolInfo(ti, &m_parent, 9);
    ti.uFlags |= TTF_TRACK | TTF_ABSOLUTE;
    ti.lpszText = (LPSTR)"最新价 12.34";
    // The message is sent directly so that the tracking flags added above reach the control with
    // the tool.
    ASSERT_TRUE(::SendMessage(m_tips.m_hWnd, TTM_ADDTOOL, 0, (LPARAM)&ti));
    CPoint pt(300, 300);
    // TrackPosition expects screen coordinates, and TTF_ABSOLUTE puts the tip exactly there. The
    // position is set before activation, so the tip appears in place.
    m_parent.ClientToScreen(&pt);
    m_tips.TrackPosition(pt.x, pt.y);
    m_tips.TrackActivate(TRUE, &ti);
    EXPECT_TRUE(m_tips.IsWindowVisible());
    CRect rcTip;
    m_tips.GetWindowRect(&rcTip);
    EXPECT_NEAR(rcTip.left, pt.x, 2);   // the control may shift by its border
    EXPECT_NEAR(rcTip.top, pt.y, 2);
    m_tips.TrackActivate(FALSE, &ti);
    EXPECT_FALSE(m_tips.IsWindowVisible());
    m_tips.Pop();

    // RelayEvent takes mouse messages of tools that are not subclassed.
    MSG msg = {};
    // The button was not added as a tool in this test; the call just has to return.
    msg.hwnd = m_button.m_hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(5, 5);
    m_tips.RelayEvent(&msg);
}
