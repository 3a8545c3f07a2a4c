// The MDI tab bar attached to a test main frame with its strip: tabs that
// follow the page frames, workspaces opened as tabs, the MDI area's border,
// and the main frame's handlers driven through the strip's own clicks.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "PageFrameCleanup.h"
#include "pages/TabManagerWnd.h"
#include "app/MainFrmTopTitle.h"
#include "pages/TabBarUpdateLock.h"
#include "pages/PimCoolTab.h"
#include "pages/WorkspaceStore.h"
#include "pages/PageConfig.h"
#include "pages/PageCommands.h"
#include "pages/PageFrames.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "controls/DisplayColors.h"
#include "uilib/theme/ThemedPopupMenu.h"
#include "support/ModalScript.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <string>
#include <vector>

namespace {

// Dispatches what is already in this thread's queue and returns once it is empty. It does not
// wait, so a timer that has not yet elapsed is missed; tests that depend on the timed resync use
// PumpUntil instead.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The command id the next popup will answer. SetUp does not reset it, so a test that opens a popup
// sets it first.
UINT g_nMenuChoice = 0;
std::vector<std::string> g_menuTexts;
// Takes the place of a themed popup: it writes down the menu's lines and at once returns the
// preset id, so no menu loop blocks the test. A checked item 1 with the text "1、甲" is recorded as
// "1、甲=1 [v]", a separator as "-".
UINT ChooseFromMenu(CWnd*, HMENU hMenu, int, int, DWORD)
{
    g_menuTexts.clear();
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; i++)
    {
        char sz[256] = "";
        // Set up anew for each item, because GetMenuItemInfoA writes the text's length back into
        // cch. Reused, the structure would offer the next item only that much room.
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_STATE | MIIM_ID;
        info.dwTypeData = sz;
        info.cch = sizeof(sz);
        ::GetMenuItemInfoA(hMenu, i, TRUE, &info);
        if (info.fType & MFT_SEPARATOR)
            g_menuTexts.push_back("-");
        else
            g_menuTexts.push_back(std::string(sz) + "=" + std::to_string(info.wID) +
                                  ((info.fState & MFS_CHECKED) ? " [v]" : ""));
    }
    return g_nMenuChoice;
}

