/*
 * Refreshes a page's stock key on request; a null entry changes nothing.
 */
#include "chart/viewhost/PageRecord.h"
#include "base/StockEntry.h"

StockInfoRecord* PageRecord::GetStockInfo()
{
    if (pEntry != NULL && !IsExchangeIndex(info.key.wMarketType))
        info.key = pEntry->m_key;
    return &info;
}
