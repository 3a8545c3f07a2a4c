// The program's own formulas as the program has them: the list
// (app/res/Formulas.txt) compiled into a CompileFile.exp and loaded back,
// then
// - MA, VOL and MACD of that file over 5,000 securities of 4,000 day bars
//   against a hand-written loop of the same arithmetic;
// - a formula with INDEXC, which loads the index afresh on every evaluation
//   (through the main window's "Compile Data", answered here from memory),
//   against the same formula on the security's own close;
// - loading a CompileFile.exp of 500 formulas (and compiling them);
// - painting 4,000 bars of DRAWTEXT(C>O,L,'阳') (a text at every rising bar)
//   against one 16 ms frame.
#include "base/FormulaTable.h"
#include "base/MemHookPointers.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "chart/objects/ChartMemDC.h"
#include "chart/painter/FigurePainter.h"
#include "formula/ExpValue.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaLineSet.h"
#include "formula/FormulaNameTables.h"
#include "formula/FormulaTableArchive.h"
#include "formula/FormulaTextFile.h"
#include "formula/KqDataSource.h"
#include "formula/MemoryHooks.h"
#include <math.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "bench/BenchBars.h"
#include "bench/BenchClock.h"

namespace {

// Compiles the program's formula list into a temporary file, loads it back and runs four
// measurements on the engine. The first evaluates three indicators and checks their last bars
// against hand-written loops, which return their series in the order of the formula's lines. The
// second answers index requests through a hidden window whose procedure reads g_pAnswers, so that
// pointer has to be set before the evaluations and cleared after them. The last two time a
// generated formula file and the painting of text marks. One data source is reloaded for each
// security, and the name tables stay installed throughout.
const int SECURITIES = 5000;
const int BARS = 4000;
const int INDEX_EVALUATIONS = 500;
const int FILE_FORMULAS = 500;
const int PAINTS = 50;
const double NV = FORMULA_NO_VALUE;

typedef std::vector<double> Series;

// --- the hand loops of MA, VOL and MACD --------------------------------------

Series Read(const CKqDataSource& source, int nId)
{
    // Copies the values out of the cells into a plain array; this copy is part of the hand loop's
    // measured time.
    const FormulaCell* pCells = source.GetDataArray(nId);
    Series s((size_t)source.GetBarCount());
    for (size_t i = 0; i < s.size(); i++)
        s[i] = pCells[i].value;
    return s;
}

// Keeps a running sum instead of adding k values per bar. With k = 5, bar 5 adds x[5] and drops
// x[0], leaving x[1] to x[5]. The first k - 1 bars have no value, and so has the whole result if x
// is shorter than k. The input must not contain no-value entries, because they would go into the
// sum and spoil later bars.
Series Ma(const Series& x, int k)
{
    Series r(x.size(), NV);
    double dSum = 0.0;
    for (size_t i = 0; i < x.size(); i++)
    {
        dSum += x[i];
        if (i >= (size_t)k)
            dSum -= x[i - k];
        if (i + 1 >= (size_t)k)
            r[i] = dSum / k;
    }
    return r;
}

// Starts from x[0] but leaves bar 0 without a value, so results begin at bar 1. With k = 9 and
// inputs 10 and 20, bar 1 is (10 * 8 + 2 * 20) / 10 = 12. Callers have to skip bar 0 when they use
// the result as input.
Series Ema(const Series& x, int k)
{
    Series r(x.size(), NV);
    if (x.empty())
        return r;
    double acc = x[0];
    for (size_t i = 1; i < x.size(); i++)
    {
        acc = (acc * (k - 1) + 2.0 * x[i]) / (k + 1);
        r[i] = acc;
    }
    return r;
}

// The order of the periods matters: main() compares series j with line j of the formula.
std::vector<Series> HandMa(const CKqDataSource& source)
{
    const Series c = Read(source, DATA_ID_CLOSE);
    return {Ma(c, 5), Ma(c, 10), Ma(c, 20), Ma(c, 60)};
}

// The plain volume comes first as a series of its own, followed by its two averages.
std::vector<Series> HandVol(const CKqDataSource& source)
{
    const Series v = Read(source, DATA_ID_VOLUME);
    return {v, Ma(v, 5), Ma(v, 10)};
}

// The difference line starts at bar 1, where both averages have their first value. Its own average
// cannot come from Ema(), which would start from the no-value entry at bar 0. The loop therefore
// starts from dif[1] and applies the same step with k = 9, so the second and third lines begin at
// bar 2.
std::vector<Series> HandMacd(const CKqDataSource& source)
{
    const Series c = Read(source, DATA_ID_CLOSE);
    const Series e12 = Ema(c, 12), e26 = Ema(c, 26);
    Series dif(c.size(), NV);
    for (size_t i = 1; i < c.size(); i++)
        dif[i] = e12[i] - e26[i];
    Series dea(c.size(), NV), macd(c.size(), NV);
    // With fewer than two bars there is no dif[1] to start from, and all three series stay without
    // values.
    if (c.size() > 1)
    {
        double acc = dif[1];
        for (size_t i = 2; i < c.size(); i++)
        {
            acc = (acc * 8 + 2.0 * dif[i]) / 10;
            dea[i] = acc;
            macd[i] = (dif[i] - acc) * 2;
        }
    }
    return {dif, dea, macd};
}

// Pairs the key of a formula in the loaded table with the hand loop that has to produce the same
// lines.
struct Indicator
{
    const char* pszKey;
    std::vector<Series> (*pfnHand)(const CKqDataSource&);
};
const Indicator s_indicators[] = {{"1MA", HandMa}, {"1VOL", HandVol}, {"1MACD", HandMacd}};
// Sizes the result arrays in main() and bounds the loops over s_indicators, so it has to change
// with the number of entries there.
const int INDICATORS = 3;

// --- the main window of the index evaluations --------------------------------

struct IndexAnswers
{
    StockEntry index;
    std::vector<KLineRecord> bars;
    // Kept here and not on the window procedure's stack, because its address is returned to the
    // sender and read after the procedure has ended.
    BarRecordBlock block;
};
// Null except during the INDEXC measurement. It points to a local of main(), so it is cleared once
// the evaluations are done.
IndexAnswers* g_pAnswers = NULL;

// wParam selects what is asked for, and the answer is returned as a number or as a pointer cast to
// LRESULT. The pointers lead into g_pAnswers, with nothing copied, so the bars must not be resized
// while a sender still reads them. Other requests get 0.
LRESULT CALLBACK MainWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Messages sent while the window is being created arrive before g_pAnswers is set and need the
    // default handling, or the creation would fail.
    if (nMsg != g_nMsgCompileData || g_pAnswers == NULL)
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    switch (wParam)
    {
    // This 100 and the 2 decimals below match the 100 and 2 passed to LoadData for the securities,
    // so index and security prices are on one scale.
    case COMPILE_DATA_PRICE_UNIT:
        return 100;
    case COMPILE_DATA_PRICE_DECIMALS:
        return 2;
    case COMPILE_DATA_STOCK:
        return (LRESULT)&g_pAnswers->index;
    case COMPILE_DATA_BARS:
        g_pAnswers->block.pRecords = g_pAnswers->bars.data();
        g_pAnswers->block.nCount = (long)g_pAnswers->bars.size();
        return (LRESULT)&g_pAnswers->block;
    }
    return 0;
}