// The tests share one main frame, while the page frames, the workspace store, the current
// workspace, the registered bar and the menu hook are state of the whole process or disk. SetUp
// and TearDown bring these back to a known start, so a test may change them freely but must leave
// the main frame open.
class TabBar : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pMain = OpenTestMainFrame();
        ASSERT_NE(s_pMain, (CMainFrame*)NULL);
        // Shown without taking the activation. It has to be visible because IsWindowVisible on a
        // page frame also requires its parents to be visible, and because the border test reads
        // pixels.
        s_pMain->ShowWindow(SW_SHOWNA);
    }
    static void TearDownTestSuite()
    {
        // The page frames go, and their remaining messages are handled, while the main frame they
        // belong to still exists.
        DestroyAllPageFrames(s_pMain);
        Pump();
        // No longer the application's main window: its end posts no quit.
        GetVelmoranApp()->m_pMainWnd = NULL;
        s_pMain->DestroyWindow();
    }

    void SetUp() override
    {
        // Frames left by an earlier test are closed and the queue is drained before files are
        // touched, so that no late message of theirs is handled in the middle of the new test.
        DestroyAllPageFrames(s_pMain);
        Pump();
        m_strDir = (LPCSTR)GetSysPath(SYSPATH_SELFDIR);
        testsupport::EmptyFolder(m_strDir);
        // The store is deleted by its own path, so a test starts without workspaces wherever that
        // path lies. That the file may not exist is no error here.
        m_strStore = (LPCSTR)GetWindowTabIniPath();
        ::DeleteFileA(m_strStore.c_str());
        SetCurrentWorkspace("");
        ProgramClosingFlag = 0;
        // Without the hook a right click would open a real popup and wait for a user. The previous
        // hook is kept for TearDown to put back.
        m_pfnOldHook = SetThemedMenuHook(ChooseFromMenu);
    }
    void TearDown() override
    {
        // The bar is closed before the frames, so their closing no longer has tabs to update. Some
        // tests have closed it already, so this call must also work with no bar registered.
        s_pMain->CloseTabBar();
        SetThemedMenuHook(m_pfnOldHook);
        DestroyAllPageFrames(s_pMain);
        Pump();
        SetCurrentWorkspace("");
    }

    // The host's part: the strip as a child of the main frame, the bar
    // attached to it and made the bar of the process.
    CTabManagerWnd* MakeBar()
    {
        CTabManagerWnd* pBar = new CTabManagerWnd;
        pBar->m_pTabStrip = CPimCoolTab::CreateTabBar(s_pMain, COOLTAB_DEFAULT_STYLE);
        // A function that returns a value cannot use the ASSERT macros, so a failure here is
        // recorded and the test goes on.
        EXPECT_NE(pBar->m_pTabStrip, (CPimCoolTab*)NULL);
        // FALSE attaches without loading a workspace, which leaves the strip empty whatever the
        // store holds.
        EXPECT_TRUE(pBar->AttachToFrame(s_pMain, FALSE));
        // From here GetTabBar returns this bar, and CloseTabBar in TearDown ends its registration.
        CTabManagerWnd::SetTabBar(pBar);
        return pBar;
    }

    // A stored page that opens: the seeded K-line page file under the name.
    void StorePage(const std::string& strName)
    {
        // Read from the source tree once and reused for the pages stored later in the run.
        static const std::string s_strFile =
            testsupport::ReadWholeFile(testsupport::SourceTreeFile("app/res/pages/套利分析.qte"));
        // A missing or cut-off source file stops the helper here instead of showing up later as a
        // page that will not open.
        ASSERT_GT(s_strFile.size(), 44u);
        // The name is joined directly to the folder, so m_strDir must end with a path separator.
        testsupport::WriteWholeFile(m_strDir + strName + ".qte", s_strFile);
        StoreDefinitionOnly(strName);
    }
    // A stored page whose page file is gone.
    void StoreDefinitionOnly(const std::string& strName)
    {
        // The section named after the page is what makes it known: a workspace entry with such a
        // section gets a tab even if its .qte file is missing, and one without a section gets
        // none.
        const std::string strCfg = m_strDir + "页面设置.cfg";
        ::WritePrivateProfileStringA(strName.c_str(), "页面ID", "-1", strCfg.c_str());
        ::WritePrivateProfileStringA(strName.c_str(), "快键", "KJ", strCfg.c_str());
    }
    // Writes to the workspace store, where a section is a workspace and a key is one of its pages,
    // with the page's name repeated as the value.
    void Write(const char* pszSection, const char* pszKey, const char* pszValue)
    {
        ::WritePrivateProfileStringA(pszSection, pszKey, pszValue, m_strStore.c_str());
    }
    // A missing key reads as an empty string, which is how the tests see that a page has left its
    // workspace. A key with an empty value would look the same.
    std::string Read(const char* pszSection, const char* pszKey)
    {
        char sz[256] = "";
        ::GetPrivateProfileStringA(pszSection, pszKey, "", sz, sizeof(sz), m_strStore.c_str());
        return sz;
    }
    // Texts in strip order, so comparing the vector checks the number and order of the tabs as
    // well as their names.
    static std::vector<std::string> TabTexts(CPimCoolTab* pStrip)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < pStrip->GetItemCount(); i++)
            texts.push_back((LPCSTR)pStrip->GetTabItem(i)->m_strText);
        return texts;
    }
    // The window handle of the page frame kept in the tab's data. NULL means either a placeholder
    // without a frame or no such tab, so callers also check the tab texts.
    static HWND TabFrame(CPimCoolTab* pStrip, int n)
    {
        CoolTabItem* pItem = pStrip->GetTabItem(n);
        return pItem != NULL ? (HWND)pItem->m_pData : NULL;
    }
    // Walks the MDI client's children from the top of the z-order down. Looking only in the
    // permanent handle map skips windows that have no MFC object, and hidden page frames are
    // included.
    static std::vector<HWND> PageFrames()
    {
        std::vector<HWND> frames;
        for (HWND h = ::GetWindow(s_pMain->m_hWndMDIClient, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
            if (DYNAMIC_DOWNCAST(CKqChildFrame, CWnd::FromHandlePermanent(h)) != NULL)
                frames.push_back(h);
        return frames;
    }
    // Gives an empty string for a handle that no longer belongs to a frame, so a comparison fails
    // instead of crashing.
    static std::string TitleOf(HWND hFrame)
    {
        CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(hFrame));
        return pFrame != NULL ? std::string((LPCSTR)pFrame->GetTitle()) : std::string();
    }
    // The centre of tab n, after the strip has laid its tabs out.
    static CPoint TabCentre(CPimCoolTab* pStrip, int n)
    {
        // UpdateWindow paints only when something is invalid, so the strip is invalidated first to
        // force a paint now. Tab n must exist, as it is used without a check.
        pStrip->Invalidate(FALSE);
        pStrip->UpdateWindow();
        const RECT& rc = pStrip->GetTabItem(n)->m_rect;
        return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    // Both messages are sent, not posted, so the strip's handlers have run when this returns. The
    // point is worked out once, before the press, because the press may itself remove or move
    // tabs.
    static void ClickTab(CPimCoolTab* pStrip, int n, UINT nDown, UINT nUp)
    {
        const CPoint pt = TabCentre(pStrip, n);
        pStrip->SendMessage(nDown, nDown == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
        pStrip->SendMessage(nUp, 0, MAKELPARAM(pt.x, pt.y));
    }

    static CMainFrame* s_pMain;
    std::string m_strDir;
    std::string m_strStore;
    ThemedMenuHook m_pfnOldHook = NULL;
};
CMainFrame* TabBar::s_pMain = NULL;

} // namespace

TEST_F(TabBar, WithoutABarOrWithADetachedBarTheHandlersDoNothing)
{
    // Gives the handlers a visible page frame that they could wrongly act on; its visibility is
    // checked at the end.
    CKqChildFrame* pBoard = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
    CoolTabNotify notify = {-8, NULL};
    ASSERT_EQ(CTabManagerWnd::GetTabBar(), (CTabManagerWnd*)NULL);
    EXPECT_EQ(0, s_pMain->SendMessage(g_nMsgTabActiveChange, (WPARAM)-1, (LPARAM)&notify));
    CoolTabNotify group = {-7, NULL};
    EXPECT_EQ(0, s_pMain->SendMessage(g_nMsgTabRButtonUp, (WPARAM)(INT_PTR)-7, (LPARAM)&group));
    EXPECT_EQ(0, s_pMain->SendMessage(g_nMsgTabRButtonUp, 0, 0)) << "no record";

    // Registered as the process's bar but with no strip and no frame, which is a different case
    // from having no bar at all.
    CTabManagerWnd* pDetached = new CTabManagerWnd;
    CTabManagerWnd::SetTabBar(pDetached);
    // With a workspace in the store, an empty popup record cannot be explained by there being
    // nothing to list.
    Write("甲", "甲", "甲");
    EXPECT_EQ(0, s_pMain->SendMessage(g_nMsgTabActiveChange, (WPARAM)-1, (LPARAM)&notify));
    EXPECT_EQ(0, s_pMain->SendMessage(g_nMsgTabRButtonUp, (WPARAM)(INT_PTR)-7, (LPARAM)&group));
    EXPECT_TRUE(g_menuTexts.empty()) << "no popup without an attached bar";
    EXPECT_TRUE(::IsWindowVisible(pBoard->m_hWnd)) << "the page frame is not touched";
    // Closing must also work for a bar that was never attached.
    s_pMain->CloseTabBar();
    EXPECT_EQ(CTabManagerWnd::GetTabBar(), (CTabManagerWnd*)NULL);
}

// Applying a window style sets the main frame's page-bar setting to 5 and
// closes its page management bar.
TEST_F(TabBar, ApplyingAWindowStyleClosesTheBarAndStoresFive)
{
    CKqChildFrame* pBoard = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
    MakeBar();
    // Cleared first, so that the 5 found below can only have been set after this point.
    s_pMain->m_wFrameModeFlags = 0;
    ApplyPageStyle(pBoard);
    Pump();
    EXPECT_EQ(CTabManagerWnd::GetTabBar(), (CTabManagerWnd*)NULL);
    EXPECT_EQ(5, s_pMain->m_wFrameModeFlags);
}

TEST_F(TabBar, AWorkspaceWithAMissingPageShowsTwoTabsAndOpensOnlyItsFirstPage)
{
    StorePage("页一");
    StorePage("页三");
    // A key with the workspace's own name is not shown as a tab: of the four keys written here,
    // only 页一 and 页三 give one.
    Write("工作", "工作", "工作");
    Write("工作", "页一", "页一");
    Write("工作", "页二", "页二");   // not in the page store
    Write("工作", "页三", "页三");
    CTabManagerWnd* pBar = MakeBar();
    CPimCoolTab* pStrip = pBar->m_pTabStrip;
    // FALSE fills the strip and sets the current workspace but opens no page, so the tabs hold no
    // frame yet. TRUE, used further down, also closes the open page frames and opens the first
    // page.
    pBar->OpenWorkspace("工作", FALSE);
    EXPECT_EQ((std::vector<std::string>{"页一", "页三"}), TabTexts(pStrip));
    EXPECT_EQ(TabFrame(pStrip, 0), (HWND)NULL) << "placeholders";
    EXPECT_EQ("工作", std::string((LPCSTR)GetCurrentWorkspace()));

    // Emptied so that the check after the second opening proves the name was set again.
    SetCurrentWorkspace("");
    CKqChildFrame* pBoard = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
    // The handle is copied now because the frame object deletes itself with its window, and pBoard
    // must not be used after that.
    const HWND hBoard = pBoard->m_hWnd;
    pBar->OpenWorkspace("工作", TRUE);
    Pump();
    EXPECT_FALSE(::IsWindow(hBoard)) << "every page frame closes";
    const std::vector<HWND> frames = PageFrames();
    ASSERT_EQ(1u, frames.size()) << "only the first page opens";
    EXPECT_EQ("页一", TitleOf(frames[0]));
    EXPECT_EQ((std::vector<std::string>{"页一", "页三"}), TabTexts(pStrip));
    EXPECT_EQ("工作", std::string((LPCSTR)GetCurrentWorkspace()));
    // The resync gives the first tab its frame and makes it current.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return TabFrame(pStrip, 0) == frames[0]; }, "the first tab's frame"));
    EXPECT_EQ(0, pStrip->GetCurSel());
    EXPECT_EQ(TabFrame(pStrip, 1), (HWND)NULL);
}

TEST_F(TabBar, AddingATabOfANameShownInAnotherCase)
{
    CTabManagerWnd* pBar = MakeBar();
    CPimCoolTab* pStrip = pBar->m_pTabStrip;
    pBar->AddTab("Page", NULL, 0);
    pBar->AddTab("PAGE", NULL, 1);
    EXPECT_EQ((std::vector<std::string>{"Page"}), TabTexts(pStrip)) << "flags 1: a name already shown adds nothing";
    // With flags 0 a name that differs only in case becomes a tab of its own; only the call with
    // flags 1 is held back by the existing "Page".
    pBar->AddTab("PAGE", NULL, 0);
    EXPECT_EQ((std::vector<std::string>{"Page", "PAGE"}), TabTexts(pStrip));
    EXPECT_EQ(0, pStrip->GetTabItem(1)->m_nValue);
}

// Bit 0 of a tab's m_nValue decides what happens when its frame closes. If set, the tab is
// temporary and goes too; if clear, it belongs to the workspace and stays as a placeholder, which
// the next frame of that title takes over.
TEST_F(TabBar, ATemporaryTabDiesWithItsFrameAndAWorkspaceTabWaitsForTheNextFrame)
{
    StorePage("页一");
    StorePage("页二");
    Write("工作", "页一", "页一");
    CTabManagerWnd* pBar = MakeBar();
    CPimCoolTab* pStrip = pBar->m_pTabStrip;
    pBar->OpenWorkspace("工作", FALSE);
    CKqChildFrame* pFirst = OpenStoredPage("页一", FALSE);
    CKqChildFrame* pSecond = OpenStoredPage("页二", FALSE);
    ASSERT_NE(pFirst, (CKqChildFrame*)NULL);
    ASSERT_NE(pSecond, (CKqChildFrame*)NULL);
    EXPECT_EQ((std::vector<std::string>{"页一", "页二"}), TabTexts(pStrip)) << "页一 is not added twice";
    EXPECT_EQ(1, pStrip->GetTabItem(1)->m_nValue & 1) << "a page opened by name is a temporary tab";
    // The existing tab gets its frame from the resync, which runs on a timer, so this is waited
    // for and not checked at once.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return TabFrame(pStrip, 0) == pFirst->m_hWnd; }, "the resync"));

    // No messages are pumped between this and the check: the tab has to be gone by the time
    // DestroyWindow returns.
    pSecond->DestroyWindow();
    EXPECT_EQ((std::vector<std::string>{"页一"}), TabTexts(pStrip));
    pFirst->DestroyWindow();
    EXPECT_EQ((std::vector<std::string>{"页一"}), TabTexts(pStrip)) << "the workspace tab stays";
    EXPECT_EQ(TabFrame(pStrip, 0), (HWND)NULL);

    CKqChildFrame* pAgain = OpenStoredPage("页一", FALSE);
    ASSERT_NE(pAgain, (CKqChildFrame*)NULL);
    EXPECT_EQ(1u, TabTexts(pStrip).size());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return TabFrame(pStrip, 0) == pAgain->m_hWnd; },
                                       "the placeholder taken by the new frame"));
}

