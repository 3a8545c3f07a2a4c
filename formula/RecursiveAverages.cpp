// DMA, EMA and SMA: averages carried from bar to bar. The running value
// lives in the context's scalar cell while they run and stays there.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "formula/SeriesArgument.h"

namespace {

// A period evaluated in the call's own context, truncated; 0 when it came
// back as a series (the series is dropped: such periods give no value).
int PeriodInContext(CExpressionBase* pExpr, FormulaNode* pNode, FormulaOperand* pContext)
{
    const double d = (double)pExpr->Evaluate(pNode, pContext);
    if (pContext->array != NULL)
    {
        pContext->ReleaseArray();
        return 0;
    }
    return HasValue(d) ? TruncBars(d) : 0;
}

// X of EMA and SMA: a series, evaluated into its own child context; false
// (no value) for a number.
bool OneSeries(SeriesArgument& x, CExpressionBase* pExpr, FormulaNode* pNode)
{
    x.Evaluate(pExpr, pNode);
    return x.value != FORMULA_NO_VALUE && x.IsSeries();
}

} // namespace

FORMULA_BUILTIN(FnDma)
{
    FormulaNode* apNodes[2];
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 2, apNodes, NULL))
        return NoResult();
    SeriesPair pair(pContext);
    if (!pair.Evaluate(pExpr, apNodes[0], apNodes[1]) || !SizeResult(pContext, pair.n))
        return NoResult();
    FormulaCell* r = pContext->array;
    bool bFirst = true;
    double acc = pContext->cell.value;
    if (pair.BothSeries())
    {
        for (int j = 0; j < pair.n; j++)
        {
            const double x = pair.x.At(j);
            const double a = pair.p.At(j);
            if (!HasValue(x) || !HasValue(a))
                continue;
            if (bFirst)
            {
                acc = x;
                bFirst = false;
            }
            acc = x * a + acc * (1.0 - a);
            r[j].value = acc;
        }
    }
    else if (pair.Param() != FORMULA_ARRAY_MARK)
    {
        const double w = pair.Param();
        const FormulaCell* s = pair.Data();
        for (int j = 0; j < pair.DataCount(); j++)
        {
            const double x = s[j].value;
            if (!HasValue(x))
                continue;
            if (bFirst)
            {
                acc = x;
                bFirst = false;
            }
            acc = acc * (1.0 - w) + x * w;
            r[j].value = acc;
        }
    }
    pContext->cell.value = acc;
    return SeriesResult();
}

FORMULA_BUILTIN(FnEma)
{
    FormulaNode* apNodes[2];
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 2, apNodes, NULL))
        return NoResult();
    const int K = PeriodInContext(pExpr, apNodes[1], pContext);
    if (K <= 0)
        return NoResult();
    SeriesArgument x(pContext);
    if (!OneSeries(x, pExpr, apNodes[0]) || !SizeResult(pContext, x.Count()))
        return NoResult();
    const FormulaCell* s = x.Cells();
    FormulaCell* r = pContext->array;
    const double dBefore = K - 1.0;
    const double dAfter = K + 1.0;
    const int n = x.Count();
    int i = FirstValidIndex(s, n);
    if (i >= n)
        return SeriesResult();
    double acc = (s[i].value * dBefore + 2.0 * s[i].value) / dAfter;
    for (i++; i < n; i++)
    {
        const double d = s[i].value;
        if (d == FORMULA_NO_VALUE)
            continue;
        acc = (acc * dBefore + 2.0 * d) / dAfter;
        r[i].value = acc;
    }
    pContext->cell.value = acc;
    return SeriesResult();
}

FORMULA_BUILTIN(FnSma)
{
    FormulaNode* apNodes[3];
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 3, apNodes, NULL))
        return NoResult();
    const int L = PeriodInContext(pExpr, apNodes[1], pContext);
    const int W = PeriodInContext(pExpr, apNodes[2], pContext);
    if (L <= 0 || W <= 0 || L < W)
        return NoResult();
    SeriesArgument x(pContext);
    if (!OneSeries(x, pExpr, apNodes[0]) || !SizeResult(pContext, x.Count()))
        return NoResult();
    const FormulaCell* s = x.Cells();
    FormulaCell* r = pContext->array;
    const double dL = L;
    const double dW = W;
    const double dRest = (double)(L - W);
    const int n = x.Count();
    int i = FirstValidIndex(s, n);
    if (i >= n)
        return SeriesResult();
    double acc = (dW * s[i].value + dRest * s[i].value) / dL;
    for (i++; i < n; i++)
    {
        const double d = s[i].value;
        if (d == FORMULA_NO_VALUE)
            continue;
        acc = (dRest * acc + dW * d) / dL;
        r[i].value = acc;
    }
    pContext->cell.value = acc;
    return SeriesResult();
}
