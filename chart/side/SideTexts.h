// Value texts of the side-panel tables: the quote formatter into a CString,
// and the hand and amount texts with the units 万 and 亿.
#pragma once
#include "fw/afx.h"

CString QuoteText(long lValue, long lReference, long lUnit, int nDecimals, long lFlags = 0);
CString QuoteTextDouble(double dValue, long lReference, long lUnit, int nDecimals, long lFlags = 0);
// Hands of the stock table: up to 10000 whole, then "万" and "亿" with two
// decimals.
CString HandsText(long lHands);
// Hands of the index table: up to 10000 whole, then whole "万", from
// 100000001 "亿" with two decimals.
CString IndexHandsText(long lHands);
// A security count of the index table: "% -3d", or " -- " for 0 and below.
CString CountText(long lCount);
