// RecursionBatch: the recursive averages (EMA, SMA) among the operands of
// one operator (EMA(C,12)-EMA(C,26), SMA(A,6,1)/SMA(B,6,1)), run together
// once every operand is evaluated: each carried average is a chain of
// dependent steps, and two chains stepped side by side in one loop take
// about the time of one. The operator arms the batch for one operand at a
// time (its context and its call); the average of that call then sizes its
// result and hands the batch its argument's series and the rest of the
// work; the operator runs the batch before it reads any operand.
// The steps are those of an average run alone, in the same order: the
// values are the same bit for bit.
#pragma once
#include "formula/FormulaCell.h"
#include "fw/ThreadSlot.h"
#include <atomic>
#include <new>

struct FormulaNode;
struct FormulaOperand;

class RecursionBatch
{
public:
    RecursionBatch()
        : m_pArmedContext(NULL), m_pArmedCall(NULL), m_jobs(reinterpret_cast<Job*>(m_jobRooms)), m_nJobs(0),
          m_nDone(0), m_saved(reinterpret_cast<Job*>(m_savedRooms)), m_pLentRoot(NULL), m_bLent(false)
    {
    }
    // Runs what is still waiting.
    ~RecursionBatch()
    {
        Run();
        ReleaseBlocks();
    }

    // The next operand's context and call (its argument list); null for
    // none.
    void Arm(FormulaOperand* pContext, const void* pCall)
    {
        m_pArmedContext = pContext;
        m_pArmedCall = pCall;
    }

    // One recursion, as the averages describe it: the averaged series s of
    // n bars (owned: the batch frees it once the recursion ran; else it
    // outlives the batch) into the context's series r; from bar nFrom on (bars before it get no value) it is
    // seeded at the first value with (p + q) x X / d unless bStarted, then
    // acc = acc x b + X x k (b = p / d, k = q / d: two operations on the
    // carried chain, X x k off it); kept (or null) takes the accumulator
    // after every bar from keepFrom on; the last one goes to the context's
    // cell.
    struct Job
    {
        FormulaOperand* context;
        const FormulaCell* s;
        FormulaCell* owned;
        FormulaCell* r;
        int n;
        int nFrom;
        double p, q, d, k, b;
        double acc;
        bool bStarted;
        double* kept;
        // The first bar whose accumulator kept takes: the bars before it may
        // go without (nobody reads them).
        int keepFrom = 0;
        // On the first of two recursions combined by an operator (see
        // Combine): the operator's code and the series of n bars it writes;
        // 0 and null for any other. Combined recursions write no series of
        // their own (r null) and no context's cell (context null).
        int combine = 0;
        FormulaCell* out = NULL;
        // What the recursion takes of each bar of s (see Input): s's value,
        // or an element-wise call of it with a number c.
        int input = INPUT_SAME;
        double c = 0.0;
        // On the first of two combined recursions: whether the operator
        // computed a bar yet (the bars up to its first hold no value).
        bool bOp = false;
    };

    // The element-wise calls an average may take its argument through, bar
    // by bar as the built-ins compute them (a bar without value has none):
    // ABS(X), MAX(X,c), MAX(c,X), MIN(X,c), MIN(c,X) for a number c. The
    // order matters: the first operand is taken only when it is strictly
    // larger (smaller), else the second, so MAX(X,0) of -0 is 0 and MAX(0,X)
    // is -0.
    enum Input
    {
        INPUT_SAME,
        INPUT_ABS,
        INPUT_MAX_XC,
        INPUT_MAX_CX,
        INPUT_MIN_XC,
        INPUT_MIN_CX,
    };
    // The argument node of an average's call whose first argument is such
    // an element-wise call (pNode): that call's own series argument, with
    // the call's Input and c in the job; pNode itself (and INPUT_SAME)
    // otherwise. The average takes that series through the call, so that
    // the call's series is never made.
    static FormulaNode* TakenThrough(FormulaNode* pNode, Job& job);

