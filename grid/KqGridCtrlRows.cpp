// Rows, columns and sizes of the grid: counts (with the delayed freeing of
// rows cut off by a shrink), inserting, deleting, copying and moving, and
// row heights and column widths measured from the column records.
#include "grid/KqGridCtrl.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "fw/ClientDC.h"
#include <string.h>

namespace {

// Character widths are measured on a memory DC of the screen, kept for the
// painting thread: taking a window's DC for each measure costs a round trip
// to the window system, and the widths are the screen's all the same.
HDC MeasuringDC()
{
    static HDC s_hDC = NULL;
    static DWORD s_dwThread = 0;
    if (s_hDC == NULL)
    {
        s_hDC = ::CreateCompatibleDC(NULL);
        s_dwThread = ::GetCurrentThreadId();
    }
    // The first thread that gets here owns the DC. Other threads receive NULL, and FontCharWidth
    // then falls back to the window's DC.
    return s_dwThread == ::GetCurrentThreadId() ? s_hDC : NULL;
}

} // namespace

// m_rowsToFree is a copy of the complete row list, but only the entries from m_nFreeFirst up to
// m_nFreeEnd were cut off. The entries before them may still be live in m_rows and must not be
// deleted here. The range is reset to empty, so a second call does nothing.
void CKqGridCtrl::FreeWaitingRows()
{
    for (int i = m_nFreeFirst; i < m_nFreeEnd && i < m_rowsToFree.GetSize(); i++)
        delete (CGridRow*)m_rowsToFree[i];
    m_rowsToFree.RemoveAll();
    m_nFreeFirst = m_nFreeEnd = 0;
}

// Growing adds rows at the end; shrinking takes them off the end and leaves their deletion to
// FreeWaitingRows. A negative count is taken as 0, and the fixed row count and the focus cell are
// corrected so that neither points past the new end.
BOOL CKqGridCtrl::SetRowCount(int nRows)
{
    if (nRows < 0)
        nRows = 0;
    if (nRows == m_nRows)
        return TRUE;
    if (nRows < m_nFixedRows)
        m_nFixedRows = nRows;
    if (m_focusCell.row >= nRows)
        m_focusCell.row = m_focusCell.col = -1;
    const int nOld = m_nRows;
    if (nRows < nOld)
    {
        // The cut rows live on until the row-free timer: a paint or a
        // callback may still hold them.
        FreeWaitingRows();
        // The list can hold one cut at a time, so the earlier one was freed just before this copy
        // replaces it. Going from 10 rows to 6 copies all ten pointers and marks 6 to 9 for
        // deletion.
        m_rowsToFree.Copy(m_rows);
        m_nFreeFirst = nRows;
        m_nFreeEnd = nOld;
        // Without a window they wait for the next shrink or the grid's end.
        if (m_hWnd != NULL)
        {
            if (m_nRowFreeTimer != 0)
                KillTimer(m_nRowFreeTimer);
            m_nRowFreeTimer = SetTimer(GRID_TIMER_FREE_ROWS, GRID_FREE_ROWS_DELAY, NULL);
        }
    }
    m_rowHeights.SetSize(nRows);
    m_nRows = nRows;
    // This drops the cut pointers without deleting the rows, which now belong to m_rowsToFree.
    m_rows.SetSize(nRows);
    for (int i = nOld; i < nRows; i++)
    {
        m_rowHeights[i] = i < m_nFixedRows ? GetFixedRowHeight(i) : m_nDefaultRowHeight;
        // With rows on demand a data row starts as a NULL entry until MakeRow fills it; fixed rows
        // get their cells at once.
        if (m_bRowsOnDemand && i >= m_nFixedRows)
        {
            m_rows[i] = NULL;
            continue;
        }
        CGridRow* pRow = new CGridRow;
        pRow->SetSize(m_nCols);
        for (int c = 0; c < m_nCols; c++)
            pRow->SetAt(c, new CGridCell);
        m_rows[i] = pRow;
    }
    if (m_hWnd != NULL && (m_dwStyle & GVS_DRAWING))
        UpdateScrollBars();
    return TRUE;
}

