// CListCtrl in report view: columns, items and sub-items (GBK texts), item
// data and sorting by it, selection walks, check boxes and geometry.
#include "CtlTest.h"

namespace {
// Id of the main list; the virtual list in the last test takes the next one.
const UINT kIdList = 301;

class ListCtrlTest : public CtlTest
{
protected:
    // googletest builds a new fixture object for each test, so each starts with its own empty list
    // although the parent window is shared.
    CListCtrl m_list;

    void SetUp() override
    {
        CtlTest::SetUp();
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                                  Rect(10, 10, 500, 300), &m_parent, kIdList));
        // The columns have to exist before Fill sets the texts of sub-items 1 and 2. Their widths
        // matter too: the tests of columns and geometry expect the 120 of column 1.
        ASSERT_EQ(m_list.InsertColumn(0, "代码", LVCFMT_LEFT, 80), 0);
        ASSERT_EQ(m_list.InsertColumn(1, "名称", LVCFMT_LEFT, 120), 1);
        ASSERT_EQ(m_list.InsertColumn(2, "涨幅", LVCFMT_RIGHT, 70), 2);
    }

    // Rows of code, name, change; the item data is the change in basis points.
    void Fill()
    {
        struct Row { const char* code; const char* name; const char* change; int bp; };
        static const Row rows[] = {
            { "600000", "浦发银行", "1.25", 125 },
            { "000001", "平安银行", "-0.40", -40 },
            { "600519", "贵州茅台", "3.02", 302 },
            { "000002", "万科A", "0.00", 0 },
        };
        for (int i = 0; i < 4; ++i) {
            // The item must be there before its sub-items and data can be set. Its own text is
            // sub-item 0, the code.
            ASSERT_EQ(m_list.InsertItem(i, rows[i].code), i);
            ASSERT_TRUE(m_list.SetItemText(i, 1, rows[i].name));
            ASSERT_TRUE(m_list.SetItemText(i, 2, rows[i].change));
            // A negative change such as -40 passes through the unsigned type and comes back when
            // the reader casts it to int again.
            ASSERT_TRUE(m_list.SetItemData(i, (DWORD_PTR)(LONG_PTR)rows[i].bp));
        }
    }

    // Texts of one column from top to bottom as the list stands now, so a test can check the order
    // after sorting.
    std::vector<CString> Column(int nSubItem)
    {
        std::vector<CString> v;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            v.push_back(m_list.GetItemText(i, nSubItem));
        return v;
    }
};

// SortItems passes the data of the two items, not their indexes, so the order depends only on what
// Fill stored. A nonzero lParamSort turns it round.
int CALLBACK CompareByData(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    int a = (int)lParam1, b = (int)lParam2;
    // Comparing instead of subtracting can't overflow. For 125 and -40 this gives 1, and -1 when
    // reversed.
    int nOrder = a < b ? -1 : a > b ? 1 : 0;
    return lParamSort ? -nOrder : nOrder;
}
}

