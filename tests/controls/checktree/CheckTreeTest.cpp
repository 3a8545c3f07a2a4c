// The check tree under real mouse and keyboard input: a box click sets the
// subtree, a text click only selects, Space toggles the selected item and
// its subtree, and each click changes a box exactly once.
#include "controls/ControlsTest.h"
#include "controls/CheckTreeCtrl.h"

#include <map>
#include <string>
#include <vector>

// Sends real clicks and key presses to a small tree of markets and codes and compares the set of
// checked items before and after. Input is queued by the system, so Click and Space pump messages
// until CountingTree has finished the matching message and the input is taken. TreeHost, the
// parent window, collects the answers to the click notifications, which show whether the tree view
// was told to skip its own toggle. Items are addressed by their text through m_items, while
// m_order fixes the order in which results are listed.
CONTROLS_TEST_APP()

namespace {

const UINT kIdTree = 1589;

// Counts the finished dispatches of the input messages the tests wait for.
class CountingTree : public CCheckTreeCtrl
{
public:
    int m_nButtonDowns = 0;
    int m_nKeyUps = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The base class runs first, so a counter rises when the message has been dealt with, not
        // when it arrives. A test that sees the new count can read the check states at once.
        LRESULT lResult = CCheckTreeCtrl::WindowProc(message, wParam, lParam);
        if (message == WM_LBUTTONDOWN)
            ++m_nButtonDowns;
        else if (message == WM_KEYUP)
            ++m_nKeyUps;
        return lResult;
    }
};

// The tree's parent: records what the tree got back for each NM_CLICK.
class TreeHost : public CWnd
{
public:
    std::vector<LRESULT> m_clickResults;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The base class reflects the notification to the tree, so the result is the tree's own
        // answer. It has to be taken after this call.
        LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == (UINT)NM_CLICK)
            m_clickResults.push_back(lResult);
        return lResult;
    }
};

void SendClick(POINT pt)
{
    ::SetCursorPos(pt.x, pt.y);
    // The coordinates stay zero because no move flag is set: the press and release happen wherever
    // SetCursorPos has just put the cursor.
    INPUT in[2] = {};
    in[0].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1] = in[0];
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, in, sizeof(INPUT));
}

// The key goes to whichever window has the keyboard focus, which is why SetUp waits for the tree
// to get it.
void SendKey(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = INPUT_KEYBOARD;
    in[0].ki.wVk = vk;
    in[1] = in[0];
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
}

enum Action { CLICK_BOX, CLICK_TEXT, SPACE };

struct Case
{
    const char* pszName;
    std::vector<std::string> checkedBefore;
    Action action;
    std::string strItem;
    // Must be listed in the order the items were added, since it is compared with Checked()
    // element by element.
    std::vector<std::string> checkedAfter;
};

