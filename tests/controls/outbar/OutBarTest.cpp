// The outlook-style folder bar: folder places around the selected folder,
// folder selection by the mouse, items, maximising and the notifications.
#include "controls/ControlsTest.h"
#include "controls/WimCoolOutBarCtrl.h"

#include <utility>
#include <vector>

// Tests the folder bar through its methods and through mouse messages, and checks rectangles,
// child visibility, the selection and the notifications its owner records. Folders hold either a
// child window or a list of items, and only the selected folder's content fills the space between
// the bars. A press on a folder bar or an item is followed by the bar in a message loop of its own
// until the release, so the release must already be queued when the press is sent. The box and the
// scroll buttons act on the press itself.
CONTROLS_TEST_APP()

namespace {

// The bar's owner: records the notifications.
class COwner : public CWnd
{
public:
    // Code and value of each notification in order of arrival; the tests expect code 5 with a
    // folder index and code 1 with an item index.
    std::vector<std::pair<WPARAM, LPARAM>> notes;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == OUTBAR_NOTIFY)
        {
            notes.push_back({wParam, lParam});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class OutBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "外框", WS_POPUP | WS_VISIBLE,
                                     CRect(0, 0, 200, 400), NULL, 0));
        ASSERT_TRUE(m_bar.Create(WS_VISIBLE, CRect(0, 0, 200, 400), &m_owner, 100));
        // Without the animation the layout is final as soon as a selection call returns.
        m_bar.m_nAnimationDelay = 0;
        // Expected places are computed from the client area, so a border on the bar would not
        // upset them.
        m_bar.GetClientRect(&m_rcClient);
        for (int i = 0; i < 3; ++i)
        {
            // Created under the owner and much too small on purpose: AddFolderBar has to move them
            // under the bar, and the layout has to resize them.
            ASSERT_TRUE(m_children[i].CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE,
                                               CRect(0, 0, 10, 10), &m_owner, 200 + i));
        }
    }
    void TearDown() override
    {
        m_bar.DestroyWindow();
        m_owner.DestroyWindow();
    }
    void AddThreeChildFolders()
    {
        static const char* const s_names[] = {"功能", "公式", "股票"};
        // The return value is the new folder's index, and the folder data is 10, 11 and 12.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(i, m_bar.AddFolderBar(s_names[i], &m_children[i], 10 + i, &m_bar));
    }
    CRect FolderRect(int n)
    {
        CRect rc(0, 0, 0, 0);
        m_bar.GetFolderRect(n, &rc);
        return rc;
    }
    // Gives the place in the bar's client coordinates, so that it can be compared with
    // GetInsideRect.
    CRect ChildRect(int n)
    {
        CRect rc;
        m_children[n].GetWindowRect(&rc);
        m_bar.ScreenToClient(&rc);
        return rc;
    }
    CPoint Middle(const CRect& rc) { return rc.CenterPoint(); }
    // A press at ptDown released at ptUp: the release waits in the queue
    // for the bar's own loop.
    void Click(CPoint ptDown, CPoint ptUp)
    {
        // The order matters: SendMessage returns only when the bar's loop has seen the release, so
        // without one in the queue the test would wait in it.
        m_bar.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptUp.x, ptUp.y));
        m_bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptDown.x, ptDown.y));
    }

    COwner m_owner;
    CWimCoolOutBarCtrl m_bar;
    CWnd m_children[3];
    CRect m_rcClient;
};

} // namespace

