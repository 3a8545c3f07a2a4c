// The list control base (kinds, check lists, reports, dragging, row text)
// and the edit control base.
#include "KitTestParent.h"
#include "controls/PimListCtrlBase.h"
#include "controls/PimEdit.h"

namespace {

// Gives each test a report list of three rows on a recording parent. Controls get their input as
// sent messages, and the parent's records show what they reported.
class ListTest : public testing::Test
{
protected:
    CKitParent m_parent;
    CPimListCtrlBase m_list;

    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateParent());
        ::SetForegroundWindow(m_parent.m_hWnd);
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                                  CRect(10, 10, 310, 210), &m_parent, 200));
        m_list.InsertColumn(0, "名称", LVCFMT_LEFT, 120);
        m_list.InsertColumn(1, "代码", LVCFMT_LEFT, 80);
        const char* apszNames[] = {"甲", "乙", "丙"};
        for (int i = 0; i < 3; i++)
        {
            m_list.InsertItem(i, apszNames[i], 0);
            // The data are 0x10000 plus 7, 14 and 21. A value above 16 bits shows whether a report
            // carries the whole number or just its low word.
            m_list.SetItemData(i, 0x10000 + 7 * (i + 1));
        }
    }
    void TearDown() override
    {
        // The key table belongs to the thread and outlives the test, so a Ctrl or Shift left down
        // would affect the next one.
        SetKeys(false, false);
        m_list.DestroyWindow();
        m_parent.DestroyWindow();
        EXPECT_TRUE(PumpThrough());
    }
    // A sent WM_KEYDOWN does not change the state that GetKeyState reads, so the modifiers are set
    // in the thread's table. The table is read first to keep the other keys; 0x80 is the bit for a
    // key that is down.
    static void SetKeys(bool bCtrl, bool bShift)
    {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = bCtrl ? 0x80 : 0;
        keys[VK_SHIFT] = bShift ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }
    int CheckedCount()
    {
        int n = 0;
        for (int i = 0; i < m_list.GetItemCount(); i++)
            n += m_list.IsItemChecked(i) ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(ListTest, CheckListSelectAllAndClearKeys)
{
    m_list.SetListType(LISTKIND_CHECK);
    EXPECT_EQ(m_list.GetImageList(LVSIL_SMALL)->m_hImageList, m_list.GetOwnImageList().m_hImageList);

    m_list.SendMessage(WM_KEYDOWN, 'A', 0);   // A alone changes nothing
    EXPECT_EQ(CheckedCount(), 0);
    EXPECT_TRUE(m_parent.Of(g_nMsgCompileDragData).empty());

    SetKeys(true, false);
    m_list.SendMessage(WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(CheckedCount(), 3);
    // Select all reports each row separately, in row order, with image 1 for checked.
    std::vector<KitReport> reports = m_parent.Of(g_nMsgCompileDragData);
    ASSERT_EQ(reports.size(), 3u);
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(reports[i].wParam, (WPARAM)&m_parent);
        EXPECT_EQ(reports[i].nItem, i);
        EXPECT_EQ(reports[i].nImage, 1);
    }

    CPtrArray arr;
    // Fills the array with heap items that become the caller's, hence the deletes below.
    EXPECT_EQ(m_list.GetCheckedItems(arr), 3);
    ListCheckedItem* pSecond = (ListCheckedItem*)arr[1];
    EXPECT_STREQ(pSecond->szText, "乙");
    EXPECT_EQ(pSecond->dwData, (DWORD_PTR)(0x10000 + 14));
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        delete (ListCheckedItem*)arr[i];

    // Without this the three records from Ctrl+A would still be there and the count below would be
    // 6.
    m_parent.m_reports.clear();
    SetKeys(false, true);
    m_list.SendMessage(WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(CheckedCount(), 0);
    reports = m_parent.Of(g_nMsgCompileDragData);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].nImage, 0);

    // Space toggles the selection-mark item
    SetKeys(false, false);
    // Space goes by the selection mark, so the mark has to be set before the key is sent.
    m_list.SetSelectionMark(2);
    m_list.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(m_list.IsItemChecked(2));
}

