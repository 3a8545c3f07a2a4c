// ASKPRICE, ASKVOL, BIDPRICE, BIDVOL, BUYVOL, SELLVOL and DYNAINFO: one
// figure of the live quote of the call's security, read by field id through
// the data source (one number, not a series; every call reads the quote
// afresh).
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "formula/FormulaCallSupport.h"
#include "formula/FormulaEvaluator.h"
#include "formula/FormulaOperand.h"
#include "formula/FormulaParamList.h"
#include "formula/KqDataSource.h"
#include <math.h>

namespace {

// Field ids of the order-book levels 1 to 3.
const int BID_PRICE_IDS[3] = {28, 29, 30};
const int BID_VOLUME_IDS[3] = {25, 26, 27};
const int ASK_PRICE_IDS[3] = {34, 35, 36};
const int ASK_VOLUME_IDS[3] = {31, 32, 33};
const int FIELD_BUY_VOLUME = 23;
const int FIELD_SELL_VOLUME = 22;

// A number truncated toward zero, held within the 32-bit range (a value
// outside it names no field).
int TruncField(double d)
{
    if (d != d)
        return 0;
    if (d >= 2147483647.0)
        return 2147483647;
    if (d <= -2147483648.0)
        return (int)-2147483647 - 1;
    return (int)trunc(d);
}

// The argument of a one-argument quote function truncated toward zero;
// false (with the result) when the call has no answer.
bool QuoteArgument(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext, long* pStatus,
                   CKqDataSource** ppSource, int* pnArgument, FormulaCell* pResult)
{
    *pResult = FormulaCell(FORMULA_NO_VALUE);
    if (pParams == NULL || pParams->GetCount() <= 0)
    {
        if (pStatus != NULL)
            *pStatus = 0;
        return false;
    }
    FormulaNode* pNode = pParams->GetAt(0);
    CKqDataSource* pSource = GetCallDataSource(pExpr, pParams, pContext, pStatus);
    if (pSource == NULL || pNode == NULL || pExpr == NULL)
        return false;
    FormulaOperand child(pContext);
    *pnArgument = TruncField(EvaluateNodeValue(pExpr, pNode, &child));
    *ppSource = pSource;
    return true;
}

FormulaCell OrderBookLevel(const int (&anIds)[3], CExpressionBase* pExpr, FormulaParamList* pParams,
                           FormulaOperand* pContext, long* pStatus)
{
    CKqDataSource* pSource = NULL;
    int nLevel = 0;
    FormulaCell result;
    if (!QuoteArgument(pExpr, pParams, pContext, pStatus, &pSource, &nLevel, &result))
        return result;
    if (nLevel < 1 || nLevel > 3)
        return FormulaCell(FORMULA_NO_VALUE);
    return pSource->GetQuoteField(anIds[nLevel - 1], 0, NULL);
}

FormulaCell DayVolume(int nFieldId, CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                      long* pStatus)
{
    CKqDataSource* pSource = GetCallDataSource(pExpr, pParams, pContext, pStatus);
    if (pSource == NULL)
        return FormulaCell(FORMULA_NO_VALUE);
    return pSource->GetQuoteField(nFieldId, 0, NULL);
}

} // namespace

FORMULA_BUILTIN(FnBidPrice)
{
    return OrderBookLevel(BID_PRICE_IDS, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnBidVol)
{
    return OrderBookLevel(BID_VOLUME_IDS, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnAskPrice)
{
    return OrderBookLevel(ASK_PRICE_IDS, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnAskVol)
{
    return OrderBookLevel(ASK_VOLUME_IDS, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnBuyVol)
{
    return DayVolume(FIELD_BUY_VOLUME, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnSellVol)
{
    return DayVolume(FIELD_SELL_VOLUME, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnDynaInfo)
{
    CKqDataSource* pSource = NULL;
    int nFieldId = 0;
    FormulaCell result;
    if (!QuoteArgument(pExpr, pParams, pContext, pStatus, &pSource, &nFieldId, &result))
        return result;
    // Any id: those outside the quote's table read as the missing value.
    return pSource->GetQuoteField(nFieldId, 0, NULL);
}
