// MA, SUM, COUNT, HHV, LLV, HHVBARS and LLVBARS: results of windows of bars.
// A constant period slides one window along the series with running totals
// (WindowSums) or a queue of extremes (WindowExtreme); a series period gives
// every bar a window of its own, summed through prefix totals or scanned.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "formula/BlockedExtremes.h"
#include "formula/ElementLanes.h"
#include "formula/FormulaCallMemo.h"
#include "formula/FormulaCellPool.h"
#include "formula/SeriesArgument.h"
#include "formula/WindowExtreme.h"
#include "formula/WindowSums.h"
#include <math.h>
#include <string.h>
#include <vector>

namespace {

enum TotalKind
{
    TOTAL_AVERAGE,   // MA: the window's sum over the period
    TOTAL_SUM,       // SUM: the window's sum; running total for periods of 1 or less
    TOTAL_COUNT,     // COUNT: bars with a value other than 0; running count likewise
};

// Totals of the bars [0, i) of a series, for windows of any start.
struct PrefixTotals
{
    std::vector<double> sum;
    std::vector<int> valid;
    std::vector<int> nonZero;

    explicit PrefixTotals(const SeriesArgument& x, int n)
        : sum((size_t)n + 1, 0.0), valid((size_t)n + 1, 0), nonZero((size_t)n + 1, 0)
    {
        for (int i = 0; i < n; i++)
        {
            const double d = x.At(i);
            const bool bValue = HasValue(d);
            sum[(size_t)i + 1] = sum[(size_t)i] + (bValue ? d : 0.0);
            valid[(size_t)i + 1] = valid[(size_t)i] + (bValue ? 1 : 0);
            nonZero[(size_t)i + 1] = nonZero[(size_t)i] + (bValue && d != 0.0 ? 1 : 0);
        }
    }
    double Sum(int k, int i) const { return sum[(size_t)i + 1] - sum[(size_t)k]; }
    int Valid(int k, int i) const { return valid[(size_t)i + 1] - valid[(size_t)k]; }
    int NonZero(int k, int i) const { return nonZero[(size_t)i + 1] - nonZero[(size_t)k]; }
};

// Series form: N gives each bar its window.
void TotalsSeriesForm(TotalKind kind, const SeriesPair& pair, FormulaCell* r)
{
    const int n = pair.n;
    const PrefixTotals totals(pair.x, n);
    for (int i = FirstValidIndex(pair.p.Cells(), pair.p.Count()); i < n; i++)
    {
        const double dN = pair.p.At(i);
        const int K = HasValue(dN) ? TruncBars(dN) : 0;
        int k = 0;
        if (kind == TOTAL_AVERAGE)
        {
            if (K <= 1)
            {
                r[i].value = pair.x.At(i);
                continue;
            }
            k = i - (K - 1);
        }
        else if (K >= 1)
        {
            k = i - K + 1;
        }
        if (k < 0)
            continue;
        if (kind == TOTAL_COUNT)
        {
            const int c = totals.NonZero(k, i);
            if (c > 0)
                r[i].value = c;
        }
        else if (totals.Valid(k, i) > 0)
        {
            r[i].value = kind == TOTAL_AVERAGE ? totals.Sum(k, i) / K : totals.Sum(k, i);
        }
    }
}

// The window of L = dBack + 1 bars (a whole number) sliding from nStart
// on, over a series that has a value at every bar before the first
// window's first bar: the operations of WindowSums' dense sums in their
// order (a bar leaves, the sum is taken afresh when the window's first bar
// reaches a multiple of the stride, a bar enters), without its general
// moves, the bars watched as they enter; false when one has no value (the
// cells written are no windows': the caller walks them the general way).
// An average is the sum times the period's reciprocal (within one unit in
// the last place of the quotient; a division per bar would cost more than
// the sums).
bool SlideWholeWindow(TotalKind kind, const FormulaCell* s, int n, double q, int nBack, int nStart, FormulaCell* r)
{
    const int lo = nStart - nBack > 0 ? nStart - nBack : 0;
    if (kind == TOTAL_AVERAGE)
    {
        const __m128d inverse = _mm_set1_pd(1.0 / q);
        return SlideDenseSums<false, true>(s, n, lo, nStart, [r, inverse](int iLow, int iHigh, __m128d sums, __m128d) {
            PutLanes(r, iLow, iHigh, _mm_mul_pd(sums, inverse));
        });
    }
    return SlideDenseSums<false, true>(
        s, n, lo, nStart, [r](int iLow, int iHigh, __m128d sums, __m128d) { PutLanes(r, iLow, iHigh, sums); });
}

// The window of bars [i - dBack, i] sliding from nStart on; DENSE when
// every bar of the series has a value. Averages as SlideWholeWindow's.
template <bool DENSE>
void SlideTotals(TotalKind kind, const FormulaCell* s, int n, double q, double dBack, int nStart, FormulaCell* r)
{
    WindowSums<false, DENSE> window(s, n);
    const double dInverse = 1.0 / q;
    for (int i = nStart; i < n; i++)
    {
        const int k = dBack <= 0.0 ? 0 : (int)trunc(i - dBack);
        window.MoveTo(k, i);
        if constexpr (!DENSE)
        {
            if (kind == TOTAL_COUNT)
            {
                if (window.NonZero() > 0)
                    r[i].value = window.NonZero();
                continue;
            }
        }
        if (window.Valid() > 0)
            r[i].value = kind == TOTAL_AVERAGE ? window.Sum() * dInverse : window.Sum();
    }
}

// The first nCount cells without value.
void NoValues(FormulaCell* r, int nCount)
{
    for (int i = 0; i < nCount; i++)
        r[i].value = FORMULA_NO_VALUE;
}

// Scalar-parameter form: one period q (not truncated) for every bar. The
// result's cells are this form's to write: the whole-window slide writes
// every bar from its first on, and the bars before it are without value;
// every other way writes only the bars that get a value, over cells
// without value.
void TotalsScalarForm(TotalKind kind, const FormulaCell* s, int n, double q, FormulaCell* r)
{
    q = LimitBars(q);
    if (q <= 1.0)
        q = 1.0;
    const double dStart = trunc(FirstValidIndex(s, n) + q - 1.0);
    if (dStart >= n)
    {
        NoValues(r, n);
        return;
    }
    const int nStart = (int)dStart;
    const double dBack = q - 1.0;
    if (dBack <= 0.0 && kind == TOTAL_AVERAGE)
    {
        NoValues(r, n);
        for (int i = nStart; i < n; i++)
        {
            if (HasValue(s[i].value))
                r[i].value = s[i].value;
        }
        return;
    }
    // A whole window over a series with a value at every bar slides with
    // the dense sums, which look at the bars from the first window's first
    // one on as they pass (a bar without value sends the series the general
    // way); the bars before it are looked at here.
    if (kind != TOTAL_COUNT && dBack > 0.0 && dBack == trunc(dBack) &&
        AllHaveValues(s, 0, nStart - (int)dBack > 0 ? nStart - (int)dBack : 0))
    {
        NoValues(r, nStart);
        if (SlideWholeWindow(kind, s, n, q, (int)dBack, nStart, r))
            return;
    }
    else if (kind != TOTAL_COUNT && AllHaveValues(s, 0, n))
    {
        NoValues(r, n);
        SlideTotals<true>(kind, s, n, q, dBack, nStart, r);
        return;
    }
    NoValues(r, n);
    SlideTotals<false>(kind, s, n, q, dBack, nStart, r);
}

// An MA that the calculation's call memo asks for the deviation of its
// window too (a call of STD over the same arguments follows, see
// FormulaCallMemo::WantsDeviation): both from one pass into r and cells
// the memo keeps, when the series has a value at every bar and the period
// is a whole number of 2 or more that fits in the series; false (nothing
// done) otherwise.
bool AverageWithDeviation(FormulaParamList* pParams, const SeriesPair& pair, FormulaCell* r)
{
    FormulaCallMemo* pMemo = FormulaCallMemo::Current();
    if (pMemo == NULL || !pMemo->WantsDeviation(pParams))
        return false;
    const double dPeriod = pair.Param();
    const int K = HasValue(dPeriod) ? TruncBars(dPeriod) : 0;
    const FormulaCell* s = pair.Data();
    const int n = pair.n;
    if (K < 2 || LimitBars(dPeriod) != K || K - 1 >= n || FirstValidIndex(s, n) != 0 || !AllHaveValues(s, 0, n))
        return false;
    FormulaCell* pDeviation = AllocCellArray(n);
    if (pDeviation == NULL)
        return false;
    WindowAverageAndDeviation(s, n, K, r, pDeviation);
    pMemo->GiveDeviation(pDeviation, n);
    return true;
}

FormulaCell WindowTotals(TotalKind kind, CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                         long* pStatus)
{
    // SeriesPair::Start, but the result's cells are left to the form that
    // writes them (the scalar-parameter form fills only what it does not
    // write).
    SeriesPair pair(pContext);
    FormulaNode* apNodes[2];
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 2, apNodes, NULL) ||
        !pair.Evaluate(pExpr, apNodes[0], apNodes[1]))
        return NoResult();
    pContext->SizeArray(pair.n);
    if (pContext->array == NULL || pContext->count != pair.n)
        return NoResult();
    if (!pair.BothSeries() && pair.Param() != FORMULA_ARRAY_MARK && pair.DataCount() == pair.n)
    {
        if (kind == TOTAL_AVERAGE && AverageWithDeviation(pParams, pair, pContext->array))
            return SeriesResult();
        TotalsScalarForm(kind, pair.Data(), pair.DataCount(), pair.Param(), pContext->array);
        return SeriesResult();
    }
    NoValues(pContext->array, pair.n);
    if (pair.BothSeries())
        TotalsSeriesForm(kind, pair, pContext->array);
    else if (pair.Param() != FORMULA_ARRAY_MARK)
        TotalsScalarForm(kind, pair.Data(), pair.DataCount(), pair.Param(), pContext->array);
    return SeriesResult();
}

