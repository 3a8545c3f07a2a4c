// The report grid object: construction, the stock list indexed by grid row,
// the column records with their id hash, and the page cells that do not come
// from quotes.
#include "grid/KqGridTable.h"
#include "grid/ColumnRecord.h"
#include "grid/GridRes.h"
#include "grid/GridBatchCalc.h"
#include "base/InfoIndexAnswer.h"
#include "base/QuoteFormat.h"
#include "market/MarketTexts.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "base/StockEntry.h"
#include "datastore/ReportValues.h"
#include "formula/FinanceRecord.h"
#include <math.h>
#include <stdio.h>
#include <string.h>

// Ties the rows of a report grid to a list of stocks and its columns to records found by id. The
// stock list starts with one empty entry per fixed row, so that on the first page a list index
// equals a grid row. Showing a page turns each row into a list index and writes its cells, and the
// name and code cells keep the stock's pointer as item data. Looking up a row's stock reads that
// pointer back, so a row answers with a stock only after its cells are filled. Inserting or
// deleting a column rebuilds the id hash, because the indexes behind that column shift.
IMPLEMENT_DYNCREATE(CKqGridTable, CKqGridCtrl)

GridAnswerFilterFn g_pfnGridAnswerFilter = NULL;

namespace {
// The report grids' cursors, loaded once for every grid.
HCURSOR s_reportCursors[3];
bool s_bCursorsLoaded = false;
const UINT kReportCursorIds[3] = {IDC_REPORT_CURSOR_1, IDC_REPORT_CURSOR_2, IDC_REPORT_CURSOR_3};
} // namespace

HCURSOR CKqGridTable::GetReportCursor(int n)
{
    return n >= 0 && n < 3 ? s_reportCursors[n] : NULL;
}

// The column index starts with a small table of 17 buckets; RebuildColumnIndex sizes it anew once
// there are columns.
CKqGridTable::CKqGridTable()
    : m_nRequestIndex(-1), m_nAutoPageMode(-1), m_nRowCountTimer(0), m_nWaitingRowCount(0), m_nReportMode(-1)
{
    memset(&m_param, 0, sizeof(m_param));
    m_columnIndex.InitHashTable(17);
    if (!s_bCursorsLoaded)
    {
        // Set before the loads, so a cursor that fails to load stays NULL and later grids do not
        // try it again.
        s_bCursorsLoaded = true;
        for (int i = 0; i < 3; i++)
            s_reportCursors[i] = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kReportCursorIds[i]));
    }
}

CKqGridTable::~CKqGridTable()
{
    // The calculator goes first, while the stock list and the columns of the grid it acts on still
    // exist.
    delete m_pBatchCalc;
    m_pBatchCalc = NULL;
    // Only the pointers are dropped: the stocks belong to others, while the column records below
    // are the grid's own and are deleted. The cast there is needed for ColumnRecord's destructor
    // to run, as the array holds plain void pointers.
    m_stocks.RemoveAll();
    for (INT_PTR i = 0; i < m_columns.GetSize(); i++)
        delete static_cast<ColumnRecord*>(m_columns[i]);
    m_columns.RemoveAll();
    m_columnIndex.RemoveAll();
}

// --- Stock list ---------------------------------------------------------------

void CKqGridTable::ResetStockList()
{
    // With one fixed row the list is then {NULL}, and the first stock added gets index 1, the grid
    // row it is shown in on the first page.
    ClearStockList();
    for (int i = 0; i < m_nFixedRows; i++)
        m_stocks.Add(NULL);
}

// The stock comes from the row's cells, not from the list, so it is right on whatever page is
// shown. The first of the two columns that the grid has decides, even when its cell holds no
// stock; a grid with neither column has no row stocks.
StockEntry* CKqGridTable::GetRowStock(int nRow)
{
    if (nRow < m_nFixedRows || nRow >= m_nRows)
        return NULL;
    for (WORD wId : {(WORD)10047, (WORD)10058})
    {
        const int nCol = GetColumnIndex(wId);
        if (nCol >= 0)
            return reinterpret_cast<StockEntry*>(CKqGridCtrl::GetItemData(nRow, nCol));
    }
    return NULL;
}