    // Whether the call in the context is the armed one: then its recursion
    // is left to the batch (Add) and the arming is spent.
    bool Takes(FormulaOperand* pContext, const void* pCall);
    void Add(const Job& job);
    // Whether the context and the call are the armed ones (the arming is
    // not spent).
    bool Armed(const FormulaOperand* pContext, const void* pCall) const
    {
        return pContext != NULL && pContext == m_pArmedContext && pCall == m_pArmedCall;
    }
    // An operator of two recursive averages (DIF:EMA(C,12)-EMA(C,26);) as
    // one more recursion: the two recursions waiting in leaves (their
    // contexts pA and pB, in that order, all they hold) are taken over from
    // it and run with the operator nCode, bar by bar, into pOut (n bars),
    // when this batch is armed with pContext and the operator's node
    // pCall. The operator's steps are those of an element-wise chain's
    // (ElementwiseChain), which is taken only where the operator computes
    // some bar: false (nothing changed) otherwise, for a division, or for
    // any other recursions in leaves. A recursion averaging pOut that runs
    // next steps each bar right after the operator.
    bool Combine(RecursionBatch& leaves, const FormulaOperand* pA, const FormulaOperand* pB, FormulaOperand* pContext,
                 const void* pCall, int nCode, FormulaCell* pOut, int n);
    // The two recursions waiting here (their contexts pA and pB, in that
    // order, all there is) and their operator nCode (+ - * /), then, unless
    // nTail is 0, the operator nTail (+ - * /) of that and the number c (c
    // on the left when bNumberFirst): every bar's steps and operators in
    // one loop into pOut (n bars), the averages' own series never written
    // (SMA(A,6,1)/SMA(B,6,1)*100). The values are those of the recursions
    // and then the operators of an element-wise chain, bit for bit. False
    // (and the recursions waiting as before) when anything else waits, the
    // operators are others, or an operator computed no bar.
    bool RunOperated(const FormulaOperand* pA, const FormulaOperand* pB, int nCode, int nTail, double c,
                     bool bNumberFirst, FormulaCell* pOut, int n);
    // What RunWithOperator did.
    enum
    {
        OPERATOR_NOT_TAKEN,   // nothing: the recursions wait as before
        OPERATOR_DONE,        // the recursions ran and pOut holds the operators' series
        OPERATOR_NO_BAR,      // the recursions ran, but an operator computed no bar
    };
    // The waiting recursions of a combined pair and a third averaging the
    // pair's series (DIF:EMA(C,12)-EMA(C,26);DEA:EMA(DIF,9);), with the
    // operator nCode (+ - *) of the pair's series and the third one's
    // (pX and pY, in either order; for - in that one), then, unless nTail
    // is 0, the operator nTail (+ - * /) of that and the number c on its
    // right (MACD:(DIF-DEA)*2;): every bar's steps and both operators in
    // one loop, the operators' into pOut (n bars). The values are those of
    // the recursions and then an element-wise chain's over their series,
    // bit for bit. OPERATOR_NOT_TAKEN for any other recursions or
    // operators; OPERATOR_NO_BAR when an operator computed no bar (then
    // every bar of it is 0, which the chain's own way gives).
    int RunWithOperator(const FormulaCell* pX, const FormulaCell* pY, int nCode, int nTail, double c,
                        bool bNumberFirst, FormulaCell* pOut, int n);
    // An operand of the operator RunWithTerms takes: the series of one of
    // the waiting recursions alone (code 0), or the operator code (+ - *)
    // of that series and the number c (c on the left when bNumberFirst).
    struct Term
    {
        const FormulaCell* series;
        int code;
        double c;
        bool bNumberFirst;
    };
    // The waiting recursions of two lines, the second averaging the
    // first one's (K:SMA(RSV,3,1);D:SMA(K,3,1);), and a third line that is
    // the operator nCode (+ - *) of two terms of their series
    // (J:3*K-2*D;): every bar's steps and operators in one loop, the
    // operator's into pOut (n bars). The values are those of the
    // recursions and then an element-wise chain's over their series, bit
    // for bit. OPERATOR_NOT_TAKEN (nothing changed) for any other
    // recursions, terms or operator; OPERATOR_NO_BAR when an operator
    // computed no bar (the recursions ran into their series: the caller
    // takes the operators one by one).
    int RunWithTerms(const Term& x, const Term& y, int nCode, FormulaCell* pOut, int n);
    // Whether a recursion waiting here writes the series (its result, or an
    // operator's).
    bool Writes(const FormulaCell* pSeries) const;
    // The recursions handed over and not yet run.
    int Waiting() const { return m_nJobs; }
    // Runs the recursions handed over, two by two side by side (a second
    // one over the first one's result steps each bar after it); after
    // RunBars, the bars still to run.
    void Run();

    // Block by block: whether every recursion waiting here runs over n bars
    // and none has run yet, so that RunBars can take them a block at a time.
    bool RunsInBlocks(int n) const;
    // Every waiting recursion's steps of the bars from where the last call
    // stopped (0 at first) up to nEnd, in the order Run takes them: each bar
    // of a series read by a later recursion is written before that one
    // steps over it. Then the series hold their values up to nEnd, and the
    // bars after it can be read block by block as they run (an operator of
    // the averages, ElementwiseChain). The steps of every recursion and
    // their order are those of Run: the same values, bit for bit. Run
    // finishes the recursions (their cells, the arguments they own).
    void RunBars(int nEnd);

