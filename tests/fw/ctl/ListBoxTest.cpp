// List boxes, combo boxes, check list boxes, drag list boxes and the simple
// controls: items in and out through the wrappers, clicks sent as the mouse
// would, and what the check list box draws.
#include <algorithm>
#include "CtlTest.h"

namespace {
// Control id of the list and combo boxes here. The tests look for it as the first half of the
// pairs in m_commands, so the edit, button, icon and scroll bar of the last test use ids from 201
// up.
const UINT kIdList = 101;

// Adds nothing to CtlTest; it only gives these tests a suite name of their own.
class ListBoxTest : public CtlTest
{
};

// Darker-than-grey pixels inside rc of the window's client area.
int CountDark(HWND hWnd, const RECT& rc)
{
    ::UpdateWindow(hWnd);
    // UpdateWindow runs the pending paint at once, so it has to come before the pixels are read;
    // otherwise the count could be of a stale picture.
    HDC hDC = ::GetDC(hWnd);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            COLORREF cr = ::GetPixel(hDC, x, y);
            // The three channels are added and compared with 288, so grey 95 (285) counts as dark
            // and grey 96 (288) does not. A saturated red of 255, 0, 0 also counts. GetPixel gives
            // CLR_INVALID for a point outside the clipping region.
            if (cr != CLR_INVALID && GetRValue(cr) + GetGValue(cr) + GetBValue(cr) < 3 * 96)
                ++n;
        }
    ::ReleaseDC(hWnd, hDC);
    return n;
}

// Centre of an item in client coordinates, which is what the mouse messages carry, so the result
// can go straight into their lParam. The item must be scrolled into view for the point to hit it.
CPoint ItemCentre(CListBox& lb, int nIndex)
{
    CRect rc;
    lb.GetItemRect(nIndex, &rc);
    return rc.CenterPoint();
}
}

TEST_F(ListBoxTest, ListBoxKeepsGbkTextsDataAndSelections)
{
    CListBox lb;
    // LBS_EXTENDEDSEL is needed for the range selection and GetSelCount below, which fail on a
    // single-selection list. There is no LBS_SORT, so AddString appends and returns the running
    // index.
    ASSERT_TRUE(lb.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_EXTENDEDSEL | LBS_NOTIFY,
                          Rect(10, 10, 200, 150), &m_parent, kIdList));
    const char* names[] = { "浦发银行", "中国平安", "東方明珠", "万科A" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lb.AddString(names[i]), i);
    EXPECT_EQ(lb.GetCount(), 4);

    CString str;
    lb.GetText(2, str);
    EXPECT_STREQ(str, "東方明珠");
    // Lengths are in bytes, not characters: these four characters take two bytes each in GBK,
    // which makes 8.
    EXPECT_EQ(lb.GetTextLen(2), (int)strlen("東方明珠"));
    char buf[32] = {};
    EXPECT_EQ(lb.GetText(1, buf), (int)strlen("中国平安"));
    EXPECT_STREQ(buf, "中国平安");
    // str still holds the text read above, so the check below proves that a failed read empties it
    // and doesn't just leave it alone.
    lb.GetText(99, str);   // no such item
    EXPECT_TRUE(str.IsEmpty());
    // -1 starts the search at the top. FindStringExact wants the whole text, while FindString
    // takes a prefix, so "中国" finds "中国平安".
    EXPECT_EQ(lb.FindStringExact(-1, "万科A"), 3);
    EXPECT_EQ(lb.FindString(-1, "中国"), 1);

    EXPECT_NE(lb.SetItemData(3, 600000), LB_ERR);
    EXPECT_EQ(lb.GetItemData(3), (DWORD_PTR)600000);
    int nMarker = 0;
    lb.SetItemDataPtr(0, &nMarker);
    EXPECT_EQ(lb.GetItemDataPtr(0), &nMarker);

    // Inserting at 1 moves the later items down by one: "中国平安" goes from 1 to 2, and "万科A" from 3
    // to 4 with its data 600000.
    EXPECT_EQ(lb.InsertString(1, "招商银行"), 1);
    lb.GetText(2, str);
    EXPECT_STREQ(str, "中国平安");
    EXPECT_EQ(lb.GetItemData(4), (DWORD_PTR)600000);

    // Both ends of the range count: 1 to 3 selects three items, and 2 to 2 further down clears
    // just one.
    lb.SelItemRange(TRUE, 1, 3);
    EXPECT_EQ(lb.GetSelCount(), 3);
    int sel[8] = {};
    ASSERT_EQ(lb.GetSelItems(8, sel), 3);
    EXPECT_EQ(sel[0], 1);
    EXPECT_EQ(sel[2], 3);
    lb.SelItemRange(FALSE, 2, 2);
    EXPECT_EQ(lb.GetSel(2), 0);
    EXPECT_EQ(lb.GetSelCount(), 2);

    // DeleteString returns how many items are left: five before, four after.
    EXPECT_EQ(lb.DeleteString(0), 4);
    lb.ResetContent();
    EXPECT_EQ(lb.GetCount(), 0);
}

