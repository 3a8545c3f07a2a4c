// CKqGridTable: the hooks of its batch calculator: calculation columns for
// the formula's drawn lines, rows written per security, and the window
// hidden from the first security to the last so that nothing repaints in
// between.
#include "grid/KqGridTable.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "grid/ReportBatchCalc.h"
#include "market/StockLookup.h"
#include <string.h>

namespace {

// Puts the results of a formula run into the grid. OnCalcColumns gives drawn lines a column and
// stores its id in the item, FillCalcRows finds the column by that id and writes one security's
// values, and OnCalcBoundary brackets the run and applies the widths gathered in ColumnWidths().
// The columns must exist before rows are filled. m_nCalcColumns links one run to the next, as it
// tells how many ids to take out again.
const WORD CODE_COLUMN = 10058;
const WORD NAME_COLUMN = 10047;
// Widest a new calculation column starts (characters).
const int CALC_START_WIDTH_CAP = 12;

CString StockName(const StockEntry* pEntry)
{
    if (pEntry == NULL)
        return CString();
    // The field is copied whole into a buffer one char longer, so a name that fills it still ends
    // in a terminator.
    char szName[sizeof(pEntry->m_szName) + 1];
    memcpy(szName, pEntry->m_szName, sizeof(pEntry->m_szName));
    szName[sizeof(pEntry->m_szName)] = '\0';
    return CString(szName);
}

CString KeyCode(const StockKey& key)
{
    char szCode[sizeof(key.szCode) + 1];
    memcpy(szCode, key.szCode, sizeof(key.szCode));
    szCode[sizeof(key.szCode)] = '\0';
    CString strCode(szCode);
    strCode.TrimRight();
    return strCode;
}

} // namespace

// Created on first use and then kept. OnCalcColumns and OnCalcBoundary test the pointer instead,
// since without a calculator there are no widths to handle.
CGridBatchCalc* CKqGridTable::GetBatchCalc()
{
    if (m_pBatchCalc == NULL)
        m_pBatchCalc = new CReportBatchCalc(this);
    return m_pBatchCalc;
}

void CKqGridTable::OnCalcColumns(CPtrArray* pItems)
{
    // The last formula's columns go first.
    for (int n = 0; n < m_nCalcColumns; n++)
    {
        const WORD wId = (WORD)(BATCH_FIRST_COLUMN_ID + n);
        // Looked up afresh for each id, because a deletion shifts the columns behind it.
        const int nCol = GetColumnIndex(wId);
        if (nCol >= 0)
            DeleteGridColumn(nCol, FALSE);
        m_titleMap.RemoveKey(wId);
    }
    m_nCalcColumns = 0;
    // The widths are keyed by column position, so they would apply to the wrong columns once the
    // old ones are gone.
    if (m_pBatchCalc != NULL)
        m_pBatchCalc->ColumnWidths().clear();
    if (pItems == NULL)
    {
        if (m_nRows > m_nFixedRows)
            SetRowCount(m_nFixedRows);
        ClearStockList();
        RebuildColumnIndex();
        return;
    }
    WORD wId = BATCH_FIRST_COLUMN_ID;
    for (INT_PTR i = 0; i < pItems->GetSize() && wId <= BATCH_LAST_COLUMN_ID; i++)
    {
        BatchCalcItem* pItem = (BatchCalcItem*)pItems->GetAt(i);
        if (pItem == NULL)
            continue;
        // Cleared before the tests, so that a line skipped as not drawn doesn't keep the id of an
        // earlier run.
        pItem->wColumnId = 0;
        if (pItem->line.TestStyle(BATCH_DRAW_FLAG) == 0)
            continue;
        const int nCol = InsertGridColumn(wId, -1, FALSE);
        if (nCol < 0)
            break;
        pItem->wColumnId = wId;
        m_titleMap.SetAt(wId, pItem->line.name);
        for (int r = 0; r < m_nFixedRows; r++)
            SetItemText(r, nCol, pItem->line.name);
        if (ColumnRecord* pRecord = GetColumnRecord(nCol))
            pRecord->m_nCharWidth = pItem->line.name.GetLength() + 1;
        SetColumnIndex(wId, nCol);
        // Count and id advance only after a successful insert. The ids in use therefore have no
        // gaps, which the removal loop above relies on.
        m_nCalcColumns++;
        wId++;
    }
    RebuildColumnIndex();
    for (int n = 0; n < m_nCalcColumns; n++)
    {
        const int nCol = GetColumnIndex((WORD)(BATCH_FIRST_COLUMN_ID + n));
        ColumnRecord* pRecord = GetColumnRecord(nCol);
        if (pRecord != NULL)
            SetColumnWidth(nCol, pRecord->m_nCharWidth * GetCharWidth(nCol) + 1);
    }
}

