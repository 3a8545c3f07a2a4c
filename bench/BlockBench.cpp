// Adding every security of a 3,000-security market to a block: in one call
// (the file is read once and written once), and one call per security.
#include "base/BlockFile.h"
#include "base/PublicData.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "base/StockEntry.h"
#include "tests/market/MarketTestData.h"
#include <stdio.h>

namespace {

const int STOCKS = 3000;
const char BLOCK_NAME[] = "bench_block";

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER f)
{
    return (double)(b.QuadPart - a.QuadPart) / (double)f.QuadPart;
}

} // namespace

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
    main.GetSelectionStocks(&selection, &nCount, &all, NULL);

    CPublicData* pSettings = GetDisplaySettings();
    CString strPath = GetBlockFilePath(BLOCK_NAME);
    LARGE_INTEGER f, t0, t1, t2;
    QueryPerformanceFrequency(&f);

    pSettings->ModifyBlock(BLOCK_NAME, BLOCK_CREATE, NULL, "", false);
    QueryPerformanceCounter(&t0);
    pSettings->ModifyBlock(BLOCK_NAME, BLOCK_ADD_STOCKS, &all, "", false);
    QueryPerformanceCounter(&t1);
    CBlockFile check(strPath);
    check.Load();
    printf("block add, one call:        %d securities, %d keys written, %.2f ms\n", nCount, check.GetKeyCount(),
           Seconds(t0, t1, f) * 1000.0);

    pSettings->ModifyBlock(BLOCK_NAME, BLOCK_CREATE, NULL, "", false);
    QueryPerformanceCounter(&t1);
    for (INT_PTR i = 0; i < all.GetSize(); i++)
        pSettings->ModifyBlock(BLOCK_NAME, BLOCK_ADD_STOCK, all[i], "", false);
    QueryPerformanceCounter(&t2);
    check.Load();
    printf("block add, one per call:    %d securities, %d keys written, %.2f ms\n", nCount, check.GetKeyCount(),
           Seconds(t1, t2, f) * 1000.0);

    pSettings->ModifyBlock(BLOCK_NAME, BLOCK_DELETE, NULL, "", false);
    return 0;
}
