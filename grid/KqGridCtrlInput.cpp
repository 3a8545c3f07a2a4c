// The grid control's mouse buttons: a press takes the focus and moves the
// focus cell to a data cell, starts a row or column resize over an edge, or
// a heading drag; the release ends the resize or acts as a heading click
// (ClickFixedCell, which report grids override to rank on the server); a
// double click on an edge fits the column or row to its contents.
#include "grid/KqGridCtrl.h"
#include "grid/ColumnRecord.h"
#include "base/PublicData.h"
#include "controls/KqDataTip.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

namespace {

// OnMarkerClick answers only in the column whose record carries this id.
const WORD kIconColumn = 10076;
const UINT kCmdTechnicalAnalysis = 30012;   // 技术分析
const UINT kCmdTrendChart = 30013;          // 分时走势
// The floor for a height set by dragging a row edge, in pixels; EndResize applies it to heading
// rows and data rows alike.
const int kMinRowHeight = 20;

} // namespace

// m_nMouseMode carries the press over to OnLButtonUp. On entry 8 or 6 lets a press over a column
// or row edge become a resize (9 or 7); 10 marks a press on the focus cell, 14 a heading drag, 13
// a row drag, 3 or 4 an ordinary press. The tests run in a fixed order, and the early returns keep
// a press from starting two of these.
void CKqGridCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (CWnd* pOwner = GetOwnerView())
        if (pOwner->IsKindOf(RUNTIME_CLASS(CView)))
            ActivateInFrame((CView*)pOwner);
    if (IsContextHelpMode())
        return;
    const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
    if (!IsCellValid(cell))
    {
        // With no valid clicked cell, the button-up neither acts as a heading click nor notifies
        // the parent.
        m_clickedCell.row = m_clickedCell.col = -1;
        if (::GetFocus() != m_hWnd)
            SetFocus();
        return;
    }
    m_ptLeftClick = point;
    m_ptLastMouse = point;
    m_clickedCell = cell;
    m_selectionStart = (nFlags & MK_SHIFT) ? m_focusCell : cell;
    if (::GetFocus() != m_hWnd)
        SetFocus();

    // The focus stays off fixed cells: with one fixed column, a press at row 5, column 0 gives
    // nCol 1. Only the row decides bDataCell, so such a press still counts as one on a data row.
    const int nRow = cell.row < m_nFixedRows ? m_nFixedRows : cell.row;
    const int nCol = cell.col < m_nFixedCols ? m_nFixedCols : cell.col;
    const BOOL bDataCell = cell.row >= m_nFixedRows;
    if (bDataCell && nRow == m_focusCell.row && nCol == m_focusCell.col)
    {
        SetRowsHighlight(NULL, nRow, nRow, TRUE, 0);
        RedrawRow(nRow);
        // Editing waits for the release, where mode 10 calls BeginCellEdit.
        m_nMouseMode = 10;
        // Near the edge of what is shown the press may select on: the
        // mouse is kept and the grid scrolls while it is outside.
        GridCellRange visible;
        GetVisibleDataRange(visible, NULL);
        const GridCellPos topLeft = GetTopLeftNonFixedCell();
        // The comparisons are strict, so border cells count as outside: with topLeft.row 1 and
        // visible.maxRow 20, only rows 2 to 19 pass, and the column must pass in the same way.
        const BOOL bInside = m_focusCell.row > topLeft.row && m_focusCell.row < visible.maxRow &&
                             m_focusCell.col > topLeft.col && m_focusCell.col < visible.maxCol;
        if (!bInside)
        {
            SetCapture();
            StartAutoScroll();
        }
        return;
    }
    if (bDataCell && (nRow != m_focusCell.row || nCol != m_focusCell.col))
    {
        // The highlight moves with the focus row, as with the keys.
        const int nOldRow = m_focusCell.row;
        // The old focus row can be -1, as mode 11 leaves it in OnLButtonUp, so it is checked
        // before use. A move within one row keeps the highlight.
        if (nOldRow != nRow && nOldRow >= m_nFixedRows && nOldRow < m_nRows)
        {
            SetRowsHighlight(NULL, nOldRow, nOldRow, FALSE, 0);
            RedrawRow(nOldRow);
        }
        SetFocusCell(nRow, nCol);
    }
    if (bDataCell && (nFlags & MK_RBUTTON))
    {
        // A right press on a data row ends here, before the capture, so it starts neither a resize
        // nor a drag.
        m_selectedCells.RemoveAll();
        m_prevSelectedCells.RemoveAll();
        SetRowsHighlight(NULL, nRow, nRow, TRUE, 0);
        RedrawRow(nRow);
        return;
    }

    // The capture brings the button-up here even if the mouse is let go outside the window;
    // OnLButtonUp gives it back.
    SetCapture();
    if (m_nMouseMode == 8 && cell.row < m_nFixedRows)
    {
        // A negative index means no edge was hit, and the press goes on as an ordinary one.
        m_nResizeIndex = HitColumnEdge(point);
        if (m_nResizeIndex >= 0)
        {
            m_nMouseMode = 9;
            // EndResize inverts the line at m_nTrackPos once more to take it away, so this must
            // hold the place where the line was last drawn.
            m_nTrackPos = point.x;
            InvertTrackLine(point.x, TRUE);
            POINT origin;
            // The cursor is held at or right of the column's left edge, so the width EndResize
            // computes cannot turn negative. ClipCursor takes screen coordinates, hence the
            // conversion. OnLButtonUp lifts the clip.
            if (GetCellOrigin(0, m_nResizeIndex, &origin))
            {
                RECT rcClip, rcGrid;
                GetGridRect(&rcGrid);
                ::SetRect(&rcClip, origin.x, rcGrid.top, rcGrid.right, rcGrid.bottom);
                ClientToScreen(&rcClip);
                ::ClipCursor(&rcClip);
            }
            return;
        }
    }
    if (m_nMouseMode == 6)
    {
        m_nResizeIndex = HitRowEdge(point);
        if (m_nResizeIndex >= 0)
        {
            m_nMouseMode = 7;
            m_nTrackPos = point.y;
            InvertTrackLine(point.y, FALSE);
            POINT origin;
            if (GetCellOrigin(m_nResizeIndex, 0, &origin))
            {
                RECT rcClip, rcGrid;
                GetGridRect(&rcGrid);
                ::SetRect(&rcClip, rcGrid.left, origin.y, rcGrid.right, rcGrid.bottom);
                ClientToScreen(&rcClip);
                ::ClipCursor(&rcClip);
            }
            return;
        }
    }

    m_prevSelectedCells.RemoveAll();
    if (nFlags & MK_CONTROL)
    {
        // With Ctrl the selection stays, and m_prevSelectedCells gets a copy of it as it was
        // before this press.
        for (POSITION pos = m_selectedCells.GetStartPosition(); pos != NULL;)
        {
            DWORD dwKey;
            GridCellPos value;
            m_selectedCells.GetNextAssoc(pos, dwKey, value);
            m_prevSelectedCells.SetAt(dwKey, value);
        }
    }
    else
    {
        // The selection goes, on the screen too.
        for (POSITION pos = m_selectedCells.GetStartPosition(); pos != NULL;)
        {
            DWORD dwKey;
            GridCellPos selected;
            m_selectedCells.GetNextAssoc(pos, dwKey, selected);
            // Only the state bits change inside the loop; the map is emptied after it, so the
            // position stays valid while walking.
            if (DWORD* pState = GetItemStatePtr(selected.row, selected.col))
            {
                *pState &= ~GVIS_SELECTED;
                InvalidateCell(selected);
            }
        }
        m_selectedCells.RemoveAll();
    }

    if (cell.row < m_nFixedRows && !HasTitleRow())
    {
        // A heading: a drag moves its column; a press released in place is
        // the heading click of the button-up.
        if (CanResizeColumn(cell.row, cell.col) && cell.col >= m_nFixedCols)
        {
            m_nMouseMode = 14;
            // FALSE means that no drag took place. The loop has used up the real button-up, so one
            // is sent; OnLButtonUp runs at once, while m_clickedCell still names the heading, and
            // mode 14 falls to its default case.
            if (!DragCellOut(nFlags, point))
                SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
            else if (::GetCapture() == m_hWnd)
                ::ReleaseCapture();
        }
        return;
    }
    BOOL bReleaseTaken = FALSE;
    if (cell.col < m_nFixedCols && cell.row >= m_nFixedRows && !HasTitleRow())
    {
        m_nMouseMode = 13;
        // Cleared before the loop, so that the value read afterwards belongs to this press and not
        // to an earlier drag.
        m_bDragReleaseTaken = FALSE;
        if (DragCellOut(nFlags, point))
        {
            if (::GetCapture() == m_hWnd)
                ::ReleaseCapture();
            return;
        }
        bReleaseTaken = m_bDragReleaseTaken;
    }
    // This replaces the 13 of a drag that did not happen.
    m_nMouseMode = (m_dwStyle & GVS_LIST_MODE) ? 3 : 4;
    SetRowsHighlight(NULL, nRow, nRow, TRUE, 0);
    RedrawRow(nRow);
    m_ptLastMouse = point;
    OnMarkerClick(nFlags, point);
    // A row pressed and released in place: the drag loop took the release,
    // which ends the click here.
    if (bReleaseTaken)
        SendMessage(WM_LBUTTONUP, nFlags & ~(MK_LBUTTON | MK_RBUTTON), MAKELPARAM(point.x, point.y));
}

