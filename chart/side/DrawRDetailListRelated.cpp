// The related-securities side of the tick list: an index's list shows one
// row per related security (name, newest price, change), asks for their
// real-time records and keeps the rows current from pushed records.
#include "chart/side/DrawRDetailList.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "base/StockInfoRecord.h"
#include "chart/side/SideTexts.h"
#include "chart/viewhost/KqView.h"
#include "datastore/KqDisk.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include <cmath>
#include <vector>

namespace {
enum
{
    RELATED_KEYS_MAX = 20,
    RELATED_COLUMN_GAP = 6,     // pixels between a column's widest text and the one before
    SELECTION_RELATED = 0x100,
};

// Copies the four bytes instead of casting the pointer, because a field inside a packet may lie at
// an unaligned address. The caller must have checked that nOffset + 4 stays within the buffer.
long ReadLong(const BYTE* p, int nOffset)
{
    long l;
    memcpy(&l, p + nOffset, 4);
    return l;
}
} // namespace

// The display name in column 0 identifies a row: with nRow -1 the search ignores case and takes
// the first match, so two securities with the same name would share one row. A security without a
// name is listed under its code.
int CDrawRDetailList::UpdateRelatedRow(const BYTE* pRecord, int nBodySize, int nRow, const StockEntry* pEntry)
{
    // The newest price is the four bytes at body offset 12, hence the minimum of 16. The column
    // count must be positive because cell positions are multiples of it.
    if (pRecord == NULL || pEntry == NULL || nBodySize < 16 || m_nColumns <= 0)
        return -1;
    CString strName = pEntry->GetName();
    if (strName.IsEmpty())
        strName = pEntry->GetCode();
    if (nRow < 0)
    {
        for (int r = 0; r < m_nRowCount; r++)
            if (GetCellText(r * m_nColumns).CompareNoCase(strName) == 0)
            {
                nRow = r;
                break;
            }
    }
    // An unknown name goes after the last row. A given nRow past the end also extends the list:
    // row 7 in a list of 5 makes 8 rows.
    if (nRow < 0)
        nRow = m_nRowCount;
    if (nRow >= m_nRowCount)
        m_nRowCount = nRow + 1;
    // The cell texts lie row by row in one array, so 4 rows of 3 columns need 12 entries. The
    // array only grows here.
    const int nNeeded = m_nRowCount * m_nColumns;
    if (m_texts.GetSize() < nNeeded)
        m_texts.SetSize(nNeeded);
    const long lNewest = ReadLong(pRecord + 32, 12);
    const long lPrev = pEntry->m_lRefPrice;
    SetCellText(0, nRow, strName);
    SetCellText(1, nRow, QuoteText(lNewest, lPrev, m_lPriceUnit, m_nDecimals));
    if (m_nColumns > 2)
    {
        const long lUnit = GetPriceUnit(&pEntry->m_key);
        const long lDiff = lNewest - lPrev;
        // No change is shown without a newest price, or when the difference is under a thousandth
        // of a whole price: with a unit of 10000, a difference of 5 is 0.0005 and counts as none.
        const bool bNone = lNewest <= 0 || (lUnit > 0 && fabs((double)lDiff / lUnit) < 0.001);
        SetCellText(2, nRow, bNone ? CString(GetNoValueText())
                                   : QuoteText(lDiff, 0, lUnit, GetDisplayDecimals(&pEntry->m_key)));
    }
    if (m_nColumnKind == 1 && m_nColumns > 3)
        SetCellText(3, nRow, " ");
    return nRow;
}

