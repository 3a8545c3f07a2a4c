#include "formula/ExpValue.h"
#include "base/ConditionGroupList.h"
#include "base/FormulaLineMap.h"
#include "base/FormulaNameStamp.h"
#include "base/FormulaKind.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "formula/FormulaCallMemo.h"
#include "formula/FormulaCellPool.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaLineSet.h"
#include "formula/FormulaNameTables.h"
#include "formula/BuiltinFunctions.h"
#include "formula/FormulaCallRecord.h"
#include "formula/FunExpresion.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaParamList.h"
#include "formula/FormulaOperand.h"
#include "formula/KqDataSource.h"
#include "formula/ElementwiseChain.h"
#include "formula/RecursionBatch.h"
#include "formula/RecursionMemory.h"
#include "formula/WindowSums.h"
#include <math.h>
#include <string.h>

IMPLEMENT_DYNCREATE(CExpValue, CValue)

// A recursive average carried on over the tail: the call (its argument
// list), the weights of acc = (p x acc + q x X) / d, and the window bar
// from which its series X is right (X's look-back).
struct TailRecursion
{
    const void* pCall;
    double p, q, d;
    int nFrom;
};

namespace {

// Holds the value's lock for one scope.
class ValueLock
{
public:
    explicit ValueLock(CRITICAL_SECTION* pLock) : m_pLock(pLock) { ::EnterCriticalSection(m_pLock); }
    ~ValueLock() { ::LeaveCriticalSection(m_pLock); }

private:
    CRITICAL_SECTION* m_pLock;
};

// Adds the upper-case key form of every text in the tree (names, calls,
// references) to the set: a line can read another only through its name.
// False for a comma list that is evaluated as such: evaluating one
// attaches values to another line, so no line of such a formula may be
// left out. The lists that only join the arguments of a call or reference
// (bArguments) are never evaluated: each argument is.
bool CollectTreeNames(const FormulaNode* pNode, CMapStringToPtr& names, bool bArguments = false)
{
    if (pNode == NULL)
        return true;
    if (pNode->code == FNODE_LIST)
        return bArguments && CollectTreeNames(pNode->left, names, true) && CollectTreeNames(pNode->right, names, true);
    if (pNode->HasText())
    {
        CString strKey = CExpression::MakeKeyForm(*pNode->value.text);
        strKey.MakeUpper();
        names.SetAt(strKey, NULL);
    }
    if (pNode->code == FNODE_CALL && pNode->data != NULL)
    {
        // The call evaluates its argument nodes one by one.
        const FormulaParamList* pParams = ((const FormulaCallRecord*)pNode->data)->params;
        for (int i = 0; pParams != NULL && i < pParams->GetCount(); i++)
        {
            if (!CollectTreeNames(pParams->GetAt(i), names))
                return false;
        }
        return CollectTreeNames(pNode->right, names);
    }
    const bool bArgumentTree = pNode->code == FNODE_REFERENCE || pNode->code == FNODE_SWITCH;
    return CollectTreeNames(pNode->left, names, bArgumentTree) && CollectTreeNames(pNode->right, names);
}

// What the walk does with an entry of the order.
enum : BYTE
{
    ENTRY_SKIPPED = 0,    // no wanted line reads it
    ENTRY_COMPUTED = 1,   // computed for the lines that read it
    ENTRY_WANTED = 2,     // computed, and its output line goes to the set
};

// Marks the entries of the order: all wanted without pWanted; else the
// wanted ones by name and, through the names their trees read, the entries
// before them that they read (an entry only reads those computed before
// it). Every entry is computed when a computed entry's reads cannot be
// bounded.
void MarkEntries(const FormulaLineMap* pVariables, const CPtrArray* pOrder, const CStringArray* pWanted,
                 std::vector<BYTE>& marks)
{
    const INT_PTR nEntries = pOrder->GetSize();
    marks.resize((size_t)nEntries);
    for (INT_PTR i = 0; i < nEntries; i++)
        marks[i] = pWanted == NULL ? ENTRY_WANTED : ENTRY_SKIPPED;
    if (pWanted == NULL)
        return;
    // Wanted names match as FormulaLineSet::Find matches the line names.
    CStringArray wanted;
    for (INT_PTR i = 0; i < pWanted->GetSize(); i++)
        wanted.Add(CExpression::MakeKeyForm(pWanted->GetAt(i)));
    CMapStringToPtr read;
    bool bAll = false;
    for (INT_PTR i = nEntries - 1; i >= 0; i--)
    {
        CExpValue* pEntry = DYNAMIC_DOWNCAST(CExpValue, (CObject*)pOrder->GetAt(i));
        if (pEntry == NULL)
            continue;
        const CString strName = pVariables->KeyOf(pEntry);
        CString strKey = strName;
        strKey.MakeUpper();
        void* pUnused = NULL;
        bool bWanted = false;
        for (INT_PTR j = 0; !bWanted && j < wanted.GetSize(); j++)
            bWanted = strName.CompareNoCase(wanted[j]) == 0;
        if (bWanted)
            marks[i] = ENTRY_WANTED;
        else if (read.Lookup(strKey, pUnused))
            marks[i] = ENTRY_COMPUTED;
        else
            continue;
        const CExpression* pFormula = pEntry->GetFormula();
        if (pEntry->GetReference() != NULL || pFormula == NULL || !CollectTreeNames(pFormula->GetRoot(), read))
            bAll = true;
    }
    for (INT_PTR i = 0; bAll && i < nEntries; i++)
    {
        if (marks[i] == ENTRY_SKIPPED)
            marks[i] = ENTRY_COMPUTED;
    }
}

// The look-back of a tree that cannot be bounded.
const int LOOKBACK_UNBOUNDED = -1;

// The data id a price, volume or amount function reads; 0 for any other.
int DataIdOfFunction(FormulaFunctionImpl pfnImpl)
{
    if (pfnImpl == FnOpen)
        return DATA_ID_OPEN;
    if (pfnImpl == FnHigh)
        return DATA_ID_HIGH;
    if (pfnImpl == FnLow)
        return DATA_ID_LOW;
    if (pfnImpl == FnClose)
        return DATA_ID_CLOSE;
    if (pfnImpl == FnVol)
        return DATA_ID_VOLUME;
    if (pfnImpl == FnAmount)
        return DATA_ID_AMOUNT;
    return 0;
}

// Bounds the look-back of formula trees: how many bars before a bar the
// value at that bar reads. The entries already walked give their own
// look-back; the data ids read are collected (bit n for id n).
class TailBound
{
public:
    TailBound() : m_pFormula(NULL), m_dwDataIds(0) {}