TEST_F(TabBar, AHiddenFrameLosesItsTab)
{
    StorePage("页一");
    StorePage("页二");
    CTabManagerWnd* pBar = MakeBar();
    CPimCoolTab* pStrip = pBar->m_pTabStrip;
    CKqChildFrame* pFirst = OpenStoredPage("页一", FALSE);
    CKqChildFrame* pSecond = OpenStoredPage("页二", FALSE);
    ASSERT_NE(pFirst, (CKqChildFrame*)NULL);
    ASSERT_NE(pSecond, (CKqChildFrame*)NULL);
    EXPECT_EQ(2u, TabTexts(pStrip).size());
    // The window still exists after this, so the tab can only go because the resync leaves out
    // hidden frames, not because a frame was destroyed.
    pFirst->ShowWindow(SW_HIDE);
    pBar->ScheduleResync();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return TabTexts(pStrip).size() == 1; }, "the hidden frame's tab gone"));
    EXPECT_EQ((std::vector<std::string>{"页二"}), TabTexts(pStrip));
}

TEST_F(TabBar, TheStripTakesTheTopOfTheMdiAreaAndTheBorderIsDrawnInItsTwoColours)
{
    CTabManagerWnd* pBar = MakeBar();
    CPimCoolTab* pStrip = pBar->m_pTabStrip;
    pBar->AddTab("页一", NULL, 0);
    // The strip and the MDI area get their places from the layout, so it is run before either
    // rectangle is read.
    s_pMain->RecalcLayout(TRUE);
    CRect rcStrip, rcClient;
    pStrip->GetWindowRect(&rcStrip);
    ::GetWindowRect(s_pMain->m_hWndMDIClient, &rcClient);
    // The strip is 4 pixels higher than a tab: with tabs 20 high it would be 24.
    EXPECT_EQ(pStrip->GetTabSize().cy + 4, rcStrip.Height());
    EXPECT_EQ(rcStrip.bottom, rcClient.top) << "the MDI area starts below the strip";

    const HWND hClient = s_pMain->m_hWndMDIClient;
    ::RedrawWindow(hClient, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    ::SendMessageA(hClient, WM_NCPAINT, 1, 0);
    // A window DC starts at the window's outer corner and includes the border, so x = 0 is the
    // outermost column. In a window 800 wide the right border lies at x = 799 (outer) and 798
    // (inner).
    HDC hDC = ::GetWindowDC(hClient);
    const int w = rcClient.Width(), h = rcClient.Height();
    const COLORREF crInner = DisplayColorMember(COLOR_MEMBER_SPLIT_BORDER);
    // Each side is sampled at its middle, away from the corners: the outermost pixel has the fixed
    // grey, the next one in has the colour from the display settings.
    EXPECT_EQ(RGB(212, 208, 200), ::GetPixel(hDC, 0, h / 2));
    EXPECT_EQ(crInner, ::GetPixel(hDC, 1, h / 2));
    EXPECT_EQ(RGB(212, 208, 200), ::GetPixel(hDC, w - 1, h / 2));
    EXPECT_EQ(crInner, ::GetPixel(hDC, w - 2, h / 2));
    EXPECT_EQ(RGB(212, 208, 200), ::GetPixel(hDC, w / 2, 0));
    EXPECT_EQ(crInner, ::GetPixel(hDC, w / 2, 1));
    EXPECT_EQ(RGB(212, 208, 200), ::GetPixel(hDC, w / 2, h - 1));
    EXPECT_EQ(crInner, ::GetPixel(hDC, w / 2, h - 2));
    ::ReleaseDC(hClient, hDC);
}

TEST_F(TabBar, ATabWhosePageFileIsGoneIsToldRemovedAndLeavesTheWorkspace)
{
    StorePage("页一");
    // Known to the page store, so it gets a tab, but there is no page file for the click to open.
    StoreDefinitionOnly("坏页");
    Write("工作", "页一", "页一");
    Write("工作", "坏页", "坏页");
    CTabManagerWnd* pBar = MakeBar();
    CPimCoolTab* pStrip = pBar->m_pTabStrip;
    pBar->OpenWorkspace("工作", FALSE);
    ASSERT_EQ((std::vector<std::string>{"页一", "坏页"}), TabTexts(pStrip));

    // A click on the placeholder opens its page.
    ClickTab(pStrip, 0, WM_LBUTTONDOWN, WM_LBUTTONUP);
    const std::vector<HWND> frames = PageFrames();
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(frames[0], TabFrame(pStrip, 0));
    EXPECT_EQ("页一", TitleOf(frames[0]));

    ModalScript script;
    std::string strMessage;
    // The answer is set up before the click, because the click does not return until the message
    // box is closed. The OK is posted to the box from inside the script's step.
    script.Then("提示", [&](HWND hBox) {
        strMessage = ModalScript::MessageBoxText(hBox);
        ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    });
    ClickTab(pStrip, 1, WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(" 抱歉！ \"坏页\" 页面不存在或已经损坏,请重新建立。", strMessage);
    EXPECT_EQ((std::vector<std::string>{"页一"}), TabTexts(pStrip));
    // The failed page is taken out of the store as well as off the strip, while the entry of the
    // good page stays.
    EXPECT_EQ("", Read("工作", "坏页"));
    EXPECT_EQ("页一", Read("工作", "页一"));
}

TEST_F(TabBar, ThePageGroupPopupListsTheWorkspacesAndOpensTheChosenOne)
{
    StorePage("页一");
    StorePage("页二");
    Write("甲", "页一", "页一");
    Write("乙", "页二", "页二");
    SetCurrentWorkspace("甲");
    CTabManagerWnd* pBar = MakeBar();
    CPimCoolTab* pStrip = pBar->m_pTabStrip;
    pStrip->UpdateWindow();
    CRect rc;
    pStrip->GetClientRect(&rc);
    // Workspaces are numbered from 1 in store order, so 2 picks 乙 while 甲 is the current, checked
    // one.
    g_nMenuChoice = 2;
    // A right click beside every tab: the page-group button.
    pStrip->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(rc.right - 5, rc.bottom / 2));
    EXPECT_EQ((std::vector<std::string>{"1、甲=1 [v]", "2、乙=2", "-", "管理工作区...=1000"}), g_menuTexts);
    Pump();
    EXPECT_EQ("乙", std::string((LPCSTR)GetCurrentWorkspace()));
    EXPECT_EQ((std::vector<std::string>{"页二"}), TabTexts(pStrip));
    const std::vector<HWND> frames = PageFrames();
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ("页二", TitleOf(frames[0]));
}

// The same tab menu begins with a different command for each kind of tab: 100 adds a temporary
// tab's page to the current workspace, 1 removes a workspace tab's page from it.
TEST_F(TabBar, ATabsPopupAddsToOrRemovesFromTheCurrentWorkspace)
{
    StorePage("页一");
    StorePage("页二");
    Write("甲", "页一", "页一");
    SetCurrentWorkspace("甲");
    CTabManagerWnd* pBar = MakeBar();
    CPimCoolTab* pStrip = pBar->m_pTabStrip;
    pBar->OpenWorkspace("甲", TRUE);
    CKqChildFrame* pSecond = OpenStoredPage("页二", FALSE);
    ASSERT_NE(pSecond, (CKqChildFrame*)NULL);
    ASSERT_EQ((std::vector<std::string>{"页一", "页二"}), TabTexts(pStrip));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return TabFrame(pStrip, 0) != NULL; }, "the resync"));

    // The temporary tab: added to the workspace, it becomes a workspace tab.
    g_nMenuChoice = 100;
    ClickTab(pStrip, 1, WM_RBUTTONDOWN, WM_RBUTTONUP);
    EXPECT_EQ((std::vector<std::string>{"添加到当前工作区=100", "页面另存为...=40505", "-", "页面设置...=2"}),
              g_menuTexts);
    EXPECT_EQ("页二", Read("甲", "页二"));
    // Adding the page clears the temporary bit on the tab already there; no second tab is made.
    EXPECT_EQ(0, pStrip->GetTabItem(1)->m_nValue & 1);

    // A workspace tab: removed, it becomes temporary and its page closes.
    g_nMenuChoice = 1;
    ClickTab(pStrip, 0, WM_RBUTTONDOWN, WM_RBUTTONUP);
    EXPECT_EQ((std::vector<std::string>{"从当前工作区中删除=1", "页面另存为...=40505", "-", "页面设置...=2"}),
              g_menuTexts);
    // Lets the page's closing finish. The tab turned temporary when it left the workspace, so it
    // goes with its frame.
    Pump();
    EXPECT_EQ("", Read("甲", "页一"));
    EXPECT_EQ((std::vector<std::string>{"页二"}), TabTexts(pStrip)) << "the temporary tab went with its frame";
}

