/*
 * Holds the market tables in the program-wide map, answers questions about their sub-markets and
 * fills them from market blocks. A type word is reduced to a table's key, and the kind left in the
 * word picks the sub-market record. BuildMarketTable enters a table for a new type and refreshes a
 * known one in place, so its address stays. Calls nest freely because the tables lock is
 * recursive. AssignSubMarketCommandIds numbers the slots first; AddAllKindGroups then writes its
 * own ids.
 */
#include "market/MarketTables.h"
#include "base/RunLog.h"
#include "market/Pinyin.h"
#include "market/StockRules.h"
#include <memory>
#include <vector>

namespace
{
// ClearStocks goes first because it frees the stock entries and auxiliary blocks, which the table
// holds as plain pointers.
void DestroyTable(MarketTable* pTable)
{
    pTable->ClearStocks();
    delete pTable;
}

// Inserts the value of every table of the class into an ascending array,
// after the entries whose type (keyOf) is not above the table's.
template <class Array, class KeyOf, class ValueOf>
INT_PTR InsertTablesOfClass(WORD wClass, Array& items, KeyOf keyOf, ValueOf valueOf)
{
    CMarketTablesLock lock;
    GetMarketTableMap().ForEachTable([&](WORD wType, MarketTable* pTable) {
        if (MarketClassOf(wType) != wClass)
            return;
        // The linear search keeps the array ascending: with 0x1100 and 0x1300 present, 0x1200 goes
        // in at index 1. Items already in the array stay, so they must be ascending too.
        INT_PTR i = 0;
        while (i < items.GetSize() && keyOf(items[i]) <= wType)
            i++;
        items.InsertAt(i, valueOf(wType, pTable));
    });
    return items.GetSize();
}
} // namespace

MarketTable* FindMarketTable(WORD wType)
{
    if (wType == 0)
        return NULL;
    CMarketTablesLock lock;
    MarketTableMap& map = GetMarketTableMap();
    MarketTable* pTable = map.Find(wType);
    if (pTable == NULL)
        pTable = map.Find(MarketClassOf(wType));
    return pTable;
}

MarketTable* GetMarketTableOfType(WORD wType)
{
    return FindMarketTable(MarketTypeOf(wType));
}

int AddMarketTable(MarketTable* pTable)
{
    // On 0 the caller still owns the table and must free it; on 1 the map has it.
    if (pTable == NULL || pTable->m_wMarketType == 0)
        return 0;
    CMarketTablesLock lock;
    MarketTableMap& map = GetMarketTableMap();
    if (map.Find(pTable->m_wMarketType) != NULL)
        return 0;
    map.SetAt(pTable->m_wMarketType, pTable);
    return 1;
}

int RemoveMarketTable(WORD wType)
{
    CMarketTablesLock lock;
    MarketTableMap& map = GetMarketTableMap();
    // Only a table under this exact type goes. FindMarketTable could return the class's table
    // instead, which would be freed while its own key stayed in the map.
    MarketTable* pTable = map.Find(MarketTypeOf(wType));
    if (pTable == NULL)
        return 0;
    map.RemoveKey(MarketTypeOf(wType));
    DestroyTable(pTable);
    return 1;
}

void FreeMarketTables()
{
    CMarketTablesLock lock;
    MarketTableMap& map = GetMarketTableMap();
    // The walk fetches the next position before it calls the visitor, so tables can be freed
    // during it. Their dead pointers stay in the map until RemoveAll, which is why both steps
    // share one lock.
    map.ForEachTable([](WORD, MarketTable* pTable) { DestroyTable(pTable); });
    map.RemoveAll();
}

void CreateFixedMarketTables()
{
    CMarketTablesLock lock;
    for (WORD wType : { (WORD)MARKET_TYPE_BLOCK, (WORD)MARKET_TYPE_FORMER_NAMES })
    {
        MarketTable* pTable = new MarketTable;
        pTable->m_wMarketType = wType;
        if (!AddMarketTable(pTable))
            delete pTable;
    }
}

INT_PTR GetMarketTablesOfClass(WORD wClass, CPtrArray& tables)
{
    return InsertTablesOfClass(
        wClass, tables, [](void* p) { return (DWORD) static_cast<MarketTable*>(p)->m_wMarketType; },
        [](WORD, MarketTable* pTable) { return static_cast<void*>(pTable); });
}

