// Markets for the benchmarks: Shanghai sub-markets of the 240-minute day,
// the one-share market, the shares 600000 on and their real-time records,
// and answers handed to a grid as whole packets.
#pragma once
#include "base/CommEventRecord.h"
#include "base/RealTimeRecord.h"
#include "base/StockEntry.h"
#include "grid/KqGridTable.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/StockLookup.h"
#include <stdio.h>
#include <string.h>
#include <string>

template <class T> inline void AppendValue(std::string& s, const T& value)
{
    s.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// A Shanghai sub-market of the 240-minute day (9:30-11:30, 13:00-15:00),
// 2 decimals.
inline SubMarketInfo BenchSubMarket(const char* pszName, WORD wType, int nStocks, int nPriceUnit)
{
    SubMarketInfo sub;
    memset(&sub, 0, sizeof(sub));
    strcpy(sub.szName, pszName);
    sub.wMarketType = wType;
    sub.nStockCount = nStocks;
    sub.nPriceUnit = nPriceUnit;
    sub.nTotalMinutes = 240;
    sub.periods[0] = {570, 690};
    sub.periods[1] = {780, 900};
    sub.nDecimals = 2;
    return sub;
}

// The Shanghai market block head "bench" of that many sub-markets, dated
// 2024-03-05.
inline MarketBlockHead BenchMarketHead(int nSubMarkets)
{
    MarketBlockHead head;
    memset(&head, 0, sizeof(head));
    strcpy(head.szName, "bench");
    head.wMarketType = 0x1100;
    head.nSubMarketCount = nSubMarkets;
    head.lDate = 20240305;
    head.lCrc = 1;
    return head;
}

// Shanghai A share 600001, price unit 100, 2 decimals, previous close 10.00.
inline void BuildOneShareMarket()
{
    std::string block;
    AppendValue(block, BenchMarketHead(1));
    AppendValue(block, BenchSubMarket("A", 0x1101, 1, 100));
    AppendValue(block, (long)1);
    MarketStockRecord record;
    memset(&record, 0, sizeof(record));
    strcpy(record.szName, "bench");
    record.key.wMarketType = 0x1101;
    memcpy(record.key.szCode, "600001", 6);
    record.lFirstValue = 1000;
    AppendValue(block, record);
    MarketTable* pTable = NULL;
    BuildMarketTable(block.data(), (int)block.size(), 1, &pTable, NULL, NULL, TRUE);
}

// The key of the one share, 600001.
inline StockKey ShareKey()
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = 0x1101;
    SetStockCode(key, "600001");
    return key;
}

// Shanghai A share 600000 + i.
inline StockEntry* Share(int i)
{
    StockKey key;
    key.wMarketType = 0x1101;
    char szCode[8];
    sprintf(szCode, "%06d", 600000 + i);
    SetStockCode(key, szCode);
    return FindStockByKey(&key, FALSE);
}

// A real-time record of the share: open, high, low and newest around
// lNewest, and a volume.
inline std::string Record(const StockEntry* pStock, long lNewest)
{
    std::string s(32 + GetRealTimeBodySize(0x1101), '\0');
    memcpy(&s[0], &pStock->m_key, 8);
    long lValues[] = {lNewest - 10, lNewest + 20, lNewest - 30, lNewest, 123456};
    memcpy(&s[32], lValues, sizeof(lValues));
    return s;
}

// Hands the packet to the grid as a whole answer.
inline void Feed(CKqGridTable& grid, std::string& packet)
{
    CommEventRecord event;
    memset(&event, 0, sizeof(event));
    event.lSize = sizeof(event);
    event.lEvent = COMM_EVENT_DATA;
    event.lValue = COMM_DATA_COMPLETE;
    event.lTotal = event.lReceived = (long)packet.size();
    event.pPacket = (BYTE*)&packet[0];
    grid.HandleAnswer(&event);
}
