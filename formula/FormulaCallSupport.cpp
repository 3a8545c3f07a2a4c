/*
 * Helpers for the built-in functions: they settle which data source a call reads, run small loops
 * over cells and numbers, and answer some built-ins with a constant. The loops trust the caller's
 * count, so each array must hold at least n elements. Null pointers are tested before use and lead
 * to a neutral result or to no work. The default source is shared state: a swap affects later
 * lookups that fall through to it.
 */
#include "formula/FormulaCallSupport.h"
#include "base/ExpressionBase.h"
#include "formula/FormulaOperand.h"
#include "formula/FormulaParamList.h"
#include "formula/KqDataSource.h"

CKqDataSource* GetCallDataSource(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                                 long* pStatus)
{
    UNUSED(pParams);
    UNUSED(pStatus);
    if (pContext != NULL && pContext->dataSource != NULL)
        return pContext->dataSource;
    if (pExpr != NULL)
    {
        CKqDataSource* pSource = pExpr->GetDataSource();
        if (pSource != NULL)
            return pSource;
    }
    CKqDataSource* pDefault = FormulaCurrentDataSource();
    if (pDefault != NULL && pDefault->GetSubSource(1) != NULL)
        return pDefault->GetSubSource(1);
    return pDefault;
}

CKqDataSource* SwapDefaultDataSource(CKqDataSource* pSource)
{
    // Read before the new source is set; passing the returned pointer to a second call restores
    // the former default.
    CKqDataSource* pOld = FormulaCurrentDataSource();
    SetFormulaDataSource(pSource);
    return pOld;
}

FormulaCell* GetGlobalDataColumn7()
{
    CKqDataSource* pSource = FormulaCurrentDataSource();
    return pSource != NULL ? pSource->GetDataArray(7) : NULL;
}

void FillCellValues(FormulaCell* pCells, int n, const FormulaCell& value)
{
    for (int i = 0; pCells != NULL && i < n; i++)
        pCells[i].value = value.value;
}

long double IntPower(double x, int n)
{
    // Negating as unsigned keeps n = -2147483648 valid: k becomes 2147483648 without signed
    // overflow.
    unsigned int k = n < 0 ? 0u - (unsigned int)n : (unsigned int)n;
    long double result = 1.0;
    long double base = x;
    // Each round squares base and uses it only where k has a bit set: n = 5 (binary 101)
    // multiplies in x and x^4. With n = 0 the result stays 1.
    while (k != 0)
    {
        if ((k & 1u) != 0)
            result *= base;
        base *= base;
        k >>= 1;
    }
    return n < 0 ? 1.0 / result : result;
}

FormulaCell MultiplyIntByCell(int n, const FormulaCell* pCell)
{
    return FormulaCell(pCell != NULL ? n * pCell->value : 0.0);
}

bool IntNotBelowCell(const FormulaCell* pCell, int n)
{
    // A null cell gives false, so false does not prove that n is below a value.
    return pCell != NULL && n >= pCell->value;
}

int* SetIfZero(int* p, int v)
{
    if (p != NULL && *p == 0)
        *p = v;
    return p;
}

void GetHighLowRange(const FormulaCell* pHighs, const FormulaCell* pLows, int n, float* pHigh, float* pLow)
{
    // The caller must set *pHigh and *pLow beforehand, because the loop compares against them.
    if (pHighs == NULL || pLows == NULL || pHigh == NULL || pLow == NULL)
        return;
    for (int i = 0; i < n; i++)
    {
        if (pHighs[i].value > *pHigh)
            *pHigh = (float)pHighs[i].value;
        if (pLows[i].value < *pLow)
            *pLow = (float)pLows[i].value;
    }
    // The limits apply even when n is 0; a lowest value of 0 comes out as 0.001.
    if (*pHigh > 200000.0f)
        *pHigh = 200000.0f;
    if (*pLow < 0.001f)
        *pLow = 0.001f;
}

void FillIntsNoValue(int* p, int n)
{
    for (int i = 0; p != NULL && i < n; i++)
        p[i] = 2147483647;
}

namespace {

FormulaCell NoValueFrom(FormulaParamList* pParams, long* pStatus, int nNeeded)
{
    // *pStatus is written only when arguments are lacking, and the returned value is the same
    // either way.
    if (pParams == NULL || pParams->GetCount() < nNeeded)
    {
        if (pStatus != NULL)
            *pStatus = 0;
    }
    return FormulaCell(FORMULA_NO_VALUE);
}

} // namespace

FormulaCell FixedNoValue(CExpressionBase*, FormulaParamList*, FormulaOperand*, long*)
{
    return FormulaCell(FORMULA_NO_VALUE);
}

FormulaCell FixedArrayMark(CExpressionBase*, FormulaParamList*, FormulaOperand*, long*)
{
    return FormulaCell(FORMULA_ARRAY_MARK);
}

FormulaCell FixedZero(CExpressionBase*, FormulaParamList*, FormulaOperand*, long*)
{
    return FormulaCell(0.0);
}

FormulaCell FixedNoValueFrom2(CExpressionBase*, FormulaParamList* pParams, FormulaOperand*, long* pStatus)
{
    return NoValueFrom(pParams, pStatus, 2);
}

FormulaCell FixedNoValueFrom4(CExpressionBase*, FormulaParamList* pParams, FormulaOperand*, long* pStatus)
{
    return NoValueFrom(pParams, pStatus, 4);
}

FormulaCell FixedNoValueFrom3(CExpressionBase*, FormulaParamList* pParams, FormulaOperand*, long* pStatus)
{
    return NoValueFrom(pParams, pStatus, 3);
}

FormulaCell FixedNoValueFrom1(CExpressionBase*, FormulaParamList* pParams, FormulaOperand*, long* pStatus)
{
    return NoValueFrom(pParams, pStatus, 1);
}
