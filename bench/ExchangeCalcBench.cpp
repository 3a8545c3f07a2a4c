// The exchange calculation and intelligent selection over day files.
// QovExchCalc: MACD over one security's 4,000 bars, its three lines copied
// into the series holder, against a hand loop of the same EMAs over the
// same closes. Intelligent selection: 5,000 securities of 4,000 bars with
// "MACD.DIF 上穿 DEA" as of a date after the last bar, against the
// condition-selection worker with the same condition over the same files
// (the market's 5,000 securities share 250 files, 20 securities a file).
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/MemHookPointers.h"
#include "base/RegisteredMessages.h"
#include "base/SelectConditionItem.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "calc/CalcFrame.h"
#include "calc/ConditionSelection.h"
#include "calc/ExchangeCalc.h"
#include "datastore/DataPaths.h"
#include "datastore/KqDisk.h"
#include "formula/ExpValue.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaNameTables.h"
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
const int EXCH_CALLS = 200;

// DIF, DEA and MACD of the closes, as the formula computes them: DIF from
// the second bar, DEA and MACD from the third.
void HandMacd(const std::vector<KLineRecord>& bars, double dUnit, std::vector<double>& dif, std::vector<double>& dea,
              std::vector<double>& macd)
{
    const size_t n = bars.size();
    dif.assign(n, 0);
    dea.assign(n, 0);
    macd.assign(n, 0);
    // Both averages start at the first close, so dif[0] stays 0. bars must hold at least one
    // record.
    double e12 = bars[0].lClose / dUnit, e26 = e12, e9 = 0;
    for (size_t i = 1; i < n; i++)
    {
        const double c = bars[i].lClose / dUnit;
        // An EMA over N bars weighs the new close 2 / (N + 1) and the old average (N - 1) / (N +
        // 1). With e12 = 10 and c = 11.3 this gives (110 + 22.6) / 13 = 10.2.
        e12 = (e12 * 11 + 2.0 * c) / 13;
        e26 = (e26 * 25 + 2.0 * c) / 27;
        dif[i] = e12 - e26;
        // The second bar only seeds e9 with the first DIF; its DEA and MACD stay 0.
        if (i == 1)
            e9 = dif[i];
        else
        {
            e9 = (e9 * 8 + 2.0 * dif[i]) / 10;
            dea[i] = e9;
            macd[i] = (dif[i] - dea[i]) * 2;
        }
    }
}

// Receives the calculation's messages for RunWorker. The members are static because a window
// procedure has no object to work on.
struct Counter
{
    static int s_nResults;
    static int s_nSelected;
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        // The zero test keeps WM_NULL, whose number is 0, from matching while the message number
        // is still unset.
        if (nMsg == g_nMsgCompileData && g_nMsgCompileData != 0)
        {
            if (wParam == CALC_MSG_RESULT)
            {
                s_nResults++;
                // Overwritten rather than summed: the count of the last result message stands.
                s_nSelected = ((const CalcResultRecord*)lParam)->selected;
            }
            return 1;
        }
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
};
int Counter::s_nResults = 0;
int Counter::s_nSelected = 0;

// Runs one calculation with the window and request already set in the library state, and returns
// the elapsed milliseconds. If the calculation does not start it returns -1 and leaves *pnSelected
// alone.
double RunWorker(int* pnSelected)
{
    Counter::s_nResults = 0;
    Counter::s_nSelected = 0;
    const double t0 = BenchMilliseconds();
    if (StartCalculation() != 1)
        return -1;
    while (IsCalcWorkerBusy())
    {
        MSG msg;
        // PeekMessage also delivers messages sent from other threads, so a thread sending to the
        // window is not held up while this one waits.
        while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        // With no handles to wait for, this returns on new input or after 1 ms, so the loop
        // neither spins nor is late to see the worker finish.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 1, QS_ALLINPUT);
    }
    *pnSelected = Counter::s_nSelected;
    return BenchMilliseconds() - t0;
}

} // namespace