TEST_F(OutBar, FoldersStackAroundTheSelectedFolderWhoseChildFillsTheSpaceBetween)
{
    AddThreeChildFolders();
    EXPECT_EQ(&m_bar, m_children[2].GetParent());
    m_bar.SetSelFolder(1);
    const int w = m_rcClient.Width(), h = m_rcClient.Height();
    // Bars up to and including the selected one stack from the top, the later ones from the
    // bottom. With a client height of 400 the bars start at 0, 22 and 378, which leaves 44 to 378
    // for the child.
    EXPECT_EQ(CRect(0, 0, w, 22), FolderRect(0));
    EXPECT_EQ(CRect(0, 22, w, 44), FolderRect(1));
    EXPECT_EQ(CRect(0, h - 22, w, h), FolderRect(2));
    CRect rcInside;
    m_bar.GetInsideRect(&rcInside);
    EXPECT_EQ(CRect(0, 44, w, h - 22), rcInside);
    EXPECT_EQ(rcInside, ChildRect(1));
    EXPECT_TRUE(m_children[1].IsWindowVisible());
    EXPECT_FALSE(m_children[0].IsWindowVisible());
    EXPECT_FALSE(m_children[2].IsWindowVisible());
    // An index of -1 stands for the selected folder, here number 1 with data 10 + 1.
    EXPECT_EQ(&m_children[1], m_bar.GetFolderChild(-1));
    EXPECT_EQ(11u, m_bar.GetFolderData(-1));
    EXPECT_FALSE(m_bar.GetFolderRect(3, &rcInside));

    // A new size fits the child again.
    m_bar.MoveWindow(0, 0, 200, 300);
    m_bar.GetInsideRect(&rcInside);
    EXPECT_EQ(rcInside, ChildRect(1));
}

TEST_F(OutBar, EverySelectionIsReportedEvenOfTheSelectedFolder)
{
    AddThreeChildFolders();
    // Drops whatever adding the folders may have reported, so only the calls below count.
    m_owner.notes.clear();
    m_bar.SetSelFolder(2);
    m_bar.SetSelFolder(2);
    m_bar.SetSelFolder(7);   // no such folder
    // Selecting folder 2 again is reported again, while the index 7 is ignored and leaves the
    // selection as it was.
    const std::vector<std::pair<WPARAM, LPARAM>> expected = {{5, 2}, {5, 2}};
    EXPECT_EQ(expected, m_owner.notes);
    EXPECT_EQ(2, m_bar.GetSelFolder());
}

