// Condition selection over a market of day files: 5,000 securities of
// 4,000 day bars with the condition "DIF 上穿 DEA" of the MACD text, in
// last-bar and all-bars modes. Figures: the whole run (worker, messages to
// a window), the reading alone (the same reader over the same files), the
// evaluation alone, the messages alone, and a hand-written C++ loop that
// finds the same crossings on the same bars. To keep the disk small the
// market's 5,000 securities share 250 files (20 securities a file, read
// from the file every time, as the run reads them).
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/MemHookPointers.h"
#include "base/RegisteredMessages.h"
#include "base/SelectConditionItem.h"
#include "base/StockEntry.h"
#include "calc/CalcFrame.h"
#include "calc/ConditionCalcItem.h"
#include "calc/ConditionSelection.h"
#include "datastore/DataPaths.h"
#include "datastore/KLineRecordBuffer.h"
#include "datastore/KqDisk.h"
#include "formula/ExpValue.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaNameTables.h"
#include "formula/KqDataSource.h"
#include "formula/MemoryHooks.h"
#include "market/StockRules.h"
#include <stdio.h>
#include <string>
#include <vector>
#include "bench/BenchBars.h"
#include "bench/BenchDayFiles.h"
#include "bench/BenchFormulaTables.h"
#include "bench/BenchClock.h"

namespace {

const int SECURITIES = 5000;
const int FILES = 250;
const int BARS = 4000;

// The hand loop: EMA(CLOSE,12) - EMA(CLOSE,26), its EMA(9), and the bars
// where the first crosses above the second, in one pass with nothing
// stored: the fastest plain loop that finds the same crossings. Its
// averages are the engine's to the bit (each seeded with (p x X + q x X) /
// d at its first bar, which keeps no value, then acc x (p / d) + X x (q /
// d)), so every bar's comparison is the same; a crossing needs both lines'
// values at the bar and the bar before, the first from bar 3 on.
int HandCrossings(const FormulaCell* pClose, int n, bool bAllBars)
{
    if (n < 4)
        return 0;
    const double k12 = 2.0 / 13, b12 = 11.0 / 13, k26 = 2.0 / 27, b26 = 25.0 / 27, k9 = 2.0 / 10, b9 = 8.0 / 10;
    const double x0 = pClose[0].value, x1 = pClose[1].value;
    double e12 = (11.0 * x0 + 2.0 * x0) / 13, e26 = (25.0 * x0 + 2.0 * x0) / 27;
    e12 = e12 * b12 + x1 * k12;
    e26 = e26 * b26 + x1 * k26;
    const double dif1 = e12 - e26;
    double dea = (8.0 * dif1 + 2.0 * dif1) / 10;
    const double x2 = pClose[2].value;
    e12 = e12 * b12 + x2 * k12;
    e26 = e26 * b26 + x2 * k26;
    double dif = e12 - e26;
    dea = dea * b9 + dif * k9;
    const int nFrom = bAllBars ? 3 : n - 1;
    int nCount = 0;
    for (int i = 3; i < n; i++)
    {
        const double x = pClose[i].value;
        const double difBefore = dif, deaBefore = dea;
        e12 = e12 * b12 + x * k12;
        e26 = e26 * b26 + x * k26;
        dif = e12 - e26;
        dea = dea * b9 + dif * k9;
        nCount += i >= nFrom && difBefore < deaBefore && dif > dea ? 1 : 0;
    }
    return nCount;
}

struct Counter
{
    static int s_nResults;
    static int s_nSelected;
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        if (nMsg == g_nMsgCompileData && g_nMsgCompileData != 0)
        {
            if (wParam == CALC_MSG_RESULT)
            {
                s_nResults++;
                s_nSelected = ((const CalcResultRecord*)lParam)->selected;
            }
            return 1;
        }
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
};
int Counter::s_nResults = 0;
int Counter::s_nSelected = 0;

} // namespace