class CheckTreeTest : public testing::Test
{
protected:
    TreeHost m_host;
    CountingTree m_tree;
    // Keyed by the item text, so two items with the same text would overwrite one another.
    std::map<std::string, HTREEITEM> m_items;
    // Needed because the map sorts by text and loses the order of insertion.
    std::vector<std::string> m_order;

    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)::GetStockObject(WHITE_BRUSH)),
                                    "选择树", WS_POPUP | WS_VISIBLE, CRect(40, 40, 340, 340), NULL, 0));
        ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS
                                      | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_CHECKBOXES,
                                  CRect(0, 0, 300, 300), &m_host, kIdTree));
        // 所有品种: 上海 (600000, 600519), 深圳 (000001), 指数
        Add("所有品种", TVI_ROOT);
        // Add a parent before its children. Looking up a missing text in the map creates a NULL
        // handle, and an item inserted under NULL lands at the root.
        Add("上海", m_items["所有品种"]);
        Add("600000", m_items["上海"]);
        Add("600519", m_items["上海"]);
        Add("深圳", m_items["所有品种"]);
        Add("000001", m_items["深圳"]);
        Add("指数", m_items["所有品种"]);
        // The branches must be open, because GetItemRect fails for an item hidden under a closed
        // parent, and the click points are computed from that rectangle.
        for (const char* psz : {"所有品种", "上海", "深圳"})
            m_tree.Expand(m_items[psz], TVE_EXPAND);
        ::SetForegroundWindow(m_host.m_hWnd);
        m_tree.SetFocus();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == m_tree.m_hWnd; }, "the tree's focus"));
    }
    // Destroying the host also destroys the tree, its child window.
    void TearDown() override { m_host.DestroyWindow(); }

    void Add(const std::string& strText, HTREEITEM hParent)
    {
        m_items[strText] = m_tree.InsertItem(strText.c_str(), hParent);
        m_order.push_back(strText);
    }

    std::vector<std::string> Checked()
    {
        std::vector<std::string> names;
        for (const std::string& s : m_order)
            if (m_tree.GetCheck(m_items[s]))
                names.push_back(s);
        return names;
    }

    POINT ScreenPoint(POINT pt)
    {
        m_tree.ClientToScreen(&pt);
        return pt;
    }

    // A point on the item's check box, dx left of its text, checked by the
    // tree's own hit test.
    POINT BoxPoint(HTREEITEM hItem, int dx = 8)
    {
        CRect rc;
        EXPECT_TRUE(m_tree.GetItemRect(hItem, &rc, TRUE));
        // The rectangle covers just the text, and the check box stands to its left, hence the
        // subtraction.
        CPoint pt(rc.left - dx, rc.CenterPoint().y);
        UINT nFlags = 0;
        // The hit test takes client coordinates, so it comes before the conversion to screen
        // coordinates that the mouse needs.
        EXPECT_EQ(m_tree.HitTest(pt, &nFlags), hItem);
        EXPECT_NE(nFlags & TVHT_ONITEMSTATEICON, 0u) << "flags " << nFlags;
        return ScreenPoint(pt);
    }
    POINT TextPoint(HTREEITEM hItem)
    {
        CRect rc;
        EXPECT_TRUE(m_tree.GetItemRect(hItem, &rc, TRUE));
        CPoint pt = rc.CenterPoint();
        UINT nFlags = 0;
        EXPECT_EQ(m_tree.HitTest(pt, &nFlags), hItem);
        EXPECT_NE(nFlags & TVHT_ONITEMLABEL, 0u) << "flags " << nFlags;
        return ScreenPoint(pt);
    }

    void Click(POINT pt)
    {
        // Read before the click is sent, so that a count above it can come from this click and not
        // from an earlier one.
        const int nBefore = m_tree.m_nButtonDowns;
        SendClick(pt);
        // The counter covers the button press alone. Waiting for the input to be taken as well
        // keeps the release from running into the next step.
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] { return m_tree.m_nButtonDowns > nBefore && testsupport::InputTaken(); }, "the click handled"));
    }
    void Space()
    {
        const int nBefore = m_tree.m_nKeyUps;
        SendKey(VK_SPACE);
        // Waits for the key release, which follows the press, so the toggle is over by then.
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] { return m_tree.m_nKeyUps > nBefore && testsupport::InputTaken(); }, "the key handled"));
    }
    void SetChecked(const std::vector<std::string>& names)
    {
        // Clears every item first, because the boxes still carry the result of the previous case.
        // SetCheck touches one item and leaves its children alone, which lets a case start with a
        // branch checked and one of its codes not.
        for (const std::string& s : m_order)
            m_tree.SetCheck(m_items[s], FALSE);
        for (const std::string& s : names)
            m_tree.SetCheck(m_items[s], TRUE);
    }
};

} // namespace