// The index counts the fixed rows' empty entries, so a valid index below m_nFixedRows also gives
// NULL.
StockEntry* CKqGridTable::GetStockAt(int n) const
{
    return n >= 0 && n < m_stocks.GetSize() ? static_cast<StockEntry*>(m_stocks[n]) : NULL;
}

int CKqGridTable::GetStockCount() const
{
    const int n = (int)m_stocks.GetSize() - m_nFixedRows;
    // A list that was cleared without new empty entries has size 0, which would give -1 with one
    // fixed row.
    return n > 0 ? n : 0;
}

// Call ResetStockList before the first stock: in a cleared list it would land at index 0, the
// place of a fixed row. The pointer is kept as it is, so the entry must outlive its place in the
// list.
void CKqGridTable::AddStock(StockEntry* pEntry)
{
    m_stocks.Add(pEntry);
}

void CKqGridTable::ClearStockList()
{
    m_stocks.RemoveAll();
}

void CKqGridTable::SetStocksFromKeys(StockEntry** ppEntries, int nCount)
{
    if (ppEntries == NULL || nCount <= 0)
        return;
    // This frees the list's own storage, so ppEntries must not point into it.
    ResetStockList();
    for (int i = 0; i < nCount; i++)
        m_stocks.Add(ppEntries[i]);
}

StockEntry* CKqGridTable::GetCurStock()
{
    if (m_focusCell.row >= m_nFixedRows && m_focusCell.row < m_nRows)
        return GetRowStock(m_focusCell.row);
    return NULL;
}

int CKqGridTable::FindVisibleRowOfStock(const StockKey& key, StockEntry** ppEntry)
{
    // Cleared before the search, so that a caller never keeps an old stock when -1 is returned.
    if (ppEntry != NULL)
        *ppEntry = NULL;
    for (int r = m_nFixedRows; r < m_nRows; r++)
    {
        StockEntry* pStock = GetRowStock(r);
        if (pStock != NULL && pStock->m_key == key)
        {
            if (ppEntry != NULL)
                *ppEntry = pStock;
            return r;
        }
    }
    return -1;
}

namespace
{
// Packs the bytes of a key into one integer for the hash. The key must fit into eight bytes;
// starting from zero gives any bytes it does not cover the same value in every key.
unsigned long long RowKeyBits(const StockKey& key)
{
    unsigned long long v = 0;
    memcpy(&v, &key, sizeof(key));
    return v;
}
} // namespace

const CKqGridTable::VisibleRowIndex* CKqGridTable::IndexVisibleRows(int nRecords, VisibleRowIndex& index)
{
    index.clear();
    // NULL is a normal answer here: FindRowOfStock takes it as the sign to walk the rows instead,
    // so callers pass the result on unchecked.
    if (nRecords <= 8)
        return NULL;
    index.reserve((size_t)(m_nRows > m_nFixedRows ? m_nRows - m_nFixedRows : 0));
    for (int r = m_nFixedRows; r < m_nRows; r++)
    {
        const StockEntry* pStock = GetRowStock(r);
        if (pStock != NULL)
            index.emplace(RowKeyBits(pStock->m_key), r);
    }
    return &index;
}

int CKqGridTable::FindRowOfStock(const VisibleRowIndex* pIndex, const StockKey& key, StockEntry** ppEntry)
{
    if (pIndex == NULL)
        return FindVisibleRowOfStock(key, ppEntry);
    if (ppEntry != NULL)
        *ppEntry = NULL;
    const auto it = pIndex->find(RowKeyBits(key));
    if (it == pIndex->end())
        return -1;
    // The row number dates from when the index was made, but the stock is read from the row now.
    // The index must therefore be made again after the rows change.
    if (ppEntry != NULL)
        *ppEntry = GetRowStock(it->second);
    return it->second;
}

// --- Report -----------------------------------------------------------------------

BOOL CKqGridTable::IsSameReport(const ReportDataParam& param) const
{
    // Only the first 10 bytes decide; two reports that differ further on count as the same. A
    // change to the order or size of the leading fields changes what is compared.
    return memcmp(&param, &m_param, 10) == 0;
}

