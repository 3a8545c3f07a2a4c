// The securities of a report.
#include "grid/reports/ReportStockList.h"
#include "grid/ReportDataParam.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "market/MarketTables.h"
#include "market/SubMarketStocks.h"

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
        return AppendSubMarketStocks(pParam->key.wMarketType, stocks);
    int nAdded = 0;
    for (int i = 0; i < 12; i++)
        if (pParam->values[i] != 0)
            nAdded += AppendSubMarketStocks((WORD)pParam->values[i], stocks);
    return nAdded;
}