INT_PTR GetMarketTypesOfClass(WORD wClass, CDWordArray& types)
{
    return InsertTablesOfClass(
        wClass, types, [](DWORD dwType) { return dwType; }, [](WORD wType, MarketTable*) { return (DWORD)wType; });
}

INT_PTR GetStocksOfClass(CPtrArray* pStocks, WORD wClass)
{
    CMarketTablesLock lock;
    INT_PTR nCount = 0;
    GetMarketTableMap().ForEachTable([&](WORD wType, MarketTable* pTable) {
        if (wType == MARKET_TYPE_BLOCK || wType == MARKET_TYPE_FORMER_NAMES || pTable->m_pStocks == NULL)
            return;
        if (wClass != 0 && MarketClassOf(wType) != MarketClassOf(wClass))
            return;
        // Append adds pointers, so the stocks still belong to their tables. The size returned for
        // an array includes what it held before the call.
        if (pStocks != NULL)
            pStocks->Append(*pTable->m_pStocks);
        else
            nCount += pTable->m_pStocks->GetSize();
    });
    return pStocks != NULL ? pStocks->GetSize() : nCount;
}

namespace
{
// The record index of a word's kind in its table (0 beyond the count).
int RecordIndexOf(const MarketTable* pTable, WORD wType)
{
    int nKind = MarketKindOf(wType);
    return nKind < pTable->m_nSubMarketCount ? nKind : 0;
}

// The last used record, or NULL without sub-markets.
const SubMarketInfo* LastRecord(const MarketTable* pTable)
{
    int nCount = std::min<int>(pTable->m_nSubMarketCount, MAX_SUB_MARKETS);
    return nCount > 0 ? &pTable->m_subMarkets[nCount - 1] : NULL;
}

// The first slot of the table that fits: a used slot (below the sub-market
// count) passing usedFits, then, in the Shanghai table only, a later slot
// (the program-made groups) passing restFits; -1 when none.
template <class UsedFits, class RestFits>
int FindCommandSlot(const MarketTable* pTable, bool bShanghai, UsedFits usedFits, RestFits restFits)
{
    int nCount = std::min<int>(std::max<int>(pTable->m_nSubMarketCount, 0), MAX_SUB_MARKETS);
    for (int i = 0; i < nCount; i++)
    {
        if (usedFits(i))
            return i;
    }
    if (bShanghai)
    {
        for (int i = nCount; i < MAX_SUB_MARKETS; i++)
        {
            if (restFits(i))
                return i;
        }
    }
    return -1;
}
} // namespace

SubMarketInfo* GetSubMarketInfo(WORD wType)
{
    CMarketTablesLock lock;
    MarketTable* pTable = GetMarketTableOfType(wType);
    if (pTable == NULL)
        return NULL;
    return &pTable->m_subMarkets[RecordIndexOf(pTable, wType)];
}

int GetSubMarketStockCount(WORD wType)
{
    CMarketTablesLock lock;
    MarketTable* pTable = GetMarketTableOfType(wType);
    if (pTable == NULL || pTable->m_nSubMarketCount <= 0)
        return 0;
    const SubMarketInfo* pLast = LastRecord(pTable);
    int nKind = MarketKindOf(wType);
    // A kind beyond the count stands for the whole table, from the first record's start to the
    // last one's end. Records starting at 0 and 100 with 100 and 50 stocks give 100 + 50 - 0 =
    // 150.
    if (nKind >= pTable->m_nSubMarketCount)
        return pLast->nFirstIndex + pLast->nStockCount - pTable->m_subMarkets[0].nFirstIndex;
    // A record without a name is answered by the last record, as in GetFirstStockIndex, so index
    // and count describe the same range.
    if (pTable->m_subMarkets[nKind].szName[0] == '\0')
        return pLast->nStockCount;
    return pTable->m_subMarkets[nKind].nStockCount;
}

int GetFirstStockIndex(WORD wType)
{
    CMarketTablesLock lock;
    MarketTable* pTable = GetMarketTableOfType(wType);
    if (pTable == NULL)
        return 0;
    const SubMarketInfo& info = pTable->m_subMarkets[RecordIndexOf(pTable, wType)];
    if (info.szName[0] == '\0')
    {
        const SubMarketInfo* pLast = LastRecord(pTable);
        return pLast != NULL ? pLast->nFirstIndex : 0;
    }
    return info.nFirstIndex;
}

