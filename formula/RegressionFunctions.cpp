// FORCAST and SLOPE: the least-squares line through the last N bars of a
// series at every bar. x is the bar's index in the data, y the series'
// value there; bars without value stay out of the sums, while the point
// count n stays the period. A bar whose line cannot be fitted (a period
// of 1 or less, a window without values, all values on one x) keeps no
// value.
#include "formula/BuiltinFunctions.h"
#include "formula/RegressionLine.h"
#include "formula/SeriesArgument.h"
#include "formula/WindowSums.h"
#include <math.h>

namespace {

// The series-period form: bar i's period is P[i] truncated toward zero.
void FitWithPeriodSeries(const SeriesPair& pair, bool bForecast, FormulaCell* r)
{
    const int m = pair.n;
    for (int i = FirstValidIndex(pair.p.Cells(), pair.p.Count()); i < m; i++)
    {
        const double dPeriod = pair.p.At(i);
        if (!HasValue(dPeriod))
            continue;
        const int nPeriod = TruncBars(dPeriod);
        if (nPeriod < 2 || i - nPeriod + 1 < 0)
            continue;
        double d;
        if (FitRegressionLine(pair.x.Cells(), pair.x.Count(), i - nPeriod + 1, i, nPeriod, bForecast, &d))
            r[i].value = d;
    }
}

// The number-period form: one data series and the period p; windows of
// p bars (a fraction of p is kept, as the point count).
void FitWithPeriod(const SeriesPair& pair, double p, bool bForecast, FormulaCell* r)
{
    if (p == FORMULA_ARRAY_MARK || !HasValue(p) || p <= 1.0)
        return;
    const double q = LimitBars(p - 1.0);
    const FormulaCell* s = pair.Data();
    const int nCount = pair.DataCount();
    const int m = pair.n;
    const int nFirstValue = FirstValidIndex(s, nCount);
    const double dFirst = trunc(nFirstValue + q);
    // Prices have a value at every bar: their windows take the dense form
    // (the same lines, fewer sums), four neighbours at a time.
    const bool bDense = AllHaveValues(s, nFirstValue, nCount);
    for (int i = dFirst < 0.0 ? 0 : (int)dFirst; i < m; i++)
    {
        const double dStart = trunc(i - q);
        if (dStart < 0.0)
            continue;
        const int a = (int)dStart;
        double d;
        if (bDense && a >= nFirstValue && i + 3 < nCount && trunc(i + 3 - q) == dStart + 3)
        {
            double aLines[4];
            bool aOk[4];
            if (FitDenseRegressionLines4(s, a, i - a + 1, q + 1.0, bForecast, aLines, aOk))
            {
                for (int k = 0; k < 4; k++)
                {
                    if (aOk[k])
                        r[i + k].value = aLines[k];
                }
                i += 3;
                continue;
            }
        }
        const bool bLine = bDense && a >= nFirstValue
                               ? FitDenseRegressionLine(s, nCount, a, i, q + 1.0, bForecast, &d)
                               : FitRegressionLine(s, nCount, a, i, q + 1.0, bForecast, &d);
        if (bLine)
            r[i].value = d;
    }
}

FormulaCell Regression(bool bForecast, CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                       long* pStatus)
{
    SeriesPair pair(pContext);
    if (!pair.Start(pExpr, pParams, pContext, pStatus))
        return NoResult();
    if (pair.BothSeries())
        FitWithPeriodSeries(pair, bForecast, pContext->array);
    else
        FitWithPeriod(pair, pair.Param(), bForecast, pContext->array);
    return SeriesResult();
}

} // namespace

FORMULA_BUILTIN(FnForcast)
{
    return Regression(true, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnSlope)
{
    return Regression(false, pExpr, pParams, pContext, pStatus);
}
