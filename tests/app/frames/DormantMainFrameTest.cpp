// Main frame routines the program does not call: the client title setter,
// the frame-mode flags (which close the MDI tab bar), the control-bar
// toggle, and the process-wide integer handed out by address.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "PageFrameCleanup.h"
#include "pages/TabManagerWnd.h"
#include "pages/PimCoolTab.h"
#include "pages/StaticIntPtr.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageDefine.h"
#include "controls/PimMenu.h"
#include "app/FrameWindowMap.h"
#include "app/ManagerMenu.h"
#include "fw/afxext.h"
#include <string>

namespace {

class DormantMainFrame : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pMain = OpenTestMainFrame();
        ASSERT_NE(s_pMain, (CMainFrame*)NULL);
        s_pMain->ShowWindow(SW_SHOWNA);
    }
    static void TearDownTestSuite()
    {
        s_pMain->CloseTabBar();
        DestroyAllPageFrames(s_pMain);
        s_pMain->DestroyWindow();
        GetVelmoranApp()->m_pMainWnd = NULL;
    }
    static CMainFrame* s_pMain;
};
CMainFrame* DormantMainFrame::s_pMain = NULL;

// Records what an update handler does to its item.
class RecordingCmdUI : public CCmdUI
{
public:
    int nCheck = -1;
    int nEnabled = -1;
    void SetCheck(int n) override { nCheck = n; }
    void Enable(BOOL bOn) override { nEnabled = bOn; }
};

std::string WindowText(HWND hWnd)
{
    char sz[256] = {0};
    ::GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
}

} // namespace

TEST_F(DormantMainFrame, TheClientTitleChangesOnlyForANewNonEmptyTextAndIsKept)
{
    CWinApp* pApp = AfxGetApp();
    const CString strOld = s_pMain->m_strClientTitle;
    EXPECT_FALSE(s_pMain->SetClientTitle(""));
    EXPECT_FALSE(s_pMain->SetClientTitle(NULL));
    EXPECT_FALSE(s_pMain->SetClientTitle(strOld)) << "the same text changes nothing";
    EXPECT_EQ(std::string(""), std::string((LPCSTR)pApp->GetProfileString("CLIENT_TITLE", "PREFIX_TITLE", "")));

    EXPECT_TRUE(s_pMain->SetClientTitle("测试行情"));
    EXPECT_EQ(std::string("测试行情"), std::string((LPCSTR)s_pMain->m_strClientTitle));
    EXPECT_EQ(std::string("测试行情"), WindowText(s_pMain->m_hWnd));
    EXPECT_EQ(std::string("测试行情"), std::string((LPCSTR)pApp->GetProfileString("CLIENT_TITLE", "PREFIX_TITLE", "")));

    // A foreign WM_SETTEXT still leaves the title alone.
    ::SendMessageA(s_pMain->m_hWnd, WM_SETTEXT, 0, (LPARAM) "别的标题");
    EXPECT_EQ(std::string("测试行情"), WindowText(s_pMain->m_hWnd));

    pApp->WriteProfileString("CLIENT_TITLE", "PREFIX_TITLE", NULL);
    s_pMain->ApplyClientTitle();
    EXPECT_EQ(std::string((LPCSTR)strOld), WindowText(s_pMain->m_hWnd));
}

