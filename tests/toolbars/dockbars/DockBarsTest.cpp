// The dock-bar base and the frames' bar cache: kinds, bar commands, the
// bar menu, the free-edge drag with the real mouse, keys for the page view.
#include "DockBarsFixture.h"
#include "uilib/UxTestInput.h"

CONTROLS_TEST_APP()

namespace {

// Drops ids and check marks, so that the order of a whole menu, with "" for separators, can be
// compared in a single expectation.
std::vector<std::string> Texts(const std::vector<DockBars::MenuEntry>& entries)
{
    std::vector<std::string> texts;
    for (const auto& e : entries)
        texts.push_back(e.text);
    return texts;
}

} // namespace

// Follows one kind through the cache: refused requests, the first creation, the same pointer on
// later requests, removal with the window, and a new creation after that.
TEST_F(DockBars, CacheMakesEachKindOnceAndAnswersNullForOthers)
{
    CMapWordToPtr* pMap = m_pFrame->GetDockBarMap();
    // Neither number is a bar kind: 4095 lies one below the right bar's 4096, and 5000 is well
    // above the range.
    EXPECT_EQ(nullptr, GetOrCreateDockBar(pMap, m_pFrame, m_pView, 5000));
    EXPECT_EQ(nullptr, GetOrCreateDockBar(pMap, m_pFrame, m_pView, 4095));
    // No maker: the kinds whose windows do not exist yet.
    EXPECT_EQ(nullptr, GetOrCreateDockBar(pMap, m_pFrame, m_pView, DOCKBAR_KIND_TRADING));
    EXPECT_EQ(nullptr, GetOrCreateDockBar(NULL, m_pFrame, m_pView, DOCKBAR_KIND_RIGHT));
    EXPECT_EQ(nullptr, FindDockBar(NULL, DOCKBAR_KIND_RIGHT));

    CControlBar* pBar = GetOrCreateDockBar(pMap, m_pFrame, m_pView, DOCKBAR_KIND_RIGHT);
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ(pBar, GetOrCreateDockBar(pMap, m_pFrame, m_pView, DOCKBAR_KIND_RIGHT));
    EXPECT_EQ(pBar, FindDockBar(pMap, DOCKBAR_KIND_RIGHT));
    EXPECT_EQ(m_pFrame, pBar->GetParent());
    // The bar is a child window of the frame but is not on the frame's own list of control bars,
    // so code that walks that list does not meet it. The cache is the way to find it.
    EXPECT_EQ((POSITION)NULL, m_pFrame->m_listControlBars.Find(pBar));
    EXPECT_EQ(pMap, ((CDlgToolBarBase*)pBar)->GetFrameBarMap());

    // A bar whose window goes leaves the cache; the next request makes a new one.
    pBar->DestroyWindow();
    // From here on pBar is not used again; the cache is asked instead, as the object may be gone
    // with its window.
    EXPECT_EQ(nullptr, FindDockBar(pMap, DOCKBAR_KIND_RIGHT));
    // The new pointer is not compared with the old one, since a new object may get the address of
    // the former. A live window is the proof.
    CControlBar* pAgain = GetOrCreateDockBar(pMap, m_pFrame, m_pView, DOCKBAR_KIND_RIGHT);
    ASSERT_NE(nullptr, pAgain);
    EXPECT_TRUE(::IsWindow(pAgain->m_hWnd));

    // The handles are copied out first, because after DestroyDockBars the bar objects can no
    // longer be asked for them.
    HWND hRight = pAgain->m_hWnd, hButtons = Bar(DOCKBAR_KIND_BUTTONS)->m_hWnd;
    DestroyDockBars(pMap, TRUE);
    EXPECT_EQ(0, pMap->GetCount());
    EXPECT_FALSE(::IsWindow(hRight));
    EXPECT_FALSE(::IsWindow(hButtons));
}