TEST_F(ListBoxTest, ComboBoxKeepsGbkTextsAndData)
{
    CComboBox cb;
    // For a combo box the height of 200 takes in the dropped list, not just the closed field.
    ASSERT_TRUE(cb.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL,
                          Rect(10, 10, 200, 200), &m_parent, kIdList));
    cb.AddString("日线");
    cb.AddString("周线");
    // Goes in front of the two added before, so the order is "分时", "日线", "周线" and the indexes
    // below follow from that.
    cb.InsertString(0, "分时");
    ASSERT_EQ(cb.GetCount(), 3);
    CString str;
    cb.GetLBText(1, str);
    EXPECT_STREQ(str, "日线");
    cb.GetLBText(7, str);
    EXPECT_TRUE(str.IsEmpty());
    EXPECT_EQ(cb.GetLBTextLen(2), 4);
    cb.SetItemData(2, 7);
    EXPECT_EQ(cb.GetItemData(2), (DWORD_PTR)7);
    EXPECT_EQ(cb.SetCurSel(2), 2);
    EXPECT_EQ(cb.GetCurSel(), 2);
    // A drop-down list has no edit field of its own; its window text is that of the selected item,
    // here index 2.
    CString strWindow;
    cb.GetWindowText(strWindow);
    EXPECT_STREQ(strWindow, "周线");
    // SelectString matches a prefix and also moves the selection, whereas FindStringExact only
    // looks.
    EXPECT_EQ(cb.SelectString(-1, "分"), 0);
    EXPECT_EQ(cb.FindStringExact(-1, "周线"), 2);
    // Left unset on purpose of the check: GetComboBoxInfo needs cbSize filled in, and here that
    // falls to the wrapper.
    COMBOBOXINFO cbi;
    EXPECT_TRUE(cb.GetComboBoxInfo(&cbi));
    EXPECT_NE(cbi.hwndList, (HWND)NULL);
}

TEST_F(ListBoxTest, CheckListBoxTogglesOnCheckClicksOnlyAndTellsTheParent)
{
    CCheckListBox lb;
    ASSERT_TRUE(lb.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY,
                          Rect(10, 10, 220, 160), &m_parent, kIdList));
    // The style was not passed to Create: the class adds it itself, since it draws the items with
    // their boxes.
    EXPECT_TRUE(lb.GetStyle() & LBS_OWNERDRAWFIXED);
    for (const char* s : { "成交量", "均线", "MACD", "KDJ" })
        lb.AddString(s);
    EXPECT_GE(lb.GetItemHeight(0), 15);

    CRect rc1;
    lb.GetItemRect(1, &rc1);
    // Only the height comes from the item; the x of 6 used with it lies inside the check box at
    // the left edge.
    const int yMid = rc1.CenterPoint().y;

    // The check box at the left edge toggles and tells the parent.
    ClickAt(lb.m_hWnd, 6, yMid);
    EXPECT_EQ(lb.GetCheck(1), 1);
    EXPECT_EQ(lb.GetCurSel(), 1);
    // A click can also send other notifications, such as a selection change, so only
    // CLBN_CHKCHANGE from this id is counted, and it must come exactly once.
    int nChanges = 0;
    for (auto& c : m_parent.m_commands)
        if (c.first == kIdList && c.second == CLBN_CHKCHANGE)
            ++nChanges;
    EXPECT_EQ(nChanges, 1);

    ClickAt(lb.m_hWnd, 6, yMid);
    EXPECT_EQ(lb.GetCheck(1), 0);

    // A click on the text only selects.
    CRect rc2;
    lb.GetItemRect(2, &rc2);
    // 80 pixels in from the left is well clear of the box, so this press lands on the text part of
    // the item.
    ClickAt(lb.m_hWnd, rc2.left + 80, rc2.CenterPoint().y);
    EXPECT_EQ(lb.GetCheck(2), 0);
    EXPECT_EQ(lb.GetCurSel(), 2);

    // Disabled items neither toggle nor take the selection.
    lb.Enable(3, FALSE);
    EXPECT_FALSE(lb.IsEnabled(3));
    CRect rc3;
    lb.GetItemRect(3, &rc3);
    // The earlier clicks already left CLBN_CHKCHANGE entries in the log. Remembering its size lets
    // the loop below look only at what this click adds.
    size_t nBefore = m_parent.m_commands.size();
    ClickAt(lb.m_hWnd, 6, rc3.CenterPoint().y);
    EXPECT_EQ(lb.GetCheck(3), 0);
    // Still 2 from the click on the text, so the disabled item 3 did not take it over.
    EXPECT_EQ(lb.GetCurSel(), 2);
    for (size_t i = nBefore; i < m_parent.m_commands.size(); ++i)
        EXPECT_NE(m_parent.m_commands[i].second, (UINT)CLBN_CHKCHANGE);

    // The space bar toggles the item with the caret.
    lb.SetCurSel(0);
    ::SendMessage(lb.m_hWnd, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(lb.GetCheck(0), 1);
}