TEST_F(DormantMainFrame, SettingTheFrameModeFlagsStoresThemAndClosesTheTabBar)
{
    const WORD wOld = s_pMain->m_wFrameModeFlags;
    CTabManagerWnd* pBar = new CTabManagerWnd;
    pBar->m_pTabStrip = CPimCoolTab::CreateTabBar(s_pMain, COOLTAB_DEFAULT_STYLE);
    ASSERT_NE(pBar->m_pTabStrip, (CPimCoolTab*)NULL);
    ASSERT_TRUE(pBar->AttachToFrame(s_pMain, FALSE));
    CTabManagerWnd::SetTabBar(pBar);

    s_pMain->SetFrameModeFlags(0x10);
    EXPECT_EQ(0x10, s_pMain->m_wFrameModeFlags);
    EXPECT_EQ(CTabManagerWnd::GetTabBar(), (CTabManagerWnd*)NULL) << "the bar is closed and let go";
    EXPECT_TRUE(::IsWindow(s_pMain->m_hWndMDIClient)) << "the MDI client it watched lives on";
    s_pMain->SetFrameModeFlags(0x10);   // without a bar: only the flags
    EXPECT_EQ(CTabManagerWnd::GetTabBar(), (CTabManagerWnd*)NULL);

    SetMainFrameModeFlags(0x0A);
    EXPECT_EQ(0x0A, s_pMain->m_wFrameModeFlags);
    EXPECT_TRUE(TestMainFrameModeFlags(0x02));
    EXPECT_TRUE(TestMainFrameModeFlags(0x09));
    EXPECT_FALSE(TestMainFrameModeFlags(0x05));

    CWinApp* pApp = AfxGetApp();
    pApp->m_pMainWnd = NULL;
    EXPECT_FALSE(TestMainFrameModeFlags(0xFFFF)) << "no main window";
    SetMainFrameModeFlags(0x01);
    pApp->m_pMainWnd = s_pMain;
    EXPECT_EQ(0x0A, s_pMain->m_wFrameModeFlags) << "nothing stored without a main window";

    s_pMain->m_wFrameModeFlags = wOld;
    EXPECT_TRUE(CMainFrame::IsTabBarOn());
}

TEST_F(DormantMainFrame, ToggleControlBarInvertsTheBarsVisibility)
{
    EXPECT_FALSE(s_pMain->ToggleControlBar(0));
    EXPECT_FALSE(s_pMain->ToggleControlBar(0x7FF0)) << "no bar of that id";

    CControlBar* pBar = NULL;
    POSITION pos = s_pMain->m_listControlBars.GetHeadPosition();
    while (pos != NULL && pBar == NULL)
    {
        CControlBar* p = (CControlBar*)s_pMain->m_listControlBars.GetNext(pos);
        if (p->m_hWnd != NULL && p->GetDlgCtrlID() != 0 && s_pMain->GetControlBar(p->GetDlgCtrlID()) == p)
            pBar = p;
    }
    ASSERT_NE(pBar, (CControlBar*)NULL) << "the frame has bars";
    const UINT nId = pBar->GetDlgCtrlID();
    const BOOL bShown = (pBar->GetStyle() & WS_VISIBLE) != 0;
    EXPECT_TRUE(s_pMain->ToggleControlBar(nId));
    EXPECT_EQ(!bShown, (pBar->GetStyle() & WS_VISIBLE) != 0);
    EXPECT_TRUE(s_pMain->ToggleControlBar(nId));
    EXPECT_EQ(bShown, (pBar->GetStyle() & WS_VISIBLE) != 0);
}

