#include "formula/FormulaCallMemo.h"
#include "base/Expression.h"
#include "formula/BuiltinFunctions.h"
#include "formula/ElementwiseOps.h"
#include "formula/ExpValue.h"
#include "formula/FormulaCallRecord.h"
#include "formula/FormulaCellPool.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaOperand.h"
#include "formula/FormulaOperators.h"
#include "formula/FunExpresion.h"

namespace {

thread_local FormulaCallMemo* t_pCurrent = NULL;

FormulaFunctionImpl ImplOf(const FormulaNode* pNode)
{
    const FormulaCallRecord* pRecord = (const FormulaCallRecord*)pNode->data;
    return pRecord != NULL && pRecord->function != NULL ? pRecord->function->GetImpl() : NULL;
}

// Built-ins whose series depend on the data source and their arguments
// alone: worth sharing (windows and statistics) ...
bool IsSharedImpl(FormulaFunctionImpl pfn)
{
    return pfn == FnMa || pfn == FnSum || pfn == FnHhv || pfn == FnLlv || pfn == FnStd || pfn == FnStdp ||
           pfn == FnVar || pfn == FnVarp || pfn == FnAveDev || pfn == FnDevSq;
}

// ... and the price data they may read.
bool IsPriceImpl(FormulaFunctionImpl pfn)
{
    return pfn == FnOpen || pfn == FnHigh || pfn == FnLow || pfn == FnClose || pfn == FnVol || pfn == FnAmount;
}

bool SameTree(const FormulaNode* pA, const FormulaNode* pB);

// Two call nodes of built-ins of the kinds allowed (bShared: a shared one,
// else price data or a shared one) over the same arguments.
bool SameCall(const FormulaNode* pA, const FormulaNode* pB, bool bShared)
{
    if (pA->code != FNODE_CALL || pB->code != FNODE_CALL || pA->data == NULL || pB->data == NULL)
        return false;
    const FormulaFunctionImpl pfn = ImplOf(pA);
    if (pfn == NULL || pfn != ImplOf(pB) || !(IsSharedImpl(pfn) || (!bShared && IsPriceImpl(pfn))))
        return false;
    const FormulaParamList* pParamsA = ((const FormulaCallRecord*)pA->data)->params;
    const FormulaParamList* pParamsB = ((const FormulaCallRecord*)pB->data)->params;
    const int nA = pParamsA != NULL ? pParamsA->GetCount() : 0;
    const int nB = pParamsB != NULL ? pParamsB->GetCount() : 0;
    if (nA != nB)
        return false;
    for (int i = 0; i < nA; i++)
    {
        if (!SameTree(pParamsA->GetAt(i), pParamsB->GetAt(i)))
            return false;
    }
    return true;
}

// Argument trees: numbers, element-wise operators and allowed calls.
bool SameTree(const FormulaNode* pA, const FormulaNode* pB)
{
    if (pA == NULL || pB == NULL || pA->code != pB->code)
        return false;
    if (pA->code == FNODE_NUMBER)
        return memcmp(&pA->value.number, &pB->value.number, sizeof(double)) == 0;
    if (pA->code == FNODE_CALL)
        return SameCall(pA, pB, false);
    if (IsUnaryCode(pA->code))
        return SameTree(UnaryOperandNode(const_cast<FormulaNode*>(pA)),
                        UnaryOperandNode(const_cast<FormulaNode*>(pB)));
    if (IsBinaryCode(pA->code))
        return SameTree(pA->left, pB->left) && SameTree(pA->right, pB->right);
    return false;
}

// Every call node of the tree, arguments included.
void CollectCalls(FormulaNode* pNode, std::vector<FormulaNode*>& found, int nDepth = 0)
{
    if (pNode == NULL || nDepth > 200)
        return;
    if (pNode->code == FNODE_CALL && pNode->data != NULL)
    {
        found.push_back(pNode);
        const FormulaParamList* pParams = ((const FormulaCallRecord*)pNode->data)->params;
        for (int i = 0; pParams != NULL && i < pParams->GetCount(); i++)
            CollectCalls(pParams->GetAt(i), found, nDepth + 1);
        return;
    }
    if (pNode->code == FNODE_REFERENCE || pNode->code == FNODE_SWITCH)
        return;
    CollectCalls(pNode->left, found, nDepth + 1);
    CollectCalls(pNode->right, found, nDepth + 1);
}

} // namespace

