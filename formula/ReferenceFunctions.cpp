// REF, BARSCOUNT, BARSLAST, BARSSINCE, SUMBARS and BACKSET: values some
// bars away and counters driven by a condition.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "formula/SeriesArgument.h"
#include <math.h>

namespace {

// Picks which rule the one loop in Counter applies to a bar that has a value.
enum CounterKind
{
    COUNTER_BARS,    // BARSCOUNT
    COUNTER_LAST,    // BARSLAST
    COUNTER_SINCE,   // BARSSINCE
};

// Walks the condition from bar 0 up with a single running count c and the flag bSeen, set once a
// nonzero condition has been met. What c means depends on the kind.
FormulaCell Counter(CounterKind kind, CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                    long* pStatus)
{
    FormulaNode* pNode = NULL;
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 1, &pNode, NULL))
        return NoResult();
    SeriesArgument x(pContext);
    if (!x.EvaluateSeries(pExpr, pNode, pContext))
        return NoResult();
    const FormulaCell* s = x.Cells();
    FormulaCell* r = pContext->array;
    int c = 0;
    bool bSeen = false;
    for (int i = 0; i < x.Count(); i++)
    {
        const double d = s[i].value;
        // A bar without value is neither written nor counted, so the counts run over bars with
        // values rather than over plain index distance.
        if (!HasValue(d))
            continue;
        switch (kind)
        {
        case COUNTER_BARS:
            r[i].value = ++c;
            break;
        case COUNTER_LAST:
            // A nonzero condition restarts the count at 1, not 0, and 0 is written until the first
            // one is met: conditions 0, 1, 0, 0, 1 give 0, 1, 2, 3, 1.
            if (d != 0.0)
            {
                c = 1;
                bSeen = true;
            }
            else if (bSeen)
            {
                c++;
            }
            r[i].value = c;
            break;
        case COUNTER_SINCE:
            // Once the first nonzero condition is met, later ones no longer matter. Conditions 0,
            // 1, 0, 1 give no value, 0, 1, 2.
            if (bSeen)
            {
                r[i].value = c++;
            }
            else if (d != 0.0)
            {
                r[i].value = 0;
                bSeen = true;
                c = 1;
            }
            break;
        }
    }
    return SeriesResult();
}

} // namespace

