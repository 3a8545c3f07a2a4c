// The colour list and its flat header: hint, cells, headings, fixed columns.
#include "controls/ControlsTest.h"
#include "controls/ColorListCtrl.h"

// Builds a report list with two columns in a visible window and judges it by cell queries and by
// the pixels it paints. CountColor forces a full repaint and then counts matching pixels, exactly
// for backgrounds and within a tolerance for smoothed text. The header is a separate child window,
// so heading and divider tests address it directly through Header(). Input is sent as window
// messages, which are handled before the call returns, so no waiting is needed.
CONTROLS_TEST_APP()

namespace {

class ColorList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "列表", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 300),
                                    NULL, 0));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 280), &m_host, 10));
        m_list.InsertColumn(0, "代码", LVCFMT_LEFT, 100);
        m_list.InsertColumn(1, "价格", LVCFMT_RIGHT, 120);
    }
    void TearDown() override
    {
        m_list.DestroyWindow();
        m_host.DestroyWindow();
    }
    // Pixels of the colour inside the rectangle of the window.
    // Text is smoothed: its pixels are near its colour.
    static bool Near(COLORREF a, COLORREF b)
    {
        // Each channel may differ by up to 89: (80, 80, 255) passes for blue, (100, 100, 255) does
        // not.
        return abs(GetRValue(a) - GetRValue(b)) < 90 && abs(GetGValue(a) - GetGValue(b)) < 90
            && abs(GetBValue(a) - GetBValue(b)) < 90;
    }
    // bExact: pixels of exactly the colour.
    static int CountColor(HWND hWnd, const CRect& rc, COLORREF cr, int* pxMin = nullptr, int* pxMax = nullptr,
                          bool bExact = false)
    {
        ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // RDW_UPDATENOW has finished the painting by now, so the pixels belong to the list's
        // present state. The rectangle is in client coordinates, as is this DC.
        HDC hDC = ::GetDC(hWnd);
        // With no match the limits stay at INT_MAX and -1, so check the returned count before
        // using them.
        int n = 0, xMin = INT_MAX, xMax = -1;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                if (bExact ? ::GetPixel(hDC, x, y) == cr : Near(::GetPixel(hDC, x, y), cr))
                {
                    ++n;
                    xMin = std::min(xMin, x);
                    xMax = std::max(xMax, x);
                }
        ::ReleaseDC(hWnd, hDC);
        if (pxMin)
            *pxMin = xMin;
        if (pxMax)
            *pxMax = xMax;
        return n;
    }
    HWND Header() { return (HWND)m_list.SendMessage(LVM_GETHEADER); }
    int HeaderBottom()
    {
        CRect rc;
        ::GetWindowRect(Header(), &rc);
        // The header sits at the top of the list, so its height is also the y at which the rows
        // begin in list coordinates.
        return rc.Height();
    }

    CWnd m_host;
    CColorListCtrl m_list;
};

} // namespace

TEST_F(ColorList, EmptyListShowsTheHintUntilARowComes)
{
    const int yTop = HeaderBottom() + 10;
    CRect rcHint(0, yTop, 400, yTop + 20);
    const int nArea = rcHint.Width() * rcHint.Height();
    // The band has 400 * 20 = 8000 pixels, and fewer than 7970 of them may be plain background.
    // The difference is the hint's text.
    EXPECT_LT(CountColor(m_list.m_hWnd, rcHint, ::GetSysColor(COLOR_WINDOW), nullptr, nullptr, true), nArea - 30);

    ASSERT_EQ(m_list.InsertItem(0, "600000"), 0);
    m_list.SetItemText(0, 1, "");
    // the hint is gone: the row's area shows no hint text beyond the row's own
    CRect rcBelow(0, yTop + 10, 400, yTop + 40);
    // Every one of the 400 * 30 = 12000 pixels must be exact background, so even the faint edge of
    // a smoothed letter would fail this.
    EXPECT_EQ(CountColor(m_list.m_hWnd, rcBelow, ::GetSysColor(COLOR_WINDOW), nullptr, nullptr, true),
              rcBelow.Width() * rcBelow.Height());
}