    // The formula whose names the trees read next.
    void SetFormula(CExpression* pFormula) { m_pFormula = pFormula; }

    void SetEntry(CExpValue* pEntry, int nLookback) { m_entries.SetAt(pEntry, (void*)(INT_PTR)nLookback); }
    DWORD GetDataIds() const { return m_dwDataIds; }
    // The recursive averages met, in the order of the walk.
    const CArray<TailRecursion>& GetRecursions() const { return m_recursions; }

    int Of(const FormulaNode* pNode)
    {
        if (pNode == NULL)
            return 0;
        switch (pNode->code)
        {
        case FNODE_NUMBER:
            return 0;
        case FNODE_NOT: case FNODE_MUL: case FNODE_ADD: case FNODE_SUB: case FNODE_DIV: case FNODE_LT:
        case FNODE_EQ: case FNODE_GT: case FNODE_POW: case FNODE_ABS: case FNODE_SIN: case FNODE_COS:
        case FNODE_EXP: case FNODE_SQRT: case FNODE_LOGX: case FNODE_TAN: case FNODE_COT: case FNODE_ASIN:
        case FNODE_ACOS: case FNODE_ATAN: case FNODE_GE: case FNODE_LE: case FNODE_NE: case FNODE_OR:
        case FNODE_AND: case FNODE_LIST:
            return Larger(Of(pNode->left), Of(pNode->right));
        case FNODE_ASSIGN:
        case FNODE_OUTPUT:
            return Of(pNode->right);
        case FNODE_NAME:
            return OfName(pNode);
        case FNODE_CALL:
            return OfCall(pNode);
        default:
            return LOOKBACK_UNBOUNDED;
        }
    }

private:
    static int Larger(int a, int b)
    {
        return a < 0 || b < 0 ? LOOKBACK_UNBOUNDED : a > b ? a : b;
    }

    int OfData(FormulaFunctionImpl pfnImpl)
    {
        const int nId = DataIdOfFunction(pfnImpl);
        if (nId == 0)
            return LOOKBACK_UNBOUNDED;
        m_dwDataIds |= 1u << nId;
        return 0;
    }

    int OfName(const FormulaNode* pNode)
    {
        if (!pNode->HasText())
            return LOOKBACK_UNBOUNDED;
        short nKind = FORMULA_FOUND_NONE;
        CObject* pFound = m_pFormula->FindName(*pNode->value.text, &nKind, -1);
        if (pFound == NULL)
            return LOOKBACK_UNBOUNDED;
        if (nKind == FORMULA_FOUND_PARAMETER)
            return 0;
        if (nKind == FORMULA_FOUND_VARIABLE)
        {
            void* pLookback = NULL;
            return m_entries.Lookup(pFound, pLookback) ? (int)(INT_PTR)pLookback : LOOKBACK_UNBOUNDED;
        }
        CFunExpresion* pFunction = DYNAMIC_DOWNCAST(CFunExpresion, pFound);
        return nKind == FORMULA_FOUND_FUNCTION && pFunction != NULL ? OfData(pFunction->GetImpl())
                                                                     : LOOKBACK_UNBOUNDED;
    }

    // A period or distance that stays the same on every bar: a number or
    // a parameter; false for anything else.
    bool ConstantOf(const FormulaNode* pNode, double& d)
    {
        if (pNode == NULL)
            return false;
        if (pNode->code == FNODE_NUMBER)
        {
            d = pNode->value.number;
            return true;
        }
        if (pNode->code != FNODE_NAME || !pNode->HasText())
            return false;
        short nKind = FORMULA_FOUND_NONE;
        CValue* pValue = DYNAMIC_DOWNCAST(CValue, m_pFormula->FindName(*pNode->value.text, &nKind, -1));
        if (pValue == NULL || nKind != FORMULA_FOUND_PARAMETER)
            return false;
        d = pValue->GetValue(NULL);
        return d != FORMULA_NO_VALUE && d == d;
    }

    int OfCall(const FormulaNode* pNode)
    {
        const FormulaCallRecord* pCall = (const FormulaCallRecord*)pNode->data;
        if (pCall == NULL || pCall->function == NULL || pNode->right != NULL)
            return LOOKBACK_UNBOUNDED;
        const FormulaFunctionImpl pfnImpl = pCall->function->GetImpl();
        const FormulaParamList* pParams = pCall->params;
        const int nParams = pParams != NULL ? (int)pParams->GetCount() : 0;
        if (nParams == 0)
            return OfData(pfnImpl);
        if (pfnImpl == FnIf || pfnImpl == FnMax || pfnImpl == FnMin || pfnImpl == FnAbs)
        {
            int nLookback = 0;
            for (int i = 0; i < nParams; i++)
                nLookback = Larger(nLookback, Of(pParams->GetAt(i)));
            return nLookback;
        }
        if (pfnImpl == FnEma || pfnImpl == FnSma)
            return OfRecursion(pfnImpl, pParams);
        const bool bSums = pfnImpl == FnMa || pfnImpl == FnSum || IsStatistic(pfnImpl);
        const bool bRef = pfnImpl == FnRef;
        if (!bRef && !bSums && pfnImpl != FnHhv && pfnImpl != FnLlv && pfnImpl != FnCount)
            return LOOKBACK_UNBOUNDED;
        double d = 0.0;
        // REF reads N bars back (never forward); the windows N bars (0 is
        // the whole series; COUNT's and SUM's periods up to 1 count or sum
        // from the first bar).
        const double dLeast = bRef ? 0.0 : pfnImpl == FnCount || pfnImpl == FnSum ? 2.0 : 1.0;
        if (nParams != 2 || !ConstantOf(pParams->GetAt(1), d) || d < dLeast || d > 100000.0)
            return LOOKBACK_UNBOUNDED;
        const int nX = Of(pParams->GetAt(0));
        if (nX < 0)
            return LOOKBACK_UNBOUNDED;
        // Running sums come out as over the whole series once the window
        // has passed a multiple of the stride (the tail starts at one) from
        // where X is right: up to a stride more.
        return nX + (int)ceil(d) + (bSums ? WINDOW_SUMS_STRIDE - 1 : 0);
    }

