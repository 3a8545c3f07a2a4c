// The report grid's stock collections: stocks in display order, of the rows
// on screen or of the selected rows, records copied in, a stock taken out of
// the report, a row's price, and the reset, reload and settings hooks of the
// table.
#include "grid/KqGridTable.h"
#include <string.h>
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "base/PublicData.h"
#include <algorithm>
#include <set>
#include <stdlib.h>

namespace {

// With no more than this many rows on screen at the top, a visible-row
// collection takes the first stocks of the list instead.
const int kFewVisibleRows = 3;
const int kFirstStocksTaken = 30;
// The catalogue keeps a width in one signed byte.
const int kMaxCatalogueWidth = 127;

} // namespace

void CKqGridTable::SetStocksFromEntries(StockEntry* pEntries, int nCount)
{
    if (pEntries == NULL || nCount <= 0)
        return;
    ResetStockList();
    for (int i = 0; i < nCount; i++)
        m_stocks.Add(&pEntries[i]);
}

int CKqGridTable::CollectStocksInOrder(CPtrArray& stocks)
{
    // Unsorted, or sorted by a key column, the list is the display order;
    // else the rows of the page are.
    ColumnRecord* pSorted = GetColumnRecord(m_nSortColumn);
    if (m_nSortColumn < 0 || pSorted == NULL || IsKeyColumn(pSorted->m_wColumnId))
    {
        for (INT_PTR i = 0; i < m_stocks.GetSize(); i++)
            if (m_stocks[i] != NULL)
                stocks.Add(m_stocks[i]);
    }
    else
    {
        for (int r = m_nFixedRows; r < m_nRows; r++)
            if (StockEntry* pStock = GetRowStock(r))
                stocks.Add(pStock);
    }
    return (int)stocks.GetSize();
}

int CKqGridTable::SetRowCells(CPtrArray& stocks, int nMode)
{
    if (nMode == ROWCELLS_IN_ORDER)
        return CollectStocksInOrder(stocks);
    if (nMode == ROWCELLS_VISIBLE)
    {
        int nFirst = GetFirstVisibleDataRow();
        if (nFirst < 0)
            nFirst = 0;
        const int nVisible = m_hWnd != NULL ? GetVisibleRowCount() : m_nRows - m_nFixedRows;
        int nEnd = nFirst + (nVisible > 0 ? nVisible : 0);
        if (nFirst == 0 && nVisible <= kFewVisibleRows)
            nEnd = kFirstStocksTaken;
        const int nStocks = GetStockCount();
        if (nEnd > nStocks)
            nEnd = nStocks;
        for (int i = nFirst; i < nEnd; i++)
            if (StockEntry* pStock = GetStockAt(m_nFixedRows + i))
                stocks.Add(pStock);
        m_nCollectFirst = nFirst;
        m_nCollectEnd = nEnd > nFirst ? nEnd : nFirst;
        m_nCollectedCount = (int)stocks.GetSize() + 1;
        return (int)stocks.GetSize();
    }
    // The selected rows, top to bottom, each once.
    std::set<int> rows;
    POSITION pos = m_selectedCells.GetStartPosition();
    while (pos != NULL)
    {
        DWORD dwKey = 0;
        GridCellPos cell;
        m_selectedCells.GetNextAssoc(pos, dwKey, cell);
        if (cell.row >= m_nFixedRows && cell.row < m_nRows)
            rows.insert(cell.row);
    }
    for (int r : rows)
        if (StockEntry* pStock = GetRowStock(r))
            stocks.Add(pStock);
    if (nMode != ROWCELLS_SELECTED_KEEP)
        ClearSelection();
    return (int)stocks.GetSize();
}

BOOL CKqGridTable::IsPriceColumn(WORD wId)
{
    switch (wId)
    {
    case 10048: case 10049: case 10053: case 10054: case 10055: case 10056:
    case 10059: case 10061: case 10063: case 10069:
        return TRUE;
    default:
        return wId >= 10102 && wId <= 10120 && (wId % 2) == 0;
    }
}

