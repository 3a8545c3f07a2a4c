// The grid control's left mouse button: a press takes the focus and moves
// the focus cell to a data cell; a click on a column heading (press and
// release) sorts by that column through ClickFixedCell, which report grids
// override to rank on the server.
#include "grid/KqGridCtrl.h"

void CKqGridCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_ptLeftClick = point;
    m_ptLastMouse = point;
    const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
    if (::GetFocus() != m_hWnd)
        SetFocus();
    m_clickedCell = cell;
    if (!IsCellValid(cell))
    {
        m_clickedCell.row = m_clickedCell.col = -1;
        return;
    }
    // A heading's own button-up is the heading click.
    if (cell.row < m_nFixedRows)
        return;
    m_selectionStart = (nFlags & MK_SHIFT) ? m_focusCell : cell;
    const int nRow = cell.row < m_nFixedRows ? m_nFixedRows : cell.row;
    const int nCol = cell.col < m_nFixedCols ? m_nFixedCols : cell.col;
    if (nRow != m_focusCell.row || nCol != m_focusCell.col)
    {
        // The highlight moves with the focus row, as with the keys.
        const int nOldRow = m_focusCell.row;
        if (nOldRow != nRow && nOldRow >= m_nFixedRows && nOldRow < m_nRows)
        {
            SetRowsHighlight(NULL, nOldRow, nOldRow, FALSE, 0);
            RedrawRow(nOldRow);
        }
        SetRowsHighlight(NULL, nRow, nRow, TRUE, 0);
        SetFocusCell(nRow, nCol);
        RedrawRow(nRow);
    }
}

void CKqGridCtrl::OnLButtonUp(UINT, CPoint)
{
    const GridCellPos cell = m_clickedCell;
    m_clickedCell.row = m_clickedCell.col = -1;
    m_nMouseMode = 0;
    if (!IsCellValid(cell) || cell.row >= m_nFixedRows || HasTitleRow())
        return;
    if (CanSortColumn(cell.row, cell.col))
        ClickFixedCell(cell, -1);
}
