// Removing 1,000 selected rows from a self-made block of 5,000 securities
// shown in a report grid (all rows, no row paging, 8 columns): the rows and
// the block file written in the new order, beside a memory pass over the
// same cells (the list filtered and the block's keys laid out in memory)
// and the block file written alone.
#include "grid/KqGridTable.h"
#include "base/BlockFile.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "fw/WinApp.h"
#include "market/MarketTables.h"
#include "market/StockLookup.h"
#include "tests/market/MarketTestData.h"
#include <stdio.h>
#include <string.h>
#include <unordered_set>
#include <vector>
#include "bench/BenchFramework.h"

namespace {

// The quotient kStocks / kRemoved is the distance between selected rows, here 5. Keep kStocks a
// multiple of kRemoved, and not smaller, or the selection is no longer evenly spread over the
// list.
const int kStocks = 5000;
const int kRemoved = 1000;
const int kRounds = 5;
const char kBlock[] = "bench_report_block";

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("ReportBlockBench") {}
};

// Looks up security i by its code, 0 giving "600000" and 4999 giving "604999", so the market table
// has to be built first. The key is cleared beforehand so that bytes not set here are zero in the
// lookup.
StockEntry* Share(int i)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = 0x1101;
    char szCode[8];
    sprintf(szCode, "%06d", 600000 + i);
    SetStockCode(key, szCode);
    return FindStockByKey(&key, FALSE);
}

} // namespace