// The extreme of [k, j] scanned (series periods); the bar of the first
// extreme, -1 when no bar of the window has a value.
template <bool HIGHEST>
int ScanExtreme(const SeriesArgument& x, int k, int j)
{
    int nBest = -1;
    double dBest = HIGHEST ? FORMULA_NO_VALUE_LOW : FORMULA_NO_VALUE;
    for (int b = k; b <= j; b++)
    {
        const double d = x.At(b);
        if (HasValue(d) && (HIGHEST ? d > dBest : d < dBest))
        {
            dBest = d;
            nBest = b;
        }
    }
    return nBest;
}

// Windows of at most this many bars over a series whose every bar has a
// value are scanned whole: a few exact comparisons per bar beat the
// queue's unpredictable branches.
const double SCAN_LIMIT = 16.0;

// HHV or LLV of windows of p bars (partial ones from bar 0), each scanned.
// Extremes are exact, so comparing in two interleaved runs gives the value
// the queue gives.
template <bool HIGHEST>
void ScanExtremes(const FormulaCell* s, int n, double p, FormulaCell* r)
{
    for (int i = 0; i < n; i++)
    {
        int k = (int)trunc(i - p + 1.0);
        if (i < p)
            k = 0;
        double a = s[k].value;
        double b = a;
        int j = k + 1;
        for (; j < i; j += 2)
        {
            const double x = s[j].value;
            const double y = s[j + 1].value;
            a = HIGHEST ? (x > a ? x : a) : (x < a ? x : a);
            b = HIGHEST ? (y > b ? y : b) : (y < b ? y : b);
        }
        if (j == i)
            a = HIGHEST ? (s[i].value > a ? s[i].value : a) : (s[i].value < a ? s[i].value : a);
        const double d = HIGHEST ? (b > a ? b : a) : (b < a ? b : a);
        // An extreme at the queue's starting mark counts as none found.
        if (HIGHEST ? d > FORMULA_NO_VALUE_LOW : d < FORMULA_NO_VALUE)
            r[i].value = d;
    }
}

