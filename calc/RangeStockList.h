// The securities of a calculation's range: the range entries a report keeps
// (TextIdPair: id -2 one security by its code, -1 a user or system block by
// name, any other id a market-type word) turned into the library's range
// array, each security once, in entry order.
#pragma once
#include "fw/afxcoll.h"

// Empties the calculation library's range securities and fills them from
// the entries (nothing is added for a null array). Unknown codes, blocks
// and markets add nothing. The number of securities.
INT_PTR BuildRangeStockList(const CPtrArray* pEntries);
