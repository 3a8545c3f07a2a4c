// The futures code normaliser: local files of a futures contract are kept
// under a shortened code that keeps the delivery month and drops the year
// (CU0905 -> CU05).
#pragma once
#include "base/StockKey.h"

// 1 when pOut holds the normalised key of pIn, 0 when the rule does not
// apply (pOut is then not to be used). pIn and pOut may be the same key.
int NormalizeFuturesCode(const StockKey* pIn, StockKey* pOut);
