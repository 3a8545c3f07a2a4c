// The order of a report's stocks and of the block it shows: a stock moved
// to another row by a row drag, and the selected rows taken out of the
// block. The block is written whole in its new order, or not at all.
#include "grid/KqGridTable.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include <unordered_set>
#include <vector>

CString CKqGridTable::GetReportBlockName() const
{
    // Only a list or block report names a block; an empty name would stand
    // for the watch list.
    const DWORD dwKind = m_param.dwFlags & REPORT_KIND_MASK;
    if (dwKind != REPORT_KIND_LIST && dwKind != REPORT_KIND_MULTI_MARKET && dwKind != REPORT_KIND_BLOCK)
        return CString();
    int nLength = 0;
    while (nLength < (int)sizeof(m_param.szName) && m_param.szName[nLength] != '\0')
        nLength++;
    return CString(m_param.szName, nLength);
}

BOOL CKqGridTable::WriteBlockFromList(const CString& strBlock)
{
    CPublicData* pData = GetDisplaySettings();
    return pData != NULL && pData->ReplaceBlockStocks(strBlock, m_stocks);
}

int CKqGridTable::StockIndexOfRow(int nRow)
{
    if (nRow < m_nFixedRows || nRow >= m_nRows)
        return -1;
    // The row's own stock where it shows one (a sorted page shows the
    // stocks in another order than the list), else the row's place.
    if (const StockEntry* pStock = GetRowStock(nRow))
        for (INT_PTR i = m_nFixedRows; i < m_stocks.GetSize(); i++)
            if (m_stocks[i] == pStock)
                return (int)i;
    const GridPageRange* pPage = GetCurPageRange();
    return pPage != NULL ? pPage->first + nRow - m_nFixedRows : nRow;
}

void CKqGridTable::ShowStockListAgain(int nFocusIndex)
{
    const int nStocks = GetStockCount();
    if (IsRowPaging())
        BuildPages(nStocks + m_nFixedRows, nFocusIndex, 0);
    else
    {
        // Every row shows the stock of its index again (a count still
        // waiting for the row-count timer is the old one); the quotes come
        // with the request below.
        if (m_nRowCountTimer != 0 && m_hWnd != NULL)
            KillTimer(REPORT_TIMER_ROW_COUNT);
        m_nRowCountTimer = 0;
        m_nWaitingRowCount = 0;
        SetRowCount(m_nFixedRows + nStocks);
        for (int r = m_nFixedRows; r < m_nRows; r++)
        {
            StockEntry* pStock = GetStockAt(r);
            for (int c = 0; c < m_nCols; c++)
                FillCell(r, c, pStock, -1, FALSE);
        }
        if (nFocusIndex >= m_nFixedRows && nFocusIndex < m_nRows)
        {
            const int nCol = m_focusCell.col >= m_nFixedCols && m_focusCell.col < m_nCols ? m_focusCell.col
                                                                                           : m_nFixedCols;
            SetFocusCell(nFocusIndex, nCol);
            if (m_hWnd != NULL && !IsCellVisible(nFocusIndex, m_focusCell.col))
                ScrollToCell(nFocusIndex, m_focusCell.col);
        }
        if (m_hWnd != NULL)
            Invalidate(FALSE);
    }
    OnPageChanged(0, 0);
    RequestData(-1, -1, 1, 0);
}

int CKqGridTable::MoveStockInList(int nFromRow, int nToRow, int)
{
    const int nFrom = StockIndexOfRow(nFromRow);
    const int nTo = StockIndexOfRow(nToRow);
    const int nSize = (int)m_stocks.GetSize();
    if (nFrom < m_nFixedRows || nTo < m_nFixedRows || nFrom >= nSize || nTo >= nSize || nFrom == nTo ||
        m_stocks[nFrom] == NULL)
        return 0;
    CPtrArray old;
    old.Copy(m_stocks);
    void* pMoved = m_stocks[nFrom];
    m_stocks.RemoveAt(nFrom);
    const int nAt = nFrom < nTo ? nTo - 1 : nTo;
    m_stocks.InsertAt(nAt, pMoved);
    const DWORD dwKind = m_param.dwFlags & REPORT_KIND_MASK;
    const CString strBlock = GetReportBlockName();
    if ((dwKind == REPORT_KIND_LIST || dwKind == REPORT_KIND_MULTI_MARKET) && !strBlock.IsEmpty() &&
        !WriteBlockFromList(strBlock))
    {
        // The block keeps its order, and so does the report.
        m_stocks.Copy(old);
        return 0;
    }
    ShowStockListAgain(nAt);
    return 1;
}

int CKqGridTable::DeleteFromBlock(LPCSTR lpszBlock)
{
    // The rows whose first scrolling cell is selected, each once.
    std::unordered_set<int> rows;
    POSITION pos = m_selectedCells.GetStartPosition();
    while (pos != NULL)
    {
        DWORD dwKey = 0;
        GridCellPos cell;
        m_selectedCells.GetNextAssoc(pos, dwKey, cell);
        if (cell.col == m_nFixedCols && cell.row >= m_nFixedRows && cell.row < m_nRows)
            rows.insert(cell.row);
    }
    if (rows.empty())
        return 0;
    const CString strBlock = lpszBlock != NULL ? CString(lpszBlock) : CString();
    if (strBlock.IsEmpty())
        return -1;
    // The focus stays at its place in the list.
    const GridPageRange* pPage = GetCurPageRange();
    int nFocus = m_focusCell.row >= m_nFixedRows && m_focusCell.row < m_nRows
                     ? (pPage != NULL ? pPage->first + m_focusCell.row - m_nFixedRows : m_focusCell.row)
                     : m_nFixedRows;
    std::unordered_set<const void*> removed;
    for (int r : rows)
        if (StockEntry* pStock = GetRowStock(r))
            removed.insert(pStock);
    // The list without them, in its own order (the block's order), so that
    // the stocks of the other pages and the order of a sorted view stay.
    CPtrArray old;
    old.Copy(m_stocks);
    CPtrArray kept;
    kept.SetSize(0, m_stocks.GetSize());
    for (INT_PTR i = 0; i < m_stocks.GetSize(); i++)
        if (i < m_nFixedRows || removed.count(m_stocks[i]) == 0)
            kept.Add(m_stocks[i]);
    m_stocks.Copy(kept);
    if (!WriteBlockFromList(strBlock))
    {
        m_stocks.Copy(old);
        return 0;
    }
    m_selectedCells.RemoveAll();
    m_prevSelectedCells.RemoveAll();
    if (nFocus >= (int)m_stocks.GetSize())
        nFocus = (int)m_stocks.GetSize() - 1;
    ShowStockListAgain(nFocus);
    return 1;
}
