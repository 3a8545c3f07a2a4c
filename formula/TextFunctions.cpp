// STROUT and DATETOSTR: formulas that give texts. The texts ride in the
// side data of the result cells (FormulaCellExtra::text); the values stay
// numbers (STROUT's none, DATETOSTR's the date numbers).
#include "formula/BuiltinFunctions.h"
#include "base/DateTimeHelpers.h"
#include "base/ExpressionBase.h"
#include "formula/FormulaCallSupport.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaOperand.h"
#include "formula/FormulaParamList.h"
#include "formula/SeriesArgument.h"
#include "formula/TimeFormatText.h"
#include <math.h>

namespace {

bool IsTextNode(const FormulaNode* pNode)
{
    return pNode != NULL && pNode->HasText() && (pNode->flags & FNODE_LITERAL) != 0;
}

// A fresh side-data record with the text (none without the allocator pair).
FormulaCellExtra* NewTextRecord(FormulaCell& cell, const CString* pText)
{
    FormulaCellExtra* pExtra = cell.SetExtra(NULL, true);
    if (pExtra != NULL && pText != NULL)
        pExtra->SetText(pText);
    return pExtra;
}

} // namespace

FORMULA_BUILTIN(FnStrOut)
{
    if (pExpr == NULL || pContext == NULL || pParams == NULL || pParams->GetCount() <= 0)
    {
        if (pStatus != NULL)
            *pStatus = 0;
        return NoResult();
    }
    const int n = pParams->GetCount();
    if (!SizeResult(pContext, n))
        return NoResult();
    for (int i = 0; i < n; i++)
    {
        FormulaNode* pNode = pParams->GetAt(i);
        if (!IsTextNode(pNode))
            continue;
        const CString strText = pNode->GetText();
        NewTextRecord(pContext->array[i], &strText);
    }
    return SeriesResult();
}

FORMULA_BUILTIN(FnDateToStr)
{
    if (pExpr == NULL || pContext == NULL || pParams == NULL || pParams->GetCount() <= 0)
    {
        if (pStatus != NULL)
            *pStatus = 0;
        return NoResult();
    }
    FormulaNode* pDateNode = pParams->GetAt(0);
    FormulaNode* pFormatNode = pParams->GetAt(1);
    if (pDateNode == NULL || pFormatNode == NULL || GetCallDataSource(pExpr, pParams, pContext, pStatus) == NULL)
        return NoResult();
    SeriesArgument date(pContext);
    date.Evaluate(pExpr, pDateNode);
    if (!IsTextNode(pFormatNode) || !date.IsSeries())
        return NoResult();
    const CString strFormat = pFormatNode->GetText();
    const int n = date.Count();
    if (!SizeResult(pContext, n))
        return NoResult();
    FormulaCell* r = pContext->array;
    for (int i = FirstValidIndex(date.Cells(), n); i < n; i++)
    {
        const double d = date.At(i);
        if (!HasValue(d))
            continue;
        r[i].value = d;
        FormulaCellExtra* pExtra = NewTextRecord(r[i], NULL);
        // A date that is no number of the stamp forms gets no text.
        if (pExtra == NULL || d != d || d < 0.0 || d > 4294967295.0)
            continue;
        const CTime time = DateNumberToTime((unsigned long)trunc(d), 0);
        if (time.GetTime() <= 0)
            continue;
        const CString strText = FormatTimeWithFormat(time, strFormat);
        if (!strText.IsEmpty())
            pExtra->SetText(&strText);
    }
    return SeriesResult();
}
