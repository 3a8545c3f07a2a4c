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
#include "fw/ThreadSlot.h"
#include <new>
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

// The operators run over the bars of a block from their operands into
// their own cells (RunBinary, RunUnary): the operands are read where they
// lie and the last operator writes the result's cells, so no copy of a
// block is made.

// Where an operand of a block lies: cells (of a series from the block's
// first bar on, or an inner operator's) or, without cells, one scalar.
struct BlockOperand
{
    const FormulaCell* cells;
    double scalar;
};

// Calls f with the operand as At reads it.
template <class F>
void WithOperand(const BlockOperand& operand, F&& f)
{
    if (operand.cells != NULL)
        f(operand.cells);
    else
        f(operand.scalar);
}

// The cells of the inner operators: the thread's own, kept from one chain
// to the next (a chain's leaves are all evaluated before its blocks run, so
// no two chains of a thread use them at once). Their cells never carry
// side data.
struct ScratchTag;
std::vector<FormulaCell>& ScratchCells()
{
    return ThreadOwnObject<std::vector<FormulaCell>, ScratchTag>();
}

// The chain's result: n cells of its own (plain cells, no side data) in
// the context, in place of what it held.
void GiveCells(FormulaOperand* pContext, FormulaCell* pCells, int n)
{
    pContext->ReleaseArray();
    pContext->RemoveFlags(FORMULA_OPERAND_BORROWED);
    pContext->AddFlags(FORMULA_OPERAND_PLAIN_CELLS);
    pContext->array = pCells;
    pContext->count = n;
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
    int row;           // an inner series operator's cells of a block; -1 for none
    const void* call;  // a leaf's recursive average (its argument list), or null
    // The operand context: made for every leaf as it is evaluated, for an
    // operator only where it is run over whole series or over scalars
    // (most chains run their operators block by block and never need it).
    bool made;
    alignas(FormulaOperand) unsigned char room[sizeof(FormulaOperand)];

    Slot()
        : node(NULL), code(0), a(-1), b(-1), value(NO_VALUE), scalar(NO_VALUE), series(false), row(-1), call(NULL),
          made(false)
    {
    }
    // A slot as a kept shape has it (see ShapePart).
    Slot(FormulaNode* pNode, int nCode, int nA, int nB, const void* pCall)
        : node(pNode), code(nCode), a(nA), b(nB), value(NO_VALUE), scalar(NO_VALUE), series(false), row(-1),
          call(pCall), made(false)
    {
    }
    ~Slot()
    {
        if (made)
            Context().~FormulaOperand();
    }
    // The context once made (a leaf's from its evaluation on).
    FormulaOperand& Context() { return *reinterpret_cast<FormulaOperand*>(room); }
    const FormulaOperand& Context() const { return *reinterpret_cast<const FormulaOperand*>(room); }
    // The context, made now (a child of pParent) if it is not yet.
    FormulaOperand& MakeContext(const FormulaOperand* pParent)
    {
        if (!made)
        {
            new (room) FormulaOperand(pParent);
            made = true;
        }
        return Context();
    }
};

// What Collect finds of a chain: its slots' nodes, codes, operands and
// leaves' recursive calls. The thread keeps the shapes of the chains it
// evaluated last while no node is released (FormulaNodeReleases: the same
// address is then the same node, with the same call record), so that a
// chain's slots are found once and not at every evaluation.
struct ShapePart
{
    FormulaNode* node;
    int code, a, b;
    const void* call;
};

struct ChainShape
{
    const FormulaNode* head;
    int nSlots;
    int nOperators;
    ShapePart parts[MAX_SLOTS];
};

