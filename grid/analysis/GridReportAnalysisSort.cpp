// The analysis report base: pages of result rows, their cells, and the
// local sort by the report's own values.
#include "grid/analysis/GridReportAnalysisBase.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "base/RecordSort.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

#pragma pack(push, 1)
// One row of the sort: the security and the value sorted on.
struct SortItem
{
    // The record sort sees these items as raw bytes and is told their size and key offset. With
    // 1-byte packing the value directly follows the pointer, at offset 4 in a 32-bit build and 8
    // in a 64-bit one.
    StockEntry* stock;
    double value;
};
#pragma pack(pop)

// Bit of a column's m_dwCellMask that makes SortRows rank by magnitude: descending, -8 then comes
// before 5.
const DWORD FLAG_SORT_ABSOLUTE = 0x800000;

// Tested in OnSortColumn before the sort mark moves, and again in SortRows because
// SortByLastColumn gets there without asking.
bool IsUnsortableColumn(long nColumnId)
{
    return nColumnId == REPORT_COL_NUMBER || nColumnId == REPORT_COL_MARKER;
}

} // namespace

// --- Cells ---------------------------------------------------------------------------------

long double CGridReportAnalysisBase::GetCellValue(ReportRowCells* pCells, long nColumnId)
{
    // A missing row or cell counts as 0. In the sort such a security therefore stands among the
    // zeros, between -1 and 1, and is not dropped.
    const ReportValueCell* pCell = pCells != NULL ? pCells->Find(nColumnId) : NULL;
    return pCell != NULL ? (long double)pCell->GetNumber(nColumnId) : 0.0L;
}

CString CGridReportAnalysisBase::GetCellText(ReportRowCells* pCells, long nColumnId)
{
    const ReportValueCell* pCell = pCells != NULL ? pCells->Find(nColumnId) : NULL;
    return pCell != NULL ? pCell->GetDisplayText() : CString();
}

// Writes the stored cells over a row by column id, not by position, so the order of the columns
// does not matter. A security without results leaves the row as the base filled it.
void CGridReportAnalysisBase::FillRowCells(StockEntry* pStock, int nRow)
{
    ReportRowCells* pCells = FindRowValues(pStock);
    if (pCells == NULL)
        return;
    POSITION pos = pCells->GetStartPosition();
    while (pos != NULL)
    {
        long nColumn = 0;
        ReportValueCell* pCell = NULL;
        pCells->GetNext(pos, nColumn, pCell);
        if (pCell != NULL)
            // No redraw per cell: the page is repainted once when it is full.
            SetCellText(nRow, (int)nColumn, pCell->GetDisplayText(), CELLW_COLUMN_ID | CELLW_GROW, 0);
    }
}

// m_rowValues owns its cells, so each is deleted before the map is emptied; this happens only for
// nWhich -1. The securities in m_stocks are not owned, and only their pointers are dropped.
void CGridReportAnalysisBase::ClearResults(BOOL bClearStocks, int nWhich)
{
    if (nWhich == -1)
    {
        POSITION pos = m_rowValues.GetStartPosition();
        while (pos != NULL)
        {
            StockEntry* pStock = NULL;
            ReportRowCells* pCells = NULL;
            m_rowValues.GetNextAssoc(pos, pStock, pCells);
            delete pCells;
        }
        m_rowValues.RemoveAll();
    }
    if (bClearStocks)
        m_stocks.RemoveAll();
}

// --- Pages ---------------------------------------------------------------------------------

void CGridReportAnalysisBase::ShowPage(GridPageRange* pPage)
{
    if (pPage == NULL || pPage->last < pPage->first)
        return;
    // When memory runs out in the base, the page is left without result values and the grid
    // carries on. Other exceptions pass through to the caller.
    try
    {
        CKqGridTable::ShowPage(pPage);
    }
    catch (CMemoryException* e)
    {
        e->Delete();
        return;
    }
    for (int r = GetFixedRowCount(); r < GetRowCount(); ++r)
    {
        // Converts a grid row to a position in the page. With one fixed row and a page starting at
        // 20, row 3 asks for security 22.
        StockEntry* pStock = GetStockAt(pPage->first + r - GetFixedRowCount());
        if (pStock != NULL)
            FillRowCells(pStock, r);
    }
    FitColumnWidths();
    Refresh();
}

// --- Sorting ----------------------------------------------------------------------------------

void CGridReportAnalysisBase::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press on a heading cell sorts at once and does not reach the base handler. The direction
    // -1 leaves the choice to OnSortColumn.
    const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
    if (cell.row >= 0 && cell.row < GetFixedRowCount() && cell.col >= 0)
    {
        OnSortColumn(cell.row, cell.col, -1);
        return;
    }
    CKqGridTable::OnLButtonDown(nFlags, point);
}

