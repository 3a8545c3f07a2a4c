// The whole-market indicator run: 5,000 securities of 4,000 generated day
// bars (a deterministic random walk, in memory), six indicator texts and a
// row of element functions compiled once. Per security the bars go into a
// data source (timed apart), then every line of each indicator is computed
// through the engine's line walk into a line set the indicator keeps;
// beside it a fused hand loop computes the same lines in one pass over the
// same data-source arrays. Per indicator: nanoseconds per bar of both (the smallest of the rounds),
// their ratio, heap calls per security of the engine (after the first two
// securities), and the largest difference over every security's last 100
// bars. --record and --compare keep the engine's values of the whole market
// in a file and compare another build's with them. --text TEXT times one
// formula text alone the same way (the engine only), to see what one part
// of an indicator costs.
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
#include <emmintrin.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "bench/BenchBars.h"
#include "bench/BenchClock.h"
#include "bench/HeapCalls.h"

namespace {

const int SECURITIES = 5000;
const int BARS = 4000;
const int CHECKED = 100;   // last bars compared per security
const int WARM_UP = 2;     // securities before heap calls are counted
const double NV = FORMULA_NO_VALUE;

typedef std::vector<double> Series;

// --- the references: one fused loop per indicator -------------------------
// What a skilled developer writes by hand: one pass over the data-source
// arrays, every output line written at every bar (no value before its
// first bar), no allocation (the output rows are the caller's, sized once).
// Prices of bars always have a value.

typedef std::vector<Series> Rows;

void FusedMa(const CKqDataSource& source, Rows& out)
{
    const FormulaCell* c = source.GetDataArray(DATA_ID_CLOSE);
    const int n = source.GetBarCount();
    double* r5 = out[0].data();
    double* r10 = out[1].data();
    double* r20 = out[2].data();
    double* r60 = out[3].data();
    double s5 = 0, s10 = 0, s20 = 0, s60 = 0;
    for (int i = 0; i < n; i++)
    {
        const double x = c[i].value;
        s5 += x - (i >= 5 ? c[i - 5].value : 0.0);
        s10 += x - (i >= 10 ? c[i - 10].value : 0.0);
        s20 += x - (i >= 20 ? c[i - 20].value : 0.0);
        s60 += x - (i >= 60 ? c[i - 60].value : 0.0);
        r5[i] = i >= 4 ? s5 / 5 : NV;
        r10[i] = i >= 9 ? s10 / 10 : NV;
        r20[i] = i >= 19 ? s20 / 20 : NV;
        r60[i] = i >= 59 ? s60 / 60 : NV;
    }
}

void FusedEma(const CKqDataSource& source, Rows& out)
{
    const FormulaCell* c = source.GetDataArray(DATA_ID_CLOSE);
    const int n = source.GetBarCount();
    double* r12 = out[0].data();
    double* r50 = out[1].data();
    const double a12 = 2.0 / 13, a50 = 2.0 / 51;
    double e12 = c[0].value, e50 = e12;
    r12[0] = r50[0] = NV;
    for (int i = 1; i < n; i++)
    {
        const double x = c[i].value;
        e12 += a12 * (x - e12);
        e50 += a50 * (x - e50);
        r12[i] = e12;
        r50[i] = e50;
    }
}

void FusedMacd(const CKqDataSource& source, Rows& out)
{
    const FormulaCell* c = source.GetDataArray(DATA_ID_CLOSE);
    const int n = source.GetBarCount();
    double* rDif = out[0].data();
    double* rDea = out[1].data();
    double* rMacd = out[2].data();
    const double a12 = 2.0 / 13, a26 = 2.0 / 27, a9 = 2.0 / 10;
    double e12 = c[0].value, e26 = e12, dea = 0.0;
    rDif[0] = rDea[0] = rMacd[0] = NV;
    for (int i = 1; i < n; i++)
    {
        const double x = c[i].value;
        e12 += a12 * (x - e12);
        e26 += a26 * (x - e26);
        const double dif = e12 - e26;
        rDif[i] = dif;
        if (i == 1)
        {
            dea = dif;
            rDea[i] = rMacd[i] = NV;
            continue;
        }
        dea += a9 * (dif - dea);
        rDea[i] = dea;
        rMacd[i] = (dif - dea) * 2;
    }
}

void FusedKdj(const CKqDataSource& source, Rows& out)
{
    const FormulaCell* c = source.GetDataArray(DATA_ID_CLOSE);
    const FormulaCell* h = source.GetDataArray(DATA_ID_HIGH);
    const FormulaCell* l = source.GetDataArray(DATA_ID_LOW);
    const int n = source.GetBarCount();
    double* rk = out[0].data();
    double* rd = out[1].data();
    double* rj = out[2].data();
    double k = 0.0, d = 0.0;
    for (int i = 0; i < n; i++)
    {
        // Nine bars: a scan beats a queue.
        const int nFrom = i >= 8 ? i - 8 : 0;
        double hh = h[nFrom].value, ll = l[nFrom].value;
        for (int b = nFrom + 1; b <= i; b++)
        {
            const double hb = h[b].value, lb = l[b].value;
            hh = hb > hh ? hb : hh;
            ll = lb < ll ? lb : ll;
        }
        const double range = hh - ll;
        const double rsv = range != 0.0 ? (c[i].value - ll) / range * 100 : 0.0;
        if (i == 0)
        {
            k = rsv;
            rk[i] = rd[i] = rj[i] = NV;
            continue;
        }
        k += (rsv - k) * (1.0 / 3);
        rk[i] = k;
        if (i == 1)
        {
            d = k;
            rd[i] = rj[i] = NV;
            continue;
        }
        d += (k - d) * (1.0 / 3);
        rd[i] = d;
        rj[i] = 3 * k - 2 * d;
    }
}

void FusedRsi(const CKqDataSource& source, Rows& out)
{
    const FormulaCell* c = source.GetDataArray(DATA_ID_CLOSE);
    const int n = source.GetBarCount();
    double* r = out[0].data();
    double up = 0.0, all = 0.0;
    r[0] = NV;
    if (n > 1)
        r[1] = NV;
    for (int i = 1; i < n; i++)
    {
        const double dx = c[i].value - c[i - 1].value;
        const double u = dx > 0.0 ? dx : 0.0;
        const double a = fabs(dx);
        if (i == 1)
        {
            up = u;
            all = a;
            continue;
        }
        up += (u - up) * (1.0 / 6);
        all += (a - all) * (1.0 / 6);
        r[i] = all != 0.0 ? up / all * 100 : 0.0;
    }
}

void FusedBoll(const CKqDataSource& source, Rows& out)
{
    const FormulaCell* c = source.GetDataArray(DATA_ID_CLOSE);
    const int n = source.GetBarCount();
    double* rMid = out[0].data();
    double* rUp = out[1].data();
    double* rLow = out[2].data();
    const int K = 20;
    double s = 0.0, ss = 0.0;
    for (int i = 0; i < n; i++)
    {
        const double x = c[i].value;
        s += x;
        ss += x * x;
        if (i >= K)
        {
            const double y = c[i - K].value;
            s -= y;
            ss -= y * y;
        }
        if (i < K - 1)
        {
            rMid[i] = rUp[i] = rLow[i] = NV;
            continue;
        }
        const double mid = s / K;
        const double var = (K * ss - s * s) / (K * (K - 1.0));
        const double band = 2 * sqrt(var > 0.0 ? var : 0.0);
        rMid[i] = mid;
        rUp[i] = mid + band;
        rLow[i] = mid - band;
    }
}

// a > b ? a : b and a < b ? a : b by the processor's own maximum and
// minimum: the compiler makes a branch of the comparison with a constant
// (0 below), which the signs of price changes mispredict half the time.
inline double Larger(double a, double b)
{
    return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(a), _mm_set_sd(b)));
}