TradingPeriod* GetTradingPeriods(WORD wType, int* pnCount)
{
    SubMarketInfo* pInfo = GetSubMarketInfo(wType);
    if (pnCount != NULL)
        *pnCount = pInfo != NULL ? TRADING_PERIOD_COUNT : 0;
    return pInfo != NULL ? pInfo->periods : NULL;
}

int GetSubMarketCommandId(WORD wType, int nKind)
{
    CMarketTablesLock lock;
    MarketTable* pTable = GetMarketTableMap().Find(MarketTypeOf(wType));
    if (pTable == NULL)
        return -1;
    // The kind is merged by OR, so wType should come with its kind bits clear: 0x1140 with kind 2
    // gives 0x1142.
    WORD wWanted = (WORD)(wType | nKind);
    const SubMarketInfo* pInfos = pTable->m_subMarkets;
    // Later slots of the Shanghai table are matched by word alone, since AddAllKindGroups gives
    // them a word but no stock count.
    int nSlot = FindCommandSlot(
        pTable, pTable->m_wMarketType == MARKET_TYPE_SH,
        [&](int i) { return (pInfos[i].nStockCount > 0 || pInfos[i].wMarketType != 0) && pInfos[i].wMarketType == wWanted; },
        [&](int i) { return pInfos[i].wMarketType == wWanted; });
    return nSlot >= 0 ? pTable->m_lCommandIds[nSlot] : -1;
}

int GetSubMarketOfCommand(int nCommandId)
{
    CMarketTablesLock lock;
    int nFound = -1;
    GetMarketTableMap().ForEachTable([&](WORD wType, MarketTable* pTable) {
        const long* pIds = pTable->m_lCommandIds;
        int nSlot = FindCommandSlot(
            pTable, wType == MARKET_TYPE_SH,
            [&](int i) { return pTable->m_subMarkets[i].nStockCount > 0 && pIds[i] == nCommandId; },
            [&](int i) { return pIds[i] == nCommandId; });
        // True sends the walk on to the next table; false ends it at the first match, so the
        // earlier table in map order wins.
        if (nSlot < 0)
            return true;
        nFound = pTable->m_subMarkets[nSlot].wMarketType;
        return false;
    });
    return nFound;
}

void AssignSubMarketCommandIds(WORD wType)
{
    CMarketTablesLock lock;
    // One counter runs through the matching tables. If the first uses slots 0, 1 and 3, they get
    // base, base + 1 and base + 2, slot 2 keeps 0, and the next table starts at base + 3.
    int nId = GetSubMarketCommandBase(wType);
    GetMarketTableMap().ForEachTable([&](WORD wTableType, MarketTable* pTable) {
        if (!IsSameMarketClass(wTableType, wType))
            return;
        memset(pTable->m_lCommandIds, 0, sizeof(pTable->m_lCommandIds));
        for (int i = 0; i < MAX_SUB_MARKETS; i++)
        {
            if (pTable->m_szSubMarketNames[i][0] != '\0' || pTable->m_subMarkets[i].nStockCount > 0)
                pTable->m_lCommandIds[i] = nId++;
        }
    });
}

void AddAllKindGroups(WORD /*wFirstGroup*/)
{
    static const WORD s_words[] = { 0x1140, 0x1141, 0x1142, 0x1143, 0x1144, 0x114A };
    static const char* const s_names[] = { "所有指数", "所有A股", "所有B股", "所有债券", "所有基金 ", "所有权证 " };
    CMarketTablesLock lock;
    MarketTable* pTable = FindMarketTable(MARKET_TYPE_SH);
    if (pTable == NULL)
        return;
    int nBase = GetSubMarketCommandBase(MARKET_CLASS_SHSZ);
    // Slot 30 + i gets id base + 70 + i, so slot 35 has word 0x114A and id base + 75. Run this
    // after AssignSubMarketCommandIds: the names set here would make that function number these
    // slots in sequence and replace the ids.
    for (int i = 0; i < 6; i++)
    {
        int nSlot = 30 + i;
        pTable->m_subMarkets[nSlot].wMarketType = s_words[i];
        StockEntry::CopyTextField(pTable->m_szSubMarketNames[nSlot], MarketTable::SUB_MARKET_NAME_SIZE, s_names[i]);
        pTable->m_lCommandIds[nSlot] = nBase + 70 + i;
    }
}

