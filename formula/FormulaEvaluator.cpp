/*
 * Evaluates a formula's node tree by recursive descent. EvaluateFormulaNode answers numbers
 * itself, sends calls to their function or the memo, looks up names, and passes other nodes to a
 * handler from a table indexed by node code. A scalar result is returned directly; a series is
 * left in the caller's FormulaOperand and announced by FORMULA_ARRAY_MARK. Failures come back as
 * no value. Definitions and lists can also change the formula: they add variables or attach
 * arguments to an output, which later name lookups and references rely on.
 */
#include "formula/FormulaEvaluator.h"
#include "base/Expression.h"
#include "base/FormulaLineMap.h"
#include "formula/ElementwiseChain.h"
#include "formula/ExpValue.h"
#include "formula/FormulaCallMemo.h"
#include "formula/FormulaCallRecord.h"
#include "formula/FormulaCallSupport.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaOperand.h"
#include "formula/FormulaOperators.h"
#include "formula/FormulaNames.h"
#include "formula/FormulaParser.h"
#include "formula/FormulaReferenceRecord.h"
#include "formula/FormulaSourceSwitch.h"
#include "formula/FunExpresion.h"
#include "formula/KqDataSource.h"

namespace {

const double NO_VALUE = FORMULA_NO_VALUE;

// The series a variable kept from its last line request, or null.
const FormulaResultCache* SeriesOf(CObject* pValue)
{
    CExpValue* pFormulaValue = DYNAMIC_DOWNCAST(CExpValue, pValue);
    if (pFormulaValue == NULL)
        return NULL;
    const FormulaResultCache* pCache = pFormulaValue->GetCache();
    // A cache without cells counts as no series, so callers need not test the count for zero
    // again.
    return pCache->cacheData != NULL && pCache->cacheCount > 0 ? pCache : NULL;
}

// Names and literals (nodes without a handler). Apart from the walk's own
// function, as the handled nodes are (see EvaluateHandledNode).
__attribute__((noinline)) double EvaluateName(CExpression* pExpr, FormulaNode* pNode, FormulaOperand* pContext)
{
    // Without a text there is no name to look up, and a node marked as an operator error must not
    // be taken for one.
    if (!pNode->HasText() || pNode->code == FNODE_OPERATOR_ERROR)
    {
        ReportEvaluationError(pContext, FORMULA_ERR_NAME_UNDEFINED);
        return NO_VALUE;
    }
    short nKind = FORMULA_FOUND_NONE;
    CObject* pFound = FormulaCallMemo::FindNodeName(pExpr, pNode, &nKind);
    if (pFound == NULL)
    {
        ReportEvaluationError(pContext, FORMULA_ERR_UNDEFINED_VARIABLE);
        return NO_VALUE;
    }
    if (nKind == FORMULA_FOUND_VARIABLE)
    {
        // A variable is not calculated here: it is readable only after an earlier line request has
        // filled its cache. Whoever evaluates several lines must therefore request them in
        // definition order, as EvaluateReference does.
        const FormulaResultCache* pCache = SeriesOf(pFound);
        if (pCache == NULL || pContext == NULL)
            return NO_VALUE;
        // One bar is asked for, so one number answers: index 3 of a 100-cell cache returns
        // cacheData[3].value. An index outside the cache goes on to the lending below.
        if (pContext->TestFlags(FORMULA_OPERAND_PER_BAR) && pContext->index >= 0 &&
            pContext->index < pCache->cacheCount)
            return pCache->cacheData[pContext->index].value;
        // The series is lent, not copied.
        pContext->ReleaseArray();
        // The flag records that the cells still belong to the variable's cache. They stay readable
        // through the operand only while that cache is kept.
        pContext->AddFlags(FORMULA_OPERAND_BORROWED);
        pContext->array = pCache->cacheData;
        pContext->count = pCache->cacheCount;
        return FORMULA_ARRAY_MARK;
    }
    // Whatever else the lookup finds must be a CValue, which computes its own result in this
    // context; other objects give no value.
    CValue* pValue = DYNAMIC_DOWNCAST(CValue, pFound);
    return pValue != NULL ? pValue->GetValue(pContext) : NO_VALUE;
}

// Handles a comma list in one of two ways. If the formula's last variable is a CExpValue, the list
// items may become arguments of that variable and the result is no value. Otherwise both sides are
// evaluated and merged into one series or one scalar.
long double EvaluateList(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr, double* pLeftValue,
                         double* pRightValue, FormulaOperand* pLeftContext, FormulaOperand* pRightContext)
{
    // A list after an output belongs to that output: its further items are
    // attached to it.
    FormulaLineMap* pVariables = pExpr->GetVariables();
    const CPtrArray* pOrder = pVariables != NULL ? pVariables->GetOrder() : NULL;
    if (pOrder != NULL && pOrder->GetSize() > 0)
    {
        CExpValue* pLast = DYNAMIC_DOWNCAST(CExpValue, (CObject*)pOrder->GetAt(pOrder->GetSize() - 1));
        if (pLast != NULL)
        {
            CExpression* pLastFormula = pLast->GetFormula();
            // An anonymous output has no name to search for, so its own formula's root is split
            // instead of pNode.
            if ((pLast->GetValueFlags() & FORMULA_VALUE_ANONYMOUS) != 0)
            {
                if (pLastFormula != NULL)
                    SplitListIntoValues(pLast, pLastFormula->GetRoot(), pContext);
            }
            else
            {
                // A named output owns the list when its key is found on the chain of left
                // children. For MA1,RED,DOT, parsed as ((MA1,RED),DOT), the walk passes the two
                // list nodes and matches at MA1. The split still starts at pNode, so that the
                // items to the right of the name are included.
                const CString strName = pVariables->KeyOf(pLast);
                for (FormulaNode* p = pNode; p != NULL; p = p->left)
                {
                    if (p->HasText() && CExpression::MakeKeyForm(*p->value.text) == strName)
                    {
                        SplitListIntoValues(pLast, pNode, pContext);
                        break;
                    }
                }
            }
            // Returned whether or not the name matched: once a last output exists, the list itself
            // is not evaluated as an operand.
            return NO_VALUE;
        }
    }

    // Both sides are evaluated, left first, even when the right result is then not used.
    const double x = (double)EvaluateFormulaNode(pExpr, pNode->left, pLeftContext);
    const double y = (double)EvaluateFormulaNode(pExpr, pNode->right, pRightContext);
    *pLeftValue = x;
    *pRightValue = y;
    // The mark alone does not prove a series, since an ordinary number may equal it; the array
    // must be there too.
    const bool bLeftSeries = x == FORMULA_ARRAY_MARK && pLeftContext->array != NULL;
    const bool bRightSeries = y == FORMULA_ARRAY_MARK && pRightContext->array != NULL;
    if (bLeftSeries || bRightSeries)
    {
        if (pContext == NULL)
            return NO_VALUE;
        const int nLeft = bLeftSeries ? (int)pLeftContext->count : 0;
        const int nRight = bRightSeries ? (int)pRightContext->count : 0;
        FormulaOperand* pChosen = bLeftSeries ? pLeftContext : pRightContext;
        // The length is the longer of the two, but the cells come from one side, the left if it is
        // a series. With 5 cells on the left and 8 on the right, cells 0 to 4 are copied from the
        // left and cells 5 to 7 stay as SetArraySize made them.
        pContext->SetArraySize(nLeft > nRight ? nLeft : nRight, FormulaCell());
        for (int i = 0; pContext->array != NULL && i < pChosen->count && i < pContext->count; i++)
            pContext->array[i].Assign(&pChosen->array[i]);
        // The line style flag belongs to the copied series, so it is taken from the same operand.
        pContext->AddFlags(pChosen->TestFlags(FORMULA_OPERAND_LINE_STYLE));
        return FORMULA_ARRAY_MARK;
    }
    // Of two scalars the left one wins unless it is no value: 5 and 7 give 5, no value and 7 give
    // 7.
    return x != NO_VALUE ? x : y;
}

// ":=" (168) and ":" (169): act only while the compiler evaluates them.
long double EvaluateDefinition(FormulaNode* pNode, CExpression* pExpr, bool bOutput)
{
    // Without this test a later walk over the same node would find the variable that the first one
    // added and report its name as a duplicate.
    if ((pNode->flags & FNODE_EVALUATING) == 0 || pNode->left == NULL)
        return NO_VALUE;
    CString strName = CExpression::MakeKeyForm(pNode->left->GetText());
    // The name is checked before anything is allocated, so a duplicate leaves the formula
    // unchanged. The error covers the text from the start of the statement to the current position
    // and carries the name as its detail.
    if (pExpr->FindName(strName, NULL, -1) != NULL)
    {
        ReportFormulaError(new FormulaCompileError(FORMULA_ERR_NAME_EXISTS,
                                                   FindStatementStart(pExpr->GetSource(), pExpr->GetPosition()),
                                                   pExpr->GetPosition(), strName));
        return NO_VALUE;
    }
    // The variable's formula gets a tree of its own, so that pNode keeps its right side.
    FormulaNode* pCopy = CopyTree(pNode->right);
    if (pCopy == NULL)
    {
        ReportFormulaError(FORMULA_ERR_COPY_FAILED);
        return NO_VALUE;
    }
    CExpression* pChild = new CExpression;
    pChild->AttachAsChild(pExpr, pCopy);
    CExpValue* pValue = new CExpValue;
    pValue->SetValuePtr(pChild);
    // This flag is the one difference between ":" and ":="; EvaluateReference needs at least one
    // such value, or an anonymous one, in the formula it refers to.
    if (bOutput)
        pValue->AddValueFlags(FORMULA_VALUE_OUTPUT);
    pExpr->AddVariable(strName, pValue);
    return NO_VALUE;
}

// The operand contexts go unused because the right side is stored here, not evaluated.
long double EvaluateVariableDefinition(FormulaNode* pNode, FormulaOperand*, CExpression* pExpr, double*, double*,
                                       FormulaOperand*, FormulaOperand*)
{
    return EvaluateDefinition(pNode, pExpr, false);
}

long double EvaluateLineDefinition(FormulaNode* pNode, FormulaOperand*, CExpression* pExpr, double*, double*,
                                   FormulaOperand*, FormulaOperand*)
{
    return EvaluateDefinition(pNode, pExpr, true);
}

// Calls the function of a call node; reports a missing function or
// implementation in every mode.
double CallFunction(FormulaNode* pCallNode, CExpression* pExpr, FormulaOperand* pContext)
{
    // The cast relies on pCallNode being a call node; a caller that passes a child, as
    // EvaluateSwitchedCall does, depends on the tree having that shape.
    FormulaCallRecord* pRecord = (FormulaCallRecord*)pCallNode->data;
    CFunExpresion* pFunction = pRecord != NULL ? pRecord->function : NULL;
    if (pFunction == NULL || pFunction->GetImpl() == NULL)
    {
        ReportFormulaError(FORMULA_ERR_NO_FUNCTION);
        return NO_VALUE;
    }
    double dOut = NO_VALUE;
    try
    {
        long nStatus = pFunction->Call(pExpr, pRecord->params, pContext, &dOut);
        // A negative status means that dOut holds the result: -1 returns dOut, while 0 or 1 gives
        // no value whatever was written there.
        return nStatus < 0 ? dOut : NO_VALUE;
    }
    catch (...)
    {
        // A throwing function costs the formula this one operand; the evaluation around it goes on
        // with no value.
        return NO_VALUE;
    }
}

// A call node in the context.
inline double EvaluateCallIn(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr)
{
    // A calculation's copies of one call share their series.
    FormulaCallMemo* pMemo = FormulaCallMemo::Current();
    if (pMemo != NULL && pMemo->SharesCall(pNode))
        return pMemo->Evaluate(pNode, pContext, pExpr);
    return CallFunction(pNode, pExpr, pContext);
}

long double EvaluateCall(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr, double*, double*,
                         FormulaOperand*, FormulaOperand*)
{
    // EvaluateFormulaNode takes calls before it looks at the table, so this entry serves those who
    // fetch the handler through GetOperatorHandler.
    return EvaluateCallIn(pNode, pContext, pExpr);
}

// The data source of the evaluation that calls.
CKqDataSource* CallerSource(CExpression* pExpr, FormulaOperand* pContext)
{
    return GetCallDataSource(pExpr, NULL, pContext, NULL);
}

long double EvaluateSwitchedCall(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr, double*, double*,
                                 FormulaOperand*, FormulaOperand*)
{
    if (pNode->right == NULL)
        return NO_VALUE;
    FormulaSourceSwitch* pSwitch = (FormulaSourceSwitch*)pNode->data;
    CKqDataSource* pSwitched = NULL;
    try
    {
        // Prepare starts from the caller's source. If it throws, the call is not made at all; if
        // there is no switch record or it returns null, the call runs on the unswitched source
        // below.
        if (pSwitch != NULL)
            pSwitched = pSwitch->Prepare(CallerSource(pExpr, pContext));
    }
    catch (...)
    {
        return NO_VALUE;
    }
    if (pSwitched == NULL || pContext == NULL)
        return CallFunction(pNode->right, pExpr, pContext);
    // The call and its arguments read the switched source.
    CKqDataSource* pOld = pContext->dataSource;
    // The switch lasts for this one call. CallFunction catches what the function throws, so the
    // old source is put back after a failed call too. The memo is not asked here, which keeps a
    // call on the switched source apart from the same call on the caller's.
    pContext->dataSource = pSwitched;
    long double dValue = CallFunction(pNode->right, pExpr, pContext);
    pContext->dataSource = pOld;
    return dValue;
}

long double EvaluateReference(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr, double*, double*,
                              FormulaOperand*, FormulaOperand*)
{
    // Calculates a line of another compiled formula: checks that the formula has outputs, finds
    // the target line, chooses the data source, then requests the lines in definition order up to
    // the target and hands its values to the context.
    FormulaReferenceRecord* pRecord = (FormulaReferenceRecord*)pNode->data;
    CExpValue* pInstance = pRecord != NULL ? pRecord->instance : NULL;
    CExpression* pFormula = pInstance != NULL ? pInstance->GetCompiledExpression() : NULL;
    FormulaLineMap* pVariables = pFormula != NULL ? pFormula->GetVariables() : NULL;
    const CPtrArray* pOrder = pVariables != NULL ? pVariables->GetOrder() : NULL;
    if (pOrder == NULL || pOrder->GetSize() == 0)
    {
        ReportFormulaError(FORMULA_ERR_REFERENCE);
        return NO_VALUE;
    }
    int nOutputs = 0;
    for (INT_PTR i = 0; i < pOrder->GetSize(); i++)
    {
        CValue* pValue = DYNAMIC_DOWNCAST(CValue, (CObject*)pOrder->GetAt(i));
        // The formula must have an output or anonymous value, even when the line asked for is
        // itself a plain variable.
        if (pValue != NULL && (pValue->GetValueFlags() & (FORMULA_VALUE_OUTPUT | FORMULA_VALUE_ANONYMOUS)) != 0)
            nOutputs++;
    }
    if (nOutputs == 0)
    {
        ReportFormulaError(FORMULA_ERR_REFERENCE);
        return NO_VALUE;
    }
    // Without a line name the last entry in definition order is the target, whatever its flags.
    CObject* pTarget = !pRecord->lineName.IsEmpty() ? pVariables->LookupNameMap(pRecord->lineName)
                                                     : (CObject*)pOrder->GetAt(pOrder->GetSize() - 1);
    if (pTarget == NULL)
    {
        ReportFormulaError(FORMULA_ERR_REFERENCE);
        return NO_VALUE;
    }

    try
    {
        // Without a security or period of its own the reference reads the
        // caller's data source.
        CKqDataSource* pSource = CallerSource(pExpr, pContext);
        // A switch node on the right supplies the reference's own source, prepared from the
        // caller's. Without a source there are no bars, and the result is no value.
        if (pNode->right != NULL && pNode->right->code == FNODE_SWITCH && pNode->right->data != NULL)
            pSource = ((FormulaSourceSwitch*)pNode->right->data)->Prepare(pSource);
        const int nBars = pSource != NULL ? (int)pSource->GetBarCount() : 0;

        CPtrArray walked;
        CPtrArray lines;
        long double dResult = NO_VALUE;
        // The lines before the target are requested too, because EvaluateName reads a variable
        // solely from its cache. For A:=...; B:A*2; C:... a reference to B requests A and B and
        // stops before C.
        for (INT_PTR i = 0; i < pOrder->GetSize(); i++)
        {
            CExpValue* pEntry = DYNAMIC_DOWNCAST(CExpValue, (CObject*)pOrder->GetAt(i));
            if (pEntry == NULL)
                continue;
            FormulaLine* pLine = new FormulaLine;
            pLine->owner = pSource;
            if (nBars > 0)
                pLine->SetSize(nBars, 0);
            lines.Add(pLine);
            walked.Add(pEntry);
            // GetLines receives the address of a second pointer, so pLine still names the object
            // that is read and deleted here.
            FormulaLine* pOut = pLine;
            pEntry->GetLines(&pOut, 0, nBars, NULL);
            if (pEntry == pTarget)
            {
                if (pContext != NULL && pLine->data != NULL && pLine->count > 0)
                {
                    // In a per-bar context a single number answers: with 250 bars, index 10
                    // returns data[10].value and index 250 gives no value.
                    if (pContext->TestFlags(FORMULA_OPERAND_PER_BAR))
                        dResult = pContext->index >= 0 && pContext->index < pLine->count
                                      ? pLine->data[pContext->index].value
                                      : NO_VALUE;
                    else
                    {
                        // The cells are copied, not lent as in EvaluateName, because the line
                        // objects are deleted before this method returns.
                        pContext->SetArraySize((int)pLine->count, FormulaCell());
                        for (int j = 0; pContext->array != NULL && j < pLine->count; j++)
                            pContext->array[j].Assign(&pLine->data[j]);
                        dResult = FORMULA_ARRAY_MARK;
                    }
                }
                break;
            }
        }
        // The caches are dropped only after the loop, since later lines read them. They hold
        // values for pSource, and a next reference to the same instance may bring another source.
        for (INT_PTR i = 0; i < walked.GetSize(); i++)
            ((CExpValue*)walked.GetAt(i))->ClearCache();
        for (INT_PTR i = 0; i < lines.GetSize(); i++)
            delete (FormulaLine*)lines.GetAt(i);
        return dResult;
    }
    catch (...)
    {
        return NO_VALUE;
    }
}

struct HandlerTable
{
    // Indexed by node code; HandlerOf accepts codes 0 to 254.
    FormulaNodeHandler handlers[256];
    // The value functions the handlers of some codes are made of (null for
    // the others), which the walk calls in their place.
    FormulaNodeValue values[256];