TEST_F(ListBoxTest, CheckListBoxThreeStateStylesAndManualStyles)
{
    CCheckListBox lb;
    ASSERT_TRUE(lb.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, Rect(10, 10, 200, 100),
                          &m_parent, kIdList));
    lb.AddString("一");
    int yMid = ItemCentre(lb, 0).y;

    lb.SetCheckStyle(BS_AUTO3STATE);
    EXPECT_EQ(lb.GetCheckStyle(), (UINT)BS_AUTO3STATE);
    // Each click steps unchecked, checked, indeterminate and round again; the fourth click shows
    // the wrap from 0 back to 1.
    int expected[] = { 1, 2, 0, 1 };
    for (int nCheck : expected) {
        ClickAt(lb.m_hWnd, 6, yMid);
        EXPECT_EQ(lb.GetCheck(0), nCheck);
    }

    // Manual styles leave the state to the program.
    lb.SetCheckStyle(BS_CHECKBOX);
    // The automatic style left the state at 1, so a click that still toggled would show up as a
    // change here.
    ClickAt(lb.m_hWnd, 6, yMid);
    EXPECT_EQ(lb.GetCheck(0), 1);
    lb.SetCheck(0, 2);
    EXPECT_EQ(lb.GetCheck(0), 2);
    lb.SetCheck(0, 5);   // not a state: ignored
    EXPECT_EQ(lb.GetCheck(0), 2);
}

TEST_F(ListBoxTest, CheckListBoxKeepsTheProgramsItemDataApart)
{
    CCheckListBox lb;
    ASSERT_TRUE(lb.Create(WS_CHILD | WS_VISIBLE, Rect(10, 10, 200, 120), &m_parent, kIdList));
    for (const char* s : { "甲", "乙", "丙" })
        lb.AddString(s);
    // Items 0 and 1 set data and check in opposite orders, so neither call may overwrite what the
    // other stored. Item 2 gets no data at all and must still read as 0 although it carries a
    // disabled state.
    lb.SetItemData(0, 1111);
    lb.SetCheck(0, 1);
    lb.SetCheck(1, 1);
    lb.SetItemData(1, 2222);
    lb.Enable(2, FALSE);

    EXPECT_EQ(lb.GetItemData(0), (DWORD_PTR)1111);
    EXPECT_EQ(lb.GetItemData(1), (DWORD_PTR)2222);
    EXPECT_EQ(lb.GetItemData(2), (DWORD_PTR)0);
    // Straight messages see the program's data too.
    EXPECT_EQ(::SendMessage(lb.m_hWnd, LB_GETITEMDATA, 1, 0), 2222);
    EXPECT_EQ(::SendMessage(lb.m_hWnd, LB_GETITEMDATA, 7, 0), LB_ERR);

    // States move with their items.
    lb.DeleteString(0);
    // "乙" has moved up to 0 with its check and its 2222, and the disabled "丙" to 1. An index past
    // the end reads as unchecked.
    EXPECT_EQ(lb.GetCheck(0), 1);
    EXPECT_EQ(lb.GetItemData(0), (DWORD_PTR)2222);
    EXPECT_FALSE(lb.IsEnabled(1));
    EXPECT_EQ(lb.GetCheck(5), 0);
    lb.ResetContent();
    EXPECT_EQ(lb.GetCount(), 0);
    // A new item at an index used before must start unchecked and enabled, with nothing left over
    // from the item once there.
    lb.AddString("丁");
    EXPECT_EQ(lb.GetCheck(0), 0);
    EXPECT_TRUE(lb.IsEnabled(0));
}