bool FormulaCallMemo::SameSharedCall(const FormulaNode* pA, const FormulaNode* pB)
{
    return pA != NULL && pB != NULL && SameCall(pA, pB, true);
}

void FormulaCallMemo::Prepare(const CPtrArray* pOrder)
{
    Clear();
    m_found.clear();
    for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); i++)
    {
        CExpValue* pEntry = DYNAMIC_DOWNCAST(CExpValue, (CObject*)pOrder->GetAt(i));
        CExpression* pFormula = pEntry != NULL ? pEntry->GetFormula() : NULL;
        if (pFormula != NULL)
            CollectCalls(pFormula->GetRoot(), m_found);
    }
    // Pairs of copies: a handful of calls per formula.
    for (size_t i = 0; i < m_found.size(); i++)
    {
        bool bCopied = false;
        for (const Call& call : m_calls)
        {
            if (SameSharedCall(call.node, m_found[i]))
            {
                m_calls.push_back(Call{m_found[i], call.group});
                bCopied = true;
                break;
            }
        }
        if (bCopied)
            continue;
        for (size_t j = i + 1; j < m_found.size(); j++)
        {
            if (SameSharedCall(m_found[i], m_found[j]))
            {
                m_calls.push_back(Call{m_found[i], (int)m_calls.size()});
                break;
            }
        }
    }
    m_found.clear();
}

void FormulaCallMemo::Clear()
{
    for (const Held& held : m_held)
        FreeCellArray(held.cells);
    m_held.clear();
    m_calls.clear();
}

long double FormulaCallMemo::Evaluate(FormulaNode* pCall, FormulaOperand* pContext, CExpression* pExpr)
{
    int nGroup = -1;
    if (pContext != NULL && !pContext->TestFlags(FORMULA_OPERAND_PER_BAR))
    {
        for (const Call& call : m_calls)
        {
            if (call.node == pCall)
            {
                nGroup = call.group;
                break;
            }
        }
    }
    if (nGroup < 0)
        return EvaluateCallNode(pCall, pExpr, pContext);
    for (const Held& held : m_held)
    {
        if (held.group != nGroup || held.source != pContext->dataSource)
            continue;
        pContext->ReleaseArray();
        pContext->AddFlags(held.flags | FORMULA_OPERAND_BORROWED);
        pContext->array = held.cells;
        pContext->count = held.count;
        return held.value;
    }
    const DWORD dwBefore = pContext->flags;
    const long double dValue = EvaluateCallNode(pCall, pExpr, pContext);
    if ((double)dValue != FORMULA_ARRAY_MARK || pContext->array == NULL || pContext->count <= 0 ||
        pContext->TestFlags(FORMULA_OPERAND_BORROWED))
        return dValue;
    // The series goes to the memo and comes back lent.
    Held held;
    held.group = nGroup;
    held.source = pContext->dataSource;
    held.cells = pContext->array;
    held.count = pContext->count;
    held.flags = pContext->flags & ~dwBefore & ~(DWORD)FORMULA_OPERAND_BORROWED;
    held.value = (double)dValue;
    m_held.push_back(held);
    pContext->AddFlags(FORMULA_OPERAND_BORROWED);
    return dValue;
}

FormulaCallMemo* FormulaCallMemo::Current()
{
    return t_pCurrent;
}

FormulaCallMemo::Scope::Scope(FormulaCallMemo* pMemo) : m_pMemo(pMemo), m_pPrevious(t_pCurrent)
{
    t_pCurrent = pMemo;
}

FormulaCallMemo::Scope::~Scope()
{
    if (m_pMemo != NULL)
        m_pMemo->Clear();
    t_pCurrent = m_pPrevious;
}
