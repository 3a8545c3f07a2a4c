// The information tree control: its items and nodes, the search by text,
// copies for the navigation bar (which share the nodes and never free
// them), the remembered selection, Enter on folders, and the web address a
// link item sends with the current security's code.
#include "InfoTreeFixture.h"
#include "info/trees/NewsTreeCtrl.h"
#include "base/InfoFavorites.h"
#include <cstring>

namespace {

class NewsTree : public InfoTreeBar
{
protected:
    // The creation is checked with EXPECT, so the tree is returned and put on the list for
    // TearDown even when its window could not be made. A test with two trees at once gives the
    // second an id of its own.
    CNewsTreeCtrl* Make(int nHostKind, UINT nId = 100)
    {
        CNewsTreeCtrl* pTree = (CNewsTreeCtrl*)g_newsTreeHooks.pfnNewTree(nHostKind);
        EXPECT_TRUE(pTree->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS,
                                  CRect(0, 0, 300, 400), m_pFrame, nId));
        m_trees.push_back(pTree);
        return pTree;
    }
    void TearDown() override
    {
        for (CNewsTreeCtrl* pTree : m_trees)
        {
            // Some tests destroy the window themselves, but the object is still freed here. The
            // trees are children of the frame, so this comes before the base TearDown.
            if (pTree->m_hWnd != NULL)
                pTree->DestroyWindow();
            delete pTree;
        }
        InfoTreeBar::TearDown();
    }
    std::vector<CNewsTreeCtrl*> m_trees;
};

} // namespace

TEST_F(NewsTree, AddNodeAppendsUnderTheParentOnceAndAtTheRootWithoutOne)
{
    CNewsTreeCtrl* pTree = Make(NEWSTREE_HOST_INFO_TAB);
    // No item has the text "没有", so the new one goes to the root and the call still succeeds.
    HTREEITEM hGroup = pTree->AddNode("没有", "我的收藏", INFONODE_FAVOURITES, "", FALSE);
    ASSERT_NE((HTREEITEM)NULL, hGroup);
    EXPECT_EQ(hGroup, pTree->GetRootItem());
    // The last argument selects the new item, which the check on the selected item below relies
    // on.
    HTREEITEM hItem = pTree->AddNode("我的收藏", "最近收藏", INFONODE_FAVOURITES, "c:\\f\\最近收藏.fav", TRUE);
    ASSERT_NE((HTREEITEM)NULL, hItem);
    EXPECT_EQ(hGroup, pTree->GetParentItem(hItem));
    EXPECT_EQ(hItem, pTree->GetSelectedItem());
    int nImage = 0, nSelected = 0;
    pTree->GetItemImage(hItem, nImage, nSelected);
    EXPECT_EQ(NEWSTREE_ITEM_IMAGE, nImage);
    EXPECT_EQ(NEWSTREE_ITEM_SELECTED_IMAGE, nSelected);
    InfoTreeNode* pNode = Node(pTree, hItem);
    ASSERT_NE(nullptr, pNode);
    EXPECT_EQ(INFONODE_FAVOURITES, pNode->GetKind());
    // The item's text is kept as the node's target and the path as its section; the label stays
    // empty.
    EXPECT_STREQ("最近收藏", pNode->m_strTarget);
    EXPECT_STREQ("c:\\f\\最近收藏.fav", pNode->m_strSection);
    EXPECT_TRUE(pNode->m_strLabel.IsEmpty());
    // A text already under (or after) the parent is not added again, in any case.
    pTree->AddNode("", "Later", INFONODE_LIST, "", FALSE);
    // NULL means that nothing was added. The three texts are found at different places: a child of
    // the parent, the parent itself, and a root after the parent, whose text differs in case only.
    for (const char* pszText : {"最近收藏", "我的收藏", "LATER"})
        EXPECT_EQ((HTREEITEM)NULL, pTree->AddNode("我的收藏", pszText, INFONODE_LIST, "", FALSE)) << pszText;
}