// Returns an empty string both for a file that cannot be opened and for an empty one.
std::string ReadWhole(const std::string& strPath)
{
    std::string strBytes;
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return strBytes;
    const DWORD dwSize = GetFileSize(h, NULL);
    strBytes.resize(dwSize);
    DWORD dwRead = 0;
    if (dwSize > 0)
        ReadFile(h, &strBytes[0], dwSize, &dwRead, NULL);
    CloseHandle(h);
    // Trims the buffer to the bytes really read, so a short read leaves no zero bytes at the end.
    strBytes.resize(dwRead);
    return strBytes;
}

// app/res/Formulas.txt of the tree the benchmark was built from (it runs in
// build/<arch>/bin).
std::string ProgramFormulaText()
{
    char szExe[MAX_PATH] = {};
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    std::string strFolder = szExe;
    // Keeps the trailing backslash, so the relative path can be appended directly. From bin, three
    // steps up pass the architecture and build folders and reach the root of the tree.
    strFolder = strFolder.substr(0, strFolder.find_last_of('\\') + 1);
    return ReadWhole(strFolder + "..\\..\\..\\app\\res\\Formulas.txt");
}

// Returns NULL for an unknown key and also for an entry that is not a CExpValue. The table keeps
// the object, so the caller must not delete it.
CExpValue* Lookup(CFormulaTable& table, LPCSTR lpszKey)
{
    CValue* pValue = NULL;
    return table.LookupNameMap(lpszKey, pValue) ? DYNAMIC_DOWNCAST(CExpValue, pValue) : NULL;
}

} // namespace