class ChainShapes
{
public:
    // The shape of the chain the node heads, or null.
    const ChainShape* Find(const FormulaNode* pHead)
    {
        const unsigned long nReleases = FormulaNodeReleases();
        if (nReleases != m_nReleases)
        {
            m_nKept = 0;
            m_nReleases = nReleases;
        }
        // The heads side by side: a search reads a line or two, not a
        // shape's each.
        for (int i = 0; i < m_nKept; i++)
        {
            if (m_heads[i] == pHead)
                return &m_shapes[i];
        }
        return NULL;
    }
    // Room for the shape of the chain the node heads (in place of the
    // oldest one when all are taken), its head set.
    ChainShape& Add(const FormulaNode* pHead)
    {
        const int i = m_nKept < KEPT ? m_nKept++ : m_nNext++ % KEPT;
        m_heads[i] = pHead;
        m_shapes[i].head = pHead;
        return m_shapes[i];
    }

private:
    enum
    {
        KEPT = 32,
    };
    const FormulaNode* m_heads[KEPT];   // each kept shape's head
    ChainShape m_shapes[KEPT];
    int m_nKept = 0;
    int m_nNext = 0;
    unsigned long m_nReleases = 0;
};

struct ShapesTag;
ChainShapes& KeptShapes()
{
    return ThreadOwnObject<ChainShapes, ShapesTag>();
}

class Chain
{
public:
    // The slots are made as Collect takes them (a chain takes few of the
    // MAX_SLOTS it can hold, and each holds room for an operand context).
    Chain() : m_slots(reinterpret_cast<Slot*>(m_storage)), m_nSlots(0), m_nOperators(0), m_pParent(NULL) {}
    ~Chain()
    {
        for (int i = 0; i < m_nSlots; i++)
            m_slots[i].~Slot();
    }

    // The slots of the chain the node heads: as the thread's kept shape
    // has them, else collected (and the shape kept).
    void Take(FormulaNode* pHead)
    {
        ChainShapes& shapes = KeptShapes();
        if (const ChainShape* pShape = shapes.Find(pHead))
        {
            for (int i = 0; i < pShape->nSlots; i++)
            {
                const ShapePart& part = pShape->parts[i];
                new (&m_slots[i]) Slot(part.node, part.code, part.a, part.b, part.call);
            }
            m_nSlots = pShape->nSlots;
            m_nOperators = pShape->nOperators;
            return;
        }
        Collect(pHead);
        ChainShape& shape = shapes.Add(pHead);
        for (int i = 0; i < m_nSlots; i++)
        {
            const Slot& slot = m_slots[i];
            shape.parts[i] = ShapePart{slot.node, slot.code, slot.a, slot.b, slot.call};
        }
        shape.nSlots = m_nSlots;
        shape.nOperators = m_nOperators;
    }

