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

// The second index group (kind 0xE, as 0x120E) of a market that does not
// list one: its report shows no securities rather than the market's last
// group.
BOOL IsMissingIndexGroup(WORD wType)
{
    if (MarketKindOf(wType) != MARKET_KIND_INDEX_EX || (wType & 0xFFF0) == 0x1140)
        return FALSE;
    CMarketTablesLock lock;
    const MarketTable* pTable = GetMarketTableOfType(wType);
    return pTable != NULL && MarketKindOf(wType) >= pTable->m_nSubMarketCount;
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
    {
        if (IsMissingIndexGroup(pParam->key.wMarketType))
            return 0;
        return AppendSubMarketStocks(pParam->key.wMarketType, stocks);
    }
    int nAdded = 0;
    for (int i = 0; i < 12; i++)
        if (pParam->values[i] != 0)
            nAdded += AppendSubMarketStocks((WORD)pParam->values[i], stocks);
    return nAdded;
}
