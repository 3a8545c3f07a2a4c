/*
 * Prepares the data behind the local sorted report: it copies a security's values into
 * fixed-layout records, orders index arrays by value and packs chosen fields into an answer.
 * PackMaskedFields reads the key and body that MakeReportWorkRecord fills, while the sorts work in
 * place on the caller's arrays. GetStockSnapshot joins the stock entry, the stored quote record
 * and the finance record in one static record, which every call clears and refills.
 */
#include "datastore/ReportValues.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"
#include "datastore/HisDataBaseFile.h"
#include "market/MarketTables.h"
#include "market/StockLookup.h"
#include "market/TradingTime.h"
#include <algorithm>
#include <vector>

namespace {

// Both ends of the range are included, so 2 to 5 sorts four items. The comparison must be strict,
// as std::sort requires, and equal values may change their order. An empty or single-item range is
// left as it is.
template <typename Before>
void SortIndexes(int nFirst, int nLast, short* pIndexes, long* pValues, Before before)
{
    if (pIndexes == NULL || pValues == NULL || nFirst < 0 || nLast <= nFirst)
        return;
    struct Item
    {
        long lValue;
        short nIndex;
    };
    // Value and index are paired so that one sort moves both.
    std::vector<Item> items((size_t)(nLast - nFirst + 1));
    for (size_t i = 0; i < items.size(); i++)
        items[i] = Item{pValues[nFirst + i], pIndexes[nFirst + i]};
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return before(a.lValue, b.lValue); });
    for (size_t i = 0; i < items.size(); i++)
    {
        pValues[nFirst + i] = items[i].lValue;
        pIndexes[nFirst + i] = items[i].nIndex;
    }
}

} // namespace

void MakeReportWorkRecord(ReportWorkRecord& rec, const StockEntry* pEntry, int nColumnId, const BYTE* pStored,
                          int nStoredSize)
{
    memset(&rec, 0, sizeof(rec));
    if (pEntry != NULL)
        rec.key = pEntry->m_key;
    // A short stored record is padded with zeros here, so the fixed offsets read below stay within
    // the buffer whatever size was passed.
    BYTE stored[310] = {};
    if (pStored != NULL && nStoredSize > 0)
        memcpy(stored, pStored, (size_t)std::min<int>(nStoredSize, sizeof(stored)));
    switch (nColumnId)
    {
    case 10049: case 10050: case 10057: case 10059: case 10070:
        rec.lSpecial = pEntry != NULL ? pEntry->m_lRefPrice : 0;
        break;
    case 10060: case 10123:
        rec.lSpecial = pEntry != NULL ? pEntry->m_lAvgVolume5 : 0;
        break;
    case 10052:
        // Copied bytewise because the buffer is a plain byte array with no promised alignment for
        // a long.
        memcpy(&rec.lSpecial, stored + 20, sizeof(long));
        break;
    default:
        break;
    }
    memcpy(rec.body, stored + 40, sizeof(rec.body));
}

// Fields follow each other without gaps in bit order, first mask before second, so a reader needs
// the same masks to find them. When the result is -1, fields that still fitted have already been
// written.
int PackMaskedFields(BYTE* pOut, int nOutSize, const ReportWorkRecord& rec, const BYTE* pEntryHead, DWORD dwMask1,
                     DWORD dwMask2)
{
    if ((dwMask1 == 0 && dwMask2 == 0) || MarketTypeOf(rec.key.wMarketType) == MARKET_CLASS_FUTURES)
        return 0;
    if (pOut == NULL)
        return -1;
    int nPos = 0;
    // A NULL source takes up 4 bytes without writing them. A first mask of 0x1001 thus yields 8
    // bytes: body value 0, then 4 bytes of the caller's own content for bit 12.
    auto put = [&](const void* p) -> bool {
        if (nPos + 4 > nOutSize)
            return false;
        if (p != NULL)
            memcpy(pOut + nPos, p, 4);
        nPos += 4;
        return true;
    };
    for (int bit = 0; bit < 28; bit++)
    {
        if (!(dwMask1 & (1u << bit)))
            continue;
        if (!put(IsPackedBodyField(bit) ? &rec.body[bit] : NULL))
            return -1;
    }
    // Without an entry head the second mask's fields are still packed, as zeros.
    BYTE head[24] = {};
    if (pEntryHead != NULL)
        memcpy(head, pEntryHead, sizeof(head));
    for (int bit = 0; bit < 6; bit++)
    {
        if (!(dwMask2 & (1u << bit)))
            continue;
        long lValue;
        // Field 0 is only a 16-bit value, widened with zeros to the common 4 bytes; bytes 2 and 3
        // of the head are never packed.
        if (bit == 0)
        {
            WORD w;
            memcpy(&w, head, sizeof(w));
            lValue = w;
        }
        else
        {
            memcpy(&lValue, head + 4 * bit, sizeof(lValue));
        }
        if (!put(&lValue))
            return -1;
    }
    return nPos;
}

