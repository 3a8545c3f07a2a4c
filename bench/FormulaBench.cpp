// The formula engine: compiles per second of indicator texts, and the lines
// of 「(C-O)/O*100」 over 5,000 securities of 4,000 bars each beside a hand
// loop over the same arrays, with the program's function table.
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/MemHookPointers.h"
#include "formula/ExpValue.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaLineSet.h"
#include "formula/FormulaNameTables.h"
#include "formula/FormulaOperand.h"
#include "formula/KqDataSource.h"
#include "formula/MemoryHooks.h"
#include <stdio.h>
#include <string.h>
#include <vector>
#include "bench/BenchClock.h"

namespace {

// Measures the formula engine in two parts that share one set of installed name tables: compiling
// indicator texts over and over, and evaluating a one-line formula beside a hand-written loop.
// Eight generated data sources take turns as the 5,000 securities, and both loops visit them in
// the same order. Values from both loops go into one checksum that is printed at the end. The name
// tables have to be installed before the first compile and taken out before the function table is
// freed.
const int SECURITIES = 5000;
const int BARS = 4000;
const int SOURCES = 8;

// Indicator texts of the kind the built-in indicators are written in.
const char* const s_texts[] = {
    "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;",
    "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;",
    "LC:=REF(CLOSE,1);RSI1:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;"
    "RSI2:SMA(MAX(CLOSE-LC,0),12,1)/SMA(ABS(CLOSE-LC),12,1)*100;",
    "BOLL:MA(CLOSE,20);UB:BOLL+2*STD(CLOSE,20);LB:BOLL-2*STD(CLOSE,20);",
    "VOLUME:VOL,VOLSTICK;MA1:MA(VOLUME,5);MA2:MA(VOLUME,10);",
    "MTM:CLOSE-REF(CLOSE,12);MTMMA:MA(MTM,6);",
    "TYP:=(HIGH+LOW+CLOSE)/3;CCI:(TYP-MA(TYP,14))/(0.015*ABS(TYP-MA(TYP,14)));",
    "BIAS1:(CLOSE-MA(CLOSE,6))/MA(CLOSE,6)*100;BIAS2:(CLOSE-MA(CLOSE,12))/MA(CLOSE,12)*100;",
};

std::vector<KLineRecord> MakeBars(int nSeed)
{
    std::vector<KLineRecord> bars(BARS);
    // A linear congruential generator in unsigned arithmetic, where wrapping is well defined: the
    // same seed gives the same bars on every run.
    unsigned int x = 12345u + (unsigned int)nSeed * 7919u;
    for (int i = 0; i < BARS; i++)
    {
        x = x * 1103515245u + 12345u;
        KLineRecord& bar = bars[(size_t)i];
        memset(&bar, 0, sizeof(bar));
        bar.dwTime = 20000101 + (DWORD)i;
        bar.lOpen = 1000 + (long)(x % 500);
        // The close lies from 50 below to 50 above the open, so the high and low, 60 away, enclose
        // both. The open is at least 1000, so the divisor of the formula is never zero.
        bar.lClose = bar.lOpen + (long)((x >> 8) % 101) - 50;
        bar.lHigh = bar.lOpen + 60;
        bar.lLow = bar.lOpen - 60;
        bar.dwVolume = 1000 + (x >> 16) % 1000;
    }
    return bars;
}

} // namespace

