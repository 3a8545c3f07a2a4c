// DMA, EMA and SMA: averages carried from bar to bar. The running value
// lives in the context's scalar cell while they run and stays there; EMA
// and SMA also keep it bar by bar in the current recursion memory.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "formula/FormulaEvaluator.h"
#include "formula/RecursionBatch.h"
#include "formula/RecursionMemory.h"
#include "formula/SeriesArgument.h"

namespace {

// A period evaluated in the call's own context, truncated; 0 when it came
// back as a series (the series is dropped: such periods give no value).
int PeriodInContext(CExpressionBase* pExpr, FormulaNode* pNode, FormulaOperand* pContext)
{
    const double d = EvaluateNodeValue(pExpr, pNode, pContext);
    if (pContext->array != NULL)
    {
        pContext->ReleaseArray();
        return 0;
    }
    return HasValue(d) ? TruncBars(d) : 0;
}

// The recursion of EMA and SMA over the series X into a result of as many
// bars: acc = (p x acc + q x X[i]) / d, seeded with (p + q) x X / d at the
// first value (whose bar stays without value) and carried across bars
// without value (which stay without value); the last average stays in the
// context's cell. Each step is taken as acc x (p / d) + X[i] x (q / d): the
// carried value meets one multiplication and one addition instead of a
// division (X[i] x (q / d) waits on nothing carried); the two forms differ
// in the last bits of a double at most. The recursion writes every bar of the result: no fill before
// it. With a recursion memory current, the call (known by its argument
// list) hands it the accumulator after every bar, or, when the memory
// carries the call over the last bars, goes on from the accumulator the
// memory kept (the bars before that point stay without value). When the
// call is an operand an operator batches (RecursionBatch), the steps are
// left to the batch, with X's series. X may be taken through an
// element-wise call (ABS(Y), MAX(Y,0): see RecursionBatch::Input), whose
// series is never made: the recursion takes each bar of Y through it.
FormulaCell Recurse(const void* pCall, SeriesArgument& x, const RecursionBatch::Job& through,
                    FormulaOperand* pContext, double p, double q, double d)
{
    const int n = x.Count();
    pContext->SizeArray(n);
    if (pContext->array == NULL || pContext->count != n)
        return NoResult();
    RecursionBatch::Job job;
    job.context = pContext;
    job.s = x.Cells();
    job.owned = NULL;
    job.r = pContext->array;
    job.n = n;
    job.nFrom = 0;
    job.p = p;
    job.q = q;
    job.d = d;
    job.k = q / d;
    job.b = p / d;
    job.acc = FORMULA_NO_VALUE;
    job.bStarted = false;
    job.kept = NULL;
    job.input = through.input;
    job.c = through.c;
    RecursionMemory* pMemory = RecursionMemory::Current();
    if (pMemory != NULL)
    {
        pMemory->Seed(pCall, &job.nFrom, &job.acc, &job.bStarted);
        job.kept = pMemory->Keep(pCall, p, q, d, n, &job.keepFrom);
    }
    RecursionBatch* pBatch = RecursionBatch::Current();
    if (pBatch != NULL && pBatch->Takes(pContext, pCall))
    {
        // X's own series goes with the batch; a lent one outlives it.
        if (!x.context.TestFlags(FORMULA_OPERAND_BORROWED))
        {
            job.owned = x.context.array;
            x.context.array = NULL;
            x.context.count = 0;
        }
        pBatch->Add(job);
        return SeriesResult();
    }
    RecursionBatch::RunOne(job);
    return SeriesResult();
}

// The series argument of EMA and SMA: false (no result) for a number or a
// failed evaluation, as EvaluateSeries. An argument that is an element-wise
// call the recursion can take its operand through (per bar: never) leaves
// its operand's series in x and the call in through, with the call's own
// test of the operand: ABS's as this one, MAX's and MIN's a series alone.
bool EvaluateRecursed(SeriesArgument& x, CExpressionBase* pExpr, FormulaNode* pNode, FormulaOperand* pContext,
                      RecursionBatch::Job& through)
{
    through.input = RecursionBatch::INPUT_SAME;
    if (!pContext->TestFlags(FORMULA_OPERAND_PER_BAR))
        pNode = RecursionBatch::TakenThrough(pNode, through);
    x.Evaluate(pExpr, pNode);
    const bool bMaxMin = through.input != RecursionBatch::INPUT_SAME && through.input != RecursionBatch::INPUT_ABS;
    return (bMaxMin || x.value != FORMULA_NO_VALUE) && x.IsSeries();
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
    RecursionBatch::Job through;
    if (!EvaluateRecursed(x, pExpr, apNodes[0], pContext, through))
        return NoResult();
    return Recurse(pParams, x, through, pContext, K - 1.0, 2.0, K + 1.0);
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
    RecursionBatch::Job through;
    if (!EvaluateRecursed(x, pExpr, apNodes[0], pContext, through))
        return NoResult();
    return Recurse(pParams, x, through, pContext, (double)(L - W), (double)W, (double)L);
}
