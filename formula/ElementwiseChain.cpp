#include "formula/ElementwiseChain.h"
#include "base/Expression.h"
#include "formula/BuiltinFunctions.h"
#include "formula/ElementwiseOps.h"
#include "formula/FormulaCallRecord.h"
#include "formula/FormulaCellPool.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaOperand.h"
#include "formula/FormulaOperators.h"
#include "formula/FunExpresion.h"
#include "formula/RecursionBatch.h"
#include <stddef.h>
#include <vector>

namespace {

const double NO_VALUE = FORMULA_NO_VALUE;
const double ARRAY_MARK = FORMULA_ARRAY_MARK;
// Operators of one chain at most: a larger tree is cut into chains (the
// operators beyond are leaves that head chains of their own).
const int MAX_OPERATORS = 12;
// Leaves and operators: a binary operator adds one leaf at most.
const int MAX_SLOTS = 2 * MAX_OPERATORS + 1;
// Bars per block: the rows of a chain's inner operators stay in the cache.
const int BLOCK = 256;

bool IsElementwise(const FormulaNode* pNode)
{
    return pNode != NULL && (IsBinaryCode(pNode->code) || IsUnaryCode(pNode->code));
}

// The argument list of a call of a recursive average (EMA, SMA), or null.
const void* RecursiveCall(const FormulaNode* pNode)
{
    return RecursionBatch::CallOf(pNode);
}

// The context holds a series result of its step.
bool IsSeries(double dValue, const FormulaOperand& context)
{
    return dValue == ARRAY_MARK && context.array != NULL && context.count > 0;
}

// An operator over the bars of a block, from rows of its operands into its
// own row (every operand a row: a series' values, an inner operator's row
// or one scalar repeated). Before its first computed bar it writes no
// value; from then on a bar that is not computed holds 0. The loops past
// the first computed bar have no branch, so that the compiler can run them
// on several bars at once (the build lets it for this file); each bar's
// operation is the same as alone.

template <class Op>
void RunBinary(const double* __restrict a, const double* __restrict b, double* __restrict out, int m,
                               bool& bStarted)
{
    int j = 0;
    for (; j < m && !bStarted; j++)
    {
        const double x = a[j];
        const double y = b[j];
        double r = 0.0;
        if (x != NO_VALUE && y != NO_VALUE && Op::Apply(x, y, r))
            bStarted = true;
        else
            r = NO_VALUE;
        out[j] = r;
    }
    // The operations are pure: a bar without value is computed too and its
    // result dropped.
    for (; j < m; j++)
    {
        const double x = a[j];
        const double y = b[j];
        const double r = BulkOp<Op>::Compute(x, y);
        out[j] = x != NO_VALUE && y != NO_VALUE && BulkOp<Op>::Done(y) ? r : 0.0;
    }
}

template <class Op>
void RunUnary(const double* __restrict a, double* __restrict out, int m, bool& bStarted)
{
    int j = 0;
    for (; j < m && !bStarted; j++)
    {
        const double x = a[j];
        double r = 0.0;
        if (x != NO_VALUE && Op::Apply(x, r))
            bStarted = true;
        else
            r = NO_VALUE;
        out[j] = r;
    }
    for (; j < m; j++)
    {
        const double x = a[j];
        double r = 0.0;
        const bool bDone = Op::Apply(x, r);
        out[j] = bDone & (x != NO_VALUE) ? r : 0.0;
    }
}

// A block of a series' values into a row, and a row into a block of cells.
void GatherValues(const FormulaCell* pCells, double* __restrict pRow, int m)
{
    for (int j = 0; j < m; j++)
        pRow[j] = pCells[j].value;
}

void ScatterValues(const double* __restrict pRow, FormulaCell* pCells, int m)
{
    for (int j = 0; j < m; j++)
        pCells[j].value = pRow[j];
}

// The rows of the inner operators: the thread's own, kept from one chain
// to the next (a chain's leaves are all evaluated before its blocks run, so
// no two chains of a thread use them at once).
std::vector<double>& ScratchRows()
{
    static thread_local std::vector<double> t_rows;
    return t_rows;
}

// One value of the chain: a leaf's or an operator's.
struct Slot
{
    FormulaNode* node;
    int code;          // the operator's code; 0 for a leaf
    int a, b;          // the operand slots (b is -1 for a unary operator)
    double value;      // what the evaluation returned
    double scalar;     // as a scalar operand: a value, or no value
    bool series;
    int row;           // its row in a block (a series, or a scalar a series operator takes); -1 for none
    FormulaOperand context;

    Slot() : node(NULL), code(0), a(-1), b(-1), value(NO_VALUE), scalar(NO_VALUE), series(false), row(-1) {}
};

class Chain
{
public:
    Chain() : m_nSlots(0), m_nOperators(0) {}