void CGridReportAnalysisBase::OnSortColumn(int nRow, int nCol, int nDirection)
{
    if (!CanSortColumn(nRow, nCol))
        return;
    ColumnRecord* pRecord = GetColumnRecord(nCol);
    if (pRecord == NULL || IsUnsortableColumn(pRecord->m_wColumnId))
        return;
    BeginWaitCursor();
    // A given direction of 1 means ascending and any other, except -1, descending. With -1, the
    // current sort column flips its order and a newly chosen one starts ascending.
    BOOL bAscending = TRUE;
    if (nDirection != -1)
        bAscending = nDirection == 1;
    else if (nCol == GetSortColumn())
        bAscending = !IsSortAscending();
    SetSortColumn(nCol, bAscending);
    Refresh();
    SortRows(pRecord->m_wColumnId);
    EndWaitCursor();
}

void CGridReportAnalysisBase::SortRows(long nColumnId)
{
    if (m_rowValues.GetCount() == 0 || IsUnsortableColumn(nColumnId))
        return;
    const int nFixed = GetFixedRowCount();
    if (nColumnId == REPORT_COL_CODE || nColumnId == REPORT_COL_NAME)
    {
        // The code and name order is the grid base's.
        int nIndex = GetColumnIndex((WORD)nColumnId);
        if (nIndex >= 0)
            SetSortColumn(nIndex, IsSortAscending());
        // Sorting starts at nFixed and the last index is inclusive, so the NULL entries of the
        // fixed rows stay in front.
        SortStockRows((WORD)nColumnId, nFixed, (int)m_stocks.GetSize() - 1, IsSortAscending());
        ShowPage(GetCurPageRange());
        return;
    }
    ColProperty* pProperty = nColumnId >= 0 && nColumnId <= 0xFFFF ? GetColProperty((WORD)nColumnId) : NULL;
    const bool bAbsolute = pProperty != NULL && (pProperty->m_dwCellMask & FLAG_SORT_ABSOLUTE) != 0;

    std::vector<SortItem> items;
    items.reserve((size_t)m_rowValues.GetCount());
    POSITION pos = m_rowValues.GetStartPosition();
    while (pos != NULL)
    {
        StockEntry* pStock = NULL;
        ReportRowCells* pCells = NULL;
        m_rowValues.GetNextAssoc(pos, pStock, pCells);
        double dValue = (double)GetCellValue(pCells, nColumnId);
        if (bAbsolute)
            dValue = std::fabs(dValue);
        items.push_back(SortItem{pStock, dValue});
    }
    // The early return on an empty map guarantees at least one item here. lLast is inclusive:
    // three items are sorted as 0 to 2.
    SortRecordParam param;
    param.pData = items.data();
    param.nRecordSize = (short)sizeof(SortItem);
    param.nKeyOffset = (short)offsetof(SortItem, value);
    param.nKeyKind = RECORD_KEY_DOUBLE;
    param.lFirst = 0;
    param.lLast = (long)items.size() - 1;
    if (IsSortAscending())
        SortRecordsAscending(&param);
    else
        SortRecordsDescending(&param);

    // Securities without a result (a block without members) keep their
    // rows after the sorted ones, in the order they had: the page counts
    // them, and a row without its security would show no name.
    std::vector<StockEntry*> unvalued;
    for (INT_PTR i = nFixed; i < m_stocks.GetSize(); ++i)
    {
        StockEntry* pStock = (StockEntry*)m_stocks[i];
        ReportRowCells* pCells = NULL;
        if (pStock != NULL && !m_rowValues.Lookup(pStock, pCells))
            unvalued.push_back(pStock);
    }
    // The list is rebuilt in the layout that GetOrAddRowValues gave it, a NULL per fixed row and
    // then the securities. The ones without values had to be collected above, before this call
    // forgets them.
    m_stocks.RemoveAll();
    for (int i = 0; i < nFixed; ++i)
        m_stocks.Add(NULL);
    for (const SortItem& item : items)
        m_stocks.Add(item.stock);
    for (StockEntry* pStock : unvalued)
        m_stocks.Add(pStock);
    ShowPage(GetCurPageRange());
}

void CGridReportAnalysisBase::SortByLastColumn(int)
{
    const int nLast = GetColumnCount() - 1;
    if (nLast < 0)
        return;
    // Descending order puts the largest value on top. It must be set before SortRows, which takes
    // its direction from IsSortAscending.
    SetSortColumn(nLast, FALSE);
    ColumnRecord* pRecord = GetColumnRecord(nLast);
    if (pRecord != NULL)
        SortRows(pRecord->m_wColumnId);
}
