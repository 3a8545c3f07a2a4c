// The navigation bar in the program's main frame: command 29884 of the main
// menu reaches the active page frame, which shows the bar at the left of the
// page frames' area; the close box gives the room back.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "PageFrameCleanup.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VelmoranApp.h"
#include "base/BlockFile.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "controls/WimCoolOutBarCtrl.h"
#include "info/trees/NewsTreeCtrl.h"
#include "info/trees/NewsTreeLinks.h"
#include "pages/KqChildFrame.h"
#include "pages/NavigationBarService.h"
#include "pages/PageFrames.h"
#include "toolbars/DlgToolBarNavigation.h"
#include "toolbars/NewsTreeHooks.h"
#include "support/TestFiles.h"

#include <string>
#include <vector>

namespace {

// Stands in for the program's tree factory hook: whatever host number it is given, it returns a
// plain tree control without the commands of CNewsTreeCtrl. Only the C++ object is made here; its
// window is still to be created by the caller.
CTreeCtrl* MakePlainTree(int)
{
    return new CTreeCtrl;
}

// Measures the MDI client window, which holds the page frames, in the main frame's client
// coordinates. The bar's rectangle is converted the same way, so the two can be compared directly.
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
    // The hooks are global to the whole test program, so they are saved here and put back at the
    // end.
    const NewsTreeHooks oldHooks = g_newsTreeHooks;
    g_newsTreeHooks.pfnNewTree = &MakePlainTree;
    CMainFrame* pMain = OpenTestMainFrame();
    ASSERT_NE(pMain, (CMainFrame*)NULL);
    pMain->ShowWindow(SW_SHOWNORMAL);
    ASSERT_NE(nullptr, CreatePageFrame(26201, 1, NULL, NULL, NULL));
    // Settles the layout first, so that rcPages is the full area without the bar and can serve as
    // the measure for every later check.
    pMain->RecalcLayout();
    const CRect rcPages = ClientAreaOf(pMain);

    pMain->SendMessage(WM_COMMAND, NAVIGATION_COMMAND, 0);
    // With FALSE the call only looks the bar up and makes none; the check at the end of this test
    // relies on that to get null.
    CDlgToolBarNavigation* pBar = GetNavigationBar(FALSE);
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ(pMain, pBar->GetParent());
    EXPECT_TRUE(pBar->IsWindowVisible());
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    pMain->ScreenToClient(&rcBar);
    EXPECT_EQ(rcPages.left, rcBar.left);
    EXPECT_EQ(180, rcBar.Width());
    // The left edge moves by the bar's width while the right edge stays: the pages' area gets
    // narrower and is not pushed aside. With a left edge of 0 it would start at 180.
    EXPECT_EQ(rcPages.left + 180, ClientAreaOf(pMain).left);
    EXPECT_EQ(rcPages.right, ClientAreaOf(pMain).right);
    CWimCoolOutBarCtrl* pOutBar = pBar->GetOutBar();
    ASSERT_EQ(3, pOutBar->GetFolderCount());
    EXPECT_EQ(CString("功能"), pOutBar->GetFolderText(0));
    EXPECT_EQ(CString("公式"), pOutBar->GetFolderText(1));
    EXPECT_EQ(CString("股票"), pOutBar->GetFolderText(2));

    // The close box is in the bar's client coordinates, which is what the mouse message carries.
    // SendMessage returns after the click is handled, so the checks need no message pumping.
    const CPoint ptBox = pBar->GetCloseBox().CenterPoint();
    pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptBox.x, ptBox.y));
    EXPECT_FALSE(pBar->IsWindowVisible());
    EXPECT_EQ(rcPages, ClientAreaOf(pMain));
    // The command brings the same bar object back, so pBar and pOutBar stay valid. A count of 3
    // again shows that the folders were not added a second time.
    pMain->SendMessage(WM_COMMAND, NAVIGATION_COMMAND, 0);
    EXPECT_TRUE(pBar->IsWindowVisible());
    EXPECT_EQ(3, pOutBar->GetFolderCount());
    EXPECT_EQ(rcPages.left + 180, ClientAreaOf(pMain).left);

    DestroyAllPageFrames(pMain);
    // No longer the application's main window: its end posts no quit.
    GetVelmoranApp()->m_pMainWnd = NULL;
    pMain->DestroyWindow();
    // The bar was a child of the main frame and ended with it. The lookup must now give null and
    // not the old pointer, or a later main frame would get a dead bar.
    EXPECT_EQ(nullptr, GetNavigationBar(FALSE));
    g_newsTreeHooks = oldHooks;
}

