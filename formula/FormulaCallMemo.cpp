#include "formula/FormulaCallMemo.h"
#include "base/Expression.h"
#include "base/FormulaNameStamp.h"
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

bool SameTree(const FormulaNode* pA, const FormulaNode* pB, CExpression* pNames = NULL);
bool SameArguments(const FormulaNode* pA, const FormulaNode* pB);

// Two call nodes of built-ins of the kinds allowed (bShared: a shared one,
// else price data or a shared one) over the same arguments.
bool SameCall(const FormulaNode* pA, const FormulaNode* pB, bool bShared)
{
    if (pA->code != FNODE_CALL || pB->code != FNODE_CALL || pA->data == NULL || pB->data == NULL)
        return false;
    const FormulaFunctionImpl pfn = ImplOf(pA);
    if (pfn == NULL || pfn != ImplOf(pB) || !(IsSharedImpl(pfn) || (!bShared && IsPriceImpl(pfn))))
        return false;
    return SameArguments(pA, pB);
}

// Two call nodes over the same argument trees (see SameTree).
bool SameArguments(const FormulaNode* pA, const FormulaNode* pB)
{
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

// A name that means one series or number throughout one statement of the
// formula (pNames, whose names it looks up): a variable (an earlier line,
// named or not), a parameter, or price data.
bool IsFixedName(const FormulaNode* pNode, CExpression* pNames)
{
    if (pNames == NULL || !pNode->HasText())
        return false;
    short nKind = FORMULA_FOUND_NONE;
    CObject* pFound = pNames->FindName(*pNode->value.text, &nKind, -1);
    if (pFound == NULL)
        return false;
    if (nKind == FORMULA_FOUND_VARIABLE || nKind == FORMULA_FOUND_PARAMETER)
        return true;
    CFunExpresion* pFunction = DYNAMIC_DOWNCAST(CFunExpresion, pFound);
    return nKind == FORMULA_FOUND_FUNCTION && pFunction != NULL && IsPriceImpl(pFunction->GetImpl());
}

// Argument trees: numbers, element-wise operators and allowed calls; with
// pNames, also the names it holds fixed within one statement, by their text.
bool SameTree(const FormulaNode* pA, const FormulaNode* pB, CExpression* pNames)
{
    if (pA == NULL || pB == NULL || pA->code != pB->code)
        return false;
    if (pA->code == FNODE_NUMBER)
        return memcmp(&pA->value.number, &pB->value.number, sizeof(double)) == 0;
    if (pA->code == FNODE_NAME)
        return pB->HasText() && IsFixedName(pA, pNames) && *pA->value.text == *pB->value.text;
    if (pA->code == FNODE_CALL)
        return pA->right == NULL && pB->right == NULL && SameCall(pA, pB, false);
    if (IsUnaryCode(pA->code))
        return SameTree(UnaryOperandNode(const_cast<FormulaNode*>(pA)),
                        UnaryOperandNode(const_cast<FormulaNode*>(pB)), pNames);
    if (IsBinaryCode(pA->code))
        return SameTree(pA->left, pB->left, pNames) && SameTree(pA->right, pB->right, pNames);
    return false;
}

// Whether evaluating the statement can change what a name of its formula
// means before it is done: a reference to a formula or security (which
// computes lines of its own, maybe of this formula) or an assignment or
// list inside it.
bool ChangesNames(const FormulaNode* pNode, bool bRoot, int nDepth = 0)
{
    if (pNode == NULL)
        return false;
    if (nDepth > 200 || pNode->code == FNODE_REFERENCE || pNode->code == FNODE_SWITCH || pNode->code == FNODE_LIST)
        return true;
    if (!bRoot && (pNode->code == FNODE_ASSIGN || pNode->code == FNODE_OUTPUT))
        return true;
    if (pNode->code == FNODE_CALL)
    {
        const FormulaParamList* pParams = pNode->data != NULL ? ((const FormulaCallRecord*)pNode->data)->params : NULL;
        for (int i = 0; pParams != NULL && i < pParams->GetCount(); i++)
        {
            if (ChangesNames(pParams->GetAt(i), false, nDepth + 1))
                return true;
        }
        return ChangesNames(pNode->right, false, nDepth + 1);
    }
    return ChangesNames(pNode->left, false, nDepth + 1) || ChangesNames(pNode->right, false, nDepth + 1);
}

// Every element-wise operator node of the tree, in call arguments too.
void CollectOperators(FormulaNode* pNode, std::vector<FormulaNode*>& found, int nDepth = 0)
{
    if (pNode == NULL || nDepth > 200)
        return;
    if (pNode->code == FNODE_CALL && pNode->data != NULL)
    {
        const FormulaParamList* pParams = ((const FormulaCallRecord*)pNode->data)->params;
        for (int i = 0; pParams != NULL && i < pParams->GetCount(); i++)
            CollectOperators(pParams->GetAt(i), found, nDepth + 1);
        return;
    }
    if (pNode->code == FNODE_REFERENCE || pNode->code == FNODE_SWITCH)
        return;
    if (IsUnaryCode(pNode->code) || IsBinaryCode(pNode->code))
        found.push_back(pNode);
    CollectOperators(pNode->left, found, nDepth + 1);
    CollectOperators(pNode->right, found, nDepth + 1);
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

bool FormulaCallMemo::Searched(const std::vector<void*>& entries) const
{
    if (m_searched.size() != 3 * entries.size())
        return false;
    const void* const* pSearched = m_searched.data();
    for (void* pObject : entries)
    {
        CExpression* pFormula = pObject != NULL ? ((CExpValue*)pObject)->GetFormula() : NULL;
        if (pSearched[0] != pObject || pSearched[1] != pFormula ||
            pSearched[2] != (pFormula != NULL ? pFormula->GetRoot() : NULL))
            return false;
        pSearched += 3;
    }
    return true;
}

void FormulaCallMemo::Prepare(const std::vector<void*>& entries)
{
    // The entries, their formulas and trees, as this search would see them.
    const unsigned long nReleases = FormulaNodeReleases();
    if (m_bFound && nReleases == m_nReleases && Searched(entries))
    {
        // No node was freed since the search: the same addresses are the
        // same trees, whose copies were found then.
        Release();
        return;
    }
    Clear();
    m_searched.clear();
    for (void* pObject : entries)
    {
        CExpression* pFormula = pObject != NULL ? ((CExpValue*)pObject)->GetFormula() : NULL;
        m_searched.push_back(pObject);
        m_searched.push_back(pFormula);
        m_searched.push_back(pFormula != NULL ? pFormula->GetRoot() : NULL);
    }
    m_nReleases = nReleases;
    m_bFound = true;
    m_found.clear();
    for (void* pObject : entries)
    {
        CExpression* pFormula = pObject != NULL ? ((CExpValue*)pObject)->GetFormula() : NULL;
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
    // An average and the deviation of one window (MID:MA(C,20);UPPER:MID+
    // 2*STD(C,20);): the average's pass gives both, the deviation's calls
    // take it as a copy's.
    for (FormulaNode* pAverage : m_found)
    {
        if (ImplOf(pAverage) != FnMa)
            continue;
        for (FormulaNode* pDeviation : m_found)
        {
            if (ImplOf(pDeviation) != FnStd || !SameArguments(pAverage, pDeviation))
                continue;
            int nGroup = -1;
            for (const Call& call : m_calls)
            {
                if (call.node == pDeviation)
                    nGroup = call.group;
            }
            if (nGroup < 0)
            {
                nGroup = (int)m_calls.size();
                m_calls.push_back(Call{pDeviation, nGroup});
            }
            m_companions.push_back(Companion{pAverage, nGroup});
            break;
        }
    }
    m_found.clear();
    // Copies of one element-wise operator tree within one statement, over
    // the names it holds fixed (LC:=REF(C,1);RSI:SMA(MAX(C-LC,0),6,1)/
    // SMA(ABS(C-LC),6,1)*100; computes C-LC once). Names are looked up in
    // the statement's own formula and stand for one series while it is
    // evaluated, so copies are grouped within one statement only.
    m_bOperators = false;
    for (void* pObject : entries)
    {
        CExpression* pFormula = pObject != NULL ? ((CExpValue*)pObject)->GetFormula() : NULL;
        if (pFormula == NULL || ChangesNames(pFormula->GetRoot(), true))
            continue;
        m_found.clear();
        CollectOperators(pFormula->GetRoot(), m_found);
        const size_t nFirst = m_calls.size();
        for (size_t i = 0; i < m_found.size(); i++)
        {
            bool bCopied = false;
            for (size_t c = nFirst; c < m_calls.size() && !bCopied; c++)
            {
                if (m_calls[c].node == m_found[i])
                    bCopied = true;
            }
            for (size_t j = i + 1; j < m_found.size() && !bCopied; j++)
            {
                if (!SameTree(m_found[i], m_found[j], pFormula))
                    continue;
                // The first copy and every later one, in one group.
                const int nGroup = (int)m_calls.size();
                m_calls.push_back(Call{m_found[i], nGroup});
                for (size_t k = j; k < m_found.size(); k++)
                {
                    if (SameTree(m_found[i], m_found[k], pFormula))
                        m_calls.push_back(Call{m_found[k], nGroup});
                }
                m_bOperators = true;
                bCopied = true;
            }
        }
    }
    m_found.clear();
}

double FormulaCallMemo::EvaluateOperator(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr,
                                         FormulaNodeHandler pfnHandler)
{
    return Share(pNode, pContext, [&]() {
        FormulaOperand leftContext(pContext);
        FormulaOperand rightContext(pContext);
        double dLeft = FORMULA_NO_VALUE;
        double dRight = FORMULA_NO_VALUE;
        return (double)pfnHandler(pNode, pContext, pExpr, &dLeft, &dRight, &leftContext, &rightContext);
    });
}

void FormulaCallMemo::Clear()
{
    Release();
    m_calls.clear();
    m_companions.clear();
    m_bOperators = false;
    m_bFound = false;
    m_names.clear();
}

void FormulaCallMemo::Release()
{
    for (const Held& held : m_held)
        FreeCellArray(held.cells);
    m_held.clear();
}

double FormulaCallMemo::Evaluate(FormulaNode* pCall, FormulaOperand* pContext, CExpression* pExpr)
{
    auto evaluate = [&]() { return EvaluateCallNode(pCall, pExpr, pContext); };
    // An average whose deviation is wanted and not held yet gives it too.
    int nDeviation = -1;
    for (const Companion& companion : m_companions)
    {
        if (companion.average == pCall)
            nDeviation = companion.deviation;
    }
    if (nDeviation < 0 || pContext == NULL || pContext->TestFlags(FORMULA_OPERAND_PER_BAR) ||
        m_pDeviationParams != NULL)
        return Share(pCall, pContext, evaluate);
    for (const Held& held : m_held)
    {
        if (held.group == nDeviation && held.source == pContext->dataSource)
            return Share(pCall, pContext, evaluate);
    }
    // Asked of this call alone, while it is evaluated (its arguments' calls
    // are asked nothing).
    struct Asking
    {
        const FormulaParamList*& params;
        Asking(const FormulaParamList*& p, const FormulaParamList* pAsked) : params(p) { params = pAsked; }
        ~Asking() { params = NULL; }
    };
    m_pDeviation = NULL;
    double dValue;
    {
        Asking asking(m_pDeviationParams, ((const FormulaCallRecord*)pCall->data)->params);
        dValue = Share(pCall, pContext, evaluate);
    }
    if (m_pDeviation != NULL)
    {
        Held held;
        held.group = nDeviation;
        held.source = pContext->dataSource;
        held.cells = m_pDeviation;
        held.count = m_nDeviation;
        held.flags = 0;
        held.value = FORMULA_ARRAY_MARK;
        m_held.push_back(held);
        m_pDeviation = NULL;
    }
    return dValue;
}

void FormulaCallMemo::GiveDeviation(FormulaCell* pCells, long nCount)
{
    if (m_pDeviation != NULL)
        FreeCellArray(m_pDeviation);
    m_pDeviation = pCells;
    m_nDeviation = nCount;
}

template <class F>
double FormulaCallMemo::Share(FormulaNode* pCall, FormulaOperand* pContext, F&& evaluate)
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
        return evaluate();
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
    const double dValue = evaluate();
    if (dValue != FORMULA_ARRAY_MARK || pContext->array == NULL || pContext->count <= 0 ||
        pContext->TestFlags(FORMULA_OPERAND_BORROWED))
        return dValue;
    // The series goes to the memo and comes back lent.
    Held held;
    held.group = nGroup;
    held.source = pContext->dataSource;
    held.cells = pContext->array;
    held.count = pContext->count;
    held.flags = pContext->flags & ~dwBefore & ~(DWORD)FORMULA_OPERAND_BORROWED;
    held.value = dValue;
    m_held.push_back(held);
    pContext->AddFlags(FORMULA_OPERAND_BORROWED);
    return dValue;
}

FormulaCallMemo::Scope::Scope(FormulaCallMemo* pMemo) : m_pMemo(pMemo), m_pPrevious(Current())
{
    Slot().SetValue(pMemo);
}

FormulaCallMemo::Scope::~Scope()
{
    if (m_pMemo != NULL)
        m_pMemo->Release();
    Slot().SetValue(m_pPrevious);
}

CObject* FormulaCallMemo::FindUnkept(CExpression* pExpr, const FormulaNode* pNode, short* pnKind)
{
    return pExpr->FindName(*pNode->value.text, pnKind, -1);
}

CObject* FormulaCallMemo::FindName(CExpression* pExpr, const FormulaNode* pNode, short* pnKind)
{
    // A handful of names per formula; a formula with very many is looked
    // up as ever past them.
    const size_t MAX_NAMES = 64;
    const LONG nStamp = LastFormulaNameStamp();
    const unsigned long nReleases = FormulaNodeReleases();
    if (nStamp != m_nNamesStamp || nReleases != m_nNamesReleases)
    {
        m_names.clear();
        m_nNamesStamp = nStamp;
        m_nNamesReleases = nReleases;
    }
    for (const Name& name : m_names)
    {
        if (name.node == pNode && name.formula == pExpr)
        {
            if (pnKind != NULL)
                *pnKind = name.kind;
            return name.found;
        }
    }
    short nKind = FORMULA_FOUND_NONE;
    CObject* pFound = pExpr->FindName(*pNode->value.text, &nKind, -1);
    // Kept only when nothing changed while it was looked up.
    if (m_names.size() < MAX_NAMES && LastFormulaNameStamp() == nStamp && FormulaNodeReleases() == nReleases)
        m_names.push_back(Name{pNode, pExpr, pFound, nKind});
    if (pnKind != NULL)
        *pnKind = nKind;
    return pFound;
}
