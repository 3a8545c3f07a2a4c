/*
 * Rebuilds the calculation library's shared stock list from range entries. The entry's id decides
 * how it is resolved: one security, a named block or a sub-market. The results pass through
 * AddOnce with one map keyed by pointer, so overlapping entries yield a stock once, at the place
 * where it first appeared. The old list is dropped first, so null entries leave it empty.
 */
#include "calc/RangeStockList.h"
#include "calc/CalcFrame.h"
#include "base/KeyedPairs.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "market/SubMarketStocks.h"
#include "market/StockLookup.h"

namespace {

const long RANGE_BLOCK = -1;
const long RANGE_ONE_STOCK = -2;

void AddOnce(StockEntry* pStock, CMapPtrToPtr& seen)
{
    void* pDummy = NULL;
    if (pStock == NULL || seen.Lookup(pStock, pDummy))
        return;
    seen.SetAt(pStock, pStock);
    GetCalcLibrary().range.Add(pStock);
}

} // namespace

INT_PTR BuildRangeStockList(const CPtrArray* pEntries)
{
    CArray<StockEntry*, StockEntry*>& range = GetCalcLibrary().range;
    range.RemoveAll();
    if (pEntries == NULL)
        return 0;
    CMapPtrToPtr seen;
    for (INT_PTR n = 0; n < pEntries->GetSize(); n++)
    {
        const TextIdPair* pEntry = (const TextIdPair*)pEntries->GetAt(n);
        if (pEntry == NULL)
            continue;
        if (pEntry->nId == RANGE_ONE_STOCK)
            AddOnce(FindStock(pEntry->strText, 0, 1, FALSE), seen);
        else if (pEntry->nId == RANGE_BLOCK)
        {
            CPublicData* pData = GetDisplaySettings();
            if (pData == NULL || pEntry->strText.IsEmpty())
                continue;
            CPtrArray stocks;
            pData->ReadBlockFile(&stocks, pEntry->strText, false, NULL, NULL, NULL);
            for (INT_PTR i = 0; i < stocks.GetSize(); i++)
                AddOnce((StockEntry*)stocks[i], seen);
        }
        else
        {
            CPtrArray stocks;
            // The cast undoes the sign extension of the stored id: market word 0x9000 is kept as
            // -28672 and becomes 0x9000 again.
            AppendSubMarketStocks((WORD)pEntry->nId, stocks);
            for (INT_PTR i = 0; i < stocks.GetSize(); i++)
                AddOnce((StockEntry*)stocks[i], seen);
        }
    }
    return range.GetSize();
}