namespace {

// Command numbers seen by RecordingPageProc, in order of arrival. The test clears the list before
// each double click, so that it holds just what that click sent.
std::vector<UINT> s_frameCommands;
WNDPROC s_pfnPageProc = NULL;

// Notes the commands and still passes every message on to the frame's former procedure. The
// command therefore really runs, which the block list check needs: 241 has to fill the list again.
LRESULT CALLBACK RecordingPageProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // A zero lParam marks a command that does not come from a control; a control's notification
    // carries its window handle there and is not recorded.
    if (nMsg == WM_COMMAND && lParam == 0)
        s_frameCommands.push_back((UINT)LOWORD(wParam));
    return ::CallWindowProcA(s_pfnPageProc, hWnd, nMsg, wParam, lParam);
}

// Searches the top level only and returns the first exact match, or NULL when there is none.
HTREEITEM RootNamed(CTreeCtrl* pTree, const char* pszText)
{
    for (HTREEITEM h = pTree->GetRootItem(); h != NULL; h = pTree->GetNextSiblingItem(h))
        if (pTree->GetItemText(h) == pszText)
            return h;
    return NULL;
}

std::vector<CString> ChildTexts(CTreeCtrl* pTree, HTREEITEM hParent)
{
    std::vector<CString> texts;
    for (HTREEITEM h = pTree->GetChildItem(hParent); h != NULL; h = pTree->GetNextSiblingItem(h))
        texts.push_back(pTree->GetItemText(h));
    return texts;
}

// The item is scrolled into view first, because the tree gives no rectangle for an item that is
// not visible. TRUE asks for the text's rectangle alone, so its centre lies on the label and not
// on the empty part of the row.
void DoubleClickLabel(CTreeCtrl* pTree, HTREEITEM hItem)
{
    pTree->EnsureVisible(hItem);
    CRect rc;
    pTree->GetItemRect(hItem, &rc, TRUE);
    pTree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
}

} // namespace

