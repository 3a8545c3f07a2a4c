// The local sort of the stock list by name, code or a finance column, whose
// values the server does not rank. Finance values stay in the grid's sort
// cache, so a change of direction re-sorts without reading them again; name
// and code keys are rebuilt at every sort.
#include "grid/KqGridTable.h"
#include "grid/ColumnRecord.h"
#include "base/StockEntry.h"
#include "datastore/ReportValues.h"
#include "formula/FinanceRecord.h"
#include <algorithm>
#include <stdio.h>
#include <vector>
#include <stdlib.h>
#include <string.h>

namespace {

// Element of m_sortCache.entries. The array comes from malloc and is released with free, so the
// record must stay free of members that need construction.
struct SortValueRecord
{
    StockEntry* pStock;
    double dValue;
};

// Two separate ranges: 11159 and 11172 belong to them, 11160 to 11171 do not.
bool IsFinanceColumn(WORD wId)
{
    return (wId >= 11151 && wId <= 11159) || (wId >= 11172 && wId <= 11199);
}

// A missing stock, record or value counts as 0.0, so in ascending order it lands after the
// negative values and before the positive ones.
double FinanceValueOf(const StockEntry* pStock, WORD wId)
{
    FinanceRecord* pRecord = pStock != NULL ? GetStockFinance(&pStock->m_key) : NULL;
    if (pRecord == NULL)
        return 0.0;
    const double dValue = (double)pRecord->GetValue(wId).GetValue();
    return IsMissingFinanceValue(dValue) ? 0.0 : dValue;
}

} // namespace

// Decides in MakeRequest between sorting here and asking the server. An id added here also needs a
// key in SortStockRows, which treats anything that is neither a finance column nor 10047 as a sort
// by code.
BOOL CKqGridTable::IsLocalSortColumn(WORD wId)
{
    return wId == 10047 || wId == 10058 || IsFinanceColumn(wId);
}

// Releases the old cache before any check, so a FALSE return leaves it empty with column -1. On
// success the records stand in the list's current order.
BOOL CKqGridTable::FillSortCacheValues(WORD wId)
{
    free(m_sortCache.entries);
    m_sortCache.entries = NULL;
    m_sortCache.entryCount = 0;
    m_sortCache.columnId = -1;
    const int nCount = GetStockCount();
    if (m_stocks.GetSize() == 0 || wId == 0 || nCount <= 0)
        return FALSE;
    SortValueRecord* pRecords = static_cast<SortValueRecord*>(malloc(sizeof(SortValueRecord) * nCount));
    if (pRecords == NULL)
        return FALSE;
    for (int i = 0; i < nCount; i++)
    {
        pRecords[i].pStock = GetStockAt(m_nFixedRows + i);
        pRecords[i].dValue = FinanceValueOf(pRecords[i].pStock, wId);
    }
    m_sortCache.entries = pRecords;
    m_sortCache.entryCount = nCount;
    m_sortCache.skipped = m_nFixedRows;
    m_sortCache.columnId = wId;
    // The values are read but not ordered yet; -1 matches neither direction (1 ascending, 0
    // descending).
    m_sortCache.direction = -1;
    return TRUE;
}

// Searches by entry pointer, one record after another. A stock that is not cached gives 0.0, the
// same as one whose value is missing.
double CKqGridTable::GetSortValue(const StockEntry* pStock)
{
    const SortValueRecord* pRecords = static_cast<const SortValueRecord*>(m_sortCache.entries);
    for (int i = 0; pRecords != NULL && i < m_sortCache.entryCount; i++)
        if (pRecords[i].pStock == pStock)
            return pRecords[i].dValue;
    return 0.0;
}