BOOL CKqGridTable::GetRowPrice(int nRow, int nCol, GridRowPrice* pPrice)
{
    StockEntry* pStock = GetRowStock(nRow);
    if (pPrice == NULL || pStock == NULL)
        return FALSE;
    ColumnRecord* pRecord = GetColumnRecord(nCol);
    const int nPriceCol = pRecord != NULL && IsPriceColumn(pRecord->m_wColumnId) ? nCol : GetColumnIndex(10049);
    const CString strText = nPriceCol >= 0 ? GetItemText(nRow, nPriceCol) : CString();
    pPrice->stock.CopyFrom(pStock);
    pPrice->dPrice = atof(strText);
    return TRUE;
}

int CKqGridTable::InsertStockRow(int nIndex)
{
    return InsertRow(NULL, nIndex < 0 ? -1 : nIndex);
}

void CKqGridTable::Reload()
{
    if (ReloadHook() == 0)
        ReloadRows();
}

int CKqGridTable::OnSettingsChanged(const ReportDataParam*)
{
    if (m_hWnd != NULL)
    {
        UpdateScrollBars();
        Invalidate(FALSE);
    }
    return 1;
}

void CKqGridTable::ResetState()
{
    CKqGridCtrl::ResetState();
    m_nCollectedCount = 0;
    m_nCollectFirst = 0;
    m_nCollectEnd = 0;
    m_nSortColumn = -1;
    free(m_sortCache.entries);
    m_sortCache.entries = NULL;
    m_sortCache.entryCount = 0;
    m_sortCache.columnId = -1;
    m_sortCache.direction = -1;
    m_nReportMode = -1;
    m_nFittedWidth = 0;
    m_nFittedCharWidth = 0;
    m_fittedColumns.clear();
}

int CKqGridTable::GetColumnIndexOf(const ColumnRecord* pRecord) const
{
    for (INT_PTR i = 0; pRecord != NULL && i < m_columns.GetSize(); i++)
        if (m_columns[i] == pRecord)
            return (int)i;
    return -1;
}

int CKqGridTable::FindColumnsOfId(WORD wId, CDWordArray& indexes)
{
    const int nIndex = GetColumnIndex(wId);
    if (nIndex >= 0)
        indexes.Add((DWORD)nIndex);
    else
        for (INT_PTR i = 0; i < m_columns.GetSize(); i++)
            if (const ColumnRecord* pRecord = static_cast<const ColumnRecord*>(m_columns[i]))
                if (pRecord->m_wColumnId == wId)
                    indexes.Add((DWORD)i);
    return (int)indexes.GetSize();
}

namespace {
bool IsIdentityColumn(WORD wId)
{
    return wId == 10047 || wId == 10058 || wId == 10073 || wId == 10075 || wId == 10076;
}
} // namespace

int CKqGridTable::CountIdentityColumns()
{
    int n = 0;
    for (INT_PTR i = 0; i < m_columns.GetSize(); i++)
        if (const ColumnRecord* pRecord = static_cast<const ColumnRecord*>(m_columns[i]))
            if (IsIdentityColumn(pRecord->m_wColumnId))
                n++;
    return n > 0 ? n : 1;
}

int CKqGridTable::CountIdentityColumnsOfSet(const CWordArray& ids)
{
    int n = 0;
    for (INT_PTR i = 0; i < ids.GetSize(); i++)
        if (IsIdentityColumn(ids[i]))
            n++;
    return n > 0 ? n : 1;
}

int CKqGridTable::LongestDataText(int nCol)
{
    int nLongest = 0;
    for (int r = m_nFixedRows; r < m_nRows; r++)
        if (CGridCell* pCell = GetCell(r, nCol))
        {
            int nLength = pCell->m_strDisplay.GetLength();
            if (nLength > 0 && pCell->m_strDisplay.Find('<') >= 0)
            {
                CString strPlain = pCell->m_strDisplay;
                strPlain.Replace("<sub>", "");
                strPlain.Replace("</sub>", "");
                nLength = strPlain.GetLength();
            }
            // A text of several lines is as wide as its longest line.
            if (nLength > 0 && pCell->m_strDisplay.Find('\n') >= 0)
            {
                nLength = 0;
                LPCSTR p = pCell->m_strDisplay;
                while (*p != 0)
                {
                    LPCSTR pEnd = strchr(p, '\n');
                    int nLine = pEnd != NULL ? (int)(pEnd - p) : (int)strlen(p);
                    if (nLine > 0 && p[nLine - 1] == '\r')
                        --nLine;
                    if (nLine > nLength)
                        nLength = nLine;
                    p = pEnd != NULL ? pEnd + 1 : p + strlen(p);
                }
            }
            if (nLength > nLongest)
                nLongest = nLength;
        }
    return nLongest;
}

