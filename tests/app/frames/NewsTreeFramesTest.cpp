// The information tree control in the main frame: a navigation tree's
// double-click sends its item's command to the active page frame (the stock
// tree also has the navigation bar rebuild the block list under 241), and an
// information-tree bar's link item goes to the page frame as an address for
// the information page ("Compile Drag Data" 4105).
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VelmoranApp.h"
#include "base/DragDataParam.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "info/trees/NewsTreeCtrl.h"
#include "info/trees/NewsTreeLinks.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include "toolbars/DlgToolBarInfoTree.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/InfoTreeNode.h"
#include "PageFrameCleanup.h"

#include <string>
#include <vector>

namespace {

// What the page frame was sent: commands, and addresses of "Compile Drag Data" 4105.
std::vector<UINT> s_commands;
// Held as copies of the text, so they stay valid after the sender's DragDataParam is gone.
std::vector<std::string> s_addresses;
WNDPROC s_pfnFrameProc = NULL;

// Commands and addresses are recorded and stopped here, so no command runs and no information page
// opens during these tests. Every other message goes on to the frame's own procedure.
LRESULT CALLBACK RecordingFrameProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_COMMAND)
    {
        s_commands.push_back(LOWORD(wParam));
        return 0;
    }
    if (nMsg == g_nMsgCompileDragData && wParam == NEWSTREE_DRAG_URL && lParam != 0)
    {
        s_addresses.push_back(((DragDataParam*)lParam)->szText);
        return 0;
    }
    return ::CallWindowProcA(s_pfnFrameProc, hWnd, nMsg, wParam, lParam);
}

std::vector<std::pair<int, HTREEITEM>> s_blockLists;

// Takes the place of the hook that fills the user's block list: it notes the mode and the item and
// leaves the tree unchanged.
void RecordBlockList(CTreeCtrl*, int nMode, HTREEITEM hItem)
{
    s_blockLists.push_back({nMode, hItem});
}

// Gives each test a fresh main frame with one active page frame whose messages are recorded. The
// hooks are installed first, so a test that replaces one must do so after SetUp.
class NewsTreeFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallNewsTreeLinks();
        m_pMain = OpenTestMainFrame();
        ASSERT_NE(m_pMain, (CMainFrame*)NULL);
        m_pMain->ShowWindow(SW_SHOW);
        m_pPage = CreatePageFrame(26201, 1, NULL, NULL, NULL);
        ASSERT_NE(nullptr, m_pPage);
        // The trees send to the active page frame; if another were active, the recording procedure
        // would see nothing.
        ASSERT_EQ(m_pPage, GetActiveChildFrame());
        s_pfnFrameProc = (WNDPROC)::SetWindowLongPtrA(m_pPage->m_hWnd, GWLP_WNDPROC, (LONG_PTR)&RecordingFrameProc);
        s_commands.clear();
        s_addresses.clear();
        s_blockLists.clear();
    }
    // Works from the inside out: the frame gets its own procedure back, then the trees go while
    // their parent still exists, then the page frames and last the main frame.
    void TearDown() override
    {
        g_newsTreeHooks.pfnFillUserBlockTree = NULL;
        if (m_pPage != NULL && s_pfnFrameProc != NULL)
            ::SetWindowLongPtrA(m_pPage->m_hWnd, GWLP_WNDPROC, (LONG_PTR)s_pfnFrameProc);
        for (CNewsTreeCtrl* pTree : m_trees)
        {
            // A tree whose test has already destroyed its window has no handle left, so this call
            // does nothing for it and only the object remains to be deleted.
            pTree->DestroyWindow();
            delete pTree;
        }
        // No longer the application's main window: its end posts no quit.
        GetVelmoranApp()->m_pMainWnd = NULL;
        if (m_pMain != NULL)
        {
            DestroyAllPageFrames(m_pMain);
            m_pMain->DestroyWindow();
        }
    }
    // Makes a tree through the installed factory as a child of the main frame. The window id
    // matters, since it decides which commands a double click sends. The object belongs to m_trees
    // until TearDown.
    CNewsTreeCtrl* NavigationTree(UINT nId)
    {
        CNewsTreeCtrl* pTree = (CNewsTreeCtrl*)g_newsTreeHooks.pfnNewTree(NEWSTREE_HOST_NAVIGATION);
        EXPECT_TRUE(pTree->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 300), m_pMain, nId));
        m_trees.push_back(pTree);
        return pTree;
    }
    static void DoubleClickLabel(CTreeCtrl* pTree, HTREEITEM hItem)
    {
        CRect rc;
        pTree->GetItemRect(hItem, &rc, TRUE);
        pTree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
    }

    CMainFrame* m_pMain = nullptr;
    CKqChildFrame* m_pPage = nullptr;
    std::vector<CNewsTreeCtrl*> m_trees;
};

} // namespace