int main()
{
    CBenchApp app;
    if (!BenchStartFramework())
        return 1;
    GetDisplaySettings()->InitDefaultItems();
    std::vector<SubMarketInfo> subs = {markettest::MakeSub("A", 0x1101, 0, kStocks)};
    std::vector<MarketStockRecord> records;
    for (int i = 0; i < kStocks; i++)
    {
        char szCode[8];
        sprintf(szCode, "%06d", 600000 + i);
        records.push_back(markettest::MakeStock(szCode, 0x1101, szCode));
    }
    std::string strMarket = markettest::MakeMarketBlock("SH", 0x1100, 20240102, 1, subs, records);
    MarketTable* pTable = NULL;
    BuildMarketTable(strMarket.data(), (int)strMarket.size(), kStocks, &pTable, NULL, NULL, FALSE);
    CPtrArray all;
    for (int i = 0; i < kStocks; i++)
        all.Add(Share(i));
    ::CreateDirectoryA(GetBlockFolder(), NULL);

    HWND hHost = ::CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 800, NULL, NULL, NULL, NULL);
    if (hHost == NULL)
    {
        printf("no window: is there a display?\n");
        return 1;
    }
    CWnd host;
    host.Attach(hHost);
    ReportDataParam param;
    memset(&param, 0, sizeof(param));
    param.lBoxKind = REPORT_BOX_KIND;
    param.dwFlags = REPORT_KIND_LIST;
    strcpy(param.szName, kBlock);

    // These sums run over all rounds and are divided by kRounds when printed; nLeft keeps just the
    // last round's count.
    double dDelete = 0, dMemory = 0, dWrite = 0;
    int nLeft = 0;
    for (int nRound = 0; nRound < kRounds; nRound++)
    {
        // The block has to hold all 5,000 securities before rows are removed, and the grid is new
        // in each round, so no selection or shortened list carries over.
        GetDisplaySettings()->ReplaceBlockStocks(kBlock, all);
        CKqGridTable* pGrid = new CKqGridTable;
        if (pGrid->Create(CRect(0, 0, 980, 780), &host, 0) == 0)
        {
            printf("no grid window\n");
            return 1;
        }
        // The loop deletes the grid itself after DestroyWindow, so the grid must not also delete
        // itself when its window goes.
        pGrid->m_bAutoDelete = 0;
        // With one heading row, the security at list index i stands in grid row i + 1; the
        // selection and the memory pass both depend on this shift.
        pGrid->SetFixedRowCount(1);
        for (WORD wId : {10058, 10047, 10049, 10050, 10057, 10051, 10053, 10054})
            pGrid->AddColumn(wId);
        pGrid->SetFixedColumnCount(2);
        pGrid->RebuildColumnIndex();
        pGrid->SetReportDataParam(param);
        pGrid->ResetStockList();
        for (INT_PTR i = 0; i < all.GetSize(); i++)
            pGrid->AddStock((StockEntry*)all[i]);
        pGrid->SetDataRowCount(kStocks);
        // Every fifth row selected (its scrolling cells).
        for (int n = 0; n < kRemoved; n++)
        {
            // n = 0 selects row 1, n = 1 row 6 and n = 999 row 4996.
            const int nRow = 1 + n * (kStocks / kRemoved);
            // The map key holds the row in the high word and the column in the low word: row 6,
            // column 2 is 0x00060002. Rows must therefore stay below 65536. Starting at column 2
            // skips the two fixed columns, which leaves six cells per row.
            for (int c = 2; c < pGrid->GetColumnCount(); c++)
                pGrid->m_selectedCells.SetAt(((DWORD)nRow << 16) | (DWORD)c, GridCellPos{nRow, c});
        }

        // The memory pass: the same selected cells read, the list filtered,
        // the keys of the new block laid out.
        double t0 = BenchMilliseconds();
        // A selected row turns up once for each of its six cells; the set reduces the 6,000 cells
        // to 1,000 rows.
        std::unordered_set<int> rows;
        POSITION pos = pGrid->m_selectedCells.GetStartPosition();
        while (pos != NULL)
        {
            DWORD dwKey = 0;
            GridCellPos cell;
            pGrid->m_selectedCells.GetNextAssoc(pos, dwKey, cell);
            rows.insert(cell.row);
        }
        std::vector<StockKey> keys;
        keys.reserve(kStocks);
        // Index 0 belongs to row 1, hence i + 1. Indexes 0, 5, 10 and so on drop out and 4,000
        // keys remain.
        for (int i = 0; i < kStocks; i++)
            if (rows.count(i + 1) == 0)
                keys.push_back(((StockEntry*)all[i])->m_key);
        dMemory += BenchMilliseconds() - t0;
        // Kept and removed must add up to the whole list; a selected row outside 1 to 5000 would
        // break the sum. The check comes after the time is taken, so it costs the figure nothing.
        if ((int)keys.size() + (int)rows.size() != kStocks)
            printf("memory pass miscounted\n");

        // The clock restarts here, which keeps building the grid and selecting the cells out of
        // the removal time.
        t0 = BenchMilliseconds();
        pGrid->DeleteFromBlock(kBlock);
        dDelete += BenchMilliseconds() - t0;
        nLeft = pGrid->GetStockCount();

        // The block file alone.
        t0 = BenchMilliseconds();
        // This writes all 5,000 keys, while the removal above leaves 4,000, so the two times are
        // not for equally long lists. It also puts the block back to its full length.
        GetDisplaySettings()->ReplaceBlockStocks(kBlock, all);
        dWrite += BenchMilliseconds() - t0;

        pGrid->DestroyWindow();
        delete pGrid;
    }
    CBlockFile check(GetBlockFilePath(kBlock));
    check.Load();
    printf("DeleteFromBlock, %d of %d rows:  %.2f ms (stocks left %d)\n", kRemoved, kStocks, dDelete / kRounds, nLeft);
    printf("memory pass over the same cells:  %.3f ms\n", dMemory / kRounds);
    printf("block file of %d keys written:  %.2f ms\n", kStocks, dWrite / kRounds);
    ::DeleteFileA(GetBlockFilePath(kBlock));
    // The handle is taken from host before the window is destroyed, so that host does not still
    // hold it when it goes out of scope.
    host.Detach();
    ::DestroyWindow(hHost);
    return 0;
}