// The control fills a buffer too short for the text to its last character
// and then counts what it wrote, past the end: neither form hands it the
// caller's buffer, so nothing past that is read. Each buffer here ends where
// a page without access starts.
TEST_F(ListCtrlTest, TextsLongerThanTheBufferAreReadWithinIt)
{
    Fill();
    // What a 256-byte buffer can hold of the long text: 255 characters and the terminator.
    const CString strLong('x', 255);
    ASSERT_TRUE(m_list.SetItemText(3, 1, CString('x', 1000) + "尾"));
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    // Two adjoining pages, of which the second loses all access below. A buffer that ends at pEnd
    // then makes any touch of the byte after it fault at once instead of passing unseen.
    BYTE* pPages = (BYTE*)::VirtualAlloc(NULL, 2 * info.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(pPages, nullptr);
    DWORD dwOld = 0;
    ASSERT_TRUE(::VirtualProtect(pPages + info.dwPageSize, info.dwPageSize, PAGE_NOACCESS, &dwOld));
    char* pEnd = (char*)pPages + info.dwPageSize;

    // Five bytes hold two double-byte characters and the terminator; the return value leaves the
    // terminator out.
    EXPECT_EQ(m_list.GetItemText(0, 1, pEnd - 5, 5), 4);
    EXPECT_STREQ(pEnd - 5, "浦发");
    EXPECT_EQ(m_list.GetItemText(3, 1, pEnd - 256, 256), 255);
    EXPECT_STREQ(pEnd - 256, strLong);
    ::VirtualFree(pPages, 0, MEM_RELEASE);
}

TEST_F(ListCtrlTest, ColumnsCanBeQueriedChangedAndDeleted)
{
    EXPECT_EQ(m_list.GetColumnWidth(1), 120);
    EXPECT_TRUE(m_list.SetColumnWidth(1, 150));
    EXPECT_EQ(m_list.GetColumnWidth(1), 150);

    char sz[32] = {};
    LVCOLUMN col = {};
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.pszText = sz;
    col.cchTextMax = sizeof(sz);
    ASSERT_TRUE(m_list.GetColumn(2, &col));
    EXPECT_STREQ(sz, "涨幅");
    EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
    // With only LVCF_TEXT in the mask, SetColumn changes the caption and leaves width and
    // alignment alone. The cast just drops const, as the structure is shared with the reading
    // call.
    col.mask = LVCF_TEXT;
    col.pszText = (LPSTR)"涨跌幅";
    EXPECT_TRUE(m_list.SetColumn(2, &col));

    // Reading the caption through the header shows that the change reached the control and not
    // just the wrapper.
    CHeaderCtrl* pHeader = m_list.GetHeaderCtrl();
    ASSERT_NE(pHeader, nullptr);
    EXPECT_EQ(pHeader->GetItemCount(), 3);
    HDITEM hdi = {};
    char szHead[32] = {};
    hdi.mask = HDI_TEXT;
    hdi.pszText = szHead;
    hdi.cchTextMax = sizeof(szHead);
    ASSERT_TRUE(pHeader->GetItem(2, &hdi));
    EXPECT_STREQ(szHead, "涨跌幅");

    // The full form: a sub-item number of its own.
    LVCOLUMN full = {};
    full.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    full.pszText = (LPSTR)"成交量";
    full.cx = 90;
    full.iSubItem = 3;
    EXPECT_EQ(m_list.InsertColumn(3, &full), 3);
    EXPECT_EQ(pHeader->GetItemCount(), 4);
    // GetColumnOrderArray fills one entry for each column, so the array needs room for all four.
    // Entry 3 is the column shown fourth; nothing was moved, so it is 3.
    int order[4] = {};
    EXPECT_TRUE(m_list.GetColumnOrderArray(order));
    EXPECT_EQ(order[3], 3);

    EXPECT_TRUE(m_list.DeleteColumn(0));
    EXPECT_EQ(pHeader->GetItemCount(), 3);
    // Just two past the change above: three columns are left, so there is no 9 and the call must
    // report failure.
    EXPECT_FALSE(m_list.DeleteColumn(9));
}

TEST_F(ListCtrlTest, ItemsAndSubItemsRoundTripGbkTexts)
{
    Fill();
    EXPECT_EQ(m_list.GetItemCount(), 4);
    EXPECT_STREQ(m_list.GetItemText(2, 1), "贵州茅台");
    EXPECT_STREQ(m_list.GetItemText(1, 2), "-0.40");
    EXPECT_TRUE(m_list.GetItemText(9, 0).IsEmpty());
    EXPECT_TRUE(m_list.GetItemText(0, 7).IsEmpty());

    // The buffer form truncates to the buffer and terminates.
    char buf[5];
    // The '#' filling shows that the terminator comes from the call and was not there before.
    memset(buf, '#', sizeof(buf));
    EXPECT_EQ(m_list.GetItemText(0, 1, buf, 5), 4);
    EXPECT_EQ(buf[4], '\0');
    EXPECT_STREQ(buf, "浦发");
    // No half of a double-byte character is left at the end.
    EXPECT_EQ(m_list.GetItemText(0, 1, buf, 4), 2);
    EXPECT_STREQ(buf, "浦");
    // No buffer means nothing copied, whatever size is given.
    EXPECT_EQ(m_list.GetItemText(0, 1, NULL, 10), 0);

    // Long texts come back whole.
    CString strLong('x', 1000);
    strLong += "尾";
    ASSERT_TRUE(m_list.SetItemText(3, 1, strLong));
    EXPECT_STREQ(m_list.GetItemText(3, 1), strLong);

    // The other insert forms.
    EXPECT_EQ(m_list.InsertItem(0, "399001", 2), 0);
    LVITEM lvi = {};
    lvi.mask = LVIF_IMAGE;
    lvi.iItem = 0;
    ASSERT_TRUE(m_list.GetItem(&lvi));
    EXPECT_EQ(lvi.iImage, 2);
    // Five items are there by now, so index 5 appends. State and mask both name LVIS_SELECTED,
    // since only bits in the mask are taken over.
    EXPECT_EQ(m_list.InsertItem(LVIF_TEXT | LVIF_PARAM | LVIF_STATE, 5, "上证指数",
                                LVIS_SELECTED, LVIS_SELECTED, 0, 999), 5);
    EXPECT_EQ(m_list.GetItemData(5), (DWORD_PTR)999);
    EXPECT_EQ(m_list.GetItemState(5, LVIS_SELECTED), (UINT)LVIS_SELECTED);
    EXPECT_EQ(m_list.GetItemCount(), 6);

    LVFINDINFO fi = {};
    fi.flags = LVFI_STRING;
    fi.psz = "600519";
    // Row 2 of Fill, now at 3 because of the insertion at the top; likewise the row with data 125
    // is found at 1 instead of 0.
    EXPECT_EQ(m_list.FindItem(&fi), 3);
    fi.flags = LVFI_PARAM;
    fi.lParam = 125;
    EXPECT_EQ(m_list.FindItem(&fi), 1);
    EXPECT_EQ(m_list.FindItem(&fi, 1), -1);   // searching after item 1

    EXPECT_TRUE(m_list.DeleteItem(0));
    EXPECT_EQ(m_list.GetItemCount(), 5);
    EXPECT_TRUE(m_list.DeleteAllItems());
    EXPECT_EQ(m_list.GetItemCount(), 0);
}

TEST_F(ListCtrlTest, SortItemsOrdersByItemData)
{
    Fill();
    ASSERT_TRUE(m_list.SortItems(CompareByData, 0));
    std::vector<CString> names = Column(1);
    // By data the order is -40, 0, 125, 302.
    const char* ascending[] = { "平安银行", "万科A", "浦发银行", "贵州茅台" };
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(names[i], ascending[i]) << i;
    // Sub-items and data travel with their items.
    EXPECT_STREQ(m_list.GetItemText(0, 2), "-0.40");
    EXPECT_EQ((int)m_list.GetItemData(3), 302);

    ASSERT_TRUE(m_list.SortItems(CompareByData, 1));
    EXPECT_STREQ(m_list.GetItemText(0, 1), "贵州茅台");
    EXPECT_STREQ(m_list.GetItemText(3, 1), "平安银行");
}

TEST_F(ListCtrlTest, SelectedItemsAreWalkedInOrder)
{
    Fill();
    EXPECT_EQ(m_list.GetFirstSelectedItemPosition(), (POSITION)NULL);
    m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // The second argument gives the values and the third says which bits to change, so this both
    // selects and focuses item 3.
    m_list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(m_list.GetSelectedCount(), 2u);

    std::vector<int> seen;
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    while (pos != NULL)
        seen.push_back(m_list.GetNextSelectedItem(pos));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 3);
    EXPECT_EQ(m_list.GetNextItem(-1, LVNI_FOCUSED), 3);

    // -1 changes every item.
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(m_list.GetSelectedCount(), 0u);
    LVITEM lvi = {};
    lvi.stateMask = LVIS_SELECTED;
    lvi.state = LVIS_SELECTED;
    EXPECT_TRUE(m_list.SetItemState(2, &lvi));
    EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED), 2);
}

