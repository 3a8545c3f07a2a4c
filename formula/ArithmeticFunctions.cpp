// CROSS, MOD, NOT, REVERSE, SGN, LN, LOG and POW.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "formula/FormulaCallSupport.h"
#include "formula/FormulaEvaluator.h"
#include "formula/FormulaParamList.h"
#include "formula/SeriesArgument.h"
#include <math.h>

namespace {

// A number held within the 32-bit integer range.
inline double ClampToInt(double d)
{
    // NaN is the only value unequal to itself. It fails both range comparisons below, so without
    // this line it would come back unchanged into the integer casts of the callers, where its
    // conversion is undefined.
    if (d != d)
        return 0.0;
    return d > 2147483647.0 ? 2147483647.0 : (d < -2147483648.0 ? -2147483648.0 : d);
}

// The remainder of the truncating integer division of trunc(a) by
// trunc(b) (the sign of a's); false when trunc(b) is 0.
bool IntRemainder(double a, double b, double* pOut)
{
    // Clamping comes before the cast because converting an out-of-range double is undefined. 64
    // bits keep -2147483648 % -1 in range, which would overflow in 32.
    const long long nA = (long long)trunc(ClampToInt(a));
    const long long nB = (long long)trunc(ClampToInt(b));
    // The test is on the truncated divisor, so 0.5 counts as 0 too. With a = -7.9 and b = 3.2 the
    // division is -7 by 3 and the remainder -1.
    if (nB == 0)
        return false;
    *pOut = (double)(nA % nB);
    return true;
}

enum SignKind
{
    SIGN_NOT,
    SIGN_REVERSE,
    SIGN_SGN,
};

// The shared walk of NOT, REVERSE and SGN: kind picks the operation applied to each bar that has a
// value.
FormulaCell SignFunction(SignKind kind, CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                         long* pStatus)
{
    FormulaNode* pNode = NULL;
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 1, &pNode, NULL))
        return NoResult();
    SeriesArgument x(pContext);
    if (!x.EvaluateSeries(pExpr, pNode, pContext))
        return NoResult();
    const FormulaCell* s = x.Cells();
    // Taken only after EvaluateSeries has succeeded: unlike the other functions here, this one
    // makes no SizeResult call of its own before writing.
    FormulaCell* r = pContext->array;
    for (int i = 0; i < x.Count(); i++)
    {
        const double d = s[i].value;
        if (!HasValue(d))
            continue;
        switch (kind)
        {
        case SIGN_NOT:
            r[i].value = d == 0.0 ? 1.0 : 0.0;
            break;
        case SIGN_REVERSE:
            // A value of 0.0 becomes negative zero. It still compares equal to 0, but the row
            // checks in BlockedExtremes.h refuse a series that holds one.
            r[i].value = -d;
            break;
        case SIGN_SGN:
            r[i].value = d > 0.0 ? 1.0 : (d < 0.0 ? -1.0 : 0.0);
            break;
        }
    }
    return SeriesResult();
}

// LN (dLogBase 1) and LOG (dLogBase ln 10): the logarithm of every
// positive value.
FormulaCell Logarithm(double dLogBase, CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                      long* pStatus)
{
    FormulaNode* pNode = NULL;
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 1, &pNode, NULL))
        return NoResult();
    SeriesArgument x(pContext);
    x.Evaluate(pExpr, pNode);
    if (!x.IsSeries())
    {
        // A single number that has no logarithm ends the call without a result, whereas in a
        // series only the bar concerned is passed over.
        if (!HasValue(x.value) || x.value <= 0.0)
            return NoResult();
        // Dividing by 1.0 changes no bit, so LN keeps the exact result of log. For LOG, 100 gives
        // ln 100 / ln 10, which is 2.
        return FormulaCell(log(x.value) / dLogBase);
    }
    if (!SizeResult(pContext, x.Count()))
        return NoResult();
    const FormulaCell* s = x.Cells();
    FormulaCell* r = pContext->array;
    for (int i = 0; i < x.Count(); i++)
    {
        if (HasValue(s[i].value) && s[i].value > 0.0)
            r[i].value = log(s[i].value) / dLogBase;
    }
    return SeriesResult();
}

} // namespace

// Gives 1 at a bar where the first argument goes from strictly below the second to strictly above
// it since the bar before, else 0. Touching is not crossing: 9, 10, 11 against a constant 10 gives
// no 1, since neither pair of neighbouring bars has both strict inequalities.
FORMULA_BUILTIN(FnCross)
{
    FormulaNode* apNodes[2];
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 2, apNodes, NULL))
        return NoResult();
    SeriesArgument a(pContext);
    SeriesArgument b(pContext);
    a.Evaluate(pExpr, apNodes[0]);
    b.Evaluate(pExpr, apNodes[1]);
    // Two plain numbers have no previous bar to compare with.
    if (!a.IsSeries() && !b.IsSeries())
        return NoResult();
    const int n = a.Count() > b.Count() ? a.Count() : b.Count();
    if (!SizeResult(pContext, n))
        return NoResult();
    FormulaCell* r = pContext->array;
    if (a.IsSeries() && b.IsSeries())
    {
        const int sa = FirstValidIndex(a.Cells(), a.Count());
        const int sb = FirstValidIndex(b.Cells(), b.Count());
        // Each test reads bar i - 1, so the walk starts one after the later of the two first valid
        // bars: with 3 and 5 it starts at 6.
        for (int i = (sa > sb ? sa : sb) + 1; i < n; i++)
        {
            const double a0 = a.At(i - 1), b0 = b.At(i - 1), a1 = a.At(i), b1 = b.At(i);
            if (HasValue(a0) && HasValue(b0) && HasValue(a1) && HasValue(b1))
                r[i].value = a0 < b0 && a1 > b1 ? 1.0 : 0.0;
        }
        return SeriesResult();
    }
    // From here on exactly one argument is a series; s is that one and c the number on the other
    // side.
    const bool bSeriesFirst = a.IsSeries();
    const SeriesArgument& s = bSeriesFirst ? a : b;
    const double c = bSeriesFirst ? b.value : a.value;
    if (!bSeriesFirst && c == FORMULA_ARRAY_MARK)
        return SeriesResult();
    const FormulaCell* p = s.Cells();
    for (int i = FirstValidIndex(p, s.Count()) + 1; i < s.Count(); i++)
    {
        const double d0 = p[i - 1].value, d1 = p[i].value;
        if (!HasValue(d0) || !HasValue(d1))
            continue;
        // With the number first the comparisons turn round, since c rises above the series when
        // the series falls below c: CROSS(10, s) gives 1 where s goes from 11 to 9.
        r[i].value = (bSeriesFirst ? d0 < c && d1 > c : d0 > c && d1 < c) ? 1.0 : 0.0;
    }
    return SeriesResult();
}