    HandlerTable()
    {
        for (FormulaNodeHandler& handler : handlers)
            handler = NULL;
        for (FormulaNodeValue& value : values)
            value = NULL;
        RegisterOperatorHandlers(handlers);
        RegisterOperatorValues(values);
        // The structural handlers are set after the operators, so they win should both fill the
        // same entry.
        handlers[FNODE_LIST] = EvaluateList;
        handlers[FNODE_ASSIGN] = EvaluateVariableDefinition;
        handlers[FNODE_OUTPUT] = EvaluateLineDefinition;
        handlers[FNODE_CALL] = EvaluateCall;
        handlers[FNODE_REFERENCE] = EvaluateReference;
        handlers[FNODE_SWITCH] = EvaluateSwitchedCall;
    }
};

// The handler of a node code; asked for at every node of every
// evaluation, so that the evaluation takes it inline. The table is built on
// first use; the initialisation of a local static is safe across threads.
inline const HandlerTable& Handlers()
{
    static const HandlerTable s_table;
    return s_table;
}

inline FormulaNodeHandler HandlerOf(int nCode)
{
    // Null tells EvaluateFormulaNode to treat the node as a name; a code outside the range is
    // answered in the same way, without reading the table.
    return nCode >= 0 && nCode < 255 ? Handlers().handlers[nCode] : NULL;
}

} // namespace