TEST_F(CheckTreeTest, InputSetsTheBoxesAsTheTableSays)
{
    typedef std::vector<std::string> V;
    // A subtree takes the new state of its branch and is not toggled item by item. In the last row
    // 000001 is already checked and stays so when 深圳 becomes checked. In the third row, unchecking
    // 上海 clears three of the seven items and leaves four, the root among them.
    const Case cases[] = {
        {"box of a branch checks its subtree", V{}, CLICK_BOX, "上海", V{"上海", "600000", "600519"}},
        {"box of the root checks every item", V{"600000"}, CLICK_BOX, "所有品种",
         V{"所有品种", "上海", "600000", "600519", "深圳", "000001", "指数"}},
        {"unchecking a branch leaves its parent checked",
         V{"所有品种", "上海", "600000", "600519", "深圳", "000001", "指数"}, CLICK_BOX, "上海",
         V{"所有品种", "深圳", "000001", "指数"}},
        {"box of a leaf changes the leaf only", V{}, CLICK_BOX, "000001", V{"000001"}},
        {"text of a branch only selects", V{"600519"}, CLICK_TEXT, "上海", V{"600519"}},
        {"Space on a leaf toggles that leaf only", V{"上海", "600000"}, SPACE, "600000", V{"上海"}},
        {"Space on a branch sets its subtree", V{"000001"}, SPACE, "深圳", V{"深圳", "000001"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        SetChecked(c.checkedBefore);
        // No case acts on 指数, so for the click cases the selection check at the end proves that
        // the click itself moved the selection.
        m_tree.SelectItem(m_items["指数"]);
        HTREEITEM hItem = m_items[c.strItem];
        if (c.action == CLICK_BOX)
            Click(BoxPoint(hItem));
        else if (c.action == CLICK_TEXT)
            Click(TextPoint(hItem));
        else
        {
            // Space acts on the selected item, so the selection has to be made first.
            m_tree.SelectItem(hItem);
            Space();
        }
        EXPECT_EQ(Checked(), c.checkedAfter);
        EXPECT_EQ(m_tree.GetSelectedItem(), hItem) << "the item acted on is selected";
    }
}

TEST_F(CheckTreeTest, EachClickChangesTheBoxOnce)
{
    HTREEITEM hLeaf = m_items["600519"];
    // Drops answers collected before this point, so the vectors compared below hold just the
    // clicks of this test.
    m_host.m_clickResults.clear();
    Click(BoxPoint(hLeaf));
    EXPECT_TRUE(m_tree.GetCheck(hLeaf));
    EXPECT_NE(m_tree.GetLastHitFlags() & TVHT_ONITEMSTATEICON, 0u);
    // apart by more than the double-click rectangle: a second single click
    Click(BoxPoint(hLeaf, 8 + ::GetSystemMetrics(SM_CXDOUBLECLK)));
    // With a double-click width of 4 the second point lies 12 pixels left of the text instead of
    // 8. BoxPoint confirms that it is still on the box.
    EXPECT_FALSE(m_tree.GetCheck(hLeaf));
    // The tree view was told not to toggle: 1 for each box click.
    EXPECT_EQ(m_host.m_clickResults, (std::vector<LRESULT>{1, 1}));

    // A click on the text answers 0 and changes nothing.
    Click(TextPoint(hLeaf));
    EXPECT_FALSE(m_tree.GetCheck(hLeaf));
    EXPECT_EQ(m_host.m_clickResults, (std::vector<LRESULT>{1, 1, 0}));
}

TEST_F(CheckTreeTest, ItemsShowEmptyBoxesFromTheStart)
{
    EXPECT_NE(m_tree.GetImageList(TVSIL_STATE), (CImageList*)NULL);
    for (const std::string& s : m_order)
    {
        UINT nFlags = 0;
        CRect rc;
        ASSERT_TRUE(m_tree.GetItemRect(m_items[s], &rc, TRUE));
        // The same point BoxPoint uses, but no input is sent, so the states seen are those the
        // items were created with.
        EXPECT_EQ(m_tree.HitTest(CPoint(rc.left - 8, rc.CenterPoint().y), &nFlags), m_items[s]) << s;
        EXPECT_NE(nFlags & TVHT_ONITEMSTATEICON, 0u) << s;
        EXPECT_FALSE(m_tree.GetCheck(m_items[s])) << s;
    }
}

TEST_F(CheckTreeTest, ChildrenFollowWithoutTheItemItself)
{
    m_tree.SetChildrenCheck(m_items["所有品种"], TRUE);
    // The root was passed in, yet it is missing from the result: its descendants at both levels
    // changed and it did not.
    EXPECT_EQ(Checked(), (std::vector<std::string>{"上海", "600000", "600519", "深圳", "000001", "指数"}));
    m_tree.SetChildrenCheck(m_items["上海"], FALSE);
    // 上海 keeps its check while its two codes lose theirs.
    EXPECT_EQ(Checked(), (std::vector<std::string>{"上海", "深圳", "000001", "指数"}));
    m_tree.SetChildrenCheck(m_items["指数"], FALSE);   // a leaf: nothing to do
    EXPECT_EQ(Checked(), (std::vector<std::string>{"上海", "深圳", "000001", "指数"}));
}