    // The operators from the node down, after their operands (the leaves in
    // the order the operators evaluate them); the node's slot.
    int Collect(FormulaNode* pNode)
    {
        if (!IsElementwise(pNode) || m_nOperators >= MAX_OPERATORS)
        {
            Slot* pLeaf = new (&m_slots[m_nSlots]) Slot;
            pLeaf->node = pNode;
            pLeaf->call = RecursiveCall(pNode);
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
        Slot& op = *new (&m_slots[m_nSlots]) Slot;
        op.node = pNode;
        op.code = pNode->code;
        op.a = a;
        op.b = b;
        return m_nSlots++;
    }

    double Evaluate(FormulaOperand* pContext, CExpression* pExpr)
    {
        // The recursive averages among the leaves run together once every
        // leaf is evaluated. A chain without such a leaf has no batch of
        // its own (none would take anything): none is current while its
        // leaves are evaluated, as an empty one would be.
        for (int i = 0; i < m_nSlots; i++)
        {
            if (m_slots[i].call != NULL)
                return EvaluateWithBatch(pContext, pExpr);
        }
        return Evaluate(pContext, pExpr, NULL);
    }

private:
    // Apart, so that the batch's room is on the stack only where a chain
    // has one (the others' frame then needs no probe of its pages).
    __attribute__((noinline)) double EvaluateWithBatch(FormulaOperand* pContext, CExpression* pExpr)
    {
        RecursionBatch batch;
        return Evaluate(pContext, pExpr, &batch);
    }

    // Evaluate with the batch of the leaves' averages (null: the chain has
    // none).
    double Evaluate(FormulaOperand* pContext, CExpression* pExpr, RecursionBatch* pBatch)
    {
        int nBars = 0;
        bool bSameLength = true;
        // Recursions lent to this chain (its leaves name their series):
        // they run ahead of its blocks, or whole before it reads them.
        RecursionBatch* pLender = RecursionBatch::Current();
        if (pLender != NULL && !pLender->Lends(m_slots[m_nSlots - 1].node))
            pLender = NULL;
        m_pParent = pContext;
        {
            RecursionBatch::Scope scope(pBatch);
            for (int i = 0; i < m_nSlots; i++)
            {
                Slot& slot = m_slots[i];
                if (slot.code != 0)
                    continue;
                // A number is its value and reads no context: one is made
                // only for a number that reads as a series' mark.
                if (slot.node != NULL && slot.node->code == FNODE_NUMBER &&
                    (slot.value = slot.node->value.number) != ARRAY_MARK)
                    continue;
                FormulaOperand& context = slot.MakeContext(pContext);
                if (pBatch != NULL)
                    pBatch->Arm(&context, slot.call);
                slot.value = (double)EvaluateFormulaNode(pExpr, slot.node, &context);
                if (pBatch != NULL)
                    pBatch->Arm(NULL, NULL);
            }
        }
        if (pBatch != NULL && HandOver(*pBatch, pContext))
            return ARRAY_MARK;
        // The averages have sized their series: the slots are known before
        // they run.
        for (int i = 0; i < m_nSlots; i++)
        {
            Slot& slot = m_slots[i];
            if (slot.code != 0)
            {
                slot.series = m_slots[slot.a].series || (slot.b >= 0 && m_slots[slot.b].series);
                continue;
            }
            slot.series = slot.made && IsSeries(slot.value, slot.Context());
            slot.scalar = slot.value != ARRAY_MARK ? slot.value : NO_VALUE;
            if (!slot.series)
                continue;
            if (nBars == 0)
                nBars = (int)slot.Context().count;
            bSameLength &= slot.Context().count == nBars;
        }
        const bool bBlocks = nBars > 0 && bSameLength;
        if (pLender != NULL)
        {
            if (bBlocks && (pBatch == NULL || pBatch->Waiting() == 0) && pLender->RunsInBlocks(nBars))
            {
                const int nWith = RunWithLender(*pLender, pContext, nBars);
                if (nWith == RecursionBatch::OPERATOR_DONE)
                    return ARRAY_MARK;
                if (nWith == RecursionBatch::OPERATOR_NO_BAR)
                    return RunOneByOne(pContext);
                const bool bDone = RunBlocks(pContext, nBars, pLender);
                pLender->Run();
                return bDone ? ARRAY_MARK : RunOneByOne(pContext);
            }
            pLender->Run();
        }
        if (pBatch == NULL)
        {
            if (bBlocks && RunBlocks(pContext, nBars, NULL))
                return ARRAY_MARK;
            return RunOneByOne(pContext);
        }
        RecursionBatch& batch = *pBatch;
        if (bBlocks && RunWithAverages(batch, pContext, nBars))
            return ARRAY_MARK;
        if (bBlocks && batch.RunsInBlocks(nBars))
        {
            // The averages' steps of a block, then the operators' over it
            // while its bars are in the cache. Nothing but the operators
            // reads the averages' series: a block of each is written in
            // the batch's cells; when the operators go one by one after
            // all, the averages run again into their series.
            batch.WritesBlocksOnly(BLOCK);
            const bool bDone = RunBlocks(pContext, nBars, &batch);
            if (!bDone)
                batch.Rewind();
            batch.Run();
            return bDone ? ARRAY_MARK : RunOneByOne(pContext);
        }
        batch.Run();
        if (bBlocks && RunBlocks(pContext, nBars, NULL))
            return ARRAY_MARK;
        return RunOneByOne(pContext);
    }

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
        if (!a.made || !b.made || !IsSeries(a.value, a.Context()) || !IsSeries(b.value, b.Context()) ||
            a.Context().count != b.Context().count)
            return false;
        const int nBars = (int)a.Context().count;
        FormulaCell* pOut = AllocCellArray(nBars);
        if (pOut == NULL)
            return false;
        if (!pOuter->Combine(leaves, &a.Context(), &b.Context(), pContext, m_slots[2].node, m_slots[2].code, pOut,
                             nBars))
        {
            FreeCellArray(pOut);
            return false;
        }
        GiveCells(pContext, pOut, nBars);
        return true;
    }