TEST_F(ListCtrlTest, ExtendedStylesAndCheckBoxes)
{
    Fill();
    // The check boxes are state images that come with LVS_EX_CHECKBOXES, so the style has to be
    // set before SetCheck can work.
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
    EXPECT_EQ(m_list.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES),
              (DWORD)(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES));
    EXPECT_FALSE(m_list.GetCheck(2));
    EXPECT_TRUE(m_list.SetCheck(2));
    EXPECT_TRUE(m_list.GetCheck(2));
    EXPECT_FALSE(m_list.GetCheck(1));
    m_list.SetCheck(2, FALSE);
    EXPECT_FALSE(m_list.GetCheck(2));
}

TEST_F(ListCtrlTest, GeometryHitTestsAndColours)
{
    Fill();
    CRect rcItem, rcLabel, rcSub;
    ASSERT_TRUE(m_list.GetItemRect(2, &rcItem, LVIR_BOUNDS));
    ASSERT_TRUE(m_list.GetItemRect(2, &rcLabel, LVIR_LABEL));
    EXPECT_LE(rcLabel.Width(), rcItem.Width());
    ASSERT_TRUE(m_list.GetSubItemRect(2, 1, LVIR_BOUNDS, rcSub));
    EXPECT_EQ(rcSub.top, rcItem.top);
    // The sub-item is as wide as its column, 120 from SetUp, and shares its top with the row.
    EXPECT_EQ(rcSub.Width(), 120);

    UINT nFlags = 0;
    EXPECT_EQ(m_list.HitTest(CPoint(rcLabel.left + 2, rcLabel.CenterPoint().y), &nFlags), 2);
    EXPECT_TRUE(nFlags & LVHT_ONITEM);
    // Close to the lower edge of the 300-pixel list, far below its four rows, so no item is hit.
    EXPECT_EQ(m_list.HitTest(CPoint(5, 290)), -1);

    // The plain hit test names only the row; this one also fills in the column through iSubItem.
    LVHITTESTINFO hti = {};
    hti.pt = CPoint(rcSub.left + 3, rcSub.CenterPoint().y);
    EXPECT_EQ(m_list.SubItemHitTest(&hti), 2);
    EXPECT_EQ(hti.iItem, 2);
    EXPECT_EQ(hti.iSubItem, 1);

    EXPECT_EQ(m_list.GetTopIndex(), 0);
    // More rows fit than there are, so EnsureVisible has nothing to scroll and the top index stays
    // 0 until the rows below are added.
    EXPECT_GT(m_list.GetCountPerPage(), 4);
    EXPECT_TRUE(m_list.EnsureVisible(3, FALSE));

    EXPECT_TRUE(m_list.SetBkColor(RGB(0, 0, 0)));
    EXPECT_EQ(m_list.GetBkColor(), RGB(0, 0, 0));
    EXPECT_TRUE(m_list.SetTextColor(RGB(255, 255, 0)));
    EXPECT_EQ(m_list.GetTextColor(), RGB(255, 255, 0));
    EXPECT_TRUE(m_list.SetTextBkColor(RGB(0, 0, 64)));
    EXPECT_EQ(m_list.GetTextBkColor(), RGB(0, 0, 64));

    // Many rows: scrolling moves the top index.
    for (int i = 0; i < 60; ++i)
        m_list.InsertItem(m_list.GetItemCount(), "行");
    int nItemHeight = rcItem.Height();
    // Scroll takes pixels, while report view moves by whole rows: ten row heights bring item 10 to
    // the top. The 60 extra rows make sure there is that much to scroll.
    EXPECT_TRUE(m_list.Scroll(CSize(0, nItemHeight * 10)));
    EXPECT_EQ(m_list.GetTopIndex(), 10);
}

