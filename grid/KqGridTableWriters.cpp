// The report grid's cell writers (a cell is touched only when its text
// changes), the row dispatch by market class and the small formatting
// helpers shared with the detail tables.
#include "grid/KqGridTable.h"
#include "grid/ColumnRecord.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "market/MarketTexts.h"
#include <stdio.h>
#include <string.h>

namespace {

// Large enough for the longest text the quote formatter writes.
char s_szNumberText[64];
// Each numeric writer has its own static buffer, so the text in it holds only until that writer's
// next call.
char s_szDoubleText[64];

// The marks set a subscript and take no width, so "H<sub>2</sub>O" counts as 3 characters. The
// argument is a copy; the caller's string keeps its marks.
CString WithoutSubMarks(CString strText)
{
    strText.Replace("<sub>", "");
    strText.Replace("</sub>", "");
    return strText;
}

} // namespace

// Resolves the column argument of a writer: 0x08 an index, 0x01 an id.
static int ResolveColumn(CKqGridTable* pGrid, int nCol, short nFlags)
{
    // The index flag wins when both flags are set. With neither, the argument is taken as an index
    // too.
    if (nFlags & CELLW_COLUMN_INDEX)
        return nCol;
    if (nFlags & CELLW_COLUMN_ID)
        return pGrid->GetColumnIndex((WORD)nCol);
    return nCol;
}

// Within this method the width only grows, and it keeps one spare character. A title of 4 and a
// first call with length 0 give 5; a text of 8 then gives 9. A width of 0 means not measured yet.
void CKqGridTable::GrowColumnCharWidth(int nCol, int nLength)
{
    ColumnRecord* pRecord = GetColumnRecord(nCol);
    if (pRecord == NULL)
        return;
    // Most writes fit the width already grown: nothing to look up then.
    if (pRecord->m_nCharWidth != 0 && nLength + 1 <= pRecord->m_nCharWidth && nCol != m_nSortColumn)
        return;
    CString strTitle;
    // A title stored in the map under the column's id takes precedence over the column's own.
    if (!m_titleMap.Lookup(pRecord->m_wColumnId, strTitle))
        strTitle = pRecord->GetTitle();
    const int nTitle = WithoutSubMarks(strTitle).GetLength();
    if (pRecord->m_nCharWidth == 0)
        pRecord->m_nCharWidth = nTitle + 1;
    if (nLength + 1 > pRecord->m_nCharWidth)
        pRecord->m_nCharWidth = nLength + 1;
    // The sort column's heading carries the sort arrow as well.
    if (nCol == m_nSortColumn && pRecord->m_nCharWidth < nTitle + 2)
        pRecord->m_nCharWidth += 2;
}

// Positions are appended without a check for duplicates, so a cell written twice in one push is
// listed twice.
void CKqGridTable::NoteChangedCell(int nRow, int nCol)
{
    if (m_bNoteChangedCells)
        m_changedCells.push_back(GridCellPos{nRow, nCol});
}

DWORD CKqGridTable::ItemFlags(short nFlags) const
{
    // While a push is applied the changed cells are redrawn together
    // afterwards, through one DC.
    return m_bNoteChangedCells ? (DWORD)(nFlags & ~CELLW_REDRAW) : (DWORD)nFlags;
}

// Returns 1 when the cell shows the number, whether it was written now or held it already, 0 for a
// column outside the grid, and -1 when there are no columns or the item refuses the text.
int CKqGridTable::SetCellNumber(int nRow, int nCol, long lValue, long lReference, long lUnit, short nDecimals,
                                short nFlags, const GridHighlightStyle* pStyle)
{
    if (m_nCols <= 0)
        return -1;
    nCol = ResolveColumn(this, nCol, nFlags);
    if (nCol < 0 || nCol >= m_nCols)
        return 0;
    FormatQuoteValue(lValue, lReference, lUnit, nDecimals, s_szNumberText, 0);
    // An equal text ends the call here, so an unchanged value is not marked, counted, noted for
    // redraw or used to widen the column.
    if (GetDisplayText(nRow, nCol) == s_szNumberText)
        return 1;
    // The mark is made before SetItemText, while the cell still holds its old text.
    if (nFlags & CELLW_MARK_CHANGE)
        MarkChangedCell(nRow, nCol, s_szNumberText, pStyle);
    if (!SetItemText(nRow, nCol, s_szNumberText, ItemFlags(nFlags), pStyle))
        return -1;
    m_nCellsTouched++;
    NoteChangedCell(nRow, nCol);
    // A number wider than its column widens it like any other text, so that
    // fitting never makes a column narrower than the numbers it shows.
    if (nFlags & CELLW_GROW)
        GrowColumnCharWidth(nCol, (int)strlen(s_szNumberText));
    return 1;
}

