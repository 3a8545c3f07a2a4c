// IF, ISUP, ISDOWN, ISEQUAL, ABS, MAX and MIN: bar-by-bar choices and
// element-wise arithmetic. Unlike the window functions they answer a
// per-bar request with the value at the context's bar.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "formula/ElementLanes.h"
#include "formula/ElementMaxMin.h"
#include "formula/FormulaCallSupport.h"
#include "formula/FormulaEvaluator.h"
#include "formula/KqDataSource.h"
#include "formula/SeriesArgument.h"
#include <emmintrin.h>
#include <initializer_list>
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

// The element-wise loops below take two bars at a time and choose without a
// branch: the sign of a price's change, or a condition over prices, is no
// pattern a branch predictor learns, and a mispredicted branch per bar costs
// more than the bar's whole work. The processor's maximum and minimum are
// exactly a > b ? a : b and a < b ? a : b (not-a-number and zeros of either
// sign included); a choice by a mask of all ones or zeros moves the chosen
// value's bits unchanged.

// MAX (LARGER) or MIN of two numbers as the element rule has it: the first
// when it is strictly larger (smaller), else the second.
template <bool LARGER>
inline __m128d Pick(__m128d a, __m128d b)
{
    return LARGER ? _mm_max_pd(a, b) : _mm_min_pd(a, b);
}

inline double Pick(bool bLarger, double a, double b)
{
    return bLarger ? LargerOf(a, b) : SmallerOf(a, b);
}

// MAX or MIN of bars 0 to n - 1 into r: no value where a series operand has
// none, else the element rule.
template <bool LARGER, bool A, bool B>
void PickBars(Lanes<A> a, Lanes<B> b, FormulaCell* r, int n)
{
    const __m128d none = _mm_set1_pd(FORMULA_NO_VALUE);
    int i = 0;
    for (; i + 1 < n; i += 2)
    {
        const __m128d x = a.Two(i);
        const __m128d y = b.Two(i);
        PutTwo(r, i, Choose(_mm_or_pd(a.Hole(x), b.Hole(y)), none, Pick<LARGER>(x, y)));
    }
    if (i < n)
    {
        const __m128d x = a.One(i);
        const __m128d y = b.One(i);
        PutOne(r, i, Choose(_mm_or_pd(a.Hole(x), b.Hole(y)), none, Pick<LARGER>(x, y)));
    }
}

template <bool LARGER>
void PickBars(const SeriesArgument& a, const SeriesArgument& b, FormulaCell* r, int n)
{
    if (a.IsSeries() && b.IsSeries())
        PickBars<LARGER>(Lanes<true>(a.Cells()), Lanes<true>(b.Cells()), r, n);
    else if (a.IsSeries())
        PickBars<LARGER>(Lanes<true>(a.Cells()), Lanes<false>(b.value), r, n);
    else
        PickBars<LARGER>(Lanes<false>(a.value), Lanes<true>(b.Cells()), r, n);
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
        const double va = EvaluateNodeValue(pExpr, apNodes[0], pContext);
        const double vb = EvaluateNodeValue(pExpr, apNodes[1], pContext);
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
    int nBoth = n;
    if (a.IsSeries() && b.IsSeries())
        nBoth = a.Count() < b.Count() ? a.Count() : b.Count();
    if (bLarger)
        PickBars<true>(a, b, r, nBoth);
    else
        PickBars<false>(a, b, r, nBoth);
    for (int i = nBoth; i < n; i++)
        r[i].value = FORMULA_NO_VALUE;
    return SeriesResult();
}

// IF over bars 0 to n - 1, where every series operand has a cell: a where
// the condition holds (a value other than 0), else b.
template <bool C, bool A, bool B>
void ChooseBars(Lanes<C> c, Lanes<A> a, Lanes<B> b, FormulaCell* r, int n)
{
    const __m128d none = _mm_set1_pd(FORMULA_NO_VALUE);
    const __m128d zero = _mm_setzero_pd();
    int i = 0;
    for (; i + 1 < n; i += 2)
    {
        const __m128d x = c.Two(i);
        const __m128d holds = _mm_and_pd(_mm_cmpneq_pd(x, none), _mm_cmpneq_pd(x, zero));
        PutTwo(r, i, Choose(holds, a.Two(i), b.Two(i)));
    }
    if (i < n)
    {
        const __m128d x = c.One(i);
        const __m128d holds = _mm_and_pd(_mm_cmpneq_pd(x, none), _mm_cmpneq_pd(x, zero));
        PutOne(r, i, Choose(holds, a.One(i), b.One(i)));
    }
}

template <bool C, bool A>
void ChooseBars(Lanes<C> c, Lanes<A> a, const SeriesArgument& b, FormulaCell* r, int n)
{
    if (b.IsSeries())
        ChooseBars(c, a, Lanes<true>(b.Cells()), r, n);
    else
        ChooseBars(c, a, Lanes<false>(b.value), r, n);
}

template <bool C>
void ChooseBars(Lanes<C> c, const SeriesArgument& a, const SeriesArgument& b, FormulaCell* r, int n)
{
    if (a.IsSeries())
        ChooseBars(c, Lanes<true>(a.Cells()), b, r, n);
    else
        ChooseBars(c, Lanes<false>(a.value), b, r, n);
}

void ChooseBars(const SeriesArgument& c, const SeriesArgument& a, const SeriesArgument& b, FormulaCell* r, int n)
{
    if (c.IsSeries())
        ChooseBars(Lanes<true>(c.Cells()), a, b, r, n);
    else
        ChooseBars(Lanes<false>(c.value), a, b, r, n);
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
        const double vc = EvaluateNodeValue(pExpr, apNodes[0], pContext);
        const double va = EvaluateNodeValue(pExpr, apNodes[1], pContext);
        const double vb = EvaluateNodeValue(pExpr, apNodes[2], pContext);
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
    // Bars where every series operand has a cell, then the rest (a bar past
    // a series has no value there).
    int nAll = n;
    for (const SeriesArgument* p : {&c, &a, &b})
    {
        if (p->IsSeries() && p->Count() < nAll)
            nAll = p->Count();
    }
    ChooseBars(c, a, b, r, nAll);
    for (int i = nAll; i < n; i++)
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
        const double v = EvaluateNodeValue(pExpr, pNode, pContext);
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
