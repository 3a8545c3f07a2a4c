// The menu bar's keyboard and its MDI behaviour, by real input.
#include "MenuBarFixture.h"
#include "uilib/UxDescribedLines.h"

// Drives the menu bar with real keyboard input and checks its titles, highlight, popup menus and
// window buttons. Each test starts from the fixture's frame with three titles and no child.
// RunInput plays the steps, then the test reads the bar's tracking fields, the top popup or the
// frame's records. Changes that the bar makes later, from the message loop, show only after the
// queue has been pumped.
UX_TEST_APP()

using namespace UxInput;

TEST_F(MenuBarTest, TheFramesMenuBecomesTitles)
{
    EXPECT_EQ(::GetMenu(m_hFrame), (HMENU)NULL) << "no native menu";
    ASSERT_EQ(Titles(), (std::vector<CString>{"文件(&F)", "行情报价(&Q)", "窗口(&W)"}));
    char szClass[64];
    ::GetClassNameA(Bar().m_hWnd, szClass, sizeof(szClass));
    EXPECT_STREQ(szClass, "Tavlo-ControlBar");
    ::GetClassNameA(::GetParent(Bar().m_hWnd), szClass, sizeof(szClass));
    EXPECT_STREQ(szClass, "Tavlo-DockBar");
    // The parent's control id tells which side the bar is docked on.
    EXPECT_EQ(::GetDlgCtrlID(::GetParent(Bar().m_hWnd)), (int)UX_DOCKBAR_TOP);
}

TEST_F(MenuBarTest, AltHighlightsTheFirstTitleAndAltOrEscClearsIt)
{
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        bool bFlat;
        // The highlighted title, or -1 for none.
        int nIndex;
    } cases[] = {
        {"Alt tap", {Key(VK_MENU)}, true, 0},
        {"Alt again", {Key(VK_MENU)}, false, -1},
        {"Alt tap, then Right", {Key(VK_MENU), Key(VK_RIGHT)}, true, 1},
        {"Esc", {Key(VK_ESCAPE)}, false, -1},
    };
    // The cases build on each other with no reset between them, so their order matters. The second
    // tap clears what the first set, and Esc clears the highlight that the third case left on
    // title 1.
    for (const Case& c : cases)
    {
        RunInput(c.steps);
        EXPECT_EQ(Bar().m_bFlatTracking != 0, c.bFlat) << c.what;
        EXPECT_EQ(Bar().m_nFlatTrackingIndex, c.nIndex) << c.what;
        EXPECT_FALSE(IsMenuTracking()) << c.what;
        // With nIndex -1 the comparison is false for all three titles, so none may look pressed.
        for (int i = 0; i < 3; i++)
            EXPECT_EQ((Bar().GetButtonStyle(i) & TBBS_PRESSED) != 0, i == c.nIndex) << c.what << " title " << i;
    }
}

TEST_F(MenuBarTest, AltQOpensTheQuoteMenuWithItsFirstItemSelected)
{
    // The last step waits for the popup to take input; otherwise the Return sent below could come
    // too early.
    RunInput({KeyDown(VK_MENU), Key('Q'), KeyUp(VK_MENU), UntilMenuTakesInput()});
    ASSERT_TRUE(IsMenuTracking());
    EXPECT_EQ(Bar().m_nBtnIdxMenuTracking, 1);
    ASSERT_NE(TopMenu(), (CUxPopupMenuWnd*)NULL);
    EXPECT_EQ(TopMenu()->GetCurrentItemIndex(), 0);
    EXPECT_EQ(TopMenu()->GetItemCommandId(0), ID_QUOTE_A);
    RunInput({Key(VK_RETURN)});
    // The exact count matters: a WM_SYSCOMMAND caused by the Alt key would be recorded as well and
    // make it three. The registered message must come before the WM_COMMAND, both with the same
    // id.
    ASSERT_EQ(m_pFrame->m_records.size(), 2u);
    EXPECT_EQ(m_pFrame->m_records[0], std::make_pair(g_nMsgAllMenuMsg, (UINT)ID_QUOTE_A));
    EXPECT_EQ(m_pFrame->m_records[1], std::make_pair((UINT)WM_COMMAND, (UINT)ID_QUOTE_A));
}

TEST_F(MenuBarTest, RightAndLeftAtTheEdgesOpenTheSystemMenus)
{
    CMDIChildWnd* pChild = NewChild();
    (void)pChild;
    EXPECT_TRUE(testsupport::PumpThroughQueue(UxInput::Pump));
    // The last title's menu, then Right: the frame's system menu.
    RunInput({KeyDown(VK_MENU), Key('W'), KeyUp(VK_MENU), UntilMenuTakesInput(), Key(VK_RIGHT),
              UntilMenuTakesInput()});
    ASSERT_TRUE(IsMenuTracking());
    ASSERT_NE(TopMenu(), (CUxPopupMenuWnd*)NULL);
    // The command target tells the two system menus apart: here it is the frame, and after Left
    // from the first title it is the child.
    EXPECT_EQ(TopMenu()->GetCommandTarget(), m_hFrame);
    EXPECT_GE(TopMenu()->FindItemByCommand(SC_CLOSE), 0);
    // Closes the first menu and drains the queue, so that the second half starts with no menu
    // open.
    CancelMenuTracking();
    CUxToolControlBar::CancelAllTracking();
    EXPECT_TRUE(testsupport::PumpThroughQueue(UxInput::Pump));
    // The first title's menu, then Left: the active child's system menu.
    RunInput({KeyDown(VK_MENU), Key('F'), KeyUp(VK_MENU), UntilMenuTakesInput(), Key(VK_LEFT),
              UntilMenuTakesInput()});
    ASSERT_TRUE(IsMenuTracking());
    ASSERT_NE(TopMenu(), (CUxPopupMenuWnd*)NULL);
    EXPECT_EQ(TopMenu()->GetCommandTarget(), pChild->m_hWnd);
}