inline double Smaller(double a, double b)
{
    return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(a), _mm_set_sd(b)));
}

// MAX and MIN of two series, of a series and a number, and of a number and
// a series: bar by bar, whatever the sign of each bar's change.
void FusedMaxMin(const CKqDataSource& source, Rows& out)
{
    const FormulaCell* o = source.GetDataArray(DATA_ID_OPEN);
    const FormulaCell* c = source.GetDataArray(DATA_ID_CLOSE);
    const int n = source.GetBarCount();
    double* rTop = out[0].data();
    double* rFall = out[1].data();
    double* rDrop = out[2].data();
    for (int i = 0; i < n; i++)
    {
        const double x = c[i].value, y = o[i].value;
        rTop[i] = Larger(x, y);
        rFall[i] = Smaller(x - y, 0.0);
        rDrop[i] = Larger(0.0, y - x);
    }
}

struct Indicator
{
    const char* pszName;
    const char* pszText;
    int nLines;
    void (*pfnFused)(const CKqDataSource&, Rows&);
};

const Indicator s_indicators[] = {
    {"MA", "M5:MA(CLOSE,5);M10:MA(CLOSE,10);M20:MA(CLOSE,20);M60:MA(CLOSE,60);", 4, FusedMa},
    {"EMA", "E12:EMA(CLOSE,12);E50:EMA(CLOSE,50);", 2, FusedEma},
    {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;", 3, FusedMacd},
    {"KDJ", "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;", 3,
     FusedKdj},
    {"RSI", "LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;", 1, FusedRsi},
    {"BOLL", "MID:MA(CLOSE,20);UPPER:MID+2*STD(CLOSE,20);LOWER:MID-2*STD(CLOSE,20);", 3, FusedBoll},
    // Not an indicator: the element functions alone.
    {"MAXMIN", "TOP:MAX(CLOSE,OPEN);FALL:MIN(CLOSE-OPEN,0);DROP:MAX(0,OPEN-CLOSE);", 3, FusedMaxMin},
};
const int INDICATORS = (int)(sizeof(s_indicators) / sizeof(s_indicators[0]));
// The indicators proper: the record and the goal take these, so that a
// record of a build before the later rows compares with a later build's.
const int RECORDED = 6;

// --- the whole-market record of the engine's values ----------------------
// Every line of every security of the first RECORDED indicators as a 64-bit
// digest of its values' bits, and every SAMPLE_EVERY-th security's values in
// full: written by one build, compared by the next (--record FILE, --compare
// FILE).

const int SAMPLE_EVERY = 100;

unsigned long long Digest(const FormulaLine* pLine)
{
    unsigned long long h = 1469598103934665603ull ^ (unsigned long long)pLine->count;
    const BYTE* p = (const BYTE*)pLine->data;
    for (long i = 0; i < pLine->count; i++)
    {
        for (size_t b = 0; b < sizeof(double); b++)
            h = (h ^ p[(size_t)i * sizeof(FormulaCell) + b]) * 1099511628211ull;
    }
    return h;
}

class ValueRecord
{
public:
    ValueRecord() : m_pFile(NULL), m_bCompare(false), m_nLines(0), m_nSampled(0)
    {
        for (int k = 0; k < INDICATORS; k++)
        {
            m_anDiffering[k] = 0;
            m_adLargest[k] = 0.0;
        }
    }
    ~ValueRecord()
    {
        if (m_pFile != NULL)
            fclose(m_pFile);
    }
    bool Open(const char* pszPath, bool bCompare)
    {
        m_bCompare = bCompare;
        m_pFile = fopen(pszPath, bCompare ? "rb" : "wb");
        return m_pFile != NULL;
    }
    bool IsOpen() const { return m_pFile != NULL; }

    // One line of security s, indicator k.
    void Line(int s, int k, int j, const FormulaLine* pLine)
    {
        const unsigned long long h = pLine != NULL ? Digest(pLine) : 0;
        const bool bSample = s % SAMPLE_EVERY == 0;
        m_nLines++;
        if (!m_bCompare)
        {
            fwrite(&h, sizeof(h), 1, m_pFile);
            if (bSample)
            {
                for (int i = 0; i < BARS; i++)
                {
                    const double d = pLine != NULL && i < pLine->count ? pLine->data[i].value : NV;
                    fwrite(&d, sizeof(d), 1, m_pFile);
                }
            }
            return;
        }
        unsigned long long hBefore = 0;
        if (fread(&hBefore, sizeof(hBefore), 1, m_pFile) != 1)
            hBefore = ~h;
        if (hBefore != h)
            m_anDiffering[k]++;
        if (!bSample)
            return;
        m_nSampled++;
        for (int i = 0; i < BARS; i++)
        {
            double dBefore = NV;
            if (fread(&dBefore, sizeof(dBefore), 1, m_pFile) != 1)
                dBefore = NV;
            const double d = pLine != NULL && i < pLine->count ? pLine->data[i].value : NV;
            if (memcmp(&d, &dBefore, sizeof(d)) == 0)
                continue;
            const double dScale = fabs(dBefore) > 1.0 ? fabs(dBefore) : 1.0;
            const double dDiff = (d == NV) != (dBefore == NV) ? 1e300 : fabs(d - dBefore) / dScale;
            m_adLargest[k] = dDiff > m_adLargest[k] ? dDiff : m_adLargest[k];
        }
    }
    void Report() const
    {
        if (m_pFile == NULL)
            return;
        if (!m_bCompare)
        {
            printf("recorded %ld lines\n", m_nLines);
            return;
        }
        printf("compared %ld lines with the record (%ld sampled in full):\n", m_nLines, m_nSampled);
        for (int k = 0; k < RECORDED; k++)
            printf("  %-6s %6ld lines differ in any bit; largest relative difference %.3g\n",
                   s_indicators[k].pszName, m_anDiffering[k], m_adLargest[k]);
    }

private:
    FILE* m_pFile;
    bool m_bCompare;
    long m_nLines;
    long m_nSampled;
    long m_anDiffering[INDICATORS];
    double m_adLargest[INDICATORS];
};

// --text: one formula text over the market, its line set kept; ns per bar
// (the smallest of the rounds) and heap calls per security.
int TimeText(const char* pszText, int nSecurities, int nRounds)
{
    CExpValue value;
    CExpression* pFormula = new CExpression;
    value.SetValuePtr(pFormula);
    pFormula->SetSource(pszText);
    if (value.GetCompiledExpression() == NULL)
    {
        printf("%s does not compile\n", pszText);
        return 1;
    }
    FormulaLineSet lines;
    std::vector<KLineRecord> bars;
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    CKqDataSource source(&request, DATA_SOURCE_DAY_DATES);
    double dBest = 1e300;
    long long nHeapCalls = 0;
    double dSink = 0.0;
    for (int nRound = 0; nRound < nRounds; nRound++)
    {
        double dRound = 0.0;
        for (int s = 0; s < nSecurities; s++)
        {
            MakeRandomWalk(s, BARS, bars);
            source.LoadData(bars.data(), BARS, 1, 1, 0, 100, 2, 0, 0);
            const long long nCallsBefore = HeapCallCount();
            const double t0 = BenchSeconds();
            lines.RemoveAll();
            value.ComputeLines(&source, lines);
            dRound += BenchSeconds() - t0;
            if (nRound == 0 && s >= WARM_UP)
                nHeapCalls += HeapCallCount() - nCallsBefore;
            for (int j = 0; j < lines.GetCount(); j++)
                dSink += lines.GetAt(j)->count > 0 ? lines.GetAt(j)->data[lines.GetAt(j)->count - 1].value : 0.0;
        }
        dBest = dRound < dBest ? dRound : dBest;
    }
    printf("%s\n  %d lines, %.2f ns/bar, %.1f heap calls/security (checksum %.3f)\n", pszText, lines.GetCount(),
           dBest * 1e9 / ((double)nSecurities * BARS),
           nSecurities > WARM_UP ? (double)nHeapCalls / (nSecurities - WARM_UP) : 0.0, dSink);
    return 0;
}

} // namespace