    static bool IsStatistic(FormulaFunctionImpl pfnImpl)
    {
        return pfnImpl == FnStd || pfnImpl == FnStdp || pfnImpl == FnVar || pfnImpl == FnVarp ||
               pfnImpl == FnAveDev || pfnImpl == FnDevSq;
    }

    // EMA(X, N) or SMA(X, N, M) with whole periods of numbers or
    // parameters: its recursion (acc = (p x acc + q x X) / d, as the
    // built-ins carry it) goes on over the tail from the accumulator kept
    // before it, from where X is right on: X's look-back.
    int OfRecursion(FormulaFunctionImpl pfnImpl, const FormulaParamList* pParams)
    {
        TailRecursion recursion;
        double a = 0.0, b = 0.0;
        if (pfnImpl == FnEma && pParams->GetCount() == 2 && ConstantOf(pParams->GetAt(1), a))
        {
            const int K = Whole(a);
            if (K <= 0)
                return LOOKBACK_UNBOUNDED;
            recursion.p = K - 1.0;
            recursion.q = 2.0;
            recursion.d = K + 1.0;
        }
        else if (pfnImpl == FnSma && pParams->GetCount() == 3 && ConstantOf(pParams->GetAt(1), a) &&
                 ConstantOf(pParams->GetAt(2), b))
        {
            const int L = Whole(a), W = Whole(b);
            if (L <= 0 || W <= 0 || L < W)
                return LOOKBACK_UNBOUNDED;
            recursion.p = (double)(L - W);
            recursion.q = (double)W;
            recursion.d = (double)L;
        }
        else
            return LOOKBACK_UNBOUNDED;
        const int nX = Of(pParams->GetAt(0));
        if (nX < 0)
            return LOOKBACK_UNBOUNDED;
        recursion.pCall = pParams;
        recursion.nFrom = nX;
        m_recursions.Add(recursion);
        return nX;
    }

private:
    // A period as the recursive averages take it: truncated; 0 outside a
    // sane range.
    static int Whole(double d) { return d >= 1.0 && d <= 100000.0 ? (int)trunc(d) : 0; }

