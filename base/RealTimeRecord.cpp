/*
 * Looks up the body size by market class; only the SHSZ class also asks whether the type is an
 * exchange index.
 */
#include "base/RealTimeRecord.h"
#include "base/StockKey.h"

int GetRealTimeBodySize(WORD wMarketType)
{
    switch (MarketClassOf(wMarketType))
    {
    case MARKET_CLASS_SHSZ:
        return IsExchangeIndex(wMarketType) ? 80 : 112;
    case MARKET_CLASS_HK:
        return 108;
    case MARKET_CLASS_FUTURES:
    case MARKET_CLASS_OVERSEAS:
        return 96;
    case MARKET_CLASS_FOREX:
        return 24;
    default:
        return 0;
    }
}