// Reorders the whole of m_stocks behind the fixed rows; the page bounds passed in are not used.
// The rows on screen change only when the caller shows the page again.
void CKqGridTable::SortStockRows(WORD wId, int, int, BOOL bAscending)
{
    if (m_stocks.GetSize() <= m_nFixedRows)
        return;
    const int nDirection = bAscending ? 1 : 0;
    if (IsFinanceColumn(wId))
    {
        // The cached values serve again for the same column while the cache accounts for the full
        // list, as with 1 skipped slot and 50 entries for a size of 51.
        const bool bSameKeys = m_sortCache.columnId == (int)wId && m_sortCache.entries != NULL &&
                               m_sortCache.skipped + m_sortCache.entryCount == m_stocks.GetSize();
        if (bSameKeys && m_sortCache.direction == nDirection)
            return;
        if (!bSameKeys && !FillSortCacheValues(wId))
            return;
        SortValueRecord* pRecords = static_cast<SortValueRecord*>(m_sortCache.entries);
        // Both comparisons are strict, as the sort requires, and equal values keep the order they
        // had in the cache in either direction.
        std::stable_sort(pRecords, pRecords + m_sortCache.entryCount,
                         [bAscending](const SortValueRecord& a, const SortValueRecord& b) {
                             return bAscending ? a.dValue < b.dValue : a.dValue > b.dValue;
                         });
        // The leading slots for the fixed rows stay, and the rest is refilled. Dropped NULL
        // entries shorten the list, so the size test above then fails and the values are read
        // again at the next sort.
        m_stocks.SetSize(m_nFixedRows);
        for (int i = 0; i < m_sortCache.entryCount; i++)
            if (pRecords[i].pStock != NULL)
                m_stocks.Add(pRecords[i].pStock);
        m_sortCache.direction = nDirection;
        return;
    }
    // Name or code: 64-byte text keys, built for this sort only.
    struct TextRecord
    {
        StockEntry* pStock;
        char szText[64];
    };
    std::vector<TextRecord> records((size_t)(m_stocks.GetSize() - m_nFixedRows));
    for (size_t i = 0; i < records.size(); i++)
    {
        TextRecord& r = records[i];
        r.pStock = GetStockAt(m_nFixedRows + (int)i);
        // Zero filling gives a row without a stock an empty key: it sorts first ascending and last
        // descending, and unlike in the finance sort it stays in the list.
        memset(r.szText, 0, sizeof(r.szText));
        if (r.pStock != NULL)
        {
            const CString strText = wId == 10047 ? r.pStock->GetName() : r.pStock->GetCode();
            // A text of 64 bytes or more is cut and left without a terminator. That is harmless to
            // memcmp, which compares all 64 bytes; the zero padding puts "AB" before "ABC".
            strncpy(r.szText, strText, sizeof(r.szText));
        }
    }
    std::stable_sort(records.begin(), records.end(), [bAscending](const TextRecord& a, const TextRecord& b) {
        const int n = memcmp(a.szText, b.szText, sizeof(a.szText));
        return bAscending ? n < 0 : n > 0;
    });
    m_stocks.SetSize(m_nFixedRows);
    for (const TextRecord& r : records)
        m_stocks.Add(r.pStock);
}

// Does nothing on an unsorted grid. Otherwise it empties the cache, rebuilds the columns if a
// report mode was set, and requests the page once more by code.
void CKqGridTable::ClearSort()
{
    if (m_nSortColumn < 0)
        return;
    CKqGridCtrl::ClearSort();
    free(m_sortCache.entries);
    m_sortCache.entries = NULL;
    m_sortCache.entryCount = 0;
    m_sortCache.columnId = -1;
    m_sortCache.direction = -1;
    if (m_nReportMode != -1)
    {
        m_nReportMode = -1;
        InitColumns(m_strLastSetName);
        if (m_nFixedCols < m_nCols)
            SetColumnWidthFromRecord(m_nFixedCols);
    }
    // Derived reports see a changed report by the byte at +10.
    ReportDataParam changed = m_param;
    // Only the local copy is changed; m_param keeps its value.
    reinterpret_cast<BYTE*>(&changed)[10]++;
    OnSettingsChanged(&changed);
    // The page comes back in code order once, then the grid is unsorted.
    m_bAscending = 1;
    // Looked up after InitColumns, which may have changed the column positions.
    const int nCode = GetColumnIndex(10058);
    if (nCode >= 0)
    {
        // Set just for this call, so that MakeRequest sorts the list by code and shows the page
        // before it builds the packet.
        m_nSortColumn = (short)nCode;
        RequestPageData(nCode, -1, TRUE);
        m_nSortColumn = -1;
    }
}

// Refuses columns of reports whose kind is neither a stock list nor one of four market classes.
// When the column has no record or the report kind cannot be mapped, the base class decides alone.
BOOL CKqGridTable::CanSortColumn(int nRow, int nCol)
{
    if (ColumnRecord* pRecord = GetColumnRecord(nCol))
    {
        int nCount = 0;
        short nKind = -1;
        if (MapColumnField(m_param, pRecord->m_wColumnId, nCount, nKind))
        {
            const WORD wKind = (WORD)nKind;
            const WORD wClass = MarketClassOf(wKind);
            if (wKind != 0x0800 && wClass != MARKET_CLASS_SHSZ && wClass != MARKET_CLASS_HK &&
                wClass != MARKET_CLASS_FUTURES && wClass != MARKET_CLASS_FOREX)
                return FALSE;
        }
    }
    return CKqGridCtrl::CanSortColumn(nRow, nCol);
}

void CKqGridTable::UpdateRowNumbers()
{
    const int nCol = GetColumnIndex(10073);
    if (nCol < 0)
        return;
    const GridPageRange* pPage = GetCurPageRange();
    const int nFirst = pPage != NULL ? pPage->first : m_nFixedRows;
    char szNumber[16];
    for (int r = m_nFixedRows; r < m_nRows; r++)
    {
        // The fixed rows are taken off twice because both the page start and r include them: with
        // one fixed row and a page starting at 21, row 1 gets 21 + 1 - 1 - 1 + 1 = 21.
        sprintf(szNumber, "%i", nFirst + r - m_nFixedRows - m_nFixedRows + 1);
        SetCellText(r, nCol, szNumber, CELLW_COLUMN_INDEX | CELLW_GROW);
    }
}
