// The securities of a report.
#include "grid/reports/ReportStockList.h"
#include "grid/ReportDataParam.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "market/MarketTables.h"
#include "market/MarketTable.h"
#include "market/MarketTablesLock.h"
#include "market/SubMarketStocks.h"

namespace {

// A report of one sub-market the market does not list (the block indexes
// 0x120E of a market without them) shows no securities, not the whole
// market.
BOOL IsListedSubMarket(WORD wType)
{
    if ((wType & 0xFFF0) == 0x1140)
        return TRUE;   // every share of a kind: not one table's sub-market
    CMarketTablesLock lock;
    const MarketTable* pTable = GetMarketTableOfType(wType);
    return pTable == NULL || MarketKindOf(wType) < pTable->m_nSubMarketCount;
}

} // namespace

int GetReportStocks(const ReportDataParam* pParam, CPtrArray& stocks)
{
    if (pParam == NULL)
        return 0;
    const DWORD dwKind = pParam->dwFlags & REPORT_KIND_MASK;
    if (dwKind == REPORT_KIND_LIST || dwKind == REPORT_KIND_MULTI_MARKET)
    {
        char szName[33];
        memcpy(szName, pParam->szName, 32);
        szName[32] = '\0';
        CPublicData* pData = GetDisplaySettings();
        return pData != NULL && szName[0] != '\0' ? pData->ReadBlockFile(&stocks, szName, false, NULL, NULL, NULL)
                                                  : 0;
    }
    if (pParam->key.wMarketType != 0)
        return !IsListedSubMarket(pParam->key.wMarketType) ? 0 : AppendSubMarketStocks(pParam->key.wMarketType, stocks);
    int nAdded = 0;
    for (int i = 0; i < 12; i++)
        if (pParam->values[i] != 0)
            nAdded += AppendSubMarketStocks((WORD)pParam->values[i], stocks);
    return nAdded;
}
