// The grid control's mouse moves: the row and column edges under the cursor
// (resize cursors), the tracking line of a resize, the wheel (posted arrow
// keys) and the drag of a column heading to another place.
#include "grid/KqGridCtrl.h"
#include "grid/GridColors.h"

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
    if (cell.col > 0 && point.x <= origin.x + m_nResizeMargin)
    {
        // The left edge of a scrolling column belongs to the column shown
        // before it.
        if (cell.col == m_nFixedCols && cell.col > 0)
            return m_nFixedCols - 1;
        const GridCellPos topLeft = GetTopLeftNonFixedCell();
        return cell.col == topLeft.col ? m_nFixedCols - 1 : cell.col - 1;
    }
    return -1;
}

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
        const GridCellPos topLeft = GetTopLeftNonFixedCell();
        return cell.row == topLeft.row && cell.row >= m_nFixedRows ? m_nFixedRows - 1 : cell.row - 1;
    }
    return -1;
}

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

void CKqGridCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    RECT rcGrid;
    GetGridRect(&rcGrid);
    if (!::PtInRect(&rcGrid, point) && m_nMouseMode != 12)
        return;
    if (m_nMouseMode == 13 || m_nMouseMode == 14)
        return;
    if (nFlags & MK_LBUTTON)
    {
        if (IsCellValid(m_clickedCell))
        {
            if (m_nMouseMode == 7)
            {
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
        }
        m_ptLastMouse = point;
        return;
    }
    if (HasTitleRow())
        return;
    const int nOldMode = m_nMouseMode;
    if (point.y < GetFixedRowsHeight() && (m_dwStyle & GVS_COLUMN_RESIZE))
    {
        const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
        if (IsCellValid(cell) && !CanResizeColumn(cell.row, cell.col))
            return;
        if (HitColumnEdge(point) >= 0)
        {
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
    if (m_nMouseMode != 0)
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    m_nMouseMode = 0;
    m_ptLastMouse = point;
}

BOOL CKqGridCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest != HTCLIENT)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    if (m_nMouseMode == 6 || m_nMouseMode == 7)
        ::SetCursor(::LoadCursor(NULL, IDC_SIZENS));
    else if (m_nMouseMode == 8 || m_nMouseMode == 9)
        ::SetCursor(::LoadCursor(NULL, IDC_SIZEWE));
    else if (m_nMouseMode != 12)
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    return TRUE;
}

BOOL CKqGridCtrl::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // The wheel moves the focus row as the arrow keys do.
    const int n = m_nWheelLines * (int)zDelta / WHEEL_DELTA;
    const UINT nKey = n > 0 ? VK_UP : VK_DOWN;
    for (int i = 0; i < (n > 0 ? n : -n); i++)
        PostMessage(WM_KEYDOWN, nKey, 0);
    return TRUE;
}

void CKqGridCtrl::OnCaptureChanged(CWnd* pWnd)
{
    if (pWnd != this)
    {
        if (m_nAutoScrollTimer != 0 && m_hWnd != NULL)
            KillTimer(m_nAutoScrollTimer);
        m_nAutoScrollTimer = 0;
        if (m_nMouseMode == 12)
            m_nMouseMode = 0;
    }
    CWnd::OnCaptureChanged(pWnd);
}

// --- Heading drag -------------------------------------------------------------------------------

int CKqGridCtrl::DrawDragMarker(RECT& rcMarker, const RECT& rcDragged)
{
    const GridCellPos topLeft = GetTopLeftNonFixedCell();
    GridCellRange range;
    GetVisibleDataRange(range, NULL);
    const int nLastVisible = range.maxCol >= topLeft.col ? range.maxCol : m_nCols - 1;
    RECT rcGrid;
    GetGridRect(&rcGrid);
    int nTarget = -1;
    int xMarker = 0;
    for (int c = topLeft.col; c < nLastVisible || (c == nLastVisible && c == m_nCols - 1); c++)
    {
        POINT origin;
        if (!GetCellOrigin(0, c, &origin))
            break;
        const int nWidth = GetColumnWidth(c);
        if (c != m_nDragColumn && rcDragged.left >= origin.x - nWidth / 2 && rcDragged.left < origin.x + nWidth / 2)
        {
            nTarget = c;
            xMarker = origin.x;
            break;
        }
        if (c == m_nCols - 1 && rcDragged.right > origin.x + nWidth)
        {
            nTarget = c;
            xMarker = origin.x + nWidth;
            break;
        }
    }
    if (nTarget < 0)
        return nLastVisible;
    if (!::IsRectEmpty(&rcMarker))
    {
        RECT rcOld = rcMarker;
        ::InflateRect(&rcOld, 1, 0);
        InvalidateRect(&rcOld, FALSE);
        UpdateWindow();
    }
    ::SetRect(&rcMarker, xMarker, rcGrid.top, xMarker + 3, rcGrid.bottom + ::GetSystemMetrics(SM_CYHSCROLL));
    CClientDC dc(this);
    dc.FillSolidRect(&rcMarker, GridColor(GRIDCOLOR_BACKGROUND) ^ 0xFFFFFF);
    return nTarget;
}

BOOL CKqGridCtrl::DragCellOut(UINT, CPoint point)
{
    if (m_nMouseMode != 14 || !IsCellValid(m_clickedCell))
    {
        // Rows (their securities) are dragged by the report grids.
        return FALSE;
    }
    RECT rcCell;
    if (!GetCellRect(m_clickedCell.row, m_clickedCell.col, &rcCell))
        return FALSE;
    m_nDragColumn = m_clickedCell.col;
    const int nHalf = (rcCell.right - rcCell.left) / 2;
    ::SetRectEmpty(&m_rcDragMarker);
    if (::GetCapture() != m_hWnd)
        SetCapture();
    int nDrop = -1;
    BOOL bMovedSideways = FALSE;
    MSG msg;
    while (::GetCapture() == m_hWnd)
    {
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            // Nothing waits: with the button already up (its message taken
            // by someone else) the press was a click; else wait for input.
            if (::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) >= 0)
                break;
            ::WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT)
        {
            // The program ends: the quit goes back for the main loop.
            ::PostQuitMessage((int)msg.wParam);
            break;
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
            const int x = (short)LOWORD(msg.lParam);
            if (x != point.x)
                bMovedSideways = TRUE;
            RECT rcDragged;
            ::SetRect(&rcDragged, x - nHalf, rcCell.top, x + nHalf, rcCell.bottom);
            nDrop = DrawDragMarker(m_rcDragMarker, rcDragged);
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (!::IsRectEmpty(&m_rcDragMarker))
    {
        RECT rcOld = m_rcDragMarker;
        ::InflateRect(&rcOld, 2, 0);
        InvalidateRect(&rcOld, FALSE);
        ::SetRectEmpty(&m_rcDragMarker);
    }
    const int nDragged = m_nDragColumn;
    m_nDragColumn = -1;
    if (!bMovedSideways)
    {
        m_nMouseMode = 0;
        return FALSE;
    }
    if (nDrop >= 0 && nDrop != nDragged)
        MoveColumn(nDragged, nDrop);
    m_nMouseMode = 0;
    m_clickedCell.row = m_clickedCell.col = -1;
    return TRUE;
}