TEST_F(ListTest, IconKindTogglesOnlyOnTheIcon)
{
    m_list.SetListType(LISTKIND_CHECK_ICON);
    CRect rcIcon, rcLabel;
    m_list.GetItemRect(1, &rcIcon, LVIR_ICON);
    m_list.GetItemRect(1, &rcLabel, LVIR_LABEL);
    // Four pixels into the label is past the icon, so this press must not toggle the row.
    ClickAt(m_list.m_hWnd, rcLabel.left + 4, rcLabel.CenterPoint().y);
    EXPECT_FALSE(m_list.IsItemChecked(1));
    ClickAt(m_list.m_hWnd, rcIcon.CenterPoint().x, rcIcon.CenterPoint().y);
    EXPECT_TRUE(m_list.IsItemChecked(1));
    // every press reports code 24 first
    int nDowns = 0;
    for (const KitReport& r : m_parent.Of(WM_USER + 10))
        nDowns += r.wParam == (WPARAM)LISTREPORT_LBUTTONDOWN ? 1 : 0;
    // The press on the label is reported too, though it toggled nothing.
    EXPECT_EQ(nDowns, 2);

    m_list.SetListType(LISTKIND_CHECK);
    ClickAt(m_list.m_hWnd, rcLabel.left + 4, rcLabel.CenterPoint().y);
    // Row 1 was still checked from the icon press; in this kind a press on the label toggles as
    // well, so it is now clear.
    EXPECT_FALSE(m_list.IsItemChecked(1));
}

TEST_F(ListTest, KeyboardSelectionInKindFourSendsKindAndDataInOneWord)
{
    m_list.SetListType(4);
    // This kind sends a CString pointer in lParam, and the parent reads the text only with the
    // flag on.
    m_parent.m_bTextReports = true;
    // Changes the state directly, with no mouse message involved, as a move by keyboard would.
    // Both bits change in one call, and one report is expected.
    m_list.SetItemState(1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    std::vector<KitReport> reports = m_parent.Of(WM_USER + 10);
    ASSERT_EQ(reports.size(), 1u);
    // The low word is the kind and the high word the low 16 bits of the data: 0x1000E is cut to
    // 14, giving 0x000E0004.
    EXPECT_EQ(reports[0].wParam, (WPARAM)MAKEWPARAM(4, 14));
    EXPECT_EQ(reports[0].strText, "乙");
}

TEST_F(ListTest, DoubleClickReportsByKind)
{
    struct Case
    {
        BYTE nKind;
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;   // -1: not compared
    };
    // Kinds 2 and 22 pass the row's full data, 0x10000 + 14, while kind 23 passes 0. The check
    // kind uses the other message, whose LVITEM the parent has already copied.
    const Case cases[] = {
        {1, WM_USER + 10, WM_LBUTTONDBLCLK, 10},
        {2, WM_USER + 10, 2, 0x10000 + 14},
        {22, WM_USER + 10, 22, 0x10000 + 14},
        {23, WM_USER + 10, 23, 0},
        {LISTKIND_CHECK, g_nMsgCompileDragData, WM_LBUTTONDBLCLK, -1},
    };
    for (const Case& c : cases)
    {
        m_list.SetListType(c.nKind);
        // The double click lands below the three rows, so the row reported must come from this
        // mark and not from the cursor.
        m_list.SetSelectionMark(1);
        m_parent.m_reports.clear();
        m_list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 190));
        std::vector<KitReport> reports = m_parent.Of(c.nMessage);
        ASSERT_EQ(reports.size(), 1u) << (int)c.nKind;
        EXPECT_EQ(reports[0].wParam, c.wParam) << (int)c.nKind;
        if (c.lParam != -1)
            EXPECT_EQ(reports[0].lParam, c.lParam) << (int)c.nKind;
        else
            EXPECT_EQ(reports[0].nItem, 1);
    }
    // no selection mark: nothing
    m_list.SetListType(2);
    m_list.SetSelectionMark(-1);
    m_parent.m_reports.clear();
    m_list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 190));
    EXPECT_TRUE(m_parent.Of(WM_USER + 10).empty());
}

