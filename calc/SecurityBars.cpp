/*
 * Fills a data source with one security's bars, and finds the bars that precede a date. The window
 * comes back as a first index and a count into the caller's array.
 */
#include "calc/SecurityBars.h"
#include "calc/BarSearch.h"
#include "base/StockEntry.h"
#include "formula/KqDataSource.h"
#include "market/StockRules.h"
#include <string.h>

void LoadSecurityBars(CKqDataSource* pSource, const StockEntry* pEntry, int nPeriod, const KLineRecord* pBars,
                      int nCount)
{
    DataRequestRecord record;
    memset(&record, 0, sizeof(record));
    record.wRequestType = 0x0402;
    record.wPeriodType = (WORD)nPeriod;
    record.key = pEntry->m_key;
    pSource->SetStockRecord(&record, nPeriod);
    pSource->LoadData(pBars, nCount, 0, 0, 0, GetPriceUnit(&pEntry->m_key), GetPriceDecimals(&pEntry->m_key), 0, 0);
    pSource->RemoveFlags(DATA_SOURCE_DAY_DATES | DATA_SOURCE_MINUTE_DATES);
    pSource->AddFlags(DATA_SOURCE_DAY_DATES);
}

// With the date's bar at index 30 and nLast 10, the window is bars 20 to 29, given as 20 and 10.
// The outputs stay untouched on false.
bool GetBarsBeforeDate(const KLineRecord* pBars, int nBars, long nDate, long nLast, int* pFirst, int* pCount)
{
    if (pBars == NULL || nBars <= 0)
        return false;
    const int nEnd = FindBarAtOrAfter(nDate, pBars, nBars);
    if (nEnd <= 0)
        return false;
    int nFirst = 0;
    if (nLast > 0 && nEnd > nLast)
        nFirst = nEnd - (int)nLast;
    *pFirst = nFirst;
    *pCount = nEnd - nFirst;
    return true;
}
