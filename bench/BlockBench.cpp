// Adding every security of a 3,000-security market to a block: in one call
// (the file is read once and written once), and one call per security.
#include "base/BlockFile.h"
#include "base/PublicData.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "base/StockEntry.h"
#include "tests/market/MarketTestData.h"
#include <stdio.h>
#include "bench/BenchClock.h"

namespace {

const int STOCKS = 3000;
const char BLOCK_NAME[] = "bench_block";

} // namespace

// Times the same additions twice, each time after a BLOCK_CREATE call, and reads the file back
// after each run, so the printed key counts show whether both ways stored as many securities. The
// exit code is 0 whatever the counts are.
int main()
{
    std::vector<SubMarketInfo> subs = {markettest::MakeSub("A", 0x1101, 0, STOCKS)};
    std::vector<MarketStockRecord> stocks;
    for (int i = 0; i < STOCKS; i++)
    {
        char szCode[8];
        sprintf(szCode, "%06d", 600000 + i);
        stocks.push_back(markettest::MakeStock(szCode, 0x1101, szCode));
    }
    std::string strBlock = markettest::MakeMarketBlock("SH", 0x1100, 20240102, 1, subs, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), STOCKS, &pTable, NULL, NULL, FALSE);

    CPimMain main;
    StockInfoRecord selection;
    selection.key.wMarketType = 0x1101;
    CPtrArray all;
    int nCount = 0;
    // The selection asks by type 0x1101, the type of the one sub-market built above; the entries
    // go into all and their number into nCount.
    main.GetSelectionStocks(&selection, &nCount, &all, NULL);

    CPublicData* pSettings = GetDisplaySettings();
    CString strPath = GetBlockFilePath(BLOCK_NAME);

    pSettings->ModifyBlock(BLOCK_NAME, BLOCK_CREATE, NULL, "", false);
    double t0 = BenchMilliseconds();
    pSettings->ModifyBlock(BLOCK_NAME, BLOCK_ADD_STOCKS, &all, "", false);
    double t1 = BenchMilliseconds();
    // t1 is already taken, so reading the file back stays out of the figure.
    CBlockFile check(strPath);
    check.Load();
    printf("block add, one call:        %d securities, %d keys written, %.2f ms\n", nCount, check.GetKeyCount(),
           t1 - t0);

    pSettings->ModifyBlock(BLOCK_NAME, BLOCK_CREATE, NULL, "", false);
    // The clock starts again after the create call, so that this figure, like the first, holds
    // additions alone.
    t1 = BenchMilliseconds();
    for (INT_PTR i = 0; i < all.GetSize(); i++)
        pSettings->ModifyBlock(BLOCK_NAME, BLOCK_ADD_STOCK, all[i], "", false);
    double t2 = BenchMilliseconds();
    check.Load();
    printf("block add, one per call:    %d securities, %d keys written, %.2f ms\n", nCount, check.GetKeyCount(),
           t2 - t1);

    pSettings->ModifyBlock(BLOCK_NAME, BLOCK_DELETE, NULL, "", false);
    return 0;
}
