// The page frame's page commands without the program around it: the style
// list of windowstyle.ini in its menu and the switch between styles, the
// analysis unit's commands with their check marks, and the layout entries
// of a page view's context menu.
#include <gtest/gtest.h>
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/PageMenuLink.h"
#include "chart/pageview/ViewCutPage.h"
#include "fw/MDIFrameWnd.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/PageCommands.h"
#include "pages/PageMenuHooks.h"
#include "pages/PageOpening.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <string>
#include <vector>

namespace {

// One more than the 21 styles that switch: ids 40613 to 40633 select styles 1 to 21, and 40634
// belongs to the 22nd, which stays grey.
const int STYLE_COUNT = 22;

std::string StylePath()
{
    return std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "windowstyle.ini";
}

std::string CurrentStyle()
{
    // The default is empty, so a missing file or key gives "" and matches no style name.
    char sz[64] = "";
    GetPrivateProfileStringA("页面风格", "当前风格", "", sz, sizeof(sz), StylePath().c_str());
    return sz;
}

std::string RunLog()
{
    return testsupport::ReadWholeFile(std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "runlog.dat");
}

std::string MenuText(HMENU hMenu, int nPos)
{
    char sz[128] = "";
    GetMenuStringA(hMenu, (UINT)nPos, sz, sizeof(sz), MF_BYPOSITION);
    return sz;
}

// An analysis unit that takes 40510 and 40531 and records them; the other
// unit commands (40508-40513, which a real unit takes) it declines.
class RecordingUnit : public CKqSplitViewBase
{
public:
    std::vector<UINT> m_commands;

    // A call with pHandlerInfo set only asks whether a handler exists, as MFC does when it decides
    // whether to grey a menu item; a call without it carries the command out.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // Declined before the base class sees them and for each nCode, so update requests for
        // these ids fail here too.
        if (nID >= 40508 && nID <= 40513 && nID != 40510)
            return FALSE;
        if ((nID == 40510 || nID == 40531) && nCode == CN_COMMAND)
        {
            if (pHandlerInfo != NULL)
            {
                // The query is answered without recording; otherwise opening the menu would
                // already put entries into m_commands.
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            m_commands.push_back(nID);
            return TRUE;
        }
        return CKqSplitViewBase::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

class PageStyles : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The style list is read once in the program's life: the file is
        // there before anything reads it.
        const std::string strPath = StylePath();
        // Entries left by an earlier run would change the number of styles or the current one.
        DeleteFileA(strPath.c_str());
        WritePrivateProfileStringA("页面风格", "当前风格", "风格1", strPath.c_str());
        for (int i = 1; i <= STYLE_COUNT; i++)
        {
            const std::string strStyle = "风格" + std::to_string(i);
            WritePrivateProfileStringA(strStyle.c_str(), "风格ID", "1", strPath.c_str());
            WritePrivateProfileStringA(strStyle.c_str(), "默认页面", "动态显示牌", strPath.c_str());
        }
        RegisterProgramMessages();
        // Runs after the loop above has written all 22 sections, since the menu is later built
        // from what is loaded here.
        GetDisplaySettings()->LoadPageStyle();
        InstallPageMenuHooks();
    }

    void SetUp() override
    {
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new CKqChildFrame;
        // The qualified call takes CMDIChildWnd's own Create, whatever CKqChildFrame declares
        // under that name.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        // The global is set by hand here and cleared in TearDown before the windows go, so it does
        // not outlive the frame it points to.
        LastCreatedPageFrame = m_pFrame;
    }
    void TearDown() override
    {
        LastCreatedPageFrame = NULL;
        // Destroying the main window takes the page frame's window with it. Neither object is
        // deleted here, because MFC frames delete themselves when their window is destroyed.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
    }

    // The frame's menu update of the popup, as when it opens.
    void OpenPopup(HMENU hPopup) { m_pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hPopup, 0); }

    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
};

} // namespace

