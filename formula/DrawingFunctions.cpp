// DRAWLINE, DRAWTEXT, POLYLINE and DRAWICON: drawings placed by a formula.
// They draw nothing themselves: each leaves a series in the context whose
// cells carry the price to draw at and, at the bars concerned, a drawing
// record in their side data (flags[0] the kind: 1 icon, 2 segment, 3 text,
// 4 polyline), and marks the context with the drawing flag (0x100), which
// the line computed from it keeps, so that the chart's painter draws the
// records.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "base/SysPath.h"
#include "formula/FormulaCallSupport.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaOperand.h"
#include "formula/FormulaParamList.h"
#include "formula/KqDataSource.h"
#include "formula/SeriesArgument.h"
#include <math.h>

namespace {

enum : BYTE
{
    DRAW_KIND_ICON = 1,
    DRAW_KIND_SEGMENT = 2,
    DRAW_KIND_TEXT = 3,
    DRAW_KIND_POLYLINE = 4,
};

// A segment's span is a signed 16-bit number: longer spans are stored as
// the longest.
const int MAX_SPAN = 32767;

bool Holds(double d)
{
    return d != FORMULA_NO_VALUE && d != 0.0;
}

bool IsTextNode(const FormulaNode* pNode)
{
    return pNode != NULL && pNode->HasText() && (pNode->flags & FNODE_LITERAL) != 0;
}

// Evaluates an argument; a text literal is read, never evaluated.
void EvaluateArgument(SeriesArgument& argument, CExpressionBase* pExpr, FormulaNode* pNode)
{
    if (!IsTextNode(pNode))
        argument.Evaluate(pExpr, pNode);
}

// A number truncated to a byte; 0 for no value.
BYTE ByteOf(double d)
{
    if (d != d || d == FORMULA_NO_VALUE || d == FORMULA_ARRAY_MARK || fabs(d) > 2147483647.0)
        return 0;
    return (BYTE)(long long)trunc(d);
}

// A fresh drawing record of the kind in the cell (none without the
// allocator pair).
FormulaCellExtra* NewRecord(FormulaCell& cell, BYTE cKind)
{
    FormulaCellExtra* pExtra = cell.SetExtra(NULL, true);
    if (pExtra != NULL)
        pExtra->flags[0] = cKind;
    return pExtra;
}

// The bitmap of an icon text: ExternDll\<text>.bmp; empty for a text that
// could name anything but a file of that folder.
CString IconPath(const CString& strText)
{
    if (strText.IsEmpty() || strText.FindOneOf("\\/:") >= 0 || strText.Find("..") >= 0)
        return CString();
    return GetSysPath(SYSPATH_EXTERNDLL) + strText + ".bmp";
}

// What DRAWTEXT and DRAWICON write into a record.
struct MarkContent
{
    BYTE cKind;
    BYTE cIcon;
    CString strText;   // the text (DRAWTEXT) or the bitmap path (DRAWICON)
};

void WriteMark(FormulaCell& cell, const MarkContent& content)
{
    FormulaCellExtra* pExtra = NewRecord(cell, content.cKind);
    if (pExtra == NULL)
        return;
    pExtra->flags[1] = content.cIcon;
    if (!content.strText.IsEmpty())
        pExtra->SetText(&content.strText);
}

// DRAWTEXT and DRAWICON: the price series (or number) with a record at
// every bar where the condition holds.
FormulaCell PlaceMarks(bool bIcon, CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                       long* pStatus)
{
    if (pParams == NULL || pParams->GetCount() < 2)
    {
        if (pStatus != NULL)
            *pStatus = 0;
        return FormulaCell(0.0);
    }
    FormulaNode* pCondNode = pParams->GetAt(0);
    FormulaNode* pPriceNode = pParams->GetAt(1);
    FormulaNode* pThirdNode = pParams->GetAt(2);
    if (pCondNode == NULL || pPriceNode == NULL || pThirdNode == NULL || pExpr == NULL || pContext == NULL)
        return FormulaCell(0.0);
    if (GetCallDataSource(pExpr, pParams, pContext, pStatus) == NULL)
        return FormulaCell(FORMULA_NO_VALUE);
    SeriesArgument cond(pContext), price(pContext), third(pContext);
    EvaluateArgument(cond, pExpr, pCondNode);
    EvaluateArgument(price, pExpr, pPriceNode);
    EvaluateArgument(third, pExpr, pThirdNode);
    if (!cond.IsSeries() && !price.IsSeries())
        return FormulaCell(FORMULA_NO_VALUE);

    MarkContent content;
    content.cKind = bIcon ? DRAW_KIND_ICON : DRAW_KIND_TEXT;
    content.cIcon = bIcon ? ByteOf(third.value) : 0;
    if (IsTextNode(pThirdNode))
        content.strText = bIcon ? IconPath(pThirdNode->GetText()) : pThirdNode->GetText();

    const int n = cond.Count() > price.Count() ? cond.Count() : price.Count();
    if (!SizeResult(pContext, n))
        return FormulaCell(FORMULA_NO_VALUE);
    pContext->AddFlags(FORMULA_OPERAND_LINE_STYLE);
    FormulaCell* r = pContext->array;
    if (cond.IsSeries() && price.IsSeries())
    {
        for (int i = 0; i < n; i++)
        {
            r[i].value = price.At(i);
            if (Holds(cond.At(i)))
                WriteMark(r[i], content);
        }
    }
    else if (cond.IsSeries())
    {
        if (price.value != FORMULA_ARRAY_MARK)
            for (int i = 0; i < n; i++)
                if (Holds(cond.At(i)))
                {
                    r[i].value = price.value;
                    WriteMark(r[i], content);
                }
    }
    else
    {
        const bool bAll = cond.value != FORMULA_ARRAY_MARK && Holds(cond.value);
        for (int i = 0; i < n; i++)
        {
            r[i].value = price.At(i);
            if (bAll && price.At(i) != FORMULA_NO_VALUE)
                WriteMark(r[i], content);
        }
    }
    return SeriesResult();
}

} // namespace

