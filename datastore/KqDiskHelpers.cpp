#include "datastore/KqDiskHelpers.h"
#include "datastore/HisDataBaseFile.h"
#include "market/MarketTables.h"

namespace kqdisk {

CHisDataBaseFile* HistoryBaseOf(const StockKey& key)
{
    if (key.wMarketType == 0)
        return NULL;
    {
        CMarketTablesLock lock;
        if (FindMarketTable(MarketTypeOf(key.wMarketType)) == NULL)
            return NULL;
    }
    CHisDataBaseFile* pFile = GetHisDataBaseFile(key.wMarketType);
    if (pFile != NULL && !pFile->IsOpen())
        pFile->OpenForMarket(key.wMarketType, FALSE);
    return CKeyedRecordFile::IsReady(pFile) ? pFile : NULL;
}

} // namespace kqdisk
