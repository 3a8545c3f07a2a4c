// The interval figures and SLOPE over the market: 5,000 securities of 4,000
// generated day bars (a deterministic random walk, in memory), loaded one
// by one into a data source (timed apart).
// 1. The interval report's 14 columns, computed as the report computes
//    them now (each column calls its interval built-in), against the
//    column code the report had before (kept below as it stood: each
//    column copied the source's arrays out and walked the copies), for an
//    interval of 20 bars and one of the whole 4,000; with the largest
//    difference between the two over every security and column.
// 2. SLOPE(C,20) through the engine's line walk against a hand-written
//    loop of the same window sums, and against a running-sum loop (sums
//    carried from bar to bar): nanoseconds per bar (the smallest of the
//    rounds), their ratios and the largest differences.
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/MemHookPointers.h"
#include "base/RegisteredMessages.h"
#include "calc/CalcRecords.h"
#include "formula/ExpValue.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaLineSet.h"
#include "formula/FormulaNameTables.h"
#include "formula/KqDataSource.h"
#include "formula/MemoryHooks.h"
#include "grid/analysis/IntervalColumns.h"
#include "grid/analysis/ReportColumnParams.h"
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "bench/BenchBars.h"
#include "bench/BenchClock.h"

namespace {

// Compares two ways of computing the same numbers on identical bars: the report's columns against
// a copy of their former code, and the engine's SLOPE against two hand-written loops. Bars are
// generated per security and loaded into one shared data source outside the clock, then each
// variant runs over that source. The time of a round is the sum over the securities, and the
// smallest round is printed. Results are compared in the first round only. The columns need the
// finance record served by the window main creates, so that window must exist before the timing
// starts.
const int SECURITIES = 5000;
const int BARS = 4000;
const double NV = FORMULA_NO_VALUE;

// --- the interval columns as they stood before they called the built-ins --
namespace before {

// Two different marks stand for a missing value, and both must be tested before a number is used
// in arithmetic.
bool HasValue(double d)
{
    return d != FORMULA_NO_VALUE && d != FORMULA_NO_VALUE_LOW;
}

// Copies the source's cells into plain arrays and points series at them. The pointers lead into
// this object's own vectors, so series must not be used after it is gone, and a copy of the struct
// would still point at the original's data.
struct SourceSeries
{
    std::vector<double> arrays[DATA_ID_DATE + 1];
    IntervalSeries series;