    // The operators from the node down, after their operands (the leaves in
    // the order the operators evaluate them); the node's slot.
    int Collect(FormulaNode* pNode)
    {
        Slot& slot = m_slots[m_nSlots];
        if (!IsElementwise(pNode) || m_nOperators >= MAX_OPERATORS)
        {
            slot.node = pNode;
            return m_nSlots++;
        }
        m_nOperators++;
        int a = -1, b = -1;
        if (IsUnaryCode(pNode->code))
            a = Collect(UnaryOperandNode(pNode));
        else
        {
            a = Collect(pNode->left);
            b = Collect(pNode->right);
        }
        Slot& op = m_slots[m_nSlots];
        op.node = pNode;
        op.code = pNode->code;
        op.a = a;
        op.b = b;
        return m_nSlots++;
    }

    long double Evaluate(FormulaOperand* pContext, CExpression* pExpr)
    {
        int nBars = 0;
        bool bSameLength = true;
        // The recursive averages among the leaves run together once every
        // leaf is evaluated.
        RecursionBatch batch;
        {
            RecursionBatch::Scope scope(&batch);
            for (int i = 0; i < m_nSlots; i++)
            {
                Slot& slot = m_slots[i];
                slot.context.Inherit(pContext);
                if (slot.code != 0)
                    continue;
                batch.Arm(&slot.context, RecursiveCall(slot.node));
                slot.value = (double)pExpr->Evaluate(slot.node, &slot.context);
                batch.Arm(NULL, NULL);
            }
        }
        if (HandOver(batch, pContext))
            return ARRAY_MARK;
        batch.Run();
        for (int i = 0; i < m_nSlots; i++)
        {
            Slot& slot = m_slots[i];
            if (slot.code != 0)
            {
                slot.series = m_slots[slot.a].series || (slot.b >= 0 && m_slots[slot.b].series);
                continue;
            }
            slot.series = IsSeries(slot.value, slot.context);
            slot.scalar = slot.value != ARRAY_MARK ? slot.value : NO_VALUE;
            if (!slot.series)
                continue;
            if (nBars == 0)
                nBars = (int)slot.context.count;
            bSameLength &= slot.context.count == nBars;
        }
        if (nBars > 0 && bSameLength && RunBlocks(pContext, nBars))
            return ARRAY_MARK;
        return RunOneByOne(pContext);
    }

private:
    // An operator of two recursive averages alone, whose node the batch
    // current around the chain is armed with (two lines of averages run
    // together, see CExpValue::ComputeLines): its averages' steps and its
    // own go to that batch, into a new series of the context, computed when
    // the batch runs, where the chain's blocks would compute them. False
    // (nothing changed) when the chain would not run in blocks or the batch
    // does not take them.
    bool HandOver(RecursionBatch& leaves, FormulaOperand* pContext)
    {
        RecursionBatch* pOuter = RecursionBatch::Current();
        if (pOuter == NULL || m_nSlots != 3 || !pOuter->Armed(pContext, m_slots[2].node))
            return false;
        Slot& a = m_slots[0];
        Slot& b = m_slots[1];
        if (!IsSeries(a.value, a.context) || !IsSeries(b.value, b.context) || a.context.count != b.context.count)
            return false;
        const int nBars = (int)a.context.count;
        FormulaCell* pOut = AllocCellArray(nBars);
        if (pOut == NULL)
            return false;
        if (!pOuter->Combine(leaves, &a.context, &b.context, pContext, m_slots[2].node, m_slots[2].code, pOut, nBars))
        {
            FreeCellArray(pOut);
            return false;
        }
        pContext->ReleaseArray();
        pContext->RemoveFlags(FORMULA_OPERAND_BORROWED);
        pContext->AddFlags(FORMULA_OPERAND_PLAIN_CELLS);
        pContext->array = pOut;
        pContext->count = nBars;
        return true;
    }

    // The operator of a slot over whole series, into pResult.
    long double Apply(Slot& op, FormulaOperand* pResult)
    {
        Slot& a = m_slots[op.a];
        if (op.b < 0)
            return TransformOperand(op.code, a.value, &a.context, pResult);
        Slot& b = m_slots[op.b];
        return CombineOperands(op.code, a.value, &a.context, b.value, &b.context, pResult);
    }

    // Every operator in turn over whole series (the handlers' way), the
    // last one into the context.
    long double RunOneByOne(FormulaOperand* pContext)
    {
        const int nLast = m_nSlots - 1;
        for (int i = 0; i < m_nSlots; i++)
        {
            Slot& slot = m_slots[i];
            if (slot.code == 0)
                continue;
            slot.value = (double)Apply(slot, i == nLast ? pContext : &slot.context);
            slot.scalar = slot.value != ARRAY_MARK ? slot.value : NO_VALUE;
        }
        return m_slots[nLast].value;
    }