    // An operator of two recursive averages alone, and at most one operator
    // of that and a number after it (RSI:SMA(A,6,1)/SMA(B,6,1)*100;): the
    // operators step each bar in the averages' own loop, into a new array
    // of the context (RecursionBatch::RunOperated). False (nothing changed)
    // for any other chain, or where an operator computed no bar.
    bool RunWithAverages(RecursionBatch& batch, FormulaOperand* pContext, int nBars)
    {
        const Slot* pPair = NULL;
        int nTail = 0;
        double c = NO_VALUE;
        bool bNumberFirst = false;
        if (batch.Waiting() != 2 || !OfTwoSeries(pPair, nTail, c, bNumberFirst))
            return false;
        const Slot& x = m_slots[pPair->a];
        const Slot& y = m_slots[pPair->b];
        FormulaCell* pOut = AllocCellArray(nBars);
        if (pOut == NULL)
            return false;
        if (!batch.RunOperated(&x.Context(), &y.Context(), pPair->code, nTail, c, bNumberFirst, pOut, nBars))
        {
            FreeCellArray(pOut);
            return false;
        }
        GiveCells(pContext, pOut, nBars);
        return true;
    }

    // Whether the chain is an operator of two series leaves (*pPair), and
    // at most one operator (nTail) of that and a number c after it (c on
    // the left: bNumberFirst).
    bool OfTwoSeries(const Slot*& pPair, int& nTail, double& c, bool& bNumberFirst) const
    {
        if (m_nSlots != 3 && m_nSlots != 5)
            return false;
        const Slot& root = m_slots[m_nSlots - 1];
        if (root.b < 0)
            return false;
        pPair = &root;
        nTail = 0;
        c = NO_VALUE;
        bNumberFirst = false;
        if (m_nSlots == 5)
        {
            const Slot& a = m_slots[root.a];
            const Slot& b = m_slots[root.b];
            if (a.code == 0 && !a.series && b.code != 0)
            {
                pPair = &b;
                c = a.scalar;
                bNumberFirst = true;
            }
            else if (b.code == 0 && !b.series && a.code != 0)
            {
                pPair = &a;
                c = b.scalar;
            }
            else
                return false;
            nTail = root.code;
        }
        if (pPair->b < 0)
            return false;
        const Slot& x = m_slots[pPair->a];
        const Slot& y = m_slots[pPair->b];
        return x.code == 0 && y.code == 0 && x.series && y.series;
    }

    // Whether the chain is a binary operator of two terms, each a series
    // leaf alone or a binary operator of a series leaf and a scalar leaf
    // (J:3*K-2*D;): the terms as RecursionBatch::RunWithTerms takes them
    // (which tells whether the series and operators are its own).
    bool OfTwoTerms(RecursionBatch::Term terms[2]) const
    {
        const Slot& root = m_slots[m_nSlots - 1];
        if (root.code == 0 || root.b < 0)
            return false;
        const int anOperands[2] = {root.a, root.b};
        for (int j = 0; j < 2; j++)
        {
            const Slot& slot = m_slots[anOperands[j]];
            RecursionBatch::Term& term = terms[j];
            term.code = slot.code;
            term.c = NO_VALUE;
            term.bNumberFirst = false;
            if (slot.code == 0)
            {
                if (!slot.series)
                    return false;
                term.series = slot.Context().array;
                continue;
            }
            if (slot.b < 0)
                return false;
            const Slot& a = m_slots[slot.a];
            const Slot& b = m_slots[slot.b];
            if (a.code != 0 || b.code != 0 || a.series == b.series)
                return false;
            term.bNumberFirst = !a.series;
            term.series = a.series ? a.Context().array : b.Context().array;
            term.c = a.series ? b.scalar : a.scalar;
        }
        return true;
    }

