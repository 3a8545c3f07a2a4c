/*
 * Reads single figures of a finance record by column id or position, with FINANCE_INVALID_VALUE
 * for what it does not cover.
 */
#include "datastore/FinanceRecord.h"

double FinanceRecord::GetValue(int nColumnId) const
{
    // Ids 11151 to 11159 give elements 3 to 11, and 11172 to 11199 go on with 12 to 39.
    if (nColumnId >= 11151 && nColumnId <= 11159)
        return Element(nColumnId - 11148);
    if (nColumnId >= 11172 && nColumnId <= 11199)
        return Element(nColumnId - 11160);
    return FINANCE_INVALID_VALUE;
}

double FinanceRecord::GetValueAt(int nPosition) const
{
    if (nPosition >= -1 && nPosition <= 37)
        return Element(nPosition + 2);
    return FINANCE_INVALID_VALUE;
}

double FinanceRecord::GetTradableShares(const StockKey* pKey) const
{
    if (pKey == NULL)
        return FINANCE_INVALID_VALUE;
    double d;
    if (MarketKindOf(pKey->wMarketType) == MARKET_KIND_B)
        d = GetValue(11155);
    else if (IsExchangeIndex(pKey->wMarketType))
        return 0;
    else
        d = GetValue(11157);
    // The invalid marker is passed on unscaled so that callers can still recognise it.
    return d == FINANCE_INVALID_VALUE ? d : d * 100;
}
