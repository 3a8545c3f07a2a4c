// FormulaCallMemo: the series of a call that a formula makes more than once
// (the same built-in over the same arguments, in one statement or in
// several: LLV(LOW,9) twice in one line, STD(CLOSE,20) in two), computed
// once per calculation of the formula's lines and lent to every later
// copy of the call. Only calls whose series depend on nothing but the data
// source are shared: window and statistic built-ins whose arguments are
// numbers, element-wise operators and price data (no names, whose meaning
// may change between statements; no recursive averages, which keep
// per-call accumulators). Within one statement, copies of an element-wise
// operator tree (C-LC twice in LC:=REF(C,1);RSI:SMA(MAX(C-LC,0),6,1)/
// SMA(ABS(C-LC),6,1)*100;) are shared too, names and all: there every
// variable, parameter and price name means one series throughout (a
// statement that references formulas or holds assignments or lists is
// left alone). An MA and an STD over the same arguments (BOLL's MID and
// bands) are a pair: the MA's pass over its windows gives the deviation
// too, which the STD calls take as a copy's. A calculation makes the memo
// current on its thread for its span (FormulaCallMemo::Scope); the memo's
// room is kept from one calculation to the next.
#pragma once
#include "formula/FormulaEvaluator.h"
#include "fw/ThreadSlot.h"
#include <vector>

class CExpression;
class CKqDataSource;
class CPtrArray;
class FormulaParamList;
struct FormulaCell;
struct FormulaNode;
struct FormulaOperand;

class FormulaCallMemo
{
public:
    FormulaCallMemo() {}
    // Gives back the series it holds.
    ~FormulaCallMemo() { Clear(); }

    // Finds the calls of the entries' trees (the CExpValue objects of a
    // formula's order, null for any other) that have a copy among them;
    // every series held before is given back. The copies found are kept
    // for the next calculation of the same entries: while their trees are
    // the ones searched (the same nodes, none freed since:
    // FormulaNodeReleases), they are not searched again.
    void Prepare(const std::vector<void*>& entries);
    // Gives back the series held (to the thread's cell pool when one is
    // installed) and forgets the calls.
    void Clear();
    // Gives back the series held and keeps the calls found.
    void Release();

    // Evaluates the call node in the context: a copy of a call evaluated
    // before over the same data source lends that one's series; the first
    // of its copies keeps its series and lends it back to the context.
    // Any other call is evaluated as ever.
    double Evaluate(FormulaNode* pCall, FormulaOperand* pContext, CExpression* pExpr);

    // Whether Evaluate does more for the call node than evaluate it: it
    // has a copy among the calls found, or a deviation to give (asked for
    // at every call node, so that the others go straight to their
    // functions: inline).
    bool SharesCall(const FormulaNode* pCall) const
    {
        for (const Call& call : m_calls)
        {
            if (call.node == pCall)
                return true;
        }
        for (const Companion& companion : m_companions)
        {
            if (companion.average == pCall)
                return true;
        }
        return false;
    }

    // Whether the node is an element-wise operator with a copy in its
    // statement (see Prepare), which EvaluateOperator shares.
    bool SharesOperator(const FormulaNode* pNode) const
    {
        if (!m_bOperators)
            return false;
        for (const Call& call : m_calls)
        {
            if (call.node == pNode)
                return true;
        }
        return false;
    }
    // Evaluates such an operator node in the context as Evaluate does a
    // call: the first copy with its handler, lending its series to the
    // later ones.
    double EvaluateOperator(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr,
                            FormulaNodeHandler pfnHandler);

    // Whether the call over these arguments (an MA whose window a call of
    // STD over the same arguments measures too, see Prepare) is asked to
    // give that deviation as well, from the same pass over the window.
    bool WantsDeviation(const FormulaParamList* pParams) const
    {
        return pParams != NULL && pParams == m_pDeviationParams;
    }
    // The deviation the MA gave: n cells of the allocation kind of the
    // engine's arrays, the memo's from now on.
    void GiveDeviation(FormulaCell* pCells, long nCount);

    // The memo current on this thread, or null. Asked for at every call
    // and operator node: inline.
    static FormulaCallMemo* Current() { return (FormulaCallMemo*)Slot().GetValue(); }

    // What the name of the node (a name node with its text) finds in the
    // formula, as CExpression::FindName finds it. The current memo keeps
    // what the names of a calculation found for the calculations after it:
    // the same node of the same formula finds the same while no name table
    // changed (LastFormulaNameStamp) and no node was released. Without a
    // current memo, looked up as ever.
    // Asked at every name node: inline.
    static CObject* FindNodeName(CExpression* pExpr, const FormulaNode* pNode, short* pnKind)
    {
        FormulaCallMemo* pMemo = Current();
        return pMemo != NULL ? pMemo->FindName(pExpr, pNode, pnKind) : FindUnkept(pExpr, pNode, pnKind);
    }

    // Makes a memo (or none) current on this thread for one scope and
    // gives back its series when the scope ends.
    class Scope
    {
    public:
        explicit Scope(FormulaCallMemo* pMemo);
        ~Scope();

    private:
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        FormulaCallMemo* m_pMemo;
        FormulaCallMemo* m_pPrevious;
    };

    // Whether two call trees call the same built-ins over the same
    // numbers and operators, and may be shared (see above).
    static bool SameSharedCall(const FormulaNode* pA, const FormulaNode* pB);

private:
    // The thread's installed memo (null: none). The slot lives as long as
    // the process.
    static const CThreadSlot& Slot()
    {
        static const CThreadSlot* const s_pSlot = new CThreadSlot;
        return *s_pSlot;
    }

    FormulaCallMemo(const FormulaCallMemo&) = delete;
    FormulaCallMemo& operator=(const FormulaCallMemo&) = delete;

    template <class F>
    double Share(FormulaNode* pNode, FormulaOperand* pContext, F&& evaluate);
    CObject* FindName(CExpression* pExpr, const FormulaNode* pNode, short* pnKind);
    // The name of the node looked up as ever (no memo).
    static CObject* FindUnkept(CExpression* pExpr, const FormulaNode* pNode, short* pnKind);
    // Whether the entries, their formulas and trees are those searched.
    bool Searched(const std::vector<void*>& entries) const;

    struct Call
    {
        FormulaNode* node;
        int group;                  // index of the first call of its copies
    };
    struct Held
    {
        int group;
        CKqDataSource* source;
        FormulaCell* cells;         // owned (cell pool or allocator)
        long count;
        unsigned long flags;        // the context's flags the call added
        double value;
    };
    // An MA call and the group of the STD call over the same arguments.
    struct Companion
    {
        FormulaNode* average;
        int deviation;
    };
    std::vector<Call> m_calls;      // calls that have a copy (or a companion)
    std::vector<Companion> m_companions;
    const FormulaParamList* m_pDeviationParams = NULL;   // the MA asked for its deviation
    FormulaCell* m_pDeviation = NULL;                    // what it gave
    long m_nDeviation = 0;
    std::vector<Held> m_held;
    std::vector<FormulaNode*> m_found;
    bool m_bOperators = false;      // some groups are of operators
    // What the calls were found in: each entry, its formula and its tree,
    // and the count of nodes released then (valid while m_bFound).
    std::vector<const void*> m_searched;
    unsigned long m_nReleases = 0;
    bool m_bFound = false;
    // What name nodes found, while the stamp and the node releases are
    // these.
    struct Name
    {
        const FormulaNode* node;
        CExpression* formula;
        CObject* found;
        short kind;
    };
    std::vector<Name> m_names;
    LONG m_nNamesStamp = 0;
    unsigned long m_nNamesReleases = 0;
};
