// STD, STDP, VAR, VARP, AVEDEV and DEVSQ: moving statistics over windows of
// K bars. Bars without value stay out of the sums; the divisors use K.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "formula/ElementLanes.h"
#include "formula/FormulaEvaluator.h"
#include "formula/SeriesArgument.h"
#include "formula/WindowSums.h"
#include <emmintrin.h>
#include <math.h>

namespace {

enum StatisticKind
{
    STAT_STD,
    STAT_STDP,
    STAT_VAR,
    STAT_VARP,
    STAT_AVEDEV,
    STAT_DEVSQ,
};

// The value of a window with the sums of its c bars that have a value;
// false when the window is left without value.
bool WindowValue(StatisticKind kind, double K, double Sx, double Sxx, int c, double* pOut)
{
    // K x (K - 1) and K x K in floating point: no overflow for long windows.
    // The quotient is taken as a product with the divisor's reciprocal
    // (within one unit in the last place; the compiler folds the
    // reciprocal out of a window's loop).
    switch (kind)
    {
    case STAT_STD:
    case STAT_VAR:
        if (Sx == 0.0 || Sxx == 0.0 || K <= 1.0)
            return false;
        *pOut = (K * Sxx - Sx * Sx) * (1.0 / (K * (K - 1.0)));
        break;
    case STAT_STDP:
    case STAT_VARP:
        if (Sx == 0.0 || Sxx == 0.0)
            return false;
        *pOut = (K * Sxx - Sx * Sx) * (1.0 / (K * K));
        break;
    case STAT_DEVSQ:
    {
        const double M = Sx * (1.0 / K);
        if (M == 0.0)
            return false;
        *pOut = Sxx - 2.0 * M * Sx + c * M * M;
        break;
    }
    default:
        return false;
    }
    if (kind == STAT_STD || kind == STAT_STDP)
        *pOut = sqrt(*pOut > 0.0 ? *pOut : 0.0);
    return true;
}

// WindowValue's STD of windows of K bars from their sums, two windows at a
// time, with no branch (both windows' product and square root are
// computed, and a window without value drops them): the same operations,
// so the same values.
struct DeviationLanes
{
    __m128d k, inverse;
    explicit DeviationLanes(double dK) : k(_mm_set1_pd(dK)), inverse(_mm_set1_pd(1.0 / (dK * (dK - 1.0)))) {}
    __m128d Of(__m128d sx, __m128d sxx) const
    {
        const __m128d zero = _mm_setzero_pd(), none = _mm_set1_pd(FORMULA_NO_VALUE);
        const __m128d v = _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(k, sxx), _mm_mul_pd(sx, sx)), inverse);
        // max(v, 0) is v > 0 ? v : 0, as WindowValue takes it.
        const __m128d d = _mm_sqrt_pd(_mm_max_pd(v, zero));
        const __m128d without = _mm_or_pd(_mm_cmpeq_pd(sx, zero), _mm_cmpeq_pd(sxx, zero));
        return Choose(without, none, d);
    }
};

// The window of K bars over a series with a value at every bar, sliding
// from bar nStart + K - 1 on: the operations of WindowSums' dense sums in
// their order (a bar leaves, the sums are taken afresh when the window's
// first bar reaches a multiple of the stride, a bar enters), without its
// general moves.
void SlideDenseStatistic(StatisticKind kind, const FormulaCell* s, int n, int K, int nStart, FormulaCell* r)
{
    const long long nFirst = (long long)nStart + K - 1;
    if (nFirst >= n)
        return;
    const double dK = K;
    if (kind == STAT_STD && K > 1)
    {
        // WindowValue's STD two bars at a time, with no branch (both bars'
        // product and square root are computed, and a window without value
        // drops them): the same operations, so the same values.
        const DeviationLanes deviation(dK);
        SlideDenseSums<true>(s, n, nStart, (int)nFirst, [&deviation, r](int iLow, int iHigh, __m128d sx, __m128d sxx) {
            PutLanes(r, iLow, iHigh, deviation.Of(sx, sxx));
        });
        return;
    }
    SlideDenseSums<true>(s, n, nStart, (int)nFirst, [kind, dK, K, r](int iLow, int iHigh, __m128d sx, __m128d sxx) {
        double adSx[2], adSxx[2];
        _mm_storeu_pd(adSx, sx);
        _mm_storeu_pd(adSxx, sxx);
        const int ai[2] = {iLow, iHigh};
        for (int c = 0; c < 2; c++)
        {
            double d = 0.0;
            if (ai[c] >= 0 && WindowValue(kind, dK, adSx[c], adSxx[c], K, &d))
                r[ai[c]].value = d;
        }
    });
}

