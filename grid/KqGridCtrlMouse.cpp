// The grid control's mouse moves: the row and column edges under the cursor
// (resize cursors), the tracking line of a resize, the wheel (posted arrow
// keys), the drag of a column heading to another place and the drag of a
// row's stock to another row or out of the grid.
#include "grid/KqGridCtrl.h"
#include "grid/ColumnRecord.h"
#include "grid/GridColors.h"
#include "fw/ClientDC.h"

namespace {

// The column id a pressed cell's record must carry for its row's stock to be dragged; DragCellOut
// also lets a column without a record through.
const WORD kNameColumn = 10047;   // 名称

// Flips the 24 colour bits of the background, so a white grid gets a black marker and a black grid
// a white one.
COLORREF DragMarkerColor()
{
    return GridColor(GRIDCOLOR_BACKGROUND) ^ 0xFFFFFF;
}

} // namespace

// Gives the column whose right edge lies within m_nResizeMargin of the cursor, or -1. Both sides
// of a shared edge name the same column: with origin 100, width 60 and margin 3, x from 157 to 163
// gives the cell's own column and x up to 103 the one before it. Only the fixed rows count.
int CKqGridCtrl::HitColumnEdge(CPoint point)
{
    const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
    if (!IsCellValid(cell) || cell.row >= m_nFixedRows)
        return -1;
    POINT origin;
    if (!GetCellOrigin(cell.row, cell.col, &origin))
        return -1;
    const int nRight = origin.x + GetColumnWidth(cell.col);
    if (point.x >= nRight - m_nResizeMargin && point.x <= nRight + m_nResizeMargin)
        return cell.col;
    // Column 0 has nothing before it, so its left edge is no hit.
    if (cell.col > 0 && point.x <= origin.x + m_nResizeMargin)
    {
        // The left edge of a scrolling column belongs to the column shown
        // before it.
        if (cell.col == m_nFixedCols && cell.col > 0)
            return m_nFixedCols - 1;
        // After scrolling, the first scrolling column stands beside the last fixed column, not
        // beside cell.col - 1, which is out of sight. With 2 fixed columns and column 7 shown
        // first, the left edge of 7 gives 1 and that of 8 gives 7. Without fixed columns the
        // result is -1, no edge.
        const GridCellPos topLeft = GetTopLeftNonFixedCell();
        return cell.col == topLeft.col ? m_nFixedCols - 1 : cell.col - 1;
    }
    return -1;
}

// The same test as HitColumnEdge turned to rows: the cursor must be over the fixed columns, and
// the result is the row whose bottom edge is near, or -1.
int CKqGridCtrl::HitRowEdge(CPoint point)
{
    const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
    if (!IsCellValid(cell) || cell.col >= m_nFixedCols)
        return -1;
    POINT origin;
    if (!GetCellOrigin(cell.row, cell.col, &origin))
        return -1;
    const int nBottom = origin.y + GetRowHeight(cell.row);
    if (point.y >= nBottom - m_nResizeMargin && point.y <= nBottom + m_nResizeMargin)
        return cell.row;
    if (cell.row > 0 && point.y <= origin.y + m_nResizeMargin)
    {
        // With 1 fixed row and row 20 shown first, the top edge of row 20 belongs to row 0, and
        // that of row 21 to row 20. The test against m_nFixedRows keeps the fixed rows on the
        // plain cell.row - 1.
        const GridCellPos topLeft = GetTopLeftNonFixedCell();
        return cell.row == topLeft.row && cell.row >= m_nFixedRows ? m_nFixedRows - 1 : cell.row - 1;
    }
    return -1;
}

// Inverts a strip two pixels thick straight on the window. Inverting is its own reverse, so a
// second call with the same position takes the line away again; callers must therefore repeat the
// old position before they draw at a new one.
void CKqGridCtrl::InvertTrackLine(int nPos, BOOL bVertical)
{
    if (m_hWnd == NULL)
        return;
    RECT rcGrid;
    GetGridRect(&rcGrid);
    RECT rc;
    if (bVertical)
        ::SetRect(&rc, nPos, rcGrid.top, nPos + 2, rcGrid.bottom);
    else
        ::SetRect(&rc, rcGrid.left, nPos, rcGrid.right, nPos + 2);
    HDC hDC = ::GetDC(m_hWnd);
    ::InvertRect(hDC, &rc);
    ::ReleaseDC(m_hWnd, hDC);
}