int main()
{
    SetMemoryHooks(MemAllocHook, MemFreeHook);
    CFormulaTable formulas, globals, functions;
    // Only this table is filled; formulas and globals stay empty, so the names in the texts are
    // resolved from the built-in functions.
    RegisterFormulaFunctions(&functions);
    CPtrArray tables;
    tables.Add(&formulas);
    tables.Add(&globals);
    tables.Add(&functions);
    // The array holds pointers to local tables, so it has to be uninstalled before main() returns.
    InstallNameTables(&tables);

    // Compiles per second.
    {
        const int nRounds = 2000;
        const int nTexts = (int)(sizeof(s_texts) / sizeof(s_texts[0]));
        int nFailed = 0;
        CExpression formula;
        double t0 = BenchSeconds();
        for (int r = 0; r < nRounds; r++)
        {
            for (int i = 0; i < nTexts; i++)
                nFailed += formula.CompileText(s_texts[i]) != 0 ? 1 : 0;
        }
        double d = BenchSeconds() - t0;
        // 2,000 rounds of 8 texts make 16,000 compiles. If d were 0.8 s, this would print 20,000
        // compiles/s and 50 us each.
        printf("%-40s %10.0f compiles/s  %7.2f us/compile  (%d failed)\n", "compile indicator texts",
               nRounds * nTexts / d, d * 1e6 / (nRounds * nTexts), nFailed);
    }

    // 「(C-O)/O*100」 over 5,000 x 4,000 bars.
    std::vector<std::vector<KLineRecord>> bars;
    std::vector<CKqDataSource*> sources;
    for (int s = 0; s < SOURCES; s++)
    {
        // When the outer vector grows, the inner vectors are moved and keep their buffers, so
        // pointers given to earlier sources still hold.
        bars.push_back(MakeBars(s));
        DataRequestRecord request;
        memset(&request, 0, sizeof(request));
        CKqDataSource* pSource = new CKqDataSource(&request, DATA_SOURCE_DEFAULT_FLAGS);
        pSource->LoadData(bars.back().data(), BARS, 1, 0, 0, 1, 0, 0, 0);
        sources.push_back(pSource);
    }
    // Collects a value from each evaluation and is printed at the end, which keeps the compiler
    // from dropping the hand loop as unused work.
    double dSink = 0.0;
    {
        CExpValue value;
        CExpression* pFormula = new CExpression;
        value.SetValuePtr(pFormula);
        pFormula->SetSource("R:(C-O)/O*100;");
        double t0 = BenchSeconds();
        for (int n = 0; n < SECURITIES; n++)
        {
            // Created inside the loop, so building and releasing the result lines is part of the
            // formula's time. The hand loop creates its line per security as well, which keeps the
            // two comparable.
            FormulaLineSet lines;
            value.ComputeLines(sources[(size_t)(n % SOURCES)], lines);
            dSink += lines.GetAt(0)->data[BARS - 1].value;
        }
        double dFormula = BenchSeconds() - t0;

        std::vector<double> out(BARS);
        t0 = BenchSeconds();
        for (int n = 0; n < SECURITIES; n++)
        {
            CKqDataSource* pSource = sources[(size_t)(n % SOURCES)];
            const FormulaCell* pClose = pSource->GetDataArray(DATA_ID_CLOSE);
            const FormulaCell* pOpen = pSource->GetDataArray(DATA_ID_OPEN);
            // What a hand-written indicator loop does: a line of its own,
            // every bar tested for no value and a zero divisor.
            FormulaLine line;
            line.SetSize(BARS, 0);
            for (int i = 0; i < BARS; i++)
            {
                const double c = pClose[i].value;
                const double o = pOpen[i].value;
                // An open of 1000 and a close of 1025 give 2.5. A missing value or a zero open
                // gives 0.0.
                line.data[i].value = c != FORMULA_NO_VALUE && o != FORMULA_NO_VALUE && o != 0.0 ? (c - o) / o * 100.0 : 0.0;
            }
            dSink += line.data[BARS - 1].value;
        }
        double dHand = BenchSeconds() - t0;
        printf("%-40s %10.1f ms  %7.2f us/security\n", "(C-O)/O*100, 5000 x 4000 bars, formula", dFormula * 1e3,
               dFormula * 1e6 / SECURITIES);
        printf("%-40s %10.1f ms  %7.2f us/security\n", "(C-O)/O*100, 5000 x 4000 bars, hand loop", dHand * 1e3,
               dHand * 1e6 / SECURITIES);
        // Above 1 the formula is slower than the hand loop; 2.00 means twice the time.
        printf("%-40s %10.2f x\n", "formula / hand loop", dFormula / dHand);
    }
    printf("(checksum %.3f)\n", dSink);
    for (CKqDataSource* pSource : sources)
        delete pSource;
    // Uninstalls the tables while they still exist and before the functions in them are freed.
    InstallNameTables(NULL);
    FreeFormulaFunctions(&functions);
    return 0;
}
