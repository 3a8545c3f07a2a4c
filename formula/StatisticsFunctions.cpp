// STD, STDP, VAR, VARP, AVEDEV and DEVSQ: moving statistics over windows of
// K bars. Bars without value stay out of the sums; the divisors use K.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "formula/SeriesArgument.h"
#include "formula/WindowSums.h"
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
    switch (kind)
    {
    case STAT_STD:
    case STAT_VAR:
        if (Sx == 0.0 || Sxx == 0.0 || K <= 1.0)
            return false;
        *pOut = (K * Sxx - Sx * Sx) / (K * (K - 1.0));
        break;
    case STAT_STDP:
    case STAT_VARP:
        if (Sx == 0.0 || Sxx == 0.0)
            return false;
        *pOut = (K * Sxx - Sx * Sx) / (K * K);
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
    int lo = nStart;
    double dSum = 0.0, dSquares = 0.0;
    for (int b = lo; b <= (int)nFirst; b++)
    {
        dSum += s[b].value;
        dSquares += s[b].value * s[b].value;
    }
    for (int i = (int)nFirst; i < n; i++)
    {
        if (i > nFirst)
        {
            dSum -= s[lo].value;
            dSquares -= s[lo].value * s[lo].value;
            lo++;
            if (lo % WINDOW_SUMS_STRIDE == 0)
            {
                dSum = dSquares = 0.0;
                for (int b = lo; b < i; b++)
                {
                    dSum += s[b].value;
                    dSquares += s[b].value * s[b].value;
                }
            }
            dSum += s[i].value;
            dSquares += s[i].value * s[i].value;
        }
        double d = 0.0;
        if (WindowValue(kind, dK, dSum, dSquares, K, &d))
            r[i].value = d;
    }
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
    const double dPeriod = (double)pExpr->Evaluate(apNodes[1], pContext);
    if (pContext->array != NULL)
    {
        pContext->ReleaseArray();
        return NoResult();
    }
    const int K = HasValue(dPeriod) ? TruncBars(dPeriod) : 0;
    if (K <= 0)
        return NoResult();
    SeriesArgument x(pContext);
    if (!x.EvaluateSeries(pExpr, apNodes[0], pContext))
        return NoResult();
    const FormulaCell* s = x.Cells();
    const int n = x.Count();
    FormulaCell* r = pContext->array;
    const int nStart = kind == STAT_STD ? FirstValidIndex(s, n) : 0;
    const double dK = K;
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
    if (AllHaveValues(s, 0, n))
        SlideDenseStatistic(kind, s, n, K, nStart, r);
    else
        SlideStatistic<false>(kind, s, n, K, nStart, r);
    return SeriesResult();
}

} // namespace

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