// Finishes mode 9 (column) or 7 (row). A press released in place only removes the track line;
// sizes and scroll bars stay as they were.
void CKqGridCtrl::EndResize(CPoint point)
{
    const BOOL bMoved = point.x != m_ptLeftClick.x || point.y != m_ptLeftClick.y;
    if (m_nMouseMode == 9)
    {
        InvertTrackLine(m_nTrackPos, TRUE);
        POINT origin;
        if (bMoved && GetCellOrigin(0, m_nResizeIndex, &origin))
            SetColumnWidth(m_nResizeIndex, point.x - origin.x);
    }
    else
    {
        InvertTrackLine(m_nTrackPos, FALSE);
        POINT origin;
        if (bMoved && GetCellOrigin(m_nResizeIndex, 0, &origin))
        {
            int nHeight = point.y - origin.y;
            // A row starting at y 100 and released at y 112 would be 12 high and gets 20.
            if (nHeight < kMinRowHeight)
                nHeight = kMinRowHeight;
            CWinApp* pApp = AfxGetApp();
            // A heading row is resized alone. Dragging one data row gives its height to the data
            // rows together and makes it the default. Each case is stored under its own profile
            // key; without an application object the height applies but is not stored.
            if (m_nResizeIndex < m_nFixedRows)
            {
                SetRowHeight(m_nResizeIndex, nHeight);
                if (pApp != NULL)
                    pApp->WriteProfileInt("system", "表格头高度", nHeight);
            }
            else
            {
                SetRowHeights(nHeight, m_nFixedRows, m_nRows);
                m_nDefaultRowHeight = nHeight;
                if (pApp != NULL)
                    pApp->WriteProfileInt("system", "表格行高度", nHeight);
            }
        }
    }
    m_nResizeIndex = -1;
    if (bMoved)
    {
        UpdateScrollBars();
        Invalidate(FALSE);
    }
}

void CKqGridCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (IsContextHelpMode())
    {
        // What's this: the grid's help, shown where it was clicked.
        CString strText;
        // OnLButtonDown returned early in this mode, so there is no capture, clip or mouse mode to
        // undo.
        GetDisplaySettings()->GetHelpText(strText, GetName());
        POINT ptScreen = point;
        ClientToScreen(&ptScreen);
        ShowDataTipText(ptScreen.x, ptScreen.y, GetName(), strText, DATATIP_SHOW_NOW, this, FALSE);
        GetDisplaySettings()->ClearOptionBits(CONTEXT_HELP_SWITCH, 0);
        return;
    }
    CWnd::OnLButtonUp(nFlags, point);
    ::ClipCursor(NULL);
    if (::GetCapture() == m_hWnd)
    {
        ::ReleaseCapture();
        StopAutoScroll();
    }
    // Copied because the member is reset before the parent is notified.
    const GridCellPos cell = m_clickedCell;
    switch (m_nMouseMode)
    {
    case 10:
        BeginCellEdit(m_focusCell.row, m_focusCell.col, 1);
        break;
    case 11:
        ClearSelection();
        m_focusCell.row = m_focusCell.col = -1;
        break;
    case 7:
    case 9:
        EndResize(point);
        break;
    default:
        if (IsCellValid(cell) && cell.row < m_nFixedRows && !HasTitleRow())
        {
            if (m_focusCell.row >= m_nFixedRows && m_focusCell.row < m_nRows)
            {
                // The highlight goes even if CanSortColumn then refuses the click.
                SetRowsHighlight(NULL, m_focusCell.row, m_focusCell.row, FALSE, 0);
                RedrawRow(m_focusCell.row);
            }
            if (CanSortColumn(cell.row, cell.col))
                ClickFixedCell(cell, -1);
        }
        break;
    }
    m_nMouseMode = 0;
    m_clickedCell.row = m_clickedCell.col = -1;
    if (IsCellValid(cell))
    {
        // The cast leaves the high word zero, so the parent gets a command with notification code
        // 0. It is posted, so it is handled after this method has returned.
        CWnd* pNotify = GetParent();
        if (pNotify != NULL && pNotify->m_hWnd != NULL)
            pNotify->PostMessage(WM_COMMAND, (WPARAM)(WORD)GetDlgCtrlID(), (LPARAM)m_hWnd);
    }
}

void CKqGridCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (IsContextHelpMode())
        return;
    const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
    if (IsCellValid(cell) && cell.row >= m_nFixedRows)
    {
        // The left-button code moves the focus and highlight; the added flag tells it that this is
        // a right press.
        OnLButtonDown(nFlags | MK_RBUTTON, point);
        return;
    }
    CWnd::OnRButtonDown(nFlags, point);
}

void CKqGridCtrl::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (IsContextHelpMode())
    {
        // In help mode a right click passes the command to the main window, or clears the switch
        // itself when there is none.
        CWnd* pMain = AfxGetMainWnd();
        if (pMain != NULL && pMain->m_hWnd != NULL)
            pMain->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
        else
            GetDisplaySettings()->ClearOptionBits(CONTEXT_HELP_SWITCH, 0);
        return;
    }
    CWnd::OnRButtonUp(nFlags, point);
}

void CKqGridCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_nMouseMode == 8)
    {
        const int nCol = HitColumnEdge(point);
        if (nCol >= 0 && AutoSizeColumn(nCol, TRUE))
            Invalidate(FALSE);
    }
    else if (m_nMouseMode == 6)
    {
        const int nRow = HitRowEdge(point);
        if (nRow >= 0 && AutoSizeRow(nRow, TRUE))
            Invalidate(FALSE);
    }
    else if (m_nMouseMode == 0)
    {
        const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
        if (IsCellValid(cell) && cell.row >= m_nFixedRows)
        {
            // In a data column the first click has already put the focus on the cell. In a fixed
            // column the focus went to the first data column instead, so the clicked cell itself
            // is passed, and only in list mode.
            if (cell.col >= m_nFixedCols)
                BeginCellEdit(m_focusCell.row, m_focusCell.col, 1);
            else if (m_dwStyle & GVS_LIST_MODE)
                BeginCellEdit(cell.row, cell.col, 1);
        }
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

// Treats the icon column's cell as two buttons, each 16 pixels wide, and returns TRUE only when a
// command was posted.
BOOL CKqGridCtrl::OnMarkerClick(UINT, CPoint point)
{
    if (GetColumnIconBitmap() == NULL)
        return FALSE;
    const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
    const ColumnRecord* pRecord = IsCellValid(cell) ? GetColumnRecord(cell.col) : NULL;
    if (pRecord == NULL || pRecord->m_wColumnId != kIconColumn)
        return FALSE;
    POINT origin;
    if (!GetCellOrigin(cell.row, cell.col, &origin))
        return FALSE;
    const int nOffset = point.x - origin.x;
    // With the cell starting at x 200, a click at x 210 has offset 10 and posts 30012, one at x
    // 218 has offset 18 and posts 30013, and one at x 232 or beyond posts nothing.
    const UINT nCommand = nOffset < 16 ? kCmdTechnicalAnalysis : nOffset < 32 ? kCmdTrendChart : 0;
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (nCommand == 0 || pFrame == NULL || pFrame->m_hWnd == NULL)
        return FALSE;
    pFrame->PostMessage(WM_COMMAND, nCommand, 0);
    return TRUE;
}

// OnLButtonDown asks this before it drags a heading, not before it resizes at an edge.
BOOL CKqGridCtrl::CanResizeColumn(int, int)
{
    return TRUE;
}

BOOL CKqGridCtrl::CanOpenOnDblClk(UINT, CPoint)
{
    return TRUE;
}

// Empty here, so a release in mode 10 or a double click on a cell opens no editor in the base
// grid.
void CKqGridCtrl::BeginCellEdit(int, int, UINT)
{
}