    // The operators block by block into a new array of the context; false
    // (nothing changed) when an inner operator or the last one computed
    // no bar (then every bar of it holds 0, which a block cannot know
    // before the end) or no array could be had. Each block's series values
    // are taken into rows first, every operator writes a row of its own
    // and the last one's row goes into the result's cells.
    bool RunBlocks(FormulaOperand* pContext, int nBars)
    {
        const int nLast = m_nSlots - 1;
        int nRows = 0;
        for (int i = 0; i < m_nSlots; i++)
        {
            Slot& slot = m_slots[i];
            if (slot.code == 0 || slot.series)
                continue;
            // Operators of scalars alone give one value for every bar.
            slot.value = (double)Apply(slot, &slot.context);
            slot.scalar = slot.value != ARRAY_MARK ? slot.value : NO_VALUE;
        }
        // A row for every series and for every scalar a series operator
        // takes (the scalar at every bar).
        for (int i = 0; i < m_nSlots; i++)
        {
            Slot& slot = m_slots[i];
            if (slot.code == 0 || !slot.series)
                continue;
            for (int nOperand : {slot.a, slot.b})
            {
                if (nOperand >= 0 && m_slots[nOperand].row < 0)
                    m_slots[nOperand].row = nRows++;
            }
            slot.row = nRows++;
        }
        FormulaCell* pOut = AllocCellArray(nBars);
        if (pOut == NULL)
            return false;
        std::vector<double>& rows = ScratchRows();
        if (rows.size() < (size_t)nRows * BLOCK)
            rows.resize((size_t)nRows * BLOCK);
        double* pRows = rows.data();
        for (int i = 0; i < m_nSlots; i++)
        {
            const Slot& slot = m_slots[i];
            if (slot.row >= 0 && !slot.series)
            {
                for (int j = 0; j < BLOCK; j++)
                    pRows[(size_t)slot.row * BLOCK + j] = slot.scalar;
            }
        }
        bool abStarted[MAX_SLOTS] = {false};
        for (int i0 = 0; i0 < nBars; i0 += BLOCK)
        {
            const int m = nBars - i0 < BLOCK ? nBars - i0 : BLOCK;
            for (int i = 0; i < m_nSlots; i++)
            {
                const Slot& slot = m_slots[i];
                if (!slot.series || slot.row < 0)
                    continue;
                double* pOwn = pRows + (size_t)slot.row * BLOCK;
                if (slot.code == 0)
                {
                    GatherValues(slot.context.array + i0, pOwn, m);
                    continue;
                }
                const double* a = pRows + (size_t)m_slots[slot.a].row * BLOCK;
                bool& bStarted = abStarted[i];
                if (slot.b < 0)
                {
                    WithUnaryOp(slot.code, [&](auto op) { RunUnary<decltype(op)>(a, pOwn, m, bStarted); });
                    continue;
                }
                const double* b = pRows + (size_t)m_slots[slot.b].row * BLOCK;
                WithBinaryOp(slot.code, [&](auto op) { RunBinary<decltype(op)>(a, b, pOwn, m, bStarted); });
            }
            ScatterValues(pRows + (size_t)m_slots[nLast].row * BLOCK, pOut + i0, m);
        }
        for (int i = 0; i < m_nSlots; i++)
        {
            if (m_slots[i].code != 0 && m_slots[i].series && !abStarted[i])
            {
                FreeCellArray(pOut);
                return false;
            }
        }
        pContext->ReleaseArray();
        pContext->RemoveFlags(FORMULA_OPERAND_BORROWED);
        pContext->AddFlags(FORMULA_OPERAND_PLAIN_CELLS);
        pContext->array = pOut;
        pContext->count = nBars;
        return true;
    }

    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    Slot m_slots[MAX_SLOTS];
    int m_nSlots;
    int m_nOperators;
};

} // namespace

bool ElementwiseChain::Heads(const FormulaNode* pNode)
{
    if (!IsElementwise(pNode))
        return false;
    if (IsUnaryCode(pNode->code))
        return IsElementwise(UnaryOperandNode(const_cast<FormulaNode*>(pNode)));
    // Two recursive averages side by side run together.
    return IsElementwise(pNode->left) || IsElementwise(pNode->right) ||
           (RecursiveCall(pNode->left) != NULL && RecursiveCall(pNode->right) != NULL);
}

bool ElementwiseChain::Combines(const FormulaNode* pNode)
{
    return pNode != NULL && IsBinaryCode(pNode->code) && pNode->code != FNODE_DIV &&
           RecursiveCall(pNode->left) != NULL && RecursiveCall(pNode->right) != NULL;
}

long double ElementwiseChain::Evaluate(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr)
{
    Chain chain;
    chain.Collect(pNode);
    return chain.Evaluate(pContext, pExpr);
}