// Windows of at most this many bars are doubled up block by block
// (BlockedExtremes).
const int DOUBLING_LIMIT = 256;

// HHV or LLV of a whole period of 2 to DOUBLING_LIMIT bars over one series
// taken block by block (BlockedExtremes) into the result's cells, every bar
// written; false (the cells not all set) when the call is of another form
// or the series fails the check.
template <bool HIGHEST>
bool BlockedWindows(const SeriesPair& pair, FormulaCell* r)
{
    double p = pair.Param();
    if (pair.BothSeries() || p == FORMULA_ARRAY_MARK || pair.DataCount() != pair.n)
        return false;
    p = LimitBars(p);
    return p >= 2.0 && p <= DOUBLING_LIMIT && p == trunc(p) &&
           BlockedExtremes<HIGHEST>(pair.Data(), pair.DataCount(), (int)p, r);
}

// HHV and LLV (BARS false): the window's extreme, with partial windows
// from bar 0. HHVBARS and LLVBARS (BARS true): bars since the window's
// first extreme; a window that would start before bar 0 gives no value.
template <bool HIGHEST, bool BARS>
FormulaCell Extreme(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext, long* pStatus)
{
    SeriesPair pair(pContext);
    // The block road writes every bar: the cells are set to no value only
    // when another road runs.
    if (!pair.StartUnfilled(pExpr, pParams, pContext, pStatus))
        return NoResult();
    FormulaCell* r = pContext->array;
    if (!BARS && BlockedWindows<HIGHEST>(pair, r))
        return SeriesResult();
    SizeResult(pContext, pair.n);
    if (pair.BothSeries())
    {
        for (int j = 0; j < pair.n; j++)
        {
            const double dN = pair.p.At(j);
            if (!HasValue(dN))
                continue;
            const double dLimited = LimitBars(dN);
            int k = dLimited <= 0.0 ? 0 : (int)trunc(j - dLimited + 1.0);
            if (k < 0 && BARS)
                continue;
            if (dLimited > j)
                k = 0;
            const int nBest = ScanExtreme<HIGHEST>(pair.x, k, j);
            if (nBest >= 0)
                r[j].value = BARS ? j - nBest : pair.x.At(nBest);
        }
        return SeriesResult();
    }
    double p = pair.Param();
    if (p == FORMULA_ARRAY_MARK)
        return SeriesResult();
    p = LimitBars(p);
    const FormulaCell* s = pair.Data();
    const int nCount = pair.DataCount();
    if (!BARS && p >= 1.0 && p <= SCAN_LIMIT && AllHaveValues(s, 0, nCount))
    {
        ScanExtremes<HIGHEST>(s, nCount, p, r);
        return SeriesResult();
    }
    WindowExtreme<HIGHEST> window(s, nCount);
    for (int i = FirstValidIndex(s, nCount); i < nCount; i++)
    {
        int k = p <= 0.0 ? 0 : (int)trunc(i - p + 1.0);
        if (k < 0 && BARS)
            continue;
        if (i < p)
            k = 0;
        window.MoveTo(k, i);
        if (window.Found())
        {
            // An extreme still at its starting mark was never found.
            const double d = window.Value();
            if (HIGHEST ? d > FORMULA_NO_VALUE_LOW : d < FORMULA_NO_VALUE)
                r[i].value = BARS ? i - window.Bar() : d;
        }
    }
    return SeriesResult();
}

} // namespace

FORMULA_BUILTIN(FnMa)
{
    return WindowTotals(TOTAL_AVERAGE, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnSum)
{
    return WindowTotals(TOTAL_SUM, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnCount)
{
    return WindowTotals(TOTAL_COUNT, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnHhv)
{
    return Extreme<true, false>(pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnLlv)
{
    return Extreme<false, false>(pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnHhvBars)
{
    return Extreme<true, true>(pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnLlvBars)
{
    return Extreme<false, true>(pExpr, pParams, pContext, pStatus);
}