// Widths and the cells of all made rows are kept at the same count. Rows that are not made yet are
// passed over, because MakeRow later gives them m_nCols cells anyway.
BOOL CKqGridCtrl::SetColumnCount(int nCols)
{
    if (nCols < 0)
        nCols = 0;
    if (nCols == m_nCols)
        return TRUE;
    if (nCols < m_nFixedCols)
        m_nFixedCols = nCols;
    if (m_focusCell.col >= nCols)
        m_focusCell.row = m_focusCell.col = -1;
    const int nOld = m_nCols;
    if (nCols < nOld && m_nRows > 0)
        for (int r = 0; r < m_nRows; r++)
        {
            CGridRow* pRow = PeekRow(r);
            for (int c = nCols; pRow != NULL && c < nOld; c++)
            {
                CGridCell* pCell = pRow->GetCellAt(c);
                // The cell's state is reset while the cell still exists and its row and column are
                // still valid, so this comes before the delete and before m_nCols changes.
                ResetCellState(pCell, r, c);
                delete pCell;
                pRow->SetAt(c, NULL);
            }
        }
    // The new count and the larger rows have to be in place before the loop below stores cells in
    // the added columns.
    m_nCols = nCols;
    m_colWidths.SetSize(nCols);
    for (int r = 0; r < m_nRows; r++)
        if (CGridRow* pRow = PeekRow(r))
            pRow->SetSize(nCols);
    for (int c = nOld; c < nCols; c++)
    {
        m_colWidths[c] = GetDefaultColumnWidth(c);
        for (int r = 0; r < m_nRows; r++)
            if (CGridRow* pRow = PeekRow(r))
                pRow->SetAt(c, CreateCell(r, c));
    }
    if (m_hWnd != NULL && (m_dwStyle & GVS_DRAWING))
    {
        UpdateScrollBars();
        Invalidate(FALSE);
    }
    return TRUE;
}

// Unlike SetRowCount, a negative count is refused rather than taken as 0. A focus cell that would
// fall into the fixed rows is cleared.
BOOL CKqGridCtrl::SetFixedRowCount(int nFixedRows)
{
    if (nFixedRows < 0)
        return FALSE;
    // m_nFixedRows still has its old value during this call, so rows added here beyond it start
    // with the default row height. SetColumnWidthsFromRecords gives fixed rows the heading height.
    if (m_nRows < nFixedRows)
        SetRowCount(nFixedRows);
    if (m_focusCell.row < nFixedRows)
        m_focusCell.row = m_focusCell.col = -1;
    m_nFixedRows = nFixedRows;
    if (m_hWnd != NULL && (m_dwStyle & GVS_DRAWING))
        Invalidate(FALSE);
    return TRUE;
}

BOOL CKqGridCtrl::SetFixedColumnCount(int nFixedCols)
{
    if (nFixedCols < 0)
        return FALSE;
    if (m_nCols < nFixedCols)
        SetColumnCount(nFixedCols);
    if (m_focusCell.col < nFixedCols)
        m_focusCell.row = m_focusCell.col = -1;
    m_nFixedCols = nFixedCols;
    if (m_hWnd != NULL && (m_dwStyle & GVS_DRAWING))
        Invalidate(FALSE);
    return TRUE;
}

// An index of -1 appends; otherwise the new row goes before an existing one, and an index equal to
// the row count is refused with -1. The row gets its cells at once, even when rows are made on
// demand.
int CKqGridCtrl::InsertRow(LPCSTR lpszHeading, int nIndex)
{
    if (nIndex >= 0 && nIndex >= m_nRows)
        return -1;
    // The heading text is written to column 0, so there must be at least one column.
    if (m_nCols == 0)
        SetColumnCount(1);
    CGridRow* pRow = new CGridRow;
    if (nIndex == -1)
    {
        nIndex = m_nRows;
        m_rowHeights.Add(0);
        m_rows.Add(pRow);
    }
    else
    {
        m_rowHeights.InsertAt(nIndex, (UINT)0);
        m_rows.InsertAt(nIndex, pRow);
    }
    // The row is counted and filled with cells before SetItemText addresses it by its index.
    m_nRows++;
    pRow->SetSize(m_nCols);
    for (int c = 0; c < m_nCols; c++)
        pRow->SetAt(c, CreateCell(nIndex, c));
    SetItemText(nIndex, 0, lpszHeading);
    m_rowHeights[nIndex] = m_nDefaultRowHeight;
    UpdateScrollBars();
    return nIndex;
}

