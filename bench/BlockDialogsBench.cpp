// The block dialogs on large inputs: block arithmetic on two blocks of 3,000
// securities, the blocks of a security over 200 block files of 500 keys,
// and the stock selection dialog listing a market of 3,000 securities. The
// dialog's template is read from Torqu.exe beside the benchmark.
#include "bench/BenchFramework.h"
#include "fw/afxwin.h"
#include "base/BlockFile.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "features/blocks/BlockCalDlg.h"
#include "features/blocks/BlocksRes.h"
#include "features/blocks/DlgSelectStock.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "tests/market/MarketTestData.h"
#include <commctrl.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "bench/BenchClock.h"

// Builds a market in memory, writes block files over it into the program's block folder, and times
// the block code on those files and a dialog over the market. A security is known by its position
// n: BuildMarket makes its record and KeyOf its key by the same rule, so the two must change
// together. The framework must be started and the market built before any lookup or window; the
// block files are deleted at the end.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("BlockDialogsBench") {}
};
// Global, so that the application object is constructed before main calls AfxWinInit.
CBenchApp theApp;

namespace {

const int MARKET = 6000;
const int STOCKS = 3000;
const int BLOCK_FILES = 200;
const int KEYS_PER_FILE = 500;

void BuildMarket()
{
    std::vector<SubMarketInfo> subs = {markettest::MakeSub("上证A股", 0x1101, 0, STOCKS),
                                       markettest::MakeSub("上证B股", 0x1102, STOCKS, MARKET - STOCKS)};
    std::vector<MarketStockRecord> stocks;
    for (int i = 0; i < MARKET; i++)
    {
        char szCode[8];
        sprintf(szCode, "%06d", 600000 + i);
        stocks.push_back(markettest::MakeStock(szCode, i < STOCKS ? 0x1101 : 0x1102, szCode));
    }
    std::string strBlock = markettest::MakeMarketBlock("SH", 0x1100, 20240102, 1, subs, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), MARKET, &pTable, NULL, NULL, FALSE);
}

// n runs from 0 to MARKET - 1: 700 gives code 600700 of type 0x1101, 3,000 gives 603000 of type
// 0x1102.
StockKey KeyOf(int n)
{
    StockKey key;
    key.wMarketType = n < STOCKS ? 0x1101 : 0x1102;
    char szCode[8];
    sprintf(szCode, "%06d", 600000 + n);
    SetStockCode(key, szCode);
    return key;
}

// A block file of the keys n, n + step, ... (count keys).
void WriteBlock(const char* pszName, int nFirst, int nCount, int nStep)
{
    CBlockFile file(GetBlockFilePath(pszName));
    // The remainder keeps positions inside the market; the highest asked for here is 1,500 + 2,999
    // = 4,499, so nothing wraps.
    for (int i = 0; i < nCount; i++)
        file.Add(KeyOf((nFirst + i * nStep) % MARKET));
    file.Save();
}

} // namespace

int main()
{
    BenchSettle();
    static char szCmdLine[] = "";
    if (!AfxWinInit(::GetModuleHandle(NULL), NULL, szCmdLine, SW_SHOWNORMAL))
        return 1;
    ::InitCommonControls();
    RegisterProgramMessages();
    BuildMarket();
    ::CreateDirectoryA(GetBlockFolder(), NULL);

    // Arithmetic: A = securities 0 to 2,999, B = 1,500 to 4,499 of the market.
    WriteBlock("bench_a", 0, STOCKS, 1);
    WriteBlock("bench_b", 1500, STOCKS, 1);
    // Indexed by the operation's value, so the order must follow the BLOCKCAL_ constants.
    const char* const apszNames[] = {"union", "difference", "intersection"};
    // As sets, the union has 4,500 securities (0 to 4,499), A less B has 1,500 (0 to 1,499) and
    // the intersection 1,500 (1,500 to 2,999).
    for (int nOperation = BLOCKCAL_UNION; nOperation <= BLOCKCAL_INTERSECTION; nOperation++)
    {
        CPtrArray result;
        double t0 = BenchMilliseconds();
        CBlockCalDlg::Combine("bench_a", "bench_b", nOperation, result);
        double t1 = BenchMilliseconds();
        printf("block arithmetic, %-12s 2 x %d securities: %d results, %.2f ms\n", apszNames[nOperation], STOCKS,
               (int)result.GetSize(), t1 - t0);
    }

    // Blocks of a security over 200 files of 500 keys.
    std::vector<std::string> names;
    for (int i = 0; i < BLOCK_FILES; i++)
    {
        char szName[32];
        sprintf(szName, "bench_f%03d", i);
        names.push_back(szName);
        WriteBlock(szName, i * 7, KEYS_PER_FILE, 1);
    }
    // File i holds positions 7i to 7i + 499, so 700 lies in files 29 (203 to 702) to 100 (700 to
    // 1,199), 72 of the 200; bench_a holds it too.
    StockEntry* pStock = KeyOf(700).FindStock();
    CStringArray found;
    double t0 = BenchMilliseconds();
    GetDisplaySettings()->FindBlocksOfStock(pStock, &found, NULL);
    double t1 = BenchMilliseconds();
    printf("blocks of a security, %d files of %d keys: %d blocks, %.2f ms\n", BLOCK_FILES, KEYS_PER_FILE,
           (int)found.GetSize(), t1 - t0);

    // The selection dialog listing the market.
    HMODULE hProgram = ::LoadLibraryExA("Torqu.exe", NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (hProgram == NULL)
        printf("Torqu.exe not found beside the benchmark: no dialog figure\n");
    else
    {
        // The dialog template is then looked up in that module, which is loaded as data, so none
        // of its code runs.
        AfxSetResourceHandle(hProgram);
        CPimMain data;
        CDlgSelectStock dialog(NULL);
        dialog.m_wMode = SELECTSTOCK_MODE_SEVERAL;
        t0 = BenchMilliseconds();
        // Create makes a modeless dialog and returns, where a modal one would wait for the user;
        // the pump below then handles the waiting messages inside the timed stretch.
        BOOL bMade = dialog.Create(IDD_SELECT_STOCK, NULL);
        dialog.ShowWindow(SW_SHOW);
        dialog.UpdateWindow();
        BenchPump();
        t1 = BenchMilliseconds();
        printf("selection dialog, a sub-market of %d securities: %d listed, %.2f ms\n", STOCKS,
               bMade ? dialog.m_stockList.GetItemCount() : -1, t1 - t0);
        if (bMade)
            dialog.DestroyWindow();
    }

    GetDisplaySettings()->ModifyBlock("bench_a", BLOCK_DELETE, NULL, "", false);
    GetDisplaySettings()->ModifyBlock("bench_b", BLOCK_DELETE, NULL, "", false);
    for (const std::string& strName : names)
        ::DeleteFileA(GetBlockFilePath(strName.c_str()));
    return 0;
}
