// MarketTableMap: the program-wide map from a market type (kind cleared) to
// its MarketTable. 17 buckets, bucket = (type >> 4) mod 17; iteration visits
// buckets 0..16 and, in a bucket, the most recently added table first. The
// order matters where sub-market command ids are numbered.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include <type_traits>

class MarketTable;

class MarketTableMap : public CMapWordToPtr
{
public:
    MarketTableMap();
    virtual ~MarketTableMap();

    MarketTable* Find(WORD wType) const;
    // Iteration in map order.
    void GetNextTable(POSITION& rPos, WORD& rType, MarketTable*& rTable) const;
    // Calls fn(type, table) for every table in map order. A visitor that
    // returns bool ends the walk by returning false; ForEachTable then
    // returns false, else true. The caller holds the market tables lock.
    template <class Fn>
    bool ForEachTable(Fn&& fn) const;
};

template <class Fn>
bool MarketTableMap::ForEachTable(Fn&& fn) const
{
    POSITION pos = GetStartPosition();
    while (pos != NULL)
    {
        WORD wType;
        MarketTable* pTable;
        GetNextTable(pos, wType, pTable);
        if constexpr (std::is_void_v<std::invoke_result_t<Fn&, WORD, MarketTable*>>)
            fn(wType, pTable);
        else if (!fn(wType, pTable))
            return false;
    }
    return true;
}

// The one program-wide map; it lives until the process ends (its tables are
// freed by FreeMarketTables).
MarketTableMap& GetMarketTableMap();