FORMULA_BUILTIN(FnBarsCount)
{
    return Counter(COUNTER_BARS, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnBarsLast)
{
    return Counter(COUNTER_LAST, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnBarsSince)
{
    return Counter(COUNTER_SINCE, pExpr, pParams, pContext, pStatus);
}

// Takes the value a number of bars back, or ahead when that number is negative. The start leaves
// the result unfilled, so each path below has to write every bar itself.
FORMULA_BUILTIN(FnRef)
{
    SeriesPair pair(pContext);
    if (!pair.StartUnfilled(pExpr, pParams, pContext, pStatus))
        return NoResult();
    FormulaCell* r = pContext->array;
    const int n = pair.n;
    if (pair.x.IsSeries() && !pair.p.IsSeries())
    {
        // Every bar written once: the looked-back ones, and no value
        // before the first of them or past the last.
        const int s = TruncBars(pair.p.value);
        const FormulaCell* x = pair.x.Cells();
        const int nX = pair.x.Count();
        // The first s bars have nothing s bars before them. With 10 bars, s = 3 gives nFirst 3 and
        // nEnd 10, while s = -3 gives 0 and 7.
        const int nFirst = s > 0 ? (s < n ? s : n) : 0;
        int nEnd = s < 0 ? nX + s : nX;
        nEnd = nEnd < n ? nEnd : n;
        // A shift longer than the series would put nEnd before nFirst; raising it leaves the copy
        // loop empty and lets the last loop start where the first one stopped.
        nEnd = nEnd > nFirst ? nEnd : nFirst;
        for (int j = 0; j < nFirst; j++)
            r[j].value = FORMULA_NO_VALUE;
        for (int j = nFirst; j < nEnd; j++)
            r[j].value = x[j - s].value;
        for (int j = nEnd; j < n; j++)
            r[j].value = FORMULA_NO_VALUE;
        return SeriesResult();
    }
    // The fill comes first because the bar-by-bar case skips bars with no period or with a source
    // outside the series.
    for (int j = 0; j < n; j++)
        r[j].value = FORMULA_NO_VALUE;
    if (pair.BothSeries())
    {
        for (int j = 0; j < n; j++)
        {
            const double dN = pair.p.At(j);
            if (!HasValue(dN))
                continue;
            // Widened before subtracting, so that a huge period cannot overflow int; the range
            // test then drops it.
            const long long d = (long long)j - TruncBars(dN);
            if (d >= 0 && d < n)
                r[j].value = pair.x.At((int)d);
        }
    }
    else if (pair.x.value != FORMULA_ARRAY_MARK)
    {
        // A number looked back on is the same number on every bar.
        for (int j = 0; j < n; j++)
            r[j].value = pair.x.value;
    }
    return SeriesResult();
}

// For each bar, adds values backwards from that bar until the sum reaches the target, and gives
// how many bars with values that took. Data 1, 2, 3, 4 with target 6 gives no value, no value, 3,
// 2.
FORMULA_BUILTIN(FnSumBars)
{
    SeriesPair pair(pContext);
    if (!pair.Start(pExpr, pParams, pContext, pStatus))
        return NoResult();
    FormulaCell* r = pContext->array;
    const bool bBoth = pair.BothSeries();
    const double dParam = pair.Param();
    if (!bBoth && dParam == FORMULA_ARRAY_MARK)
        return SeriesResult();
    const SeriesArgument& data = pair.DataArgument();
    // With a number as target, leading bars without value are passed over, so even a target of 0
    // or less writes nothing there.
    const int nFirst = bBoth ? 0 : FirstValidIndex(data.Cells(), data.Count());
    for (int j = nFirst; j < pair.n; j++)
    {
        const double a = bBoth ? pair.p.At(j) : dParam;
        if (!HasValue(a))
            continue;
        double dSum = 0.0;
        int c = 0;
        for (int b = j; b >= 0; b--)
        {
            const double d = data.At(b);
            if (HasValue(d))
            {
                c++;
                dSum += d;
            }
            // Tested on bars without value too: a target of 0 or less is met at once on such a
            // bar, with a count of 0. If bar 0 is passed first, nothing is written.
            if (dSum >= a)
            {
                r[j].value = c;
                break;
            }
        }
    }
    return SeriesResult();
}

// A bar ends up 1 when it has a value and some later (or the same) bar
// whose condition held reaches back over it; else 0 when its own
// condition was 0; else it keeps no value. One pass from the last bar.
FORMULA_BUILTIN(FnBackSet)
{
    SeriesPair pair(pContext);
    if (!pair.Start(pExpr, pParams, pContext, pStatus))
        return NoResult();
    FormulaCell* r = pContext->array;
    const bool bBoth = pair.BothSeries();
    const double dParam = pair.Param();
    if (!bBoth && (dParam == FORMULA_ARRAY_MARK || !HasValue(dParam)))
        return SeriesResult();
    const SeriesArgument& data = pair.DataArgument();
    long long nReach = (long long)pair.n;   // the earliest bar marked by a condition seen so far
    // A condition reaches only backwards, so going down from the last bar meets it before the bars
    // it covers, and the lowest reach alone is enough to remember.
    for (int j = pair.n - 1; j >= 0; j--)
    {
        const double x = data.At(j);
        if (!HasValue(x))
            continue;
        const double dN = bBoth ? pair.p.At(j) : dParam;
        if (HasValue(dN) && x != 0.0)
        {
            // The reach includes the bar itself: at bar 7 a period of 3 gives k = 5, marking bars
            // 5 to 7. A period of 0 gives k = 8 and marks nothing.
            const long long k = (long long)j - TruncBars(dN) + 1;
            // A reach starting before bar 0 is dropped whole, not cut to bar 0: a period of 5 at
            // bar 2 marks no bar.
            if (k >= 0 && k < nReach)
                nReach = k;
        }
        // Tested first, so a bar within reach gets 1 even when its own condition is 0.
        if (nReach <= j)
            r[j].value = 1.0;
        else if (HasValue(dN) && x == 0.0)
            r[j].value = 0.0;
    }
    return SeriesResult();
}