// Checks the four kinds for both parts of the flags: right and split-info bars are resizable,
// while the buttons and the status bar have a side and nothing more.
TEST_F(DockBars, SideAndResizeFlagsComeFromTheStyle)
{
    EXPECT_EQ(DOCKBAR_RIGHT | DOCKBAR_RESIZABLE, Bar(DOCKBAR_KIND_RIGHT)->GetBarFlags());
    EXPECT_EQ(DOCKBAR_BOTTOM | DOCKBAR_RESIZABLE, Bar(DOCKBAR_KIND_SPLIT_INFO)->GetBarFlags());
    EXPECT_EQ((DWORD)DOCKBAR_LEFT, Bar(DOCKBAR_KIND_BUTTONS)->GetBarFlags());
    EXPECT_EQ((DWORD)DOCKBAR_BOTTOM, Bar(DOCKBAR_KIND_STATUS)->GetBarFlags());
}

// The zoom commands take a share of the frame's 800 pixels: 30% gives 240, 50% gives 400 and 100%
// gives 800. Closing and opening follow, with the view's rectangle or the menu showing the effect.
TEST_F(DockBars, RightBarZoomCloseAndOpenInAn800PixelFrame)
{
    CDlgToolBarBase* pBar = Bar(DOCKBAR_KIND_RIGHT);
    ASSERT_NE(nullptr, pBar);
    m_pFrame->RecalcLayout();
    EXPECT_EQ(CRect(800 - 226, 0, 800, 600), BarRect(pBar));
    EXPECT_EQ(CRect(0, 0, 800 - 226, 600), ViewRect());
    EXPECT_TRUE(pBar->IsExpanded());

    // Sent as a window message to cover the route through WM_COMMAND. The later steps call
    // OnBarCommand directly.
    pBar->SendMessage(WM_COMMAND, BARCMD_ZOOM50);
    EXPECT_EQ(400, pBar->m_sizeDefault.cx);
    EXPECT_EQ(400, pBar->m_sizeSaved.cx);
    EXPECT_EQ(CRect(400, 0, 800, 600), BarRect(pBar));
    EXPECT_EQ(CRect(0, 0, 400, 600), ViewRect());
    // Exactly two entries may be checked, the present zoom and the present side. The other
    // entries, separators included, must be unchecked.
    for (const auto& e : MenuOf(pBar))
        EXPECT_EQ(e.nId == BARCMD_ZOOM50 || e.nId == BARCMD_SIDE_RIGHT, e.bChecked) << e.text;

    // Chosen again: nothing changes.
    pBar->m_sizeSaved = CSize(7, 7);
    // The 7 x 7 saved size is a marker. A zoom that really ran would overwrite it with a width of
    // 400, as the first one did.
    pBar->OnBarCommand(BARCMD_ZOOM50);
    EXPECT_EQ(400, pBar->m_sizeDefault.cx);
    EXPECT_EQ(CSize(7, 7), pBar->m_sizeSaved);

    pBar->OnBarCommand(BARCMD_ZOOM30);
    EXPECT_EQ(240, pBar->m_sizeDefault.cx);
    pBar->OnBarCommand(BARCMD_ZOOM100);
    EXPECT_EQ(800, pBar->m_sizeDefault.cx);
    EXPECT_EQ(MF_CHECKED, pBar->GetBarCommandState(BARCMD_ZOOM100));
    EXPECT_EQ(0u, pBar->GetBarCommandState(BARCMD_ZOOM75));

    // A resizable bar closes to a 1-pixel edge.
    pBar->ShowBar(DOCKBAR_SHOW_CLOSE);
    EXPECT_EQ(1, pBar->m_sizeDefault.cx);
    EXPECT_FALSE(pBar->IsExpanded());
    EXPECT_EQ(CRect(799, 0, 800, 600), BarRect(pBar));
    EXPECT_EQ("打开", MenuOf(pBar).front().text);

    pBar->ShowBar(DOCKBAR_SHOW_TOGGLE);
    // Opening returns to the 226 of GetDefaultSize, not to the 800 of the last zoom.
    EXPECT_EQ(226, pBar->m_sizeDefault.cx);
    EXPECT_TRUE(pBar->IsExpanded());
    EXPECT_EQ("关闭", MenuOf(pBar).front().text);
    pBar->ShowBar(DOCKBAR_SHOW_OPEN);   // already open: nothing
    EXPECT_EQ(226, pBar->m_sizeDefault.cx);
}