// Follows SetCellNumber and its return values, but takes the value by pointer: null means there is
// no value, gives -1 and leaves the cell as it was.
int CKqGridTable::SetCellDouble(int nRow, int nCol, const double* pValue, long lReference, long lUnit,
                                short nDecimals, short nFlags, const GridHighlightStyle* pStyle)
{
    if (m_nCols <= 0 || pValue == NULL)
        return -1;
    nCol = ResolveColumn(this, nCol, nFlags);
    if (nCol < 0 || nCol >= m_nCols)
        return 0;
    FormatQuoteDouble(*pValue, lReference, lUnit, nDecimals, s_szDoubleText, 0);
    if (GetDisplayText(nRow, nCol) == s_szDoubleText)
        return 1;
    if (!SetItemText(nRow, nCol, s_szDoubleText, ItemFlags(nFlags), pStyle))
        return -1;
    m_nCellsTouched++;
    NoteChangedCell(nRow, nCol);
    if (nFlags & CELLW_GROW)
        GrowColumnCharWidth(nCol, (int)strlen(s_szDoubleText));
    return 1;
}

// Unlike the numeric writers, success returns the row number and a bad column gives -1, so a
// caller must test for a negative result: row 0 is a success.
int CKqGridTable::SetCellText(int nRow, int nCol, LPCSTR lpszText, short nFlags, const GridHighlightStyle* pStyle)
{
    if (m_nCols <= 0)
        return -1;
    nCol = ResolveColumn(this, nCol, nFlags);
    if (nCol < 0 || nCol >= m_nCols)
        return -1;
    // Null counts as an empty text, which clears a filled cell and leaves an empty one alone.
    if (lpszText == NULL)
        lpszText = "";
    if (GetDisplayText(nRow, nCol) == lpszText)
        return nRow;
    if (nFlags & CELLW_MARK_CHANGE)
        MarkChangedCell(nRow, nCol, lpszText, pStyle);
    if (!SetItemText(nRow, nCol, lpszText, ItemFlags(nFlags), pStyle))
        return -1;
    m_nCellsTouched++;
    NoteChangedCell(nRow, nCol);
    // A text written to a fixed row is also kept in the column's record. With several fixed rows,
    // the last changed one stays there.
    if (nRow >= 0 && nRow < m_nFixedRows)
        if (ColumnRecord* pRecord = GetColumnRecord(nCol))
            pRecord->text = lpszText;
    // Called even without CELLW_GROW: length 0 still sets up the width from the title and makes
    // room for the sort arrow.
    GrowColumnCharWidth(nCol, (nFlags & CELLW_GROW) ? WithoutSubMarks(lpszText).GetLength() : 0);
    return nRow;
}