    CExpression* m_pFormula;
    CMapPtrToPtr m_entries;
    DWORD m_dwDataIds;
    CArray<TailRecursion> m_recursions;
};

// The recursive average (EMA, SMA) an entry's line is made of alone, or
// null.
FormulaNode* RecursionRoot(CExpValue* pEntry)
{
    CExpression* pFormula = pEntry != NULL ? pEntry->GetFormula() : NULL;
    FormulaNode* pRoot = pFormula != NULL ? pFormula->GetRoot() : NULL;
    return RecursionBatch::CallOf(pRoot) != NULL ? pRoot : NULL;
}

// The root of an entry's line that is an operator of two recursive
// averages alone (DIF:EMA(CLOSE,12)-EMA(CLOSE,26);), or null.
FormulaNode* CombinedRoot(CExpValue* pEntry)
{
    CExpression* pFormula = pEntry != NULL ? pEntry->GetFormula() : NULL;
    FormulaNode* pRoot = pFormula != NULL ? pFormula->GetRoot() : NULL;
    return ElementwiseChain::Combines(pRoot) ? pRoot : NULL;
}

// Whether the tree reads nothing of the line of pOther: no name that finds
// it, no reference to another formula or security; a tree too deep to
// tell is taken to read it.
bool ReadsNothingOf(CExpression* pFormula, const FormulaNode* pNode, const CObject* pOther, int nDepth = 0)
{
    if (pNode == NULL)
        return true;
    if (nDepth > 100 || pNode->code == FNODE_REFERENCE || pNode->code == FNODE_SWITCH)
        return false;
    if (pNode->code == FNODE_NAME)
    {
        if (!pNode->HasText())
            return false;
        short nKind = FORMULA_FOUND_NONE;
        return FormulaCallMemo::FindNodeName(pFormula, pNode, &nKind) != pOther;
    }
    if (pNode->code == FNODE_CALL)
    {
        const FormulaCallRecord* pRecord = (const FormulaCallRecord*)pNode->data;
        if (pRecord == NULL || pNode->right != NULL)
            return false;
        for (int i = 0; pRecord->params != NULL && i < pRecord->params->GetCount(); i++)
        {
            if (!ReadsNothingOf(pFormula, pRecord->params->GetAt(i), pOther, nDepth + 1))
                return false;
        }
        return true;
    }
    return ReadsNothingOf(pFormula, pNode->left, pOther, nDepth + 1) &&
           ReadsNothingOf(pFormula, pNode->right, pOther, nDepth + 1);
}

// Whether the first argument of a recursive average's call is the name of
// the line of pOther, and nothing else of the call reads that line.
bool AveragesLine(CExpression* pFormula, const FormulaNode* pCall, const CObject* pOther)
{
    const FormulaParamList* pParams = ((const FormulaCallRecord*)pCall->data)->params;
    const FormulaNode* pFirst = pParams != NULL ? pParams->GetAt(0) : NULL;
    if (pFirst == NULL || pFirst->code != FNODE_NAME || !pFirst->HasText() || pCall->right != NULL)
        return false;
    short nKind = FORMULA_FOUND_NONE;
    if (FormulaCallMemo::FindNodeName(pFormula, pFirst, &nKind) != pOther || nKind != FORMULA_FOUND_VARIABLE)
        return false;
    for (int i = 1; i < pParams->GetCount(); i++)
    {
        if (!ReadsNothingOf(pFormula, pParams->GetAt(i), pOther))
            return false;
    }
    return true;
}

// Two lines in a row that are each a recursive average alone, the second
// reading nothing of the first (E12:EMA(CLOSE,12);E50:EMA(CLOSE,50);) or
// averaging the first one's line and reading nothing else of it
// (K:SMA(RSV,3,1);D:SMA(K,3,1);): their averages run side by side
// (RecursionBatch), each the same steps as alone, so the same values. The
// first line may also be an operator of two averages alone
// (DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);): its averages and
// its own steps run in the batch too (RecursionBatch::Combine). A third
// line after them that is one chain of operators over names and numbers
// alone (MACD:(DIF-DEA)*2;) runs its blocks with the averages' blocks
// (RecursionBatch::LendTo): its operands' bars are read while they are
// in the cache. The lines computed: 3 or 2, or 1 (the first, when its
// series could not wait for the second), or 0 (nothing done) for any
// other two lines.
// What ComputePair finds of an entry and the two after it from their trees
// and names alone: the same for every calculation of the same entries
// while no name table changed and no node was released (see
// FormulaLineSet::PairPlans), so that a screen works it out once rather
// than for every security.
struct PairPlan
{
    FormulaNode* pRootA;    // the first line's average (or operator of two), null: no pair
    FormulaNode* pRootB;    // the second line's average
    FormulaNode* pRootC;    // the third line's chain of names and numbers, or null
    bool bCombined;         // pRootA is an operator of two averages
    bool bIndependent;      // the second line reads nothing of the first
};

// The entry at i when it is computed, else null (also past the end).
CExpValue* NextComputed(const std::vector<void*>& entries, const std::vector<BYTE>& marks, INT_PTR i)
{
    return i < (INT_PTR)entries.size() && marks[(size_t)i] != ENTRY_SKIPPED ? (CExpValue*)entries[(size_t)i] : NULL;
}

PairPlan PlanPair(CExpValue* pFirst, CExpValue* pSecond, CExpValue* pThird)
{
    PairPlan plan = {NULL, NULL, NULL, false, false};
    FormulaNode* pRootA = RecursionRoot(pFirst);
    const bool bCombined = pRootA == NULL && (pRootA = CombinedRoot(pFirst)) != NULL;
    FormulaNode* pRootB = pRootA != NULL ? RecursionRoot(pSecond) : NULL;
    if (pRootB == NULL)
        return plan;
    CExpression* pFormulaB = pSecond->GetFormula();
    const bool bIndependent = ReadsNothingOf(pFormulaB, pRootB, pFirst);
    if (!bIndependent && !AveragesLine(pFormulaB, pRootB, pFirst))
        return plan;
    CExpression* pFormulaC = pThird != NULL ? pThird->GetFormula() : NULL;
    FormulaNode* pRootC = pFormulaC != NULL ? pFormulaC->GetRoot() : NULL;
    plan.pRootA = pRootA;
    plan.pRootB = pRootB;
    plan.pRootC = pRootC != NULL && ElementwiseChain::WholeOfNames(pRootC) ? pRootC : NULL;
    plan.bCombined = bCombined;
    plan.bIndependent = bIndependent;
    return plan;
}

template <class NewFor, class Keep>
int ComputePair(const PairPlan& plan, CExpValue* pFirst, CExpValue* pSecond, CExpValue* pThird, int nBars,
                FormulaLineSet& lines, NewFor& newLine, Keep& keep, INT_PTR i)
{
    FormulaNode* const pRootA = plan.pRootA;
    FormulaNode* const pRootB = plan.pRootB;
    if (pRootA == NULL || pRootB == NULL)
        return 0;
    const bool bCombined = plan.bCombined;
    const bool bIndependent = plan.bIndependent;
    FormulaLine* pLineA = newLine(pFirst, i);
    FormulaOperand a((DWORD)0), b((DWORD)0);
    double dA = FORMULA_NO_VALUE, dB = FORMULA_NO_VALUE;
    RecursionBatch batch;
    RecursionBatch::Scope scope(&batch);
    batch.Arm(&a, bCombined ? (const void*)pRootA : RecursionBatch::CallOf(pRootA));
    pFirst->BeginEntryLines(pLineA, nBars, &a, &dA);
    batch.Arm(NULL, NULL);
    // The second line reads the first one's (its steps waiting in the
    // batch) only where the line takes the average's own series as it is.
    const bool bWaits = dA == FORMULA_ARRAY_MARK && a.array != NULL && a.count == nBars &&
                        !a.TestFlags(FORMULA_OPERAND_BORROWED) && batch.Waiting() == (bCombined ? 2 : 1) &&
                        batch.Writes(a.array);
    if (!bIndependent && !bWaits)
    {
        batch.Run();
        pFirst->EndEntryLines(&pLineA, nBars, &a, dA);
        keep(pFirst, pLineA, i);
        return 1;
    }
    if (!bIndependent)
        pFirst->EndEntryLines(&pLineA, nBars, &a, dA);
    FormulaLine* pLineB = newLine(pSecond, i + 1);
    batch.Arm(&b, RecursionBatch::CallOf(pRootB));
    pSecond->BeginEntryLines(pLineB, nBars, &b, &dB);
    batch.Arm(NULL, NULL);
    FormulaNode* pRootC = plan.pRootC;
    // The lines take the averages' series (not a copy of them): the third
    // line reads them through the lines.
    auto takes = [nBars](const FormulaLine* pLine, const FormulaOperand& operand, double d) {
        return pLine->data == NULL && d == FORMULA_ARRAY_MARK && operand.array != NULL && operand.count == nBars &&
               !operand.TestFlags(FORMULA_OPERAND_BORROWED);
    };
    const bool bLends = pRootC != NULL && batch.RunsInBlocks(nBars) &&
                        takes(pLineB, b, dB) && (!bIndependent || takes(pLineA, a, dA));
    if (!bLends)
        batch.Run();
    if (bIndependent)
        pFirst->EndEntryLines(&pLineA, nBars, &a, dA);
    pSecond->EndEntryLines(&pLineB, nBars, &b, dB);
    keep(pFirst, pLineA, i);
    keep(pSecond, pLineB, i + 1);
    if (!bLends)
        return 2;
    batch.LendTo(pRootC);
    FormulaLine* pLineC = newLine(pThird, i + 2);
    FormulaLine* pTarget = pLineC;
    pThird->GetEntryLines(&pTarget, 0, nBars);
    if (!batch.Lent())
    {
        // The chain did not take the averages' blocks: the line read
        // series not yet computed, and is computed again after them.
        batch.Run();
        lines.ReleaseLine(pLineC);
        pLineC = newLine(pThird, i + 2);
        pTarget = pLineC;
        pThird->GetEntryLines(&pTarget, 0, nBars);
    }
    batch.LendTo(NULL);
    keep(pThird, pLineC, i + 2);
    return 3;
}

} // namespace

CExpValue::CExpValue() : m_pArguments(NULL)
{
    ::InitializeCriticalSection(&m_lock);
    m_dwValueFlags |= FORMULA_VALUE_EXPVALUE;
    ClearCache();
}

CExpValue::~CExpValue()
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
        delete (ConditionGroupList*)m_pValue;
    else
        delete (CExpression*)m_pValue;
    m_pValue = NULL;
    ClearCache();
    FreeArguments();
    ::DeleteCriticalSection(&m_lock);
}