    // Block by block into cells of the batch (after RunsInBlocks, before the
    // first RunBars): the recursions' series (r, or out of a combined pair)
    // are read by nothing but the caller's blocks, so RunBars writes each
    // block of them into cells of nBlock bars (no more than nBlock bars a
    // call) that BlockOf gives, and the series are never written. False
    // (and nothing changed) where the cells are in use on this thread.
    bool WritesBlocksOnly(int nBlock);
    // The cells of bars [i0, i0 + nBlock) of a series just run by RunBars:
    // the block's cells for a series written block by block, else the
    // series' own cells at i0.
    const FormulaCell* BlockOf(const FormulaCell* pSeries, int i0) const;
    // Back to where the recursions stood before the first RunBars, every
    // series written whole again (the caller needs them all after all):
    // Run then runs every bar, the same steps as before.
    void Rewind();

    // Lending the waiting recursions to the chain of operators whose root
    // node is pRoot (MACD:(DIF-DEA)*2; after DIF:...;DEA:EMA(DIF,9);): that
    // chain runs them block by block ahead of its own blocks (RunBars), or
    // all at once before it reads its operands. Lends asks whether a node
    // is that root, and the chain that it is then takes the loan; Lent
    // tells afterwards whether a chain took it.
    void LendTo(const void* pRoot)
    {
        m_pLentRoot = pRoot;
        m_bLent = false;
    }
    bool Lends(const void* pRoot)
    {
        if (pRoot == NULL || pRoot != m_pLentRoot || m_bLent)
            return false;
        m_bLent = true;
        return true;
    }
    bool Lent() const { return m_bLent; }

    // The batch current on this thread, or null. Asked for at every
    // average, chain and arrayed operand: inline.
    static RecursionBatch* Current() { return (RecursionBatch*)Slot().GetValue(); }

    // The call a batch knows a recursive average (EMA, SMA) node by (its
    // argument list); null for any other node.
    static const void* CallOf(const FormulaNode* pNode);

    // Makes a batch current on this thread for one scope.
    class Scope
    {
    public:
        explicit Scope(RecursionBatch* pBatch) : m_pPrevious(Current()) { Slot().SetValue(pBatch); }
        ~Scope() { Slot().SetValue(m_pPrevious); }

    private:
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        RecursionBatch* m_pPrevious;
    };

    // Runs one recursion alone.
    static void RunOne(const Job& job);

private:
    RecursionBatch(const RecursionBatch&) = delete;
    RecursionBatch& operator=(const RecursionBatch&) = delete;

    // The thread slot of the current batch: made at the first ask
    // (NewSlot), whose pointer the asks after it read. The slot lives as
    // long as the process.
    static const CThreadSlot& Slot()
    {
        const CThreadSlot* pSlot = s_pSlot.load(std::memory_order_acquire);
        return pSlot != NULL ? *pSlot : *NewSlot();
    }
    static const CThreadSlot* NewSlot();
    static std::atomic<const CThreadSlot*> s_pSlot;

    enum
    {
        MAX_JOBS = 8,
    };
    FormulaOperand* m_pArmedContext;
    const void* m_pArmedCall;
    // One group of the recursions from the j-th on, as Run takes them, over
    // the bars [i, nEnd) (every recursion of n bars); the number of them.
    int RunGroup(int j, int i, int nEnd);
    // The j-th recursion combined by an operator, the one it combines and
    // a third averaging the operator's series, over the bars [i, nEnd); the
    // number of them (2 or 3).
    int RunCombinedGroup(int j, int i, int nEnd);

    // The jobs' rooms are filled as jobs come (PutJob), not made with the
    // batch: a batch is made for every operator chain of every evaluation
    // and takes few jobs.
    static void PutJob(Job* pRoom, const Job& job) { new (pRoom) Job(job); }
    alignas(Job) unsigned char m_jobRooms[MAX_JOBS * sizeof(Job)];
    Job* const m_jobs;
    int m_nJobs;
    // The bars RunBars ran.
    int m_nDone;
    // Block by block into the thread's block cells (WritesBlocksOnly):
    // the jobs as they were before the first block, and the block's size.
    FormulaCell* Redirect(FormulaCell* pSeries, int i0) const;
    void ReleaseBlocks();
    alignas(Job) unsigned char m_savedRooms[MAX_JOBS * sizeof(Job)];
    Job* const m_saved;
    FormulaCell* m_pBlocks = nullptr;
    int m_nBlock = 0;
    const void* m_pLentRoot;
    bool m_bLent;
};