TEST_F(MenuBarTest, FocusAwayAndBackLeavesNoTitleHighlighted)
{
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "别的窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
        CRect(500, 500, 700, 600), NULL, 0));
    // Alt goes down in the frame and comes up only after the focus has left and returned. That
    // release must not count as an Alt tap, which would highlight title 0.
    RunInput({KeyDown(VK_MENU), Foreground(other.m_hWnd), Foreground(m_hFrame), KeyUp(VK_MENU)});
    EXPECT_FALSE(Bar().m_bFlatTracking);
    EXPECT_EQ(Bar().m_nFlatTrackingIndex, -1);
    EXPECT_FALSE(IsMenuTracking());
    // The CWnd is a local object, so its window is destroyed before the object goes out of scope.
    other.DestroyWindow();
}

TEST_F(MenuBarTest, DisplayModeThreeOpensNoMenu)
{
    // As the main frame does when its setting hides the menu bar.
    Bar().m_nSubclassState = 3;
    m_pFrame->ShowControlBar(&Bar(), FALSE, FALSE);
    EXPECT_TRUE(testsupport::PumpThroughQueue(UxInput::Pump));
    // Tries an Alt tap, Alt+Q and Down in one run; none of them may leave a menu or a highlight.
    RunInput({Key(VK_MENU), KeyDown(VK_MENU), Key('Q'), KeyUp(VK_MENU), Key(VK_DOWN)});
    EXPECT_FALSE(IsMenuTracking());
    EXPECT_FALSE(Bar().m_bFlatTracking);
    Bar().m_nSubclassState = 0;
}

TEST_F(MenuBarTest, TheDocumentMenuComesAtTimerFourteenAndWindowButtonsOnlyWithAChild)
{
    ASSERT_EQ(Titles().size(), 3u) << "no window buttons without a child";
    HMENU hDoc = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_DOCMENU));
    ::SendMessage(m_pFrame->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hDoc, 0);
    // WM_MDISETMENU alone does not change the titles. They are still three here and become four
    // once the queue has been pumped.
    EXPECT_EQ(Titles().size(), 3u) << "not rebuilt at once";
    EXPECT_EQ(::GetMenu(m_hFrame), (HMENU)NULL);
    EXPECT_TRUE(testsupport::PumpThroughQueue(UxInput::Pump));
    EXPECT_EQ(Titles(), (std::vector<CString>{"文件(&F)", "文档(&D)", "行情报价(&Q)", "窗口(&W)"}));
    EXPECT_EQ(Bar().GetCurrentMenu(), hDoc);
    ::SendMessage(m_pFrame->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)::GetSubMenu(hDoc, 99), 0);

    CMDIChildWnd* pChild = NewChild();
    m_pFrame->RecalcLayout();
    EXPECT_TRUE(testsupport::PumpThroughQueue(UxInput::Pump));
    std::vector<CString> titles = Titles();
    // Stops the test on an empty list, where back() would be undefined.
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back(), CString("[]"));
    CRect rcClient, rcGroup;
    Bar().GetClientRect(&rcClient);
    Bar().GetButtonRect(Bar().GetButtonsCount() - 1, &rcGroup);
    // The group ends one pixel inside the client area: with a client right edge of 700 it ends at
    // 699.
    EXPECT_EQ(rcGroup.right, rcClient.right - 1) << "at the far right";
    pChild->DestroyWindow();
    EXPECT_TRUE(testsupport::PumpThroughQueue(UxInput::Pump));
    titles = Titles();
    EXPECT_TRUE(titles.empty() || titles.back() != CString("[]"));
    ::DestroyMenu(hDoc);
}

TEST_F(MenuBarTest, TheBarDescribesItsTitlesWithTheirPlaces)
{
    UxDescribedLines receiver;
    // The answer is the number of buttons, and line i is compared below with button i.
    EXPECT_EQ(Bar().GetButtonsCount(), (int)receiver.Ask(Bar().m_hWnd, UxDescribeBarButtonsMessage()));
    const std::vector<std::vector<std::string>> lines = receiver.Lines();
    std::vector<std::string> titles;
    for (int i = 0; i < (int)lines.size(); i++)
    {
        // An assertion, because fields 1, 2 and 4 are read by index below.
        ASSERT_EQ(6u, lines[i].size()) << receiver.Text();
        // Skipped lines still advance i, so GetButton(i) stays in step with the lines.
        if (lines[i][1].find('H') != std::string::npos)
            continue;
        // A title opens a menu, where the bar shows it.
        titles.push_back(lines[i][2]);
        EXPECT_NE(std::string::npos, lines[i][1].find('P')) << lines[i][2];
        CRect rc;
        Bar().GetButton(i)->GetRect(&rc);
        // The description uses screen coordinates. A button at 10,2,60,22 in a bar whose client
        // area starts at 100,50 must read "110,52,160,72".
        Bar().ClientToScreen(&rc);
        EXPECT_EQ(std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
                      std::to_string(rc.bottom),
                  lines[i][4]);
    }
    EXPECT_EQ((std::vector<std::string>{"文件(&F)", "行情报价(&Q)", "窗口(&W)"}), titles);
}