void CExpValue::Serialize(CArchive& ar)
{
    const bool bConditions = (m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0;
    if (ar.IsLoading())
    {
        if (bConditions)
        {
            if (m_pValue == NULL)
                m_pValue = new ConditionGroupList;
            ((ConditionGroupList*)m_pValue)->Serialize(ar);
        }
        else
        {
            if (m_pValue == NULL)
                m_pValue = new CExpression;
            ((CExpression*)m_pValue)->Serialize(ar);
        }
        return;
    }
    if (bConditions)
    {
        ar << (BYTE)(m_pValue != NULL ? 2 : 0);
        if (m_pValue != NULL)
            ((ConditionGroupList*)m_pValue)->Serialize(ar);
        return;
    }
    CExpression* pFormula = GetFormula();
    const bool bStored = pFormula != NULL && pFormula->IsStyle(FORMULA_STYLE_NOT_STORED) == 0;
    ar << (BYTE)(bStored ? 1 : 0);
    if (bStored)
        pFormula->Serialize(ar);
}

void CExpValue::CopyFormula(const CExpression* pFormula)
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0 || pFormula == NULL)
        return;
    if (m_pValue == NULL)
        m_pValue = new CExpression;
    ((CExpression*)m_pValue)->CopyFrom(pFormula);
}

void CExpValue::SetFromDefinition(const FormulaDefinition* pDefinition)
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0 || pDefinition == NULL)
        return;
    if (m_pValue == NULL)
        m_pValue = new CExpression;
    ((CExpression*)m_pValue)->CopyFromDefinition(pDefinition);
}

void CExpValue::SetValuePtr(void* pValue)
{
    if (pValue != m_pValue)
    {
        if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
            delete (ConditionGroupList*)m_pValue;
        else
            delete (CExpression*)m_pValue;
    }
    m_pValue = pValue;
}

double CExpValue::GetValue(FormulaOperand* pContext)
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
        return -1.0;
    CExpression* pFormula = GetCompiledExpression();
    double dValue = FORMULA_NO_VALUE;
    if (pFormula != NULL)
        pFormula->EvaluateRoot(&dValue, pContext);
    return dValue;
}

int CExpValue::GetLines(FormulaLine** ppLine, int nFirst, int nLast, FormulaOperand* pContext)
{
    ValueLock lock(&m_lock);
    return LinesOf(ppLine, nFirst, nLast, pContext);
}

int CExpValue::GetEntryLines(FormulaLine** ppLine, int nFirst, int nLast)
{
    return LinesOf(ppLine, nFirst, nLast, NULL);
}

int CExpValue::LinesOf(FormulaLine** ppLine, int nFirst, int nLast, FormulaOperand* pContext)
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
        return 0;
    CExpression* pFormula = GetCompiledExpression();
    if (pFormula == NULL)
        return 0;
    m_cache.cacheStart = nFirst;
    m_cache.cacheCount = nLast;
    int nResult = pFormula->EvaluateToLine(ppLine, nFirst, nLast, pContext, &m_cache);
    m_cache.cacheData = ppLine != NULL && *ppLine != NULL ? (*ppLine)->data : NULL;
    return nResult;
}

int CExpValue::BeginEntryLines(const FormulaLine* pLine, int nBars, FormulaOperand* pResult, double* pValue)
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
        return 0;
    CExpression* pFormula = GetCompiledExpression();
    if (pFormula == NULL || pLine == NULL || pResult == NULL || pValue == NULL)
        return 0;
    m_cache.cacheStart = 0;
    m_cache.cacheCount = nBars;
    *pValue = (double)pFormula->EvaluateForLine(pLine, pResult);
    return 1;
}

int CExpValue::EndEntryLines(FormulaLine** ppLine, int nBars, FormulaOperand* pResult, double dValue)
{
    CExpression* pFormula = GetFormula();
    if (pFormula == NULL)
        return 0;
    const int nResult = pFormula->PutIntoLine(ppLine, 0, nBars, NULL, &m_cache, pResult, dValue);
    m_cache.cacheData = ppLine != NULL && *ppLine != NULL ? (*ppLine)->data : NULL;
    return nResult;
}

void CExpValue::Compile()
{
    CExpression* pFormula = GetFormula();
    if (pFormula == NULL)
        return;
    ValueLock lock(&m_lock);
    pFormula->Recompile();
}

CObject* CExpValue::GetObject()
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
        return NULL;
    return AsExpression((CObject*)m_pValue);
}

CExpression* CExpValue::GetCompiledExpression()
{
    CExpression* pFormula = GetFormula();
    if (pFormula == NULL)
        return NULL;
    if (pFormula->IsCompiled())
        return pFormula;
    ValueLock lock(&m_lock);
    if (pFormula->IsCompiled())
        return pFormula;
    return pFormula->Recompile() == 0 ? pFormula : NULL;
}

void CExpValue::Reset()
{
    CExpression* pFormula = GetFormula();
    if (pFormula == NULL)
        return;
    ValueLock lock(&m_lock);
    pFormula->ClearTree();
    ClearCache();
    FreeArguments();
}

void CExpValue::Clear()
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
    {
        delete (ConditionGroupList*)m_pValue;
        m_pValue = NULL;
        m_dwValueFlags = FORMULA_VALUE_CONDITIONS;
        return;
    }
    delete (CExpression*)m_pValue;
    m_pValue = NULL;
    ClearCache();
    FreeArguments();
    m_dwValueFlags = FORMULA_VALUE_EXPVALUE;
}

CString CExpValue::GetKeyText()
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
    {
        ConditionGroupList* pList = (ConditionGroupList*)m_pValue;
        return pList != NULL ? CString('5') + pList->m_strName : CString();
    }
    CExpression* pFormula = GetFormula();
    return pFormula != NULL ? pFormula->GetKeyName() : CString();
}

int CExpValue::Search(CString strText, CString* pOut, DWORD dwFlags)
{
    CExpression* pFormula = GetFormula();
    if (pFormula == NULL || pOut == NULL)
        return 0;
    return pFormula->DescribeForSearch(strText, *pOut, (int)dwFlags);
}

void CExpValue::AddArgument(CValue* pValue)
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0 || pValue == NULL)
        return;
    if (m_pArguments == NULL)
        m_pArguments = new FormulaLineMap;
    CString strName;
    strName.Format("Param%i", (int)m_pArguments->GetCount());
    strName.MakeUpper();
    m_pArguments->SetAt(strName, pValue);
    // The newest argument comes first in the order.
    m_pArguments->RemoveFromOrder(pValue);
    CPtrArray* pOrder = const_cast<CPtrArray*>(m_pArguments->GetOrder());
    if (pOrder != NULL)
        pOrder->InsertAt(0, pValue);
}