void SortIndexesDescending(int nFirst, int nLast, short* pIndexes, long* pValues)
{
    SortIndexes(nFirst, nLast, pIndexes, pValues, [](long a, long b) { return a > b; });
}

void SortIndexesAscending(int nFirst, int nLast, short* pIndexes, long* pValues)
{
    SortIndexes(nFirst, nLast, pIndexes, pValues, [](long a, long b) { return a < b; });
}

FinanceRecord* GetStockFinance(const StockKey* pKey)
{
    return FindFinanceData(pKey);
}

int GetStockExRights(const StockKey* pKey, CPtrArray& arrEvents)
{
    return GetExRightsRecords(pKey, arrEvents);
}

const StockSnapshot* GetStockSnapshot(const StockKey* pKey)
{
    static StockSnapshot snapshot;
    // Cleared before the key is tested, so even a failed call wipes the result an earlier caller
    // may still point to.
    memset(&snapshot, 0, sizeof(snapshot));
    if (pKey == NULL)
        return NULL;
    {
        // The entry's values are copied while the lock is held, and pEntry is not used after it.
        // The block ends before the history lock is taken, so this function does not hold both at
        // once.
        CMarketTablesLock lock;
        const StockEntry* pEntry = FindStockByKey(pKey, FALSE);
        if (pEntry == NULL)
            return NULL;
        snapshot.entry.key = pEntry->m_key;
        memcpy(snapshot.entry.szName, pEntry->m_szName, sizeof(snapshot.entry.szName));
        memcpy(snapshot.entry.szPinyin, pEntry->m_szPinyin, sizeof(snapshot.entry.szPinyin));
        snapshot.entry.lRefPrice = pEntry->m_lRefPrice;
        snapshot.entry.lAvgVolume5 = pEntry->m_lAvgVolume5;
    }
    {
        CHisDataBaseLock historyLock;
        CHisDataBaseFile* pFile = GetHisDataBaseFile(pKey->wMarketType);
        BYTE stored[sizeof(KeyEntryHeader)];
        // The readiness test must come first, since the read goes through pFile.
        if (!CKeyedRecordFile::IsReady(pFile) || !pFile->ReadKeyHeader(pKey, stored, sizeof(stored)))
            return NULL;
        // The head takes bytes 16 to 39 of the stored record and the body starts right behind it.
        memcpy(snapshot.entryHead, stored + 16, sizeof(snapshot.entryHead));
        memcpy(snapshot.body, stored + 40, sizeof(snapshot.body));
    }
    // Finance data is optional: without a record both values stay 0 from the clearing above and
    // the snapshot is still returned.
    if (const FinanceRecord* pFinance = FindFinanceData(pKey))
    {
        double d = pFinance->GetValue(11195).value;
        snapshot.dFinance11195 = IsMissingFinanceValue(d) ? 0 : d;
        double t = pFinance->GetTradableShares(pKey);
        snapshot.dTradableShares = IsMissingFinanceValue(t) ? 0 : t;
    }
    snapshot.lMinutePoints = GetTrendPointCount(pKey->wMarketType);
    return &snapshot;
}