TEST_F(ListBoxTest, CheckListBoxDrawsTheCheckMarkOfCheckedItemsOnly)
{
    CCheckListBox lb;
    ASSERT_TRUE(lb.Create(WS_CHILD | WS_VISIBLE, Rect(10, 10, 200, 120), &m_parent, kIdList));
    lb.AddString("已选");
    lb.AddString("未选");
    lb.SetCheck(0, 1);
    lb.Invalidate();

    CRect rc0, rc1;
    lb.GetItemRect(0, &rc0);
    lb.GetItemRect(1, &rc1);
    // The inside of the 13-pixel box at the left edge.
    auto inner = [](const CRect& rcItem) {
        // The box is centred in the item's height: with a height of 17 it starts 2 pixels down.
        // The rectangle takes rows 3 to 9 of the box, 8 by 7 pixels, keeping off the frame, which
        // would otherwise count as dark in an unchecked item too.
        int top = rcItem.top + (rcItem.Height() - 13) / 2;
        return CRect(5, top + 3, 13, top + 10);
    };
    EXPECT_GT(CountDark(lb.m_hWnd, inner(rc0)), 5);
    EXPECT_EQ(CountDark(lb.m_hWnd, inner(rc1)), 0);
    // The text is drawn right of the box.
    EXPECT_GT(CountDark(lb.m_hWnd, CRect(20, rc0.top, 80, rc0.bottom)), 5);
}

TEST_F(ListBoxTest, DragListBoxMovesTheDraggedItemBeforeTheDropTarget)
{
    CDragListBox lb;
    ASSERT_TRUE(lb.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, Rect(10, 10, 200, 150),
                          &m_parent, kIdList));
    const char* names[] = { "甲", "乙", "丙", "丁" };
    for (int i = 0; i < 4; ++i) {
        lb.AddString(names[i]);
        lb.SetItemData(i, 100 + i);
    }
    // Both points are taken before the drag starts, while the items still have their first
    // positions.
    CPoint from = ItemCentre(lb, 0), to = ItemCentre(lb, 3);
    ::SendMessage(lb.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    ::SendMessage(lb.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    ::SendMessage(lb.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));

    // "甲" leaves index 0, which moves the target "丁" from 3 to 2, and goes in before it. So it
    // ends at 2, not 3, and takes its data 100 and the selection with it.
    const char* expected[] = { "乙", "丙", "甲", "丁" };
    for (int i = 0; i < 4; ++i) {
        CString str;
        lb.GetText(i, str);
        EXPECT_STREQ(str, expected[i]) << i;
    }
    EXPECT_EQ(lb.GetItemData(2), (DWORD_PTR)100);
    EXPECT_EQ(lb.GetCurSel(), 2);
    // The drag must give the mouse capture back on release, or later mouse input would keep going
    // to this list.
    EXPECT_NE(::GetCapture(), lb.m_hWnd);
}

