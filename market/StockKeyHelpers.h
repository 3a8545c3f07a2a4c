// Comparing stock keys: byte-wise, unsigned, over all 8 bytes of the key
// (the market-type word as stored, then the code). The members
// StockKey::SetFromStock and StockKey::FindStock live in StockKeyHelpers.cpp.
#pragma once
#include "base/StockKey.h"

class StockEntry;

// -1, 0 or 1; 0 when either key is NULL.
int CompareStockKeys(const StockKey* pKey1, const StockKey* pKey2);
// The same against the key of a stock entry; 0 when either is NULL.
int CompareStockKeyToEntry(const StockKey* pKey, const StockEntry* pEntry);
// True when both keys exist, have the same market-type word and their six
// code characters (up to a NUL) are equal without regard to case. The one
// comparison of securities that the chart objects, the request submitter
// and the main data object share.
bool IsSameCode(const StockKey* pKeyA, const StockKey* pKeyB);