// Returns 0 without touching the row when the stock, the body or the head is missing, otherwise 1,
// whatever the chosen filler wrote.
int CKqGridTable::FillRow(int nRow, StockEntry* pStock, long lUnit, short nDecimals, long lPrevClose,
                          const BYTE* pBody, const BYTE* pHead, const GridHighlightStyle* pStyle, short nFlags)
{
    if (pStock == NULL || pBody == NULL || pHead == NULL)
        return 0;
    const WORD wType = pStock->m_key.wMarketType;
    // The market's fixed texts, read on first use.
    LoadMarketTexts(wType, TRUE);
    const WORD wClass = MarketClassOf(wType);
    // The order of the tests matters: futures and overseas types are taken first, so an index of
    // those classes never reaches the index row. Classes not named here fall through to the stock
    // row.
    if (wClass == MARKET_CLASS_FUTURES || wClass == MARKET_CLASS_OVERSEAS)
        FillFuturesRow(nRow, pStock, lUnit, nDecimals, lPrevClose, pBody, pHead, pStyle, nFlags);
    else if (IsExchangeIndex(wType))
        FillIndexRow(nRow, pStock, lUnit, nDecimals, lPrevClose, pBody, pHead, pStyle, nFlags);
    else if (wClass == MARKET_CLASS_FOREX)
        FillForexRow(nRow, pStock, lUnit, nDecimals, lPrevClose, pBody, pHead, pStyle, nFlags);
    else if (wClass == MARKET_CLASS_HK)
        FillHKRow(nRow, pStock, lUnit, nDecimals, lPrevClose, pBody, pHead, pStyle, nFlags);
    else
        FillStockRow(nRow, pStock, lUnit, nDecimals, lPrevClose, pBody, pHead, pStyle, nFlags);
    return 1;
}

// Returns the column's index even when no text was found, so the caller must look at strText as
// well. A negative index means the grid lacks the column.
int CKqGridTable::GetCustomColumnText(WORD wId, const StockEntry* pStock, CString& strText)
{
    strText.Empty();
    const int nCol = GetColumnIndex(wId);
    if (nCol < 0 || pStock == NULL || !HasMarketTexts(pStock->m_key.wMarketType))
        return nCol;
    char szKey[32];
    // The key is code, dash and column id, such as "600000-10075". A longer one would be cut at 31
    // characters.
    snprintf(szKey, sizeof(szKey), "%s-%u", (LPCSTR)GetCodeOrEmpty(&pStock->m_key), (unsigned)wId);
    GetMarketText(szKey, pStock->m_key.wMarketType, strText);
    return nCol;
}

// Turns an offset in trading minutes into clock time, skipping the midday break. With a morning
// from 570 of length 120 and an afternoon from 780, offset 120 gives 690, "11:30", and 121 gives
// 781, "13:01". The buffer needs 6 bytes for such times.
void CKqGridTable::FormatMinuteTime(char* pszBuffer, int nOffset, int nMorningLength, int nAfternoonStart,
                                    int nMorningStart)
{
    const int nMinute = nOffset > nMorningLength ? nAfternoonStart + (nOffset - nMorningLength)
                                                 : nMorningStart + nOffset;
    sprintf(pszBuffer, "%02d:%02d", nMinute / 60, nMinute % 60);
}

void CKqGridTable::RefreshMarkerColumn(const GridPageRange* pPage)
{
    if (pPage == NULL || pPage->last < pPage->first)
        return;
    // Both ends of the page are included: first 20, last 49 and one fixed row give 31 rows.
    SetRowCount(pPage->last - pPage->first + m_nFixedRows + 1);
    // A focus left on a fixed row moves to the first data cell, provided there is a data row.
    if (m_focusCell.row < m_nFixedRows && m_nRows > m_nFixedRows)
        m_focusCell.row = m_nFixedRows, m_focusCell.col = m_nFixedCols;
    const int nCol = GetColumnIndex(10075);
    if (nCol >= 0)
    {
        const BOOL bLocal = IsSortedLocally();
        for (int r = m_nFixedRows; r < m_nRows; r++)
        {
            const int nIndex = pPage->first + r - m_nFixedRows;
            // With local sorting the row's own stock counts, because the page index no longer
            // tells which stock the row shows.
            StockEntry* pStock = bLocal ? GetRowStock(r) : GetStockAt(nIndex);
            RefillCell(r, nCol, pStock, nIndex - m_nFixedRows + 1);
            // Set after the refill, so the focus cell carries the flag whatever state the refill
            // left.
            if (r == m_focusCell.row)
                if (CGridCell* pCell = GetCell(r, nCol))
                    pCell->m_dwState |= GVIS_FOCUSED;
        }
    }
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}
