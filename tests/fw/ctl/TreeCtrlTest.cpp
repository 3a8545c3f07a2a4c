// CTreeCtrl: building a tree, walking it, item texts (GBK), data, images,
// states, check boxes, sorting and hit tests.
#include "CtlTest.h"

#include <string>

namespace {
const UINT kIdTree = 401;

// Builds the same tree of eight items for each test. Several tests rely on its exact order, item
// data and image numbers, so a change in SetUp also changes the expected counts and texts below.
class TreeCtrlTest : public CtlTest
{
protected:
    CTreeCtrl m_tree;
    // Handles stay valid while their items exist, even when sorting moves the items. After a
    // delete they must not be used again.
    HTREEITEM m_hMarkets = NULL, m_hShanghai = NULL, m_hShenzhen = NULL, m_hIndex = NULL;

    void SetUp() override
    {
        CtlTest::SetUp();
        ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES |
                                  TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                  Rect(10, 10, 300, 400), &m_parent, kIdTree));
        // 市场: 上海 (浦发银行, 贵州茅台, 工商银行), 深圳 (万科A); 指数
        m_hMarkets = m_tree.InsertItem("市场");
        // A parent has to exist before its children. New items go behind their siblings, so the
        // order of these calls is the order of the tree.
        m_hShanghai = m_tree.InsertItem("上海", m_hMarkets);
        m_hShenzhen = m_tree.InsertItem("深圳", m_hMarkets);
        // 1 and 2 are the normal and the selected image. The control stores the numbers even
        // though no image list is set.
        m_hIndex = m_tree.InsertItem("指数", 1, 2);
        const char* sh[] = { "浦发银行", "贵州茅台", "工商银行" };
        // Runs parallel to sh. The codes ascend, so the descending sort has to reverse the
        // insertion order.
        const int codes[] = { 600000, 600519, 601398 };
        for (int i = 0; i < 3; ++i) {
            HTREEITEM h = m_tree.InsertItem(sh[i], m_hShanghai);
            m_tree.SetItemData(h, codes[i]);
        }
        HTREEITEM hVanke = m_tree.InsertItem("万科A", m_hShenzhen);
        m_tree.SetItemData(hVanke, 2);
    }

    // The texts of the tree in depth-first order, children indented by '>'.
    std::string Walk(HTREEITEM hItem, int nDepth = 0)
    {
        std::string s;
        // The loop walks the siblings and the recursion goes down to the children. A leaf passes
        // NULL down, which ends the loop at once and adds an empty string.
        for (; hItem != NULL; hItem = m_tree.GetNextSiblingItem(hItem)) {
            s += std::string(nDepth, '>') + (LPCTSTR)m_tree.GetItemText(hItem) + ";";
            s += Walk(m_tree.GetChildItem(hItem), nDepth + 1);
        }
        return s;
    }
};

// Receives the item data of two items, not their handles. A positive result puts the first one
// later: 600000 against 601398 gives 1, so the larger code comes first. Comparing instead of
// subtracting avoids overflow.
int CALLBACK CompareCodesDescending(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    return lParam1 < lParam2 ? 1 : lParam1 > lParam2 ? -1 : 0;
}
}

TEST_F(TreeCtrlTest, TraversalVisitsEveryItemInOrder)
{
    // Two roots, two cities and four stocks make eight; collapsed items count too.
    EXPECT_EQ(m_tree.GetCount(), 8u);
    EXPECT_EQ(m_tree.GetRootItem(), m_hMarkets);
    EXPECT_EQ(Walk(m_tree.GetRootItem()),
              "市场;>上海;>>浦发银行;>>贵州茅台;>>工商银行;>深圳;>>万科A;指数;");
    HTREEITEM hFirst = m_tree.GetChildItem(m_hShanghai);
    EXPECT_EQ(m_tree.GetParentItem(hFirst), m_hShanghai);
    EXPECT_EQ(m_tree.GetParentItem(m_hMarkets), (HTREEITEM)NULL);
    EXPECT_EQ(m_tree.GetPrevSiblingItem(m_hShenzhen), m_hShanghai);
    EXPECT_EQ(m_tree.GetNextItem(m_hShanghai, TVGN_NEXT), m_hShenzhen);
    EXPECT_EQ(m_tree.GetNextSiblingItem(m_hIndex), (HTREEITEM)NULL);
    EXPECT_TRUE(m_tree.ItemHasChildren(m_hShanghai));
    EXPECT_FALSE(m_tree.ItemHasChildren(hFirst));

    // Only expanded items show their children.
    EXPECT_EQ(m_tree.GetFirstVisibleItem(), m_hMarkets);
    // The branch is still collapsed, so the next visible item is the second root and not the first
    // child.
    EXPECT_EQ(m_tree.GetNextVisibleItem(m_hMarkets), m_hIndex);
    EXPECT_TRUE(m_tree.Expand(m_hMarkets, TVE_EXPAND));
    EXPECT_EQ(m_tree.GetNextVisibleItem(m_hMarkets), m_hShanghai);
    EXPECT_EQ(m_tree.GetItemState(m_hMarkets, TVIS_EXPANDED), (UINT)TVIS_EXPANDED);
    EXPECT_TRUE(m_tree.Expand(m_hMarkets, TVE_COLLAPSE));
    EXPECT_EQ(m_tree.GetItemState(m_hMarkets, TVIS_EXPANDED), 0u);

    // Selecting an item inside a collapsed branch shows it.
    HTREEITEM hVanke = m_tree.GetChildItem(m_hShenzhen);
    // The branch was collapsed again above, so the selection has to expand both ancestors of this
    // item.
    EXPECT_TRUE(m_tree.SelectItem(hVanke));
    EXPECT_EQ(m_tree.GetSelectedItem(), hVanke);
    EXPECT_EQ(m_tree.GetItemState(m_hShenzhen, TVIS_EXPANDED), (UINT)TVIS_EXPANDED);
    // EnsureVisible opens the parent in the same way, but without moving the selection.
    m_tree.EnsureVisible(m_tree.GetChildItem(m_hShanghai));
    EXPECT_EQ(m_tree.GetItemState(m_hShanghai, TVIS_EXPANDED), (UINT)TVIS_EXPANDED);
}

