// Searches over day bars by date and the day-window test of two condition
// matches.
#pragma once
#include "base/KLineRecord.h"

struct ConditionMatch;

// The bar of the date: mode 0 the last bar at or before it, mode 1 the
// first bar at or after it; -1 when there is none (mode 0: a date after the
// last bar gives -1; mode 1: a date before the first bar gives 0). nIgnored
// has no effect.
int FindBarIndex(long nDate, const KLineRecord* pBars, int nCount, int nMode, long nIgnored = 0);
// The first bar at or after the date; nCount when every bar lies before it;
// -1 without bars.
int FindBarAtOrAfter(long nDate, const KLineRecord* pBars, int nCount, long nIgnored = 0);
// True when the other match's day lies between the first match's day minus
// nTo days and minus nFrom days, both ends included.
bool IsWithinDayWindow(long nFrom, long nTo, const ConditionMatch& first, const ConditionMatch& other);