void CKqGridTable::SetReportMode(int nMode, BOOL bAscending)
{
    m_nReportMode = nMode;
    m_bAscending = bAscending ? 1 : 0;
    // Sorting starts at the first column after the fixed ones.
    m_nSortColumn = (short)m_nFixedCols;
}

// --- Columns ------------------------------------------------------------------------

void CKqGridTable::RemoveColumns()
{
    // Goes from the last column to the first and relies on DeleteGridColumn lowering m_nCols;
    // otherwise the loop would not end.
    while (m_nCols > 0)
        DeleteGridColumn(m_nCols - 1, FALSE);
    for (INT_PTR i = 0; i < m_columns.GetSize(); i++)
        delete static_cast<ColumnRecord*>(m_columns[i]);
    m_columns.RemoveAll();
    RebuildColumnIndex();
}

int CKqGridTable::RebuildColumnIndex()
{
    const INT_PTR nColumns = m_columns.GetSize();
    if (nColumns == 0)
        return 0;
    // InitHashTable may only be called on an empty map, so the old entries go first.
    m_columnIndex.RemoveAll();
    // Integer arithmetic: 20 columns give 24 buckets and 1 column gives 1, so the size is never 0.
    m_columnIndex.InitHashTable((UINT)(nColumns * 12 / 10));
    for (INT_PTR i = 0; i < nColumns; i++)
        if (ColumnRecord* pRecord = static_cast<ColumnRecord*>(m_columns[i]))
            m_columnIndex.SetAt(pRecord->m_wColumnId, (int)i);
    return (int)nColumns;
}

BOOL CKqGridTable::SetColumnIndex(WORD wId, int nIndex)
{
    // An existing entry is not changed; to move an id, remove its entry first.
    int nOld = -1;
    if (m_columnIndex.Lookup(wId, nOld))
        return FALSE;
    m_columnIndex.SetAt(wId, nIndex);
    return TRUE;
}

BOOL CKqGridTable::RemoveColumnIndex(WORD wId)
{
    return m_columnIndex.RemoveKey(wId);
}

int CKqGridTable::GetColumnIndex(WORD wId)
{
    int nIndex = -1;
    return m_columnIndex.Lookup(wId, nIndex) ? nIndex : -1;
}

ColumnRecord* CKqGridTable::FindColumnById(WORD wId, int* pIndex)
{
    const int nIndex = GetColumnIndex(wId);
    if (pIndex != NULL)
        *pIndex = nIndex;
    return nIndex >= 0 ? GetColumnRecord(nIndex) : NULL;
}

ColumnRecord* CKqGridTable::GetColumnById(WORD wId)
{
    return FindColumnById(wId, NULL);
}

int CKqGridTable::GetColumnIndexById(WORD wId)
{
    return GetColumnIndex(wId);
}

ColumnRecord* CKqGridTable::GetColumnRecord(int nCol)
{
    return nCol >= 0 && nCol < m_columns.GetSize() ? static_cast<ColumnRecord*>(m_columns[nCol]) : NULL;
}

INT_PTR CKqGridTable::GetItemData(int nRow, int nCol)
{
    // A heading cell answers with its column's record instead of cell data, so callers must know
    // the kind of row before they cast the result. Outside the columns it is 0.
    if (nRow >= 0 && nRow < m_nFixedRows)
        return (INT_PTR)GetColumnRecord(nCol);
    return CKqGridCtrl::GetItemData(nRow, nCol);
}

// Any index outside 0 to the column count appends. The answer is 0 and not the new index. Only the
// record is added here, not a grid column.
int CKqGridTable::InsertColumn(WORD wId, int nIndex)
{
    ColumnRecord* pRecord = new ColumnRecord(wId);
    if (nIndex < 0 || nIndex > m_columns.GetSize())
        m_columns.Add(pRecord);
    else
        m_columns.InsertAt(nIndex, pRecord);
    RebuildColumnIndex();
    return 0;
}

int CKqGridTable::InsertColumnCopy(int nSource, int nIndex)
{
    ColumnRecord* pSource = GetColumnRecord(nSource);
    if (pSource == NULL)
        return -1;
    // Only the id is taken over; the new record is built from it as for any inserted column, and
    // settings changed in the source record do not follow.
    return InsertColumn(pSource->m_wColumnId, nIndex);
}