int main()
{
    RegisterProgramMessages();
    SetMemoryHooks(MemAllocHook, MemFreeHook);
    BenchFormulaTables formulaTables;
    CExpression* pMacd = formulaTables.AddFormula("MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;");

    setvbuf(stdout, NULL, _IONBF, 0);
    EnsureCalcDataObjects();   // the reader sets the data paths once: before the root moves
    BenchDayFiles dayFiles("exch_bench");
    std::vector<StockEntry*> entries;
    std::vector<KLineRecord> bars;
    for (int i = 0; i < SECURITIES; i++)
    {
        StockEntry* pEntry = new StockEntry;
        char szCode[8];
        // Security i takes the code 600000 + i % 250, so 0, 250 and 500 all read the file of
        // 600000. Only the first 250 passes write a file.
        snprintf(szCode, sizeof(szCode), "%06d", 600000 + i % FILES);
        pEntry->m_key.wMarketType = 0x1101;
        memcpy(pEntry->m_key.szCode, szCode, 6);
        entries.push_back(pEntry);
        if (i >= FILES)
            continue;
        if (!dayFiles.Write(pEntry->m_key, i, BARS, bars))
            return 1;
    }

    // QovExchCalc over the first security's 4,000 bars.
    {
        CalcLibraryState& lib = GetCalcLibrary();
        // Stays set after this block, for the selection runs below.
        lib.formulaMap = &formulaTables.Formulas();
        SeriesHolder holder;
        holder.Allocate(BARS);
        ExchCalcParam param;
        param.key = &entries[0]->m_key;
        param.formula = pMacd;
        *param.line = "DIF";
        *param.value1 = "DEA";
        *param.value2 = "MACD";
        param.beginDate = 20000101;
        // 20000101 + 4000 = 20004101 is not a calendar date, just a number beyond the last bar's
        // date.
        param.endDate = 20000101 + BARS;
        param.period = 6;
        param.holder = &holder;
        int nResult = QovExchCalc(&param);   // warm: the file in the cache
        double t0 = BenchMilliseconds();
        // A result of 0 means success. The first failure ends the loop, and its code is printed
        // below.
        for (int i = 0; i < EXCH_CALLS && nResult == 0; i++)
            nResult = QovExchCalc(&param);
        const double dCall = (BenchMilliseconds() - t0) / EXCH_CALLS;
        param.holder = NULL;

        // bars was last used for file 249, so the walk of the first security is made again for the
        // hand loop.
        MakeRandomWalk(0, BARS, bars);
        std::vector<double> dif, dea, macd;
        t0 = BenchMilliseconds();
        for (int i = 0; i < EXCH_CALLS; i++)
            HandMacd(bars, GetPriceUnit(&entries[0]->m_key), dif, dea, macd);
        const double dHand = (BenchMilliseconds() - t0) / EXCH_CALLS;
        double dDiff = 0;
        int nNoValue = 0;
        // Series 2 is the MACD line, asked for as value2. It is compared only when it has one cell
        // for each bar, so that the indexes match.
        for (int i = 0; i < BARS && holder.series[2].count == BARS; i++)
        {
            // Cells without a value are counted and left out of the comparison; the hand loop
            // holds plain zeros at its start.
            if (!IsFormulaValueValid(holder.series[2].cells[i].value))
            {
                nNoValue++;
                continue;
            }
            const double d = holder.series[2].cells[i].value - macd[(size_t)i];
            // Keeps the largest absolute difference: with dDiff = 0.1, d = -0.3 raises it to 0.3.
            dDiff = d > dDiff ? d : (-d > dDiff ? -d : dDiff);
        }
        printf("QovExchCalc, MACD over %d day bars, three lines copied (%d calls): result %d, counts %ld %ld %ld\n",
               BARS, EXCH_CALLS, nResult, holder.series[0].count, holder.series[1].count, holder.series[2].count);
        printf("  one call    %9.3f ms (reading, data source, formula, copies)\n", dCall);
        printf("  hand loop   %9.3f ms (the three lines from the closes in memory)\n", dHand);
        printf("  largest difference of MACD from the hand loop: %g (%d leading cells without a value)\n", dDiff,
               nNoValue);
    }

    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = Counter::WndProc;
    wc.hInstance = GetModuleHandle(NULL);
    wc.lpszClassName = "ExchBenchWindow";
    RegisterClassA(&wc);
    // A message-only window is never shown but still takes messages. It belongs to this thread, so
    // the loop in RunWorker dispatches for it.
    HWND hWnd = CreateWindowA("ExchBenchWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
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
    request.condition = &condition;
    CalcLibraryState& lib = GetCalcLibrary();
    // The library keeps the addresses of locals, so window, request and condition must live until
    // the last run is over.
    lib.window = &window;
    lib.request = &request;
    for (StockEntry* pEntry : entries)
        lib.range.Add(pEntry);
    const std::string strSetting = std::string(GetSysPath(SYSPATH_SETTING));
    CreateDirectoryA(strSetting.c_str(), NULL);
    const std::string strIni = strSetting + "IntelligentSelect.ini";
    // Noted before the runs, so that the clean-up deletes the ini only if it was not there before.
    const bool bHadIni = GetFileAttributesA(strIni.c_str()) != INVALID_FILE_ATTRIBUTES;

    printf("%d securities x %d day bars (%d files), condition MACD.DIF 上穿 DEA on the last bar\n", SECURITIES, BARS,
           FILES);
    int nSelection = 0, nIntelligent = 0, nValues = 0;
    request.flags = CALC_SINGLE_CONDITION;
    const double dSelection = RunWorker(&nSelection);
    request.flags = CALC_INTELLIGENT_SELECTION | CALC_SINGLE_CONDITION;
    request.date1 = 20000101 + BARS;   // after the last bar: every bar
    request.date2 = 0;
    const double dIntelligent = RunWorker(&nIntelligent);
    // date1 and date2 keep their values from the run before.
    request.flags = CALC_INTELLIGENT_SELECTION | CALC_TECH_SORT;
    const double dValues = RunWorker(&nValues);
    printf("  condition selection     %9.1f ms, selected %d\n", dSelection, nSelection);
    printf("  intelligent selection   %9.1f ms, selected %d (the ini written)\n", dIntelligent, nIntelligent);
    printf("  intelligent, value mode %9.1f ms (every line computed)\n", dValues);
    // dSelection is -1 if the worker did not start; the ratio is then printed as 0.
    printf("  intelligent / condition selection: %.2f\n", dSelection > 0 ? dIntelligent / dSelection : 0.0);

    lib.window = NULL;
    lib.request = NULL;
    // The range holds plain pointers to the entries, so it is emptied before they are deleted.
    lib.range.RemoveAll();
    ReleaseCalcDataObjects();
    ClearSelectionMatches(true);
    if (!bHadIni)
        DeleteFileA(strIni.c_str());
    // An MFC CWnd destroys the window it still holds when it goes out of scope. Clearing the
    // handle leaves that to the DestroyWindow call below.
    window.m_hWnd = NULL;
    DestroyWindow(hWnd);
    for (StockEntry* pEntry : entries)
        delete pEntry;
    dayFiles.RemoveAll();
    return 0;
}