TEST_F(TabBar, TheTitleBarsWorkspaceButtonOpensItsWorkspaceInTheBar)
{
    StorePage("页一");
    Write("工作", "页一", "页一");
    // The button is run by a direct call on a title bar object, without any click on a title
    // window.
    CMainFrmTopTitle title(0, "");
    TitleButton button;
    button.flags = TOPTITLE_KIND_WORKSPACE;
    button.text1 = "工作";
    // Without a bar nothing opens.
    title.RunButton(&button, CPoint(0, 0));
    EXPECT_TRUE(PageFrames().empty());
    EXPECT_EQ("", std::string((LPCSTR)GetCurrentWorkspace()));

    CTabManagerWnd* pBar = MakeBar();
    title.RunButton(&button, CPoint(0, 0));
    Pump();
    EXPECT_EQ((std::vector<std::string>{"页一"}), TabTexts(pBar->m_pTabStrip));
    const std::vector<HWND> frames = PageFrames();
    ASSERT_EQ(1u, frames.size()) << "the workspace's first page opens";
    EXPECT_EQ("页一", TitleOf(frames[0]));
    EXPECT_EQ("工作", std::string((LPCSTR)GetCurrentWorkspace()));
}

TEST_F(TabBar, TheResyncCopiesATitleThatDiffersOnlyInCaseAndLeavesNoTabCurrentWithoutAFrame)
{
    StorePage("PageA");
    CTabManagerWnd* pBar = MakeBar();
    CPimCoolTab* pStrip = pBar->m_pTabStrip;
    CKqChildFrame* pFrame = OpenStoredPage("PageA", FALSE);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pStrip->GetCurSel() == 0; }, "the tab made current"));
    // Differs from the tab's text only in case, so the resync still matches the two and then
    // copies the frame's exact spelling to the tab.
    pFrame->SetTitle("PAGEA");
    pBar->ScheduleResync();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return TabTexts(pStrip)[0] == "PAGEA"; }, "the exact title"));
    // A title changed otherwise matches no tab: the tab keeps its text.
    pFrame->SetTitle("Other");
    pBar->ScheduleResync();
    // The text is expected to stay as it is, so it cannot show that the resync has run. The timer
    // going back to 0 can.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pBar->m_nResyncTimer == 0; }, "the resync run"));
    EXPECT_EQ((std::vector<std::string>{"PAGEA"}), TabTexts(pStrip));

    // Keeps a tab in the strip after the frame's own tab has gone, so the -1 below does not simply
    // come from an empty strip.
    pBar->AddTab("Placeholder", NULL, 0);
    pFrame->DestroyWindow();
    // Called directly, so the result can be checked without waiting for the timer.
    pBar->Resync();
    EXPECT_EQ(-1, pStrip->GetCurSel()) << "no tab is current without an active frame";
}