// With the button held, a move goes on with a resize or starts a drag; without it, the move looks
// for an edge to resize. m_nMouseMode carries the state: 0 idle, 6 and 8 over a row or column
// edge, 7 and 9 tracking that edge, 11 pressed and ready to drag, 13 and 14 dragging a row or a
// heading.
void CKqGridCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (IsContextHelpMode())
    {
        ::SetCursor(::LoadCursor(NULL, IDC_HELP));
        return;
    }
    RECT rcGrid;
    GetGridRect(&rcGrid);
    // Mode 12 goes on outside the grid rectangle; in the other modes such a move is ignored.
    if (!::PtInRect(&rcGrid, point) && m_nMouseMode != 12)
        return;
    // DragCellOut takes these moves in its own loop, and DrawDragMarker reads the mode meanwhile,
    // so a move arriving here must not reset it.
    if (m_nMouseMode == 13 || m_nMouseMode == 14)
        return;
    if (nFlags & MK_LBUTTON)
    {
        if (IsCellValid(m_clickedCell))
        {
            if (m_nMouseMode == 7)
            {
                // The first inversion removes the old line and has to come before m_nTrackPos
                // changes; the second draws the new one. Going from 200 to 203 restores pixels 200
                // and 201 and inverts 203 and 204.
                InvertTrackLine(m_nTrackPos, FALSE);
                m_nTrackPos = point.y;
                InvertTrackLine(m_nTrackPos, FALSE);
            }
            else if (m_nMouseMode == 9)
            {
                InvertTrackLine(m_nTrackPos, TRUE);
                m_nTrackPos = point.x;
                InvertTrackLine(m_nTrackPos, TRUE);
            }
            else if (m_nMouseMode == 11)
                OnBeginDrag();
        }
        m_ptLastMouse = point;
        return;
    }
    if (HasTitleRow())
        return;
    // Kept so that the cursor is set on entering an edge and not again at each move along it.
    const int nOldMode = m_nMouseMode;
    if (point.y < GetFixedRowsHeight() && (m_dwStyle & GVS_COLUMN_RESIZE))
    {
        const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
        if (IsCellValid(cell) && !CanResizeColumn(cell.row, cell.col))
            return;
        if (HitColumnEdge(point) >= 0)
        {
            // OnSetCursor reads this mode and keeps the size cursor as long as it stands.
            m_nMouseMode = 8;
            if (nOldMode != 8)
                ::SetCursor(::LoadCursor(NULL, IDC_SIZEWE));
            m_ptLastMouse = point;
            return;
        }
    }
    else if (point.x < GetFixedColumnsWidth() && (m_dwStyle & GVS_ROW_RESIZE))
    {
        if (HitRowEdge(point) >= 0)
        {
            m_nMouseMode = 6;
            if (nOldMode != 6)
                ::SetCursor(::LoadCursor(NULL, IDC_SIZENS));
            m_ptLastMouse = point;
            return;
        }
    }
    // The cursor has left an edge or another mode ends: the arrow comes back once, then mode 0
    // leaves it alone.
    if (m_nMouseMode != 0)
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    m_nMouseMode = 0;
    m_ptLastMouse = point;
}

// Answers from the mode the last OnMouseMove left, because WM_SETCURSOR arrives before the move
// itself. That is why OnMouseMove also sets the cursor when the mode changes.
BOOL CKqGridCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest != HTCLIENT)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    if (IsContextHelpMode())
    {
        ::SetCursor(::LoadCursor(NULL, IDC_HELP));
        return TRUE;
    }
    if (m_nMouseMode == 6 || m_nMouseMode == 7)
        ::SetCursor(::LoadCursor(NULL, IDC_SIZENS));
    else if (m_nMouseMode == 8 || m_nMouseMode == 9)
        ::SetCursor(::LoadCursor(NULL, IDC_SIZEWE));
    else if (m_nMouseMode != 12)
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    // TRUE stops further cursor handling. In mode 12 no cursor was set above, so the present one
    // stays.
    return TRUE;
}

