// The grid's mouse, driven through its window: column and row edges under
// the cursor, resizing by dragging an edge, fitting a column by a double
// click on its edge, dragging a heading to another place, the wheel, and
// the horizontal range of a paged grid following the column widths.
#include "tests/grid/GridTestTable.h"
#include <string>

// Each test sets up a fresh grid in one shared host window, works out pixel positions from cell
// origins and sizes, and sends the grid mouse messages as if the cursor were there. Sent messages
// are handled before the call returns, so the checks on mode, widths and order can follow at once.
// Edge gestures start with a move onto the edge, then a press. Dragging a heading and turning the
// wheel also go through the message queue, so those tests post input beforehand or drain the queue
// between steps.
GRID_TEST_APP()

namespace {

GridHost& SharedHost()
{
    // Made on the first call and not deleted, so the window outlives the grids that successive
    // tests create in it.
    static GridHost* s_pHost = new GridHost(700, 300);
    return *s_pHost;
}

// A whole-row grid of four catalogue columns, one fixed row and column.
struct MouseGrid
{
    explicit MouseGrid(DWORD dwExtraStyle = 0) : grid(10, 0, 0, 0)
    {
        EXPECT_NE(0u, grid.Create(CRect(0, 0, 600, 260), SharedHost().Wnd(), 0));
        // The grid starts with no columns; these four become columns 0 to 3 in this order, which
        // the heading drag test relies on.
        for (WORD wId : {10047, 10049, 10050, 10057})
            grid.InsertGridColumn(wId);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        grid.AddStyleFlags(GVS_LIST_MODE | GVS_SORT_MARKING | dwExtraStyle);
        // Four columns of 80 take 320 of the 600 pixels, so every edge the tests aim at is in view
        // without scrolling.
        for (int c = 0; c < 4; c++)
            grid.SetColumnWidth(c, 80);
        for (int r = 1; r < grid.GetRowCount(); r++)
        {
            CString strText;
            strText.Format("股票%d", r);
            grid.SetItemText(r, 0, strText);
            // The values fall as the rows go down, from 19.00 in row 1 to 11.00 in row 9.
            strText.Format("%d.00", 20 - r);
            grid.SetItemText(r, 1, strText);
        }
        grid.AddStyleFlags(GVS_DRAWING);
    }
    // The x of a column's right edge.
    int RightEdge(int nCol)
    {
        POINT pt;
        EXPECT_TRUE(grid.GetCellOrigin(0, nCol, &pt));
        // Left edge plus width gives the first pixel past the column, where the next one begins.
        return pt.x + grid.GetColumnWidth(nCol);
    }
    int HeadingY() { return grid.GetRowHeight(0) / 2; }
    void Send(UINT nMsg, WPARAM wParam, int x, int y) { grid.SendMessage(nMsg, wParam, MAKELPARAM(x, y)); }
    CTestGrid grid;
};

} // namespace

TEST(GridMouse, AColumnEdgeIsFoundWithinTheMarginOfAHeadingsEdges)
{
    MouseGrid m;
    const int x1 = m.RightEdge(1);   // between columns 1 and 2
    // Three pixels on either side still hit the edge; four to the left or five to the right miss
    // it. The grid's own left border at x 1 is no edge, while the fixed column's right edge counts
    // like the others.
    const struct
    {
        int x;
        int nCol;
    } aCases[] = {
        {x1, 1}, {x1 - 3, 1}, {x1 + 3, 1}, {x1 - 4, -1}, {x1 + 5, -1}, {1, -1}, {m.RightEdge(0), 0},
    };
    for (const auto& c : aCases)
    {
        EXPECT_EQ(c.nCol, m.grid.HitColumnEdge(CPoint(c.x, m.HeadingY()))) << c.x;
        m.Send(WM_MOUSEMOVE, 0, c.x, m.HeadingY());
        // Mode 8 means the cursor rests on a column edge, 0 that nothing is under way.
        EXPECT_EQ(c.nCol >= 0 ? 8 : 0, m.grid.m_nMouseMode) << c.x;
    }
    // Over a data row the edge means nothing.
    EXPECT_EQ(-1, m.grid.HitColumnEdge(CPoint(x1, m.grid.GetRowHeight(0) + 5)));
    // Without column resizing the cursor stays an arrow.
    m.grid.RemoveStyleFlags(GVS_COLUMN_RESIZE);
    // The same point gave mode 8 in the table above.
    m.Send(WM_MOUSEMOVE, 0, x1, m.HeadingY());
    EXPECT_EQ(0, m.grid.m_nMouseMode);
}

