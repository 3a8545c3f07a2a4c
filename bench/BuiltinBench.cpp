// The whole-market indicator run: 5,000 securities of 4,000 generated day
// bars (a deterministic random walk, in memory), six indicator texts and a
// row of element functions compiled once. Per security the bars go into a
// data source (timed apart), then every line of each indicator is computed
// through the engine's line walk into a line set the indicator keeps;
// beside it a fused hand loop computes the same lines in one pass over the
// same data-source arrays, and, where the build has TA-Lib's sources
// (bench/fetch-talib), TA-Lib's functions of the same indicators. Per
// indicator: nanoseconds per bar of each (the smallest of the rounds), the
// engine's ratios to them, microseconds per evaluation, heap calls per
// security of the engine (after the first two securities), and the largest
// difference from the fused loop over every security's last 100 bars.
// --record and --compare keep the engine's values of the whole market in a
// file and compare another build's with them. --exact 1 tells how far the
// window averages of the engine and of the fused loops lie from each
// window's sum over N (and how far, and how fast, a compensated running sum
// would be). --text TEXT times one formula
// text alone the same way (the engine only), to see what one part of an
// indicator costs, and its fixed cost at 10 bars. --workers 1 times the
// whole market on 1, 2, 4 and 8
// threads: the screening step from day files and from memory, the
// engine's lines and the fused loops (the host's own scaling), to see how
// ours scales with cores.
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/MemHookPointers.h"
#include "base/SelectConditionItem.h"
#include "base/StockEntry.h"
#include "calc/ConditionCalcItem.h"
#include "datastore/KLineRecordBuffer.h"
#include "datastore/KqDisk.h"
#include "formula/ExpValue.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaLineSet.h"
#include "formula/FormulaNameTables.h"
#include "formula/KqDataSource.h"
#include "formula/MemoryHooks.h"
#include "formula/WindowSums.h"
#include "market/StockRules.h"
#include <emmintrin.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "bench/BenchBars.h"
#include "bench/BenchClock.h"
#include "bench/BenchDayFiles.h"
#include "bench/HeapCalls.h"
#ifdef TORQU_TALIB
#include "ta_libc.h"
#endif

namespace {

const int SECURITIES = 5000;
const int BARS = 4000;
const int CHECKED = 100;   // last bars compared per security
const int WARM_UP = 2;     // securities before heap calls are counted
const double NV = FORMULA_NO_VALUE;

typedef std::vector<double> Series;

// --- the references: one fused loop per indicator -------------------------
// What a skilled developer writes by hand: one pass over the data-source
// arrays (one per window length for the averages), every output line
// written at every bar (no value before its first bar), no allocation (the
// output rows are the caller's, sized once), each step in its fastest
// plain form that gives the engine's values: window sums in the form the
// engine takes them (see StridedWindowSums), a division by a constant as a
// multiplication by its reciprocal (within one unit in the last place of
// the quotient), a carried average in two dependent operations a bar
// (acc x (1 - k) + x x k, the second product off the chain). Prices of
// bars always have a value.

typedef std::vector<Series> Rows;

// a > b ? a : b and a < b ? a : b by the processor's own maximum and
// minimum: the compiler makes a branch of the comparison, which the signs
// of price changes mispredict half the time.
inline double Larger(double a, double b)
{
    return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(a), _mm_set_sd(b)));
}

inline double Smaller(double a, double b)
{
    return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(a), _mm_set_sd(b)));
}

// |a| by clearing the sign bit: the 32-bit compiler takes fabs through the
// x87 unit and memory.
inline double Absolute(double a)
{
    return _mm_cvtsd_f64(_mm_andnot_pd(_mm_set_sd(-0.0), _mm_set_sd(a)));
}

// The sums (and, with SQUARES, the sums of squares) of the windows of P
// bars ending at each bar from P - 1 on, in the form whose values MA, STD
// and the other window statistics give: a window whose first bar is a
// multiple of WINDOW_SUMS_STRIDE is summed afresh in bar order, each window
// after it takes the sum before less its leaving bar, plus its entering
// bar. Rounding then builds up over at most STRIDE - 1 steps. (A running
// sum that is never taken afresh is faster, but its values drift without
// bound, hundreds of units in the last place over 4,000 bars from each
// window's sum over N: no reference of the same values.) Each run of
// STRIDE windows depends on no other, and each is a chain of dependent
// additions, so RUNS runs are stepped side by side, each in its own
// register. Calls put(i, sum, squares).
template <bool SQUARES, class F>
inline void StridedWindowSums(const FormulaCell* c, int n, int P, F&& put)
{
    enum
    {
        STRIDE = WINDOW_SUMS_STRIDE,
        RUNS = SQUARES ? 2 : 4,
    };
    const int nWindows = n - P + 1;   // first bars of the windows: [0, nWindows)
    int nRun = 0;
    for (; nRun + RUNS * STRIDE <= nWindows; nRun += RUNS * STRIDE)
    {
        const FormulaCell* pRun = c + nRun;
        double sum[RUNS], squares[RUNS];
#pragma GCC unroll 4
        for (int r = 0; r < RUNS; r++)
            sum[r] = squares[r] = 0.0;
        for (int j = 0; j < P; j++)
        {
#pragma GCC unroll 4
            for (int r = 0; r < RUNS; r++)
            {
                const double x = pRun[r * STRIDE + j].value;
                sum[r] += x;
                if (SQUARES)
                    squares[r] += x * x;
            }
        }
#pragma GCC unroll 4
        for (int r = 0; r < RUNS; r++)
            put(nRun + r * STRIDE + P - 1, sum[r], squares[r]);
        for (int t = 1; t < STRIDE; t++)
        {
#pragma GCC unroll 4
            for (int r = 0; r < RUNS; r++)
            {
                const double o = pRun[r * STRIDE + t - 1].value, x = pRun[r * STRIDE + t + P - 1].value;
                sum[r] = (sum[r] - o) + x;
                if (SQUARES)
                    squares[r] = (squares[r] - o * o) + x * x;
                put(nRun + r * STRIDE + t + P - 1, sum[r], squares[r]);
            }
        }
    }
    // The last runs one at a time.
    for (; nRun < nWindows; nRun += STRIDE)
    {
        double sum = 0.0, squares = 0.0;
        for (int j = nRun; j < nRun + P; j++)
        {
            const double x = c[j].value;
            sum += x;
            if (SQUARES)
                squares += x * x;
        }
        put(nRun + P - 1, sum, squares);
        const int nEnd = nRun + STRIDE < nWindows ? nRun + STRIDE : nWindows;
        for (int lo = nRun + 1; lo < nEnd; lo++)
        {
            const double o = c[lo - 1].value, x = c[lo + P - 1].value;
            sum = (sum - o) + x;
            if (SQUARES)
                squares = (squares - o * o) + x * x;
            put(lo + P - 1, sum, squares);
        }
    }
}

// The average of P bars at every bar: the window's sum times the period's
// reciprocal (within one unit in the last place of the quotient).
void StridedAverage(const FormulaCell* c, int n, int P, double* r)
{
    const double inverse = 1.0 / P;
    for (int i = 0; i < P - 1 && i < n; i++)
        r[i] = NV;
    StridedWindowSums<false>(c, n, P, [r, inverse](int i, double sum, double) { r[i] = sum * inverse; });
}

void FusedMa(const CKqDataSource& source, Rows& out)
{
    const FormulaCell* c = source.GetDataArray(DATA_ID_CLOSE);
    const int n = source.GetBarCount();
    const int anPeriods[4] = {5, 10, 20, 60};
    for (int j = 0; j < 4; j++)
        StridedAverage(c, n, anPeriods[j], out[(size_t)j].data());
}

