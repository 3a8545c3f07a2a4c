// The saved indicator combinations listed for the user: a list box gets
// every name; without one, the navigation bar's favourites page (a tree)
// gets a root item "我的收藏夹" (image 0) with one item a name (image 5)
// at its end; without combinations nothing is added.
#include <gtest/gtest.h>
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/common/ClientFolder.h"
#include "controls/WimCoolOutBarCtrl.h"
#include "pages/CombinationList.h"
#include "pages/NavigationBarService.h"
#include "toolbars/DlgToolBarNavigation.h"
#include "toolbars/DockBarHost.h"
#include "fw/TreeCtrl.h"
#include "fw/WinApp.h"
#include <string>
#include <vector>

namespace {

// The navigation bar is made only under a main frame that is also a DockBarHost; with a plain
// CMDIFrameWnd, GetNavigationBar(TRUE) gives NULL and FavouritesTree() would fail.
class CTestMainFrame : public CMDIFrameWnd, public DockBarHost
{
};

struct TreeItem
{
    std::string strText;
    int nImage;
    int nSelected;
    std::vector<TreeItem> children;
};

// Copies hFirst, its following siblings and everything below them, in tree order. A NULL hFirst
// gives an empty vector, which ends the recursion at items without children.
std::vector<TreeItem> Items(CTreeCtrl* pTree, HTREEITEM hFirst)
{
    std::vector<TreeItem> items;
    for (HTREEITEM h = hFirst; h != NULL; h = pTree->GetNextSiblingItem(h))
    {
        TreeItem item;
        item.strText = (LPCSTR)pTree->GetItemText(h);
        pTree->GetItemImage(h, item.nImage, item.nSelected);
        item.children = Items(pTree, pTree->GetChildItem(h));
        items.push_back(item);
    }
    return items;
}

class CombinationList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        GetDisplaySettings()->InitDefaultItems();
        // The profile name is a heap string that gets freed, so its replacement must come from
        // _strdup; the CString holding the joined path is gone at the end of the statement. Save()
        // then writes to an ini file in the test's own folder.
        free((void*)m_app.m_pszProfileName);
        m_app.m_pszProfileName = _strdup(CString(m_folder.Dir().c_str()) + "Torquelin.ini");
        m_pMain = new CTestMainFrame;
        // A failed assertion here skips the test body but not TearDown(), which therefore checks
        // both the pointer and its window handle.
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700)));
        m_app.m_pMainWnd = m_pMain;
    }
    void TearDown() override
    {
        // The bar is taken down first, while its parent frame still has a window.
        DestroyNavigationBar();
        m_app.m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
    }
    void Save(LPCSTR lpszName, LPCSTR lpszText) { m_app.WriteProfileString("我的收藏夹", lpszName, lpszText); }
    // The bar with a tree as its favourites page, which the program's own
    // bar does not make.
    CTreeCtrl* FavouritesTree()
    {
        CDlgToolBarNavigation* pBar = GetNavigationBar(TRUE);
        if (pBar == NULL || pBar->GetOutBar() == NULL)
            return NULL;
        CTreeCtrl* pTree = new CTreeCtrl;
        if (!pTree->Create(WS_CHILD | TVS_HASLINES, CRect(0, 0, 100, 100), pBar->GetOutBar(), 32899))
            return NULL;
        // The page is fetched back by its folder id, so a tree that was not registered as the
        // favourites page shows up as NULL here and not later as a missing item.
        pBar->AddPage(pTree, NAVFOLDER_FAVORITES);
        return DYNAMIC_DOWNCAST(CTreeCtrl, GetNavigationBarPage(NAVFOLDER_FAVORITES));
    }

    ClientFolder m_folder;
    CWinApp m_app{"Torqu"};
    CMDIFrameWnd* m_pMain = NULL;
};

} // namespace

TEST_F(CombinationList, TheFavouritesTreeGetsTheSectionAndItsNames)
{
    CTreeCtrl* pTree = FavouritesTree();
    ASSERT_NE(nullptr, pTree);
    // An item that is already there, with another image, shows that the new root goes after
    // existing ones and that an empty section adds nothing.
    pTree->InsertItem("其他", 3, 3, TVI_ROOT, TVI_LAST);
    // No combinations: nothing.
    FillCombinationList(NULL);
    ASSERT_EQ(1u, Items(pTree, pTree->GetRootItem()).size());

    Save("缺省", "VOL;MACD");
    Save("短线", "KLINE,MA;KDJ");
    FillCombinationList(NULL);
    const std::vector<TreeItem> items = Items(pTree, pTree->GetRootItem());
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ("其他", items[0].strText) << "appended at the end";
    const TreeItem& root = items[1];
    EXPECT_EQ("我的收藏夹", root.strText);
    EXPECT_EQ(0, root.nImage);
    EXPECT_EQ(0, root.nSelected);
    ASSERT_EQ(2u, root.children.size());
    EXPECT_EQ("缺省", root.children[0].strText);
    EXPECT_EQ("短线", root.children[1].strText);
    for (const TreeItem& child : root.children)
    {
        EXPECT_EQ(5, child.nImage) << child.strText;
        EXPECT_EQ(5, child.nSelected) << child.strText;
        EXPECT_TRUE(child.children.empty());
    }
}

TEST_F(CombinationList, AListBoxGetsEveryName)
{
    // Without LBS_SORT the box keeps its strings in the order they were added, which the final
    // comparison relies on.
    HWND hList = ::CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 100, 100, m_pMain->m_hWnd, NULL,
                                   ::GetModuleHandle(NULL), NULL);
    ASSERT_NE(nullptr, hList);
    FillCombinationList(hList);
    EXPECT_EQ(0, (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0)) << "no combinations";
    Save("缺省", "VOL;MACD");
    Save("长线", "KLINE,MA;VOL;MACD");
    // The first fill added nothing, so the count of 2 comes from this call alone.
    FillCombinationList(hList);
    ASSERT_EQ(2, (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0));
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i)
    {
        // LB_GETTEXT takes no buffer size, so names saved by this test must fit in 64 bytes with
        // their terminator.
        char sz[64] = "";
        ::SendMessageA(hList, LB_GETTEXT, i, (LPARAM)sz);
        names.push_back(sz);
    }
    EXPECT_EQ((std::vector<std::string>{"缺省", "长线"}), names);
    // Without a favourites page in the bar nothing else happens.
    FillCombinationList(NULL);
    ::DestroyWindow(hList);
}
