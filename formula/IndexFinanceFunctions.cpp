// INDEXO, INDEXH, INDEXL, INDEXC, INDEXV, INDEXA: the bars of the market
// index lined up by date with the call's security; CAPITAL, FINANCE: the
// tradable capital and one figure of the security's finance record;
// PROFFINON and BLOCKCALC: a finance-statement column of the security or
// averaged over a block, as a series of report dates.
#include "formula/BuiltinFunctions.h"
#include "base/AddressField.h"
#include "base/ExpressionBase.h"
#include "base/StockInfoRecord.h"
#include "formula/FormulaCallSupport.h"
#include "formula/FormulaEvaluator.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaOperand.h"
#include "formula/FormulaParamList.h"
#include "formula/KqDataSource.h"
#include "formula/SeriesArgument.h"

namespace {

const WORD INDEX_REQUEST_TYPE = 0x0412;

// The index series of the data id, whole or at the context's bar. The index
// is loaded afresh on every call, lined up with the call's security.
FormulaCell IndexSeries(int nId, CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                        long* pStatus)
{
    // A temporary source for the index is loaded against pSource's bars and its values are copied
    // out before the return, because the arrays go with the local source.
    CKqDataSource* pSource = GetCallDataSource(pExpr, pParams, pContext, pStatus);
    if (pSource == NULL || pContext == NULL)
        return FormulaCell(FORMULA_NO_VALUE);
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    request.wRequestType = INDEX_REQUEST_TYPE;
    SetStockCode(request.key, "1A0001");
    // The index bars of the security's own period.
    const DataRequestRecord* pOwn = pSource->GetRequest();
    // A request without a period type (0) falls back to the source's own period, so the index bars
    // are asked for at the interval of the security's bars.
    request.wPeriodType = pOwn != NULL && pOwn->wPeriodType != 0 ? pOwn->wPeriodType : (WORD)pSource->GetPeriodType();
    CKqDataSource index(&request, DATA_SOURCE_DEFAULT_FLAGS);
    // The reference has to be set before the load: it gives the dates the index bars are matched
    // to, and a reference of MARKET_TYPE_SZ turns the code 1A0001 into 2A01.
    index.SetReferenceSource(pSource);
    index.LoadIndexData("");
    // The load's return code is not needed here: after a failed load this fresh source has no
    // arrays, so GetDataArray gives null and the call has no value.
    const FormulaCell* pSeries = index.GetDataArray(nId);
    const int nBars = (int)index.GetBarCount();
    if (pSeries == NULL)
        return FormulaCell(FORMULA_NO_VALUE);
    // One bar is asked for. The aligned index has one cell per bar of the security, so the
    // context's index fits both; an index outside 0 .. nBars - 1 gives no value.
    if (pContext->TestFlags(FORMULA_OPERAND_PER_BAR))
        return FormulaCell(pContext->index >= 0 && pContext->index < nBars ? pSeries[pContext->index].value
                                                                            : FORMULA_NO_VALUE);
    pContext->SetArraySize(nBars, FormulaCell(FORMULA_NO_VALUE));
    // Nothing is copied when SetArraySize left no array, and the loop stops at the shorter of the
    // two lengths.
    for (int i = 0; pContext->array != NULL && i < nBars && i < pContext->count; i++)
        pContext->array[i].value = pSeries[i].value;
    // The mark tells the caller that the result is the array in pContext and not this number.
    return FormulaCell(FORMULA_ARRAY_MARK);
}

// The text of a string-literal argument, or empty.
CString TextOf(const FormulaNode* pNode)
{
    return pNode != NULL ? pNode->GetText() : CString();
}

// The number of argument n (counted from 0), or 0.0 when there is none;
// a text argument is not evaluated.
double NumberOf(CExpressionBase* pExpr, FormulaParamList* pParams, int n, const FormulaOperand* pContext)
{
    FormulaNode* pNode = pParams->GetAt(n);
    if (pNode == NULL || (pNode->HasText() && (pNode->flags & FNODE_LITERAL) != 0))
        return 0.0;
    FormulaOperand child(pContext);
    const double d = EvaluateNodeValue(pExpr, pNode, &child);
    // No value and an array result both become 0.0, so the callers cannot tell a missing date or
    // year shift from a given 0.
    return d == FORMULA_NO_VALUE || d == FORMULA_ARRAY_MARK ? 0.0 : d;
}

// The calculation record a list calculation hands down, or null.
const StockInfoRecord* CalculationRecord(const FormulaOperand* pContext)
{
    // inherited3 carries the address in a 32-bit field and Field32ToAddress turns it back into a
    // pointer. The record is borrowed and is not freed here.
    return pContext->inherited3 != 0 ? (const StockInfoRecord*)Field32ToAddress((DWORD)pContext->inherited3) : NULL;
}

// The entry checks of PROFFINON and BLOCKCALC.
bool BeginStatementCall(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext, long* pStatus,
                        CKqDataSource** ppSource)
{
    if (pParams == NULL || pParams->GetCount() <= 0)
    {
        // Only an empty argument list resets the status; the null checks below leave it alone.
        if (pStatus != NULL)
            *pStatus = 0;
        return false;
    }
    if (pParams->GetAt(0) == NULL || pExpr == NULL || pContext == NULL)
        return false;
    *ppSource = GetCallDataSource(pExpr, pParams, pContext, pStatus);
    // *ppSource is written only after the argument checks have passed, so the callers start it at
    // NULL.
    return *ppSource != NULL;
}

} // namespace