TEST_F(TreeCtrlTest, ItemTextsDataImagesAndStates)
{
    // The second child in insertion order; this lookup works as long as the children are unsorted.
    HTREEITEM hMoutai = m_tree.GetNextSiblingItem(m_tree.GetChildItem(m_hShanghai));
    EXPECT_STREQ(m_tree.GetItemText(hMoutai), "贵州茅台");
    EXPECT_EQ(m_tree.GetItemData(hMoutai), (DWORD_PTR)600519);
    EXPECT_TRUE(m_tree.SetItemText(hMoutai, "贵州茅台(600519)"));
    EXPECT_STREQ(m_tree.GetItemText(hMoutai), "贵州茅台(600519)");
    EXPECT_TRUE(m_tree.SetItemData(hMoutai, 42));
    EXPECT_EQ(m_tree.GetItemData(hMoutai), (DWORD_PTR)42);

    // Texts longer than the first buffer come back whole.
    CString strLong('z', 700);
    // The double-byte character at the very end makes 702 bytes in GBK, so a text cut short or
    // split inside a character would not compare equal.
    strLong += "東";
    ASSERT_TRUE(m_tree.SetItemText(hMoutai, strLong));
    EXPECT_STREQ(m_tree.GetItemText(hMoutai), strLong);

    int nImage = -1, nSelected = -1;
    ASSERT_TRUE(m_tree.GetItemImage(m_hIndex, nImage, nSelected));
    EXPECT_EQ(nImage, 1);
    EXPECT_EQ(nSelected, 2);
    EXPECT_TRUE(m_tree.SetItemImage(m_hIndex, 3, 4));
    ASSERT_TRUE(m_tree.GetItemImage(m_hIndex, nImage, nSelected));
    EXPECT_EQ(nImage, 3);
    EXPECT_EQ(nSelected, 4);

    EXPECT_TRUE(m_tree.SetItemState(m_hIndex, TVIS_BOLD, TVIS_BOLD));
    // The mask limits the answer to these two bits; getting just TVIS_BOLD back also proves that
    // the item is not selected.
    EXPECT_EQ(m_tree.GetItemState(m_hIndex, TVIS_BOLD | TVIS_SELECTED), (UINT)TVIS_BOLD);

    TVITEM item = {};
    char sz[16] = {};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = m_hShenzhen;
    item.pszText = sz;
    item.cchTextMax = sizeof(sz);
    ASSERT_TRUE(m_tree.GetItem(&item));
    EXPECT_STREQ(sz, "深圳");

    // The full insert form with data, state and position.
    HTREEITEM hFirst = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_STATE, "创业板", 0, 0,
                                         TVIS_BOLD, TVIS_BOLD, 300, m_hMarkets, TVI_FIRST);
    // TVI_FIRST places the new item before 上海, which was the first child until now.
    ASSERT_NE(hFirst, (HTREEITEM)NULL);
    EXPECT_EQ(m_tree.GetChildItem(m_hMarkets), hFirst);
    EXPECT_EQ(m_tree.GetItemData(hFirst), (DWORD_PTR)300);
    EXPECT_EQ(m_tree.GetItemState(hFirst, TVIS_BOLD), (UINT)TVIS_BOLD);
}

