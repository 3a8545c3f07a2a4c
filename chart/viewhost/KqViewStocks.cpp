// The view host's period and the list of stocks to page through.
#include "chart/viewhost/KqView.h"
#include "base/StockEntry.h"
#include "market/PimMain.h"
#include "market/StockRules.h"

// Replaces the low 16 bits of the kind word with the period and rebuilds the high half. Without
// special options, bits 24-31 survive and bits 16-23 become 3: old 0x12340506 with period 7 gives
// 0x12030007. The result is the old word's second byte left in place (0x0500 here), not the
// previous period.
short CKqView::SetPeriod(short nPeriod)
{
    DWORD dwOld = (DWORD)m_record.lKindWord;
    DWORD dwHigh = HasSpecialOptions() ? 1 : (((dwOld >> 16) & 0xFF00) | 3);
    m_record.lKindWord = (long)((dwHigh << 16) | (WORD)nPeriod);
    return (short)(dwOld & 0xFF00);
}

int CKqView::GetPeriod()
{
    return m_record.lKindWord & 0xFF;
}

// -1 means the current period. Periods 1 to 9 form a ring, so 9 leads to 1; a value outside it
// gives 6.
int CKqView::NextPeriod(short nPeriod)
{
    int n = nPeriod == -1 ? GetPeriod() : nPeriod;
    return n >= 1 && n <= 9 ? (n == 9 ? 1 : n + 1) : 6;
}

int CKqView::PreviousPeriod(short nPeriod)
{
    int n = nPeriod == -1 ? GetPeriod() : nPeriod;
    return n >= 1 && n <= 9 ? (n == 1 ? 9 : n - 1) : 6;
}

// The list is created on first use and emptied on each call while the position is -1. The pointer
// is to the host's own list, which SetStockList recognises when it is passed back.
CPtrArray* CKqView::GetStockList()
{
    if (m_pStockList == NULL)
        m_pStockList = new CPtrArray;
    if (m_nStockPosition == -1)
        m_pStockList->RemoveAll();
    return m_pStockList;
}

namespace {

// The last position whose code equals the record's, without regard to case.
short FindRecordStock(const CPtrArray& list, const StockInfoRecord* pRecord, short nPosition)
{
    // The bound keeps the index within a short. Without a match the caller's nPosition comes back
    // unchanged.
    for (INT_PTR i = 0; i < list.GetSize() && i < 0x7FFF; i++)
    {
        const StockEntry* pEntry = static_cast<const StockEntry*>(list[i]);
        if (pEntry != NULL && _strnicmp(pEntry->m_key.szCode, pRecord->key.szCode, 6) == 0)
            nPosition = (short)i;
    }
    return nPosition;
}

} // namespace

short CKqView::SetStockList(const StockInfoRecord* pRecord, CPtrArray* pList, short nPosition)
{
    // Must come before RemoveAll: clearing the host's own list would destroy the very entries to
    // be copied.
    if (m_pStockList != NULL && m_pStockList == pList)
        return m_nStockPosition;
    if (m_pStockList == NULL)
        m_pStockList = new CPtrArray;
    m_pStockList->RemoveAll();
    m_nStockPosition = nPosition;
    if (pRecord == NULL)
        return 0;
    if (pList != NULL && pList->GetSize() > 0)
    {
        m_pStockList->Copy(*pList);
        if (nPosition != -1)
            return nPosition;
        // The position is -1 here, so a record that is not in the list leaves it at -1.
        m_nStockPosition = FindRecordStock(*m_pStockList, pRecord, m_nStockPosition);
        return m_nStockPosition;
    }
    if (m_pMain == NULL)
        return m_nStockPosition;
    // Works on a copy, so the caller's record keeps its own kind word.
    StockInfoRecord selection = *pRecord;
    selection.lKindWord = 256;
    int nCount = 0;
    m_pMain->GetSelectionStocks(&selection, &nCount, m_pStockList, NULL);
    if (nCount < 1)
        return m_nStockPosition;
    m_nStockPosition = FindRecordStock(*m_pStockList, pRecord, m_nStockPosition);
    return m_nStockPosition;
}

StockEntry* CKqView::GetNeighbourStock(StockEntry* pCurrent, BYTE cForward)
{
    if (m_pStockList != NULL && m_nStockPosition != -1 && m_pStockList->GetSize() > 0)
    {
        int nCount = (int)m_pStockList->GetSize();
        // Stepping wraps at both ends: with 5 entries, forward from 4 gives 0 and back from 0
        // gives 4. The new position is stored, so the next call continues from there.
        int n = m_nStockPosition + (cForward ? 1 : -1);
        if (n >= nCount)
            n = 0;
        if (n < 0)
            n = nCount - 1;
        m_nStockPosition = (short)n;
        return static_cast<StockEntry*>(m_pStockList->GetAt(n));
    }
    // No list to page through: the main data object's neighbour.
    if (pCurrent == NULL || m_pMain == NULL)
        return NULL;
    CString strCode = pCurrent->GetCode();
    return cForward ? m_pMain->GetNextStock(strCode, pCurrent->m_key.wMarketType, 1)
                    : m_pMain->GetPrevStock(strCode, pCurrent->m_key.wMarketType, 1);
}

void CKqView::SetIndexStockOfKind(int nKind)
{
    if (m_pMain == NULL)
        return;
    // The kind is stored even when no index entry is found; the record then keeps its old key.
    m_record.lValue = nKind;
    StockEntry* pEntry = FindIndexStock(nKind);
    if (pEntry != NULL)
        m_record.key = pEntry->m_key;
}