TEST(GridMouse, DraggingAColumnEdgeResizesTheColumnAndAPressInPlaceChangesNothing)
{
    MouseGrid m;
    const int x1 = m.RightEdge(1);
    POINT origin;
    ASSERT_TRUE(m.grid.GetCellOrigin(0, 1, &origin));
    m.Send(WM_MOUSEMOVE, 0, x1 + 2, m.HeadingY());
    m.Send(WM_LBUTTONDOWN, MK_LBUTTON, x1 + 2, m.HeadingY());
    EXPECT_EQ(9, m.grid.m_nMouseMode);
    m.Send(WM_MOUSEMOVE, MK_LBUTTON, x1 + 40, m.HeadingY());
    m.Send(WM_LBUTTONUP, 0, x1 + 40, m.HeadingY());
    // The width runs from the column's left edge to the release point, so the two pixels between
    // edge and press are not subtracted: 80 wide and released 40 past the edge gives 120, not 118.
    EXPECT_EQ(x1 + 40 - origin.x, m.grid.GetColumnWidth(1));
    EXPECT_EQ(0, m.grid.m_nMouseMode);
    EXPECT_NE(m.grid.m_hWnd, ::GetCapture());
    EXPECT_EQ(-1, m.grid.GetSortColumn()) << "a resize is no heading click";

    const int nWidth = m.grid.GetColumnWidth(1);
    const int x = m.RightEdge(1);
    m.Send(WM_MOUSEMOVE, 0, x, m.HeadingY());
    m.Send(WM_LBUTTONDOWN, MK_LBUTTON, x, m.HeadingY());
    m.Send(WM_LBUTTONUP, 0, x, m.HeadingY());
    EXPECT_EQ(nWidth, m.grid.GetColumnWidth(1));
}

TEST(GridMouse, AHeadingRowResizedBelowTwentyPixelsGetsTwentyAndTheProfileKeepsIt)
{
    MouseGrid m(GVS_ROW_RESIZE);
    const int y = m.grid.GetRowHeight(0);
    EXPECT_EQ(0, m.grid.HitRowEdge(CPoint(5, y + 2)));
    EXPECT_EQ(-1, m.grid.HitRowEdge(CPoint(5, 1))) << "the first row has no top edge";
    m.Send(WM_MOUSEMOVE, 0, 5, y);
    ASSERT_EQ(6, m.grid.m_nMouseMode);
    m.Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, y);
    EXPECT_EQ(7, m.grid.m_nMouseMode);
    // No move is sent between press and release; the release point alone sets the height. It asks
    // for 5 pixels and is raised to the minimum.
    m.Send(WM_LBUTTONUP, 0, 5, 5);
    EXPECT_EQ(20, m.grid.GetRowHeight(0));
    EXPECT_EQ(20u, AfxGetApp()->GetProfileInt("system", "表格头高度", 0));

    // A data row's edge sets every data row.
    const int yData = m.grid.GetRowHeight(0) + m.grid.GetRowHeight(1);
    m.Send(WM_MOUSEMOVE, 0, 5, yData);
    m.Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, yData);
    m.Send(WM_LBUTTONUP, 0, 5, yData + 10);
    const int nHeight = m.grid.GetRowHeight(1);
    EXPECT_GE(nHeight, 20);
    for (int r = 2; r < m.grid.GetRowCount(); r++)
        EXPECT_EQ(nHeight, m.grid.GetRowHeight(r)) << r;
    EXPECT_EQ((UINT)nHeight, AfxGetApp()->GetProfileInt("system", "表格行高度", 0));
}

TEST(GridMouse, ADoubleClickOnAColumnEdgeFitsTheColumnToItsContents)
{
    MouseGrid m;
    m.grid.SetItemText(3, 1, "12345678901234567890.00");
    m.grid.SetColumnWidth(1, 30);
    // Read after the column was narrowed to 30, otherwise the double click would miss the edge.
    const int x = m.RightEdge(1);
    m.Send(WM_MOUSEMOVE, 0, x, m.HeadingY());
    m.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, x, m.HeadingY());
    const int nFitted = m.grid.GetColumnWidth(1);
    EXPECT_GT(nFitted, 100);
    // Fitting again by direct call must leave the width alone, which shows that the double click
    // measures the same way.
    m.grid.AutoSizeColumn(1, FALSE);
    EXPECT_EQ(nFitted, m.grid.GetColumnWidth(1));
}