// The buttons bar lacks the resizable flag, so it closes to 0 where a resizable bar keeps 1 pixel,
// and its menu goes straight from the first entry to the sides.
TEST_F(DockBars, FixedBarClosesToNothingAndOffersNoZoom)
{
    CDlgToolBarBase* pBar = Bar(DOCKBAR_KIND_BUTTONS);
    ASSERT_NE(nullptr, pBar);
    pBar->OnBarCommand(BARCMD_OPEN);   // the base's default size: the parent's client
    EXPECT_EQ(800, pBar->m_sizeDefault.cx);
    pBar->OnBarCommand(BARCMD_CLOSE);
    EXPECT_EQ(0, pBar->m_sizeDefault.cx);
    EXPECT_FALSE(pBar->IsExpanded());
    pBar->OnBarCommand(BARCMD_ZOOM50);   // a closed fixed bar still zooms by command
    EXPECT_EQ(400, pBar->m_sizeDefault.cx);

    // The first entry reads as for an open bar because the zoom command just above brought the
    // closed bar back to 400.
    const std::vector<std::string> expected = {"关闭", "", "位于上部", "位于下部", "位于左边", "位于右边"};
    EXPECT_EQ(expected, Texts(MenuOf(pBar)));
}

TEST_F(DockBars, StatusBarMenuHasNoLeftOrRightSide)
{
    CDlgToolBarBase* pBar = Bar(DOCKBAR_KIND_STATUS);
    ASSERT_NE(nullptr, pBar);
    const std::vector<std::string> expected = {"关闭", "", "位于上部", "位于下部"};
    EXPECT_EQ(expected, Texts(MenuOf(pBar)));
    // Index 3 is the fourth entry, counting the separator at index 1.
    EXPECT_TRUE(MenuOf(pBar)[3].bChecked);   // 位于下部

    // The full menu of a resizable bar for comparison: four zoom steps between two separators,
    // then all four sides.
    const std::vector<std::string> resizable = {"关闭",      "",         "放大到30%", "放大到50%", "放大到75%",
                                                "放大到100%", "",         "位于上部",  "位于下部",  "位于左边",
                                                "位于右边"};
    EXPECT_EQ(resizable, Texts(MenuOf(Bar(DOCKBAR_KIND_SPLIT_INFO))));
}

// A bar keeps both extents when it changes sides. At the top its height of 200 applies and the
// width is the frame's; at the left its width of 226 applies again.
TEST_F(DockBars, SideCommandsMoveTheBar)
{
    CDlgToolBarBase* pBar = Bar(DOCKBAR_KIND_RIGHT);
    ASSERT_NE(nullptr, pBar);
    pBar->OnBarCommand(BARCMD_SIDE_TOP);
    // The whole style must equal the top alignment, so the bit of the former side has to be gone,
    // not merely joined by the new one.
    EXPECT_EQ((DWORD)CBRS_ALIGN_TOP, pBar->GetBarStyle());
    EXPECT_EQ(DOCKBAR_TOP | DOCKBAR_RESIZABLE, pBar->GetBarFlags());
    EXPECT_EQ(200, pBar->m_sizeDefault.cy);
    EXPECT_EQ(CRect(0, 0, 800, 200), BarRect(pBar));
    EXPECT_EQ(CRect(0, 200, 800, 600), ViewRect());
    EXPECT_EQ(MF_CHECKED, pBar->GetBarCommandState(BARCMD_SIDE_TOP));
    EXPECT_EQ(0u, pBar->GetBarCommandState(BARCMD_SIDE_RIGHT));

    pBar->OnBarCommand(BARCMD_SIDE_LEFT);
    EXPECT_EQ(CRect(0, 0, 226, 600), BarRect(pBar));
}

