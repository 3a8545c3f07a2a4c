// The whole-market indicator run: 5,000 securities of 4,000 generated day
// bars (a deterministic random walk, in memory), six indicator texts
// compiled once. Per security the bars go into a data source (timed apart),
// then every line of each indicator is computed through the engine's line
// walk; beside it a plain C++ loop does the same arithmetic on double arrays
// read from the same data-source arrays (the same calls in the same order,
// windows in O(n)). Per indicator: formula time, hand time, their ratio and
// the largest difference over every security's last 100 bars.
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/MemHookPointers.h"
#include "formula/ExpValue.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaLineSet.h"
#include "formula/FormulaNameTables.h"
#include "formula/KqDataSource.h"
#include "formula/MemoryHooks.h"
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <vector>
#include "bench/BenchBars.h"
#include "bench/BenchClock.h"

namespace {

const int SECURITIES = 5000;
const int BARS = 4000;
const int CHECKED = 100;   // last bars compared per security
const double NV = FORMULA_NO_VALUE;

typedef std::vector<double> Series;

// --- the hand loops --------------------------------------------------------

Series Read(const CKqDataSource& source, int nId)
{
    const FormulaCell* pCells = source.GetDataArray(nId);
    Series s((size_t)source.GetBarCount());
    for (size_t i = 0; i < s.size(); i++)
        s[i] = pCells[i].value;
    return s;
}

size_t FirstValue(const Series& x)
{
    size_t i = 0;
    while (i < x.size() && x[i] == NV)
        i++;
    return i;
}

Series Ma(const Series& x, int k)
{
    Series r(x.size(), NV);
    double dSum = 0.0;
    const size_t nFirst = FirstValue(x);
    for (size_t i = nFirst; i < x.size(); i++)
    {
        dSum += x[i];
        if (i >= nFirst + k)
            dSum -= x[i - k];
        if (i + 1 >= nFirst + k)
            r[i] = dSum / k;
    }
    return r;
}

Series Ema(const Series& x, int k)
{
    Series r(x.size(), NV);
    size_t i = FirstValue(x);
    if (i >= x.size())
        return r;
    double acc = x[i];
    for (i++; i < x.size(); i++)
    {
        acc = (acc * (k - 1) + 2.0 * x[i]) / (k + 1);
        r[i] = acc;
    }
    return r;
}

Series Sma(const Series& x, int n, int m)
{
    Series r(x.size(), NV);
    size_t i = FirstValue(x);
    if (i >= x.size())
        return r;
    double acc = x[i];
    for (i++; i < x.size(); i++)
    {
        acc = ((n - m) * acc + m * x[i]) / n;
        r[i] = acc;
    }
    return r;
}

template <bool HIGHEST>
Series Extreme(const Series& x, int k)
{
    Series r(x.size(), NV);
    std::vector<int> queue(x.size());
    int nHead = 0, nTail = 0;
    for (int i = 0; i < (int)x.size(); i++)
    {
        while (nTail > nHead && (HIGHEST ? x[(size_t)queue[(size_t)nTail - 1]] < x[(size_t)i]
                                         : x[(size_t)queue[(size_t)nTail - 1]] > x[(size_t)i]))
            nTail--;
        queue[(size_t)nTail++] = i;
        while (queue[(size_t)nHead] <= i - k)
            nHead++;
        r[(size_t)i] = x[(size_t)queue[(size_t)nHead]];
    }
    return r;
}

Series Std(const Series& x, int k)
{
    Series r(x.size(), NV);
    double s = 0.0, ss = 0.0;
    for (size_t i = 0; i < x.size(); i++)
    {
        s += x[i];
        ss += x[i] * x[i];
        if (i >= (size_t)k)
        {
            s -= x[i - k];
            ss -= x[i - k] * x[i - k];
        }
        if (i + 1 >= (size_t)k)
            r[i] = sqrt((k * ss - s * s) / ((double)k * (k - 1)));
    }
    return r;
}

Series Ref(const Series& x, int k)
{
    Series r(x.size(), NV);
    for (size_t i = (size_t)k; i < x.size(); i++)
        r[i] = x[i - k];
    return r;
}

// Element-wise operations: a bar without value on either side has none.
template <class Op>
Series Zip(const Series& a, const Series& b, Op op)
{
    Series r(a.size(), NV);
    for (size_t i = 0; i < a.size(); i++)
    {
        if (a[i] != NV && b[i] != NV)
            r[i] = op(a[i], b[i]);
    }
    return r;
}

template <class Op>
Series Map(const Series& a, Op op)
{
    Series r(a.size(), NV);
    for (size_t i = 0; i < a.size(); i++)
    {
        if (a[i] != NV)
            r[i] = op(a[i]);
    }
    return r;
}

std::vector<Series> HandMa(const CKqDataSource& source)
{
    return {Ma(Read(source, DATA_ID_CLOSE), 5), Ma(Read(source, DATA_ID_CLOSE), 10),
            Ma(Read(source, DATA_ID_CLOSE), 20), Ma(Read(source, DATA_ID_CLOSE), 60)};
}

std::vector<Series> HandEma(const CKqDataSource& source)
{
    return {Ema(Read(source, DATA_ID_CLOSE), 12), Ema(Read(source, DATA_ID_CLOSE), 50)};
}

std::vector<Series> HandMacd(const CKqDataSource& source)
{
    Series dif = Zip(Ema(Read(source, DATA_ID_CLOSE), 12), Ema(Read(source, DATA_ID_CLOSE), 26),
                     [](double a, double b) { return a - b; });
    Series dea = Ema(dif, 9);
    Series macd = Map(Zip(dif, dea, [](double a, double b) { return a - b; }), [](double a) { return a * 2; });
    return {dif, dea, macd};
}

std::vector<Series> HandKdj(const CKqDataSource& source)
{
    Series low9 = Extreme<false>(Read(source, DATA_ID_LOW), 9);
    Series top = Zip(Read(source, DATA_ID_CLOSE), low9, [](double a, double b) { return a - b; });
    Series range = Zip(Extreme<true>(Read(source, DATA_ID_HIGH), 9), Extreme<false>(Read(source, DATA_ID_LOW), 9),
                       [](double a, double b) { return a - b; });
    Series rsv = Map(Zip(top, range, [](double a, double b) { return b != 0.0 ? a / b : 0.0; }),
                     [](double a) { return a * 100; });
    Series k = Sma(rsv, 3, 1);
    Series d = Sma(k, 3, 1);
    Series j = Zip(Map(k, [](double a) { return 3 * a; }), Map(d, [](double a) { return 2 * a; }),
                   [](double a, double b) { return a - b; });
    return {k, d, j};
}

std::vector<Series> HandRsi(const CKqDataSource& source)
{
    Series lc = Ref(Read(source, DATA_ID_CLOSE), 1);
    Series up = Map(Zip(Read(source, DATA_ID_CLOSE), lc, [](double a, double b) { return a - b; }),
                    [](double a) { return a > 0.0 ? a : 0.0; });
    Series all = Map(Zip(Read(source, DATA_ID_CLOSE), lc, [](double a, double b) { return a - b; }),
                     [](double a) { return fabs(a); });
    Series rsi = Map(Zip(Sma(up, 6, 1), Sma(all, 6, 1), [](double a, double b) { return b != 0.0 ? a / b : 0.0; }),
                     [](double a) { return a * 100; });
    return {rsi};
}

std::vector<Series> HandBoll(const CKqDataSource& source)
{
    Series mid = Ma(Read(source, DATA_ID_CLOSE), 20);
    Series upper = Zip(mid, Map(Std(Read(source, DATA_ID_CLOSE), 20), [](double a) { return 2 * a; }),
                       [](double a, double b) { return a + b; });
    Series lower = Zip(mid, Map(Std(Read(source, DATA_ID_CLOSE), 20), [](double a) { return 2 * a; }),
                       [](double a, double b) { return a - b; });
    return {mid, upper, lower};
}

struct Indicator
{
    const char* pszName;
    const char* pszText;
    std::vector<Series> (*pfnHand)(const CKqDataSource&);
};

const Indicator s_indicators[] = {
    {"MA", "M5:MA(CLOSE,5);M10:MA(CLOSE,10);M20:MA(CLOSE,20);M60:MA(CLOSE,60);", HandMa},
    {"EMA", "E12:EMA(CLOSE,12);E50:EMA(CLOSE,50);", HandEma},
    {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;", HandMacd},
    {"KDJ", "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;", HandKdj},
    {"RSI", "LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;", HandRsi},
    {"BOLL", "MID:MA(CLOSE,20);UPPER:MID+2*STD(CLOSE,20);LOWER:MID-2*STD(CLOSE,20);", HandBoll},
};
const int INDICATORS = (int)(sizeof(s_indicators) / sizeof(s_indicators[0]));

} // namespace

int main()
{
    SetMemoryHooks(MemAllocHook, MemFreeHook);
    CFormulaTable formulas, globals, functions;
    RegisterFormulaFunctions(&functions);
    CPtrArray tables;
    tables.Add(&formulas);
    tables.Add(&globals);
    tables.Add(&functions);
    InstallNameTables(&tables);

    std::vector<CExpValue*> values;
    for (const Indicator& indicator : s_indicators)
    {
        CExpValue* pValue = new CExpValue;
        CExpression* pFormula = new CExpression;
        pValue->SetValuePtr(pFormula);
        pFormula->SetSource(indicator.pszText);
        if (pValue->GetCompiledExpression() == NULL)
            printf("%s does not compile\n", indicator.pszName);
        values.push_back(pValue);
    }

    double dLoad = 0.0;
    double adFormula[INDICATORS] = {0};
    double adHand[INDICATORS] = {0};
    double adDiff[INDICATORS] = {0};
    int anMismatch[INDICATORS] = {0};
    double dSink = 0.0;
    std::vector<KLineRecord> bars;
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    CKqDataSource source(&request, DATA_SOURCE_DAY_DATES);
    for (int s = 0; s < SECURITIES; s++)
    {
        MakeRandomWalk(s, BARS, bars);
        double t0 = BenchSeconds();
        source.LoadData(bars.data(), BARS, 1, 1, 0, 100, 2, 0, 0);
        dLoad += BenchSeconds() - t0;
        for (int k = 0; k < INDICATORS; k++)
        {
            FormulaLineSet lines;
            t0 = BenchSeconds();
            values[(size_t)k]->ComputeLines(&source, lines);
            adFormula[k] += BenchSeconds() - t0;

            t0 = BenchSeconds();
            const std::vector<Series> hand = s_indicators[k].pfnHand(source);
            adHand[k] += BenchSeconds() - t0;

            if (lines.GetCount() != (int)hand.size())
            {
                anMismatch[k]++;
                continue;
            }
            for (int j = 0; j < lines.GetCount(); j++)
            {
                const FormulaLine* pLine = lines.GetAt(j);
                const Series& expected = hand[(size_t)j];
                if (pLine->count != BARS)
                {
                    anMismatch[k]++;
                    continue;
                }
                for (int i = BARS - CHECKED; i < BARS; i++)
                {
                    const double a = pLine->data[i].value;
                    const double e = expected[(size_t)i];
                    const double dScale = fabs(e) > 1.0 ? fabs(e) : 1.0;
                    const double dDiff = fabs(a - e) / dScale;
                    if (dDiff > adDiff[k])
                        adDiff[k] = dDiff;
                    if (!(dDiff <= 1e-9))
                        anMismatch[k]++;
                }
                dSink += pLine->data[BARS - 1].value;
            }
        }
    }

    printf("%d securities x %d day bars\n", SECURITIES, BARS);
    printf("%-40s %10.1f ms  %7.2f us/security\n", "bars into the data source", dLoad * 1e3,
           dLoad * 1e6 / SECURITIES);
    printf("%-8s %12s %12s %8s %12s %10s\n", "", "formula ms", "hand ms", "ratio", "max rel diff", "mismatches");
    double dWorst = 0.0;
    for (int k = 0; k < INDICATORS; k++)
    {
        const double dRatio = adFormula[k] / adHand[k];
        dWorst = dRatio > dWorst ? dRatio : dWorst;
        printf("%-8s %12.1f %12.1f %8.2f %12.2e %10d\n", s_indicators[k].pszName, adFormula[k] * 1e3,
               adHand[k] * 1e3, dRatio, adDiff[k], anMismatch[k]);
    }
    printf("largest ratio %.2f (limit 2)\n(checksum %.3f)\n", dWorst, dSink);

    for (CExpValue* pValue : values)
        delete pValue;
    InstallNameTables(NULL);
    FreeFormulaFunctions(&functions);
    return 0;
}