int BuildMarketTable(const void* pBlock, int nLength, int nStockCount, MarketTable** ppTable,
                     MarketBuildProgressFn pfnProgress, void* pProgressContext, BOOL bKeepSecondValue)
{
    if (ppTable != NULL)
        *ppTable = NULL;

    // The header must be plausible: tested on a scratch table first.
    std::unique_ptr<MarketTable> pScratch(new MarketTable);
    // With 3 sub-markets the stock count lies at 32 + 3 x 80 = 272 and the records start at 276.
    // The scratch table leaves the live one untouched when a test fails.
    int nCountOffset = pScratch->SetHeader(pBlock, nLength);
    int nSubMarkets = pScratch->m_nSubMarketCount;
    if (nCountOffset == 0 || pScratch->m_lDate <= 0 || nSubMarkets < 1 || nSubMarkets > 59)
        return 0;
    const SubMarketInfo& last = pScratch->m_subMarkets[nSubMarkets - 1];
    int nTotal = last.nFirstIndex + last.nStockCount;
    if (nTotal <= 0)
        return 0;
    if (nStockCount < nTotal)
        nTotal = nStockCount;
    // The stock records must lie inside the block.
    int nRecordsAt = nCountOffset + 4;
    // Dividing the remaining bytes by the record size avoids a product that could overflow for a
    // large nTotal.
    if (nTotal > 0 && (nRecordsAt > nLength || (nLength - nRecordsAt) / (int)sizeof(MarketStockRecord) < nTotal))
        return 0;

    // The new entries, initials included, are made outside the lock.
    std::vector<StockEntry> prepared(std::max(nTotal, 0));
    int nDone = 0;
    const BYTE* pRecords = static_cast<const BYTE*>(pBlock) + nRecordsAt;
    for (int i = 0; i < nTotal; i++)
    {
        MarketStockRecord record;
        memcpy(&record, pRecords + (size_t)i * sizeof(record), sizeof(record));
        StockEntry& entry = prepared[i];
        entry.m_key = record.key;
        memcpy(entry.m_szName, record.szName, sizeof(entry.m_szName));
        char szName[17];
        memcpy(szName, record.szName, 16);
        szName[16] = '\0';
        MakePinyinInitials(szName, entry.m_szPinyin, 16);
        entry.m_lRefPrice = record.lFirstValue;
        entry.m_lAvgVolume5 = bKeepSecondValue ? record.lSecondValue : 0;
        // Counted before the callback is asked, so a stop at i = 4 still puts five finished
        // entries in place.
        nDone = i + 1;
        if (pfnProgress != NULL)
        {
            if (pfnProgress(pProgressContext, i, nTotal, i == 0, "") == 0)
                break;
            Sleep(5);
        }
    }

    CMarketTablesLock lock;
    WORD wType = MarketTypeOf(pScratch->m_wHeadType);
    MarketTable* pTable = GetMarketTableMap().Find(wType);
    if (pTable == NULL)
    {
        pTable = new MarketTable;
        pTable->m_wMarketType = wType;
        // Find has just shown under the same lock that the type is free, so a refusal here means
        // type 0.
        if (!AddMarketTable(pTable))
        {
            CString strText;
            strText.Format("服务器端无效的市场类别%s！", pTable->m_szName);
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, ".\\StockManager.cpp", 4740, strText));
            delete pTable;
            return 0;
        }
    }
    pTable->SetHeader(pBlock, nLength);
    pTable->RemakeSubMarketNames();
    // Reached when nStockCount is 0 or less: the header is refreshed, the old stocks stay, and
    // *ppTable remains NULL although the result is 1.
    if (nTotal <= 0)
        return 1;
    std::vector<StockEntry*> pointers(nDone);
    for (int i = 0; i < nDone; i++)
        pointers[i] = &prepared[i];
    // The vector owns the entries and frees them on return; ReplaceStocks takes only their
    // contents, so pointers into it are enough.
    pTable->ReplaceStocks(pointers.data(), nDone);
    if (ppTable != NULL)
        *ppTable = pTable;
    return 1;
}
