// The sheet-tab window: selecting tabs shows their pages, an index outside
// the tabs changes nothing, a real click on a tab selects it, and dragging
// the size grip leaves the scroll bar at least the system's width.
#include "controls/ControlsTest.h"
#include "controls/TableTab.h"
#include "support/RealClick.h"

namespace {

// Notes each reported click and then lets the base class act on it, so a click still selects its
// tab. A selection made in code must leave the record empty.
class ClickCountingTabs : public CTableTab
{
public:
    std::vector<int> m_clicks;
    void OnTabClick(int nIndex, BOOL bInMenuZone) override
    {
        m_clicks.push_back(nIndex);
        CTableTab::OnTabClick(nIndex, bInMenuZone);
    }
};

// Each test starts with three tabs and none selected. The pages are children of the tab window, so
// destroying the host takes them all along.
class PimTabWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "表签", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 300),
                                    NULL, 0));
        ASSERT_TRUE(m_tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300), &m_host, 1));
        const char* apszNames[] = { "第一页", "第二页", "第三页" };
        for (int i = 0; i < 3; i++)
        {
            // Created visible and only 10 x 10, so a hidden or full-size page later on is the tab
            // window's doing.
            ASSERT_TRUE(m_pages[i].CreateEx(0, AfxRegisterWndClass(0), apszNames[i], WS_CHILD | WS_VISIBLE,
                                            CRect(0, 0, 10, 10), &m_tabs, 10 + i));
            // The result is the new tab's index, so the tabs are numbered in the order they are
            // added.
            EXPECT_EQ(i, m_tabs.AddTab(apszNames[i], &m_pages[i], 10 + i));
        }
    }
    void TearDown() override { m_host.DestroyWindow(); }
    // Gives the index of the one visible page, -1 for none and -2 for several. With pages 0 and 2
    // shown, nFound goes from -1 to 0 and then to -2, and stays there. A page counts as visible
    // only if its parents are too, hence the visible host.
    int VisiblePage() const
    {
        int nFound = -1;
        for (int i = 0; i < 3; i++)
            if (m_pages[i].IsWindowVisible())
                nFound = nFound == -1 ? i : -2;   // -2: more than one
        return nFound;
    }
    ::testing::AssertionResult ClickClient(const std::function<POINT()>& pointOf, const std::string& strWhat)
    {
        HWND hTabs = m_tabs.m_hWnd;
        return testsupport::ClickWhenReady(hTabs, [hTabs, pointOf](POINT& pt) {
            // The point is worked out when the click is made, not when the helper is called, so it
            // follows the current layout.
            pt = pointOf();
            ::ClientToScreen(hTabs, &pt);
            return true;
        }, strWhat);
    }

    CWnd m_host;
    ClickCountingTabs m_tabs;
    CWnd m_pages[3];
};

} // namespace

TEST_F(PimTabWndTest, SelectingShowsOnePageAndAnIndexOutsideChangesNothing)
{
    EXPECT_TRUE(m_tabs.m_bSheetStyle);
    EXPECT_EQ(-1, m_tabs.GetCurSel());
    EXPECT_EQ(-1, VisiblePage()) << "no page before a tab is selected";
    ASSERT_TRUE(m_tabs.SelectTab(1));
    EXPECT_EQ(1, VisiblePage());
    CRect rcPage;
    m_pages[1].GetWindowRect(&rcPage);
    // Window rectangles are in screen coordinates; the page's place is compared within the tab
    // window.
    m_tabs.ScreenToClient(&rcPage);
    EXPECT_EQ(CRect(0, 0, 500, 300 - m_tabs.m_nTabHeight), rcPage) << "the page fills the area above the strip";

    // One below the first index, one past the last and one far outside. Each must fail and leave
    // tab 1 and its page as they were.
    for (int nIndex : { -1, 3, 100 })
    {
        EXPECT_FALSE(m_tabs.SelectTab(nIndex)) << nIndex;
        EXPECT_EQ(1, m_tabs.GetCurSel()) << nIndex;
        EXPECT_EQ(1, VisiblePage()) << nIndex;
    }
    ASSERT_TRUE(m_tabs.SelectTab(2));
    EXPECT_EQ(2, VisiblePage());
    EXPECT_TRUE(m_tabs.m_clicks.empty()) << "selecting in code is no click";
}

TEST_F(PimTabWndTest, ARealClickOnATabSelectsItAndTellsTheClick)
{
    // Starts on the first tab so that the click on the third makes a visible change.
    ASSERT_TRUE(m_tabs.SelectTab(0));
    ASSERT_TRUE(ClickClient([&] { return testsupport::Centre(m_tabs.GetTabRect(2)); }, "the third tab"));
    ASSERT_TRUE(PumpUntil([&] { return m_tabs.GetCurSel() == 2; }));
    EXPECT_EQ(2, VisiblePage());
    // The whole list is compared, so the click must be told once and with the right index.
    EXPECT_EQ(std::vector<int>{ 2 }, m_tabs.m_clicks);
}

TEST_F(PimTabWndTest, DraggingTheGripKeepsTheScrollBarAtLeastTheSystemWidth)
{
    ASSERT_TRUE(m_tabs.SelectTab(0));
    CRect rcScroll;
    m_tabs.m_wndScroll.GetWindowRect(&rcScroll);
    const int nWidthBefore = rcScroll.Width();
    // The bar must be wider than the minimum at the start, or the drag could not show that
    // shrinking stops there.
    ASSERT_GT(nWidthBefore, ::GetSystemMetrics(SM_CXHSCROLL));
    // A click on the grip brings the window to the front and moves nothing.
    ASSERT_TRUE(ClickClient([&] { return testsupport::Centre(m_tabs.m_rectGrip); }, "the grip"));
    // The test's own press must start from an idle grip, so the first click has to be over.
    ASSERT_TRUE(PumpUntil([&] { return !m_tabs.m_bTracking; }));

    // Pressed on the grip and dragged past the right edge.
    CPoint pt = m_tabs.m_rectGrip.CenterPoint();
    m_tabs.ClientToScreen(&pt);
    ::SetCursorPos(pt.x, pt.y);
    INPUT down = {};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ::SendInput(1, &down, sizeof(INPUT));
    // Waits for tracking before moving the mouse; a move made before the press is handled would
    // not be a drag.
    ASSERT_TRUE(PumpUntil([&] { return m_tabs.m_bTracking; })) << "the grip took the press";
    CRect rcTabs;
    m_tabs.GetWindowRect(&rcTabs);
    ::SetCursorPos(rcTabs.right + 40, pt.y);
    // The pointer is 40 pixels beyond the window, where following it freely would leave no room
    // for the bar. The width must come to rest at the system value.
    ASSERT_TRUE(PumpUntil([&] { return m_tabs.m_nScrollWidth == ::GetSystemMetrics(SM_CXHSCROLL); }))
        << m_tabs.m_nScrollWidth;
    INPUT up = down;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &up, sizeof(INPUT));
    // The button has to be released and the drag ended, or the pressed state would reach into
    // whatever runs next.
    ASSERT_TRUE(PumpUntil([&] { return !m_tabs.m_bTracking; }));
    m_tabs.m_wndScroll.GetWindowRect(&rcScroll);
    EXPECT_EQ(::GetSystemMetrics(SM_CXHSCROLL), rcScroll.Width());
    // The grip follows the tab area directly: its right edge lies GRIP_WIDTH beyond the area's.
    EXPECT_EQ(m_tabs.m_rectGrip.right, m_tabs.m_rectTabArea.right + (int)CPimTabWnd::GRIP_WIDTH);
}
