// DMA, EMA and SMA: averages carried from bar to bar. The running value
// lives in the context's scalar cell while they run and stays there; EMA
// and SMA also keep it bar by bar in the current recursion memory.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "formula/RecursionMemory.h"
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

// The recursion once started, from bar i on: bars without value stay
// without value and carry the average unchanged; with KEEP the average
// after every bar goes to kept. The last average.
template <bool KEEP>
double RecurseOn(const FormulaCell* s, FormulaCell* r, double* kept, int i, int n, double k, double a)
{
    for (; i < n; i++)
    {
        const double v = s[i].value;
        double out = FORMULA_NO_VALUE;
        if (v != FORMULA_NO_VALUE)
        {
            a += k * (v - a);
            out = a;
        }
        r[i].value = out;
        if (KEEP)
            kept[i] = a;
    }
    return a;
}

// The recursion of EMA and SMA over the series X into a result of as many
// bars: acc = (p x acc + q x X[i]) / d, seeded with (p + q) x X / d at the
// first value (whose bar stays without value) and carried across bars
// without value (which stay without value); the last average stays in the
// context's cell. As p + q = d for both averages, each step is taken as
// acc += q / d x (X[i] - acc): the carried value meets a multiplication
// instead of a division (the two forms differ in the last bits of a double
// at most). The recursion writes every bar of the result: no fill before
// it. With a recursion memory current, the call (known by its argument
// list) hands it the accumulator after every bar, or, when the memory
// carries the call over the last bars, goes on from the accumulator the
// memory kept (the bars before that point stay without value).
FormulaCell Recurse(const void* pCall, const SeriesArgument& x, FormulaOperand* pContext, double p, double q, double d)
{
    const int n = x.Count();
    pContext->SizeArray(n);
    if (pContext->array == NULL || pContext->count != n)
        return NoResult();
    const FormulaCell* s = x.Cells();
    FormulaCell* r = pContext->array;
    RecursionMemory* pMemory = RecursionMemory::Current();
    int nFrom = 0;
    double acc = FORMULA_NO_VALUE;
    bool bStarted = false;
    double* kept = NULL;
    if (pMemory != NULL)
    {
        pMemory->Seed(pCall, &nFrom, &acc, &bStarted);
        if (nFrom > n)
            nFrom = n;
        kept = pMemory->Keep(pCall, p, q, d, n);
    }
    const double k = q / d;
    for (int j = 0; j < nFrom; j++)
        r[j].value = FORMULA_NO_VALUE;
    // The carried value in a local of its own: the memory's copy was
    // handed out by address, and one stored and read back every bar would
    // lengthen the chain of dependent steps.
    double a = acc;
    bool bOn = bStarted;
    int i = nFrom;
    // Up to the first value, which seeds the recursion.
    for (; i < n && !bOn; i++)
    {
        const double v = s[i].value;
        r[i].value = FORMULA_NO_VALUE;
        if (v != FORMULA_NO_VALUE)
        {
            a = (p * v + q * v) / d;
            bOn = true;
        }
        if (kept != NULL)
            kept[i] = bOn ? a : FORMULA_NO_VALUE;
    }
    a = kept != NULL ? RecurseOn<true>(s, r, kept, i, n, k, a) : RecurseOn<false>(s, r, kept, i, n, k, a);
    acc = a;
    bStarted = bOn;
    if (bStarted)
        pContext->cell.value = acc;
    return SeriesResult();
}

// The series argument of EMA and SMA: false (no result) for a number or a
// failed evaluation, as EvaluateSeries.
bool EvaluateRecursed(SeriesArgument& x, CExpressionBase* pExpr, FormulaNode* pNode)
{
    x.Evaluate(pExpr, pNode);
    return x.value != FORMULA_NO_VALUE && x.IsSeries();
}

} // namespace

FORMULA_BUILTIN(FnDma)
{
    SeriesPair pair(pContext);
    if (!pair.Start(pExpr, pParams, pContext, pStatus))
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
    if (!EvaluateRecursed(x, pExpr, apNodes[0]))
        return NoResult();
    return Recurse(pParams, x, pContext, K - 1.0, 2.0, K + 1.0);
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
    if (!EvaluateRecursed(x, pExpr, apNodes[0]))
        return NoResult();
    return Recurse(pParams, x, pContext, (double)(L - W), (double)W, (double)L);
}