void CExpValue::ClearCache()
{
    m_cache.cacheData = NULL;
    m_cache.cacheStart = 0;
    m_cache.cacheCount = 0;
}

void CExpValue::FreeArguments()
{
    if (m_pArguments != NULL)
        m_pArguments = m_pArguments->Clear(true);
}

int CExpValue::RenameFormula(CString strNewName, CFormulaTable* pTable)
{
    CExpression* pFormula = GetFormula();
    if (pFormula == NULL || strNewName.IsEmpty() || pTable == NULL)
        return 0;
    if (strNewName.CompareNoCase(pFormula->GetName()) == 0)
        return 1;
    const int nKind = pFormula->GetKind();
    const CString strNewKey = CExpression::MakeKeyForm(strNewName);
    CValue* pFound = NULL;
    if (pTable->LookupFormula(strNewKey, nKind, pFound))
        return 2;
    const CString strOldKey = CExpression::MakeKeyForm(pFormula->GetName());
    if (!pTable->LookupFormula(strOldKey, nKind, pFound) || pFound != this)
        return 4;
    CFormulaTable* pProgramTable = GetFormulaNameTable(FORMULA_TABLE_FORMULAS);
    const bool bHeldElsewhere =
        pProgramTable != NULL && pProgramTable != pTable && pProgramTable->LookupFormula(strNewKey, nKind, pFound);
    // Out of the map and the order, then stored once under the new key.
    pTable->RemoveFormula(strOldKey, nKind);
    pTable->RemoveValue(this);
    pFormula->SetName(strNewName);
    pTable->SetAt(MakeFormulaKey(strNewKey, nKind), this);
    return bHeldElsewhere ? 3 : 5;
}

int CExpValue::ComputeLines(CKqDataSource* pDataSource, FormulaLineSet& lines, const CStringArray* pWanted)
{
    CExpression* pFormula = GetCompiledExpression();
    if (pFormula == NULL)
        return -1;
    ValueLock lock(&m_lock);
    FormulaLineMap* pVariables = pFormula->GetVariables();
    const CPtrArray* pOrder = pVariables != NULL ? pVariables->GetOrder() : NULL;
    if (pOrder == NULL)
        return 0;

    // The formula's own data source while its lines are computed.
    CKqDataSource** ppOldHolder = pFormula->GetDataSourceHolder();
    CKqDataSource* pHolder = pDataSource;
    if (pDataSource != NULL)
        pFormula->SetDataSourceHolder(&pHolder);

    // Every entry (or every one the wanted lines read) is computed in order
    // (assignments too: later lines read them through their caches); the
    // wanted outputs go to the set, the other lines live until the walk is
    // done.
    // Every line spans the source's bars, so that a scalar line (a
    // constant, a parameter) is a series that later lines read too.
    const int nBars = pDataSource != NULL ? (int)pDataSource->GetBarCount() : 0;
    // A set kept from one calculation to the next lends its pool to the
    // calculation (unless the caller installed one): the temporary arrays
    // and the scratch lines' cells stay with the set.
    FormulaCellPool* pPool = FormulaCellPool::Current();
    FormulaCellPoolScope pool(pPool != NULL ? pPool : lines.GetPool());
    // The marks of the same lines of the same formula stand: working them
    // out takes the names apart on the heap, for every security of a screen.
    // So do the entries as formula values and their names, which the names
    // table finds by walking its pairs.
    std::vector<BYTE>& marks = lines.EntryMarks();
    std::vector<void*>& entries = lines.EntryValues();
    std::vector<CString>& names = lines.EntryNames();
    const INT_PTR nEntries = pOrder->GetSize();
    if (!lines.MarksFit(pVariables->GetStamp(), pWanted) || marks.size() != (size_t)nEntries ||
        entries.size() != (size_t)nEntries)
    {
        MarkEntries(pVariables, pOrder, pWanted, marks);
        entries.resize((size_t)nEntries);
        names.resize((size_t)nEntries);
        for (INT_PTR i = 0; i < nEntries; i++)
        {
            CExpValue* pEntry = DYNAMIC_DOWNCAST(CExpValue, (CObject*)pOrder->GetAt(i));
            entries[(size_t)i] = pEntry;
            names[(size_t)i] = pEntry != NULL ? pVariables->KeyOf(pEntry) : CString();
        }
        lines.MarksMade(pVariables->GetStamp(), pWanted);
    }
    // Every line's recursive averages keep their accumulators in the set,
    // for a later tail computation (ComputeLinesFrom).
    RecursionMemory* pMemory = pWanted == NULL ? lines.GetRecursions() : NULL;
    if (pMemory != NULL && lines.GetCount() == 0)
        pMemory->Clear();
    RecursionMemory::Scope scope(pMemory);
    // Copies of one call in the formula's lines are computed once.
    FormulaCallMemo* pCalls = lines.GetCallMemo();
    pCalls->Prepare(entries);
    FormulaCallMemo::Scope calls(pCalls);
    // Which lines run side by side (ComputePair), as the trees and names
    // tell: worked out again only when they may have changed.
    std::vector<BYTE>& plans = lines.EntryPlans();
    const LONG nNameStamp = LastFormulaNameStamp();
    const unsigned long nReleases = FormulaNodeReleases();
    if (!lines.PlansFit(nNameStamp, nReleases) || plans.size() != (size_t)nEntries * sizeof(PairPlan))
    {
        plans.resize((size_t)nEntries * sizeof(PairPlan));
        for (INT_PTR i = 0; i < nEntries; i++)
        {
            CExpValue* pEntry = (CExpValue*)entries[(size_t)i];
            PairPlan plan = {NULL, NULL, NULL, false, false};
            if (pEntry != NULL && marks[(size_t)i] != ENTRY_SKIPPED)
            {
                CExpValue* pNext = NextComputed(entries, marks, i + 1);
                CExpValue* pAfter = pNext != NULL ? NextComputed(entries, marks, i + 2) : NULL;
                if (pNext != NULL)
                    plan = PlanPair(pEntry, pNext, pAfter);
            }
            memcpy(&plans[(size_t)i * sizeof(PairPlan)], &plan, sizeof(plan));
        }
        lines.PlansMade(nNameStamp, nReleases);
    }
    std::vector<void*>& walked = lines.WalkedEntries();
    std::vector<FormulaLine*>& scratch = lines.ScratchLines();
    walked.clear();
    scratch.clear();
    int nAdded = 0;
    // A wanted output goes to the set under its name; the other lines stay
    // until the walk is done.
    auto goesToSet = [&](CExpValue* pEntry, INT_PTR i) {
        return marks[(size_t)i] == ENTRY_WANTED &&
               (pEntry->GetValueFlags() & (FORMULA_VALUE_OUTPUT | FORMULA_VALUE_ANONYMOUS)) != 0;
    };
    // The line of the entry at i, named as it goes to the set (a line the
    // set kept with that name serves, its name unchanged).
    auto newLine = [&](CExpValue* pEntry, INT_PTR i) {
        FormulaLine* pLine = goesToSet(pEntry, i) ? lines.NewLine(names[(size_t)i]) : lines.NewLine();
        pLine->owner = pDataSource;
        return pLine;
    };
    auto keep = [&](CExpValue* pEntry, FormulaLine* pLine, INT_PTR i) {
        walked.push_back(pEntry);
        if (goesToSet(pEntry, i))
        {
            pLine->name = names[(size_t)i];
            lines.Add(pLine);
            nAdded++;
        }
        else
            scratch.push_back(pLine);
    };
    for (INT_PTR i = 0; i < nEntries; i++)
    {
        CExpValue* pEntry = (CExpValue*)entries[(size_t)i];
        if (pEntry == NULL || marks[(size_t)i] == ENTRY_SKIPPED)
            continue;
        CExpValue* pNext = NextComputed(entries, marks, i + 1);
        CExpValue* pAfter = pNext != NULL ? NextComputed(entries, marks, i + 2) : NULL;
        PairPlan plan;
        memcpy(&plan, &plans[(size_t)i * sizeof(PairPlan)], sizeof(plan));
        const int nPaired =
            nBars > 0 ? ComputePair(plan, pEntry, pNext, pAfter, nBars, lines, newLine, keep, i) : 0;
        if (nPaired > 0)
        {
            i += nPaired - 1;
            continue;
        }
        FormulaLine* pLine = newLine(pEntry, i);
        FormulaLine* pTarget = pLine;
        pEntry->GetEntryLines(&pTarget, 0, nBars);
        keep(pEntry, pLine, i);
    }
    // The caches lend the lines' data: forget them before the scratch lines go.
    for (void* pWalked : walked)
        ((CExpValue*)pWalked)->ClearCache();
    for (FormulaLine* pScratch : scratch)
        lines.ReleaseLine(pScratch);
    walked.clear();
    scratch.clear();
    pFormula->SetDataSourceHolder(ppOldHolder);
    return nAdded;
}