// Deleting many rows updates the scroll bars once at the end.
static int s_nBatchDelete = 0;

BOOL CKqGridCtrl::DeleteRow(int nIndex)
{
    // A row that waits for its cells is deleted as well.
    if (nIndex < 0 || nIndex >= m_nRows || nIndex >= m_rows.GetSize())
        return FALSE;
    // The selection is cleared while the row's cells still exist and the indices still match.
    ClearSelection();
    delete (CGridRow*)m_rows[nIndex];
    m_rows.RemoveAt(nIndex);
    m_rowHeights.RemoveAt(nIndex);
    m_nRows--;
    // Deleting a fixed row makes the fixed area smaller, so that no data row slides into it.
    if (nIndex < m_nFixedRows)
        m_nFixedRows--;
    // The focus goes away with its own row; below the deleted row it moves up by one to stay on
    // the same cell.
    if (m_focusCell.row == nIndex)
        m_focusCell.row = m_focusCell.col = -1;
    else if (m_focusCell.row > nIndex)
        m_focusCell.row--;
    if (s_nBatchDelete == 0)
        UpdateScrollBars();
    return TRUE;
}

BOOL CKqGridCtrl::DeleteDataRows()
{
    s_nBatchDelete++;
    // Runs from the bottom so that a deletion does not shift the rows still to come. With 5 rows,
    // 1 of them fixed, DeleteRow refuses index 5 and then deletes 4, 3, 2 and 1.
    for (int i = m_nRows; i >= m_nFixedRows; i--)
        DeleteRow(i);
    s_nBatchDelete--;
    m_nSortColumn = -1;
    UpdateScrollBars();
    return TRUE;
}

// Leaves no rows and no columns, fixed ones included. Rows that wait in m_rowsToFree have already
// left m_rows, so they are not deleted twice.
BOOL CKqGridCtrl::DeleteAllItems(BOOL bRedraw)
{
    ResizePageList(0);
    m_nPageCount = 0;
    if (bRedraw)
    {
        ClearSelection();
        m_focusCell.row = m_focusCell.col = -1;
    }
    m_rowHeights.RemoveAll();
    m_colWidths.RemoveAll();
    for (INT_PTR i = 0; i < m_rows.GetSize(); i++)
        delete (CGridRow*)m_rows[i];
    m_rows.RemoveAll();
    m_focusCell.row = m_focusCell.col = -1;
    m_nRows = m_nCols = m_nFixedRows = m_nFixedCols = 0;
    if (bRedraw)
        UpdateScrollBars();
    return TRUE;
}

// Widths, cells and column records are parallel lists, and the new column enters all three at the
// same index. Returns that index, -1 for an index outside the columns, or -2 if the grid already
// has a column with this id.
int CKqGridCtrl::InsertGridColumn(WORD wColumnId, int nIndex, BOOL bRedraw)
{
    if (nIndex >= 0 && nIndex >= m_nCols)
        return -1;
    if (GetColumnById(wColumnId) != NULL)
        return -2;
    // The two refusals above come before any change, so a refused call leaves the grid as it was.
    const int nWidth = GetColumnWidthForId(wColumnId);
    ClearSelection();
    if (m_nRows == 0)
        SetRowCount(1);
    if (nIndex == -1)
    {
        nIndex = m_nCols;
        m_colWidths.Add((UINT)nWidth);
        for (int r = 0; r < m_nRows; r++)
            if (CGridRow* pRow = PeekRow(r))
                pRow->Add(CreateCell(r, nIndex));
    }
    else
    {
        m_colWidths.InsertAt(nIndex, (UINT)nWidth);
        for (int r = 0; r < m_nRows; r++)
            if (CGridRow* pRow = PeekRow(r))
                pRow->InsertAt(nIndex, CreateCell(r, nIndex));
    }
    m_nCols++;
    InsertColumn(wColumnId, nIndex);
    if (bRedraw)
        UpdateScrollBars();
    return nIndex;
}