void FusedEma(const CKqDataSource& source, Rows& out)
{
    const FormulaCell* c = source.GetDataArray(DATA_ID_CLOSE);
    const int n = source.GetBarCount();
    double* r12 = out[0].data();
    double* r50 = out[1].data();
    const double a12 = 2.0 / 13, a50 = 2.0 / 51;
    const double b12 = 11.0 / 13, b50 = 49.0 / 51;
    double e12 = c[0].value, e50 = e12;
    r12[0] = r50[0] = NV;
    for (int i = 1; i < n; i++)
    {
        const double x = c[i].value;
        e12 = e12 * b12 + x * a12;
        e50 = e50 * b50 + x * a50;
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
    const double b12 = 11.0 / 13, b26 = 25.0 / 27, b9 = 8.0 / 10;
    double e12 = c[0].value, e26 = e12;
    rDif[0] = rDea[0] = rMacd[0] = NV;
    if (n < 2)
        return;
    e12 = e12 * b12 + c[1].value * a12;
    e26 = e26 * b26 + c[1].value * a26;
    double dea = e12 - e26;
    rDif[1] = dea;
    rDea[1] = rMacd[1] = NV;
    for (int i = 2; i < n; i++)
    {
        const double x = c[i].value;
        e12 = e12 * b12 + x * a12;
        e26 = e26 * b26 + x * a26;
        const double dif = e12 - e26;
        dea = dea * b9 + dif * a9;
        rDif[i] = dif;
        rDea[i] = dea;
        rMacd[i] = (dif - dea) * 2;
    }
}

// The highest highs and lowest lows of the nine bars up to each bar (fewer
// at the start) into hh and ll: each block of nine bars gets its running
// extremes from its first bar forward and from its last bar backward, and
// a window, which spans at most two blocks, is the extreme of the second
// block's forward one and the first block's backward one (three
// operations a bar, none waiting on the bar before).
void Extremes9(const FormulaCell* h, const FormulaCell* l, int n, double* hh, double* ll, double* back)
{
    const int W = 9;
    double* backH = back;
    double* backL = back + n;
    for (int b = 0; b < n; b += W)
    {
        const int e = b + W < n ? b + W : n;
        double fh = h[b].value, fl = l[b].value;
        hh[b] = fh;
        ll[b] = fl;
        for (int i = b + 1; i < e; i++)
        {
            fh = Larger(h[i].value, fh);
            fl = Smaller(l[i].value, fl);
            hh[i] = fh;
            ll[i] = fl;
        }
        double kh = h[e - 1].value, kl = l[e - 1].value;
        backH[e - 1] = kh;
        backL[e - 1] = kl;
        for (int i = e - 2; i >= b; i--)
        {
            kh = Larger(h[i].value, kh);
            kl = Smaller(l[i].value, kl);
            backH[i] = kh;
            backL[i] = kl;
        }
    }
    // Bar i's window [i - 8, i] is the backward extreme of its first bar's
    // block and the forward one up to i (whole when i ends a block).
    for (int i = W; i < n; i++)
    {
        if (i % W == W - 1)
            continue;
        hh[i] = Larger(backH[i - W + 1], hh[i]);
        ll[i] = Smaller(backL[i - W + 1], ll[i]);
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
    // The extremes go through the output rows (K and D) and the J row's
    // second half: rows of the caller, no allocation.
    double* hh = rk;
    double* ll = rd;
    // Each thread's own: the loops run on several threads at once (--workers).
    static thread_local std::vector<double> t_back;
    if (t_back.size() < 2 * (size_t)n)
        t_back.resize(2 * (size_t)n);
    Extremes9(h, l, n, hh, ll, t_back.data());
    const double third = 1.0 / 3, twoThirds = 2.0 / 3;
    double k = 0.0, d = 0.0;
    for (int i = 0; i < n; i++)
    {
        const double range = hh[i] - ll[i];
        const double rsv = range != 0.0 ? (c[i].value - ll[i]) / range * 100 : 0.0;
        if (i == 0)
        {
            k = rsv;
            rk[i] = rd[i] = rj[i] = NV;
            continue;
        }
        k = k * twoThirds + rsv * third;
        rk[i] = k;
        if (i == 1)
        {
            d = k;
            rd[i] = rj[i] = NV;
            continue;
        }
        d = d * twoThirds + k * third;
        rd[i] = d;
        rj[i] = 3 * k - 2 * d;
    }
}

void FusedRsi(const CKqDataSource& source, Rows& out)
{
    const FormulaCell* c = source.GetDataArray(DATA_ID_CLOSE);
    const int n = source.GetBarCount();
    double* r = out[0].data();
    r[0] = NV;
    if (n < 2)
        return;
    r[1] = NV;
    const double sixth = 1.0 / 6, fiveSixths = 5.0 / 6;
    double dx = c[1].value - c[0].value;
    double up = Larger(dx, 0.0), all = Absolute(dx);
    for (int i = 2; i < n; i++)
    {
        dx = c[i].value - c[i - 1].value;
        up = up * fiveSixths + Larger(dx, 0.0) * sixth;
        all = all * fiveSixths + Absolute(dx) * sixth;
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
    for (int i = 0; i < K - 1 && i < n; i++)
        rMid[i] = rUp[i] = rLow[i] = NV;
    const double inverse = 1.0 / K, varianceInverse = 1.0 / (K * (K - 1.0));
    StridedWindowSums<true>(c, n, K, [=](int i, double s, double ss) {
        const double mid = s * inverse;
        const double var = (K * ss - s * s) * varianceInverse;
        const double band = 2 * sqrt(Larger(var, 0.0));
        rMid[i] = mid;
        rUp[i] = mid + band;
        rLow[i] = mid - band;
    });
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

// --- the outside reference: TA-Lib's functions of the same indicators ----
// Over the closes, highs and lows as arrays of doubles (copied out of the
// data source apart from the timing, as TA-Lib takes them). Its averages
// start as TA-Lib starts them (EMA from a simple average, KDJ's K and D as
// exponential averages of period 5, weight 1/3, the bands with the
// population deviation), so its values are its own; only its time is
// compared.

struct Prices
{
    std::vector<double> close, high, low;
    void From(const CKqDataSource& source)
    {
        const int n = source.GetBarCount();
        close.resize((size_t)n);
        high.resize((size_t)n);
        low.resize((size_t)n);
        const FormulaCell* c = source.GetDataArray(DATA_ID_CLOSE);
        const FormulaCell* h = source.GetDataArray(DATA_ID_HIGH);
        const FormulaCell* l = source.GetDataArray(DATA_ID_LOW);
        for (int i = 0; i < n; i++)
        {
            close[(size_t)i] = c[i].value;
            high[(size_t)i] = h[i].value;
            low[(size_t)i] = l[i].value;
        }
    }
};

#ifdef TORQU_TALIB
void TalibMa(const Prices& p, Rows& out)
{
    const int n = (int)p.close.size();
    int nBegin = 0, nCount = 0;
    const int anPeriods[4] = {5, 10, 20, 60};
    for (int j = 0; j < 4; j++)
        TA_SMA(0, n - 1, p.close.data(), anPeriods[j], &nBegin, &nCount, out[(size_t)j].data());
}

void TalibEma(const Prices& p, Rows& out)
{
    const int n = (int)p.close.size();
    int nBegin = 0, nCount = 0;
    TA_EMA(0, n - 1, p.close.data(), 12, &nBegin, &nCount, out[0].data());
    TA_EMA(0, n - 1, p.close.data(), 50, &nBegin, &nCount, out[1].data());
}

void TalibMacd(const Prices& p, Rows& out)
{
    const int n = (int)p.close.size();
    int nBegin = 0, nCount = 0;
    TA_MACD(0, n - 1, p.close.data(), 12, 26, 9, &nBegin, &nCount, out[0].data(), out[1].data(), out[2].data());
}

void TalibKdj(const Prices& p, Rows& out)
{
    const int n = (int)p.close.size();
    int nBegin = 0, nCount = 0;
    double* k = out[0].data();
    double* d = out[1].data();
    double* j = out[2].data();
    TA_STOCH(0, n - 1, p.high.data(), p.low.data(), p.close.data(), 9, 5, TA_MAType_EMA, 5, TA_MAType_EMA, &nBegin,
             &nCount, k, d);
    for (int i = 0; i < nCount; i++)
        j[i] = 3 * k[i] - 2 * d[i];
}

void TalibRsi(const Prices& p, Rows& out)
{
    const int n = (int)p.close.size();
    int nBegin = 0, nCount = 0;
    TA_RSI(0, n - 1, p.close.data(), 6, &nBegin, &nCount, out[0].data());
}

void TalibBoll(const Prices& p, Rows& out)
{
    const int n = (int)p.close.size();
    int nBegin = 0, nCount = 0;
    TA_BBANDS(0, n - 1, p.close.data(), 20, 2.0, 2.0, TA_MAType_SMA, &nBegin, &nCount, out[1].data(), out[0].data(),
              out[2].data());
}
#define TALIB(f) f
#else
#define TALIB(f) NULL
#endif

struct Indicator
{
    const char* pszName;
    const char* pszText;
    int nLines;
    void (*pfnFused)(const CKqDataSource&, Rows&);
    void (*pfnTalib)(const Prices&, Rows&);   // null without TA-Lib
};

const Indicator s_indicators[] = {
    {"MA", "M5:MA(CLOSE,5);M10:MA(CLOSE,10);M20:MA(CLOSE,20);M60:MA(CLOSE,60);", 4, FusedMa, TALIB(TalibMa)},
    {"EMA", "E12:EMA(CLOSE,12);E50:EMA(CLOSE,50);", 2, FusedEma, TALIB(TalibEma)},
    {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;", 3, FusedMacd, TALIB(TalibMacd)},
    {"KDJ", "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;", 3,
     FusedKdj, TALIB(TalibKdj)},
    {"RSI", "LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;", 1, FusedRsi,
     TALIB(TalibRsi)},
    {"BOLL", "MID:MA(CLOSE,20);UPPER:MID+2*STD(CLOSE,20);LOWER:MID-2*STD(CLOSE,20);", 3, FusedBoll,
     TALIB(TalibBoll)},
    // Not an indicator: the element functions alone.
    {"MAXMIN", "TOP:MAX(CLOSE,OPEN);FALL:MIN(CLOSE-OPEN,0);DROP:MAX(0,OPEN-CLOSE);", 3, FusedMaxMin, NULL},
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
            m_adUlps[k] = 0.0;
            m_anWorst[k][0] = m_anWorst[k][1] = m_anWorst[k][2] = -1;
            m_adWorst[k][0] = m_adWorst[k][1] = 0.0;
            m_anRounded[k] = 0;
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
            // In units in the last place of the value before, and whether
            // the value as a chart shows it (three decimals) changed.
            const double dUlp = nextafter(fabs(dBefore), 1e308) - fabs(dBefore);
            const double dUlps = dDiff >= 1e300 ? 1e300 : fabs(d - dBefore) / dUlp;
            if (dUlps > m_adUlps[k])
            {
                m_adUlps[k] = dUlps;
                m_anWorst[k][0] = s;
                m_anWorst[k][1] = j;
                m_anWorst[k][2] = i;
                m_adWorst[k][0] = dBefore;
                m_adWorst[k][1] = d;
            }
            char szBefore[64], szAfter[64];
            snprintf(szBefore, sizeof(szBefore), "%.3f", dBefore);
            snprintf(szAfter, sizeof(szAfter), "%.3f", d);
            if (strcmp(szBefore, szAfter) != 0)
                m_anRounded[k]++;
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
        {
            printf("  %-6s %6ld lines differ in any bit; largest relative difference %.3g; largest in units in the "
                   "last place %.3g (security %d line %d bar %d: %.17g before, %.17g now); %ld sampled values "
                   "shown otherwise to three decimals\n",
                   s_indicators[k].pszName, m_anDiffering[k], m_adLargest[k], m_adUlps[k], m_anWorst[k][0],
                   m_anWorst[k][1], m_anWorst[k][2], m_adWorst[k][0], m_adWorst[k][1], m_anRounded[k]);
        }
    }

private:
    FILE* m_pFile;
    bool m_bCompare;
    long m_nLines;
    long m_nSampled;
    long m_anDiffering[INDICATORS];
    double m_adLargest[INDICATORS];
    double m_adUlps[INDICATORS];
    int m_anWorst[INDICATORS][3];
    double m_adWorst[INDICATORS][2];
    long m_anRounded[INDICATORS];
};

// --- the exact form of the window averages -------------------------------
// MA's value is the sum of its window's bars over N. --exact tells how far
// the engine's averages (MA's four lines, BOLL's middle line) and the fused
// loops' lie from that over the whole market, in units in the last place,
// against two forms of it: each window summed afresh in bar order and
// divided by N, and the exact quotient (the window's sum kept without
// rounding, divided, rounded once). BOLL's bands come from the sums of the
// window's squares, whose difference cancels most of their digits: their
// distance from the bands of the sums taken afresh is given relative.

// How far a lies from e, in units in the last place of e.
double UlpsApart(double a, double e)
{
    if (a == e)
        return 0.0;
    if ((a == NV) != (e == NV))
        return 1e300;
    const double dUlp = nextafter(fabs(e), 1e308) - fabs(e);
    return fabs(a - e) / dUlp;
}

// The window's sum of the bars [i - K + 1, i] without rounding (as a sum
// of two doubles: every addition's rounding error kept), over K, rounded
// once: the remainder of the leading part over K taken exactly by
// Dekker's product.
double ExactMean(const FormulaCell* c, int i, int K)
{
    double hi = 0.0, lo = 0.0;
    for (int j = i - K + 1; j <= i; j++)
    {
        const double x = c[j].value;
        const double t = hi + x;
        const double z = t - hi;
        lo += (hi - (t - z)) + (x - z);
        hi = t;
    }
    const double kd = K;
    const double q = hi / kd;
    const double split = 134217729.0;   // 2^27 + 1
    const double qa = q * split, qh = qa - (qa - q), ql = q - qh;
    const double ka = kd * split, kh = ka - (ka - kd), kl = kd - kh;
    const double p = q * kd;
    const double pe = ((qh * kh - p) + qh * kl + ql * kh) + ql * kl;
    return q + ((hi - p) - pe + lo) / kd;
}

// The average and the sample deviation of the K bars ending at each bar,
// each window summed afresh, and the exact average (no value before bar
// K - 1).
void AfreshWindows(const FormulaCell* c, int n, int K, Series& average, Series& deviation, Series& exact)
{
    average.assign((size_t)n, NV);
    deviation.assign((size_t)n, NV);
    exact.assign((size_t)n, NV);
    for (int i = K - 1; i < n; i++)
    {
        double s = 0.0, ss = 0.0;
        for (int j = i - K + 1; j <= i; j++)
        {
            s += c[j].value;
            ss += c[j].value * c[j].value;
        }
        average[(size_t)i] = s / K;
        const double var = (K * ss - s * s) / (K * (K - 1.0));
        deviation[(size_t)i] = sqrt(var > 0.0 ? var : 0.0);
        exact[(size_t)i] = ExactMean(c, i, K);
    }
}

// MA's four averages at every bar from running sums that keep the
// rounding error of each addition and removal (each sum as the sum of two
// doubles), divided by the period: within one unit in the last place of
// the exact quotient, where sums taken afresh in bar order are not. Five
// more operations per addition, none on the running sum's chain; the four
// sums step side by side. (A product with the period's reciprocal in place
// of the division rounds twice and lands two units away at times.)
void CompensatedMa(const CKqDataSource& source, Rows& out)
{
    const FormulaCell* c = source.GetDataArray(DATA_ID_CLOSE);
    const int n = source.GetBarCount();
    const int anPeriods[4] = {5, 10, 20, 60};
    double* r[4];
    double hi[4] = {0, 0, 0, 0}, lo[4] = {0, 0, 0, 0};
    for (int j = 0; j < 4; j++)
        r[j] = out[(size_t)j].data();
    auto add = [](double& h, double& l, double x) __attribute__((always_inline)) {
        const double t = h + x;
        const double z = t - h;
        l += (h - (t - z)) + (x - z);
        h = t;
    };
    const int nWarm = n < 60 ? n : 60;
    for (int i = 0; i < nWarm; i++)
    {
        for (int j = 0; j < 4; j++)
        {
            const int P = anPeriods[j];
            add(hi[j], lo[j], c[i].value);
            if (i >= P)
                add(hi[j], lo[j], -c[i - P].value);
            r[j][i] = i >= P - 1 ? (hi[j] + lo[j]) / P : NV;
        }
    }
    for (int i = nWarm; i < n; i++)
    {
        const double x = c[i].value;
#pragma GCC unroll 4
        for (int j = 0; j < 4; j++)
        {
            const int P = anPeriods[j];
            add(hi[j], lo[j], x);
            add(hi[j], lo[j], -c[i - P].value);
            r[j][i] = (hi[j] + lo[j]) / P;
        }
    }
}

// One line's distances, of the engine [0], the fused loop [1] and the
// compensated running sum [2] (MA's lines).
struct ExactTally
{
    const char* pszLine;
    double adUlps[3][2];     // against the afresh form [0] and the exact quotient [1]
    long anBeyond[3][2];     // values more than one unit in the last place away
    double adRelative[3];    // against the afresh form
    long nValues;
    void Add(int w, double a, double dAfresh, double dExact)
    {
        const double ae[2] = {dAfresh, dExact};
        for (int f = 0; f < 2; f++)
        {
            if (ae[f] == NV && f == 1)
                continue;
            const double d = UlpsApart(a, ae[f]);
            adUlps[w][f] = d > adUlps[w][f] ? d : adUlps[w][f];
            if (d > 1.0)
                anBeyond[w][f]++;
        }
        const double dRel = a == dAfresh ? 0.0 : fabs(a - dAfresh) / (fabs(dAfresh) > 1.0 ? fabs(dAfresh) : 1.0);
        adRelative[w] = dRel > adRelative[w] ? dRel : adRelative[w];
    }
};

int CompareExact(std::vector<CExpValue*>& values, int nSecurities, int nBars)
{
    // MA's four lines, then BOLL's three.
    ExactTally tallies[7] = {{"MA5"}, {"MA10"}, {"MA20"}, {"MA60"}, {"MID"}, {"UPPER"}, {"LOWER"}};
    const int anPeriods[4] = {5, 10, 20, 60};
    const int anIndicator[2] = {0, 5};   // MA, BOLL in s_indicators
    FormulaLineSet lines;
    Rows fused, compensated(4, Series((size_t)nBars, NV));
    Series average, deviation, exact;
    double dFused = 0.0, dCompensated = 0.0;
    std::vector<KLineRecord> bars;
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    CKqDataSource source(&request, DATA_SOURCE_DAY_DATES);
    for (int s = 0; s < nSecurities; s++)
    {
        MakeRandomWalk(s, nBars, bars);
        source.LoadData(bars.data(), nBars, 1, 1, 0, 100, 2, 0, 0);
        const FormulaCell* c = source.GetDataArray(DATA_ID_CLOSE);
        for (int m = 0; m < 2; m++)
        {
            const int k = anIndicator[m];
            lines.RemoveAll();
            values[(size_t)k]->ComputeLines(&source, lines);
            fused.assign((size_t)s_indicators[k].nLines, Series((size_t)nBars, NV));
            double t0 = BenchSeconds();
            s_indicators[k].pfnFused(source, fused);
            if (m == 0)
            {
                dFused += BenchSeconds() - t0;
                t0 = BenchSeconds();
                CompensatedMa(source, compensated);
                dCompensated += BenchSeconds() - t0;
            }
            for (int j = 0; j < s_indicators[k].nLines; j++)
            {
                const int K = m == 0 ? anPeriods[j] : 20;
                if (m == 0 || j == 0)
                    AfreshWindows(c, nBars, K, average, deviation, exact);
                ExactTally& tally = tallies[m == 0 ? j : 4 + j];
                const FormulaLine* pLine = lines.GetAt(j);
                for (int i = K - 1; i < nBars; i++)
                {
                    double e = average[(size_t)i];
                    double x = exact[(size_t)i];
                    if (m == 1 && j > 0)
                    {
                        e = j == 1 ? e + 2 * deviation[(size_t)i] : e - 2 * deviation[(size_t)i];
                        x = NV;
                    }
                    tally.nValues++;
                    tally.Add(0, pLine != NULL && i < pLine->count ? pLine->data[i].value : NV, e, x);
                    tally.Add(1, fused[(size_t)j][(size_t)i], e, x);
                    if (m == 0)
                        tally.Add(2, compensated[(size_t)j][(size_t)i], e, x);
                }
            }
        }
    }
    printf("%d securities x %d day bars: the window averages against each window's sum over N, summed afresh "
           "in bar order (afresh) and exact; in units in the last place, the largest and how many values lie "
           "beyond one\n",
           nSecurities, nBars);
    printf("%-6s %9s | %-31s %9s | %-31s %9s | %-31s\n", "", "", "engine: afresh        exact", "relative",
           "fused: afresh         exact", "relative", "compensated: afresh   exact");
    for (const ExactTally& tally : tallies)
    {
        printf("%-6s %9ld |", tally.pszLine, tally.nValues);
        const bool bAverage = tally.pszLine[0] == 'M';
        for (int w = 0; w < 3; w++)
        {
            if (w == 2 && tally.pszLine[1] != 'A')
                break;
            char szExact[40] = "-";
            if (bAverage)
                snprintf(szExact, sizeof(szExact), "%.3g %ld", tally.adUlps[w][1], tally.anBeyond[w][1]);
            printf(" %6.3g %8ld   %-14s", tally.adUlps[w][0], tally.anBeyond[w][0], szExact);
            if (w < 2)
                printf(" %9.2e |", tally.adRelative[w]);
        }
        printf("\n");
    }
    const double dBars = (double)nSecurities * nBars;
    printf("MA's four lines: the fused loop (sums afresh every %d bars) %.2f ns/bar, the compensated running sums "
           "%.2f ns/bar (one pass over the market each)\n",
           WINDOW_SUMS_STRIDE, dFused * 1e9 / dBars, dCompensated * 1e9 / dBars);
    return 0;
}

// --- the fixed cost of one evaluation ------------------------------------
// Each indicator over one security of FIXED_BARS bars, evaluated
// FIXED_RUNS times (or --fixed-runs N) in one timed stretch: the clock's own reads (about
// 0.2 us each under Wine) stay out of the figure, which the per-security
// timing of the rounds above cannot avoid. The smallest of the rounds.
const int FIXED_BARS = 10;
const int FIXED_RUNS = 20000;
int s_nFixedRuns = FIXED_RUNS;   // --fixed-runs

void PrintFixedCost(std::vector<CExpValue*>& values, int nRounds)
{
    const int nRuns = s_nFixedRuns;
    std::vector<KLineRecord> bars;
    MakeRandomWalk(0, FIXED_BARS, bars);
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    CKqDataSource source(&request, DATA_SOURCE_DAY_DATES);
    source.LoadData(bars.data(), FIXED_BARS, 1, 1, 0, 100, 2, 0, 0);
    FormulaLineSet lines;
    double dSink = 0.0;
    printf("%-40s", "fixed cost of one evaluation, us");
    for (int k = 0; k < RECORDED; k++)
    {
        double dBest = 1e300;
        for (int nRound = 0; nRound < nRounds; nRound++)
        {
            const double t0 = BenchSeconds();
            for (int r = 0; r < nRuns; r++)
            {
                lines.RemoveAll();
                values[(size_t)k]->ComputeLines(&source, lines);
            }
            const double dRound = BenchSeconds() - t0;
            dBest = dRound < dBest ? dRound : dBest;
            const FormulaLine* pLine = lines.GetAt(0);
            dSink += pLine != NULL && pLine->count > 0 ? pLine->data[pLine->count - 1].value : 0.0;
        }
        printf(" %s %.3f", s_indicators[k].pszName, dBest * 1e6 / nRuns);
    }
    printf(" (%d bars, %d evaluations timed at once; checksum %.3f)\n", FIXED_BARS, nRuns, dSink);
}

// --text: one formula text over the market, its line set kept; ns per bar
// (the smallest of the rounds) and heap calls per security.
int TimeText(const char* pszText, int nSecurities, int nBars, int nRounds)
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
    // Every line's count and values of the first round, folded into one
    // digest: two builds give the same one only for the same lines bit for
    // bit.
    unsigned long long nDigest = 1469598103934665603ull;
    for (int nRound = 0; nRound < nRounds; nRound++)
    {
        double dRound = 0.0;
        for (int s = 0; s < nSecurities; s++)
        {
            MakeRandomWalk(s, nBars, bars);
            source.LoadData(bars.data(), nBars, 1, 1, 0, 100, 2, 0, 0);
            const long long nCallsBefore = HeapCallCount();
            const double t0 = BenchSeconds();
            lines.RemoveAll();
            value.ComputeLines(&source, lines);
            dRound += BenchSeconds() - t0;
            if (nRound == 0 && s >= WARM_UP)
                nHeapCalls += HeapCallCount() - nCallsBefore;
            for (int j = 0; j < lines.GetCount(); j++)
            {
                const FormulaLine* pLine = lines.GetAt(j);
                dSink += pLine->count > 0 ? pLine->data[pLine->count - 1].value : 0.0;
                if (nRound == 0)
                    nDigest = (nDigest ^ Digest(pLine)) * 1099511628211ull;
            }
        }
        dBest = dRound < dBest ? dRound : dBest;
    }
    printf("%s\n  %d lines, %.2f ns/bar, %.1f heap calls/security (checksum %.3f, digest %016llx)\n", pszText,
           lines.GetCount(), dBest * 1e9 / ((double)nSecurities * nBars),
           nSecurities > WARM_UP ? (double)nHeapCalls / (nSecurities - WARM_UP) : 0.0, dSink, nDigest);

    // The same text's fixed cost, as the indicators' row above: one
    // security of FIXED_BARS bars evaluated s_nFixedRuns times in one timed
    // stretch, the smallest of the rounds.
    MakeRandomWalk(0, FIXED_BARS, bars);
    source.LoadData(bars.data(), FIXED_BARS, 1, 1, 0, 100, 2, 0, 0);
    double dFixed = 1e300;
    for (int nRound = 0; nRound < nRounds; nRound++)
    {
        const double t0 = BenchSeconds();
        for (int r = 0; r < s_nFixedRuns; r++)
        {
            lines.RemoveAll();
            value.ComputeLines(&source, lines);
        }
        const double dRound = BenchSeconds() - t0;
        dFixed = dRound < dFixed ? dRound : dFixed;
        const FormulaLine* pLine = lines.GetCount() > 0 ? lines.GetAt(0) : NULL;
        dSink += pLine != NULL && pLine->count > 0 ? pLine->data[pLine->count - 1].value : 0.0;
    }
    printf("  fixed cost of one evaluation %.3f us (%d bars, %d evaluations timed at once; checksum %.3f)\n",
           dFixed * 1e6 / s_nFixedRuns, FIXED_BARS, s_nFixedRuns, dSink);
    return 0;
}

// --workers: the whole market on 1, 2, 4 and 8 threads at once, the
// securities dealt out one at a time. Four kinds of work, timed apart and
// interleaved round by round:
//   files   the screening worker's step for each security: its day bars read
//           from its day file through the worker's own reader, put into the
//           worker's own data source, then one condition item per indicator
//           computes the lines its condition reads and tests it on the last
//           bar; each worker keeps its own reader, source and items, as a
//           second worker of a run would (the market's securities share
//           FILES day files, read every time);
//   screen  the same from bars made in memory (no file read);
//   engine  every line of the six indicators through the line walk, each
//           worker with its own compiled indicators and line sets;
//   fused   the fused loops of the same indicators over the same bars:
//           nothing shared, so their speed-up is what the host gives (turbo,
//           shared caches and memory, the other load of the machine);
//   plain   the day file read with the plain system calls (open, read,
//           close) by a path made beforehand, then the fused loops: the
//           host's own scaling of the road from the files.
// Per count and kind: the wall time (the smallest of the rounds), the
// speed-up over one thread, the workers' CPU time against one worker's
// (work that sharing adds shows there however busy the host is), and our
// speed-ups as a share of the fused loops'.
enum WorkKind
{
    WORK_FILES,
    WORK_SCREEN,
    WORK_ENGINE,
    WORK_FUSED,
    WORK_PLAIN,
    WORK_KINDS
};
const char* const s_apszWorkNames[WORK_KINDS] = {"files", "screen", "engine", "fused", "plain"};
const int FILES = 250;

// The condition each indicator is screened with.
struct ScreenCondition
{
    const char* pszLine;
    int nKind;
    const char* pszText1;
    const char* pszText2;
};
const ScreenCondition s_screens[RECORDED] = {
    {"M5", CONDITION_CROSS_ABOVE, "M10", ""},     {"E12", CONDITION_CROSS_ABOVE, "E50", ""},
    {"DIF", CONDITION_CROSS_ABOVE, "DEA", ""},    {"K", CONDITION_CROSS_ABOVE, "D", ""},
    {"RSI", CONDITION_GREATER, "70", ""},         {"MID", CONDITION_BETWEEN, "LOWER", "UPPER"},
};

// What every worker of one timing reads; written before the threads start.
struct WorkerRun
{
    WorkKind nKind;
    int nSecurities;
    int nBars;
    volatile LONG* pnNext;
    HANDLE hStart;
    const StockEntry* pEntries;   // the market's securities (files)
    const std::vector<std::string>* pPaths;   // the day files by number (plain)
};

// One worker's own objects, made once and kept from round to round, each
// slot a heap block of its own, its words written by its worker alone.
struct WorkerSlot
{
    const WorkerRun* pRun;
    CKqDisk* pReader;
    CKqDataSource* pSource;
    std::vector<KLineRecord> bars;
    std::vector<CExpValue*> values;
    std::vector<FormulaLineSet*> sets;
    std::vector<ConditionCalcItem*> items;
    std::vector<Rows> rows;
    double dSink;
    double dCpu;   // seconds of the worker's thread, user and kernel
    long nMatched;
    char pad[64];
};

double ThreadCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return 0.0;
    const ULONGLONG k = ((ULONGLONG)kernel.dwHighDateTime << 32) | kernel.dwLowDateTime;
    const ULONGLONG u = ((ULONGLONG)user.dwHighDateTime << 32) | user.dwLowDateTime;
    return (double)(k + u) * 1e-7;
}

// The bars into the worker's source as the screening worker loads them,
// then each condition item on them; the conditions met.
long ScreenSecurity(WorkerSlot& slot, const StockKey& key, const KLineRecord* pBars, int nBars)
{
    CKqDataSource& source = *slot.pSource;
    DataRequestRecord record;
    memset(&record, 0, sizeof(record));
    record.wRequestType = 0x0402;
    record.wPeriodType = 6;
    record.key = key;
    source.SetStockRecord(&record, 6);
    source.LoadData(pBars, nBars, 0, 0, 0, GetPriceUnit(&key), GetPriceDecimals(&key), 0, 0);
    source.RemoveFlags(DATA_SOURCE_DAY_DATES | DATA_SOURCE_MINUTE_DATES);
    source.AddFlags(DATA_SOURCE_DAY_DATES);
    long nMatched = 0;
    for (ConditionCalcItem* pItem : slot.items)
    {
        nMatched += pItem->EvaluateFormula(&source, source.GetRecords(), (int)source.GetBarCount(), false) > 0;
        pItem->GetMatches().RemoveAll();
    }
    return nMatched;
}

DWORD WINAPI MarketWorker(LPVOID pParam)
{
    WorkerSlot& slot = *(WorkerSlot*)pParam;
    const WorkerRun& run = *slot.pRun;
    WaitForSingleObject(run.hStart, INFINITE);
    const double dCpu0 = ThreadCpuSeconds();
    CKqDataSource& source = *slot.pSource;
    double dSink = 0.0;
    long nMatched = 0;
    for (;;)
    {
        const int s = (int)InterlockedIncrement(run.pnNext) - 1;
        if (s >= run.nSecurities)
            break;
        const StockEntry& entry = run.pEntries[s];
        if (run.nKind == WORK_FILES)
        {
            KLineRecordBuffer* pBars = slot.pReader->LoadKLineData(&entry, 6);
            if (pBars != NULL && pBars->GetCount() > 0)
                nMatched += ScreenSecurity(slot, entry.m_key, pBars->GetData(), pBars->GetCount());
            continue;
        }
        if (run.nKind == WORK_PLAIN)
        {
            const std::vector<std::string>& paths = *run.pPaths;
            slot.bars.resize((size_t)run.nBars);
            HANDLE hFile = CreateFileA(paths[(size_t)s % paths.size()].c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                                       OPEN_EXISTING, 0, NULL);
            DWORD dwRead = 0;
            const DWORD dwWanted = (DWORD)(slot.bars.size() * sizeof(KLineRecord));
            const bool bRead = hFile != INVALID_HANDLE_VALUE &&
                               ReadFile(hFile, slot.bars.data(), dwWanted, &dwRead, NULL) && dwRead == dwWanted;
            if (hFile != INVALID_HANDLE_VALUE)
                CloseHandle(hFile);
            if (!bRead)
                continue;
        }
        else
            MakeRandomWalk(s % FILES, run.nBars, slot.bars);
        if (run.nKind == WORK_SCREEN)
        {
            nMatched += ScreenSecurity(slot, entry.m_key, slot.bars.data(), run.nBars);
            continue;
        }
        source.LoadData(slot.bars.data(), run.nBars, 1, 1, 0, 100, 2, 0, 0);
        for (int k = 0; k < RECORDED; k++)
        {
            if (run.nKind == WORK_ENGINE)
            {
                FormulaLineSet& lines = *slot.sets[(size_t)k];
                lines.RemoveAll();
                slot.values[(size_t)k]->ComputeLines(&source, lines);
                const FormulaLine* pLine = lines.GetAt(0);
                dSink += pLine != NULL && pLine->count > 0 ? pLine->data[pLine->count - 1].value : 0.0;
            }
            else
            {
                Rows& rows = slot.rows[(size_t)k];
                s_indicators[k].pfnFused(source, rows);
                dSink += rows[0][(size_t)run.nBars - 1];
            }
        }
    }
    slot.dCpu = ThreadCpuSeconds() - dCpu0;
    slot.dSink = dSink;
    slot.nMatched = nMatched;
    return 0;
}

// Reads the machine's load (Wine maps the host's root as drive Z:); -1
// where it cannot.
double HostLoad()
{
    FILE* pFile = fopen("Z:\\proc\\loadavg", "r");
    double dLoad = -1.0;
    if (pFile != NULL)
    {
        if (fscanf(pFile, "%lf", &dLoad) != 1)
            dLoad = -1.0;
        fclose(pFile);
    }
    return dLoad;
}

int TimeWorkers(int nSecurities, int nBars, int nRounds)
{
    const int anCounts[] = {1, 2, 4, 8};
    const int COUNTS = 4;
    const int MOST = 8;
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    std::vector<WorkerSlot*> slots;
    for (int w = 0; w < MOST; w++)
    {
        WorkerSlot* pSlot = new WorkerSlot;
        pSlot->pRun = NULL;
        // Each reader sets the data paths once: before the root moves.
        pSlot->pReader = new CKqDisk;
        pSlot->pSource = new CKqDataSource(&request, DATA_SOURCE_DAY_DATES);
        pSlot->dSink = pSlot->dCpu = 0.0;
        pSlot->nMatched = 0;
        for (int k = 0; k < RECORDED; k++)
        {
            // Each worker compiles its own copy from the text, as the
            // screening items copy the table's formula.
            CExpValue* pValue = new CExpValue;
            CExpression* pFormula = new CExpression;
            pValue->SetValuePtr(pFormula);
            pFormula->SetSource(s_indicators[k].pszText);
            if (pValue->GetCompiledExpression() == NULL)
                printf("%s does not compile\n", s_indicators[k].pszName);
            pSlot->values.push_back(pValue);
            pSlot->sets.push_back(new FormulaLineSet);

            SelectConditionItem* pCondition = new SelectConditionItem;
            pCondition->m_strFormulaName = s_indicators[k].pszName;
            pCondition->m_nFormulaKind = 1;
            pCondition->m_nConditionPeriod = 6;
            pCondition->m_strLine = s_screens[k].pszLine;
            pCondition->m_operand.nKind = (BYTE)s_screens[k].nKind;
            pCondition->m_operand.strText1 = s_screens[k].pszText1;
            pCondition->m_operand.strText2 = s_screens[k].pszText2;
            CExpression text;
            text.SetName(s_indicators[k].pszName);
            text.SetKind(1);
            text.SetSource(s_indicators[k].pszText);
            ConditionCalcItem* pItem = new ConditionCalcItem(pCondition, true);
            if (!pItem->ResolveFormula(&text))
                printf("%s: the screening item does not compile\n", s_indicators[k].pszName);
            pSlot->items.push_back(pItem);
            pSlot->rows.push_back(Rows((size_t)s_indicators[k].nLines, Series((size_t)nBars, NV)));
        }
        slots.push_back(pSlot);
    }
    // Security s reads the day file s % FILES (the random walk of that
    // number), so that every kind computes the same bars.
    BenchDayFiles dayFiles("builtin_workers");
    std::vector<StockEntry> entries((size_t)nSecurities);
    std::vector<KLineRecord> bars;
    for (int s = 0; s < nSecurities; s++)
    {
        char szCode[8];
        snprintf(szCode, sizeof(szCode), "%06d", 600000 + s % FILES);
        entries[(size_t)s].m_key.wMarketType = 0x1101;
        memcpy(entries[(size_t)s].m_key.szCode, szCode, 6);
        if (s < FILES && !dayFiles.Write(entries[(size_t)s].m_key, s, nBars, bars))
            return 1;
    }
    printf("%d securities x %d day bars (%d day files), the %d indicators on each, the smallest of %d rounds "
           "(%d-bit build)\n",
           nSecurities, nBars, nSecurities < FILES ? nSecurities : FILES, RECORDED, nRounds, (int)sizeof(void*) * 8);
    printf("files: the screening step from the day files (a condition per indicator through the screening items);\n"
           "screen: the same from bars in memory; engine: every line of each; fused: the fused loops (the host's\n"
           "own scaling); plain: the day files read by plain calls, then the fused loops (the host's own scaling\n"
           "of the files); cpu: the workers' CPU time / one worker's\n");
    printf("load before: %.2f\n", HostLoad());

    double adWall[WORK_KINDS][COUNTS], adCpu[WORK_KINDS][COUNTS];
    for (int k = 0; k < WORK_KINDS; k++)
        for (int c = 0; c < COUNTS; c++)
            adWall[k][c] = adCpu[k][c] = 1e300;
    double dSink = 0.0;
    long anMatched[WORK_KINDS][COUNTS] = {{0}};
    double adHeapCalls[WORK_KINDS] = {0};
    HANDLE hStart = CreateEvent(NULL, TRUE, FALSE, NULL);
    for (int nRound = 0; nRound < nRounds; nRound++)
    {
        for (int c = 0; c < COUNTS; c++)
        {
            for (int k = 0; k < WORK_KINDS; k++)
            {
                const int nWorkers = anCounts[c];
                volatile LONG nNext = 0;
                WorkerRun run;
                run.nKind = (WorkKind)k;
                run.nSecurities = nSecurities;
                run.nBars = nBars;
                run.pnNext = &nNext;
                run.hStart = hStart;
                run.pEntries = entries.data();
                run.pPaths = &dayFiles.Files();
                HANDLE ahThreads[MOST];
                // Heap calls are counted on one worker only: many threads
                // would count into one word.
                HeapCallsCounted() = nWorkers == 1;
                const long long nCallsBefore = HeapCallCount();
                for (int w = 0; w < nWorkers; w++)
                {
                    slots[(size_t)w]->pRun = &run;
                    ahThreads[w] = CreateThread(NULL, 0, MarketWorker, slots[(size_t)w], 0, NULL);
                }
                const double t0 = BenchSeconds();
                SetEvent(hStart);
                WaitForMultipleObjects((DWORD)nWorkers, ahThreads, TRUE, INFINITE);
                const double dWall = BenchSeconds() - t0;
                ResetEvent(hStart);
                if (nWorkers == 1)
                    adHeapCalls[k] = (double)(HeapCallCount() - nCallsBefore) / nSecurities;
                double dCpu = 0.0;
                long nMatched = 0;
                for (int w = 0; w < nWorkers; w++)
                {
                    CloseHandle(ahThreads[w]);
                    dSink += slots[(size_t)w]->dSink;
                    dCpu += slots[(size_t)w]->dCpu;
                    nMatched += slots[(size_t)w]->nMatched;
                }
                anMatched[k][c] = nMatched;
                adWall[k][c] = dWall < adWall[k][c] ? dWall : adWall[k][c];
                adCpu[k][c] = dCpu < adCpu[k][c] ? dCpu : adCpu[k][c];
            }
        }
    }
    CloseHandle(hStart);
    HeapCallsCounted() = true;
    printf("load after: %.2f\n", HostLoad());

    printf("%7s", "workers");
    for (int k = 0; k < WORK_KINDS; k++)
        printf(" | %-6s %8s %6s %5s", s_apszWorkNames[k], "wall ms", "speed", "cpu");
    printf(" | speed / fused      | files / plain\n");
    printf("%7s", "");
    for (int k = 0; k < WORK_KINDS; k++)
        printf(" | %-6s %8s %6s %5s", "", "", "", "");
    printf(" | %6s %6s %6s |\n", "files", "screen", "engine");
    for (int c = 0; c < COUNTS; c++)
    {
        printf("%7d", anCounts[c]);
        double adSpeed[WORK_KINDS];
        for (int k = 0; k < WORK_KINDS; k++)
        {
            adSpeed[k] = adWall[k][0] / adWall[k][c];
            printf(" | %-6s %8.1f %6.2f %5.2f", "", adWall[k][c] * 1e3, adSpeed[k], adCpu[k][c] / adCpu[k][0]);
        }
        printf(" | %6.2f %6.2f %6.2f | %6.2f\n", adSpeed[WORK_FILES] / adSpeed[WORK_FUSED],
               adSpeed[WORK_SCREEN] / adSpeed[WORK_FUSED], adSpeed[WORK_ENGINE] / adSpeed[WORK_FUSED],
               adSpeed[WORK_FILES] / adSpeed[WORK_PLAIN]);
    }
    printf("heap calls per security on one worker: files %.1f, screen %.1f, engine %.1f, fused %.1f, plain %.1f\n",
           adHeapCalls[WORK_FILES], adHeapCalls[WORK_SCREEN], adHeapCalls[WORK_ENGINE], adHeapCalls[WORK_FUSED],
           adHeapCalls[WORK_PLAIN]);
    const double dFiles8 = adWall[WORK_FILES][0] / adWall[WORK_FILES][COUNTS - 1];
    const double dFused8 = adWall[WORK_FUSED][0] / adWall[WORK_FUSED][COUNTS - 1];
    const double dPlain8 = adWall[WORK_PLAIN][0] / adWall[WORK_PLAIN][COUNTS - 1];
    printf("the screening step on 8 workers %.2fx (goal 6): %s; the fused loops on 8: %.2fx (share %.2f); the plain\n"
           "reads with the fused loops on 8: %.2fx (share %.2f)\n",
           dFiles8, dFiles8 >= 6.0 ? "met" : "NOT MET", dFused8, dFiles8 / dFused8, dPlain8, dFiles8 / dPlain8);
    bool bSame = anMatched[WORK_FILES][0] == anMatched[WORK_SCREEN][0];
    for (int c = 1; c < COUNTS; c++)
        bSame = bSame && anMatched[WORK_FILES][c] == anMatched[WORK_FILES][0] &&
                anMatched[WORK_SCREEN][c] == anMatched[WORK_SCREEN][0];
    printf("conditions met %ld times on 1 worker%s (checksum %.3f)\n", anMatched[WORK_FILES][0],
           bSame ? ", the same from the files and from memory on every count" : ", NOT the same on every count",
           dSink);
    for (WorkerSlot* pSlot : slots)
    {
        for (CExpValue* pValue : pSlot->values)
            delete pValue;
        for (FormulaLineSet* pSet : pSlot->sets)
            delete pSet;
        for (ConditionCalcItem* pItem : pSlot->items)
            delete pItem;
        delete pSlot->pSource;
        delete pSlot->pReader;
        delete pSlot;
    }
    dayFiles.RemoveAll();
    return bSame ? 0 : 1;
}

} // namespace

// bench_BuiltinBench [--rounds N] [--securities N] [--bars N] [--fixed-runs N]
//                    [--record FILE | --compare FILE | --text TEXT | --workers 1 | --exact 1]
// --bars sets the bars per security (4,000 by default; the record and the
// comparison take the default); fewer securities are run at more bars, so
// that every run computes about as many bars. At a few bars the
// microseconds per evaluation are the engine's fixed cost. --fixed-runs sets
// the evaluations of the fixed-cost row's timed stretch (20,000): on a busy
// host fewer (2,000: a few milliseconds) are less often interrupted, and
// the smallest of many rounds is the figure.
int main(int argc, char** argv)
{
    int nRounds = 3;
    int nSecurities = -1;
    int nBars = BARS;
    ValueRecord record;
    const char* pszText = NULL;
    bool bWorkers = false;
    bool bExact = false;
    for (int a = 1; a + 1 < argc; a += 2)
    {
        if (strcmp(argv[a], "--rounds") == 0)
            nRounds = atoi(argv[a + 1]) > 0 ? atoi(argv[a + 1]) : 1;
        else if (strcmp(argv[a], "--securities") == 0)
            nSecurities = atoi(argv[a + 1]) > 0 ? atoi(argv[a + 1]) : 1;
        else if (strcmp(argv[a], "--bars") == 0)
            nBars = atoi(argv[a + 1]) > 0 ? atoi(argv[a + 1]) : 1;
        else if (strcmp(argv[a], "--text") == 0)
            pszText = argv[a + 1];
        else if (strcmp(argv[a], "--workers") == 0)
            bWorkers = atoi(argv[a + 1]) != 0;
        else if (strcmp(argv[a], "--fixed-runs") == 0)
            s_nFixedRuns = atoi(argv[a + 1]) > 0 ? atoi(argv[a + 1]) : 1;
        else if (strcmp(argv[a], "--exact") == 0)
            bExact = atoi(argv[a + 1]) != 0;
        else if ((strcmp(argv[a], "--record") == 0 || strcmp(argv[a], "--compare") == 0) &&
                 !record.Open(argv[a + 1], strcmp(argv[a], "--compare") == 0))
        {
            printf("cannot open %s\n", argv[a + 1]);
            return 1;
        }
    }
    if (record.IsOpen())
    {
        nRounds = 1;
        nBars = BARS;
        nSecurities = SECURITIES;
    }
    if (nSecurities < 0)
    {
        const long long nWanted = (long long)SECURITIES * BARS / nBars;
        nSecurities = nWanted > 100000 ? 100000 : nWanted < 20 ? 20 : (int)nWanted;
    }

    SetMemoryHooks(CountingAllocHook, MemFreeHook);
    CFormulaTable formulas, globals, functions;
    RegisterFormulaFunctions(&functions);
    CPtrArray tables;
    tables.Add(&formulas);
    tables.Add(&globals);
    tables.Add(&functions);
    InstallNameTables(&tables);
    if (pszText != NULL || bWorkers)
    {
        const int nResult =
            bWorkers ? TimeWorkers(nSecurities, nBars, nRounds) : TimeText(pszText, nSecurities, nBars, nRounds);
        InstallNameTables(NULL);
        FreeFormulaFunctions(&functions);
        return nResult;
    }
#ifdef TORQU_TALIB
    TA_Initialize();
#endif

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

    if (bExact)
    {
        const int nResult = CompareExact(values, nSecurities, nBars);
        for (CExpValue* pValue : values)
            delete pValue;
        InstallNameTables(NULL);
        FreeFormulaFunctions(&functions);
        return nResult;
    }

    // Each indicator keeps its line set and its reference rows from one
    // security to the next, as a screen over the market does.
    std::vector<FormulaLineSet*> sets;
    std::vector<Rows> rows((size_t)INDICATORS);
    std::vector<Rows> talibRows((size_t)INDICATORS);
    for (int k = 0; k < INDICATORS; k++)
    {
        sets.push_back(new FormulaLineSet);
        rows[(size_t)k].assign((size_t)s_indicators[k].nLines, Series((size_t)nBars, NV));
        talibRows[(size_t)k].assign((size_t)s_indicators[k].nLines, Series((size_t)nBars, NV));
    }

    double dLoad = 0.0;
    double adFormula[INDICATORS], adFused[INDICATORS], adTalib[INDICATORS];
    for (int k = 0; k < INDICATORS; k++)
        adFormula[k] = adFused[k] = adTalib[k] = 1e300;
    // Each security's smallest time of the rounds, per indicator: a busy
    // host takes the processor away from the bench for whole time slices,
    // which a round's sum keeps and the smallest of a security's rounds
    // rarely does.
    std::vector<double> perFormula((size_t)INDICATORS * nSecurities, 1e300);
    std::vector<double> perFused((size_t)INDICATORS * nSecurities, 1e300);
    std::vector<double> perTalib((size_t)INDICATORS * nSecurities, 1e300);
    auto least = [](std::vector<double>& v, int k, int s, int nSecurities, double t) {
        double& d = v[(size_t)k * nSecurities + s];
        d = t < d ? t : d;
    };
    double adDiff[INDICATORS] = {0};
    int anMismatch[INDICATORS] = {0};
    long long anHeapCalls[INDICATORS] = {0};
    double dSink = 0.0;
    std::vector<KLineRecord> bars;
    Prices prices;
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    CKqDataSource source(&request, DATA_SOURCE_DAY_DATES);
    const int nChecked = nBars < CHECKED ? nBars : CHECKED;
    // Rounds over the whole market, the indicators and their references
    // interleaved; each figure is the smallest round's.
    for (int nRound = 0; nRound < nRounds; nRound++)
    {
        double adRoundFormula[INDICATORS] = {0};
        double adRoundFused[INDICATORS] = {0};
        double adRoundTalib[INDICATORS] = {0};
        for (int s = 0; s < nSecurities; s++)
        {
            MakeRandomWalk(s, nBars, bars);
            double t0 = BenchSeconds();
            source.LoadData(bars.data(), nBars, 1, 1, 0, 100, 2, 0, 0);
            dLoad += BenchSeconds() - t0;
            prices.From(source);
            for (int k = 0; k < INDICATORS; k++)
            {
                FormulaLineSet& lines = *sets[(size_t)k];
                // Heap calls are counted after the first two securities (the
                // warm-up: the set keeps what the second one still needs).
                const long long nCallsBefore = HeapCallCount();
                t0 = BenchSeconds();
                lines.RemoveAll();
                values[(size_t)k]->ComputeLines(&source, lines);
                double dTaken = BenchSeconds() - t0;
                adRoundFormula[k] += dTaken;
                least(perFormula, k, s, nSecurities, dTaken);
                if (nRound == 0 && s >= WARM_UP)
                    anHeapCalls[k] += HeapCallCount() - nCallsBefore;

                Rows& fused = rows[(size_t)k];
                t0 = BenchSeconds();
                s_indicators[k].pfnFused(source, fused);
                dTaken = BenchSeconds() - t0;
                adRoundFused[k] += dTaken;
                least(perFused, k, s, nSecurities, dTaken);

                if (s_indicators[k].pfnTalib != NULL)
                {
                    t0 = BenchSeconds();
                    s_indicators[k].pfnTalib(prices, talibRows[(size_t)k]);
                    dTaken = BenchSeconds() - t0;
                    adRoundTalib[k] += dTaken;
                    least(perTalib, k, s, nSecurities, dTaken);
                    dSink += talibRows[(size_t)k][0][(size_t)nBars / 2];
                }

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
                    if (pLine->count != nBars)
                    {
                        anMismatch[k]++;
                        continue;
                    }
                    for (int i = nBars - nChecked; i < nBars; i++)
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
                    dSink += pLine->data[nBars - 1].value + expected[(size_t)nBars - 1];
                }
            }
        }
        for (int k = 0; k < INDICATORS; k++)
        {
            adFormula[k] = adRoundFormula[k] < adFormula[k] ? adRoundFormula[k] : adFormula[k];
            adFused[k] = adRoundFused[k] < adFused[k] ? adRoundFused[k] : adFused[k];
            adTalib[k] = adRoundTalib[k] < adTalib[k] ? adRoundTalib[k] : adTalib[k];
        }
    }

    const double dBars = (double)nSecurities * nBars;
    printf("%d securities x %d day bars, the smallest of %d rounds (%d-bit build)\n", nSecurities, nBars, nRounds,
           (int)sizeof(void*) * 8);
    printf("%-40s %10.1f ms  %7.2f us/security\n", "bars into the data source", dLoad * 1e3 / nRounds,
           dLoad * 1e6 / nRounds / nSecurities);
    printf("%-7s %9s %9s %9s %8s %8s %9s %8s %10s %6s\n", "", "engine", "fused", "TA-Lib", "/fused", "/TA-Lib",
           "us/eval", "heap/sec", "max diff", "wrong");
    printf("%-7s %9s %9s %9s\n", "", "ns/bar", "ns/bar", "ns/bar");
    double dWorst = 0.0, dWorstTalib = 0.0;
    for (int k = 0; k < INDICATORS; k++)
    {
        const double dRatio = adFormula[k] / adFused[k];
        const bool bTalib = s_indicators[k].pfnTalib != NULL;
        const double dRatioTalib = bTalib ? adFormula[k] / adTalib[k] : 0.0;
        if (k < RECORDED)
        {
            dWorst = dRatio > dWorst ? dRatio : dWorst;
            dWorstTalib = dRatioTalib > dWorstTalib ? dRatioTalib : dWorstTalib;
        }
        char szTalib[32] = "-", szRatioTalib[32] = "-";
        if (bTalib)
        {
            snprintf(szTalib, sizeof(szTalib), "%.2f", adTalib[k] * 1e9 / dBars);
            snprintf(szRatioTalib, sizeof(szRatioTalib), "%.2f", dRatioTalib);
        }
        printf("%-7s %9.2f %9.2f %9s %8.2f %8s %9.3f %8.1f %10.2e %6d\n", s_indicators[k].pszName,
               adFormula[k] * 1e9 / dBars, adFused[k] * 1e9 / dBars, szTalib, dRatio, szRatioTalib,
               adFormula[k] * 1e6 / nSecurities,
               nSecurities > WARM_UP ? (double)anHeapCalls[k] / (nSecurities - WARM_UP) : 0.0, adDiff[k],
               anMismatch[k]);
    }
    if (nRounds > 1)
    {
        printf("each security's smallest of the %d rounds, summed:\n", nRounds);
        for (int k = 0; k < INDICATORS; k++)
        {
            double dFormula = 0.0, dFused = 0.0, dTalib = 0.0;
            for (int s = 0; s < nSecurities; s++)
            {
                dFormula += perFormula[(size_t)k * nSecurities + s];
                dFused += perFused[(size_t)k * nSecurities + s];
                dTalib += s_indicators[k].pfnTalib != NULL ? perTalib[(size_t)k * nSecurities + s] : 0.0;
            }
            char szTalib[32] = "-", szRatioTalib[32] = "-";
            if (s_indicators[k].pfnTalib != NULL)
            {
                snprintf(szTalib, sizeof(szTalib), "%.2f", dTalib * 1e9 / dBars);
                snprintf(szRatioTalib, sizeof(szRatioTalib), "%.2f", dFormula / dTalib);
            }
            printf("%-7s %9.2f %9.2f %9s %8.2f %8s\n", s_indicators[k].pszName, dFormula * 1e9 / dBars,
                   dFused * 1e9 / dBars, szTalib, dFormula / dFused, szRatioTalib);
        }
    }
    PrintFixedCost(values, nRounds);
    printf("largest ratio of an indicator to the fused loop %.2f (goal 2): %s\n", dWorst,
           dWorst <= 2.0 ? "met" : "NOT MET");
#ifdef TORQU_TALIB
    printf("largest ratio of an indicator to TA-Lib %.2f (goal 1): %s\n", dWorstTalib,
           dWorstTalib <= 1.0 ? "met" : "NOT MET");
#else
    printf("no TA-Lib column: bench/fetch-talib fetches its sources and sets TORQU_TALIB_DIR\n");
#endif
    printf("(checksum %.3f)\n", dSink);
    record.Report();

    for (FormulaLineSet* pSet : sets)
        delete pSet;
    for (CExpValue* pValue : values)
        delete pValue;
    InstallNameTables(NULL);
    FreeFormulaFunctions(&functions);
    return 0;
}
