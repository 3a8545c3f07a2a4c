// Search.dat: the stocks a user searched research reports for on one day.
// Section [SEARCH], key the user, value the letter text (EncodeLetters) of
// the record: int32 date (YYYYMMDD), int32 count n, n 8-byte stock keys.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"
#include <vector>

#define SEARCH_LOG_SECTION "SEARCH"

enum
{
    SEARCH_LOG_HEAD = 8,
    SEARCH_LOG_VALUE_MAX = 4095,
};

// The keys stored for the user on nToday. A value of another day is
// cleared (the key written empty) and gives none; a damaged value, or one
// whose count does not fit its bytes, gives none.
std::vector<StockKey> ReadSearchLog(LPCSTR lpszFile, LPCSTR lpszUser, long lToday);
// Writes the day's keys (at least one) for the user; creates the file when
// it is missing.
BOOL WriteSearchLog(LPCSTR lpszFile, LPCSTR lpszUser, long lToday, const std::vector<StockKey>& keys);