// The catalogue holds widths in characters. The wider of the two fonts counts, because the column
// may end up among the fixed or the data columns: 8 characters at 7 and 9 pixels give 72.
int CKqGridCtrl::GetColumnWidthForId(WORD wColumnId)
{
    const int nFixedChar = FontCharWidth(GetGridFont(GRIDFONT_FIXED_COLUMNS));
    const int nDataChar = FontCharWidth(GetGridFont(GRIDFONT_DATA));
    ColumnRecord record(wColumnId);
    return GetColumnCatalogueWidth(&record) * (nFixedChar > nDataChar ? nFixedChar : nDataChar);
}

// Inserts a copy of a column, with cells, width and column record, before nIndex or at the end for
// -1, and returns the copy's index. A source at or to the right of nIndex moves one place to the
// right.
int CKqGridCtrl::CopyGridColumn(int nSource, int nIndex, BOOL bRedraw)
{
    if (nIndex >= 0 && nIndex >= m_nCols)
        return -1;
    ClearSelection();
    if (m_nRows == 0)
        SetRowCount(1);
    const int nWidth = GetColumnWidth(nSource);
    const int nNew = nIndex == -1 ? m_nCols : nIndex;
    for (int r = 0; r < m_nRows; r++)
    {
        // A row that waits for its cells gets them in the new layout.
        CGridRow* pRow = PeekRow(r);
        if (pRow == NULL)
            continue;
        CGridCell* pCell = CreateCell(r, nNew);
        // The source cell is read before the insertion into the row, while nSource still names the
        // right cell.
        if (CGridCell* pSource = pRow->GetCellAt(nSource))
            pCell->CopyFrom(*pSource);
        if (nIndex == -1)
            pRow->Add(pCell);
        else
            pRow->InsertAt(nIndex, pCell);
    }
    if (nIndex == -1)
        m_colWidths.Add((UINT)nWidth);
    else
        m_colWidths.InsertAt(nIndex, (UINT)nWidth);
    m_nCols++;
    InsertColumnCopy(nSource, nIndex);
    if (bRedraw)
        UpdateScrollBars();
    return nNew;
}

// Removes the column from the cells, the widths and the column records, which have to stay in
// step. The result is 0 in all cases, so it does not tell whether a column was deleted.
int CKqGridCtrl::DeleteGridColumn(int nIndex, BOOL bRedraw)
{
    if (nIndex < 0 || nIndex >= m_nCols)
        return 0;
    ClearSelection();
    for (int r = 0; r < m_nRows; r++)
    {
        CGridRow* pRow = PeekRow(r);
        if (pRow == NULL)
            continue;
        CGridCell* pCell = pRow->GetCellAt(nIndex);
        ResetCellState(pCell, r, nIndex);
        delete pCell;
        pRow->RemoveAt(nIndex);
    }
    m_colWidths.RemoveAt(nIndex);
    m_nCols--;
    if (nIndex < m_nFixedCols)
        m_nFixedCols--;
    DeleteColumn(nIndex);
    if (bRedraw)
        UpdateScrollBars();
    return 0;
}

// Moves by inserting a copy and deleting the original. nTo counts in the old order and names the
// column to insert before, so nFrom + 1 would change nothing and is refused. Moving 2 to 5 leaves
// the column at 4; moving 5 to 2 leaves it at 2. Fixed columns neither move nor serve as a target.
BOOL CKqGridCtrl::MoveColumn(int nFrom, int nTo)
{
    const int nLast = m_nCols - 1;
    if (nFrom < m_nFixedCols || nFrom > nLast || nTo < m_nFixedCols || nTo > nLast || nTo == nFrom ||
        nTo == nFrom + 1)
        return FALSE;
    if (CopyGridColumn(nFrom, nTo, FALSE) < 0)
        return TRUE;
    // The sort column follows its column.
    if (m_nSortColumn == nFrom)
        m_nSortColumn = (short)(nFrom < nTo ? nTo - 1 : nTo);
    else if (nFrom < nTo && m_nSortColumn > nFrom && m_nSortColumn < nTo)
        m_nSortColumn--;
    else if (nFrom > nTo && m_nSortColumn >= nTo && m_nSortColumn < nFrom)
        m_nSortColumn++;
    // When the copy was inserted to the left of the original, the original now stands one place
    // further right.
    DeleteGridColumn(nFrom > nTo ? nFrom + 1 : nFrom, FALSE);
    UpdateScrollBars();
    if (m_hWnd != NULL)
        Invalidate(FALSE);
    OnColumnMoved();
    return TRUE;
}

