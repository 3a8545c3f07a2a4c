// Small stock services of the chart code: the decimals shown for a
// security's prices and the stock entry of a key or of the current stock.
#pragma once
#include "fw/FwDefs.h"
#include "base/StockKey.h"

class StockEntry;

// 0 for the deferred contracts whose code begins "AGTD" or "AGT+D"; else
// the market model's price decimals (2 for a null key).
short GetDisplayDecimals(const StockKey* pKey);

// The stock tables' entry of the key (bUseDefault: the default stock when
// the key is unknown); without a key the current stock key is used, and an
// empty current code gives null.
StockEntry* FindStockByKeyOrCurrent(const StockKey* pKey, int bUseDefault);
