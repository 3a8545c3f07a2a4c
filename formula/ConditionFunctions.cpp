// IF, ISUP, ISDOWN, ISEQUAL, ABS, MAX and MIN: bar-by-bar choices and
// element-wise arithmetic. Unlike the window functions they answer a
// per-bar request with the value at the context's bar.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "formula/FormulaCallSupport.h"
#include "formula/KqDataSource.h"
#include "formula/SeriesArgument.h"
#include <math.h>

namespace {

// A condition holds when it has a value other than 0.
inline bool Holds(double d)
{
    return d != FORMULA_NO_VALUE && d != 0.0;
}

bool PerBar(const FormulaOperand* pContext)
{
    return pContext->TestFlags(FORMULA_OPERAND_PER_BAR) != 0;
}

enum CandleKind
{
    CANDLE_UP,
    CANDLE_DOWN,
    CANDLE_EQUAL,
};

inline double CandleValue(CandleKind kind, double dOpen, double dClose)
{
    switch (kind)
    {
    case CANDLE_UP:
        return dClose > dOpen ? 1.0 : 0.0;
    case CANDLE_DOWN:
        return dClose < dOpen ? 1.0 : 0.0;
    default:
        return dClose == dOpen ? 1.0 : 0.0;
    }
}

FormulaCell Candle(CandleKind kind, CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                   long* pStatus)
{
    CKqDataSource* pSource = GetCallDataSource(pExpr, pParams, pContext, pStatus);
    if (pSource == NULL || pContext == NULL)
        return NoResult();
    const FormulaCell* pOpen = pSource->GetDataArray(DATA_ID_OPEN);
    const FormulaCell* pClose = pSource->GetDataArray(DATA_ID_CLOSE);
    const int n = (int)pSource->GetBarCount();
    if (pOpen == NULL || pClose == NULL || n <= 0)
        return NoResult();
    if (PerBar(pContext))
    {
        const long i = pContext->index;
        if (i < 0 || i >= n || !HasValue(pOpen[i].value) || !HasValue(pClose[i].value))
            return NoResult();
        return FormulaCell(CandleValue(kind, pOpen[i].value, pClose[i].value));
    }
    if (!SizeResult(pContext, n))
        return NoResult();
    for (int i = 0; i < n; i++)
    {
        if (HasValue(pOpen[i].value) && HasValue(pClose[i].value))
            pContext->array[i].value = CandleValue(kind, pOpen[i].value, pClose[i].value);
    }
    return SeriesResult();
}

// The result's n cells, every one of which the caller writes: no value is
// put in them first. False when none could be had.
bool SizeWholeResult(FormulaOperand* pContext, int n)
{
    pContext->SizeArray(n);
    return pContext->array != NULL && pContext->count == n;
}

// MAX (bLarger) or MIN of two numbers as the element rule has it: the first
// when it is strictly larger (smaller), else the second.
inline double Pick(bool bLarger, double a, double b)
{
    return (bLarger ? a > b : a < b) ? a : b;
}

FormulaCell Larger(bool bLarger, CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                   long* pStatus)
{
    FormulaNode* apNodes[2];
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 2, apNodes, NULL, false))
        return NoResult();
    SeriesArgument a(pContext);
    SeriesArgument b(pContext);
    a.Evaluate(pExpr, apNodes[0]);
    b.Evaluate(pExpr, apNodes[1]);
    if (PerBar(pContext))
    {
        const double va = (double)pExpr->Evaluate(apNodes[0], pContext);
        const double vb = (double)pExpr->Evaluate(apNodes[1], pContext);
        if (!HasValue(va) || !HasValue(vb))
            return NoResult();
        return FormulaCell(Pick(bLarger, va, vb));
    }
    if (!a.IsSeries() && !b.IsSeries())
    {
        if (!HasValue(a.value) || !HasValue(b.value))
            return NoResult();
        return FormulaCell(Pick(bLarger, a.value, b.value));
    }
    // Every bar is written once: a bar without value in a series operand
    // (or past the shorter series) has none.
    const int n = a.Count() > b.Count() ? a.Count() : b.Count();
    if (!SizeWholeResult(pContext, n))
        return NoResult();
    FormulaCell* r = pContext->array;
    int i = 0;
    if (a.IsSeries() && b.IsSeries())
    {
        const int nBoth = a.Count() < b.Count() ? a.Count() : b.Count();
        const FormulaCell* pa = a.Cells();
        const FormulaCell* pb = b.Cells();
        for (; i < nBoth; i++)
        {
            const double x = pa[i].value;
            const double y = pb[i].value;
            r[i].value = x != FORMULA_NO_VALUE && y != FORMULA_NO_VALUE ? Pick(bLarger, x, y) : FORMULA_NO_VALUE;
        }
    }
    else if (a.IsSeries())
    {
        const FormulaCell* pa = a.Cells();
        const double y = b.value;
        for (; i < a.Count(); i++)
        {
            const double x = pa[i].value;
            r[i].value = x != FORMULA_NO_VALUE ? Pick(bLarger, x, y) : FORMULA_NO_VALUE;
        }
    }
    else
    {
        const FormulaCell* pb = b.Cells();
        const double x = a.value;
        for (; i < b.Count(); i++)
        {
            const double y = pb[i].value;
            r[i].value = y != FORMULA_NO_VALUE ? Pick(bLarger, x, y) : FORMULA_NO_VALUE;
        }
    }
    for (; i < n; i++)
        r[i].value = FORMULA_NO_VALUE;
    return SeriesResult();
}

} // namespace