BOOL CKqGridCtrl::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // The wheel moves the focus row as the arrow keys do.
    const int n = m_nWheelLines * (int)zDelta / WHEEL_DELTA;
    // With m_nWheelLines 3, a delta of -120 gives n = -3 and three VK_DOWN. The integer division
    // drops fractions: a delta of 30 gives 90 / 120 = 0 and posts nothing.
    const UINT nKey = n > 0 ? VK_UP : VK_DOWN;
    for (int i = 0; i < (n > 0 ? n : -n); i++)
        PostMessage(WM_KEYDOWN, nKey, 0);
    return TRUE;
}

// Losing the capture stops the automatic scrolling and ends mode 12. Modes 13 and 14 stay as they
// are, since the loop in DragCellOut notices the loss through GetCapture and tidies up itself.
void CKqGridCtrl::OnCaptureChanged(CWnd* pWnd)
{
    if (pWnd != this)
    {
        StopAutoScroll();
        if (m_nMouseMode == 12)
            m_nMouseMode = 0;
    }
    CWnd::OnCaptureChanged(pWnd);
}

// --- Heading drag -------------------------------------------------------------------------------

int CKqGridCtrl::DrawDragMarker(RECT& rcMarker, const RECT& rcDragged)
{
    // rcMarker holds what is on the screen between calls, so each call can erase the marker of the
    // one before. A row drag returns -1 throughout, because DropDraggedRow finds its target from
    // the release point.
    if (m_nMouseMode == 13)
    {
        // A row: the first cell of the row under the cursor gets a frame.
        const int x = (rcDragged.left + rcDragged.right) / 2;
        const int y = (rcDragged.top + rcDragged.bottom) / 2;
        const GridCellPos cell = GetCellFromPt(x, y, TRUE);
        RECT rcFrame;
        // GetCellRect stands last in the chain, so rcFrame is filled whenever bTarget is true; the
        // code below reads it under that condition only.
        const BOOL bTarget = IsCellValid(cell) && cell.row >= m_nFixedRows && cell.row != m_nDragRow &&
                             GetCellRect(cell.row, 0, &rcFrame);
        // Still over the same row: leaving the frame alone avoids flicker.
        if (bTarget && ::EqualRect(&rcFrame, &rcMarker))
            return -1;
        if (!::IsRectEmpty(&rcMarker))
        {
            RECT rcOld = rcMarker;
            ::InflateRect(&rcOld, 1, 1);
            InvalidateRect(&rcOld, FALSE);
            // The old place is repainted at once, before the new frame is drawn straight on the
            // window; a later repaint could wipe parts of the new frame.
            UpdateWindow();
            ::SetRectEmpty(&rcMarker);
        }
        if (bTarget)
        {
            rcMarker = rcFrame;
            CClientDC dc(this);
            dc.Draw3dRect(&rcFrame, DragMarkerColor(), DragMarkerColor());
        }
        return -1;
    }
    const GridCellPos topLeft = GetTopLeftNonFixedCell();
    GridCellRange range;
    GetVisibleDataRange(range, NULL);
    // An empty visible range falls back to the grid's last column.
    const int nLastVisible = range.maxCol >= topLeft.col ? range.maxCol : m_nCols - 1;
    RECT rcGrid;
    GetGridRect(&rcGrid);
    int nTarget = -1;
    int xMarker = 0;
    // The last visible column is tried only when it is also the grid's last. With 20 columns and
    // column 9 visible last, the search ends at 8, and going further counts as a wish to scroll.
    for (int c = topLeft.col; c < nLastVisible || (c == nLastVisible && c == m_nCols - 1); c++)
    {
        POINT origin;
        if (!GetCellOrigin(0, c, &origin))
            break;
        const int nWidth = GetColumnWidth(c);
        // The picture's left edge picks the column whose left edge is within half a width. With
        // origin 200 and width 80, a left edge from 160 to 239 puts the marker at 200.
        if (c != m_nDragColumn && rcDragged.left >= origin.x - nWidth / 2 && rcDragged.left < origin.x + nWidth / 2)
        {
            nTarget = c;
            xMarker = origin.x;
            break;
        }
        // Behind the grid's last column the marker goes to its right edge, the one place not to
        // the left of some column.
        if (c == m_nCols - 1 && rcDragged.right > origin.x + nWidth)
        {
            nTarget = c;
            xMarker = origin.x + nWidth;
            break;
        }
    }
    if (nTarget < 0)
    {
        // Past the columns shown: the grid scrolls on while the picture
        // stays there.
        if (m_nAutoScrollTimer == 0)
            StartAutoScroll();
        // A release while the grid scrolls still has a drop place, the last visible column.
        return nLastVisible;
    }
    StopAutoScroll();
    if (!::IsRectEmpty(&rcMarker))
    {
        RECT rcOld = rcMarker;
        ::InflateRect(&rcOld, 1, 0);
        InvalidateRect(&rcOld, FALSE);
        UpdateWindow();
    }
    ::SetRect(&rcMarker, xMarker, rcGrid.top, xMarker + 3, rcGrid.bottom + ::GetSystemMetrics(SM_CYHSCROLL));
    // The bar is three pixels wide: xMarker 200 covers 200 to 202. rcMarker now holds that strip
    // for the next erase.
    CClientDC dc(this);
    dc.FillSolidRect(&rcMarker, DragMarkerColor());
    return nTarget;
}

