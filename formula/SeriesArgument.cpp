/*
 * Carries out the opening steps of a series built-in: the call is checked and its nodes fetched,
 * the arguments are evaluated into child contexts, and the caller's result array is sized. Each
 * step relies on the one before it, so the combined forms stop at the first that fails. Periods
 * are bounded before they become whole bars.
 */
#include "formula/SeriesArgument.h"
#include "base/ExpressionBase.h"
#include "formula/FormulaCallSupport.h"
#include "formula/FormulaEvaluator.h"
#include "formula/FormulaParamList.h"
#include "formula/KqDataSource.h"
#include <math.h>

namespace {

const double BAR_LIMIT = 1e9;

} // namespace

int FirstValidIndex(const FormulaCell* pCells, int nCount)
{
    if (pCells == NULL || nCount <= 0)
        return 0;
    int i = 0;
    while (i < nCount && pCells[i].value == FORMULA_NO_VALUE)
        i++;
    return i;
}

double LimitBars(double d)
{
    // NaN passes both limit tests below, and converting it to int in TruncBars would be undefined.
    if (d != d)
        return 0.0;
    if (d > BAR_LIMIT)
        return BAR_LIMIT;
    if (d < -BAR_LIMIT)
        return -BAR_LIMIT;
    return d;
}

int TruncBars(double d)
{
    // The limit comes before the cast, which is undefined beyond int's range: -2.7 gives -2, and
    // 5e12 gives 1000000000.
    return (int)trunc(LimitBars(d));
}

void SeriesArgument::Evaluate(CExpressionBase* pExpr, FormulaNode* pNode)
{
    value = EvaluateNodeValue(pExpr, pNode, &context);
    // IsSeries tests only the array pointer, so an array without cells must go or it would count
    // as a series.
    if (context.array != NULL && context.count <= 0)
        context.ReleaseArray();
}

bool SeriesArgument::EvaluateSeries(CExpressionBase* pExpr, FormulaNode* pNode, FormulaOperand* pResult)
{
    Evaluate(pExpr, pNode);
    return value != FORMULA_NO_VALUE && IsSeries() && SizeResult(pResult, Count());
}

bool BeginSeriesCall(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext, long* pStatus,
                     int nNodes, FormulaNode** ppNodes, CKqDataSource** ppSource, bool bNeedBars)
{
    if (pParams == NULL || pParams->GetCount() <= 0)
    {
        if (pStatus != NULL)
            *pStatus = 0;
        return false;
    }
    for (int i = 0; i < nNodes; i++)
    {
        // Nodes are stored as they are found, so a failed call can leave ppNodes partly filled.
        ppNodes[i] = pParams->GetAt(i);
        if (ppNodes[i] == NULL)
            return false;
    }
    if (pContext == NULL || pExpr == NULL)
        return false;
    CKqDataSource* pSource = GetCallDataSource(pExpr, pParams, pContext, pStatus);
    if (pSource == NULL || (bNeedBars && pSource->GetBarCount() <= 0))
        return false;
    if (ppSource != NULL)
        *ppSource = pSource;
    return true;
}

bool SizeResult(FormulaOperand* pContext, int n)
{
    pContext->SetArraySize(n, FormulaCell(FORMULA_NO_VALUE));
    return pContext->array != NULL && pContext->count == n;
}

bool SeriesPair::Evaluate(CExpressionBase* pExpr, FormulaNode* pX, FormulaNode* pP)
{
    x.Evaluate(pExpr, pX);
    p.Evaluate(pExpr, pP);
    // A number counts 0 bars, so 100 bars paired with a number give n = 100.
    n = x.Count() > p.Count() ? x.Count() : p.Count();
    return x.IsSeries() || p.IsSeries();
}

bool SeriesPair::Start(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext, long* pStatus)
{
    FormulaNode* apNodes[2];
    return BeginSeriesCall(pExpr, pParams, pContext, pStatus, 2, apNodes, NULL) &&
           Evaluate(pExpr, apNodes[0], apNodes[1]) && SizeResult(pContext, n);
}

bool SeriesPair::StartUnfilled(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                               long* pStatus)
{
    FormulaNode* apNodes[2];
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 2, apNodes, NULL) ||
        !Evaluate(pExpr, apNodes[0], apNodes[1]))
        return false;
    pContext->SizeArray(n);
    return pContext->array != NULL && pContext->count == n;
}
