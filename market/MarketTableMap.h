// MarketTableMap: the program-wide map from a market type (kind cleared) to
// its MarketTable. 17 buckets, bucket = (type >> 4) mod 17; iteration visits
// buckets 0..16 and, in a bucket, the most recently added table first. The
// order matters where sub-market command ids are numbered.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class MarketTable;

class MarketTableMap : public CMapWordToPtr
{
public:
    MarketTableMap();
    virtual ~MarketTableMap();

    MarketTable* Find(WORD wType) const;
    // Iteration in map order.
    void GetNextTable(POSITION& rPos, WORD& rType, MarketTable*& rTable) const;
};

// The one program-wide map; it lives until the process ends (its tables are
// freed by FreeMarketTables).
MarketTableMap& GetMarketTableMap();
