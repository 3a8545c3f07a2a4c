// The securities of one market type's sub-market; the program's "all"
// groups (0x1140-0x114F) span the Shanghai and Shenzhen tables of a kind.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

// Appends the entries (StockEntry*, not owned) of one market type's
// sub-market; the number appended.
int AppendSubMarketStocks(unsigned short wMarketType, CPtrArray& stocks);
