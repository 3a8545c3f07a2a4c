// The prices the 系统选股 window takes from the quote answers of its hits:
// the real-time answer (0x0201: count at 16, from 20 records of a 32-byte
// head beginning with the key and the body of the key's market, the
// opening price at record offset 32, the newest at 44) and the pushed
// quotes (0x0A02: count at 16, 32-byte records from 20, the key first and
// the newest price at 8). Only whole records inside the bytes that arrived
// are read, whatever the count claims; a record of a market without a
// known body ends the reading of a real-time answer.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"
#include <vector>

struct ScreeningQuote
{
    StockKey key;
    long lOpen;      // 0 in a push
    long lNewest;
};

// The records appended in order; their number.
int ReadRealTimeQuotes(const BYTE* pAnswer, long lBytes, std::vector<ScreeningQuote>& quotes);
int ReadPushedQuotes(const BYTE* pAnswer, long lBytes, std::vector<ScreeningQuote>& quotes);