FormulaNodeHandler GetOperatorHandler(int nCode)
{
    return HandlerOf(nCode);
}

double EvaluateCallNode(FormulaNode* pCallNode, CExpression* pExpr, FormulaOperand* pContext)
{
    // Goes straight to the function, past the memo, so code that has already asked the memo does
    // not end up there again.
    return CallFunction(pCallNode, pExpr, pContext);
}

double EvaluateNodeValue(CExpressionBase* pExpr, FormulaNode* pNode, FormulaOperand* pContext)
{
    // The class must match exactly. An object of a class derived from CExpression goes through
    // Evaluate as well, so that its own evaluation is not bypassed.
    if (pExpr->GetRuntimeClass() == RUNTIME_CLASS(CExpression))
        return EvaluateFormulaNode(static_cast<CExpression*>(pExpr), pNode, pContext);
    return (double)pExpr->Evaluate(pNode, pContext);
}

void ReportEvaluationError(FormulaOperand* pContext, int nCode)
{
    // A missing context always reports; a given one reports only when it carries the strict flag.
    // Otherwise the failure shows merely as no value in the result.
    if (pContext != NULL && !pContext->TestFlags(FORMULA_OPERAND_STRICT))
        return;
    ReportFormulaError(nCode);
}

namespace {

// A node with a handler other than a number or a call (operators and the
// formula's structure), which takes operand contexts. Apart from
// EvaluateFormulaNode, so that a number, a call or a name (most nodes of a
// walk) neither makes room for the contexts nor saves the registers this
// part needs.
__attribute__((noinline)) double EvaluateHandledNode(CExpression* pExpr, FormulaNode* pNode,
                                                     FormulaOperand* pContext, FormulaNodeHandler pfnHandler)
{
    // Copies of an operator in one statement share their series.
    FormulaCallMemo* pMemo = FormulaCallMemo::Current();
    // The memo is asked before the chain and before the operand contexts are made. It receives the
    // handler so that it can have the operator evaluated when it needs to.
    if (pMemo != NULL && pMemo->SharesOperator(pNode))
        return pMemo->EvaluateOperator(pNode, pContext, pExpr, pfnHandler);
    // A chain of operators is evaluated as one (as the operators' value
    // functions take it), with no operand contexts of the head's.
    if (pContext != NULL && ElementwiseChain::Heads(pNode))
        return ElementwiseChain::Evaluate(pNode, pContext, pExpr);
    // The operands' contexts, for the handlers alone.
    FormulaOperand leftContext(pContext);
    FormulaOperand rightContext(pContext);
    // Both operands start as no value, so a handler that returns early leaves defined numbers
    // behind.
    double dLeft = NO_VALUE;
    double dRight = NO_VALUE;
    // Safe to index without a range check: a handler was found for this code, so it passed the
    // test in HandlerOf. Where a value function exists, it runs instead of the handler with the
    // same arguments.
    FormulaNodeValue pfnValue = Handlers().values[pNode->code];
    if (pfnValue != NULL)
        return pfnValue(pNode, pContext, pExpr, &dLeft, &dRight, &leftContext, &rightContext);
    return (double)pfnHandler(pNode, pContext, pExpr, &dLeft, &dRight, &leftContext, &rightContext);
}

} // namespace