TEST_F(ListCtrlTest, ImageListsAndLabelEditing)
{
    Fill();
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2));
    // Returns the list attached before, and there was none.
    EXPECT_EQ(m_list.SetImageList(&images, LVSIL_SMALL), nullptr);
    CImageList* pGot = m_list.GetImageList(LVSIL_SMALL);
    ASSERT_NE(pGot, nullptr);
    // Handles are compared because the wrapper object returned need not be the one passed in.
    EXPECT_EQ(pGot->GetSafeHandle(), images.GetSafeHandle());

    // EditLabel needs this style, which SetUp does not give, and the focus on the list.
    m_list.ModifyStyle(0, LVS_EDITLABELS);
    m_list.SetFocus();
    CEdit* pEdit = m_list.EditLabel(1);
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(m_list.GetEditControl()->GetSafeHwnd(), pEdit->GetSafeHwnd());
    CString text;
    pEdit->GetWindowText(text);
    EXPECT_STREQ(text, "000001");
    ::SendMessage(m_list.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    // images ends with this test body while m_list lives on in the fixture, and a list control
    // without LVS_SHAREIMAGELISTS destroys its image list with itself. Detaching leaves images as
    // the only owner.
    m_list.SetImageList(NULL, LVSIL_SMALL);

    // Virtual lists only keep a count.
    CListCtrl owner;
    ASSERT_TRUE(owner.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA,
                             Rect(10, 320, 300, 100), &m_parent, kIdList + 1));
    // No item is inserted: with LVS_OWNERDATA the count alone makes 1000 rows exist, and the texts
    // would be asked of the parent when needed.
    owner.SetItemCount(1000);
    EXPECT_EQ(owner.GetItemCount(), 1000);
}