TEST_F(ColorList, NumbersTakeTheirDecimals)
{
    ASSERT_EQ(m_list.InsertItem(0, "a"), 0);
    EXPECT_TRUE(m_list.SetItemTextNumber(0, 1, 1.5f, 2));
    EXPECT_EQ(std::string(m_list.GetItemText(0, 1)), "1.50");
    // No decimals also means no decimal point: 2.25 becomes "2".
    EXPECT_TRUE(m_list.SetItemTextNumber(0, 1, 2.25f, 0));
    EXPECT_EQ(std::string(m_list.GetItemText(0, 1)), "2");
    EXPECT_TRUE(m_list.SetItemTextNumber(0, 1, -3.0f, 1, RGB(255, 0, 0), (COLORREF)-1));
    EXPECT_EQ(std::string(m_list.GetItemText(0, 1)), "-3.0");
    EXPECT_EQ(m_list.GetCell(0, 1)->crText, RGB(255, 0, 0));
    // A background of -1 leaves the cell with the window colour, while the text colour passed
    // beside it is taken over.
    EXPECT_EQ(m_list.GetCell(0, 1)->crBack, ::GetSysColor(COLOR_WINDOW));
    // outside the list
    EXPECT_FALSE(m_list.SetItemTextNumber(1, 1, 1.0f, 2));
    EXPECT_FALSE(m_list.SetItemTextNumber(0, 2, 1.0f, 2));
}

TEST_F(ColorList, CellsAreBoundedByTheirRow)
{
    ASSERT_EQ(m_list.InsertItem(0, "a"), 0);
    EXPECT_EQ(m_list.GetColumnCount(), 2);
    EXPECT_TRUE(m_list.GetRowEnabled(0));
    EXPECT_EQ(m_list.GetCell(0, 0)->nImage, -1);
    // A column added after the row: the row has no cell for it.
    m_list.InsertColumn(2, "量", LVCFMT_LEFT, 60);
    EXPECT_EQ(m_list.GetColumnCount(), 3);
    // A row keeps the number of cells it was inserted with, so a valid column index is not enough:
    // setters answer FALSE and GetCell gives a null pointer that callers must check.
    EXPECT_FALSE(m_list.SetItemBkColor(0, 2, RGB(1, 2, 3)));
    EXPECT_FALSE(m_list.SetItemBold(0, 2, TRUE));
    EXPECT_EQ(m_list.GetItemBold(0, 2), 0);
    EXPECT_EQ(m_list.GetCell(0, 2), nullptr);
    // a row inserted now has three
    ASSERT_EQ(m_list.InsertItem(1, "b"), 1);
    EXPECT_TRUE(m_list.SetItemBold(1, 2, TRUE));
    EXPECT_TRUE(m_list.GetItemBold(1, 2));
    EXPECT_TRUE(m_list.SetRowUserValue(1, 77));
    EXPECT_EQ(m_list.GetRowUserValue(1), 77);
    EXPECT_TRUE(m_list.DeleteItem(0));
    // The value belongs to the row and not to its index: once row 0 is deleted, the 77 set on row
    // 1 is found at row 0.
    EXPECT_EQ(m_list.GetRowUserValue(0), 77);
    EXPECT_TRUE(m_list.DeleteAllItems());
    EXPECT_EQ(m_list.GetItemCount(), 0);
}