void CKqGridTable::OnCalcBoundary(BOOL bEnd, DWORD, BOOL bWorker)
{
    if (!bEnd)
    {
        if (!bWorker && m_hWnd != NULL)
        {
            ShowWindow(SW_HIDE);
            // Rows grow one security at a time: no scroll bars meanwhile.
            m_bCalcStoppedDrawing = (m_dwStyle & GVS_DRAWING) != 0;
            RemoveStyleFlags(GVS_DRAWING);
        }
        return;
    }
    // Set only if drawing was on when the run began, so a grid that already had it off stays that
    // way.
    if (m_bCalcStoppedDrawing)
    {
        m_dwStyle |= GVS_DRAWING;
        m_bCalcStoppedDrawing = false;
    }
    if (m_pBatchCalc != NULL)
        for (const auto& width : m_pBatchCalc->ColumnWidths())
            if (width.first >= 0 && width.first < m_nCols)
                SetColumnWidth(width.first, width.second * GetCharWidth(width.first) + 1);
    UpdateRowNumbers();
    if (m_hWnd == NULL)
        return;
    MeasureHeadingRow();
    UpdateScrollBars();
    if (!IsWindowVisible())
        ShowWindow(SW_SHOW);
    Invalidate();
}

// Writes one formula line of one security. The first line finds *pRow at 0, sets the start row and
// makes the rows; later lines passed the same pRow reuse them and fill only their own column. With
// row paging no cell is written here, only the pages are built.
void CKqGridTable::FillCalcRows(int nIndex, BatchCalcItem* pItem, const BatchCalcRecord* pRecord, int* pRow, int,
                                DWORD dwFlags)
{
    if (pItem == NULL || pRow == NULL)
        return;
    const int nValues = pItem->line.data != NULL ? (int)pItem->line.count : 0;
    if (IsRowPaging())
    {
        BuildPages(nValues + m_nFixedRows, -1, 0);
        return;
    }
    const bool bStocks = (dwFlags & BATCH_STOCKS) != 0 && pRecord != NULL;
    const int nCodeCol = bStocks ? GetColumnIndex(CODE_COLUMN) : -1;
    const int nNameCol = bStocks ? GetColumnIndex(NAME_COLUMN) : -1;
    bool bNewRows = false;
    if (*pRow == 0)
    {
        // The security's rows: appended in a batch, the data rows of a
        // single run.
        *pRow = bStocks && m_nRows > m_nFixedRows ? m_nRows : m_nFixedRows;
        SetRowCount(*pRow + nValues);
        bNewRows = true;
    }
    const int nCol = GetColumnIndex(pItem->wColumnId);
    if (nCol < 0)
        return;
    ColumnRecord* pColumn = GetColumnRecord(nCol);
    std::map<int, int>& widths = GetBatchCalc()->ColumnWidths();
    int nWidth;
    auto found = widths.find(nCol);
    if (found != widths.end())
        nWidth = found->second;
    else
    {
        // The cap limits only the starting width: a title width of 21 starts at 12, yet a
        // 14-character value still widens the column to 15.
        nWidth = pColumn != NULL && pColumn->m_nCharWidth > 0 ? pColumn->m_nCharWidth : 7;
        if (nWidth > CALC_START_WIDTH_CAP)
            nWidth = CALC_START_WIDTH_CAP;
    }
    StockKey key;
    memset(&key, 0, sizeof(key));
    if (pRecord != NULL)
        key = pRecord->key;
    StockEntry* pStock = bStocks && bNewRows ? FindStockByKey(&key, FALSE) : NULL;
    for (int k = 0; k < nValues; k++)
    {
        // A single run is written backwards: with *pRow 1 and 5 values, value 0 goes to row 5 and
        // value 4 to row 1.
        const int nRow = (dwFlags & BATCH_SINGLE) != 0 ? *pRow + nValues - 1 - k : *pRow + k;
        if (nRow < m_nFixedRows || nRow >= m_nRows)
            break;
        const CString strText = pItem->line.FormatValue(pItem->line.data[k]);
        SetItemText(nRow, nCol, strText);
        if (strText.GetLength() + 1 > nWidth)
            nWidth = strText.GetLength() + 1;
        if (!bNewRows)
            continue;
        if (nCodeCol >= 0)
        {
            SetItemText(nRow, nCodeCol, KeyCode(key));
            SetItemData(nRow, nCodeCol, (INT_PTR)pStock);
        }
        if (nNameCol >= 0)
        {
            SetItemText(nRow, nNameCol, StockName(pStock));
            SetItemData(nRow, nNameCol, (INT_PTR)pStock);
        }
        // A list shorter than nRow is first padded, so that the list index and the grid row agree:
        // with one fixed row, an empty list gets one unused slot before the stock of row 1.
        if (bStocks)
        {
            // The stock list is indexed by grid row.
            if (m_stocks.GetSize() < nRow)
                m_stocks.SetSize(nRow);
            if (m_stocks.GetSize() == nRow)
                AddStock(pStock);
            else
                m_stocks.SetAt(nRow, pStock);
        }
    }
    widths[nCol] = nWidth;
    if (pColumn != NULL)
        pColumn->m_nCharWidth = nWidth;
    // The column is sized at the end of the run (OnCalcBoundary).
}
