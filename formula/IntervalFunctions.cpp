// The interval built-ins: one figure over the last N bars of the formula's
// own data source (expr's; neither the context's nor the default). N is
// the first argument: read from its node when that is a number, evaluated
// otherwise (a series gives its value at the last bar); without argument
// each function has its default. The reports call these with a parameter
// list of one number node that they rewrite per security; the two date
// functions mark their result as a date by leaving -30000 in the status.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaParamList.h"
#include "formula/IntervalStatistics.h"
#include "formula/KqDataSource.h"
#include "formula/SeriesArgument.h"

namespace {

const long INTERVAL_DATE_STATUS = -30000;

enum LengthDefault
{
    LENGTH_BAR_COUNT,   // every bar
    LENGTH_FIVE,        // five bars
    LENGTH_NOT_READ,    // the function reads no argument
};

// The formula's data source with its bars, and the interval length.
struct IntervalCall
{
    CKqDataSource* source = NULL;
    IntervalBars bars;
    long n = 0;

    // False when the call has no result: no expression, no data source,
    // or an evaluated length without value.
    bool Begin(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext, LengthDefault length)
    {
        source = pExpr != NULL ? pExpr->GetDataSource() : NULL;
        if (source == NULL)
            return false;
        bars.count = source->GetBarCount() > 0 ? source->GetBarCount() : 0;
        bars.open = source->GetDataArray(DATA_ID_OPEN);
        bars.high = source->GetDataArray(DATA_ID_HIGH);
        bars.low = source->GetDataArray(DATA_ID_LOW);
        bars.close = source->GetDataArray(DATA_ID_CLOSE);
        bars.volume = source->GetDataArray(DATA_ID_VOLUME);
        bars.amount = source->GetDataArray(DATA_ID_AMOUNT);
        bars.date = source->GetDataArray(DATA_ID_DATE);
        n = length == LENGTH_FIVE ? 5 : bars.count;
        if (length == LENGTH_NOT_READ)
            return true;
        FormulaNode* pNode = pParams != NULL ? pParams->GetAt(0) : NULL;
        if (pNode == NULL)
            return true;
        if (pNode->code == FNODE_NUMBER)
        {
            n = TruncBars(pNode->value.number);
            return true;
        }
        SeriesArgument argument(pContext);
        argument.Evaluate(pExpr, pNode);
        const double d = argument.IsSeries() ? argument.At(argument.Count() - 1) : argument.value;
        if (!IsFormulaValueValid(d) || d == FORMULA_ARRAY_MARK)
            return false;
        n = TruncBars(d);
        return true;
    }

    void ReadCapital() { bars.capital100 = source->GetCapitalField100().value; }
};

FormulaCell Number(double d)
{
    return FormulaCell(d);
}

} // namespace

FORMULA_BUILTIN(FnBetweenOpen)
{
    (void)pStatus;
    IntervalCall call;
    return Number(call.Begin(pExpr, pParams, pContext, LENGTH_BAR_COUNT) ? TailOpen(call.bars, call.n)
                                                                           : FORMULA_NO_VALUE);
}

FORMULA_BUILTIN(FnBetweenClose)
{
    (void)pStatus;
    IntervalCall call;
    return Number(call.Begin(pExpr, pParams, pContext, LENGTH_NOT_READ) ? TailClose(call.bars) : FORMULA_NO_VALUE);
}

FORMULA_BUILTIN(FnBetweenHigh)
{
    (void)pStatus;
    IntervalCall call;
    return Number(call.Begin(pExpr, pParams, pContext, LENGTH_BAR_COUNT) ? TailHigh(call.bars, call.n)
                                                                           : FORMULA_NO_VALUE);
}

FORMULA_BUILTIN(FnBetweenLow)
{
    (void)pStatus;
    IntervalCall call;
    return Number(call.Begin(pExpr, pParams, pContext, LENGTH_BAR_COUNT) ? TailLow(call.bars, call.n)
                                                                           : FORMULA_NO_VALUE);
}

FORMULA_BUILTIN(FnBetweenVol)
{
    (void)pStatus;
    IntervalCall call;
    return Number(call.Begin(pExpr, pParams, pContext, LENGTH_BAR_COUNT)
                      ? TailSum(call.bars.volume, call.bars.count, call.n)
                      : FORMULA_NO_VALUE);
}

FORMULA_BUILTIN(FnBetweenAmount)
{
    (void)pStatus;
    IntervalCall call;
    return Number(call.Begin(pExpr, pParams, pContext, LENGTH_BAR_COUNT)
                      ? TailSum(call.bars.amount, call.bars.count, call.n)
                      : FORMULA_NO_VALUE);
}

FORMULA_BUILTIN(FnBetweenBeginDate)
{
    if (pStatus != NULL)
        *pStatus = INTERVAL_DATE_STATUS;
    IntervalCall call;
    return Number(call.Begin(pExpr, pParams, pContext, LENGTH_BAR_COUNT) ? TailBeginDate(call.bars, call.n)
                                                                           : FORMULA_NO_VALUE);
}

FORMULA_BUILTIN(FnBetweenEndDate)
{
    if (pStatus != NULL)
        *pStatus = INTERVAL_DATE_STATUS;
    IntervalCall call;
    return Number(call.Begin(pExpr, pParams, pContext, LENGTH_NOT_READ) ? TailEndDate(call.bars) : FORMULA_NO_VALUE);
}

FORMULA_BUILTIN(FnZhangDieFuDu)
{
    (void)pStatus;
    IntervalCall call;
    return Number(call.Begin(pExpr, pParams, pContext, LENGTH_BAR_COUNT) ? TailChange(call.bars, call.n)
                                                                           : FORMULA_NO_VALUE);
}

FORMULA_BUILTIN(FnZhengDangFuDu)
{
    (void)pStatus;
    IntervalCall call;
    return Number(call.Begin(pExpr, pParams, pContext, LENGTH_BAR_COUNT) ? TailAmplitude(call.bars, call.n)
                                                                           : FORMULA_NO_VALUE);
}

FORMULA_BUILTIN(FnHuanShouLv)
{
    (void)pStatus;
    IntervalCall call;
    if (!call.Begin(pExpr, pParams, pContext, LENGTH_BAR_COUNT))
        return Number(FORMULA_NO_VALUE);
    call.ReadCapital();
    return Number(TailTurnover(call.bars, call.n));
}

FORMULA_BUILTIN(FnBetweenShiChangBiLi)
{
    (void)pStatus;
    IntervalCall call;
    if (!call.Begin(pExpr, pParams, pContext, LENGTH_BAR_COUNT))
        return Number(FORMULA_NO_VALUE);
    call.ReadCapital();
    return Number(TailTurnover(call.bars, call.n, true));
}

FORMULA_BUILTIN(FnQiangDu)
{
    (void)pStatus;
    IntervalCall call;
    return Number(call.Begin(pExpr, pParams, pContext, LENGTH_FIVE)
                      ? TailStrength(call.bars.close, call.bars.count, call.n)
                      : FORMULA_NO_VALUE);
}

FORMULA_BUILTIN(FnLiangBiFuDu)
{
    (void)pStatus;
    IntervalCall call;
    return Number(call.Begin(pExpr, pParams, pContext, LENGTH_BAR_COUNT) ? TailVolumeRatio(call.bars, call.n)
                                                                           : FORMULA_NO_VALUE);
}