FORMULA_BUILTIN(FnMod)
{
    FormulaNode* apNodes[2];
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 2, apNodes, NULL, false))
        return NoResult();
    SeriesArgument a(pContext);
    SeriesArgument b(pContext);
    a.Evaluate(pExpr, apNodes[0]);
    b.Evaluate(pExpr, apNodes[1]);
    double d = 0.0;
    // In per-bar mode both arguments are evaluated again as single values, and the answer is one
    // number instead of a series.
    if (pContext->TestFlags(FORMULA_OPERAND_PER_BAR))
    {
        const double va = EvaluateNodeValue(pExpr, apNodes[0], pContext);
        const double vb = EvaluateNodeValue(pExpr, apNodes[1], pContext);
        return HasValue(va) && HasValue(vb) && IntRemainder(va, vb, &d) ? FormulaCell(d) : NoResult();
    }
    if (!a.IsSeries() && !b.IsSeries())
        return HasValue(a.value) && HasValue(b.value) && IntRemainder(a.value, b.value, &d) ? FormulaCell(d) : NoResult();
    // The result is as long as the longer argument; a plain number is repeated for every bar.
    const int n = a.Count() > b.Count() ? a.Count() : b.Count();
    if (!SizeResult(pContext, n))
        return NoResult();
    FormulaCell* r = pContext->array;
    for (int i = 0; i < n; i++)
    {
        const double va = a.IsSeries() ? a.At(i) : a.value;
        const double vb = b.IsSeries() ? b.At(i) : b.value;
        // The first argument is the same number at every bar, so once it is the mark no later bar
        // can differ and the walk ends.
        if (va == FORMULA_ARRAY_MARK && !a.IsSeries())
            break;
        // A divisor that truncates to 0 skips just its own bar; the walk goes on.
        if (HasValue(va) && HasValue(vb) && IntRemainder(va, vb, &d))
            r[i].value = d;
    }
    return SeriesResult();
}

FORMULA_BUILTIN(FnNot)
{
    return SignFunction(SIGN_NOT, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnReverse)
{
    return SignFunction(SIGN_REVERSE, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnSgn)
{
    return SignFunction(SIGN_SGN, pExpr, pParams, pContext, pStatus);
}

// The exact natural logarithm (not a logarithm to a rounded base of e).
FORMULA_BUILTIN(FnLn)
{
    return Logarithm(1.0, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnLog)
{
    return Logarithm(log(10.0), pExpr, pParams, pContext, pStatus);
}

// Raises the first argument to a whole power. The exponent is one number for the entire call,
// evaluated before the base, even when the base is a series.
FORMULA_BUILTIN(FnPow)
{
    if (pParams == NULL || pParams->GetCount() <= 0)
    {
        *pStatus = 0;
        return NoResult();
    }
    FormulaNode* pX = pParams->GetAt(0);
    FormulaNode* pN = pParams->GetAt(1);
    if (pX == NULL || pN == NULL || pContext == NULL || pExpr == NULL)
        return NoResult();
    const double dN = EvaluateNodeValue(pExpr, pN, pContext);
    // Evaluating the exponent may leave an array on the shared context. It is released before the
    // base is evaluated with that same context.
    if (pContext->array != NULL)
        pContext->ReleaseArray();
    // The fraction is dropped toward zero: 2.9 squares, and 0.5 becomes 0. The clamp keeps the
    // cast to int within range.
    const int k = (int)trunc(ClampToInt(dN));
    FormulaNode* apNodes[1];
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 1, apNodes, NULL))
        return NoResult();
    SeriesArgument x(pContext);
    x.Evaluate(pExpr, pX);
    // A single number goes through IntPower, a series through pow below, so a change to how powers
    // are taken concerns both paths.
    if (!x.IsSeries())
        return HasValue(x.value) ? FormulaCell((double)IntPower(x.value, k)) : NoResult();
    if (!SizeResult(pContext, x.Count()))
        return NoResult();
    const FormulaCell* s = x.Cells();
    FormulaCell* r = pContext->array;
    for (int i = 0; i < x.Count(); i++)
    {
        if (HasValue(s[i].value))
            r[i].value = pow(s[i].value, (double)k);
    }
    return SeriesResult();
}