void CKqGridTable::FitColumnWidths()
{
    if (m_nCols <= 0)
        return;
    // A column sized from the texts just written is sized for every text it
    // shows: an update that rewrote only some of its cells must not make it
    // narrower than the others.
    for (int c = 0; c < m_nCols; c++)
    {
        ColumnRecord* pRecord = GetColumnRecord(c);
        if (pRecord != NULL && pRecord->m_nCharWidth != 0)
        {
            const int nLongest = LongestDataText(c);
            if (nLongest + 1 > pRecord->m_nCharWidth)
                pRecord->m_nCharWidth = nLongest + 1;
        }
    }
    // The same columns over the same width as at the last fit: another page
    // of them (sorted, scrolled or asked again) keeps every heading where the
    // user saw it, so that a second click on a heading hits that heading; a
    // column only widens for a text it cannot hold.
    RECT rc = {0, 0, 0, 0};
    if (m_hWnd != NULL)
        GetClientRect(&rc);
    // Side-by-side column blocks share the width: each block has its part.
    const int nBlocks = m_nColumnPages > 1 ? m_nColumnPages : 1;
    const int nBlockWidth = (rc.right - rc.left) / nBlocks;
    const int w = FontCharWidth(GetGridFont(GRIDFONT_DATA));
    std::vector<WORD> columns((size_t)m_nCols, 0);
    for (int c = 0; c < m_nCols; c++)
        if (const ColumnRecord* pRecord = GetColumnRecord(c))
            columns[(size_t)c] = pRecord->m_wColumnId;
    if (m_nFittedWidth > 0 && nBlockWidth == m_nFittedWidth && w == m_nFittedCharWidth && columns == m_fittedColumns)
    {
        WidenColumnsToTexts();
        for (int c = 0; c < m_nCols; c++)
            if (ColumnRecord* pRecord = GetColumnRecord(c))
                pRecord->m_nCharWidth = 0;
        return;
    }
    int nChars = 0;
    for (int c = 0; c < m_nCols; c++)
    {
        const ColumnRecord* pRecord = GetColumnRecord(c);
        nChars += pRecord != NULL && pRecord->m_nCharWidth != 0 ? pRecord->m_nCharWidth
                                                                  : GetColumnCatalogueWidth(pRecord);
    }
    // The characters the grid's width leaves over are shared out.
    int nSpare = 0, nEach = 0;
    bool bOneEach = false;
    if (w > 0 && m_hWnd != NULL)
    {
        nSpare = (nBlockWidth - w - w / 2) / w - nChars;
        if (nSpare >= 1 && nSpare <= m_nCols - 1)
            bOneEach = true;
        else if (nSpare / m_nCols >= 1)
            nEach = nSpare / m_nCols;
    }
    for (int c = 0; c < m_nCols; c++)
    {
        ColumnRecord* pRecord = GetColumnRecord(c);
        if (pRecord == NULL || pRecord->m_nCharWidth == 0)
            continue;
        const int nShare = bOneEach ? (c < nSpare ? 1 : 0) : nEach;
        switch (pRecord->m_wColumnId)
        {
        case 10075: SetColumnCatalogueWidth(pRecord, 1); break;
        case 10076: SetColumnCatalogueWidth(pRecord, 6); break;
        case 10058: SetColumnCatalogueWidth(pRecord, 9); break;
        default: SetColumnCatalogueWidth(pRecord, std::min(pRecord->m_nCharWidth + nShare, kMaxCatalogueWidth)); break;
        }
        pRecord->m_nCharWidth = 0;
        SetColumnWidthFromRecord(c);
    }
    if (nBlockWidth > 0)
    {
        m_nFittedWidth = nBlockWidth;
        m_nFittedCharWidth = w;
        m_fittedColumns.swap(columns);
    }
    if (m_hWnd != NULL)
        UpdateScrollBars();
}