int CKqGridTable::DeleteColumn(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_columns.GetSize())
        return -1;
    delete static_cast<ColumnRecord*>(m_columns[nIndex]);
    m_columns.RemoveAt(nIndex);
    RebuildColumnIndex();
    return 0;
}

// --- Pages and cells ----------------------------------------------------------------

void CKqGridTable::GetScreenRows(int& nFirst, int& nCount)
{
    nFirst = m_nFixedRows;
    nCount = m_nRows - m_nFixedRows;
    if (nCount < 0)
        nCount = 0;
}

void CKqGridTable::ShowPage(GridPageRange* pPage)
{
    if (pPage == NULL)
        return;
    // An empty list's page holds no rows: the rows of the list shown before
    // go (they would still count as rows and show their old stocks).
    const int nDataRows = pPage->last >= pPage->first ? pPage->last - pPage->first + 1 : 0;
    // Comes first, as the loops below run to the new m_nRows. A page from 1 to 30 gives 30 data
    // rows, and one from 1 to 0 gives none.
    SetRowCount(nDataRows + m_nFixedRows);
    // A focus left in the heading moves to the first data cell, but only when there is a data row
    // to take it.
    if (m_focusCell.row < m_nFixedRows && m_nRows > m_nFixedRows)
        m_focusCell.row = m_nFixedRows, m_focusCell.col = m_nFixedCols;
    for (int r = m_nFixedRows; r < m_nRows; r++)
    {
        // With one fixed row and a page starting at 31, grid row 1 shows list index 31 and gets
        // the number 31 - 1 + 1 = 31, so numbering runs on across pages.
        const int nIndex = pPage->first + r - m_nFixedRows;
        StockEntry* pStock = GetStockAt(nIndex);
        for (int c = 0; c < m_nCols; c++)
            RefillCell(r, c, pStock, nIndex - m_nFixedRows + 1);
    }
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CKqGridTable::SetDataRowCount(int nRows)
{
    const int nPages = m_nColumnPages > 1 ? m_nColumnPages : 1;
    // Rows are laid out once per column page: 30 rows on 2 column pages with one fixed row make 61
    // grid rows.
    SetRowCount(nRows * nPages + m_nFixedRows);
    for (int r = m_nFixedRows; r < m_nRows; r++)
    {
        // The grid row is used directly as list index, so this shows the list from its start. Rows
        // past its end get no stock.
        StockEntry* pStock = GetStockAt(r);
        for (int c = 0; c < m_nCols; c++)
            if (c < m_nFixedCols)
                FillCell(r, c, pStock, -1, FALSE);
    }
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CKqGridTable::ReplaceByCustomText(WORD wId, const StockEntry* pStock, CString& strText)
{
    if (pStock == NULL)
        return;
    // The market's texts are loaded before the lookup that uses them; when the lookup gives
    // nothing, the caller's text stays.
    LoadMarketTexts(pStock->m_key.wMarketType, TRUE);
    CString strCustom;
    GetCustomColumnText(wId, pStock, strCustom);
    if (!strCustom.IsEmpty())
        strText = strCustom;
}

void CKqGridTable::RefillCell(int nRow, int nCol, StockEntry* pStock, int nRowNumber)
{
    // FillCell sets the state to 0, so these three bits are saved before it and put back after it;
    // the other state bits are not carried over.
    const DWORD dwKept = GetItemState(nRow, nCol) & (GVIS_FOCUSED | GVIS_SELECTED | GVIS_HIGHLIGHT);
    FillCell(nRow, nCol, pStock, nRowNumber, FALSE);
    if (dwKept != 0)
        SetItemState(nRow, nCol, GetItemState(nRow, nCol) | dwKept);
}

void CKqGridTable::FillCell(int nRow, int nCol, StockEntry* pStock, int nRowNumber, BOOL bRedraw)
{
    ColumnRecord* pRecord = GetColumnRecord(nCol);
    CGridCell* pCell = GetCell(nRow, nCol);
    if (pRecord == NULL || pCell == NULL)
        return;
    // The cell is emptied first, so that the early return for a row without a stock leaves nothing
    // of the former security behind.
    pCell->m_dwState = 0;
    pCell->m_strText.Empty();
    pCell->m_strDisplay.Empty();
    pCell->m_nData = 0;
    CString strText;
    const WORD wId = pRecord->m_wColumnId;
    // Name and code are sorted locally too, but they are texts and are written in the switch
    // below.
    if (IsLocalSortColumn(wId) && wId != 10047 && wId != 10058)
    {
        // A finance value keeps its sign; it is drawn in the level colour.
        if (pStock == NULL)
            return;
        double dValue = 0.0;
        bool bValue = true;
        // While the sort cache holds this column, the cell shows the value the rows were sorted
        // by. Otherwise it is read from the finance record; a missing value or a missing record
        // shows as 0.000, and a NaN leaves the cell empty.
        if (m_sortCache.columnId == (int)wId && m_sortCache.entryCount > 0)
            dValue = GetSortValue(pStock);
        else if (FinanceRecord* pFinance = GetStockFinance(&pStock->m_key))
        {
            dValue = (double)pFinance->GetValue(wId).GetValue();
            if (IsMissingFinanceValue(dValue))
                dValue = 0.0;
            bValue = !isnan(dValue);
        }
        if (bValue)
        {
            char szText[64];
            snprintf(szText, sizeof(szText), "%.3f", dValue);
            strText = szText;
        }
        pCell->m_strText = strText;
        pCell->m_strDisplay = strText;
        GrowColumnCharWidth(nCol, strText.GetLength());
        if (bRedraw && m_hWnd != NULL)
            RedrawCell(nRow, nCol);
        return;
    }
    switch (wId)
    {
    case 10047:
        if (pStock != NULL)
            strText = pStock->GetName();
        ReplaceByCustomText(wId, pStock, strText);
        // GetRowStock reads this pointer back; it is set even when NULL, which marks the row as
        // having no stock.
        pCell->m_nData = (INT_PTR)pStock;
        break;
    case 10058:
        if (pStock != NULL)
            strText = GetCodeOrEmpty(&pStock->m_key);
        pCell->m_nData = (INT_PTR)pStock;
        break;
    case 10059:
        if (pStock != NULL)
        {
            char szBuffer[64];
            FormatQuoteValue(pStock->m_lRefPrice, pStock->m_lRefPrice, GetPriceUnit(&pStock->m_key),
                             GetDisplayDecimals(&pStock->m_key), szBuffer, 0);
            strText = szBuffer;
        }
        ReplaceByCustomText(wId, pStock, strText);
        break;
    case 10073:
        // A caller that knows the place in the list passes the number; with -1, grid row 3 under
        // one fixed row gets 3.
        strText.Format("%i", nRowNumber != -1 ? nRowNumber : nRow - m_nFixedRows + 1);
        break;
    case 10075:
    {
        // 雷: the securities of the report-information index.
        void* pValue = NULL;
        // Only the presence of the code counts; the value found with it is not used.
        strText = pStock != NULL && GetReportInfoCodes().Lookup(GetCodeOrEmpty(&pStock->m_key), pValue) ? "*" : " ";
        break;
    }
    case 10076:
        strText = "!";
        break;
    default:
        // Other columns are only emptied here, so a redraw the caller asked for is dropped.
        bRedraw = FALSE;
        break;
    }
    pCell->m_strText = strText;
    pCell->m_strDisplay = strText;
    // The subscript marks stay in the cell but are not counted for the width: "A<sub>B</sub>"
    // counts as 2 characters, not 13.
    CString strPlain = strText;
    strPlain.Replace("<sub>", "");
    strPlain.Replace("</sub>", "");
    GrowColumnCharWidth(nCol, strPlain.GetLength());
    if (bRedraw && m_hWnd != NULL)
        RedrawCell(nRow, nCol);
}

// Writes the row again for the stock its cells already hold, without looking at the list. Unlike
// RefillCell this drops the focus and selection bits, and the row number counts from the top of
// the grid.
void CKqGridTable::ResetRowCells(int nRow)
{
    StockEntry* pStock = GetRowStock(nRow);
    for (int c = 0; c < m_nCols; c++)
        FillCell(nRow, c, pStock, -1, FALSE);
}

void CKqGridTable::ResetVisibleRows()
{
    for (int r = m_nFixedRows; r < m_nRows; r++)
        ResetRowCells(r);
}
