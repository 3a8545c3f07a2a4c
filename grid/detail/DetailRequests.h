// The request packets of the detail tables: a 20-byte packet head (type,
// request index, 0, the requesting table, the security's key), an int16 at
// 16, 0 at 18, then the body. The caller owns the bytes (delete[]).
#pragma once
#include "base/KLineRecord.h"
#include "base/StockKey.h"

enum : WORD
{
    DETAIL_REQ_TICKS = 0x0601,          // the day's ticks (the tick table, the price distribution)
    DETAIL_REQ_HK_TICKS = 0x0A06,       // the Hong Kong tick push of a security
    DETAIL_REQ_INDEX_MINUTES = 0x0605,  // an index's minutes
    DETAIL_REQ_BARS = 0x0402,           // bars of a period
    DETAIL_ANS_BARS_LOCAL = 0x0400,
};

enum
{
    DETAIL_KEY_REQUEST_SIZE = 28,       // head, 1 at 16, the key again at 20
    DETAIL_BAR_REQUEST_SIZE = 44,       // head, 3 at 16, the period block at 20, 0 at 40
};

// 28 bytes: the head with 1 at 16 and the key again at 20 (0x0601, 0x0A06,
// 0x0605).
BYTE* MakeKeyRequest(WORD wType, BYTE cIndex, const void* pRequester, const StockKey& key);
// 44 bytes: the head with 3 at 16, the 20-byte period block at 20, 0 at 40.
BYTE* MakeBarRequest(BYTE cIndex, const void* pRequester, const StockKey& key, const PeriodRequest& block);