TEST_F(OutBar, AFolderIsSelectedWhereThePressOnABarIsReleased)
{
    AddThreeChildFolders();
    struct Case
    {
        const char* what;
        int nPressed;
        int nReleasedOver;   // a folder bar, or -1 for the content area
        int nSelected;
    };
    const Case cases[] = {
        {"released on the pressed bar", 2, 2, 2},
        {"released in the content", 2, -1, 1},
        {"released on another bar", 2, 0, 0},
        {"pressed on the selected bar", 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        // Each case starts with folder 1 selected. The bars move with the selection, so the points
        // to click are computed only after this call.
        m_bar.SetSelFolder(1);
        CRect rcInside;
        m_bar.GetInsideRect(&rcInside);
        const CPoint ptUp = c.nReleasedOver >= 0 ? Middle(FolderRect(c.nReleasedOver)) : Middle(rcInside);
        Click(Middle(FolderRect(c.nPressed)), ptUp);
        EXPECT_EQ(c.nSelected, m_bar.GetSelFolder()) << c.what;
        // The mouse capture must be given back however the press ended, or later clicks would
        // still go to the bar.
        EXPECT_EQ(nullptr, CWnd::GetCapture()) << c.what;
    }
}

TEST_F(OutBar, ItemsAreInsertedAndAClickOnOneIsReported)
{
    const int nFolder = m_bar.AddFolder("列表", 1);
    m_bar.SetSmallIconView(TRUE);
    // There is no folder 5, so nothing is inserted and the answer is -1.
    EXPECT_EQ(-1, m_bar.InsertItem(5, 0, "无", 0, 0));
    EXPECT_EQ(0, m_bar.InsertItem(nFolder, 0, "乙", 1, 0xB));
    EXPECT_EQ(0, m_bar.InsertItem(nFolder, 0, "甲", 0, 0xA));
    // An index past the end appends: after the insertion at 0 the list holds two items, so 99
    // becomes 2.
    EXPECT_EQ(2, m_bar.InsertItem(nFolder, 99, "丙", 2, 0xC));
    EXPECT_EQ(3, m_bar.GetItemCount());
    EXPECT_EQ(CString("甲"), m_bar.GetItemText(0));
    EXPECT_EQ(0xCu, m_bar.GetItemData(2));

    int nIndex = -1;
    CRect rcInside;
    m_bar.GetInsideRect(&rcInside);
    // Small icons: the second item's caption is one item height lower.
    const CPoint ptItem1(rcInside.left + 40, rcInside.top + 5 + 26 + 8);
    ASSERT_EQ(OUTBAR_HIT_ITEM, m_bar.HitTest(ptItem1, &nIndex));
    EXPECT_EQ(1, nIndex);

    m_owner.notes.clear();
    // A press on an item counts only if it is released there; otherwise there is no notification
    // and no last clicked item.
    Click(ptItem1, CPoint(rcInside.left + 40, rcInside.bottom - 10));   // released elsewhere
    EXPECT_TRUE(m_owner.notes.empty());
    EXPECT_EQ(-1, m_bar.GetLastClickedItem());
    Click(ptItem1, ptItem1);
    const std::vector<std::pair<WPARAM, LPARAM>> expected = {{1, 1}};
    EXPECT_EQ(expected, m_owner.notes);
    EXPECT_EQ(1, m_bar.GetLastClickedItem());
}

TEST_F(OutBar, TheBoxAtABarsEndMaximisesItsFolderAndTheMenuThenOffersRestore)
{
    AddThreeChildFolders();
    m_bar.SetSelFolder(0);
    const CRect rcBar2 = FolderRect(2);
    // With folder 0 selected, bar 2 lies at the bottom; the box is hit 14 pixels in from its right
    // end.
    const CPoint ptBox(rcBar2.right - 14, rcBar2.top + 12);
    int nIndex = -1;
    ASSERT_EQ(OUTBAR_HIT_FOLDER_BOX, m_bar.HitTest(ptBox, &nIndex));
    EXPECT_EQ(2, nIndex);

    // Only the press is sent, because the box acts at once and waits for no release.
    m_bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptBox.x, ptBox.y));
    const int w = m_rcClient.Width(), h = m_rcClient.Height();
    EXPECT_TRUE(m_bar.IsMaximized());
    EXPECT_EQ(2, m_bar.GetSelFolder());
    // A maximised folder keeps just its own bar, at the top, and its child gets everything below
    // 22. The other folders then have no rectangle.
    EXPECT_EQ(CRect(0, 0, w, 22), FolderRect(2));
    CRect rc;
    EXPECT_FALSE(m_bar.GetFolderRect(0, &rc));
    EXPECT_EQ(CRect(0, 22, w, h), ChildRect(2));

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The menu is built from the current state, so while a folder is maximised the second entry
    // offers to restore.
    m_bar.BuildMenu(&menu);
    CString strText;
    menu.GetMenuString(0, strText, MF_BYPOSITION);
    EXPECT_EQ(CString("打开"), strText);
    EXPECT_NE(0u, menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
    menu.GetMenuString(1, strText, MF_BYPOSITION);
    EXPECT_EQ(CString("还原"), strText);
    menu.DestroyMenu();

    // "还原" brings every bar back.
    m_bar.SendMessage(WM_COMMAND, OUTBAR_CMD_MAXIMIZE, 0);
    EXPECT_FALSE(m_bar.IsMaximized());
    // Folder 2 is still selected and is the last one, so all three bars now stack at the top: 3 x
    // 22 = 66.
    EXPECT_EQ(CRect(0, 66, w, h), ChildRect(2));
}

