// The built-ins that compute nothing: formulas written with their names
// compile and see a fixed result. None reads its arguments or any data,
// and none writes the context.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"

// ADVANCE, DECLINE, EXTDATA, ISBUYORDER, the trigonometric and exponential
// names, COST, PEAK, SAR, SARTURN, TROUGH, TROUGHBARS, WINNER, ZIG,
// INDEXADV, INDEXDEC and VOLUNIT: a successful 0 (a flat zero line).
FORMULA_BUILTIN(FnZeroPlaceholder)
{
    (void)pExpr;
    (void)pParams;
    (void)pContext;
    if (pStatus != NULL)
        *pStatus = -1;
    return FormulaCell(0.0);
}

// PEAKBARS and STICKLINE: no value; the call still counts as successful
// (PEAKBARS supplies no series, so it gives no series mark either).
FORMULA_BUILTIN(FnNoValuePlaceholder)
{
    (void)pExpr;
    (void)pParams;
    (void)pContext;
    (void)pStatus;
    return FormulaCell(FORMULA_NO_VALUE);
}

// PROFFIN: no result.
FORMULA_BUILTIN(FnProfFin)
{
    (void)pExpr;
    (void)pParams;
    (void)pContext;
    if (pStatus != NULL)
        *pStatus = 0;
    return FormulaCell(FORMULA_NO_VALUE);
}

// CENTERPRICE: asks the formula for its data source and gives no value.
FORMULA_BUILTIN(FnCenterPrice)
{
    (void)pParams;
    (void)pContext;
    (void)pStatus;
    if (pExpr != NULL)
        (void)pExpr->GetDataSource();
    return FormulaCell(FORMULA_NO_VALUE);
}
