// ReportColumnCall: a report column computed by a built-in function: the
// column's callback calls the implementation with the column's parameter
// list (the user data) over the calculated security's data source (the
// context), status preset to 1, and hands a status of -30000 (a date) on
// as the result code.
#pragma once
#include "calc/ReportColumnSet.h"
#include "formula/FormulaFunctionImpl.h"
#include "formula/FormulaOperand.h"
#include "formula/SourceBoundExpression.h"

template <FormulaFunctionImpl IMPL>
double* ReportColumnCall(double* pOut, void* pContext, void* pUserData, void*, long* pnCode)
{
    CSourceBoundExpression expr((CKqDataSource*)pContext);
    FormulaOperand context((DWORD)FORMULA_OPERAND_PER_BAR);
    long nStatus = 1;
    *pOut = IMPL(&expr, (FormulaParamList*)pUserData, &context, &nStatus).value;
    if (pnCode != NULL && nStatus != 1)
        *pnCode = nStatus;
    return pOut;
}
