// The text a block is imported from: lines separated by "\r\n", fields by
// single blanks; field 1 the market-type word in decimal, field 2 the stock
// code (its first six characters). Other fields are ignored, lines of fewer
// than two fields skipped.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"
#include <vector>

// The keys of the lines that have two fields, in text order, appended to
// keys; the number of lines of the text (0 for an empty text).
int ParseBlockImportText(const char* pText, size_t nLength, std::vector<StockKey>& keys);