TEST_F(TreeCtrlTest, SortingByTextAndByCallback)
{
    // Sorts the direct children of this one item; other branches keep their order.
    EXPECT_TRUE(m_tree.SortChildren(m_hShanghai));
    std::string sorted;
    for (HTREEITEM h = m_tree.GetChildItem(m_hShanghai); h; h = m_tree.GetNextSiblingItem(h))
        sorted += (LPCTSTR)m_tree.GetItemText(h) + std::string(";");
    // Pinyin order of the names (their GBK order as well).
    EXPECT_EQ(sorted, "工商银行;贵州茅台;浦发银行;");

    TVSORTCB sort = {};
    sort.hParent = m_hShanghai;
    sort.lpfnCompare = CompareCodesDescending;
    // The callback needs the item data set in SetUp, since it never sees the texts.
    EXPECT_TRUE(m_tree.SortChildrenCB(&sort));
    std::vector<DWORD_PTR> codes;
    for (HTREEITEM h = m_tree.GetChildItem(m_hShanghai); h; h = m_tree.GetNextSiblingItem(h))
        codes.push_back(m_tree.GetItemData(h));
    ASSERT_EQ(codes.size(), 3u);
    // The full order is 601398, 600519, 600000; with three items the two ends determine the
    // middle.
    EXPECT_EQ(codes[0], (DWORD_PTR)601398);
    EXPECT_EQ(codes[2], (DWORD_PTR)600000);
}

TEST_F(TreeCtrlTest, DeletingItemsAndBranches)
{
    EXPECT_TRUE(m_tree.DeleteItem(m_hShanghai));
    // Deleting a branch removes its children as well: 上海 and three stocks leave 8 - 4 = 4.
    EXPECT_EQ(m_tree.GetCount(), 4u);
    EXPECT_EQ(m_tree.GetChildItem(m_hMarkets), m_hShenzhen);
    EXPECT_TRUE(m_tree.DeleteAllItems());
    EXPECT_EQ(m_tree.GetCount(), 0u);
    EXPECT_EQ(m_tree.GetRootItem(), (HTREEITEM)NULL);
}

TEST_F(TreeCtrlTest, CheckBoxesHitTestsAndLabelEditing)
{
    // The styles are added when the items already exist, so an item that was never checked must
    // read as unchecked.
    m_tree.ModifyStyle(0, TVS_CHECKBOXES | TVS_EDITLABELS);
    HTREEITEM hItem = m_tree.GetChildItem(m_hShenzhen);
    // Both ancestors must be open, because GetItemRect fails for an item inside a collapsed
    // branch.
    m_tree.Expand(m_hMarkets, TVE_EXPAND);
    m_tree.Expand(m_hShenzhen, TVE_EXPAND);
    EXPECT_FALSE(m_tree.GetCheck(hItem));
    EXPECT_TRUE(m_tree.SetCheck(hItem));
    EXPECT_TRUE(m_tree.GetCheck(hItem));
    EXPECT_TRUE(m_tree.SetCheck(hItem, FALSE));
    EXPECT_FALSE(m_tree.GetCheck(hItem));

    CRect rcText;
    // TRUE asks for the rectangle of the label alone, FALSE for the whole line. The label's centre
    // is then a point that surely hits the text.
    ASSERT_TRUE(m_tree.GetItemRect(hItem, &rcText, TRUE));
    CRect rcLine;
    ASSERT_TRUE(m_tree.GetItemRect(hItem, &rcLine, FALSE));
    EXPECT_GE(rcText.left, rcLine.left);
    UINT nFlags = 0;
    EXPECT_EQ(m_tree.HitTest(rcText.CenterPoint(), &nFlags), hItem);
    EXPECT_TRUE(nFlags & TVHT_ONITEMLABEL);
    // Five short lines are showing, and this point lies far below the last of them.
    EXPECT_EQ(m_tree.HitTest(CPoint(250, 390)), (HTREEITEM)NULL);

    // The control must have the focus before a label can be edited.
    m_tree.SetFocus();
    CEdit* pEdit = m_tree.EditLabel(hItem);
    ASSERT_NE(pEdit, nullptr);
    CString text;
    pEdit->GetWindowText(text);
    EXPECT_STREQ(text, "万科A");
    EXPECT_EQ(m_tree.GetEditControl()->GetSafeHwnd(), pEdit->GetSafeHwnd());
    // TRUE cancels the edit, so the label keeps its text.
    EXPECT_TRUE(m_tree.EndEditLabelNow(TRUE));

    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24, 4, 0));
    m_tree.SetImageList(&images, TVSIL_NORMAL);
    ASSERT_NE(m_tree.GetImageList(TVSIL_NORMAL), nullptr);
    EXPECT_EQ(m_tree.GetImageList(TVSIL_NORMAL)->GetSafeHandle(), images.GetSafeHandle());
    // The tree is a member and outlives the local image list, so the list is detached before it is
    // destroyed.
    m_tree.SetImageList(NULL, TVSIL_NORMAL);
}
