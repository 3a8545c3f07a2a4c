// The batch calculator of a report grid: one three-line formula over 5,000
// securities (day files of 250 bars in the local data folder) into the
// grid's rows, with code and name, the grid hidden from the first security
// to the last and painted once at the end. Figures: the whole batch, the
// reading and evaluation alone (the same formula over the same files, no
// grid), the rows' share, the paints the grid made during the batch and
// the one repaint after it, against one 16 ms frame per 100 rows.
#include "grid/GridBatchCalc.h"
#include "grid/KqGridTable.h"
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/MemHookPointers.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "datastore/DataPaths.h"
#include "datastore/KLineRecordBuffer.h"
#include "datastore/KqDisk.h"
#include "formula/ExpValue.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaLineSet.h"
#include "formula/FormulaNameTables.h"
#include "formula/KqDataSource.h"
#include "formula/MemoryHooks.h"
#include "fw/WinApp.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "bench/BenchBars.h"
#include "bench/BenchDayFiles.h"
#include "bench/BenchFormulaTables.h"
#include "bench/BenchFramework.h"
#include "bench/BenchMarket.h"

namespace {

// Sets up a market table in memory and a day file for each security, then in each run times
// CalcOverStocks and, over the same entries, a plain loop of LoadKLineData and ComputeLines. The
// order of the setup matters: the market must exist before FindStockByKey can return entries, and
// the grid gets its columns and its first paint before any clock starts. The stocks array carries
// the same entry pointers to both timings.
const int kStocks = 5000;
const int kBars = 250;

// The block is a flat run of bytes: market head, one sub-market, the security count, then the
// records. kStocks goes into the sub-market, the count and the BuildMarketTable call, and all have
// to agree with the number of records appended.
void BuildMarket()
{
    std::string block;
    AppendValue(block, BenchMarketHead(1));
    AppendValue(block, BenchSubMarket("A", 0x1101, kStocks, 1000));
    AppendValue(block, (long)kStocks);
    for (int i = 0; i < kStocks; i++)
    {
        MarketStockRecord record;
        memset(&record, 0, sizeof(record));
        sprintf(record.szName, "股%04d", i);
        record.key.wMarketType = 0x1101;
        char szCode[8];
        // Codes run from 600000 to 604999; main builds the same keys to find the entries again.
        // Only the six digits are copied, without the terminating zero.
        sprintf(szCode, "%06d", 600000 + i);
        memcpy(record.key.szCode, szCode, 6);
        AppendValue(block, record);
    }
    MarketTable* pTable = NULL;
    BuildMarketTable(block.data(), (int)block.size(), kStocks, &pTable, NULL, NULL, TRUE);
}

// A report grid that counts its paints.
class CCountingGrid : public CKqGridTable
{
public:
    void OnDraw(CDC* pDC) override
    {
        nPaints++;
        CKqGridTable::OnDraw(pDC);
    }
    int nPaints = 0;
};

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("BatchCalcBench") {}
};

// Empties the message queue without waiting and returns when nothing is left. PeekMessage also
// yields WM_PAINT for windows with an invalid area, so painting still owed is done here.
void Pump()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessage(&msg);
}

} // namespace