// Runs a drag from press to release in a message loop of its own, which lasts while the grid holds
// the capture. TRUE means the mouse moved with the button held, whether or not something was
// dropped; FALSE means no drag was possible or the press stayed a click.
BOOL CKqGridCtrl::DragCellOut(UINT, CPoint point)
{
    const int nMode = m_nMouseMode;
    if ((nMode != 13 && nMode != 14) || !IsCellValid(m_clickedCell))
        return FALSE;
    RECT rcCell;
    if (!GetCellRect(m_clickedCell.row, m_clickedCell.col, &rcCell))
        return FALSE;
    StockEntry* pStock = NULL;
    if (nMode == 13)
    {
        // A row's stock: not in a grid sorted here (its order is not the
        // list's) nor on a later page.
        if (IsSortedLocally() || m_clickedCell.row < m_nFixedRows || m_nCurrentPage > 0)
            return FALSE;
        const ColumnRecord* pRecord = GetColumnRecord(m_clickedCell.col);
        if (pRecord != NULL && pRecord->m_wColumnId != kNameColumn)
            return FALSE;
        // Read before the loop, so the drop passes on the stock of the press even if messages
        // dispatched meanwhile change the current one.
        pStock = GetCurStock();
        if (pStock == NULL)
            return FALSE;
        m_nDragRow = m_clickedCell.row;
    }
    else
        m_nDragColumn = m_clickedCell.col;
    const int nHalfWidth = (rcCell.right - rcCell.left) / 2;
    const int nHalfHeight = (rcCell.bottom - rcCell.top) / 2;
    ::SetRectEmpty(&m_rcDragMarker);
    CreateDragPicture(nMode, rcCell);
    // The capture is the loop's condition and must be held before the loop starts; it also brings
    // in moves made outside the window.
    if (::GetCapture() != m_hWnd)
        SetCapture();
    // Tells whether the button's release was used up here instead of reaching the window's own
    // handler.
    m_bDragReleaseTaken = FALSE;
    int nDrop = -1;
    BOOL bMoved = FALSE;
    POINT ptLast = point;
    MSG msg;
    while (::GetCapture() == m_hWnd)
    {
        // PeekMessage lets the loop notice an empty queue and ask for the button itself.
        // GetAsyncKeyState knows the physical buttons, so with swapped buttons the main one is
        // VK_RBUTTON.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            // Nothing waits: with the button already up (its message taken
            // by someone else) the press was a click; else wait for input.
            if (::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) >= 0)
            {
                m_bDragReleaseTaken = TRUE;
                break;
            }
            ::WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT)
        {
            // The program ends: the quit goes back for the main loop.
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP)
            m_bDragReleaseTaken = TRUE;
        // The coordinates are relative to the window that got the message, so a release elsewhere
        // leaves ptLast at the last move.
        if ((msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) && msg.hwnd == m_hWnd)
        {
            // The cast to short keeps the sign left of or above the window: 0xFFF6 is -10, not
            // 65526.
            ptLast.x = (short)LOWORD(msg.lParam);
            ptLast.y = (short)HIWORD(msg.lParam);
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP ||
            (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
            break;
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR)
            continue;
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == m_hWnd)
        {
            // Moves made without the button (the one that comes with the
            // capture) drag nothing.
            if (!(msg.wParam & MK_LBUTTON))
                continue;
            ptLast.x = (short)LOWORD(msg.lParam);
            ptLast.y = (short)HIWORD(msg.lParam);
            // A heading moves sideways only; a row moved any way is dragged.
            if (ptLast.x != point.x || (nMode == 13 && ptLast.y != point.y))
                bMoved = TRUE;
            MoveDragPicture(ptLast, point);
            RECT rcDragged;
            // Both rectangles centre on the cursor, but a heading keeps its own height on the
            // screen. For a cell of 80 by 20 at top 0 and the cursor at (300, 150), a heading
            // covers 260 to 340 and 0 to 20, a row 260 to 340 and 140 to 160.
            if (nMode == 14)
                ::SetRect(&rcDragged, ptLast.x - nHalfWidth, rcCell.top, ptLast.x + nHalfWidth, rcCell.bottom);
            else
                ::SetRect(&rcDragged, ptLast.x - nHalfWidth, ptLast.y - nHalfHeight, ptLast.x + nHalfWidth,
                          ptLast.y + nHalfHeight);
            nDrop = DrawDragMarker(m_rcDragMarker, rcDragged);
            // The grid's own moves end here and do not reach OnMouseMove; timers and paints are
            // dispatched below, which keeps scrolling and painting alive.
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    DestroyDragPicture();
    StopAutoScroll();
    if (!::IsRectEmpty(&m_rcDragMarker))
    {
        RECT rcOld = m_rcDragMarker;
        ::InflateRect(&rcOld, 2, nMode == 13 ? 2 : 0);
        InvalidateRect(&rcOld, FALSE);
        ::SetRectEmpty(&m_rcDragMarker);
    }
    // Copied because the members return to -1, no drag, before the move is carried out.
    const int nDraggedColumn = m_nDragColumn;
    const int nDraggedRow = m_nDragRow;
    m_nDragColumn = -1;
    m_nDragRow = -1;
    // A press without movement is left to the caller as a click, with m_clickedCell still set.
    if (!bMoved)
    {
        m_nMouseMode = 0;
        return FALSE;
    }
    if (nMode == 14)
    {
        // -1 means no marker was ever placed, and the column's own place changes nothing.
        if (nDrop >= 0 && nDrop != nDraggedColumn)
            MoveColumn(nDraggedColumn, nDrop);
    }
    else
        DropDraggedRow(ptLast, nDraggedRow, pStock);
    m_nMouseMode = 0;
    m_clickedCell.row = m_clickedCell.col = -1;
    return TRUE;
}

