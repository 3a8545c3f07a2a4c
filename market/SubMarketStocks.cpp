// The securities of one market type's sub-market.
#include "market/SubMarketStocks.h"
#include "base/StockEntry.h"
#include "market/MarketTables.h"
#include "market/MarketTablesLock.h"

namespace {

const WORD kAllGroupsBase = 0x1140;

BOOL IsAllGroup(WORD wType)
{
    // The low four bits carry the kind, so 0x1142 is the group of kind 2.
    return (wType & 0xFFF0) == kAllGroupsBase;
}

// Every stock of the Shanghai and Shenzhen tables of one kind.
int AppendAllOfKind(int nKind, CPtrArray& stocks)
{
    int nAdded = 0;
    CPtrArray tables;
    GetMarketTablesOfClass(0x1000, tables);
    for (INT_PTR t = 0; t < tables.GetSize(); t++)
    {
        // Tables of type 0x14xx are passed over although they come with the class; only the other
        // tables' own stock lists count.
        const MarketTable* pTable = static_cast<const MarketTable*>(tables[t]);
        if (pTable->m_pStocks == NULL || (pTable->m_wMarketType & 0xFF00) == 0x1400)
            continue;
        for (INT_PTR i = 0; i < pTable->m_pStocks->GetSize(); i++)
        {
            StockEntry* pEntry = static_cast<StockEntry*>(pTable->m_pStocks->GetAt(i));
            // The kind is read from each entry, not from the table, because one table holds
            // entries of several kinds.
            if (pEntry != NULL && (pEntry->m_key.wMarketType & 0xF) == nKind)
            {
                stocks.Add(pEntry);
                nAdded++;
            }
        }
    }
    return nAdded;
}

} // namespace

int AppendSubMarketStocks(unsigned short wMarketType, CPtrArray& stocks)
{
    // Taken before any lookup, so that the table, first index and count below describe the same
    // state.
    CMarketTablesLock lock;
    if (IsAllGroup(wMarketType))
        return AppendAllOfKind(wMarketType & 0xF, stocks);
    MarketTable* pTable = GetMarketTableOfType(wMarketType);
    if (pTable == NULL)
        return 0;
    const int nFirst = GetFirstStockIndex(wMarketType);
    const int nCount = GetSubMarketStockCount(wMarketType);
    int nAdded = 0;
    // Empty places in the range are skipped, so the number returned can be below nCount. Entries
    // already in the array stay, as this only appends.
    for (int i = 0; i < nCount; i++)
        if (StockEntry* pEntry = pTable->GetStockAt(nFirst + i))
        {
            stocks.Add(pEntry);
            nAdded++;
        }
    return nAdded;
}