namespace {

// Timer steps of the drag loop: move the cursor, then release the button.
struct DragScript
{
    // A timer callback gets no pointer of its own, so the step reads its target from statics,
    // which must be filled in before the timer starts.
    static HWND s_hList;
    static POINT s_ptEnd;
    static UINT s_nEnd;
    // Kills its timer first, so it runs once for each drag. The posted move carries no useful
    // position; the drag has to follow the real cursor, which is set just before.
    static void CALLBACK Step(HWND, UINT, UINT_PTR nId, DWORD)
    {
        ::KillTimer(NULL, nId);
        ::SetCursorPos(s_ptEnd.x, s_ptEnd.y);
        ::PostMessage(s_hList, WM_MOUSEMOVE, MK_LBUTTON, 0);
        ::PostMessage(s_hList, s_nEnd, s_nEnd == WM_KEYDOWN ? VK_ESCAPE : 0, 0);
    }
};
HWND DragScript::s_hList = NULL;
POINT DragScript::s_ptEnd = {0, 0};
UINT DragScript::s_nEnd = WM_LBUTTONUP;

} // namespace

TEST_F(ListTest, DragOutOfAKindEightListReportsOverAndDrop)
{
    m_list.SetListType(8);
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetSelectionMark(0);
    CRect rcList;
    m_list.GetWindowRect(&rcList);
    // The start point in screen coordinates, close to the client point (30, 30) sent with the
    // first move.
    const POINT ptStart = {rcList.left + 30, rcList.top + 30};

    struct Case
    {
        POINT ptEnd;
        UINT nEnd;
        bool bDrop;
    };
    // A drop needs an end outside the list, a changed height and a released button. The other
    // three rows each break one of these conditions.
    const Case cases[] = {
        {{rcList.right + 40, rcList.bottom + 20}, WM_LBUTTONUP, true},
        {{rcList.right + 40, ptStart.y}, WM_LBUTTONUP, false},   // purely horizontal
        {{rcList.right + 40, rcList.bottom + 20}, WM_KEYDOWN, false},   // Esc cancels
        {{rcList.left + 60, rcList.top + 60}, WM_LBUTTONUP, false},   // inside the list
    };
    for (const Case& c : cases)
    {
        m_parent.m_reports.clear();
        ::SetCursorPos(ptStart.x, ptStart.y);
        DragScript::s_hList = m_list.m_hWnd;
        DragScript::s_ptEnd = c.ptEnd;
        DragScript::s_nEnd = c.nEnd;
        ::SetTimer(NULL, 0, 30, DragScript::Step);
        // Does not return until the drag's own message loop ends, so the end must come from the
        // timer started above; without it the test would hang.
        m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 30));
        EXPECT_NE(::GetCapture(), m_list.m_hWnd);
        std::vector<KitReport> reports = m_parent.Of(g_nMsgCompileDragData);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports[0].wParam, 0u);   // dragging over
        // Drag-over reports come in every case; only a last record with wParam 1 means a drop.
        const bool bDropped = reports.back().wParam == 1;
        EXPECT_EQ(bDropped, c.bDrop) << c.ptEnd.x << "," << c.ptEnd.y;
        if (bDropped)
        {
            EXPECT_EQ(reports.back().pt.x, c.ptEnd.x);
            EXPECT_EQ(reports.back().pt.y, c.ptEnd.y);
        }
        ASSERT_TRUE(PumpThrough());   // what the drag's loop left queued
    }
}