TEST_F(NewsTreeFrames, ADoubleClickSendsTheItemsCommandToThePageFrame)
{
    g_newsTreeHooks.pfnFillUserBlockTree = &RecordBlockList;
    struct Case
    {
        UINT nTreeId;
        DWORD_PTR dwData;
        std::vector<UINT> sent;
        bool bBlockList;
    };
    // The same data gives different results by tree: 1 is sent from the stock tree but not from
    // the function tree, where 0 is not sent either. 241 and 242 in the stock tree also ask for
    // the block list. A tree with another id, 32803, sends nothing even for 29997.
    const Case cases[] = {
        {NEWSTREE_FUNCTION_TREE_ID, 29997, {29997}, false},
        {NEWSTREE_FUNCTION_TREE_ID, 1, {}, false},
        {NEWSTREE_FUNCTION_TREE_ID, 0, {}, false},
        {NEWSTREE_STOCK_TREE_ID, 1, {1}, false},
        {NEWSTREE_STOCK_TREE_ID, 241, {241}, true},
        {NEWSTREE_STOCK_TREE_ID, 242, {242}, true},
        {32803, 29997, {}, false},
    };
    for (const Case& c : cases)
    {
        CNewsTreeCtrl* pTree = NavigationTree(c.nTreeId);
        // The text is the same in every case, so only the tree's id and the item's data can make
        // the difference.
        HTREEITEM hItem = pTree->InsertItem("自定义板块");
        pTree->SetItemData(hItem, c.dwData);
        s_commands.clear();
        s_blockLists.clear();
        DoubleClickLabel(pTree, hItem);
        EXPECT_EQ(c.sent, s_commands) << c.nTreeId << " " << c.dwData;
        ASSERT_EQ(c.bBlockList ? 1u : 0u, s_blockLists.size()) << c.dwData;
        if (c.bBlockList)
        {
            // The hook's mode is the command number itself: data 241 gives mode 241, with the
            // clicked item as the place to fill.
            EXPECT_EQ((int)c.dwData, s_blockLists[0].first);
            EXPECT_EQ(hItem, s_blockLists[0].second);
        }
        // Beside the label nothing is sent.
        s_commands.clear();
        CRect rc;
        pTree->GetItemRect(hItem, &rc, TRUE);
        // The point is on the item's row but 60 pixels to the right of its text.
        pTree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rc.right + 60, rc.CenterPoint().y));
        EXPECT_TRUE(s_commands.empty()) << c.dwData;
        // Ends the window only, so the next case can use the same id without two such children in
        // the main frame. The object stays in m_trees.
        pTree->DestroyWindow();
    }
}

TEST_F(NewsTreeFrames, ALinkItemOfTheBarGoesToThePageFrameAsAnAddress)
{
    CString strTreeFile = GetSysPath(SYSPATH_SETTING) + "InfoTree.ini";
    CFile file;
    ASSERT_TRUE(file.Open(strTreeFile, CFile::modeCreate | CFile::modeWrite));
    // The entry is name, address and, after the semicolon, a kind. The kind must not arrive with
    // the address: the page frame gets the text up to and including %s.
    const char szTree[] = "[栏目]\r\n资料=http://a.example/f10?code=%s;url\r\n";
    // One byte less than the array, to keep the string's closing zero out of the file.
    file.Write(szTree, sizeof(szTree) - 1);
    file.Close();
    CDlgToolBarInfoTree* pBar = DYNAMIC_DOWNCAST(
        CDlgToolBarInfoTree, GetOrCreateDockBar(m_pMain->GetDockBarMap(), m_pMain, NULL, DOCKBAR_KIND_INFO_TREE));
    ASSERT_NE(nullptr, pBar);
    CTreeCtrl* pTree = pBar->GetInfoTree();
    HTREEITEM hItem = g_newsTreeHooks.pfnFindItem(pTree, "资料", NULL);
    ASSERT_NE((HTREEITEM)NULL, hItem);
    // Both ways of opening tried here, the Return key and the refresh request, act on the selected
    // item.
    pTree->SelectItem(hItem);
    pTree->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    // Without a current security the address stays as it is.
    EXPECT_EQ((std::vector<std::string>{"http://a.example/f10?code=%s"}), s_addresses);
    // The bar's refresh request opens the selected item the same way.
    pBar->SendMessage(g_nMsgCommData, (WPARAM)g_nMsgCommData, 0);
    // One address from the key and one from the refresh, as the list is not cleared in between.
    EXPECT_EQ(2u, s_addresses.size());
    RemoveDockBar(m_pMain->GetDockBarMap(), DOCKBAR_KIND_INFO_TREE, TRUE);
    ::DeleteFileA(strTreeFile);
}