// The window of K bars sliding from bar nStart + K - 1 on; DENSE when
// every bar of the series has a value.
template <bool DENSE>
void SlideStatistic(StatisticKind kind, const FormulaCell* s, int n, int K, int nStart, FormulaCell* r)
{
    const double dK = K;
    WindowSums<true, DENSE> window(s, n);
    for (long long i = (long long)nStart + K - 1; i < n; i++)
    {
        window.MoveTo((int)(i - K + 1), (int)i);
        double d = 0.0;
        if (WindowValue(kind, dK, window.Sum(), window.Squares(), window.Valid(), &d))
            r[i].value = d;
    }
}

FormulaCell Statistic(StatisticKind kind, CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                      long* pStatus)
{
    FormulaNode* apNodes[2];
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 2, apNodes, NULL))
        return NoResult();
    const double dPeriod = EvaluateNodeValue(pExpr, apNodes[1], pContext);
    if (pContext->array != NULL)
    {
        pContext->ReleaseArray();
        return NoResult();
    }
    const int K = HasValue(dPeriod) ? TruncBars(dPeriod) : 0;
    if (K <= 0)
        return NoResult();
    // The result is sized here and only the bars the statistic leaves
    // without value are filled with none (below).
    SeriesArgument x(pContext);
    x.Evaluate(pExpr, apNodes[0]);
    if (x.value == FORMULA_NO_VALUE || !x.IsSeries())
        return NoResult();
    const FormulaCell* s = x.Cells();
    const int n = x.Count();
    pContext->SizeArray(n);
    if (pContext->array == NULL || pContext->count != n)
        return NoResult();
    FormulaCell* r = pContext->array;
    const int nStart = kind == STAT_STD ? FirstValidIndex(s, n) : 0;
    const double dK = K;
    const bool bDense = kind != STAT_AVEDEV && AllHaveValues(s, 0, n);
    // The dense STD writes every bar from its first whole window on; every
    // other form only the bars that get a value.
    const long long nWritten = kind == STAT_STD && K > 1 && bDense ? (long long)nStart + K - 1 : n;
    for (int i = 0; i < n && i < nWritten; i++)
        r[i].value = FORMULA_NO_VALUE;
    if (kind == STAT_AVEDEV)
    {
        // The mean moves with the window, so every window's deviations are
        // summed anew.
        if (K < 2)
            return SeriesResult();
        WindowSums<false> window(s, n);
        for (long long i = (long long)nStart + K - 1; i < n; i++)
        {
            const int k = (int)(i - K + 1);
            window.MoveTo(k, (int)i);
            const double Sx = window.Sum();
            if (!HasValue(s[i].value) || Sx == 0.0)
                continue;
            const double M = Sx * (1.0 / dK);
            double dDev = 0.0;
            for (int b = k; b <= i; b++)
            {
                if (HasValue(s[b].value))
                    dDev += fabs(s[b].value - M);
            }
            if (dDev != 0.0)
                r[i].value = dDev * (1.0 / dK);
        }
        return SeriesResult();
    }
    if (bDense)
        SlideDenseStatistic(kind, s, n, K, nStart, r);
    else
        SlideStatistic<false>(kind, s, n, K, nStart, r);
    return SeriesResult();
}

} // namespace

void WindowAverageAndDeviation(const FormulaCell* s, int n, int K, FormulaCell* pAverage, FormulaCell* pDeviation)
{
    if (K < 2 || K - 1 >= n)
        return;
    for (int i = 0; i < K - 1; i++)
        pAverage[i].value = pDeviation[i].value = FORMULA_NO_VALUE;
    const double dK = K;
    const __m128d inverse = _mm_set1_pd(1.0 / dK);
    const DeviationLanes deviation(dK);
    SlideDenseSums<true>(s, n, 0, K - 1, [&](int iLow, int iHigh, __m128d sx, __m128d sxx) {
        PutLanes(pAverage, iLow, iHigh, _mm_mul_pd(sx, inverse));
        PutLanes(pDeviation, iLow, iHigh, deviation.Of(sx, sxx));
    });
}

FORMULA_BUILTIN(FnStd)
{
    return Statistic(STAT_STD, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnStdp)
{
    return Statistic(STAT_STDP, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnVar)
{
    return Statistic(STAT_VAR, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnVarp)
{
    return Statistic(STAT_VARP, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnAveDev)
{
    return Statistic(STAT_AVEDEV, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnDevSq)
{
    return Statistic(STAT_DEVSQ, pExpr, pParams, pContext, pStatus);
}