int CExpValue::GetTailLookback()
{
    CExpression* pFormula = GetCompiledExpression();
    if (pFormula == NULL)
        return LOOKBACK_UNBOUNDED;
    ValueLock lock(&m_lock);
    DWORD dwDataIds = 0;
    return TailLookbackOf(pFormula, &dwDataIds, NULL);
}

int CExpValue::TailLookbackOf(CExpression* pFormula, DWORD* pdwDataIds, CArray<TailRecursion>* pRecursions)
{
    FormulaLineMap* pVariables = pFormula->GetVariables();
    const CPtrArray* pOrder = pVariables != NULL ? pVariables->GetOrder() : NULL;
    if (pOrder == NULL)
        return LOOKBACK_UNBOUNDED;
    TailBound bound;
    int nLookback = 0;
    for (INT_PTR i = 0; i < pOrder->GetSize(); i++)
    {
        CExpValue* pEntry = DYNAMIC_DOWNCAST(CExpValue, (CObject*)pOrder->GetAt(i));
        CExpression* pEntryFormula = pEntry != NULL ? pEntry->GetFormula() : NULL;
        // (The values a comma list attached to the entry are no part of
        // its line.)
        if (pEntryFormula == NULL)
            return LOOKBACK_UNBOUNDED;
        bound.SetFormula(pEntryFormula);
        // An output line's series over the window is its kept values
        // before the tail and its new ones in it: every bar right, so that
        // the lines reading it look back from it alone. The tree of an
        // output must be right from the tail on, of any other entry (its
        // values are not kept) wherever its readers look.
        const bool bOutput = (pEntry->GetValueFlags() & (FORMULA_VALUE_OUTPUT | FORMULA_VALUE_ANONYMOUS)) != 0;
        const int nEntry = bound.Of(pEntryFormula->GetRoot());
        if (nEntry < 0)
            return LOOKBACK_UNBOUNDED;
        bound.SetEntry(pEntry, bOutput ? 0 : nEntry);
        if (nEntry > nLookback)
            nLookback = nEntry;
    }
    *pdwDataIds = bound.GetDataIds();
    if (pRecursions != NULL)
        pRecursions->Copy(bound.GetRecursions());
    return nLookback;
}

int CExpValue::ComputeLinesFrom(CKqDataSource* pDataSource, FormulaLineSet& lines, int nFirst, bool* pbTail)
{
    if (pbTail != NULL)
        *pbTail = false;
    CExpression* pFormula = GetCompiledExpression();
    if (pFormula == NULL)
        return -1;
    const int nBars = pDataSource != NULL ? (int)pDataSource->GetBarCount() : 0;
    const KLineRecord* pRecords = pDataSource != NULL ? pDataSource->GetRecords() : NULL;
    bool bTail = false;
    {
        ValueLock lock(&m_lock);
        DWORD dwDataIds = 0;
        CArray<TailRecursion> recursions;
        const int nLookback = nFirst >= 0 && pRecords != NULL ? TailLookbackOf(pFormula, &dwDataIds, &recursions) : -1;
        // The window starts at a multiple of the running sums' stride.
        int nStart = nFirst - nLookback;
        nStart -= nStart > 0 ? nStart % WINDOW_SUMS_STRIDE : 0;
        // Worth it only when the window is a small part of the series.
        if (nLookback >= 0 && nFirst <= nBars && RecursionMemory::TailFits(nBars, nStart))
            bTail = ComputeTail(pFormula, pDataSource, lines, nFirst, nStart, dwDataIds, recursions);
    }
    if (pbTail != NULL)
        *pbTail = bTail;
    if (bTail)
        return lines.GetCount();
    lines.RemoveAll();
    return ComputeLines(pDataSource, lines);
}

