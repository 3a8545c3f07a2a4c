// The axis types of the multi-series chart window: how a value label reads
// and how the top and bottom of a page's value axis are rounded.
//   0 "%d"; 1 亿/万; 2 G/M/K by powers of 1000; 3 no text; 4 date; 5 day
//   and time; 6 time of day; 7 percent; 8 G/M/K by powers of 1024; 9 "%d".
#pragma once
#include "fw/afx.h"

CString FormatAxisValue(int nType, double dValue);
// Rounds the pair by the type; the maximum is then at least the minimum.
void RoundAxisRange(int nType, long& lMax, long& lMin);