FORMULA_BUILTIN(FnIf)
{
    FormulaNode* apNodes[3];
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 3, apNodes, NULL, false))
        return NoResult();
    SeriesArgument c(pContext);
    SeriesArgument a(pContext);
    SeriesArgument b(pContext);
    c.Evaluate(pExpr, apNodes[0]);
    a.Evaluate(pExpr, apNodes[1]);
    b.Evaluate(pExpr, apNodes[2]);
    if (PerBar(pContext))
    {
        const double vc = (double)pExpr->Evaluate(apNodes[0], pContext);
        const double va = (double)pExpr->Evaluate(apNodes[1], pContext);
        const double vb = (double)pExpr->Evaluate(apNodes[2], pContext);
        return FormulaCell(Holds(vc) ? va : vb);
    }
    if (!c.IsSeries() && !a.IsSeries() && !b.IsSeries())
        return FormulaCell(Holds(c.value) ? a.value : b.value);
    int n = c.Count() > a.Count() ? c.Count() : a.Count();
    if (b.Count() > n)
        n = b.Count();
    if (!SizeResult(pContext, n))
        return NoResult();
    FormulaCell* r = pContext->array;
    for (int i = 0; i < n; i++)
    {
        const bool bHolds = Holds(c.IsSeries() ? c.At(i) : c.value);
        const SeriesArgument& chosen = bHolds ? a : b;
        r[i].value = chosen.IsSeries() ? chosen.At(i) : chosen.value;
    }
    return SeriesResult();
}

FORMULA_BUILTIN(FnIsUp)
{
    return Candle(CANDLE_UP, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnIsDown)
{
    return Candle(CANDLE_DOWN, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnIsEqual)
{
    return Candle(CANDLE_EQUAL, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnAbs)
{
    FormulaNode* pNode = NULL;
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 1, &pNode, NULL, false))
        return NoResult();
    if (PerBar(pContext))
    {
        const double v = (double)pExpr->Evaluate(pNode, pContext);
        return HasValue(v) ? FormulaCell(fabs(v)) : NoResult();
    }
    SeriesArgument x(pContext);
    x.Evaluate(pExpr, pNode);
    if (x.value == FORMULA_NO_VALUE || !x.IsSeries() || !SizeWholeResult(pContext, x.Count()))
        return NoResult();
    // Every bar is written once.
    const FormulaCell* s = x.Cells();
    FormulaCell* r = pContext->array;
    for (int i = 0; i < x.Count(); i++)
    {
        const double v = s[i].value;
        r[i].value = v != FORMULA_NO_VALUE ? fabs(v) : FORMULA_NO_VALUE;
    }
    return SeriesResult();
}

FORMULA_BUILTIN(FnMax)
{
    return Larger(true, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnMin)
{
    return Larger(false, pExpr, pParams, pContext, pStatus);
}
