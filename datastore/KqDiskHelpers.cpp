/*
 * Finds and opens a market's history base, leaving the pointer NULL at each step that fails.
 */
#include "datastore/KqDiskHelpers.h"
#include "datastore/HisDataBaseFile.h"
#include "market/MarketTables.h"

namespace kqdisk {

HistoryBase::HistoryBase(const StockKey& key) : m_pFile(NULL)
{
    if (key.wMarketType == 0)
        return;
    {
        // Released at the end of this block, before the file is looked up or opened.
        CMarketTablesLock lock;
        if (FindMarketTable(MarketTypeOf(key.wMarketType)) == NULL)
            return;
    }
    CHisDataBaseFile* pFile = GetHisDataBaseFile(key.wMarketType);
    if (pFile != NULL && !pFile->IsOpen())
        pFile->OpenForMarket(key.wMarketType, FALSE);
    m_pFile = CKeyedRecordFile::IsReady(pFile) ? pFile : NULL;
}

} // namespace kqdisk