// A row outside the grid counts as 0, so sums over rows are not disturbed; GetColumnWidth returns
// -1 instead.
int CKqGridCtrl::GetRowHeight(int nRow) const
{
    return nRow >= 0 && nRow < m_nRows && nRow < m_rowHeights.GetSize() ? (int)m_rowHeights[nRow] : 0;
}

int CKqGridCtrl::GetColumnWidth(int nCol) const
{
    return nCol >= 0 && nCol < m_nCols && nCol < m_colWidths.GetSize() ? (int)m_colWidths[nCol] : -1;
}

BOOL CKqGridCtrl::SetRowHeight(int nRow, int nHeight)
{
    if (nRow < 0 || nRow >= m_nRows || nHeight <= 0)
        return FALSE;
    m_rowHeights[nRow] = (UINT)nHeight;
    return TRUE;
}

// Sets the rows from nFirst up to but not including nEnd; -1 stands for the first row and for the
// end of the grid. A height of 0 or less changes nothing but still returns TRUE for a valid range.
BOOL CKqGridCtrl::SetRowHeights(int nHeight, int nFirst, int nEnd)
{
    if (nFirst == -1)
        nFirst = 0;
    if (nEnd == -1)
        nEnd = m_nRows;
    if (nFirst < 0 || nFirst >= nEnd || nEnd > m_nRows)
        return FALSE;
    if (nHeight > 0)
        for (int r = nFirst; r < nEnd; r++)
            m_rowHeights[r] = (UINT)nHeight;
    return TRUE;
}

// Unlike a row height, a width of 0 is accepted. The grid keeps the exact pixels, while the
// catalogue receives whole characters.
BOOL CKqGridCtrl::SetColumnWidth(int nCol, int nWidth)
{
    if (nCol < 0 || nCol >= m_nCols || nWidth < 0)
        return FALSE;
    m_colWidths[nCol] = (UINT)nWidth;
    if (ColumnRecord* pRecord = GetColumnRecord(nCol))
    {
        const int nChar = GetCharWidth(nCol);
        // Rounded up so that the catalogue width is not narrower than the column: 100 pixels at 8
        // per character give 107 / 8 = 13.
        if (nChar > 0)
            SetColumnCatalogueWidth(pRecord, (nWidth + nChar - 1) / nChar);
    }
    const int nHeading = MeasureHeadingRow();
    if (nHeading != 0 && m_nRows > 0)
        m_rowHeights[0] = (UINT)nHeading;
    return TRUE;
}

int CKqGridCtrl::GetFixedRowsHeight() const
{
    int nHeight = 0;
    for (int r = 0; r < m_nFixedRows; r++)
        nHeight += GetRowHeight(r);
    return nHeight;
}

int CKqGridCtrl::GetFixedColumnsWidth() const
{
    int nWidth = 0;
    for (int c = 0; c < m_nFixedCols; c++)
        nWidth += GetColumnWidth(c);
    return nWidth;
}

int CKqGridCtrl::GetTotalRowsHeight() const
{
    int nHeight = 0;
    for (int r = 0; r < m_nRows; r++)
        nHeight += GetRowHeight(r);
    return nHeight;
}

int CKqGridCtrl::GetTotalColumnsWidth() const
{
    int nWidth = 0;
    for (int c = 0; c < m_nCols; c++)
        nWidth += GetColumnWidth(c);
    return nWidth;
}

int CKqGridCtrl::GetFixedRowHeight(int)
{
    return m_nHeadingHeight;
}

int CKqGridCtrl::GetDefaultRowHeight(int)
{
    return m_nDefaultRowHeight;
}