TEST_F(PageStyles, TheStyleMenuListsEveryStyleAndOnlyTheFirst21Switch)
{
    HMENU hPopup = CreatePopupMenu();
    AppendMenuA(hPopup, MF_STRING, 40612, "无");
    AppendMenuA(hPopup, MF_SEPARATOR, 0, NULL);
    AppendMenuA(hPopup, MF_STRING, 40520, "标签顶部显示");
    OpenPopup(hPopup);
    // Three items went in; the 40612 placeholder gives way to 22 styles, while the separator and
    // 40520 remain: 22 + 2 = 24.
    ASSERT_EQ(STYLE_COUNT + 2, GetMenuItemCount(hPopup));
    for (int i = 0; i < STYLE_COUNT; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::to_string(i + 1) + ".风格" + std::to_string(i + 1), MenuText(hPopup, i));
        EXPECT_EQ((UINT)(40613 + i), GetMenuItemID(hPopup, i));
        const UINT nState = GetMenuState(hPopup, (UINT)i, MF_BYPOSITION);
        // Only 风格1 is checked, the style SetUpTestSuite wrote as current. A test that switches
        // styles must therefore switch back before it ends.
        EXPECT_EQ(i == 0, (nState & MF_CHECKED) != 0);
        EXPECT_EQ(i == STYLE_COUNT - 1, (nState & MF_GRAYED) != 0);
    }
    // An id of the range that does nothing stays grey.
    EXPECT_NE(0u, GetMenuState(hPopup, 40520, MF_BYCOMMAND) & MF_GRAYED);
    DestroyMenu(hPopup);
}

TEST_F(PageStyles, The22ndStyleDoesNothingAndThe21stBecomesCurrent)
{
    const std::string strLogBefore = RunLog();
    // 40613 + 22 - 1 = 40634, the greyed entry, sent directly as if the menu had allowed it.
    // Neither the ini file nor the run log may change.
    m_pFrame->SendMessage(WM_COMMAND, 40613 + STYLE_COUNT - 1, 0);
    EXPECT_EQ("风格1", CurrentStyle());
    EXPECT_EQ(strLogBefore, RunLog());

    // 40633 - 40613 = 20, counted from zero, so this is 风格21, the last one that switches.
    m_pFrame->SendMessage(WM_COMMAND, 40633, 0);
    EXPECT_EQ("风格21", CurrentStyle());
    EXPECT_EQ("风格21", std::string((LPCSTR)GetDisplaySettings()->GetPageStyleName()));

    // The current style chosen again is written and changes nothing.
    m_pFrame->SendMessage(WM_COMMAND, 40633, 0);
    EXPECT_EQ("风格21", CurrentStyle());
    // Besides checking the way back, this restores 风格1 in the file and the settings that the whole
    // suite shares.
    m_pFrame->SendMessage(WM_COMMAND, 40613, 0);
    EXPECT_EQ("风格1", CurrentStyle());
    EXPECT_EQ("风格1", std::string((LPCSTR)GetDisplaySettings()->GetPageStyleName()));
}