TEST_F(ListTest, RowTextIsShortenedBetweenCharacters)
{
    CClientDC dc(&m_list);
    // Widths are measured in the list's own font, and the old font goes back before the device
    // context is released.
    CFont* pOld = dc.SelectObject(m_list.GetFont());
    auto width = [&](const char* psz) { return dc.GetTextExtent(psz, (int)strlen(psz)).cx; };

    // Text that fits exactly is not shortened.
    EXPECT_STREQ(CPimListCtrlBase::FitText(&dc, "ABC", width("ABC")), "ABC");
    // Six letters fit and two are kept, which leaves room for the dots.
    EXPECT_STREQ(CPimListCtrlBase::FitText(&dc, "ABCDEFGHIJ", width("ABCDEF")), "AB...");
    EXPECT_STREQ(CPimListCtrlBase::FitText(&dc, "ABCDEFGHIJ", width("AB")), "A...");
    EXPECT_STREQ(CPimListCtrlBase::FitText(&dc, "ABCDEFGHIJ", width("ABC")), "...");
    // The lengths are in bytes: three characters are six bytes, and the two bytes kept are one
    // whole character.
    EXPECT_STREQ(CPimListCtrlBase::FitText(&dc, "甲乙丙丁戊己", width("甲乙丙")), "甲...");
    // n = 5 bytes fit; the first byte of a two-byte character is never kept alone
    EXPECT_STREQ(CPimListCtrlBase::FitText(&dc, "甲A乙丙丁", width("甲A乙")), "...");
    // Five bytes fit here as well, but the one byte kept is a complete letter, so it stays in
    // front of the dots.
    EXPECT_STREQ(CPimListCtrlBase::FitText(&dc, "A甲乙丙丁", width("A甲乙")), "A...");
    // not even one character fits: the text stays whole
    EXPECT_STREQ(CPimListCtrlBase::FitText(&dc, "甲乙", 1), "甲乙");
    dc.SelectObject(pOld);
}

TEST_F(ListTest, OwnedBlocksAreFreedWithTheWindow)
{
    void* p = m_list.AllocItemBlock(64);
    ASSERT_NE(p, (void*)NULL);
    // The last of the 64 bytes is zero: the block comes cleared.
    EXPECT_EQ(((BYTE*)p)[63], 0);
    // The list still owns the block, so the test must not free it.
    m_list.SetItemData(0, (DWORD_PTR)p);
    m_list.SetListType(20);
    EXPECT_EQ(m_list.GetExtendedStyle() & LVS_EX_FULLROWSELECT, (DWORD)LVS_EX_FULLROWSELECT);
    m_list.SetListType(5);
    // The comparison is for the whole style, so full row select from kind 20 must be gone: a new
    // kind replaces the extended styles instead of adding to them.
    EXPECT_EQ(m_list.GetExtendedStyle(), (DWORD)LVS_EX_HEADERDRAGDROP);
    m_list.DestroyWindow();   // frees the block (a leak checker would tell)
    EXPECT_EQ(m_list.m_hWnd, (HWND)NULL);
}

TEST(EditBase, BehavesAsAPlainEditUnderItsParentsColours)
{
    CKitParent parent;
    ASSERT_TRUE(parent.CreateParent());
    // The parent stores only the handle, so the brush has to exist until both windows are
    // destroyed.
    CBrush brush;
    brush.CreateSolidBrush(RGB(10, 200, 10));
    parent.m_hbrEdit = (HBRUSH)brush.m_hObject;
    CPimEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 200, 34), &parent, 300));
    edit.SendMessage(WM_CHAR, 'x', 0);
    edit.SendMessage(WM_CHAR, 'y', 0);
    CString str;
    edit.GetWindowText(str);
    EXPECT_STREQ((LPCSTR)str, "xy");
    // The point lies well to the right of the two letters in an edit 190 pixels wide, so it shows
    // the background painted with the parent's brush.
    EXPECT_EQ(ClientPixel(edit, 150, 5), RGB(10, 200, 10));
    edit.DestroyWindow();
    parent.DestroyWindow();
}