int CKqGridCtrl::GetDefaultColumnWidth(int)
{
    return m_nDefaultColumnWidth;
}

// Measures the digit 0 as the width of one character. A null font stands for the system font.
int CKqGridCtrl::FontCharWidth(CFont* pFont)
{
    // The width of the last font measured is kept with the font's whole
    // description: a handle reused for another font is measured again.
    static LOGFONTA s_lastFont;
    static int s_nLastWidth = -1;
    HGDIOBJ hFont = pFont != NULL ? pFont->GetSafeHandle() : ::GetStockObject(SYSTEM_FONT);
    HDC hMeasure = MeasuringDC();
    LOGFONTA font;
    // memcmp compares all bytes of the structure, so it starts from zeros to keep stray bytes from
    // making equal fonts differ.
    memset(&font, 0, sizeof(font));
    // Requiring the measuring DC also keeps the two statics to the thread that owns it; other
    // threads measure each time.
    const bool bKnown =
        hMeasure != NULL && hFont != NULL && ::GetObjectA(hFont, sizeof(font), &font) == sizeof(font);
    if (bKnown && s_nLastWidth >= 0 && memcmp(&font, &s_lastFont, sizeof(font)) == 0)
        return s_nLastWidth;
    HDC hDC = hMeasure != NULL ? hMeasure : ::GetDC(m_hWnd);
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(hDC, "0", 1, &size);
    ::SelectObject(hDC, hOld);
    // Only a DC taken from the window is released; the measuring DC is kept for the next call.
    if (hMeasure == NULL)
        ::ReleaseDC(m_hWnd, hDC);
    if (bKnown)
    {
        s_lastFont = font;
        s_nLastWidth = size.cx;
    }
    return size.cx;
}

int CKqGridCtrl::GetCharWidth(int nCol)
{
    return FontCharWidth(GetGridFont(nCol < m_nFixedCols ? GRIDFONT_FIXED_COLUMNS : GRIDFONT_DATA));
}

// Returns the height row 0 needs for the tallest column title, or 0 if nothing could be measured.
// Callers take 0 as a reason to leave the height alone.
int CKqGridCtrl::MeasureHeadingRow()
{
    if (m_nRows == 0 || m_hWnd == NULL)
        return 0;
    HDC hDC = ::GetDC(m_hWnd);
    CFont* pFont = GetGridFont(GRIDFONT_FIXED_ROWS);
    HGDIOBJ hOld = ::SelectObject(hDC, pFont != NULL ? pFont->GetSafeHandle() : ::GetStockObject(SYSTEM_FONT));
    int nTallest = 0;
    for (int c = 0; c < m_nCols; c++)
    {
        ColumnRecord* pRecord = GetColumnRecord(c);
        RECT rcCell;
        if (pRecord == NULL || !GetCellRect(0, c, &rcCell))
            continue;
        CString strTitle = pRecord->GetTitle();
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(hDC, strTitle, strTitle.GetLength(), &size);
        // The rectangle is as wide as the whole title on one line, not as the column, so extra
        // height comes from line breaks within the title.
        RECT rc = {rcCell.left, rcCell.top, rcCell.left + size.cx + 1, rcCell.top};
        ::DrawTextA(hDC, strTitle, strTitle.GetLength(), &rc, DT_CALCRECT | DT_WORDBREAK);
        int nHeight = rc.bottom - rc.top;
        // A two-level heading takes two titles' height and 4 pixels between them. A title 16 high
        // gives 36, and the 4 added at the end make the row 40.
        if (pRecord->mask != NULL && (*pRecord->mask & COLMASK_TWO_LEVEL))
            nHeight = nHeight * 2 + 4;
        if (nHeight > nTallest)
            nTallest = nHeight;
    }
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    return nTallest > 0 ? nTallest + 4 : 0;
}