// Walks the records from offset 20 and returns how many wrote a row. It needs m_pStock set and a
// packet that reaches past the count at offset 16.
int CDrawRDetailList::TakeRelatedRecords(const BYTE* pPacket, int nLength, BOOL bPushed)
{
    short nCount = 0;
    memcpy(&nCount, pPacket + 16, 2);
    const WORD wGroup = (WORD)(m_pStock->m_key.wMarketType >> 4);
    int nWritten = 0;
    long long nAt = 20;
    for (int i = 0; i < nCount; i++)
    {
        if (nAt + 32 > nLength)
            break;
        StockKey key;
        memcpy(&key, pPacket + nAt, sizeof(key));
        const int nBody = GetRealTimeBodySize(key.wMarketType);
        // A record's length depends on its own market type, so a body without a size or one cut
        // short ends the walk: the start of the next record can't be found.
        if (nBody <= 0 || nAt + 32 + nBody > nLength)
            break;
        const BYTE* pRecord = pPacket + nAt;
        // Moves on before the filters below, so that a skipped record still leads to the next one.
        nAt += 32 + nBody;
        StockEntry* pEntry = FindStockByKey(&key, FALSE);
        if (pEntry == NULL || pEntry->GetName().IsEmpty() || !IsExchangeIndex(key.wMarketType))
            continue;
        // The group drops the low four bits of the market type: 0x1201 and 0x1202 both give 0x120.
        if (bPushed ? (WORD)(key.wMarketType >> 4) != wGroup : ReadLong(pRecord + 32, 12) <= 0)
            continue;
        if (UpdateRelatedRow(pRecord, nBody, -1, pEntry) >= 0)
            nWritten++;
    }
    // The names take the room the prices and changes leave them.
    if (nWritten > 0)
        FitColumnsToTexts(RELATED_COLUMN_GAP);
    return nWritten;
}

BYTE* CDrawRDetailList::MakeRelatedRequest(BYTE cIndex, short nCount, int* pnLength, CPtrArray* pKeys)
{
    *pnLength = 0;
    if (m_pStock == NULL || !IsExchangeIndex(m_pStock->m_key.wMarketType) || m_pView == NULL ||
        m_pView->GetStockNavigator() == NULL)
        return NULL;
    StockInfoRecord selection;
    selection.lKindWord = SELECTION_RELATED;
    selection.key = m_pStock->m_key;
    CPtrArray related;
    int nFound = 0;
    m_pView->GetStockNavigator()->GetSelectionStocks(&selection, &nFound, &related, NULL);
    if (related.GetSize() == 0)
        return NULL;
    const bool bSkipMiddle = (m_pStock->m_key.wMarketType & 0xFFF0) == 0x1200;
    std::vector<StockKey> keys;
    // Entry 0 is never asked for. The limit counts the keys kept, so entries passed over use up
    // none of the 20.
    for (INT_PTR i = 1; i < related.GetSize() && (int)keys.size() < RELATED_KEYS_MAX; i++)
    {
        // For these indexes a list of 30 entries gives 1 to 5 and 19 to 29, which is 16 keys.
        if (bSkipMiddle && i >= 6 && i <= 18)
            continue;
        const StockEntry* pEntry = static_cast<const StockEntry*>(related[i]);
        if (pEntry == NULL)
            continue;
        keys.push_back(pEntry->m_key);
        if (pKeys != NULL)
            pKeys->Add(const_cast<StockEntry*>(pEntry));
    }
    if (keys.empty())
        return NULL;
    // The length (and count) cover the keys written, not the entries the
    // list returned.
    const int nSize = (int)(sizeof(PacketHead) + keys.size() * sizeof(StockKey));
    // The buffer comes from new[] and passes to the caller; on the null returns above, the length
    // stays 0.
    BYTE* pPacket = new BYTE[nSize];
    memset(pPacket, 0, nSize);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->wType = 0x0201;
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = RequesterFieldOf(this);
    pHead->key = m_pStock->m_key;
    pHead->nCount = nCount > 0 && nCount < (short)keys.size() ? nCount : (short)keys.size();
    if (!keys.empty())
        memcpy(pPacket + sizeof(PacketHead), keys.data(), keys.size() * sizeof(StockKey));
    *pnLength = nSize;
    return pPacket;
}