TEST_F(ColorList, CellsDrawInTheirColoursAndRowsAreNotHighlighted)
{
    ASSERT_EQ(m_list.InsertItem(0, "a"), 0);
    ASSERT_EQ(m_list.InsertItem(1, "b"), 1);
    m_list.SetItemText(0, 1, "x");
    EXPECT_TRUE(m_list.SetItemBkColor(0, 1, RGB(255, 0, 0)));
    CRect rcCell;
    ASSERT_TRUE(m_list.GetCellRect(0, 1, LVIR_BOUNDS, &rcCell));
    // Close to the top left corner, clear of the "x", which the right-aligned column puts at the
    // other end.
    EXPECT_EQ(ClientPixel(m_list.m_hWnd, rcCell.left + 3, rcCell.top + 2), RGB(255, 0, 0));
    // column 0 ends where column 1 starts
    CRect rc0;
    ASSERT_TRUE(m_list.GetCellRect(0, 0, LVIR_BOUNDS, &rc0));
    // For column 0 a plain list view reports the bounds of the whole row, so this pins down that
    // GetCellRect narrows them to the column.
    EXPECT_EQ(rc0.right, rcCell.left);

    m_list.SelectRow(1);
    EXPECT_EQ(m_list.GetFirstSelected(), 1);
    CRect rcRow1;
    ASSERT_TRUE(m_list.GetCellRect(1, 1, LVIR_BOUNDS, &rcRow1));
    // Row 1 is selected but still shows the window colour, where a standard list would paint a
    // highlight.
    EXPECT_EQ(ClientPixel(m_list.m_hWnd, rcRow1.left + 3, rcRow1.top + 2), ::GetSysColor(COLOR_WINDOW));
    // the dotted rule under row 1
    CRect rcRule(0, rcRow1.bottom - 2, 400, rcRow1.bottom);
    // The rule is dotted, so the test asks for more than 20 pixels in a strip two pixels high and
    // not for a full line.
    EXPECT_GT(CountColor(m_list.m_hWnd, rcRule, RGB(10, 0, 255)), 20);
}

TEST_F(ColorList, HeadingsAreCentredAndBlue)
{
    RECT rcItem;
    ::SendMessage(Header(), HDM_GETITEMRECT, 0, (LPARAM)&rcItem);
    int xMin = 0, xMax = 0;
    // xMin and xMax receive the leftmost and rightmost blue pixels, and the middle between them is
    // taken as the centre of the text.
    ASSERT_GT(CountColor(Header(), rcItem, RGB(0, 0, 255), &xMin, &xMax), 10);
    // left-aligned column, centred heading (the item's left edge moves by the spacing)
    const int nCentre = (rcItem.left + 2 + rcItem.right) / 2;
    // For an item from 0 to 100 the centre is (0 + 2 + 100) / 2 = 51, and the text may be off by 3
    // pixels.
    EXPECT_NEAR((xMin + xMax) / 2, nCentre, 3);
    EXPECT_EQ(m_list.GetHeaderSpacing(), 2);
}

TEST_F(ColorList, DividerDragDoesNotResize)
{
    RECT rcItem;
    ::SendMessage(Header(), HDM_GETITEMRECT, 0, (LPARAM)&rcItem);
    // One pixel inside the right edge, where a standard header would start a resize. With an edge
    // at 100 the drag runs from 99 to 159.
    const int x = rcItem.right - 1, y = (rcItem.top + rcItem.bottom) / 2;
    ::SendMessage(Header(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessage(Header(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 60, y));
    ::SendMessage(Header(), WM_LBUTTONUP, 0, MAKELPARAM(x + 60, y));
    EXPECT_EQ(m_list.GetColumnWidth(0), 100);
    // no resize cursor either
    EXPECT_TRUE(::SendMessage(Header(), WM_SETCURSOR, (WPARAM)Header(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
}

TEST_F(ColorList, HorizontalScrollTellsTheOwner)
{
    struct Owner : CWnd
    {
        int nCode = 0;
        virtual BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
        {
            nCode = ((NMHDR*)lParam)->code;
            // TRUE marks the notification as handled, so the base class does not pass it on.
            return TRUE;
        }
    };
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    // The owner is a different window from the parent m_host, so the code recorded below shows
    // that the list notifies its owner.
    m_list.SetOwner(&owner);
    m_list.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(owner.nCode, CLCN_HSCROLL);
    // The owner is a local object and the list outlives it, so the link is cut before the window
    // goes.
    m_list.SetOwner(NULL);
    owner.DestroyWindow();
}