namespace {

// Gives the line at least n cells in use, keeping the first nKeep; new
// cells have no value.
bool GrowLine(FormulaLine* pLine, int n, int nKeep)
{
    if (pLine->capacity < n)
    {
        FormulaLine grown;
        grown.SetSize(n, 0);
        if (grown.data == NULL)
            return false;
        for (int j = 0; j < nKeep; j++)
            grown.data[j].Assign(&pLine->data[j]);
        // The old cells leave with the scratch line.
        FormulaCell* pCells = grown.data;
        const long nCapacity = grown.capacity;
        grown.data = pLine->data;
        grown.capacity = pLine->capacity;
        grown.count = pLine->count;
        pLine->data = pCells;
        pLine->capacity = nCapacity;
    }
    pLine->count = n;
    return true;
}

} // namespace

bool CExpValue::ComputeTail(CExpression* pFormula, CKqDataSource* pDataSource, FormulaLineSet& lines, int nFirst,
                            int nStart, DWORD dwDataIds, const CArray<TailRecursion>& recursions)
{
    FormulaLineMap* pVariables = pFormula->GetVariables();
    const CPtrArray* pOrder = pVariables->GetOrder();
    const int nBars = (int)pDataSource->GetBarCount();
    const INT_PTR nEntries = pOrder->GetSize();
    // The set must be the outputs of this formula, in order, holding the
    // values before nFirst.
    int nOutputs = 0;
    for (INT_PTR i = 0; i < nEntries; i++)
    {
        CExpValue* pEntry = DYNAMIC_DOWNCAST(CExpValue, (CObject*)pOrder->GetAt(i));
        if (pEntry == NULL || (pEntry->GetValueFlags() & (FORMULA_VALUE_OUTPUT | FORMULA_VALUE_ANONYMOUS)) == 0)
            continue;
        FormulaLine* pKept = lines.GetAt(nOutputs++);
        if (pKept == NULL || pKept->data == NULL || pKept->count < nFirst || pKept->name != pVariables->KeyOf(pEntry))
            return false;
    }
    if (nOutputs != lines.GetCount())
        return false;

    // The window's bars make the same series as the source's bars there
    // (same units): checked on every series the formula reads.
    const int nWindow = nBars - nStart;
    CKqDataSource window;
    if (pDataSource->GetRequest() != NULL)
        window.SetStockRecord(pDataSource->GetRequest(), pDataSource->GetPeriodType());
    window.LoadData(pDataSource->GetRecords() + nStart, nWindow, (int)pDataSource->GetVolumeUnit(), 0, -1,
                    (int)pDataSource->GetPriceUnit(), pDataSource->GetPriceDecimals(), 0, 0);
    for (int nId = 1; nId <= DATA_ID_COUNT; nId++)
    {
        if ((dwDataIds & (1u << nId)) == 0)
            continue;
        const FormulaCell* pWhole = pDataSource->GetDataArray(nId);
        const FormulaCell* pPart = window.GetDataArray(nId);
        if (pWhole == NULL || pPart == NULL)
            return false;
        for (int j = 0; j < nWindow; j++)
            if (memcmp(&pWhole[nStart + j].value, &pPart[j].value, sizeof(double)) != 0)
                return false;
    }

    // Every recursive average goes on from the accumulator the set's memory
    // kept before the bar where its series is right.
    RecursionMemory* pMemory = lines.GetRecursions();
    pMemory->BeginCarry(nStart);
    for (INT_PTR i = 0; i < recursions.GetSize(); i++)
    {
        const TailRecursion& recursion = recursions[i];
        if (!pMemory->Carry(recursion.pCall, recursion.p, recursion.q, recursion.d, recursion.nFrom))
        {
            pMemory->EndCarry();
            return false;
        }
    }
    RecursionMemory::Scope scope(pMemory);

    // The walk of ComputeLines over the window; each output's tail goes to
    // the set, and its window series becomes the set's values there.
    CKqDataSource** ppOldHolder = pFormula->GetDataSourceHolder();
    CKqDataSource* pHolder = &window;
    pFormula->SetDataSourceHolder(&pHolder);
    CPtrArray walked;
    CPtrArray computed;
    int nOutput = 0;
    for (INT_PTR i = 0; i < nEntries; i++)
    {
        CExpValue* pEntry = DYNAMIC_DOWNCAST(CExpValue, (CObject*)pOrder->GetAt(i));
        if (pEntry == NULL)
            continue;
        FormulaLine* pLine = new FormulaLine;
        pLine->owner = &window;
        FormulaLine* pTarget = pLine;
        pEntry->GetLines(&pTarget, 0, nWindow, NULL);
        walked.Add(pEntry);
        computed.Add(pLine);
        if ((pEntry->GetValueFlags() & (FORMULA_VALUE_OUTPUT | FORMULA_VALUE_ANONYMOUS)) == 0)
            continue;
        FormulaLine* pKept = lines.GetAt(nOutput++);
        if (!GrowLine(pKept, nBars, nFirst) || !GrowLine(pLine, nWindow, pLine->data != NULL ? pLine->count : 0))
            continue;
        for (int j = nFirst; j < nBars; j++)
            pKept->data[j].Assign(&pLine->data[j - nStart]);
        for (int k = 0; k < nWindow; k++)
            pLine->data[k].Assign(&pKept->data[nStart + k]);
        pEntry->m_cache.cacheData = pLine->data;
        pEntry->m_cache.cacheCount = nWindow;
    }
    for (INT_PTR i = 0; i < walked.GetSize(); i++)
        ((CExpValue*)walked.GetAt(i))->ClearCache();
    for (INT_PTR i = 0; i < computed.GetSize(); i++)
        delete (FormulaLine*)computed.GetAt(i);
    pFormula->SetDataSourceHolder(ppOldHolder);
    pMemory->EndCarry();
    return true;
}

CExpression* FindTechFormula(const CString& strName)
{
    CString strKey = strName;
    strKey.MakeUpper();
    CFormulaTable* pTable = CPublicData::GetFormulaTable();
    CValue* pEntry = NULL;
    if (pTable != NULL && pTable->LookupFormula(strKey, FORMULA_KIND_TECH, pEntry))
    {
        CExpValue* pValue = dynamic_cast<CExpValue*>(pEntry);
        if (pValue != NULL && pValue->GetFormula() != NULL)
            return pValue->GetFormula();
    }
    // Not a frequent one: the whole table of the display settings.
    CPublicData* pData = GetDisplaySettings();
    return pData != NULL ? pData->FindExpression(strName, FORMULA_KIND_TECH) : NULL;
}
