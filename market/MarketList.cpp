#include "market/MarketList.h"
#include "market/MarketTables.h"
#include "base/StockEntry.h"
#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct MarketList
{
    std::mutex lock;
    std::vector<WORD> types;
};

// Built on first use and never destroyed, so that it outlives every caller.
MarketList& TheMarketList()
{
    static MarketList* s_pList = new MarketList;
    return *s_pList;
}

std::vector<WORD> ListedTypes()
{
    MarketList& list = TheMarketList();
    std::lock_guard<std::mutex> guard(list.lock);
    return list.types;
}

} // namespace

void AddToMarketList(WORD wMarketType)
{
    MarketList& list = TheMarketList();
    std::lock_guard<std::mutex> guard(list.lock);
    if (std::find(list.types.begin(), list.types.end(), wMarketType) == list.types.end())
        list.types.push_back(wMarketType);
}

void ClearMarketList()
{
    MarketList& list = TheMarketList();
    std::lock_guard<std::mutex> guard(list.lock);
    list.types.clear();
}

int GetMarketListSize()
{
    MarketList& list = TheMarketList();
    std::lock_guard<std::mutex> guard(list.lock);
    return (int)list.types.size();
}

int RemoveListedMarketTables()
{
    // The tables are removed outside the list's lock: RemoveMarketTable
    // takes the market tables lock, and no lock is held across the two.
    int nRemoved = 0;
    for (WORD wType : ListedTypes())
        nRemoved += RemoveMarketTable(wType);
    return nRemoved;
}

BOOL IsInMarketList(const StockEntry* pEntry)
{
    if (pEntry == NULL)
        return TRUE;
    const WORD wType = pEntry->m_key.wMarketType;
    MarketList& list = TheMarketList();
    std::lock_guard<std::mutex> guard(list.lock);
    for (WORD wListed : list.types)
    {
        if (wListed == wType || MarketTypeOf(wListed) == MarketTypeOf(wType))
            return TRUE;
    }
    return FALSE;
}