int main()
{
    BenchSettle();
    // Comes before the hidden window is used, because its procedure compares incoming messages
    // with the registered number.
    RegisterProgramMessages();
    SetMemoryHooks(MemAllocHook, MemFreeHook);
    GetDisplaySettings()->InitDefaultItems();
    CFormulaTable formulas, globals, functions;
    RegisterFormulaFunctions(&functions);
    CPtrArray tables;
    tables.Add(&formulas);
    tables.Add(&globals);
    tables.Add(&functions);
    InstallNameTables(&tables);

    // The program's list into a CompileFile.exp, and back.
    const std::string strList = ProgramFormulaText();
    if (strList.empty())
    {
        printf("app/res/Formulas.txt not found\n");
        return 1;
    }
    char szTemp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, szTemp);
    const std::string strFile = std::string(szTemp) + "bench-CompileFile.exp";
    // Removes a file left by an earlier run, so the formulas are compiled from the current list.
    DeleteFileA(strFile.c_str());
    InstallFormulaTable(&formulas, strList.data(), (int)strList.size(), CP_UTF8, strFile.c_str(), NULL);
    printf("the program's formulas: %d loaded from the compiled-formula file\n", (int)formulas.GetCount());

    // --- MA, VOL and MACD against the hand loops ---------------------------
    double adFormula[INDICATORS] = {0}, adHand[INDICATORS] = {0}, adDiff[INDICATORS] = {0};
    int anMismatch[INDICATORS] = {0};
    double dSink = 0.0;
    std::vector<KLineRecord> bars;
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    request.wPeriodType = 6;
    request.key.wMarketType = 0x1101;
    SetStockCode(request.key, "600000");
    // One source serves all securities: each LoadData call puts the next security's bars into it.
    CKqDataSource source(&request, DATA_SOURCE_DAY_DATES);
    for (int s = 0; s < SECURITIES; s++)
    {
        // Generating and loading the bars happens before the clock is started, so neither side is
        // charged for it.
        MakeRandomWalk(s, BARS, bars);
        source.LoadData(bars.data(), BARS, 1, 1, 0, 100, 2, 0, 0);
        for (int k = 0; k < INDICATORS; k++)
        {
            CExpValue* pValue = Lookup(formulas, s_indicators[k].pszKey);
            FormulaLineSet lines;
            double t0 = BenchSeconds();
            pValue->ComputeLines(&source, lines);
            adFormula[k] += BenchSeconds() - t0;
            t0 = BenchSeconds();
            const std::vector<Series> hand = s_indicators[k].pfnHand(source);
            adHand[k] += BenchSeconds() - t0;
            // With a different number of lines there is no pairing by index, so the indicator gets
            // one mismatch and the comparison is skipped.
            if (lines.GetCount() != (int)hand.size())
            {
                anMismatch[k]++;
                continue;
            }
            for (int j = 0; j < lines.GetCount(); j++)
            {
                const FormulaLine* pLine = lines.GetAt(j);
                // Compares the last 100 bars only. They lie far beyond the longest warm-up, the 59
                // bars without a value of the 60-bar average.
                for (int i = BARS - 100; i < BARS && pLine->count == BARS; i++)
                {
                    const double a = pLine->data[i].value, e = hand[(size_t)j][(size_t)i];
                    // Relative for expected values above 1 in size, absolute below, which avoids
                    // dividing by something near zero. An expected 200 against 200.0002 gives
                    // 1e-6, while an expected 0.5 is compared by plain difference.
                    const double dDiff = fabs(a - e) / (fabs(e) > 1.0 ? fabs(e) : 1.0);
                    adDiff[k] = dDiff > adDiff[k] ? dDiff : adDiff[k];
                    // Written as "not within the limit" so that a NaN, for which the comparison is
                    // false, counts as a mismatch. A NaN does not show in the largest difference
                    // above.
                    anMismatch[k] += dDiff <= 1e-9 ? 0 : 1;
                }
                dSink += pLine->data[BARS - 1].value;
            }
        }
    }
    printf("%d securities x %d day bars\n", SECURITIES, BARS);
    printf("%-8s %12s %12s %8s %12s %10s\n", "", "formula ms", "hand ms", "ratio", "max rel diff", "mismatches");
    // The + 1 skips the leading digit of the key, so "1MACD" is printed as MACD.
    for (int k = 0; k < INDICATORS; k++)
        printf("%-8s %12.1f %12.1f %8.2f %12.2e %10d\n", s_indicators[k].pszKey + 1, adFormula[k] * 1e3,
               adHand[k] * 1e3, adFormula[k] / adHand[k], adDiff[k], anMismatch[k]);

    // --- INDEXC, the index loaded per evaluation -----------------------------
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MainWindowProc;
    wc.lpszClassName = "FormulaFileBenchMain";
    RegisterClassA(&wc);
    // Never made visible; it exists only to receive the data requests.
    HWND hMain = CreateWindowA("FormulaFileBenchMain", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    FormulaDataWindow() = hMain;
    IndexAnswers answers;
    answers.index.m_key.wMarketType = 0x1100;
    SetStockCode(answers.index.m_key, "1A0001");
    // The securities use seeds 0 to 4,999, so seed 5,000 gives the index a walk of its own.
    MakeRandomWalk(SECURITIES, BARS, answers.bars);
    g_pAnswers = &answers;
    CExpValue relative, plain;
    // Both formulas have the same shape and differ only in the divisor, so the gap between their
    // times is mostly the cost of fetching the index.
    for (CExpValue* pValue : {&relative, &plain})
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetSource(pValue == &relative ? "R:C/INDEXC*100;M:MA(R,20);" : "R:C/C*100;M:MA(R,20);");
        pValue->SetValuePtr(pFormula);
        // Compiles ahead of the loop, so the first evaluation is not charged with it.
        pValue->GetCompiledExpression();
    }
    double dRelative = 0.0, dPlain = 0.0;
    for (int s = 0; s < INDEX_EVALUATIONS; s++)
    {
        MakeRandomWalk(s, BARS, bars);
        source.LoadData(bars.data(), BARS, 1, 1, 0, 100, 2, 0, 0);
        FormulaLineSet a, b;
        double t0 = BenchSeconds();
        relative.ComputeLines(&source, a);
        dRelative += BenchSeconds() - t0;
        t0 = BenchSeconds();
        plain.ComputeLines(&source, b);
        dPlain += BenchSeconds() - t0;
        dSink += a.GetCount() > 0 && a.GetAt(0)->count == BARS ? a.GetAt(0)->data[BARS - 1].value : 0.0;
    }
    printf("R:C/INDEXC*100;M:MA(R,20); over %d securities: %.1f ms (%.3f ms each; the same on C/C %.3f ms)\n",
           INDEX_EVALUATIONS, dRelative * 1e3, dRelative * 1e3 / INDEX_EVALUATIONS, dPlain * 1e3 / INDEX_EVALUATIONS);
    // Taken down in this order so that no request can reach the window once its answers are gone;
    // messages sent by DestroyWindow then get the default handling.
    FormulaDataWindow() = NULL;
    g_pAnswers = NULL;
    DestroyWindow(hMain);

    // --- a CompileFile.exp of 500 formulas --------------------------------
    {
        CFormulaTable many;
        std::string strMany;
        for (int i = 0; i < FILE_FORMULAS; i++)
        {
            // One entry takes about 200 characters, well within the buffer. The three-digit number
            // keeps the keys F000 to F499 distinct.
            char sz[512];
            sprintf(sz,
                    "[F%03d]\nstyle=0x11\nparam=SHORT,12,2,200\nparam=LONG,26,2,200\nparam=MID,9,2,200\n"
                    "text=DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\ntext=DEA:EMA(DIF,MID);\n"
                    "text=MACD:(DIF-DEA)*2,COLORSTICK;\n",
                    i);
            strMany += sz;
        }
        ReadFormulaTexts(strMany.data(), (int)strMany.size(), 936, &many);
        const std::string strManyFile = std::string(szTemp) + "bench-500.exp";
        double t0 = BenchSeconds();
        // TRUE writes the table to the file; the same function with FALSE reads it back in the
        // loop below.
        SerializeFormulaTable(TRUE, &many, NULL, strManyFile.c_str());
        const double dStore = BenchSeconds() - t0;
        FreeFormulaTableItems(&many);
        const int nRounds = 20;
        double dLoad = 0.0, dCompile = 0.0;
        int nLoaded = 0;
        for (int r = 0; r < nRounds; r++)
        {
            // A new table per round, so each load starts from nothing and no compiled formula
            // carries over to the next round.
            CFormulaTable loaded;
            t0 = BenchSeconds();
            SerializeFormulaTable(FALSE, &loaded, NULL, strManyFile.c_str());
            dLoad += BenchSeconds() - t0;
            nLoaded = (int)loaded.GetCount();
            t0 = BenchSeconds();
            // Loading and compiling are timed apart: this walk asks every entry for its compiled
            // expression. GetNextAssoc moves pos on and sets it to NULL after the last entry.
            POSITION pos = loaded.GetStartPosition();
            while (pos != NULL)
            {
                CString strKey;
                void* p = NULL;
                loaded.GetNextAssoc(pos, strKey, p);
                ((CExpValue*)p)->GetCompiledExpression();
            }
            dCompile += BenchSeconds() - t0;
            // The table stores bare pointers, so its items have to be freed explicitly before it
            // goes out of scope; this is done after the clock has been read.
            FreeFormulaTableItems(&loaded);
        }
        printf("CompileFile.exp of %d formulas: stored in %.2f ms, loaded in %.2f ms, compiled in %.2f ms more\n",
               nLoaded, dStore * 1e3, dLoad * 1e3 / nRounds, dCompile * 1e3 / nRounds);
        DeleteFileA(strManyFile.c_str());
    }

    // --- painting DRAWTEXT at every rising bar of 4,000 -----------------------
    {
        MakeRandomWalk(7, BARS, bars);
        source.LoadData(bars.data(), BARS, 1, 1, 0, 100, 2, 0, 0);
        CExpValue text;
        CExpression* pFormula = new CExpression;
        pFormula->SetSource("T:DRAWTEXT(C>O,L,'阳');");
        text.SetValuePtr(pFormula);
        FormulaLineSet lines;
        text.ComputeLines(&source, lines);
        const FormulaLine* pLine = lines.GetAt(0);
        // Counts the cells that carry extra data, which is how a bar with a text is recognised
        // here.
        int nRising = 0;
        for (int i = 0; pLine != NULL && i < pLine->count; i++)
            nRising += pLine->data[i].extra != NULL ? 1 : 0;
        CChartMemDC dc;
        dc.CreateCompatibleDC(NULL);
        HBITMAP hBitmap = ::CreateBitmap(1600, 600, 1, 32, NULL);
        HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
        CFigurePainter painter;
        painter.SetFlags(0);
        painter.SetFrameRect(0, 0, 0, 0);
        // With no flags and an empty frame, the value box can cover the whole bitmap, leaving no
        // room for margins or labels.
        painter.SetValueBox(0, 0, 1600, 600);
        painter.SetLayoutRect(RECT{0, 0, 1600, 600});
        // Start beyond any real price, with low and high swapped, so the first bar replaces both.
        double dLow = 1e9, dHigh = -1e9;
        for (const KLineRecord& bar : bars)
        {
            // Bars hold prices in hundredths, as the 100 passed to LoadData says: 1050 becomes
            // 10.50, the scale of the formula's values.
            dLow = bar.lLow / 100.0 < dLow ? bar.lLow / 100.0 : dLow;
            dHigh = bar.lHigh / 100.0 > dHigh ? bar.lHigh / 100.0 : dHigh;
        }
        painter.SetAxisRange(dLow, dHigh, -1, -1, -1, -1, -1);
        std::vector<FigurePosition> positions(BARS + 1);
        for (int i = 0; i <= BARS; i++)
        {
            // Spreads the positions from x = 2 to 1598. A step is 0.399 pixel, so about five bars
            // share two pixels and the texts overlap heavily.
            positions[(size_t)i].x = 2.0f + i * (1596.0f / BARS);
            positions[(size_t)i].nIndex = i;
        }
        const LineStyleItem pen(RGB(255, 255, 0), 0, 1);
        FormulaLineRequest request;
        memset(&request, 0, sizeof(request));
        // The null tests here and at pCells cover an evaluation that returned no line.
        request.nStyle = pLine != NULL ? pLine->styleFlags : 0;
        request.pPositions = positions.data();
        request.nPositions = BARS;
        request.pCells = pLine != NULL ? pLine->data : NULL;
        request.nCount = BARS;
        request.nBarWidth = 1;
        request.pLinePen = request.pUpPen = request.pDownPen = request.pUpBrush = request.pDownBrush = &pen;
        request.pLine = pLine;
        double dPaint = 0.0;
        for (int r = 0; r < PAINTS; r++)
        {
            const double t0 = BenchSeconds();
            painter.BeginDraw(&dc);
            painter.DrawFormulaLine(request);
            painter.EndDraw();
            dPaint += BenchSeconds() - t0;
        }
        printf("DRAWTEXT(C>O,L,'阳') over %d bars (%d texts): %.2f ms a paint (frame 16 ms)\n", BARS, nRising,
               dPaint * 1e3 / PAINTS);
        ::SelectObject(dc.m_hDC, hOld);
        ::DeleteObject(hBitmap);
    }
    // Printing the sum keeps the results of the timed loops in use, so the compiler cannot leave
    // that work out.
    printf("(checksum %.3f)\n", dSink);

    FreeFormulaTableItems(&formulas);
    DeleteFileA(strFile.c_str());
    // Comes before the functions are freed and before the local tables go out of scope, so no
    // installed pointer is left to either.
    InstallNameTables(NULL);
    FreeFormulaFunctions(&functions);
    return 0;
}