TEST_F(DockBars, PageChangesCloseAndReopen)
{
    CDlgToolBarBase* pBar = Bar(DOCKBAR_KIND_RIGHT);
    ASSERT_NE(nullptr, pBar);
    pBar->OnBarCommand(BARCMD_ZOOM50);
    // The bar is open at 400 here, and this page change closes it to the 1-pixel edge. The type
    // 26201 is also remembered outside the bar, replacing the -1 from SetUp.
    pBar->OnPageChanged(0, 26201, NULL);
    EXPECT_EQ(1, pBar->m_sizeDefault.cx);
    EXPECT_EQ(26201, GetDockBarLastPageType());
    EXPECT_EQ(0u, pBar->GetBarFlags() & DOCKBAR_CHART_PAGE);

    // A closed bar (size 1) is not re-opened by a page change.
    pBar->OnPageChanged(1, 3, NULL);
    EXPECT_EQ(1, pBar->m_sizeDefault.cx);
    // The chart-page flag follows the page even while the bar stays closed.
    EXPECT_NE(0u, pBar->GetBarFlags() & DOCKBAR_CHART_PAGE);

    // An open bar is laid out again at its saved size on a new page type.
    pBar->OnBarCommand(BARCMD_OPEN);
    // 300 differs from the present 226, so a new layout at the saved size can be told from no
    // layout at all.
    pBar->m_sizeSaved = CSize(300, 200);
    pBar->OnPageChanged(1, 4, NULL);
    EXPECT_EQ(300, pBar->m_sizeDefault.cx);
    // The reopening flag marks the operation while it runs and must be clear again once the call
    // returns.
    EXPECT_EQ(0u, pBar->GetBarFlags() & DOCKBAR_REOPENING);
}

// A toggle command names its bar by offset: 4097 + 2 is 4099, the status bar. Any bar of the frame
// can therefore show and switch the state of another.
TEST_F(DockBars, ToggleCommandsReachTheBarsOfTheFrame)
{
    CDlgToolBarBase* pRight = Bar(DOCKBAR_KIND_RIGHT);
    CDlgToolBarBase* pStatus = Bar(DOCKBAR_KIND_STATUS);
    ASSERT_TRUE(pRight != nullptr && pStatus != nullptr);
    // Opened explicitly, so that the toggle below starts from a known state.
    pStatus->OnBarCommand(BARCMD_OPEN);
    EXPECT_EQ(MF_CHECKED, pRight->GetBarCommandState(BARCMD_TOGGLE_FIRST + 2));   // 4099
    pRight->OnBarCommand(BARCMD_TOGGLE_FIRST + 2);
    EXPECT_FALSE(pStatus->IsExpanded());
    EXPECT_EQ(0u, pRight->GetBarCommandState(BARCMD_TOGGLE_FIRST + 2));

    // Without a split-view bar (4097) the page frame is asked for one.
    pRight->OnBarCommand(BARCMD_TOGGLE_FIRST);
    ASSERT_FALSE(m_pFrame->commands.empty());
    // CBarFrame has noted the command by the time OnBarCommand returns; no messages are pumped in
    // between.
    EXPECT_EQ(29875u, m_pFrame->commands.back());
}

TEST_F(DockBars, CloseButtonTogglesTheBar)
{
    CDlgToolBarBase* pBar = Bar(DOCKBAR_KIND_SPLIT_INFO);
    ASSERT_NE(nullptr, pBar);
    m_pFrame->RecalcLayout();
    CWnd* pButton = pBar->GetDlgItem(BARCMD_CLOSE_BUTTON);
    ASSERT_NE(nullptr, pButton);
    CRect rc = BarRect(pButton);
    CRect rcBar = BarRect(pBar);
    // With the bar at (0, 500, 800, 600) this is (782, 502, 798, 517): 16 wide, 15 high and 2
    // pixels in from the top right corner.
    EXPECT_EQ(CRect(rcBar.right - 18, rcBar.top + 2, rcBar.right - 2, rcBar.top + 17), rc);
    // Built as a real button's notification: the id in the low word, BN_CLICKED in the high word
    // and the button's window in lParam.
    pBar->SendMessage(WM_COMMAND, MAKEWPARAM(BARCMD_CLOSE_BUTTON, BN_CLICKED), (LPARAM)pButton->m_hWnd);
    // A bottom bar closes in height, so the 1 is found in cy.
    EXPECT_EQ(1, pBar->m_sizeDefault.cy);
    EXPECT_FALSE(pBar->IsExpanded());
}

