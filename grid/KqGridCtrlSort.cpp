// The grid control's own sort: the data rows ordered in place by the texts
// of one column, as a heading click asks for it. Value columns compare as
// numbers, text columns byte by byte; rows move as whole row objects, so a
// cell keeps its row's other cells and the focus follows its cell.
#include "grid/KqGridCtrl.h"
#include "grid/ColumnRecord.h"
#include "grid/GridRow.h"
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Bits of the sort format (the column's mask word).
const DWORD kSortNumeric = 0x20000 | 0x40000;
const DWORD kSortAbsolute = 0x800000;
const DWORD kSortRefused = 0x100000;

} // namespace

int CKqGridCtrl::CompareCellTexts(LPCSTR lpszFirst, LPCSTR lpszSecond)
{
    if (lpszFirst == NULL)
        lpszFirst = "";
    if (lpszSecond == NULL)
        lpszSecond = "";
    if (!(m_dwSortFormat & kSortNumeric))
    {
        const int n = strcmp(lpszFirst, lpszSecond);   // unsigned bytes
        return n < 0 ? -1 : (n > 0 ? 1 : 0);
    }
    double x = atof(lpszFirst), y = atof(lpszSecond);
    if (m_dwSortFormat & kSortAbsolute)
        x = fabs(x), y = fabs(y);
    // The numeric order runs the other way round from the text order.
    return x == y ? 0 : (x > y ? -1 : 1);
}

void CKqGridCtrl::SwapRows(int nFirst, int nSecond)
{
    if (nFirst == nSecond || nFirst < 0 || nSecond < 0 || nFirst >= m_rows.GetSize() ||
        nSecond >= m_rows.GetSize())
        return;
    // A row keeps the texts of its place: both are made before they move.
    GetRow(nFirst);
    GetRow(nSecond);
    void* pRow = m_rows[nFirst];
    m_rows[nFirst] = m_rows[nSecond];
    m_rows[nSecond] = pRow;
    if (nFirst < m_rowHeights.GetSize() && nSecond < m_rowHeights.GetSize())
    {
        const UINT nHeight = m_rowHeights[nFirst];
        m_rowHeights[nFirst] = m_rowHeights[nSecond];
        m_rowHeights[nSecond] = nHeight;
    }
}

BOOL CKqGridCtrl::SortTextItems(int nCol, BOOL bAscending, int nLow, int nHigh)
{
    if (nCol < 0 || nCol >= m_nCols)
        return FALSE;
    if (nHigh == -1)
        nHigh = m_nRows - 1;
    if (nLow < 0 || nHigh >= m_nRows || nLow >= nHigh)
        return FALSE;
    const CString strPivot = GetItemText((nLow + nHigh) / 2, nCol);
    int i = nLow, j = nHigh;
    while (i <= j)
    {
        if (bAscending)
        {
            while (i < nHigh && CompareCellTexts(GetItemText(i, nCol), strPivot) > 0)
                i++;
            while (j > nLow && CompareCellTexts(GetItemText(j, nCol), strPivot) < 0)
                j--;
        }
        else
        {
            while (i < nHigh && CompareCellTexts(GetItemText(i, nCol), strPivot) < 0)
                i++;
            while (j > nLow && CompareCellTexts(GetItemText(j, nCol), strPivot) > 0)
                j--;
        }
        if (i <= j)
        {
            if (CompareCellTexts(GetItemText(i, nCol), GetItemText(j, nCol)) != 0)
                SwapRows(i, j);
            i++;
            j--;
        }
    }
    if (nLow < j)
        SortTextItems(nCol, bAscending, nLow, j);
    if (i < nHigh)
        SortTextItems(nCol, bAscending, i, nHigh);
    return TRUE;
}

BOOL CKqGridCtrl::SortByColumn(int nCol, BOOL bAscending, BOOL bKeepFocus)
{
    ColumnRecord* pRecord = (ColumnRecord*)GetItemData(0, nCol);
    if (pRecord == NULL || m_hWnd == NULL || !IsWindowVisible())
        return FALSE;
    m_dwSortFormat = pRecord->mask != NULL ? *pRecord->mask : 0;
    if (m_dwSortFormat & kSortRefused)
        return FALSE;
    ClearSelection();
    const GridCellPos focus = m_focusCell;
    CGridCell* pFocusCell = GetCell(focus.row, focus.col);
    const BOOL bSorted = SortTextItems(nCol, bAscending, m_nFixedRows, -1);
    int nRow = focus.row;
    if (bSorted && bKeepFocus && pFocusCell != NULL && m_nRowPaging)
        return bSorted;
    if (bSorted && bKeepFocus && pFocusCell != NULL)
    {
        // The focus stays with its cell, as far from the top as it was.
        for (int r = m_nFixedRows; r < m_nRows; r++)
            if (GetCell(r, focus.col) == pFocusCell)
            {
                const GridCellPos topLeft = GetTopLeftNonFixedCell();
                int nDistance = focus.row - topLeft.row;
                if (topLeft.row < 0 || nDistance < 1 || nDistance >= r)
                    nDistance = 0;
                ScrollToRow(r, nDistance + 1);
                nRow = r;
                break;
            }
    }
    if (nRow >= 0 && nRow < m_nRows)
        SetFocusCell(nRow < m_nFixedRows ? m_nFixedRows : nRow, nCol < m_nFixedCols ? m_nFixedCols : nCol);
    return bSorted;
}

void CKqGridCtrl::ClickFixedCell(GridCellPos cell, int nDirection)
{
    if (!IsCellValid(cell.row, cell.col) || VetoHeadingClick(cell))
        return;
    // Grids that select cells take a heading click as a selection: all
    // from a fixed column's heading, else the column.
    if (!(m_dwStyle & GVS_LIST_MODE))
    {
        m_nMouseMode = cell.col < m_nFixedCols ? 1 : 2;
        OnSelecting(cell);
        return;
    }
    if (!(m_dwStyle & GVS_SORT_MARKING))
        return;
    HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    if (nDirection != -1)
        m_bAscending = nDirection != 0 ? 1 : 0;
    else if (cell.col == m_nSortColumn)
        m_bAscending = m_bAscending ? 0 : 1;
    else
    {
        m_bAscending = 1;
        m_nSortColumn = (short)cell.col;
    }
    SortByColumn(m_nSortColumn, m_bAscending, TRUE);
    UpdateRowNumbers();
    Refresh();
    ::SetCursor(hOld);
}
