// Records of the market block of the server's market-initialisation answer;
// SubMarketInfo is also the sub-market record of a market table and of the
// stock-list file.
#pragma once
#include "base/StockKey.h"

#pragma pack(push, 1)
// One trading period in minutes since midnight.
struct TradingPeriod
{
    short nOpen;
    short nClose;
};

enum { MAX_SUB_MARKETS = 60, TRADING_PERIOD_COUNT = 11 };

struct SubMarketInfo
{
    char szName[20];          // first byte 0: no such sub-market
    WORD wMarketType;         // the market type with its kind
    short nStockCount;
    short nFirstIndex;        // index of its first entry in the table's stock array
    short nPriceUnit;         // price divisor; 0 read as 1
    short nTotalMinutes;      // trading minutes of the day
    short nElapsedMinutes;    // second minute count
    TradingPeriod periods[TRADING_PERIOD_COUNT];
    short nReserved;
    short nDecimals;          // price decimals, used when 1 or more
};

// The 32-byte head of a market block.
struct MarketBlockHead
{
    char szName[20];          // exchange name
    WORD wMarketType;
    short nSubMarketCount;
    long lDate;               // trading date yyyymmdd
    long lCrc;                // check value of the code list
};

// One security of a market block's code list.
struct MarketStockRecord
{
    char szName[16];
    StockKey key;
    long lFirstValue;         // reference price in the price unit
    long lSecondValue;        // five-day average volume
};
#pragma pack(pop)

static_assert(sizeof(TradingPeriod) == 4, "wire record");
static_assert(sizeof(SubMarketInfo) == 80, "wire record");
static_assert(sizeof(MarketBlockHead) == 32, "wire record");
static_assert(sizeof(MarketStockRecord) == 32, "wire record");

// A block: head, n sub-market records, int32 stock count m, m stock records.
inline int MarketBlockSize(int nSubMarkets, int nStocks)
{
    return (int)sizeof(MarketBlockHead) + (int)sizeof(SubMarketInfo) * nSubMarkets + 4 +
           (int)sizeof(MarketStockRecord) * nStocks;
}