// With the program's own tree controls: a double click runs the entry's
// command in the active page frame, and "自定义板块" lists the user's blocks
// again after its command.
TEST(NavigationBarFrames, TheRealTreesRunTheirCommandsInTheActivePageFrame)
{
    // Puts the real tree factory in place before the bar exists; the IsKindOf check below confirms
    // that the bar took its tree from it.
    InstallNewsTreeLinks();
    const std::string strUserBlocks = std::string((LPCSTR)GetBlockFolder()) + "UsrDefblock.def";
    testsupport::WriteWholeFile(strUserBlocks, "[自定义板块]\r\n我的=\r\n");
    CMainFrame* pMain = OpenTestMainFrame();
    ASSERT_NE(pMain, (CMainFrame*)NULL);
    pMain->ShowWindow(SW_SHOWNORMAL);
    CKqChildFrame* pPage = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(nullptr, pPage);
    s_pfnPageProc = (WNDPROC)::SetWindowLongPtrA(pPage->m_hWnd, GWLP_WNDPROC, (LONG_PTR)&RecordingPageProc);

    pMain->SendMessage(WM_COMMAND, NAVIGATION_COMMAND, 0);
    CDlgToolBarNavigation* pBar = GetNavigationBar(FALSE);
    ASSERT_NE(nullptr, pBar);
    // Pages are counted from 1 here and folders from 0: the function tree is page 1 in folder 0,
    // the stock tree page 3 in folder 2.
    CTreeCtrl* pFunctions = DYNAMIC_DOWNCAST(CTreeCtrl, GetNavigationBarPage(1));
    CTreeCtrl* pStocks = DYNAMIC_DOWNCAST(CTreeCtrl, GetNavigationBarPage(3));
    ASSERT_NE(nullptr, pFunctions);
    ASSERT_NE(nullptr, pStocks);
    EXPECT_TRUE(pFunctions->IsKindOf(RUNTIME_CLASS(CNewsTreeCtrl)));

    // "交易委托" is the function tree's last root, command 28912.
    HTREEITEM hTrade = RootNamed(pFunctions, "交易委托");
    ASSERT_NE((HTREEITEM)NULL, hTrade);
    pBar->GetOutBar()->SetSelFolder(0);
    s_frameCommands.clear();
    DoubleClickLabel(pFunctions, hTrade);
    EXPECT_EQ(std::vector<UINT>{28912}, s_frameCommands);

    // A block added since the bar was filled shows after 241.
    HTREEITEM hUser = RootNamed(pStocks, "自定义板块");
    ASSERT_NE((HTREEITEM)NULL, hUser);
    EXPECT_EQ((DWORD_PTR)241, pStocks->GetItemData(hUser));
    const std::vector<CString> before = ChildTexts(pStocks, hUser);
    // The file changes after the tree was filled, so the new name can only appear if the command
    // reads the blocks again.
    testsupport::WriteWholeFile(strUserBlocks, "[自定义板块]\r\n我的=\r\n科技=\r\n");
    pBar->GetOutBar()->SetSelFolder(2);
    s_frameCommands.clear();
    DoubleClickLabel(pStocks, hUser);
    EXPECT_EQ(std::vector<UINT>{241}, s_frameCommands);
    // hUser is used again after the command: the root item must survive the refill, and only its
    // children are replaced.
    const std::vector<CString> after = ChildTexts(pStocks, hUser);
    // The count is compared with the earlier one, not with a fixed number. The new block is last
    // in the file and so last in the list.
    EXPECT_EQ(before.size() + 1, after.size());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(CString("科技"), after.back());

    ::SetWindowLongPtrA(pPage->m_hWnd, GWLP_WNDPROC, (LONG_PTR)s_pfnPageProc);
    DestroyAllPageFrames(pMain);
    // No longer the application's main window: its end posts no quit.
    GetVelmoranApp()->m_pMainWnd = NULL;
    pMain->DestroyWindow();
}

// The bar hidden by its command while its tree has the keyboard focus (a
// click in it): the keys go to the active page again, not to the hidden
// tree.
TEST(NavigationBarFrames, HidingTheBarGivesTheKeysBackToTheActivePage)
{
    const NewsTreeHooks oldHooks = g_newsTreeHooks;
    g_newsTreeHooks.pfnNewTree = &MakePlainTree;
    CMainFrame* pMain = OpenTestMainFrame();
    ASSERT_NE(pMain, (CMainFrame*)NULL);
    pMain->ShowWindow(SW_SHOWNORMAL);
    CKqChildFrame* pPage = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(nullptr, pPage);
    pMain->SendMessage(WM_COMMAND, NAVIGATION_COMMAND, 0);
    CDlgToolBarNavigation* pBar = GetNavigationBar(FALSE);
    ASSERT_NE(nullptr, pBar);
    ASSERT_NE(nullptr, pBar->GetFunctionTree());
    pBar->GetFunctionTree()->SetFocus();
    // Without this the final check could pass with the focus never having been in the tree.
    ASSERT_EQ(pBar->GetFunctionTree()->m_hWnd, ::GetFocus());
    // The second sending of the same command hides the visible bar.
    pMain->SendMessage(WM_COMMAND, NAVIGATION_COMMAND, 0);
    EXPECT_FALSE(pBar->IsWindowVisible());
    const HWND hFocus = ::GetFocus();
    // The focus may be in the page frame itself or in a window inside it. IsChild is false for the
    // frame itself, hence the two tests.
    EXPECT_TRUE(hFocus == pPage->m_hWnd || ::IsChild(pPage->m_hWnd, hFocus)) << "the focus in " << hFocus;

    DestroyAllPageFrames(pMain);
    GetVelmoranApp()->m_pMainWnd = NULL;
    pMain->DestroyWindow();
    g_newsTreeHooks = oldHooks;
}