    explicit SourceSeries(const CKqDataSource* pSource)
    {
        if (pSource == NULL)
            return;
        series.count = (int)pSource->GetBarCount();
        // A field the source does not have stays NULL here, which is how the column functions
        // recognise it.
        const double* apFields[DATA_ID_DATE + 1] = {};
        for (int nId = DATA_ID_OPEN; nId <= DATA_ID_DATE; ++nId)
        {
            const FormulaCell* pCells = pSource->GetDataArray(nId);
            if (pCells == NULL || series.count <= 0)
                continue;
            arrays[nId].reserve((size_t)series.count);
            for (int i = 0; i < series.count; ++i)
                arrays[nId].push_back(pCells[i].value);
            // Taken after the array is complete, since growing a vector can move its storage.
            apFields[nId] = arrays[nId].data();
        }
        series.open = apFields[DATA_ID_OPEN];
        series.high = apFields[DATA_ID_HIGH];
        series.low = apFields[DATA_ID_LOW];
        series.close = apFields[DATA_ID_CLOSE];
        series.volume = apFields[DATA_ID_VOLUME];
        series.amount = apFields[DATA_ID_AMOUNT];
        series.date = apFields[DATA_ID_DATE];
        series.capital100 = const_cast<CKqDataSource*>(pSource)->GetCapitalField100().value;
    }
};

// Mean volume of bar k and the four before it: volumes 10, 20, 30, 40 and 50 give 150 x 0.2 = 30.
// Below bar 5 the result is 0 rather than the no-value mark; VolumeRatioOfBar treats both as
// having no average.
double FiveBarVolume(const IntervalSeries& s, int k)
{
    if (k < 5)
        return 0.0;
    if (s.volume == NULL || s.count <= 5 || k >= s.count)
        return CALC_NO_VALUE;
    double dSum = 0.0;
    for (int i = k - 4; i <= k; ++i)
        dSum += s.volume[i];
    return dSum * 0.2;
}

// Sets the bar's volume against the mean of the five bars before it, the bar itself excluded: 45
// against a mean of 30 gives 1.5. Zero means there is no ratio, so bar 6 is the first that can
// have one. Callers must not read it as a measured ratio.
double VolumeRatioOfBar(const IntervalSeries& s, int i)
{
    const double dAverage = FiveBarVolume(s, i - 1);
    if (!HasValue(dAverage) || dAverage <= 0.0 || fabs(dAverage) <= 0.0001)
        return 0.0;
    return s.volume[i] / dAverage;
}

// The open of the first bar in the interval: bar 3980 for 20 of 4,000 bars. An interval longer
// than the data gives no value here, whereas Change and BeginDate fall back to bar 0.
double Open(const IntervalSeries& s, long n)
{
    const long nFirst = s.count - n;
    if (s.open == NULL || nFirst < 0 || nFirst >= s.count)
        return CALC_NO_VALUE;
    return s.open[nFirst];
}

double Close(const IntervalSeries& s)
{
    return s.close != NULL && s.count >= 1 ? s.close[s.count - 1] : CALC_NO_VALUE;
}

// Walks the last n bars, or all of them if there are fewer. The first valid price replaces the
// no-value start, so the mark itself does not take part in the comparison. The mark is returned if
// the array is NULL or no bar is valid.
double High(const IntervalSeries& s, long n)
{
    double dResult = CALC_NO_VALUE;
    const long k = n < s.count ? n : s.count;
    for (long i = s.count - 1; s.high != NULL && i >= s.count - k; --i)
        if (HasValue(s.high[i]) && (dResult == CALC_NO_VALUE || s.high[i] > dResult))
            dResult = s.high[i];
    return dResult;
}

// The mirror of High; without the test for the start value, the result would depend on how the
// mark happens to compare with a price.
double Low(const IntervalSeries& s, long n)
{
    double dResult = CALC_NO_VALUE;
    const long k = n < s.count ? n : s.count;
    for (long i = s.count - 1; s.low != NULL && i >= s.count - k; --i)
        if (HasValue(s.low[i]) && (dResult == CALC_NO_VALUE || s.low[i] < dResult))
            dResult = s.low[i];
    return dResult;
}

// Adds the valid values of the last n bars, starting at bar 0 when n exceeds the count. Only a
// missing array gives the no-value mark; an interval without a valid value sums to 0.
double Sum(const double* pValues, int nCount, long n)
{
    if (pValues == NULL)
        return CALC_NO_VALUE;
    double dSum = 0.0;
    for (long i = nCount - n > 0 ? nCount - n : 0; i < nCount; ++i)
        if (HasValue(pValues[i]))
            dSum += pValues[i];
    return dSum;
}

double Amplitude(const IntervalSeries& s, long n)
{
    const double dHigh = High(s, n), dLow = Low(s, n);
    if (!HasValue(dHigh) || !HasValue(dLow) || fabs(dLow) <= 0.0001)
        return CALC_NO_VALUE;
    return (dHigh - dLow) / dLow * 100.0;
}

// Averages the ratios of those bars that have one. Zeros are left out of both the sum and the
// count, so 1.5, 0 and 0.5 give 1.0, not 0.67.
double VolumeRatio(const IntervalSeries& s, long n)
{
    const long k = n < s.count ? n : s.count;
    if (k <= 0 || s.volume == NULL)
        return CALC_NO_VALUE;
    double dSum = 0.0;
    int nRatios = 0;
    for (long i = s.count - 1; i >= s.count - k; --i)
    {
        const double dRatio = VolumeRatioOfBar(s, (int)i);
        if (dRatio != 0.0)
        {
            dSum += dRatio;
            ++nRatios;
        }
    }
    return nRatios > 0 ? dSum / nRatios : CALC_NO_VALUE;
}

// Net movement of the closes as a percentage of their total movement, from -100 to 100. Closes 10,
// 12, 11 give a rise of 2 and a fall of -1, so (2 - 1) / (2 + 1) x 100 = 33.3. dFalls is zero or
// negative, which is why the subtraction yields the total. Flat prices or fewer than two valid
// closes give no value.
double Intensity(const double* pCloses, int nCount, int nDays)
{
    if (pCloses == NULL || nCount <= 0 || nDays <= 0)
        return CALC_NO_VALUE;
    const int nFirst = nCount > nDays ? nCount - nDays : 0;
    double dRises = 0.0, dFalls = 0.0, dPrevious = 0.0;
    int nValid = 0;
    for (int i = nFirst; i < nCount; ++i)
    {
        if (!HasValue(pCloses[i]))
            continue;
        if (nValid > 0)
        {
            const double d = pCloses[i] - dPrevious;
            if (d > 0)
                dRises += d;
            else
                dFalls += d;
        }
        // Updated by valid closes only, so the next difference bridges a gap instead of involving
        // a mark.
        dPrevious = pCloses[i];
        ++nValid;
    }
    if (nValid < 2 || dRises - dFalls == 0.0)
        return CALC_NO_VALUE;
    return (dRises + dFalls) / (dRises - dFalls) * 100.0;
}

// From the open of the interval's first bar to the last close: 10 to 11 gives 10 percent. The
// first bar is bar 0 if nDays reaches beyond the data.
double Change(const double* pOpens, const double* pCloses, int nCount, int nDays)
{
    if (pOpens == NULL || pCloses == NULL || nCount <= 0 || nDays <= 0)
        return CALC_NO_VALUE;
    const int nFirst = nCount > nDays ? nCount - nDays : 0;
    const double dOpen = pOpens[nFirst], dClose = pCloses[nCount - 1];
    if (!HasValue(dOpen) || !HasValue(dClose) || dOpen == 0.0)
        return CALC_NO_VALUE;
    return (dClose - dOpen) / dOpen * 100.0;
}

// Volume of the interval as a percentage of the capital figure: 50 against 1,000 gives 5. Without
// a positive capital there is no value, so these columns depend on the finance record having been
// fetched.
double Turnover(const IntervalSeries& s, long n)
{
    if (!HasValue(s.capital100) || s.volume == NULL || s.count <= 0 || n <= 0 || s.capital100 <= 0.0)
        return CALC_NO_VALUE;
    return Sum(s.volume, s.count, n) / s.capital100 * 100.0;
}

double BeginDate(const IntervalSeries& s, long n)
{
    if (s.date == NULL || s.count < 1 || n <= 0)
        return CALC_NO_VALUE;
    return s.date[s.count - n > 0 ? s.count - n : 0];
}

double EndDate(const IntervalSeries& s)
{
    return s.date != NULL && s.count > 0 ? s.date[s.count - 1] : CALC_NO_VALUE;
}

typedef double (*SeriesColumn)(const IntervalSeries& s, long n, long* pnCode);

// Wraps a series function in the signature the report calls. Each call builds a new SourceSeries,
// so the array copying is repeated for each column and is part of the time measured for this
// version.
template <SeriesColumn COLUMN>
double* Column(double* pOut, void* pContext, void* pUserData, void*, long* pnCode)
{
    const SourceSeries source((const CKqDataSource*)pContext);
    const long n = ReportColumnParams::ReadLength(pUserData, source.series.count);
    long nCode = 1;
    *pOut = COLUMN(source.series, n, &nCode);
    // The caller's code is written only when it differs from 1, so the caller has to preset it.
    if (pnCode != NULL && nCode != 1)
        *pnCode = nCode;
    return pOut;
}

double OpenColumn(const IntervalSeries& s, long n, long*) { return Open(s, n); }
double CloseColumn(const IntervalSeries& s, long, long*) { return Close(s); }
double HighColumn(const IntervalSeries& s, long n, long*) { return High(s, n); }
double LowColumn(const IntervalSeries& s, long n, long*) { return Low(s, n); }
double VolumeColumn(const IntervalSeries& s, long n, long*)
{
    return s.volume != NULL ? Sum(s.volume, s.count, n) : CALC_NO_VALUE;
}
double AmountColumn(const IntervalSeries& s, long n, long*)
{
    return s.amount != NULL ? Sum(s.amount, s.count, n) : CALC_NO_VALUE;
}
double ChangeColumn(const IntervalSeries& s, long n, long*) { return Change(s.open, s.close, s.count, (int)n); }
double TurnoverColumn(const IntervalSeries& s, long n, long*) { return Turnover(s, n); }
double AmplitudeColumn(const IntervalSeries& s, long n, long*) { return Amplitude(s, n); }
double StrengthColumn(const IntervalSeries& s, long n, long*) { return Intensity(s.close, s.count, (int)n); }
double VolumeRatioColumn(const IntervalSeries& s, long n, long*) { return VolumeRatio(s, n); }
double BeginDateColumn(const IntervalSeries& s, long n, long* pnCode)
{
    *pnCode = INTERVAL_DATE_RESULT;
    return BeginDate(s, n);
}
double EndDateColumn(const IntervalSeries& s, long, long* pnCode)
{
    *pnCode = INTERVAL_DATE_RESULT;
    return EndDate(s);
}

} // namespace before

// Pairs the key under which the current column is looked up with the former code for the same
// column, so one index compares like with like.
struct KeyedColumn
{
    const char* key;
    ReportColumnCompute before;
};
// Two keys, HUANSHOULV and BETWEENSHICHANGBILI, share the turnover computation. An entry added
// here joins the timing and the comparison by itself, as the arrays are sized from this table; the
// heading's "14 columns" is fixed text.
const KeyedColumn COLUMNS[] = {
    {"BETWEENOPEN", before::Column<before::OpenColumn>},
    {"BETWEENCLOSE", before::Column<before::CloseColumn>},
    {"BETWEENLOW", before::Column<before::LowColumn>},
    {"BETWEENHIGH", before::Column<before::HighColumn>},
    {"BETWEENVOL", before::Column<before::VolumeColumn>},
    {"BETWEENAMOUNT", before::Column<before::AmountColumn>},
    {"ZHANGDIEFUDU", before::Column<before::ChangeColumn>},
    {"HUANSHOULV", before::Column<before::TurnoverColumn>},
    {"ZHENGDANGFUDU", before::Column<before::AmplitudeColumn>},
    {"BETWEENSHICHANGBILI", before::Column<before::TurnoverColumn>},
    {"QIANGDU", before::Column<before::StrengthColumn>},
    {"LIANGBIFUDU", before::Column<before::VolumeRatioColumn>},
    {"BETWEENBEGINDATE", before::Column<before::BeginDateColumn>},
    {"BETWEENENDDATE", before::Column<before::EndDateColumn>},
};
const int COLUMN_COUNT = (int)(sizeof(COLUMNS) / sizeof(COLUMNS[0]));

// The main window of the run: answers every security's finance record
// with 1,000 (10,000 shares) tradable, so that the turnover columns compute.
LRESULT CALLBACK FinanceWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Static because its address is returned and must remain valid after this procedure ends; the
    // lambda fills it once.
    static FinanceRecord s_finance = [] {
        FinanceRecord r;
        memset(&r, 0, sizeof(r));
        r.lValid = 1;
        r.fValues[8] = 1000.0f;   // element 9: column 11157
        return r;
    }();
    // The message number is a run-time variable, so it is tested with an if; a case label needs a
    // constant.
    if (wParam == COMPILE_DATA_FINANCE && nMsg == g_nMsgCompileData)
        return (LRESULT)&s_finance;
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// Runs both versions over each security on the same loaded source, with separate clocks. nLength
// is passed to the two alike through params, so a difference in the results comes from the column
// code.
void TimeIntervalColumns(CKqDataSource& source, int nSecurities, int nRounds, long nLength)
{
    ReportColumnParams params((double)nLength);
    // Looked up once in advance, which keeps the search by key out of the timed loop.
    ReportColumnCompute now[COLUMN_COUNT];
    for (int c = 0; c < COLUMN_COUNT; c++)
        now[c] = LookupIntervalColumn(COLUMNS[c].key);
    std::vector<KLineRecord> bars;
    double dBestNow = 1e300, dBestBefore = 1e300, dLargest = 0.0;
    int nDiffering = 0;
    for (int nRound = 0; nRound < nRounds; nRound++)
    {
        double dNow = 0.0, dBefore = 0.0;
        for (int s = 0; s < nSecurities; s++)
        {
            MakeRandomWalk(s, BARS, bars);
            source.LoadData(bars.data(), BARS, 1, 1, 0, 100, 2, 0, 0);
            // Has to follow the load and precede the columns: it brings in the capital figure that
            // the turnover columns divide by. It stays outside both clocks.
            source.FetchFinanceRecord(&source.GetRequest()->key);
            double aNow[COLUMN_COUNT], aBefore[COLUMN_COUNT];
            double t0 = BenchSeconds();
            for (int c = 0; c < COLUMN_COUNT; c++)
            {
                long nCode = 1;
                now[c](&aNow[c], &source, params.GetList(), NULL, &nCode);
            }
            dNow += BenchSeconds() - t0;
            t0 = BenchSeconds();
            for (int c = 0; c < COLUMN_COUNT; c++)
            {
                long nCode = 1;
                COLUMNS[c].before(&aBefore[c], &source, params.GetList(), NULL, &nCode);
            }
            dBefore += BenchSeconds() - t0;
            // Later rounds generate the same bars from the same s, so one comparison is enough. It
            // runs after both clocks have been read.
            for (int c = 0; nRound == 0 && c < COLUMN_COUNT; c++)
            {
                const double d = fabs(aNow[c] - aBefore[c]);
                // Counts any inequality, however small; dLargest tells whether such differences
                // are mere rounding.
                if (aNow[c] != aBefore[c])
                    nDiffering++;
                dLargest = d > dLargest ? d : dLargest;
            }
        }
        dBestNow = dNow < dBestNow ? dNow : dBestNow;
        dBestBefore = dBefore < dBestBefore ? dBefore : dBestBefore;
    }
    printf("interval report, 14 columns, N = %ld, %d securities x %d bars:\n", nLength, nSecurities, BARS);
    printf("  through the built-ins: %.2f ms (%.2f us a security)\n", dBestNow * 1e3, dBestNow * 1e6 / nSecurities);
    printf("  the column code before: %.2f ms (%.2f us a security)\n", dBestBefore * 1e3,
           dBestBefore * 1e6 / nSecurities);
    // The total is securities times columns, 5,000 x 14 = 70,000 for a full run.
    printf("  before / now: %.1f; values differing: %d of %d (largest difference %g)\n", dBestBefore / dBestNow,
           nDiffering, nSecurities * COLUMN_COUNT, dLargest);
}

// SLOPE(C, 20) by hand: each window summed afresh, as the built-in does.
void HandSlope(const FormulaCell* c, int n, int N, double* r)
{
    for (int i = 0; i < n; i++)
    {
        // Bars without a full window get the no-value mark: for N = 20 these are bars 0 to 18.
        if (i < N - 1)
        {
            r[i] = NV;
            continue;
        }
        double Sy = 0, Sx = 0, Sxx = 0, Sxy = 0;
        for (int b = i - N + 1; b <= i; b++)
        {
            const double x = b, y = c[b].value;
            Sy += y;
            Sx += x;
            Sxx += x * x;
            Sxy += x * y;
        }
        // The least-squares slope of the closes over the bar numbers. For x = 0, 1, 2 and y = 1,
        // 3, 5 the sums are Sy 9, Sx 3, Sxx 5 and Sxy 13, giving (39 - 27) / (15 - 9) = 2. The
        // divisor is not zero for N of 2 or more, because the bar numbers differ.
        r[i] = (N * Sxy - Sx * Sy) / (N * Sxx - Sx * Sx);
    }
}

// The running-sum form: the sums carried from bar to bar.
void RunningSlope(const FormulaCell* c, int n, int N, double* r)
{
    double Sy = 0, Sx = 0, Sxx = 0, Sxy = 0;
    for (int i = 0; i < n; i++)
    {
        const double x = i, y = c[i].value;
        Sy += y;
        Sx += x;
        Sxx += x * x;
        Sxy += x * y;
        // Once the window is full, the bar that leaves it is taken out: at i = 20 with N = 20, bar
        // 0 goes and bars 1 to 20 remain. The cost per bar no longer grows with N, but rounding
        // errors stay in the sums and are carried along.
        if (i >= N)
        {
            const double xo = i - N, yo = c[i - N].value;
            Sy -= yo;
            Sx -= xo;
            Sxx -= xo * xo;
            Sxy -= xo * yo;
        }
        r[i] = i >= N - 1 ? (N * Sxy - Sx * Sy) / (N * Sxx - Sx * Sx) : NV;
    }
}

// Times four passes per security, kept in d and dBest by index: 0 the engine's SLOPE, 1 fresh
// windows, 2 running sums, 3 the C*1 baseline. The baseline shows how much of the engine's time is
// the walk and not the slope.
void TimeSlope(CKqDataSource& source, int nSecurities, int nRounds)
{
    CExpValue value, baseline;
    CExpression* pFormula = new CExpression;
    value.SetValuePtr(pFormula);
    pFormula->SetSource("SLOPE(C,20)");
    // The line walk's own cost: a line of the closes times 1.
    CExpression* pBaseline = new CExpression;
    baseline.SetValuePtr(pBaseline);
    pBaseline->SetSource("C*1");
    // Both formulas are compiled before the loop, so compilation is not part of the measured time.
    if (value.GetCompiledExpression() == NULL || baseline.GetCompiledExpression() == NULL)
    {
        printf("SLOPE(C,20) does not compile\n");
        return;
    }
    FormulaLineSet lines;
    std::vector<KLineRecord> bars;
    std::vector<double> hand(BARS), running(BARS);
    double dBest[4] = {1e300, 1e300, 1e300, 1e300};
    double dEngineVsHand = 0.0, dRunningVsHand = 0.0;
    for (int nRound = 0; nRound < nRounds; nRound++)
    {
        double d[4] = {0, 0, 0, 0};
        for (int s = 0; s < nSecurities; s++)
        {
            MakeRandomWalk(s, BARS, bars);
            source.LoadData(bars.data(), BARS, 1, 1, 0, 100, 2, 0, 0);
            // Fetched again after each load, since loading new bars may replace the array.
            const FormulaCell* c = source.GetDataArray(DATA_ID_CLOSE);
            double t0 = BenchSeconds();
            // Clearing the previous lines counts towards the engine's time; the baseline does the
            // same, so the two remain comparable.
            lines.RemoveAll();
            value.ComputeLines(&source, lines);
            d[0] += BenchSeconds() - t0;
            t0 = BenchSeconds();
            HandSlope(c, BARS, 20, hand.data());
            d[1] += BenchSeconds() - t0;
            t0 = BenchSeconds();
            RunningSlope(c, BARS, 20, running.data());
            d[2] += BenchSeconds() - t0;
            t0 = BenchSeconds();
            lines.RemoveAll();
            baseline.ComputeLines(&source, lines);
            d[3] += BenchSeconds() - t0;
            // The set now holds the baseline's line, so SLOPE is computed once more, off the
            // clock, for the comparison below.
            lines.RemoveAll();
            value.ComputeLines(&source, lines);
            if (nRound != 0)
                continue;
            const FormulaLine* pLine = lines.GetAt(0);
            // Starts at 19, the first bar with a full window of 20; the marks before it are not
            // compared. A missing line skips the loop and leaves both differences unchanged.
            for (int i = 19; pLine != NULL && i < BARS && i < pLine->count; i++)
            {
                const double e = fabs(pLine->data[i].value - hand[(size_t)i]);
                const double q = fabs(running[(size_t)i] - hand[(size_t)i]);
                dEngineVsHand = e > dEngineVsHand ? e : dEngineVsHand;
                dRunningVsHand = q > dRunningVsHand ? q : dRunningVsHand;
            }
        }
        for (int k = 0; k < 4; k++)
            dBest[k] = d[k] < dBest[k] ? d[k] : dBest[k];
    }
    // A full run covers 5,000 x 4,000 = 20,000,000 bars, so 0.2 s prints as 10 ns per bar.
    const double dBars = (double)nSecurities * BARS;
    printf("SLOPE(C,20), %d securities x %d bars:\n", nSecurities, BARS);
    printf("  engine: %.2f ns/bar; hand loop (fresh windows): %.2f ns/bar; engine / hand: %.2f\n",
           dBest[0] * 1e9 / dBars, dBest[1] * 1e9 / dBars, dBest[0] / dBest[1]);
    printf("  the line walk alone (C*1): %.2f ns/bar\n", dBest[3] * 1e9 / dBars);
    printf("  running sums: %.2f ns/bar; fresh / running: %.2f\n", dBest[2] * 1e9 / dBars, dBest[1] / dBest[2]);
    printf("  largest difference engine - hand: %g; running - fresh: %g\n", dEngineVsHand, dRunningVsHand);
}

} // namespace