TEST_F(NewsTree, ARecentFavouriteGoesToItsFileOnceAndItsItemUnderTheFavouritesBranch)
{
    CNewsTreeCtrl* pTree = Make(NEWSTREE_HOST_INFO_TAB);
    // The file may be left from an earlier run; with it deleted, the count of one below covers
    // only what this test adds.
    const std::string strRecent = std::string(GetInfoFavoritesDir("")) + "最近收藏.fav";
    ::DeleteFileA(strRecent.c_str());
    // Without a favourite there is nothing to add, and the result is NULL.
    EXPECT_EQ((HTREEITEM)NULL, pTree->AddRecentFavourite(NULL, FALSE));
    // The inner call runs first and makes the root, under which the branch is inserted. The branch
    // is thus on the second level, so it has to be found below the roots.
    HTREEITEM hBranch = pTree->InsertItem("我的收藏", pTree->InsertItem("我的资讯"));
    InfoFavoriteRecord favourite;
    memset(&favourite, 0, sizeof(favourite));
    strcpy(favourite.record.szTitle, "收藏的标题");
    favourite.record.lDate = 20070315;
    favourite.key.wMarketType = 0x1101;
    // The six characters are copied without a NUL; the zeros from the memset end the code.
    memcpy(favourite.key.szCode, "600000", 6);
    strcpy(favourite.szSource, "%s特色资讯路径;模拟资讯-特色;明日展望;InfoTree.ini");
    HTREEITEM hItem = pTree->AddRecentFavourite(&favourite, TRUE);
    ASSERT_NE((HTREEITEM)NULL, hItem);
    EXPECT_EQ(hBranch, pTree->GetParentItem(hItem));
    EXPECT_EQ(hItem, pTree->GetSelectedItem());
    EXPECT_STREQ("最近收藏", pTree->GetItemText(hItem));
    InfoTreeNode* pNode = Node(pTree, hItem);
    ASSERT_NE(nullptr, pNode);
    EXPECT_EQ(INFONODE_FAVOURITES, pNode->GetKind());
    EXPECT_STREQ(strRecent.c_str(), pNode->m_strSection);
    // The same item again: one record, no second tree item.
    EXPECT_EQ((HTREEITEM)NULL, pTree->AddRecentFavourite(&favourite, FALSE));
    int nCount = 0;
    // The records come back as an array that the caller frees with delete[], with their number in
    // nCount.
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strRecent.c_str());
    ASSERT_NE((InfoFavoriteRecord*)NULL, pRecords);
    ASSERT_EQ(1, nCount);
    EXPECT_STREQ("收藏的标题", pRecords[0].record.szTitle);
    EXPECT_EQ(0x1101, pRecords[0].key.wMarketType);
    EXPECT_STREQ(favourite.szSource, pRecords[0].szSource);
    delete[] pRecords;
    ::DeleteFileA(strRecent.c_str());
}

TEST_F(NewsTree, FindItemByTextSearchesDepthFirstFromTheStartWithoutCase)
{
    CNewsTreeCtrl* pTree = Make(NEWSTREE_HOST_INFO_TAB);
    HTREEITEM hA = pTree->InsertItem("Alpha");
    HTREEITEM hA1 = pTree->InsertItem("Item", hA);
    HTREEITEM hB = pTree->InsertItem("Beta");
    // The tree is now Alpha with Item below it, and Beta with Inner and, below that, Deep.
    HTREEITEM hB1 = pTree->InsertItem("Deep", pTree->InsertItem("Inner", hB));
    EXPECT_EQ(hA1, pTree->FindItemByText("ITEM", NULL));
    EXPECT_EQ(hB1, pTree->FindItemByText("deep", NULL));
    EXPECT_EQ(hB1, pTree->FindItemByText("deep", hA));   // following siblings too
    // The search goes down from Beta and on to later siblings but not back, so Alpha, which stands
    // before it, is not found.
    EXPECT_EQ((HTREEITEM)NULL, pTree->FindItemByText("alpha", hB));   // not earlier ones
    EXPECT_EQ((HTREEITEM)NULL, pTree->FindItemByText("none", NULL));
}