// Sets all widths from the catalogue, in characters of each column's own font. A column without a
// record gets seven characters of the fixed columns' font.
void CKqGridCtrl::SetColumnWidthsFromRecords()
{
    const int nFixedChar = FontCharWidth(GetGridFont(GRIDFONT_FIXED_COLUMNS));
    for (int c = 0; c < m_nCols; c++)
    {
        ColumnRecord* pRecord = GetColumnRecord(c);
        m_colWidths[c] = (UINT)(pRecord != NULL ? GetColumnCatalogueWidth(pRecord) * GetCharWidth(c) : 7 * nFixedChar);
    }
    // All fixed rows are first set to the heading height; the measured height then replaces that
    // of row 0, so this order matters.
    if (m_nFixedRows > 0 && GetRowHeight(0) != m_nHeadingHeight)
        for (int r = 0; r < m_nFixedRows; r++)
            m_rowHeights[r] = (UINT)m_nHeadingHeight;
    const int nHeading = MeasureHeadingRow();
    if (nHeading != 0)
        m_rowHeights[0] = (UINT)nHeading;
}

void CKqGridCtrl::SetColumnWidthById(WORD wColumnId)
{
    int nIndex = -1;
    ColumnRecord* pRecord = FindColumnById(wColumnId, &nIndex);
    if (nIndex < 0 || nIndex >= m_nCols)
        return;
    m_colWidths[nIndex] = (UINT)(pRecord != NULL ? GetColumnCatalogueWidth(pRecord) * GetCharWidth(nIndex)
                                                 : 7 * FontCharWidth(GetGridFont(GRIDFONT_FIXED_COLUMNS)));
}

void CKqGridCtrl::SetColumnWidthFromRecord(int nCol)
{
    if (nCol < 0 || nCol >= m_nCols)
        return;
    ColumnRecord* pRecord = GetColumnRecord(nCol);
    // One pixel wider than SetColumnWidthById makes the same column: 10 characters at 8 pixels
    // give 81 here and 80 there.
    m_colWidths[nCol] = (UINT)(pRecord != NULL ? GetColumnCatalogueWidth(pRecord) * GetCharWidth(nCol) + 1
                                               : 7 * FontCharWidth(GetGridFont(GRIDFONT_FIXED_COLUMNS)));
}

// Takes the widest cell over all rows, headings included. The result stays in the grid and is not
// written to the catalogue, as SetColumnWidth would do.
BOOL CKqGridCtrl::AutoSizeColumn(int nCol, BOOL bUpdate)
{
    if (nCol < 0 || nCol >= m_nCols || m_hWnd == NULL)
        return FALSE;
    CClientDC dc(this);
    int nWidest = 0;
    for (int r = 0; r < m_nRows; r++)
    {
        CSize size = GetCellExtent(r, nCol, &dc);
        if (size.cx > nWidest)
            nWidest = size.cx;
    }
    m_colWidths[nCol] = (UINT)nWidest;
    if (bUpdate)
        UpdateScrollBars();
    return TRUE;
}

BOOL CKqGridCtrl::AutoSizeRow(int nRow, BOOL bUpdate)
{
    if (nRow < 0 || nRow >= m_nRows || m_hWnd == NULL)
        return FALSE;
    CClientDC dc(this);
    int nTallest = 0;
    for (int c = 0; c < m_nCols; c++)
    {
        CSize size = GetCellExtent(nRow, c, &dc);
        if (size.cy > nTallest)
            nTallest = size.cy;
    }
    m_rowHeights[nRow] = (UINT)nTallest;
    if (bUpdate)
        UpdateScrollBars();
    return TRUE;
}

// Fits the columns to their headings and the rows now in view, so text further down does not
// count. The default width is the lower limit, and each text gets 4 pixels extra.
void CKqGridCtrl::FitColumnsToText(BOOL bUpdate)
{
    if (m_hWnd == NULL)
        return;
    CClientDC dc(this);
    const int nFirst = GetTopLeftNonFixedCell().row;
    GridCellRange range;
    GetVisibleDataRange(range, NULL);
    for (int c = 0; c < m_nCols; c++)
    {
        CFont* pOld = dc.SelectObject(GetCellFont(0, c));
        int nWidth = GetDefaultColumnWidth(c);
        CString strHeading = GetItemText(0, c);
        int nText = dc.GetTextExtent(strHeading).cx + 4;
        if (nText > nWidth)
            nWidth = nText;
        if (nFirst < range.maxRow)
        {
            // The font of the first row in view measures all rows of the column. pOld still holds
            // the DC's original font, which goes back before the next column.
            dc.SelectObject(GetCellFont(nFirst, c));
            for (int r = nFirst; r < range.maxRow; r++)
            {
                int n = dc.GetTextExtent(GetItemText(r, c)).cx + 4 * 1;
                if (n > nWidth)
                    nWidth = n;
            }
        }
        dc.SelectObject(pOld);
        m_colWidths[c] = (UINT)nWidth;
    }
    if (bUpdate)
        UpdateScrollBars();
}

