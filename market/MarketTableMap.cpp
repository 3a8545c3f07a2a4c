#include "market/MarketTableMap.h"
#include "market/MarketTable.h"

MarketTableMap::MarketTableMap() : CMapWordToPtr(10)
{
    InitHashTable(17, FALSE);
}

MarketTableMap::~MarketTableMap()
{
}

MarketTable* MarketTableMap::Find(WORD wType) const
{
    void* pTable = NULL;
    return Lookup(wType, pTable) ? static_cast<MarketTable*>(pTable) : NULL;
}

void MarketTableMap::GetNextTable(POSITION& rPos, WORD& rType, MarketTable*& rTable) const
{
    void* pTable = NULL;
    GetNextAssoc(rPos, rType, pTable);
    rTable = static_cast<MarketTable*>(pTable);
}

MarketTableMap& GetMarketTableMap()
{
    // Never destroyed: the market-initialisation worker may still run while
    // the process's exit handlers do.
    static MarketTableMap* s_pMap = new MarketTableMap;
    return *s_pMap;
}
