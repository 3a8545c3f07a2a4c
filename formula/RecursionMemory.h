// RecursionMemory: the accumulators of the recursive averages (EMA, SMA) of
// one formula's lines, kept bar by bar, so that a later computation over the
// last bars alone can carry each recursion on from where it stood before
// them. A computation makes the memory current on its thread for its span
// (RecursionMemory::Scope); the averages then hand it their accumulators
// (recording) or take theirs from it (carrying). A call of an average is
// known by its argument list.
#pragma once
#include <utility>
#include <vector>

class RecursionMemory
{
public:
    RecursionMemory();

    // Forgets every call; recording. (The room of the calls recorded lately
    // is kept for the next recording of the same calls.)
    void Clear();

    // Carrying over a window whose bar 0 is bar nOffset of the series.
    void BeginCarry(int nOffset);
    // The call's recursion (weights p, q, d) goes on from window bar nFrom
    // (nFrom >= 0); false when nothing was recorded for it with those
    // weights up to the bar before.
    bool Carry(const void* pCall, double p, double q, double d, int nFrom);
    // Back to recording; the calls stay known.
    void EndCarry();
    bool IsCarrying() const { return m_nOffset >= 0; }

    // What the call's recursion starts from. Recording (or a call that is not
    // carried): bar 0, not started. Carrying: the window bar it goes on from
    // and the accumulator before that bar, *pbStarted false when the
    // recursion had not started by then.
    void Seed(const void* pCall, int* pnFrom, double* pdAcc, bool* pbStarted) const;
    // Where the call writes the accumulator after every bar of its series
    // of nBars bars from bar *pnFrom on (element i for bar i, no value
    // before the recursion started), or null when nothing is kept for it.
    // Recording keeps the bars a tail computation can go on from (see
    // TailFits: the last quarter of the series and the bar before it);
    // carrying keeps every one from the call's bar on (window bars from
    // nFrom, the elements before are the kept ones); a call not carried
    // gives null and is left as it was.
    double* Keep(const void* pCall, double p, double q, double d, int nBars, int* pnFrom);

    // Whether a tail computation over the bars from nStart on of a series
    // of nBars bars is worth it: its window is a small share of the series
    // (a quarter at most). The accumulators before such a window are the
    // only ones ever read.
    static bool TailFits(int nBars, int nStart) { return nStart > 0 && (nBars - nStart) * TAIL_PARTS <= nBars; }

    // The memory current on this thread, or null.
    static RecursionMemory* Current();

    // Makes a memory (or none) current on this thread for one scope.
    class Scope
    {
    public:
        explicit Scope(RecursionMemory* pMemory);
        ~Scope();

    private:
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        RecursionMemory* m_pPrevious;
    };

private:
    enum
    {
        TAIL_PARTS = 4,
    };
    struct Call
    {
        double p, q, d;
        int nKeptFrom;   // the first bar kept when it was recorded
        int nFrom;   // carrying: the window bar it goes on from; -1 not carried
        int age;   // Clear calls since it was last recorded (0: recorded now)
        std::vector<double> acc;
    };

    RecursionMemory(const RecursionMemory&) = delete;
    RecursionMemory& operator=(const RecursionMemory&) = delete;

    // The call's record, or null.
    Call* Find(const void* pCall);
    const Call* Find(const void* pCall) const;

    // The calls by their argument lists: a formula's lines hold a few
    // averages, so a search along them costs less than a tree's.
    std::vector<std::pair<const void*, Call>> m_calls;
    int m_nOffset;   // carrying: the series bar of window bar 0; -1 recording
};
