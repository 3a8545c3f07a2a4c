// OPEN, HIGH, LOW, CLOSE, VOL, AMOUNT, NETVALUE: one series of the call's
// data source, lent whole (nothing copied) or read at the context's bar.
#include "formula/BuiltinFunctions.h"
#include "formula/FormulaCallSupport.h"
#include "formula/FormulaOperand.h"
#include "formula/KqDataSource.h"

namespace {

// Gives either one bar's number or the whole series through pContext, depending on
// FORMULA_OPERAND_PER_BAR. Without a source, a series or a context the result is no value.
FormulaCell LendSeries(int nId, CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                       long* pStatus)
{
    CKqDataSource* pSource = GetCallDataSource(pExpr, pParams, pContext, pStatus);
    FormulaCell* pCells = pSource != NULL ? pSource->GetDataArray(nId) : NULL;
    if (pCells == NULL || pContext == NULL)
        return FormulaCell(FORMULA_NO_VALUE);
    const long nBars = pSource->GetBarCount();
    // With 5 bars, index 4 reads the last cell, while -1 and 5 give no value.
    if (pContext->TestFlags(FORMULA_OPERAND_PER_BAR))
        return FormulaCell(pContext->index >= 0 && pContext->index < nBars ? pCells[pContext->index].value
                                                                            : FORMULA_NO_VALUE);
    // The context lets go of its old array before the pointer is overwritten. The flag then marks
    // the new cells as the data source's, which must outlive their use here.
    pContext->ReleaseArray();
    pContext->AddFlags(FORMULA_OPERAND_BORROWED);
    pContext->array = pCells;
    pContext->count = nBars;
    // The mark is no number: it tells the caller to look in the context's array.
    return FormulaCell(FORMULA_ARRAY_MARK);
}

} // namespace

FORMULA_BUILTIN(FnOpen)
{
    return LendSeries(DATA_ID_OPEN, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnHigh)
{
    return LendSeries(DATA_ID_HIGH, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnLow)
{
    return LendSeries(DATA_ID_LOW, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnClose)
{
    return LendSeries(DATA_ID_CLOSE, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnVol)
{
    return LendSeries(DATA_ID_VOLUME, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnAmount)
{
    return LendSeries(DATA_ID_AMOUNT, pExpr, pParams, pContext, pStatus);
}

// Takes the same path as the other series; only the data id differs.
FORMULA_BUILTIN(FnNetValue)
{
    return LendSeries(DATA_ID_EIGHTH, pExpr, pParams, pContext, pStatus);
}