TEST_F(ListBoxTest, DragListBoxClickTellsTheParentOfTheSelection)
{
    // A press and release on an item is a click: with LBS_NOTIFY the parent
    // hears of the selection as from a plain list box; without, it does not.
    for (DWORD dwNotify : {(DWORD)LBS_NOTIFY, (DWORD)0})
    {
        // A new list in each pass, as the notify style is given at creation.
        CDragListBox lb;
        ASSERT_TRUE(lb.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | dwNotify, Rect(10, 10, 200, 150), &m_parent,
                              kIdList));
        for (const char* psz : {"甲", "乙", "丙"})
            lb.AddString(psz);
        // The log belongs to the parent shared by both passes, so entries of the first would make
        // the second, silent one look heard.
        m_parent.m_commands.clear();
        CPoint at = ItemCentre(lb, 1);
        ::SendMessage(lb.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        ::SendMessage(lb.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        EXPECT_EQ(lb.GetCurSel(), 1);
        const auto selChange = std::make_pair(kIdList, (UINT)LBN_SELCHANGE);
        const bool bHeard =
            std::find(m_parent.m_commands.begin(), m_parent.m_commands.end(), selChange) != m_parent.m_commands.end();
        EXPECT_EQ(bHeard, dwNotify != 0) << dwNotify;
        lb.DestroyWindow();
    }
}

TEST_F(ListBoxTest, EditLinesButtonsAndStatics)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL,
                            Rect(10, 10, 200, 80), &m_parent, 201));
    edit.SetWindowText("第一行\r\n第二行");
    EXPECT_EQ(edit.GetLineCount(), 2);
    char line[16];
    memset(line, 'x', sizeof(line));
    // EM_GETLINE does not terminate the text, so the caller does it at n. Asking for 15 of the 16
    // bytes keeps room for that, and the filling of 'x' would show a wrong length.
    int n = edit.GetLine(1, line, 15);
    ASSERT_EQ(n, 6);
    line[n] = 0;
    EXPECT_STREQ(line, "第二行");
    // A buffer smaller than the size word is not overrun.
    char tiny[2] = { 'x', '#' };
    edit.GetLine(0, tiny, 1);
    EXPECT_EQ(tiny[1], '#');
    CEdit single;
    ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, Rect(220, 10, 200, 24),
                              &m_parent, 205));
    single.SetWindowText("600000 SH");
    single.SetSel(0, 6);
    int nStart = -1, nEnd = -1;
    single.GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, 0);
    EXPECT_EQ(nEnd, 6);
    // The form without arguments packs the start into the low word and the end into the high word.
    EXPECT_EQ(single.GetSel(), (DWORD)MAKELONG(0, 6));
    // Replaces the six selected digits and leaves the " SH" after them.
    single.ReplaceSel("浦发");
    CString text;
    single.GetWindowText(text);
    EXPECT_STREQ(text, "浦发 SH");
    single.SetLimitText(5);
    EXPECT_EQ(single.GetLimitText(), 5u);
    edit.SetModify(FALSE);
    EXPECT_FALSE(edit.GetModify());

    CButton check;
    ASSERT_TRUE(check.Create("复权", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                             Rect(10, 100, 100, 20), &m_parent, 202));
    EXPECT_EQ(check.GetButtonStyle() & BS_TYPEMASK, (UINT)BS_AUTOCHECKBOX);
    EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
    ClickAt(check.m_hWnd, 5, 5);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    check.SetCheck(BST_UNCHECKED);
    EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);

    CStatic label;
    ASSERT_TRUE(label.Create("代码:", WS_CHILD | WS_VISIBLE, Rect(10, 130, 100, 20), &m_parent));
    // Created without an id, the label gets 0xffff, the usual one for controls nobody needs to
    // tell apart.
    EXPECT_EQ(label.GetDlgCtrlID(), 0xffff);
    // A stock icon shared by the system, so it is not destroyed here.
    HICON hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
    CStatic icon;
    ASSERT_TRUE(icon.Create(NULL, WS_CHILD | WS_VISIBLE | SS_ICON, Rect(120, 130, 32, 32),
                            &m_parent, 203));
    icon.SetIcon(hIcon);
    EXPECT_EQ(icon.GetIcon(), hIcon);

    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, Rect(10, 170, 200, 16),
                           &m_parent, 204));
    bar.SetScrollRange(0, 100, FALSE);
    SCROLLINFO si = {};
    si.fMask = SIF_PAGE;
    si.nPage = 10;
    bar.SetScrollInfo(&si);
    // The highest reachable position is the maximum less the page plus one: 100 - 10 + 1 = 91.
    // SIF_PAGE alone leaves the range as set above, and a position of 500 is cut to the same 91.
    EXPECT_EQ(bar.GetScrollLimit(), 91);
    bar.SetScrollPos(500);
    EXPECT_EQ(bar.GetScrollPos(), 91);
}