TEST_F(DormantMainFrame, TheMainMenuForwardersReachTheActivePageFrame)
{
    DestroyAllPageFrames(s_pMain);
    RecordingCmdUI ui;
    ui.m_nID = 29802;
    EXPECT_FALSE(s_pMain->ForwardUpdateMainMenuCommand(&ui)) << "no page frame";
    EXPECT_EQ(-1, ui.nCheck);
    EXPECT_FALSE(s_pMain->ForwardMainMenuCommand(29802));
    EXPECT_FALSE(s_pMain->ForwardUpdateMainMenuCommand(NULL));

    CKqChildFrame* pBoard = CreatePageFrame(PAGE_TYPE_QUOTE_BOARD, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
    EXPECT_TRUE(s_pMain->ForwardUpdateMainMenuCommand(&ui));
    EXPECT_EQ(1, ui.nCheck) << "the page management bar's check mark is always on";
    DestroyAllPageFrames(s_pMain);
}

TEST_F(DormantMainFrame, TheMarketMenuIsCachedOncePerClassAndLoadedAfresh)
{
    DestroyAllPageFrames(s_pMain);
    EXPECT_EQ((CPimMenu*)NULL, s_pMain->GetCachedMarketMenu()) << "no page frame, no market";
    EXPECT_EQ(0, s_pMain->m_menuCache.GetCount());

    CKqChildFrame* pBoard = CreatePageFrame(PAGE_TYPE_QUOTE_BOARD, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
    CPimMenu* pFirst = s_pMain->GetCachedMarketMenu();
    ASSERT_NE(pFirst, (CPimMenu*)NULL);
    ASSERT_NE((HMENU)NULL, pFirst->GetSafeHmenu());
    CMenu stock;
    ASSERT_TRUE(stock.LoadMenu(24101));
    EXPECT_EQ(stock.GetMenuItemCount(), pFirst->GetMenuItemCount()) << "the stock markets' main menu";
    stock.DestroyMenu();
    EXPECT_EQ(pFirst, s_pMain->m_menuCache.Find(4096));

    CPimMenu* pAgain = s_pMain->GetCachedMarketMenu();
    EXPECT_EQ(pFirst, pAgain) << "one object per class";
    EXPECT_NE((HMENU)NULL, pAgain->GetSafeHmenu());
    EXPECT_EQ(1, s_pMain->m_menuCache.GetCount());
    DestroyAllPageFrames(s_pMain);
}

TEST(CommandMenuCache, AMenuThatDoesNotLoadIsNoMenu)
{
    CommandMenuCache cache;
    EXPECT_EQ((CPimMenu*)NULL, cache.Load(8192, 0x7FF1));
    EXPECT_EQ(1, cache.GetCount());
    CPimMenu* pMenu = cache.Load(8192, 24101);
    ASSERT_NE((CPimMenu*)NULL, pMenu);
    EXPECT_EQ(pMenu, cache.Find(8192));
    EXPECT_EQ((CPimMenu*)NULL, cache.Find(4096));
}

TEST(StaticIntPtr, EachCallOverwritesTheOneInteger)
{
    INT32* p1 = StaticIntPtr(7);
    ASSERT_NE(p1, (INT32*)NULL);
    EXPECT_EQ(7, *p1);
    INT32* p2 = StaticIntPtr(-3);
    EXPECT_EQ(p1, p2) << "one integer for the process";
    EXPECT_EQ(-3, *p1);
}

TEST(FrameWindowMap, ClosingAllMappedFramesHidesClosesAndEmptiesTheMap)
{
    EXPECT_TRUE(FrameWindowMap::IsEmpty()) << "nothing in the program fills it";
    EXPECT_EQ(0, CloseAllMappedFrames());

    HWND hWnds[2] = {NULL, NULL};
    for (HWND& hWnd : hWnds)
    {
        CFrameWnd* pFrame = new CFrameWnd;   // deletes itself when destroyed
        ASSERT_TRUE(pFrame->Create(NULL, "映射窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 120)));
        hWnd = pFrame->m_hWnd;
        FrameWindowMap::Add(hWnd, pFrame);
    }
    CFrameWnd* pGone = new CFrameWnd;
    ASSERT_TRUE(pGone->Create(NULL, "已关", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
    const HWND hGone = pGone->m_hWnd;
    FrameWindowMap::Add(hGone, pGone);
    pGone->DestroyWindow();
    EXPECT_EQ(3, FrameWindowMap::GetCount());

    EXPECT_EQ(2, CloseAllMappedFrames()) << "a window that is gone is only taken out";
    for (HWND hWnd : hWnds)
        EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_TRUE(FrameWindowMap::IsEmpty());
    EXPECT_FALSE(FrameWindowMap::Remove(hGone));
}

TEST(ManagerMenu, IsMadeByItsClassNameAndLoadsMenusAsTheProgramsMenuClass)
{
    CObject* pObject = CRuntimeClass::CreateObject("CManagerMenu");
    ASSERT_NE(pObject, (CObject*)NULL) << "made by name";
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CPimMenu)));
    CManagerMenu* pMenu = DYNAMIC_DOWNCAST(CManagerMenu, pObject);
    ASSERT_NE(pMenu, (CManagerMenu*)NULL);

    EXPECT_TRUE(pMenu->LoadMenu(24101));
    CMenu stock;
    ASSERT_TRUE(stock.LoadMenu(24101));
    EXPECT_EQ(stock.GetMenuItemCount(), pMenu->GetMenuItemCount()) << "the same menu as the resource";
    stock.DestroyMenu();
    pMenu->DestroyMenu();

    EXPECT_FALSE(pMenu->LoadMenu(0x7FF1)) << "no such menu";
    EXPECT_FALSE(pMenu->LoadMenu("NOSUCHMENU"));
    EXPECT_TRUE(pMenu->LoadMenu(MAKEINTRESOURCE(24101))) << "by resource name";
    EXPECT_NE((HMENU)NULL, pMenu->GetSafeHmenu());
    delete pMenu;
}
