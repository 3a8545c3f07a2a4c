// The navigation bar in the program's main frame: command 29884 of the main
// menu reaches the active page frame, which shows the bar at the left of the
// page frames' area; the close box gives the room back.
#include <gtest/gtest.h>
#include "PageFrameCleanup.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VelmoranApp.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "controls/WimCoolOutBarCtrl.h"
#include "pages/KqChildFrame.h"
#include "pages/NavigationBarService.h"
#include "pages/PageFrames.h"
#include "toolbars/DlgToolBarNavigation.h"
#include "toolbars/NewsTreeHooks.h"

namespace {

CTreeCtrl* MakePlainTree(int)
{
    return new CTreeCtrl;
}

CRect ClientAreaOf(CMainFrame* pMain)
{
    CRect rc;
    ::GetWindowRect(pMain->m_hWndMDIClient, &rc);
    pMain->ScreenToClient(&rc);
    return rc;
}

} // namespace

TEST(NavigationBarFrames, Command29884ShowsTheBarBesideThePagesAndTheCloseBoxGivesTheRoomBack)
{
    const NewsTreeHooks oldHooks = g_newsTreeHooks;
    g_newsTreeHooks.pfnNewTree = &MakePlainTree;
    CVelmoranApp* pApp = GetVelmoranApp();
    CString strProfile = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
    free((void*)pApp->m_pszProfileName);
    pApp->m_pszProfileName = _strdup(strProfile);
    OptionFilePath = strProfile;
    CMainFrame* pMain = new CMainFrame;
    ASSERT_TRUE(pMain->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    pApp->m_pMainWnd = pMain;
    pApp->RegisterPageTemplates();
    pMain->ShowWindow(SW_SHOWNORMAL);
    ASSERT_NE(nullptr, CreatePageFrame(26201, 1, NULL, NULL, NULL));
    pMain->RecalcLayout();
    const CRect rcPages = ClientAreaOf(pMain);

    pMain->SendMessage(WM_COMMAND, NAVIGATION_COMMAND, 0);
    CDlgToolBarNavigation* pBar = GetNavigationBar(FALSE);
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ(pMain, pBar->GetParent());
    EXPECT_TRUE(pBar->IsWindowVisible());
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    pMain->ScreenToClient(&rcBar);
    EXPECT_EQ(rcPages.left, rcBar.left);
    EXPECT_EQ(180, rcBar.Width());
    EXPECT_EQ(rcPages.left + 180, ClientAreaOf(pMain).left);
    EXPECT_EQ(rcPages.right, ClientAreaOf(pMain).right);
    CWimCoolOutBarCtrl* pOutBar = pBar->GetOutBar();
    ASSERT_EQ(3, pOutBar->GetFolderCount());
    EXPECT_EQ(CString("功能"), pOutBar->GetFolderText(0));
    EXPECT_EQ(CString("公式"), pOutBar->GetFolderText(1));
    EXPECT_EQ(CString("股票"), pOutBar->GetFolderText(2));

    const CPoint ptBox = pBar->GetCloseBox().CenterPoint();
    pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptBox.x, ptBox.y));
    EXPECT_FALSE(pBar->IsWindowVisible());
    EXPECT_EQ(rcPages, ClientAreaOf(pMain));
    pMain->SendMessage(WM_COMMAND, NAVIGATION_COMMAND, 0);
    EXPECT_TRUE(pBar->IsWindowVisible());
    EXPECT_EQ(3, pOutBar->GetFolderCount());
    EXPECT_EQ(rcPages.left + 180, ClientAreaOf(pMain).left);

    DestroyAllPageFrames(pMain);
    pMain->DestroyWindow();
    pApp->m_pMainWnd = NULL;
    EXPECT_EQ(nullptr, GetNavigationBar(FALSE));
    g_newsTreeHooks = oldHooks;
}