TEST_F(OutBar, AFolderWithoutAChildShowsTheBackgroundAndTheBarsTheirFace)
{
    m_bar.AddFolder("甲", 1);
    m_bar.AddFolder("乙", 2);
    // Setting the member repaints nothing by itself, and UpdateWindow makes sure the painting is
    // done before the pixels are read.
    m_bar.m_crBackground = RGB(10, 20, 30);
    m_bar.Invalidate();
    m_bar.UpdateWindow();
    CRect rcInside;
    m_bar.GetInsideRect(&rcInside);
    CClientDC dc(&m_bar);
    EXPECT_EQ(RGB(10, 20, 30), dc.GetPixel(rcInside.left + 100, rcInside.top + 100));
    // The folder bar: the scroll-bar colour left of its caption.
    const CRect rcBar = FolderRect(1);
    EXPECT_EQ(::GetSysColor(COLOR_SCROLLBAR) & 0xFFFFFF, dc.GetPixel(rcBar.left + 5, rcBar.top + 10));
}

TEST_F(OutBar, TheScrollButtonsMoveTheListByOneItem)
{
    const int nFolder = m_bar.AddFolder("列表", 1);
    m_bar.SetSmallIconView(TRUE);
    // 30 items of 26 pixels need 780, far more than the bar's height, so the list has to scroll.
    for (int i = 0; i < 30; ++i)
        m_bar.InsertItem(nFolder, i, "项", 0, i);
    m_bar.Invalidate();
    m_bar.UpdateWindow();
    CRect rcInside;
    m_bar.GetInsideRect(&rcInside);
    // Always the first visible row; the index found there tells how far the list has scrolled.
    const CPoint ptFirst(rcInside.left + 40, rcInside.top + 5 + 8);
    const int cx = ::GetSystemMetrics(SM_CXVSCROLL);
    // The buttons are squares the size of a scroll-bar arrow, 5 pixels in from the edges; adding
    // half that size gives their middle.
    const CPoint ptDown(rcInside.right - 5 - cx / 2, rcInside.bottom - 5 - cx / 2);
    const CPoint ptUp(rcInside.right - 5 - cx / 2, rcInside.top + 5 + cx / 2);
    int nIndex = -1;
    EXPECT_NE(OUTBAR_HIT_UP, m_bar.HitTest(ptUp, &nIndex));   // nothing scrolled yet
    ASSERT_EQ(OUTBAR_HIT_DOWN, m_bar.HitTest(ptDown, &nIndex));

    // Unlike a press on an item, this one returns without waiting for the release, so the release
    // can be sent afterwards.
    m_bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptDown.x, ptDown.y));
    m_bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptDown.x, ptDown.y));
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    ASSERT_EQ(OUTBAR_HIT_ITEM, m_bar.HitTest(ptFirst, &nIndex));
    EXPECT_EQ(1, nIndex);
    ASSERT_EQ(OUTBAR_HIT_UP, m_bar.HitTest(ptUp, &nIndex));
    m_bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptUp.x, ptUp.y));
    m_bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptUp.x, ptUp.y));
    m_bar.HitTest(ptFirst, &nIndex);
    EXPECT_EQ(0, nIndex);
}

TEST_F(OutBar, RemovingTheSelectedFolderSelectsTheOneBeforeIt)
{
    AddThreeChildFolders();
    m_bar.SetSelFolder(1);
    m_bar.RemoveFolder(1);
    EXPECT_EQ(2, m_bar.GetFolderCount());
    // The selection moves from 1 to 0, and the old folder 2 becomes number 1, still with its own
    // child.
    EXPECT_EQ(0, m_bar.GetSelFolder());
    // The removed folder's window is hidden, not left on top of the newly selected child.
    EXPECT_FALSE(m_children[1].IsWindowVisible());
    EXPECT_TRUE(m_children[0].IsWindowVisible());
    EXPECT_EQ(&m_children[2], m_bar.GetFolderChild(1));
    // Removing a folder after the selected one keeps the selection.
    m_bar.RemoveFolder(1);
    EXPECT_EQ(0, m_bar.GetSelFolder());
    // There is no folder 5 to remove, so the count stays at 1.
    m_bar.RemoveFolder(5);
    EXPECT_EQ(1, m_bar.GetFolderCount());
}