bool CKqGridTable::ShowsTextWiderThanColumn(int nCol)
{
    if (m_hWnd == NULL)
        return true;
    CDC* pDC = GetGridDC();
    if (pDC == NULL)
        return true;
    // A cell's text box: the column less its line and a pixel each side;
    // an up or down value mark stands 10 pixels left of its text.
    const int nBox = GetColumnWidth(nCol) - 3;
    ColumnRecord* pRecord = GetColumnRecord(nCol);
    const DWORD dwColumnBits = pRecord != NULL && pRecord->mask != NULL ? *pRecord->mask & GVIS_VALUE_MARK : 0;
    bool bWider = false;
    for (int r = m_nFixedRows; r < m_nRows && !bWider; r++)
    {
        const CGridCell* pCell = GetCell(r, nCol);
        if (pCell == NULL || pCell->m_strDisplay.IsEmpty())
            continue;
        const CString& strText = pCell->m_strDisplay;
        // Several lines or small parts: as the characters count them.
        if (strText.Find('\n') >= 0 || strText.Find('<') >= 0)
        {
            bWider = true;
            break;
        }
        const int nMark = ((pCell->m_dwState | dwColumnBits) & GVIS_VALUE_MARK) ? 10 : 0;
        // MeasureCell gives the text's width and 2 more.
        bWider = MeasureCell(r, nCol, strText, pDC).cx - 2 + nMark > nBox;
    }
    ReleaseDC(pDC);
    return bWider;
}

BOOL CKqGridTable::WidenColumnsToTexts()
{
    BOOL bWidened = FALSE;
    for (int c = 0; c < m_nCols; c++)
    {
        ColumnRecord* pRecord = GetColumnRecord(c);
        if (pRecord == NULL || pRecord->m_nCharWidth == 0)
            continue;
        switch (pRecord->m_wColumnId)
        {
        case 10075: case 10076: case 10058:
            continue;   // fitting gives these fixed widths
        default:
            break;
        }
        // Held against the column as this grid shows it (the catalogue's
        // width of the id is shared with the other grids).
        const int nWidth = std::min(pRecord->m_nCharWidth, kMaxCatalogueWidth);
        if (nWidth * GetCharWidth(c) + 1 <= GetColumnWidth(c))
            continue;
        // Counted in characters the texts want more room; the column widens
        // only for a text it shows and cannot hold, measured in its font
        // (a widened column moves the columns after it and the grid is
        // drawn again whole).
        if (!ShowsTextWiderThanColumn(c))
            continue;
        SetColumnCatalogueWidth(pRecord, nWidth);
        SetColumnWidthFromRecord(c);
        bWidened = TRUE;
    }
    if (bWidened && m_hWnd != NULL)
        UpdateScrollBars();
    return bWidened;
}

int CKqGridTable::RemoveStockFromReport(BOOL bWriteBlock, StockEntry* pStock)
{
    if (pStock == NULL)
        pStock = GetCurStock();
    if (pStock == NULL)
        return 0;
    CString strBlock;
    if (bWriteBlock)
    {
        strBlock = GetReportBlockName();
        if (strBlock.IsEmpty())
            return -1;
    }
    for (INT_PTR i = m_stocks.GetSize() - 1; i >= 0; i--)
        if (m_stocks[i] == pStock)
            m_stocks.RemoveAt(i);
    if (!strBlock.IsEmpty() && GetDisplaySettings() != NULL)
    {
        CPtrArray removed;
        removed.Add(pStock);
        GetDisplaySettings()->UpdateBlockStocks(strBlock, &removed, false);
    }
    GridInitInfo info;
    info.dwFlags = GRIDINIT_ROWS;
    InitGrid(&info);
    RequestData(-1, -1, 1, 0);
    return 1;
}