// The six index functions differ only in the data id they hand to IndexSeries.
FORMULA_BUILTIN(FnIndexO)
{
    return IndexSeries(DATA_ID_OPEN, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnIndexH)
{
    return IndexSeries(DATA_ID_HIGH, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnIndexL)
{
    return IndexSeries(DATA_ID_LOW, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnIndexC)
{
    return IndexSeries(DATA_ID_CLOSE, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnIndexV)
{
    return IndexSeries(DATA_ID_VOLUME, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnIndexA)
{
    return IndexSeries(DATA_ID_AMOUNT, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnCapital)
{
    CKqDataSource* pSource = GetCallDataSource(pExpr, pParams, pContext, pStatus);
    // An index gives 0.0 and a security without a finance record FORMULA_NO_VALUE_LOW;
    // FORMULA_NO_VALUE on this line means that the call has no data source.
    return pSource != NULL ? pSource->GetCapitalField100() : FormulaCell(FORMULA_NO_VALUE);
}

FORMULA_BUILTIN(FnFinance)
{
    if (pParams == NULL || pParams->GetCount() <= 0)
    {
        if (pStatus != NULL)
            *pStatus = 0;
        return FormulaCell(FORMULA_NO_VALUE);
    }
    FormulaNode* pNode = pParams->GetAt(0);
    CKqDataSource* pSource = GetCallDataSource(pExpr, pParams, pContext, pStatus);
    if (pNode == NULL || pSource == NULL || pExpr == NULL)
        return FormulaCell(FORMULA_NO_VALUE);
    FormulaOperand child(pContext);
    // The evaluated number is cut to a whole one and used as a position in the finance record, not
    // as a column id.
    return pSource->GetFinanceFieldByIndex(TruncBars(EvaluateNodeValue(pExpr, pNode, &child)));
}

// Arguments by position: column, from date, to date, dates series, year shift, security code. A
// calculation record replaces the two dates and the code, and when it has a name the figures are
// averaged over that block. Without a record the result is always the series of a single security.
FORMULA_BUILTIN(FnProfFinOn)
{
    CKqDataSource* pSource = NULL;
    if (!BeginStatementCall(pExpr, pParams, pContext, pStatus, &pSource))
        return FormulaCell(FORMULA_NO_VALUE);
    const CString strColumn = TextOf(pParams->GetAt(0));
    int nFrom, nTo;
    CString strCode, strName;
    const StockInfoRecord* pRecord = CalculationRecord(pContext);
    if (pRecord != NULL)
    {
        // Here lValue serves as the from date and lKindWord as the to date.
        nFrom = pRecord->lValue;
        nTo = pRecord->lKindWord;
        strCode = pRecord->GetCode();
        strName = pRecord->GetName();
    }
    else
    {
        nFrom = TruncBars(NumberOf(pExpr, pParams, 1, pContext));
        nTo = TruncBars(NumberOf(pExpr, pParams, 2, pContext));
        strCode = TextOf(pParams->GetAt(5));
    }
    FormulaOperand dates(pContext);
    // When this evaluation yields a series, its dates pick the reports and the from and to dates
    // no longer select them.
    if (pParams->GetAt(3) != NULL)
        pExpr->Evaluate(pParams->GetAt(3), &dates);
    // The shift counts years: -1 turns 20231231 into 20221231, because -10000 is added to the
    // yyyymmdd number.
    const int nYear = TruncBars(NumberOf(pExpr, pParams, 4, pContext));
    if (!strName.IsEmpty())
        return pSource->GetBlockFinanceSeries(strColumn, strName, nFrom, nTo, &dates, nYear, pContext, 0);
    return pSource->GetStockFinanceSeries(strColumn, nFrom, nTo, &dates, nYear, strCode, pContext);
}

// Arguments by position: column, block, from date, to date, dates series, year shift, option. A
// block named in the call goes before the record's name, but the record's dates replace arguments
// 2 and 3 even then.
FORMULA_BUILTIN(FnBlockCalc)
{
    CKqDataSource* pSource = NULL;
    if (!BeginStatementCall(pExpr, pParams, pContext, pStatus, &pSource))
        return FormulaCell(FORMULA_NO_VALUE);
    const CString strColumn = TextOf(pParams->GetAt(0));
    CString strBlock = TextOf(pParams->GetAt(1));
    const StockInfoRecord* pRecord = CalculationRecord(pContext);
    if (strBlock.IsEmpty() && pRecord != NULL)
        strBlock = pRecord->GetName();
    if (strBlock.IsEmpty())
        return FormulaCell(FORMULA_NO_VALUE);
    int nFrom, nTo;
    if (pRecord != NULL)
    {
        nFrom = pRecord->lValue;
        nTo = pRecord->lKindWord;
    }
    else
    {
        nFrom = TruncBars(NumberOf(pExpr, pParams, 2, pContext));
        nTo = TruncBars(NumberOf(pExpr, pParams, 3, pContext));
    }
    FormulaOperand dates(pContext);
    if (pParams->GetAt(4) != NULL)
        pExpr->Evaluate(pParams->GetAt(4), &dates);
    const int nYear = TruncBars(NumberOf(pExpr, pParams, 5, pContext));
    const int nOption = TruncBars(NumberOf(pExpr, pParams, 6, pContext));
    return pSource->GetBlockFinanceSeries(strColumn, strBlock, nFrom, nTo, &dates, nYear, pContext, nOption);
}