// bench_IntervalBuiltinBench [--rounds N] [--securities N]
int main(int argc, char** argv)
{
    int nRounds = 3;
    int nSecurities = SECURITIES;
    // Options are read in name and value pairs. A trailing name without a value is ignored, an
    // unknown name is skipped along with its value, and a value that is not a positive number
    // becomes 1.
    for (int a = 1; a + 1 < argc; a += 2)
    {
        if (strcmp(argv[a], "--rounds") == 0)
            nRounds = atoi(argv[a + 1]) > 0 ? atoi(argv[a + 1]) : 1;
        else if (strcmp(argv[a], "--securities") == 0)
            nSecurities = atoi(argv[a + 1]) > 0 ? atoi(argv[a + 1]) : 1;
    }
    // Gives the program's messages their numbers, which the window procedure compares against, so
    // it comes before the window is used.
    RegisterProgramMessages();
    // Installed before the formula tables are filled and removed last, so that what is allocated
    // under the hooks is also released under them.
    SetMemoryHooks(MemAllocHook, MemFreeHook);
    CFormulaTable formulas, globals, functions;
    RegisterFormulaFunctions(&functions);
    CPtrArray tables;
    tables.Add(&formulas);
    tables.Add(&globals);
    tables.Add(&functions);
    InstallNameTables(&tables);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = FinanceWindowProc;
    wc.lpszClassName = "IntervalBenchMain";
    RegisterClassA(&wc);
    // Not visible; it exists only to answer messages.
    HWND hMain = CreateWindowA("IntervalBenchMain", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    FormulaDataWindow() = hMain;

    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    request.wPeriodType = 6;
    request.key.wMarketType = 0x1101;
    memcpy(request.key.szCode, "600000", 6);
    {
        // The block ends the source's life while the window, name tables and memory hooks are
        // still in place; the teardown below relies on that.
        CKqDataSource source(&request, DATA_SOURCE_DAY_DATES);
        TimeIntervalColumns(source, nSecurities, nRounds, 20);
        TimeIntervalColumns(source, nSecurities, nRounds, BARS);
        TimeSlope(source, nSecurities, nRounds);
    }
    FormulaDataWindow() = NULL;
    DestroyWindow(hMain);
    InstallNameTables(NULL);
    FreeFormulaFunctions(&functions);
    SetMemoryHooks(NULL, NULL);
    return 0;
}
