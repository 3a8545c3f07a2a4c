// The bars the workers compute on: a security's bars of a chart period put
// into a data source, and the window of bars before a reference date.
#pragma once
#include "base/KLineRecord.h"

class CKqDataSource;
class StockEntry;

// Gives the source the security's nCount bars (its key, the period, its
// price unit and decimals; dates are days).
void LoadSecurityBars(CKqDataSource* pSource, const StockEntry* pEntry, int nPeriod, const KLineRecord* pBars,
                      int nCount);
// The bars before the first bar at or after the reference date, the last
// nLast of them when nLast is above 0: *pFirst and *pCount. False when no
// bar lies before that date (a date of 0 or one before the first bar).
bool GetBarsBeforeDate(const KLineRecord* pBars, int nBars, long nDate, long nLast, int* pFirst, int* pCount);