int main()
{
    RegisterProgramMessages();
    SetMemoryHooks(MemAllocHook, MemFreeHook);
    BenchFormulaTables formulaTables;
    formulaTables.AddFormula("MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;");

    setvbuf(stdout, NULL, _IONBF, 0);
    EnsureCalcDataObjects();   // the reader sets the data paths once: before the root moves
    BenchDayFiles dayFiles("calc_bench");
    std::vector<StockEntry*> entries;
    std::vector<KLineRecord> bars;
    for (int i = 0; i < SECURITIES; i++)
    {
        StockEntry* pEntry = new StockEntry;
        char szCode[8];
        snprintf(szCode, sizeof(szCode), "%06d", 600000 + i % FILES);
        pEntry->m_key.wMarketType = 0x1101;
        memcpy(pEntry->m_key.szCode, szCode, 6);
        entries.push_back(pEntry);
        if (i >= FILES)
            continue;
        if (!dayFiles.Write(pEntry->m_key, i, BARS, bars))
            return 1;
    }

    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = Counter::WndProc;
    wc.hInstance = GetModuleHandle(NULL);
    wc.lpszClassName = "CalcBenchWindow";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowA("CalcBenchWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    CWnd window;
    window.m_hWnd = hWnd;

    SelectConditionItem condition;
    condition.m_strFormulaName = "MACD";
    condition.m_nFormulaKind = 1;
    condition.m_nConditionPeriod = 6;
    condition.m_strLine = "DIF";
    condition.m_operand.nKind = 4;   // 上穿
    condition.m_operand.strText1 = "DEA";
    int nRangeList = 0;
    GridCalcOptions request;
    request.range = &nRangeList;
    CalcLibraryState& lib = GetCalcLibrary();
    lib.formulaMap = &formulaTables.Formulas();
    lib.window = &window;
    lib.request = &request;
    for (StockEntry* pEntry : entries)
        lib.range.Add(pEntry);
    EnsureCalcDataObjects();

    printf("%d securities x %d day bars (%d files), condition MACD.DIF 上穿 DEA\n", SECURITIES, BARS, FILES);
    for (int nMode = 0; nMode < 2; nMode++)
    {
        const bool bAllBars = nMode == 1;
        request.flags = (WORD)(CALC_SINGLE_CONDITION | (bAllBars ? CALC_ALL_BARS : 0));
        request.condition = &condition;

        // The whole run.
        Counter::s_nResults = 0;
        double t0 = BenchMilliseconds();
        if (StartCalculation() != 1)
        {
            printf("the run did not start\n");
            return 1;
        }
        while (IsCalcWorkerBusy())
        {
            MSG msg;
            while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            MsgWaitForMultipleObjects(0, NULL, FALSE, 1, QS_ALLINPUT);
        }
        const double dRun = BenchMilliseconds() - t0;
        const int nRunSelected = Counter::s_nSelected;

        // The reading alone: the same reader, the same files.
        t0 = BenchMilliseconds();
        long long nBars = 0;
        for (StockEntry* pEntry : entries)
        {
            KLineRecordBuffer* pBars = lib.reader->LoadKLineData(pEntry, 6);
            nBars += pBars != NULL ? pBars->GetCount() : 0;
        }
        const double dRead = BenchMilliseconds() - t0;

        // The evaluation alone, and the hand loop, on the same bars.
        ConditionCalcItem item(&condition);
        item.Resolve(&formulaTables.Formulas());
        double dEval = 0;
        double dLoad = 0;
        double dHand = 0;
        int nEvalSelected = 0;
        int nHandSelected = 0;
        long long nEvalMatches = 0;
        long long nHandMatches = 0;
        for (StockEntry* pEntry : entries)
        {
            KLineRecordBuffer* pBars = lib.reader->LoadKLineData(pEntry, 6);
            if (pBars == NULL || pBars->GetCount() <= 0)
                continue;
            CKqDataSource* pSource = lib.dataSource;
            DataRequestRecord rec;
            memset(&rec, 0, sizeof(rec));
            rec.key = pEntry->m_key;
            double t1 = BenchMilliseconds();
            pSource->SetStockRecord(&rec, 6);
            pSource->LoadData(pBars->GetData(), pBars->GetCount(), 0, 0, 0, GetPriceUnit(&pEntry->m_key),
                              GetPriceDecimals(&pEntry->m_key), 0, 0);
            dLoad += BenchMilliseconds() - t1;
            t1 = BenchMilliseconds();
            const int nEval = item.EvaluateFormula(pSource, pSource->GetRecords(), (int)pSource->GetBarCount(), bAllBars);
            item.GetMatches().RemoveAll();
            dEval += BenchMilliseconds() - t1;
            t1 = BenchMilliseconds();
            const int nHand = HandCrossings(pSource->GetDataArray(DATA_ID_CLOSE), (int)pSource->GetBarCount(), bAllBars);
            dHand += BenchMilliseconds() - t1;
            nEvalSelected += nEval != 0;
            nHandSelected += nHand != 0;
            nEvalMatches += nEval;
            nHandMatches += nHand;
        }

        // The messages alone.
        CalcResultRecord record;
        t0 = BenchMilliseconds();
        for (int i = 0; i < SECURITIES; i++)
        {
            record.index = i;
            SendMessage(hWnd, g_nMsgCompileData, CALC_MSG_RESULT, (LPARAM)&record);
        }
        const double dMessages = BenchMilliseconds() - t0;

        printf("%s mode: selected %d (run) / %d (evaluation) / %d (hand loop), matches %lld / %lld\n",
               bAllBars ? "all-bars" : "last-bar", nRunSelected, nEvalSelected, nHandSelected, nEvalMatches,
               nHandMatches);
        printf("  whole run   %9.1f ms\n", dRun);
        printf("  reading     %9.1f ms (%lld bars)\n", dRead, nBars);
        printf("  data source %9.1f ms (the bars into the formula arrays)\n", dLoad);
        printf("  evaluation  %9.1f ms\n", dEval);
        printf("  messages    %9.1f ms\n", dMessages);
        printf("  hand loop   %9.1f ms\n", dHand);
        printf("  evaluation / hand loop: %.2f\n", dHand > 0 ? dEval / dHand : 0.0);
    }

    lib.window = NULL;
    lib.request = NULL;
    lib.range.RemoveAll();
    ReleaseCalcDataObjects();
    ClearSelectionMatches(true);
    window.m_hWnd = NULL;
    DestroyWindow(hWnd);
    for (StockEntry* pEntry : entries)
        delete pEntry;
    dayFiles.RemoveAll();
    return 0;
}