TEST_F(PageStyles, UnitCommandsGoToTheActiveUnitWithTheChecksOfItsOptions)
{
    RecordingUnit* pUnit = new RecordingUnit;
    ASSERT_TRUE(pUnit->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), m_pFrame, AFX_IDW_PANE_FIRST,
                              NULL));
    // The unit commands are routed to the frame's active view, so without this call the unit would
    // receive none of them.
    m_pFrame->SetActiveView(pUnit, FALSE);
    EXPECT_EQ(pUnit, GetActiveSplitView(m_pFrame));
    // The masked bits are cleared first, so the lock-unit option alone decides the check marks
    // expected below.
    pUnit->m_dwOptions = (pUnit->m_dwOptions & ~(DWORD)0xE800) | VIEW_OPTION_LOCK_UNIT;

    HMENU hPopup = CreatePopupMenu();
    AppendMenuA(hPopup, MF_STRING, 40510, "锁定单元");
    AppendMenuA(hPopup, MF_STRING, 40511, "锁定宽度");
    AppendMenuA(hPopup, MF_STRING, 40531, "布局");
    AppendMenuA(hPopup, MF_STRING, 40504, "保存(&S)");
    OpenPopup(hPopup);
    const UINT nLockUnit = GetMenuState(hPopup, 40510, MF_BYCOMMAND);
    const UINT nLockWidth = GetMenuState(hPopup, 40511, MF_BYCOMMAND);
    EXPECT_NE(0u, nLockUnit & MF_CHECKED);
    EXPECT_EQ(0u, nLockUnit & MF_GRAYED);
    // Not taken by the unit: grey, but its check mark still shows the option.
    EXPECT_NE(0u, nLockWidth & MF_GRAYED);
    EXPECT_EQ(0u, nLockWidth & MF_CHECKED);
    EXPECT_EQ(0u, GetMenuState(hPopup, 40531, MF_BYCOMMAND) & MF_GRAYED);
    // A page without a name has nothing to save.
    EXPECT_NE(0u, GetMenuState(hPopup, 40504, MF_BYCOMMAND) & MF_GRAYED);
    DestroyMenu(hPopup);

    m_pFrame->SendMessage(WM_COMMAND, 40510, 0);
    m_pFrame->SendMessage(WM_COMMAND, 40531, 0);
    m_pFrame->SendMessage(WM_COMMAND, 40520, 0);
    // 40520 is not one the unit records, and opening the menu left no entry, so exactly the two
    // commands remain, in the order sent.
    EXPECT_EQ((std::vector<UINT>{40510, 40531}), pUnit->m_commands);
}

TEST_F(PageStyles, LayoutEntriesFollowTheSplitPermissionAndTheLock)
{
    const std::string strProfile = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "Torquelin.ini";
    CViewCutPage* pView = new CViewCutPage;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), m_pFrame, AFX_IDW_PANE_FIRST,
                              NULL));
    struct Case
    {
        // The value written to the profile; NULL removes the key, which stands for no entry at
        // all.
        const char* pszForbidden;
        bool bLocked;
        bool bView;
        // Force overrides the layout lock (fourth row) but not the forbidden permission (second
        // row).
        BOOL bForce;
        // The result and the number of added items are separate: a locked page without force
        // returns 1 yet adds nothing.
        int nResult;
        int nAdded;
    } cases[] = {
        {"1", false, true, FALSE, 0, 0},
        {"1", false, true, TRUE, 0, 0},
        {"0", true, true, FALSE, 1, 0},
        {"0", true, true, TRUE, 1, 1},
        {NULL, false, false, FALSE, 1, 0},
        {NULL, false, true, FALSE, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszForbidden != NULL ? c.pszForbidden : "-") + (c.bLocked ? " locked" : "") +
                     (c.bView ? " view" : "") + (c.bForce ? " force" : ""));
        // Permission and lock are both set anew for each row, so no row depends on the one before.
        WritePrivateProfileStringA("拆分许可", "不许可", c.pszForbidden, strProfile.c_str());
        if (c.bLocked)
            pView->m_dwOptions |= VIEW_OPTION_LAYOUT_LOCKED;
        else
            pView->m_dwOptions &= ~(DWORD)VIEW_OPTION_LAYOUT_LOCKED;
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 29986, "关闭单元");
        EXPECT_EQ(c.nResult, AppendPageLayoutMenu(&menu, c.bView ? pView : NULL, c.bForce));
        // The 29986 entry counts as 1, so a row with nAdded 1 ends with two items, the second
        // being the separator with id 0.
        EXPECT_EQ(1 + c.nAdded, menu.GetMenuItemCount());
        if (c.nAdded > 0)
            EXPECT_EQ(0u, menu.GetMenuItemID(1));   // the separator
    }
    CMenu none;
    // The last row left the layout permitted and unlocked, so the 0 comes from the menu: this one
    // was never created, and the next is NULL.
    EXPECT_EQ(0, AppendPageLayoutMenu(&none, pView, TRUE));
    EXPECT_EQ(0, AppendPageLayoutMenu(NULL, pView, TRUE));
    // A NULL key removes the whole section, so later tests find no permission entry.
    WritePrivateProfileStringA("拆分许可", NULL, NULL, strProfile.c_str());
}