    // An operator of the lent recursions' series (the pair's and the third
    // one's, see RecursionBatch::RunWithOperator), and at most one operator
    // of that and a number after it, or an operator of two terms of the
    // series of two lent recursions, one averaging the other (J:3*K-2*D;
    // see RecursionBatch::RunWithTerms): the operators step each bar in
    // the recursions' own loop, into a new array of the context. The
    // RecursionBatch::OPERATOR_ answer (not taken: nothing changed).
    int RunWithLender(RecursionBatch& lender, FormulaOperand* pContext, int nBars)
    {
        const Slot* pPair = NULL;
        int nTail = 0;
        double c = NO_VALUE;
        bool bNumberFirst = false;
        RecursionBatch::Term terms[2];
        const bool bPair = OfTwoSeries(pPair, nTail, c, bNumberFirst);
        if (!bPair && !OfTwoTerms(terms))
            return RecursionBatch::OPERATOR_NOT_TAKEN;
        FormulaCell* pOut = AllocCellArray(nBars);
        if (pOut == NULL)
            return RecursionBatch::OPERATOR_NOT_TAKEN;
        const int nDone =
            bPair ? lender.RunWithOperator(m_slots[pPair->a].Context().array, m_slots[pPair->b].Context().array,
                                           pPair->code, nTail, c, bNumberFirst, pOut, nBars)
                  : lender.RunWithTerms(terms[0], terms[1], m_slots[m_nSlots - 1].code, pOut, nBars);
        if (nDone != RecursionBatch::OPERATOR_DONE)
        {
            FreeCellArray(pOut);
            return nDone;
        }
        GiveCells(pContext, pOut, nBars);
        return nDone;
    }

    // The operator of a slot over whole series, into pResult.
    double Apply(Slot& op, FormulaOperand* pResult)
    {
        Slot& a = m_slots[op.a];
        if (op.b < 0)
            return TransformOperand(op.code, a.value, &a.MakeContext(m_pParent), pResult);
        Slot& b = m_slots[op.b];
        return CombineOperands(op.code, a.value, &a.MakeContext(m_pParent), b.value, &b.MakeContext(m_pParent),
                               pResult);
    }

    // Every operator in turn over whole series (the handlers' way), the
    // last one into the context.
    double RunOneByOne(FormulaOperand* pContext)
    {
        const int nLast = m_nSlots - 1;
        for (int i = 0; i < m_nSlots; i++)
        {
            Slot& slot = m_slots[i];
            if (slot.code == 0)
                continue;
            slot.value = (double)Apply(slot, i == nLast ? pContext : &slot.MakeContext(m_pParent));
            slot.scalar = slot.value != ARRAY_MARK ? slot.value : NO_VALUE;
        }
        return m_slots[nLast].value;
    }

