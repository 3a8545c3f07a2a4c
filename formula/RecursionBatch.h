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

struct FormulaNode;
struct FormulaOperand;

class RecursionBatch
{
public:
    RecursionBatch() : m_pArmedContext(NULL), m_pArmedCall(NULL), m_nJobs(0) {}
    // Runs what is still waiting.
    ~RecursionBatch() { Run(); }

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
    // acc += k x (X - acc); kept (or null) takes the accumulator after every
    // bar; the last one goes to the context's cell.
    struct Job
    {
        FormulaOperand* context;
        const FormulaCell* s;
        FormulaCell* owned;
        FormulaCell* r;
        int n;
        int nFrom;
        double p, q, d, k;
        double acc;
        bool bStarted;
        double* kept;
    };

    // Whether the call in the context is the armed one: then its recursion
    // is left to the batch (Add) and the arming is spent.
    bool Takes(FormulaOperand* pContext, const void* pCall);
    void Add(const Job& job);
    // The recursions handed over and not yet run.
    int Waiting() const { return m_nJobs; }
    // Runs the recursions handed over, two by two side by side (a second
    // one over the first one's result steps each bar after it).
    void Run();

    // The batch current on this thread, or null.
    static RecursionBatch* Current();

    // The call a batch knows a recursive average (EMA, SMA) node by (its
    // argument list); null for any other node.
    static const void* CallOf(const FormulaNode* pNode);

    // Makes a batch current on this thread for one scope.
    class Scope
    {
    public:
        explicit Scope(RecursionBatch* pBatch);
        ~Scope();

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

    enum
    {
        MAX_JOBS = 8,
    };
    FormulaOperand* m_pArmedContext;
    const void* m_pArmedCall;
    Job m_jobs[MAX_JOBS];
    int m_nJobs;
};