TEST(GridMouse, AHeadingDraggedOntoAnotherColumnMovesItAndAClickInPlaceSorts)
{
    MouseGrid m;
    POINT origin3;
    ASSERT_TRUE(m.grid.GetCellOrigin(0, 3, &origin3));
    // 30 pixels into an 80 pixel heading is well outside the three pixel margin, so the press
    // starts a drag and not a resize.
    const int xPress = m.RightEdge(0) + 30;   // inside the heading of column 1
    // The drag loop takes these from the queue.
    m.grid.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(origin3.x + 40, m.HeadingY()));
    m.grid.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(origin3.x + 40, m.HeadingY()));
    // The handler runs its own message loop until the button is released, so the move and the
    // release must already be queued; posted afterwards, they would come too late for this call to
    // return.
    m.Send(WM_LBUTTONDOWN, MK_LBUTTON, xPress, m.HeadingY());
    ASSERT_EQ(10049, m.grid.GetColumnRecord(2) != NULL ? m.grid.GetColumnRecord(2)->m_wColumnId : 0)
        << "the dragged column goes before the one it was dropped on";
    // The ids 10047, 10049, 10050, 10057 become 10047, 10050, 10049, 10057.
    EXPECT_EQ(10050, m.grid.GetColumnRecord(1)->m_wColumnId);
    EXPECT_EQ(0, m.grid.m_nMouseMode);
    EXPECT_EQ(-1, m.grid.GetSortColumn());
    // Clears leftover messages so that the next press does not take them for its own input.
    GridHost::Pump();

    // Pressed and released in place: the heading click sorts, toggled next.
    m.grid.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(xPress, m.HeadingY()));
    m.Send(WM_LBUTTONDOWN, MK_LBUTTON, xPress, m.HeadingY());
    EXPECT_EQ(1, m.grid.GetSortColumn());
    EXPECT_TRUE(m.grid.IsSortAscending());
    GridHost::Pump();
    m.grid.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(xPress, m.HeadingY()));
    m.Send(WM_LBUTTONDOWN, MK_LBUTTON, xPress, m.HeadingY());
    EXPECT_FALSE(m.grid.IsSortAscending());
    GridHost::Pump();
}

TEST(GridMouse, TheWheelPostsOneArrowKeyPerNotch)
{
    MouseGrid m;
    const struct
    {
        short nDelta;
        UINT nKey;
        int nCount;
    } aCases[] = {{120, VK_UP, 1}, {240, VK_UP, 2}, {60, 0, 0}, {-120, VK_DOWN, 1}, {-360, VK_DOWN, 3}};
    for (const auto& c : aCases)
    {
        GridHost::Pump();
        // The delta travels as a signed 16-bit value in the high word: -120 is sent as 0xFF88.
        m.grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)c.nDelta), MAKELPARAM(10, 10));
        int nCount = 0;
        MSG msg;
        // Taking the keys out without dispatching them counts them and leaves the focus where it
        // is.
        while (::PeekMessage(&msg, m.grid.m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        {
            EXPECT_EQ(c.nKey, (UINT)msg.wParam) << c.nDelta;
            nCount++;
        }
        EXPECT_EQ(c.nCount, nCount) << c.nDelta;
    }
    // The posted keys move the focus row, never into the heading.
    m.grid.SetFocusCell(3, 1);
    m.grid.SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(2, m.grid.GetFocusCell().row);
    m.grid.SendMessage(WM_KEYDOWN, VK_UP, 0);
    m.grid.SendMessage(WM_KEYDOWN, VK_UP, 0);
    // From row 2 the first key reaches row 1 and the second is stopped there, as row 0 is the
    // fixed heading.
    EXPECT_EQ(1, m.grid.GetFocusCell().row);
    m.grid.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(2, m.grid.GetFocusCell().row);
}

TEST(GridMouse, APagedGridsHorizontalRangeFollowsAColumnResizedByTheMouse)
{
    MouseGrid m;
    m.grid.SetRowPaging(TRUE);
    m.grid.UpdateScrollBars();
    const int nBefore = m.grid.GetHorzScrollLimit();
    // With columns of 80 this is 320 - 80 - 1 = 239.
    EXPECT_EQ(m.grid.GetTotalColumnsWidth() - m.grid.GetFixedColumnsWidth() - 1, nBefore);
    const int x = m.RightEdge(2);
    m.Send(WM_MOUSEMOVE, 0, x, m.HeadingY());
    m.Send(WM_LBUTTONDOWN, MK_LBUTTON, x, m.HeadingY());
    m.Send(WM_LBUTTONUP, 0, x + 50, m.HeadingY());
    // The test does not call UpdateScrollBars again, so the resize itself must have brought the
    // limit from 239 to 289.
    EXPECT_EQ(nBefore + 50, m.grid.GetHorzScrollLimit());
}
