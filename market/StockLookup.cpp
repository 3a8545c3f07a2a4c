/*
 * Finds securities by text or key across the market tables and steps between neighbours in a
 * sub-market. Key and text searches meet in one walk over the table map, which stops at the first
 * table with a match; a second walk separates the block table from the others. Each search holds
 * the table lock until its index has been turned into an entry, so the index can't shift in
 * between. Callers that hold it already enter it again, so it must allow nesting.
 */
#include "market/StockLookup.h"
#include "market/MarketTables.h"

WORD FindStockInMarkets(MarketTable** ppTable, LPCSTR lpszText, WORD wMarketType, int nFlags)
{
    if (ppTable != NULL)
        *ppTable = NULL;
    CMarketTablesLock lock;
    WORD wFound = STOCK_NOT_FOUND;
    GetMarketTableMap().ForEachTable([&](WORD wType, MarketTable* pTable) {
        // Type 0 searches every table. Otherwise only the reduced types are compared, while
        // FindText still receives the full type.
        if (wMarketType != 0 && MarketTypeOf(wType) != MarketTypeOf(wMarketType))
            return true;
        wFound = pTable->FindText(lpszText, wMarketType, nFlags);
        if (wFound == STOCK_NOT_FOUND)
            return true;
        if (ppTable != NULL)
            *ppTable = pTable;
        return false;
    });
    return wFound;
}

StockEntry* FindStock(LPCSTR lpszText, WORD wMarketType, int nFlags, BOOL bUseDefault)
{
    CMarketTablesLock lock;
    MarketTable* pTable = NULL;
    WORD wIndex = FindStockInMarkets(&pTable, lpszText, wMarketType, nFlags);
    // The default entry needs bUseDefault set and TEXT_SEARCH_NO_DEFAULT absent; either one alone
    // can turn it off.
    if (wIndex == STOCK_NOT_FOUND || pTable == NULL)
        return (bUseDefault && !(nFlags & TEXT_SEARCH_NO_DEFAULT)) ? GetDefaultStockEntry() : NULL;
    return pTable->GetStockAt(wIndex);
}

StockEntry* LookupStock(void* /*pIgnored*/, LPCSTR lpszText, WORD wMarketType, int nFlags, BOOL bUseDefault)
{
    return FindStock(lpszText, wMarketType, nFlags, bUseDefault);
}

StockEntry* FindStockByKey(const StockKey* pKey, BOOL bUseDefault)
{
    if (pKey == NULL)
        return bUseDefault ? GetDefaultStockEntry() : NULL;
    // Six code characters and the closing NUL.
    char szCode[7];
    return FindStock(StockCodeText(*pKey, szCode), pKey->wMarketType, TEXT_SEARCH_CODE, bUseDefault);
}

namespace
{
StockEntry* FindInTables(LPCSTR lpszText, int nFlags, bool bBlockTableOnly)
{
    CMarketTablesLock lock;
    StockEntry* pFound = NULL;
    GetMarketTableMap().ForEachTable([&](WORD wType, MarketTable* pTable) {
        bool bBlock = wType == MARKET_TYPE_BLOCK;
        // The table of former names is passed over in both modes.
        if (bBlock != bBlockTableOnly || wType == MARKET_TYPE_FORMER_NAMES)
            return true;
        WORD wIndex = pTable->FindText(lpszText, wType, nFlags);
        if (wIndex == STOCK_NOT_FOUND)
            return true;
        pFound = pTable->GetStockAt(wIndex);
        return false;
    });
    return pFound;
}
} // namespace

StockEntry* FindStockAnyMarket(LPCSTR lpszText, WORD /*wMarketType*/, int nFlags)
{
    return FindInTables(lpszText, nFlags, false);
}

StockEntry* FindBlockStock(LPCSTR lpszText, int nFlags)
{
    return FindInTables(lpszText, nFlags, true);
}

int GetStockIndexOfKey(const StockKey* pKey)
{
    if (pKey == NULL)
        return -1;
    char szCode[7];
    // The index counts within the matching table only, so it means nothing without the key's
    // market type.
    WORD wIndex = FindStockInMarkets(NULL, StockCodeText(*pKey, szCode), pKey->wMarketType, TEXT_SEARCH_CODE);
    return wIndex == STOCK_NOT_FOUND ? -1 : (int)wIndex;
}

namespace
{
StockEntry* StepInSubMarket(LPCSTR lpszCode, WORD wMarketType, int nFlags, int nStep)
{
    CMarketTablesLock lock;
    MarketTable* pTable = NULL;
    WORD wIndex = FindStockInMarkets(&pTable, lpszCode, wMarketType, nFlags);
    if (wIndex == STOCK_NOT_FOUND || pTable == NULL)
        return NULL;
    int nFirst = GetFirstStockIndex(wMarketType);
    int nCount = GetSubMarketStockCount(wMarketType);
    // The sub-market must lie inside the array, whatever its record says.
    int nArray = pTable->GetStockCount();
    if (nFirst < 0 || nCount <= 0 || nFirst >= nArray)
        return NULL;
    // First index 90 and count 20 in an array of 100 leave 10 entries to step through.
    nCount = std::min(nCount, nArray - nFirst);
    int nPos = (int)wIndex;
    // A match outside the sub-market's range has no neighbours here.
    if (nPos < nFirst || nPos >= nFirst + nCount)
        return NULL;
    int nOffset = nPos - nFirst;
    // At most nCount - 1 steps, so the starting entry is never returned and a sub-market of one
    // gives NULL.
    for (int nVisited = 1; nVisited < nCount; nVisited++)
    {
        // Adding nCount keeps the remainder from going negative: with 5 entries, a step back from
        // 0 gives 4, and a step forward from 4 gives 0.
        nOffset = (nOffset + nStep + nCount) % nCount;
        StockEntry* pEntry = pTable->GetStockAt(nFirst + nOffset);
        // Entries with an empty or blank code are stepped over.
        if (pEntry != NULL && pEntry->m_key.szCode[0] != '\0' && pEntry->m_key.szCode[0] != ' ')
            return pEntry;
    }
    return NULL;
}
} // namespace

StockEntry* NextStockInSubMarket(LPCSTR lpszCode, WORD wMarketType, int nFlags)
{
    return StepInSubMarket(lpszCode, wMarketType, nFlags, 1);
}

StockEntry* PrevStockInSubMarket(LPCSTR lpszCode, WORD wMarketType, int nFlags)
{
    return StepInSubMarket(lpszCode, wMarketType, nFlags, -1);
}