// Keys posted to the bar wait in its queue until Pump takes them. VK_UP and VK_DOWN must then be
// missing from the view's record, and the others must arrive in the order posted.
TEST_F(DockBars, KeysGoToTheActivePageViewButUpAndDownStay)
{
    CDlgToolBarBase* pBar = Bar(DOCKBAR_KIND_RIGHT);
    ASSERT_NE(nullptr, pBar);
    pBar->SetFocus();
    for (UINT nKey : {(UINT)VK_F5, (UINT)VK_UP, (UINT)VK_DOWN, (UINT)VK_RETURN})
        pBar->PostMessage(WM_KEYDOWN, nKey, 1);
    pBar->PostMessage(WM_CHAR, '6', 1);
    UxInput::Pump();
    const std::vector<std::pair<UINT, UINT>> expected = {
        {WM_KEYDOWN, VK_F5}, {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, '6'}};
    EXPECT_EQ(expected, m_pView->keys);
    EXPECT_EQ(m_pView, m_link.pMadeActive);

    // Without a page view the bar keeps its keys.
    m_pView->keys.clear();
    // Only the link's answer changes; m_pView still exists and its record was just emptied. An
    // empty record afterwards shows that nothing was forwarded to it.
    m_link.pView = NULL;
    pBar->PostMessage(WM_CHAR, '7', 1);
    UxInput::Pump();
    EXPECT_TRUE(m_pView->keys.empty());
}

// Adds real mouse input to the fixture, so the bar's own hit test, capture and release are
// exercised and not just its methods.
class DockBarDrag : public DockBars
{
protected:
    // Drags the bottom bar's top edge (2 pixels inside) by dy with the real
    // mouse; bEscape ends it with Escape instead of releasing the button.
    void DragTopEdge(CDlgToolBarBase* pBar, int dy, bool bEscape)
    {
        m_pFrame->SetForegroundWindow();
        CRect rc;
        pBar->GetWindowRect(&rc);
        const int x = rc.left + 50, y = rc.top + 2;
        // Two moves give the drag an intermediate position: for dy = -40 the pointer stops at -20
        // and then at -40.
        std::vector<UxInput::Step> steps = {UxInput::Move(x, y), UxInput::LDown(), UxInput::Move(x, y + dy / 2),
                                            UxInput::Move(x, y + dy)};
        if (bEscape)
            steps.push_back(UxInput::Key(VK_ESCAPE));
        // The button is released after Escape as well; otherwise it would still count as pressed
        // in the next drag.
        steps.push_back(UxInput::LUp());
        UxInput::RunInput(steps);
    }
};

TEST_F(DockBarDrag, BottomEdgeDraggedWithTheMouse)
{
    CDlgToolBarBase* pBar = Bar(DOCKBAR_KIND_SPLIT_INFO);
    ASSERT_NE(nullptr, pBar);
    m_pFrame->RecalcLayout();
    ASSERT_EQ(CRect(0, 500, 800, 600), BarRect(pBar));

    DragTopEdge(pBar, -40, false);
    // Up by 40 pixels makes 100 + 40 = 140, and the bar's top edge lies at 600 - 140 = 460.
    EXPECT_EQ(140, pBar->m_sizeDefault.cy);
    EXPECT_EQ(140, pBar->m_sizeSaved.cy);
    EXPECT_EQ(CRect(0, 460, 800, 600), BarRect(pBar));
    EXPECT_EQ(CRect(0, 0, 800, 460), ViewRect());
    EXPECT_NE(pBar->m_hWnd, ::GetCapture());

    // Escape applies the size reached so far.
    DragTopEdge(pBar, 30, true);
    // 140 - 30 = 110: Escape ends the drag but does not go back to 140.
    EXPECT_EQ(110, pBar->m_sizeDefault.cy);
    EXPECT_NE(pBar->m_hWnd, ::GetCapture());

    // Past the opposite edge: a size of 1.
    DragTopEdge(pBar, 130, false);
    // 110 - 130 would be -20, so the result is held at 1, the size of a closed resizable bar.
    EXPECT_EQ(1, pBar->m_sizeDefault.cy);
    EXPECT_EQ(CRect(0, 599, 800, 600), BarRect(pBar));
}