TEST_F(NewsTree, ANavigationCopySharesTheNodesAndNeverFreesThem)
{
    CNewsTreeCtrl* pTree = Make(NEWSTREE_HOST_INFO_TAB);
    HTREEITEM hGroup = pTree->AddNode("", "分组", INFONODE_LIST, "", FALSE);
    HTREEITEM hItem = pTree->AddNode("分组", "条目", INFONODE_URL, "s", FALSE);
    // The group is opened before copying because the copy is to take over the expanded state as
    // well.
    pTree->Expand(hGroup, TVE_EXPAND);
    CNewsTreeCtrl* pCopy = Make(NEWSTREE_HOST_NAVIGATION, 101);
    HTREEITEM hTop = pCopy->InsertItem("信息");
    // NULL as the source item copies from the roots on, and the copies go below hTop.
    g_newsTreeHooks.pfnCopySubtree(pTree, pCopy, NULL, hTop);
    HTREEITEM hCopiedGroup = Child(pCopy, hTop, "分组");
    HTREEITEM hCopiedItem = Child(pCopy, hCopiedGroup, "条目");
    ASSERT_NE((HTREEITEM)NULL, hCopiedItem);
    // Equal item data means the same node address, so both trees point to one node and only one of
    // them may free it.
    EXPECT_EQ(pTree->GetItemData(hGroup), pCopy->GetItemData(hCopiedGroup));
    EXPECT_EQ(pTree->GetItemData(hItem), pCopy->GetItemData(hCopiedItem));
    EXPECT_TRUE(pCopy->GetItemState(hCopiedGroup, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_TRUE(pTree->ContainsNode((void*)pTree->GetItemData(hItem), NULL));
    // The fixture's address is a valid pointer but not that of a node, so the answer must be no.
    EXPECT_FALSE(pTree->ContainsNode(this, NULL));

    // The call is made on the navigation tree, which does not own the nodes. The checks that
    // follow read the node through the first tree, and it must still be intact.
    pCopy->DeleteAllNodeData(NULL);
    pCopy->DestroyWindow();
    EXPECT_NE(0u, pTree->GetItemData(hItem));
    EXPECT_STREQ("条目", Node(pTree, hItem)->m_strTarget);
    pTree->DeleteAllNodeData(NULL);
    // The owning tree frees its nodes and also sets the item data to 0, so no item is left with a
    // pointer to a freed node.
    EXPECT_EQ(0u, pTree->GetItemData(hItem));
    EXPECT_EQ(0u, pTree->GetItemData(hGroup));
}

TEST_F(NewsTree, TheSelectionOfATreeFileIsRememberedForItsNextTree)
{
    // The first round selects an item and destroys the tree's window; the second builds the same
    // items in a new tree and asks for the selection back. Item handles belong to one tree, so
    // hWanted is the new tree's item in the second round.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        CNewsTreeCtrl* pTree = Make(NEWSTREE_HOST_INFO_TAB, 100 + nRound);
        // The tree file's name is what links the two trees, so it is set in both rounds.
        pTree->SetTreeFile("RememberTest.ini");
        pTree->AddNode("", "组", INFONODE_LIST, "", FALSE);
        HTREEITEM hWanted = pTree->AddNode("组", "要的", INFONODE_LIST, "", FALSE);
        pTree->AddNode("组", "别的", INFONODE_LIST, "", FALSE);
        if (nRound == 0)
        {
            pTree->SelectItem(hWanted);
            // The window is destroyed here and not left to TearDown, which would come only after
            // the second round.
            pTree->DestroyWindow();
        }
        else
        {
            // No item was added as selected, and "要的" has a sibling, so only the remembered
            // selection can lead to it.
            EXPECT_EQ(hWanted, pTree->RestoreSelection());
            EXPECT_EQ(hWanted, pTree->GetSelectedItem());
        }
    }
}

TEST_F(NewsTree, EnterOnAFolderOpensAndClosesIt)
{
    CNewsTreeCtrl* pTree = Make(NEWSTREE_HOST_INFO_TAB);
    HTREEITEM hGroup = pTree->AddNode("", "组", INFONODE_LIST, "", FALSE);
    pTree->AddNode("组", "项", INFONODE_LIST, "", FALSE);
    pTree->SelectItem(hGroup);
    // The same key is sent twice: the first Enter opens the closed group, the second closes it.
    for (bool bExpanded : {true, false})
    {
        pTree->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(bExpanded, (pTree->GetItemState(hGroup, TVIS_EXPANDED) & TVIS_EXPANDED) != 0);
    }
    // The expand command opens the item and everything below it.
    pTree->SendMessage(WM_COMMAND, NEWSTREE_CMD_EXPAND, 0);
    EXPECT_TRUE(pTree->GetItemState(hGroup, TVIS_EXPANDED) & TVIS_EXPANDED);
    // The opposite command, sent while the group is open, has to close it again.
    pTree->SendMessage(WM_COMMAND, NEWSTREE_CMD_COLLAPSE, 0);
    EXPECT_FALSE(pTree->GetItemState(hGroup, TVIS_EXPANDED) & TVIS_EXPANDED);
}

// The function is static and needs no window, so this test does without the fixture.
TEST(NewsTreeLinks, TheCodeGoesIntoTheFirstPercentSOnly)
{
    struct Case
    {
        const char* pszTarget;
        const char* pszCode;
        const char* pszAddress;
    };
    // The target is not used as a format string. In the fourth case "%%" becomes "%", the first
    // "%s" becomes 000001, and the second "%s", "%n" and "%d" stay as they are. Without a code the
    // "%s" remains, and a lone "%" at the end is kept.
    const Case cases[] = {
        {"http://a.example/f10?code=%s", "600000", "http://a.example/f10?code=600000"},
        {"http://a.example/plain", "600000", "http://a.example/plain"},
        {"http://a.example/f10?code=%s", NULL, "http://a.example/f10?code=%s"},
        {"100%%/%s/%s/%n/%d", "000001", "100%/000001/%s/%n/%d"},
        {"%", "1", "%"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.pszAddress, CNewsTreeCtrl::ExpandLinkTarget(c.pszTarget, c.pszCode)) << c.pszTarget;
}