double EvaluateFormulaNode(CExpression* pExpr, FormulaNode* pNode, FormulaOperand* pContext)
{
    // An empty operand is an error of the evaluation, reported under the rules of
    // ReportEvaluationError, and not a zero.
    if (pNode == NULL || pNode->code == FNODE_NONE)
    {
        ReportEvaluationError(pContext, FORMULA_ERR_EVALUATION);
        return NO_VALUE;
    }
    // A number is its value (what its handler gives), and shares nothing.
    if (pNode->code == FNODE_NUMBER)
        return pNode->value.number;
    // Each level of the walk has its own catch, so an exception ends at the nearest node and its
    // parent goes on with no value for that operand.
    try
    {
        // A call takes no operand contexts: it goes to its function (or
        // the memo) before they are made.
        if (pNode->code == FNODE_CALL)
            return EvaluateCallIn(pNode, pContext, pExpr);
        FormulaNodeHandler pfnHandler = HandlerOf(pNode->code);
        if (pfnHandler == NULL)
            return EvaluateName(pExpr, pNode, pContext);
        return EvaluateHandledNode(pExpr, pNode, pContext, pfnHandler);
    }
    catch (...)
    {
        return NO_VALUE;
    }
}

void SplitListIntoValues(CExpValue* pOwner, FormulaNode* pList, FormulaOperand* pContext)
{
    CExpression* pOwnerFormula = pOwner != NULL ? pOwner->GetFormula() : NULL;
    // An owner without a formula has nothing the items' formulas could be attached to, so nothing
    // is split.
    if (pOwnerFormula == NULL)
        return;
    // Walks from the outermost list node down the left side, so items are added last to first:
    // ((MA1,RED),DOT) adds DOT, then RED. MA1 is not a list node and ends the walk; it is never
    // added.
    for (FormulaNode* pNode = pList; pNode != NULL && pNode->code == FNODE_LIST; pNode = pNode->left)
    {
        FormulaNode* pCopy = CopyTree(pNode->right);
        if (pCopy == NULL)
        {
            // Items added before a failed copy stay with the owner; the remaining ones are
            // dropped.
            ReportEvaluationError(pContext, FORMULA_ERR_COPY_FAILED);
            return;
        }
        CExpression* pChild = new CExpression;
        // The item's formula becomes a child of the owner's formula, not of the one whose list is
        // being evaluated.
        pChild->AttachAsChild(pOwnerFormula, pCopy);
        CExpValue* pValue = new CExpValue;
        pValue->SetValuePtr(pChild);
        pOwner->AddArgument(pValue);
    }
}