    // The operators block by block into a new array of the context; false
    // (nothing changed) when an inner operator or the last one computed
    // no bar (then every bar of it holds 0, which a block cannot know
    // before the end) or no array could be had. The operators read the
    // series' cells where they lie, every inner operator writes cells of
    // its own and the last one writes the result's cells.
    // With a batch, the recursions waiting in it run block by block
    // ahead of the operators (RecursionBatch::RunBars).
    bool RunBlocks(FormulaOperand* pContext, int nBars, RecursionBatch* pBatch)
    {
        const int nLast = m_nSlots - 1;
        int nRows = 0;
        for (int i = 0; i < m_nSlots; i++)
        {
            Slot& slot = m_slots[i];
            if (slot.code == 0 || slot.series)
                continue;
            // Operators of scalars alone give one value for every bar.
            slot.value = (double)Apply(slot, &slot.MakeContext(m_pParent));
            slot.scalar = slot.value != ARRAY_MARK ? slot.value : NO_VALUE;
        }
        // Cells of a block for every inner series operator.
        for (int i = 0; i < nLast; i++)
        {
            Slot& slot = m_slots[i];
            if (slot.code != 0 && slot.series)
                slot.row = nRows++;
        }
        FormulaCell* pOut = AllocCellArray(nBars);
        if (pOut == NULL)
            return false;
        std::vector<FormulaCell>& scratch = ScratchCells();
        if (scratch.size() < (size_t)nRows * BLOCK)
            scratch.resize((size_t)nRows * BLOCK);
        FormulaCell* pRows = scratch.data();
        bool abStarted[MAX_SLOTS] = {false};
        for (int i0 = 0; i0 < nBars; i0 += BLOCK)
        {
            const int m = nBars - i0 < BLOCK ? nBars - i0 : BLOCK;
            if (pBatch != NULL)
                pBatch->RunBars(i0 + m);
            // Where each operand of the block lies.
            auto operand = [&](int nSlot) {
                const Slot& slot = m_slots[nSlot];
                BlockOperand o = {NULL, slot.scalar};
                if (slot.series)
                    o.cells = slot.code != 0                ? pRows + (size_t)slot.row * BLOCK
                              : pBatch != NULL ? pBatch->BlockOf(slot.Context().array, i0)
                                               : slot.Context().array + i0;
                return o;
            };
            for (int i = 0; i < m_nSlots; i++)
            {
                const Slot& slot = m_slots[i];
                if (slot.code == 0 || !slot.series)
                    continue;
                FormulaCell* pOwn = i == nLast ? pOut + i0 : pRows + (size_t)slot.row * BLOCK;
                bool& bStarted = abStarted[i];
                const BlockOperand a = operand(slot.a);
                if (slot.b < 0)
                {
                    WithUnaryOp(slot.code, [&](auto op) {
                        WithOperand(a, [&](auto x) { RunUnary<decltype(op)>(x, pOwn, m, bStarted); });
                    });
                    continue;
                }
                const BlockOperand b = operand(slot.b);
                WithBinaryOp(slot.code, [&](auto op) {
                    WithOperand(a, [&](auto x) {
                        WithOperand(b, [&](auto y) { RunBinary<decltype(op)>(x, y, pOwn, m, bStarted); });
                    });
                });
            }
        }
        for (int i = 0; i < m_nSlots; i++)
        {
            if (m_slots[i].code != 0 && m_slots[i].series && !abStarted[i])
            {
                FreeCellArray(pOut);
                return false;
            }
        }
        GiveCells(pContext, pOut, nBars);
        return true;
    }

    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    alignas(Slot) unsigned char m_storage[MAX_SLOTS * sizeof(Slot)];
    Slot* const m_slots;
    int m_nSlots;
    int m_nOperators;
    const FormulaOperand* m_pParent;   // the context the chain is evaluated in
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

namespace {

// The operators of the tree, counted up to the first leaf that is neither
// a name nor a number (then -1).
int OperatorsOverNames(const FormulaNode* pNode, int nDepth)
{
    if (pNode == NULL || nDepth > MAX_OPERATORS)
        return -1;
    if (pNode->code == FNODE_NUMBER || (pNode->code == FNODE_NAME && pNode->HasText()))
        return 0;
    if (!IsElementwise(pNode))
        return -1;
    if (IsUnaryCode(pNode->code))
    {
        const int n = OperatorsOverNames(UnaryOperandNode(const_cast<FormulaNode*>(pNode)), nDepth + 1);
        return n >= 0 ? n + 1 : -1;
    }
    const int nLeft = OperatorsOverNames(pNode->left, nDepth + 1);
    const int nRight = nLeft >= 0 ? OperatorsOverNames(pNode->right, nDepth + 1) : -1;
    return nRight >= 0 ? nLeft + nRight + 1 : -1;
}

} // namespace

bool ElementwiseChain::WholeOfNames(const FormulaNode* pNode)
{
    if (!Heads(pNode))
        return false;
    const int nOperators = OperatorsOverNames(pNode, 0);
    return nOperators > 0 && nOperators <= MAX_OPERATORS;
}

double ElementwiseChain::Evaluate(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr)
{
    Chain chain;
    chain.Take(pNode);
    return chain.Evaluate(pContext, pExpr);
}