// A release on a data row moves the stock within the list; one on the fixed rows, on empty space
// or outside the grid offers it to the linked view. Returns FALSE when the row falls on itself,
// the list refuses the move or there is no linked window.
BOOL CKqGridCtrl::DropDraggedRow(POINT ptClient, int nDraggedRow, StockEntry* pStock)
{
    RECT rcGrid;
    GetGridRect(&rcGrid);
    if (::PtInRect(&rcGrid, ptClient))
    {
        const GridCellPos target = GetCellFromPt(ptClient.x, ptClient.y, TRUE);
        if (IsCellValid(target) && target.row >= m_nFixedRows)
            return target.row != nDraggedRow && MoveStockInList(nDraggedRow, target.row, 0) != 0;
    }
    // Out of the grid: the stock goes to the linked view.
    if (!FindLinkedView() || m_pLinkedView == NULL || m_pLinkedView->m_hWnd == NULL)
        return FALSE;
    // The structure lives on this stack frame, so it must go with SendMessage, which returns after
    // the receiver has finished; a posted message would carry a dangling pointer.
    GridStockDrag drag = {1, this, pStock};
    m_pLinkedView->SendMessage(WM_GRID_STOCK_DROP, (WPARAM)m_hWnd, (LPARAM)&drag);
    return TRUE;
}