int main()
{
    CBenchApp app;
    if (!BenchStartFramework())
        return 1;
    GetDisplaySettings()->InitDefaultItems();
    RegisterProgramMessages();
    SetMemoryHooks(MemAllocHook, MemFreeHook);
    BenchFormulaTables formulaTables;
    CExpValue* pValue = NULL;
    formulaTables.AddFormula("THREE", "A:MA(CLOSE,5);B:MA(CLOSE,20);D:A-B;", &pValue);

    BuildMarket();
    GetKqDisk();   // sets the data paths once: before the root moves
    BenchDayFiles dayFiles("batch_bench");
    CPtrArray stocks;
    std::vector<KLineRecord> bars;
    for (int i = 0; i < kStocks; i++)
    {
        StockKey key;
        memset(&key, 0, sizeof(key));
        key.wMarketType = 0x1101;
        char szCode[8];
        sprintf(szCode, "%06d", 600000 + i);
        memcpy(key.szCode, szCode, 6);
        StockEntry* pEntry = FindStockByKey(&key, FALSE);
        if (pEntry == NULL)
        {
            printf("security %s missing\n", szCode);
            return 1;
        }
        stocks.Add(pEntry);
        // The index seeds the random walk, so each security gets its own prices; bars is one
        // buffer reused for all the files.
        if (!dayFiles.Write(key, i, kBars, bars))
            return 1;
    }

    HWND hHost = ::CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, NULL, NULL, NULL, NULL);
    if (hHost == NULL)
    {
        printf("no window: is there a display?\n");
        return 1;
    }
    CWnd host;
    host.Attach(hHost);
    CCountingGrid* pGrid = new CCountingGrid;
    if (pGrid->Create(CRect(0, 0, 880, 680), &host, 0) == 0)
    {
        printf("no grid window\n");
        return 1;
    }
    // One fixed row and, below, a row count of one leave the grid without data rows; the batch
    // supplies them, so data starts at row 1.
    pGrid->SetFixedRowCount(1);
    for (WORD wId : {(WORD)10073, (WORD)10058, (WORD)10047})
        pGrid->AddColumn(wId);
    pGrid->SetRowCount(1);
    Pump();
    ::UpdateWindow(pGrid->m_hWnd);

    printf("%d securities x %d day bars, formula A:MA(CLOSE,5);B:MA(CLOSE,20);D:A-B;\n", kStocks, kBars);
    const int nRuns = 3;
    for (int nRun = 0; nRun < nRuns; nRun++)
    {
        CGridBatchCalc* pCalc = pGrid->GetBatchCalc();
        // Prepared anew in each run but before the clock starts, so its cost is not in the batch
        // figure.
        if (pCalc->PrepareFormula("THREE", 1) != 1)
        {
            printf("the formula was not prepared\n");
            return 1;
        }
        // Paints owed from the preparation are done now, before the counter is zeroed; otherwise
        // they could count as paints of the batch.
        Pump();
        ::UpdateWindow(pGrid->m_hWnd);
        pGrid->nPaints = 0;
        double t0 = BenchMilliseconds();
        const int nDone = pCalc->CalcOverStocks(stocks, NULL);
        const double dBatch = BenchMilliseconds() - t0;
        // Read before UpdateWindow so that the later difference holds just the repaint: with 0
        // here and 1 in total, nPaintsAfter is 1.
        const int nPaintsDuring = pGrid->nPaints;
        t0 = BenchMilliseconds();
        ::UpdateWindow(pGrid->m_hWnd);
        const double dRepaint = BenchMilliseconds() - t0;
        const int nPaintsAfter = pGrid->nPaints - nPaintsDuring;

        // The reading and evaluation alone: the same files, the same formula.
        CKqDataSource source(NULL, DATA_SOURCE_DEFAULT_FLAGS);
        t0 = BenchMilliseconds();
        long long nValues = 0;
        for (INT_PTR i = 0; i < stocks.GetSize(); i++)
        {
            const StockEntry* pEntry = (const StockEntry*)stocks[i];
            KLineRecordBuffer* pBars = GetKqDisk()->LoadKLineData(pEntry, 6);
            // A security without bars adds no lines; with three lines from each of 5,000 the total
            // would be 15,000.
            if (pBars == NULL || pBars->GetCount() <= 0)
                continue;
            source.LoadData(pBars->GetData(), pBars->GetCount(), 0, 0, 0, GetPriceUnit(&pEntry->m_key),
                            GetPriceDecimals(&pEntry->m_key), 0, 0);
            FormulaLineSet lines;
            nValues += pValue->ComputeLines(&source, lines);
        }
        const double dEval = BenchMilliseconds() - t0;

        const int nRows = pGrid->GetRowCount() - pGrid->GetFixedRowCount();
        // 5,000 rows give 50 frames of 16 ms, 800 ms; a batch of 400 ms would then print 2.0
        // times.
        const double dFrames = nRows / 100.0 * 16.0;
        printf("run %d: %d securities, %d rows, %d calculation columns\n", nRun + 1, nDone, nRows,
               pGrid->GetCalcColumnCount());
        // The rows' share is the difference of two separate passes, so timing noise goes into it
        // as well.
        printf("  batch %.1f ms (%.3f ms per row); reading and evaluation alone %.1f ms (%lld lines); rows' share "
               "%.1f ms\n",
               dBatch, dBatch / (nRows > 0 ? nRows : 1), dEval, nValues, dBatch - dEval);
        printf("  paints during the batch %d; the repaint after it %d paint(s), %.1f ms\n", nPaintsDuring,
               nPaintsAfter, dRepaint);
        printf("  against one 16 ms frame per 100 rows: %.1f ms of frames (%.1f times the batch)\n", dFrames,
               dFrames / (dBatch > 0 ? dBatch : 1));
        printf("  first row %s %s A=%s D=%s\n", (LPCSTR)pGrid->GetDisplayText(1, pGrid->GetColumnIndex(10058)),
               (LPCSTR)pGrid->GetDisplayText(1, pGrid->GetColumnIndex(10047)),
               (LPCSTR)pGrid->GetDisplayText(1, pGrid->GetColumnIndex(11324)),
               (LPCSTR)pGrid->GetDisplayText(1, pGrid->GetColumnIndex(11326)));
    }

    // With the flag cleared the grid does not delete itself on DestroyWindow, so the delete below
    // is the only one.
    pGrid->m_bAutoDelete = 0;
    pGrid->DestroyWindow();
    delete pGrid;
    host.Detach();
    ::DestroyWindow(hHost);
    dayFiles.RemoveAll();
    return 0;
}