// Spreads the difference between the grid's width and the columns over all columns, whether they
// have to grow or shrink. With 3 columns and 10 pixels to spare each gets 3 and the first one
// more; with -10 each loses 3 and the first one more.
void CKqGridCtrl::StretchColumnsToWidth()
{
    if (m_nCols <= 0)
        return;
    RECT rcGrid;
    GetGridRect(&rcGrid);
    const int nSpare = (rcGrid.right - rcGrid.left) - 2 - GetTotalColumnsWidth();
    const int nEach = nSpare / m_nCols;
    // The widths are stored unsigned, so the sum is done in int because nEach can be negative.
    for (int c = 0; c < m_nCols; c++)
        m_colWidths[c] = (UINT)((int)m_colWidths[c] + nEach);
    if (nSpare >= 1)
        for (int c = 0; c < nSpare % m_nCols; c++)
            m_colWidths[c] = (UINT)((int)m_colWidths[c] + 1);
    else
        for (int c = 0; c < (-nSpare) % m_nCols; c++)
            m_colWidths[c] = (UINT)((int)m_colWidths[c] - 1);
    if ((m_dwStyle & GVS_DRAWING) && m_hWnd != NULL)
        Invalidate(FALSE);
}

// Empties the data cells but keeps the cells, rows and columns. Rows that are not made yet have
// nothing to clear and are not made for it.
void CKqGridCtrl::ResetState()
{
    for (int r = m_nFixedRows; r < m_nRows; r++)
    {
        CGridRow* pRow = PeekRow(r);
        for (int c = m_nFixedCols; pRow != NULL && c < m_nCols; c++)
            if (CGridCell* pCell = pRow->GetCellAt(c))
            {
                pCell->m_dwState = 0;
                pCell->m_strText.Empty();
                pCell->m_strDisplay.Empty();
            }
    }
}

// --- rows made on demand ------------------------------------------------------------------------

BOOL CKqGridCtrl::IsRowMade(int nRow) const
{
    return nRow < m_nRows && PeekRow(nRow) != NULL;
}

// The entry in m_rows must be NULL before this call, because the new row replaces the pointer
// without deleting an old row.
CGridRow* CKqGridCtrl::MakeRow(int nRow)
{
    CGridRow* pRow = new CGridRow;
    pRow->SetSize(m_nCols);
    for (int c = 0; c < m_nCols; c++)
        pRow->SetAt(c, CreateCell(nRow, c));
    // The row is stored before MakeRowCells runs, so that code filling the cells finds the row
    // under its index.
    m_rows[nRow] = pRow;
    MakeRowCells(nRow);
    return pRow;
}

void CKqGridCtrl::MakeRowCells(int)
{
}

// Drops the made data rows from nFirst up to but not including nEnd, so that they can be made
// again with fresh contents. A negative or too large nEnd means the end of the grid, and fixed
// rows are kept. Without rows on demand it does nothing.
void CKqGridCtrl::RemakeRows(int nFirst, int nEnd)
{
    if (!m_bRowsOnDemand)
        return;
    if (nFirst < m_nFixedRows)
        nFirst = m_nFixedRows;
    if (nEnd < 0 || nEnd > m_nRows)
        nEnd = m_nRows;
    if (nFirst >= nEnd)
        return;
    // Selected cells live in their rows: the selection goes with them.
    ClearSelection();
    for (int r = nFirst; r < nEnd && r < m_rows.GetSize(); r++)
    {
        // These rows are deleted at once, without the delay SetRowCount uses, so pointers to them
        // or their cells must not be used afterwards.
        delete (CGridRow*)m_rows[r];
        m_rows[r] = NULL;
    }
}