TEST_F(TabBar, AttachingWithTheLoadFlagShowsTheCurrentOrElseTheFirstWorkspace)
{
    StorePage("页一");
    StorePage("页二");
    Write("甲", "页一", "页一");
    Write("乙", "页二", "页二");
    {
        CTabManagerWnd* pBar = MakeBar();   // attached without loading
        EXPECT_EQ(0, pBar->m_pTabStrip->GetItemCount());
        EXPECT_FALSE(pBar->AttachToFrame(s_pMain, TRUE)) << "already attached";
        // Closed so that the next bar can be attached to the same main frame.
        s_pMain->CloseTabBar();
    }
    // Does the same as MakeBar except for the TRUE, which makes attaching fill the strip with a
    // workspace's tabs. They are there on return, so the checks below need no pumping.
    auto attachLoading = [&] {
        CTabManagerWnd* pBar = new CTabManagerWnd;
        pBar->m_pTabStrip = CPimCoolTab::CreateTabBar(s_pMain, COOLTAB_DEFAULT_STYLE);
        EXPECT_TRUE(pBar->AttachToFrame(s_pMain, TRUE));
        CTabManagerWnd::SetTabBar(pBar);
        return pBar;
    };
    EXPECT_EQ((std::vector<std::string>{"页一"}), TabTexts(attachLoading()->m_pTabStrip)) << "the store's first";
    EXPECT_TRUE(PageFrames().empty()) << "nothing opens";
    s_pMain->CloseTabBar();
    // 乙 is second in the store, so its tab appearing shows that the current workspace goes before
    // the first one.
    SetCurrentWorkspace("乙");
    EXPECT_EQ((std::vector<std::string>{"页二"}), TabTexts(attachLoading()->m_pTabStrip)) << "the current one";
    s_pMain->CloseTabBar();
    ::DeleteFileA(m_strStore.c_str());
    // The page definitions are still on disk, so the empty strip shows that loading takes its tabs
    // from workspaces and not from the stored pages.
    SetCurrentWorkspace("");
    EXPECT_EQ(0, attachLoading()->m_pTabStrip->GetItemCount()) << "no store: no tabs";
}