// bench_BuiltinBench [--rounds N] [--securities N] [--record FILE | --compare FILE | --text TEXT]
int main(int argc, char** argv)
{
    int nRounds = 3;
    int nSecurities = SECURITIES;
    ValueRecord record;
    const char* pszText = NULL;
    for (int a = 1; a + 1 < argc; a += 2)
    {
        if (strcmp(argv[a], "--rounds") == 0)
            nRounds = atoi(argv[a + 1]) > 0 ? atoi(argv[a + 1]) : 1;
        else if (strcmp(argv[a], "--securities") == 0)
            nSecurities = atoi(argv[a + 1]) > 0 ? atoi(argv[a + 1]) : 1;
        else if (strcmp(argv[a], "--text") == 0)
            pszText = argv[a + 1];
        else if ((strcmp(argv[a], "--record") == 0 || strcmp(argv[a], "--compare") == 0) &&
                 !record.Open(argv[a + 1], strcmp(argv[a], "--compare") == 0))
        {
            printf("cannot open %s\n", argv[a + 1]);
            return 1;
        }
    }
    if (record.IsOpen())
        nRounds = 1;

    SetMemoryHooks(CountingAllocHook, MemFreeHook);
    CFormulaTable formulas, globals, functions;
    RegisterFormulaFunctions(&functions);
    CPtrArray tables;
    tables.Add(&formulas);
    tables.Add(&globals);
    tables.Add(&functions);
    InstallNameTables(&tables);
    if (pszText != NULL)
    {
        const int nResult = TimeText(pszText, nSecurities, nRounds);
        InstallNameTables(NULL);
        FreeFormulaFunctions(&functions);
        return nResult;
    }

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

    // Each indicator keeps its line set and its reference rows from one
    // security to the next, as a screen over the market does.
    std::vector<FormulaLineSet*> sets;
    std::vector<Rows> rows((size_t)INDICATORS);
    for (int k = 0; k < INDICATORS; k++)
    {
        sets.push_back(new FormulaLineSet);
        rows[(size_t)k].assign((size_t)s_indicators[k].nLines, Series(BARS, NV));
    }

    double dLoad = 0.0;
    double adFormula[INDICATORS], adFused[INDICATORS];
    for (int k = 0; k < INDICATORS; k++)
        adFormula[k] = adFused[k] = 1e300;
    double adDiff[INDICATORS] = {0};
    int anMismatch[INDICATORS] = {0};
    long long anHeapCalls[INDICATORS] = {0};
    double dSink = 0.0;
    std::vector<KLineRecord> bars;
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    CKqDataSource source(&request, DATA_SOURCE_DAY_DATES);
    // Rounds over the whole market, the indicators interleaved; each
    // figure is the smallest round's.
    for (int nRound = 0; nRound < nRounds; nRound++)
    {
        double adRoundFormula[INDICATORS] = {0};
        double adRoundFused[INDICATORS] = {0};
        for (int s = 0; s < nSecurities; s++)
        {
            MakeRandomWalk(s, BARS, bars);
            double t0 = BenchSeconds();
            source.LoadData(bars.data(), BARS, 1, 1, 0, 100, 2, 0, 0);
            dLoad += BenchSeconds() - t0;
            for (int k = 0; k < INDICATORS; k++)
            {
                FormulaLineSet& lines = *sets[(size_t)k];
                // Heap calls are counted after the first two securities (the
                // warm-up: the set keeps what the second one still needs).
                const long long nCallsBefore = HeapCallCount();
                t0 = BenchSeconds();
                lines.RemoveAll();
                values[(size_t)k]->ComputeLines(&source, lines);
                adRoundFormula[k] += BenchSeconds() - t0;
                if (nRound == 0 && s >= WARM_UP)
                    anHeapCalls[k] += HeapCallCount() - nCallsBefore;

                Rows& fused = rows[(size_t)k];
                t0 = BenchSeconds();
                s_indicators[k].pfnFused(source, fused);
                adRoundFused[k] += BenchSeconds() - t0;

                if (record.IsOpen() && k < RECORDED)
                {
                    for (int j = 0; j < s_indicators[k].nLines; j++)
                        record.Line(s, k, j, lines.GetAt(j));
                }
                if (nRound > 0)
                    continue;
                if (lines.GetCount() != s_indicators[k].nLines)
                {
                    anMismatch[k]++;
                    continue;
                }
                for (int j = 0; j < lines.GetCount(); j++)
                {
                    const FormulaLine* pLine = lines.GetAt(j);
                    const Series& expected = fused[(size_t)j];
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
                    dSink += pLine->data[BARS - 1].value + expected[BARS - 1];
                }
            }
        }
        for (int k = 0; k < INDICATORS; k++)
        {
            adFormula[k] = adRoundFormula[k] < adFormula[k] ? adRoundFormula[k] : adFormula[k];
            adFused[k] = adRoundFused[k] < adFused[k] ? adRoundFused[k] : adFused[k];
        }
    }

    const double dBars = (double)nSecurities * BARS;
    printf("%d securities x %d day bars, the smallest of %d rounds\n", nSecurities, BARS, nRounds);
    printf("%-40s %10.1f ms  %7.2f us/security\n", "bars into the data source", dLoad * 1e3 / nRounds,
           dLoad * 1e6 / nRounds / nSecurities);
    printf("%-8s %14s %14s %8s %12s %12s %10s\n", "", "formula ns/bar", "fused ns/bar", "ratio", "heap/security",
           "max rel diff", "mismatches");
    double dWorst = 0.0;
    for (int k = 0; k < INDICATORS; k++)
    {
        const double dRatio = adFormula[k] / adFused[k];
        if (k < RECORDED)
            dWorst = dRatio > dWorst ? dRatio : dWorst;
        printf("%-8s %14.2f %14.2f %8.2f %12.1f %12.2e %10d\n", s_indicators[k].pszName, adFormula[k] * 1e9 / dBars,
               adFused[k] * 1e9 / dBars, dRatio,
               nSecurities > WARM_UP ? (double)anHeapCalls[k] / (nSecurities - WARM_UP) : 0.0, adDiff[k],
               anMismatch[k]);
    }
    printf("largest ratio of an indicator to the fused loop %.2f (goal 2)\n(checksum %.3f)\n", dWorst, dSink);
    record.Report();

    for (FormulaLineSet* pSet : sets)
        delete pSet;
    for (CExpValue* pValue : values)
        delete pValue;
    InstallNameTables(NULL);
    FreeFormulaFunctions(&functions);
    return 0;
}