FORMULA_BUILTIN(FnDrawLine)
{
    if (pParams == NULL || pParams->GetCount() < 2)
    {
        if (pStatus != NULL)
            *pStatus = 0;
        return FormulaCell(0.0);
    }
    FormulaNode* apNodes[5];
    for (int i = 0; i < 5; i++)
    {
        apNodes[i] = pParams->GetAt(i);
        if (apNodes[i] == NULL)
            return FormulaCell(0.0);
    }
    if (pExpr == NULL || pContext == NULL)
        return FormulaCell(0.0);
    if (GetCallDataSource(pExpr, pParams, pContext, pStatus) == NULL)
        return FormulaCell(FORMULA_NO_VALUE);
    SeriesArgument cond1(pContext), price1(pContext), cond2(pContext), price2(pContext), expand(pContext);
    EvaluateArgument(cond1, pExpr, apNodes[0]);
    EvaluateArgument(price1, pExpr, apNodes[1]);
    EvaluateArgument(cond2, pExpr, apNodes[2]);
    EvaluateArgument(price2, pExpr, apNodes[3]);
    EvaluateArgument(expand, pExpr, apNodes[4]);
    if (!cond1.IsSeries() || !price1.IsSeries() || !cond2.IsSeries() || !price2.IsSeries())
        return FormulaCell(FORMULA_NO_VALUE);
    const int n = cond1.Count() > price1.Count() ? cond1.Count() : price1.Count();
    if (!SizeResult(pContext, n))
        return FormulaCell(FORMULA_NO_VALUE);
    pContext->AddFlags(FORMULA_OPERAND_LINE_STYLE);
    const BYTE cExpand = ByteOf(expand.value);
    FormulaCell* r = pContext->array;
    int i = 0;
    while (i < n)
    {
        if (!Holds(cond1.At(i)) || price1.At(i) == FORMULA_NO_VALUE)
        {
            i++;
            continue;
        }
        r[i].value = price1.At(i);
        FormulaCellExtra* pExtra = NewRecord(r[i], DRAW_KIND_SEGMENT);
        if (pExtra != NULL)
            pExtra->flags[3] = cExpand;
        // COND2 and PRICE2 count only as far as they go.
        int j = i + 1;
        while (j < n && !Holds(cond2.At(j)))
            j++;
        if (j >= n)
            break;
        if (pExtra != NULL)
        {
            const int nSpan = j - i > MAX_SPAN ? MAX_SPAN : j - i;
            pExtra->flags[1] = (BYTE)(nSpan & 0xFF);
            pExtra->flags[2] = (BYTE)((nSpan >> 8) & 0xFF);
            pExtra->value = price2.At(j);
        }
        i = j + 1;
    }
    return SeriesResult();
}

FORMULA_BUILTIN(FnDrawText)
{
    return PlaceMarks(false, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnDrawIcon)
{
    return PlaceMarks(true, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnPolyLine)
{
    FormulaNode* apNodes[2];
    CKqDataSource* pSource = NULL;
    if (!BeginSeriesCall(pExpr, pParams, pContext, pStatus, 2, apNodes, &pSource))
        return FormulaCell(FORMULA_NO_VALUE);
    SeriesArgument cond(pContext), price(pContext);
    EvaluateArgument(cond, pExpr, apNodes[0]);
    EvaluateArgument(price, pExpr, apNodes[1]);
    if (!cond.IsSeries() && !price.IsSeries())
        return FormulaCell(FORMULA_NO_VALUE);
    const int n = cond.Count() > price.Count() ? cond.Count() : price.Count();
    if (!SizeResult(pContext, n))
        return FormulaCell(FORMULA_NO_VALUE);
    pContext->AddFlags(FORMULA_OPERAND_LINE_STYLE);
    FormulaCell* r = pContext->array;
    for (int i = 0; i < n; i++)
    {
        double dPrice;
        if (cond.IsSeries() && price.IsSeries())
            dPrice = Holds(cond.At(i)) ? price.At(i) : FORMULA_NO_VALUE;
        else if (cond.IsSeries())
            dPrice = price.value != FORMULA_ARRAY_MARK && Holds(cond.At(i)) ? price.value : FORMULA_NO_VALUE;
        else
            dPrice = cond.value != FORMULA_ARRAY_MARK && Holds(cond.value) ? price.At(i) : FORMULA_NO_VALUE;
        if (dPrice == FORMULA_NO_VALUE)
            continue;
        r[i].value = dPrice;
        NewRecord(r[i], DRAW_KIND_POLYLINE);
    }
    return SeriesResult();
}
