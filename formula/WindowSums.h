// WindowSums: the running totals of a window [lo, hi] sliding forward over
// a series: the sum of the bars with a value, optionally the sum of their
// squares, the number of bars with a value and the number with a value
// other than 0. Each bar enters and leaves once; the sums are taken afresh
// whenever the window's first bar reaches a multiple of WINDOW_SUMS_STRIDE,
// so that rounding never accumulates and the sums of a window depend only
// on the bars since the last such multiple: computed over a part of the
// series that starts at a multiple of the stride, they come out bit for
// bit as over the whole series once the window passes one. DENSE sums are
// for series whose every bar has a value (no test per bar; NonZero is not
// counted): the same additions in the same order, so the same sums.
#pragma once
#include "formula/SeriesArgument.h"
#include <emmintrin.h>

const int WINDOW_SUMS_STRIDE = 16;

// Whether every cell of [nFrom, nCount) has a value (two cells compared
// at a time).
inline bool AllHaveValues(const FormulaCell* pCells, int nFrom, int nCount)
{
    const __m128d none = _mm_set1_pd(FORMULA_NO_VALUE);
    __m128d found = _mm_setzero_pd();
    int i = nFrom;
#pragma GCC unroll 4
    for (; i + 1 < nCount; i += 2)
    {
        const __m128d v = _mm_loadh_pd(_mm_load_sd(&pCells[i].value), &pCells[i + 1].value);
        found = _mm_or_pd(found, _mm_cmpeq_pd(v, none));
    }
    bool bAll = _mm_movemask_pd(found) == 0;
    for (; i < nCount; i++)
        bAll &= pCells[i].value != FORMULA_NO_VALUE;
    return bAll;
}

// The sums (and, with SQUARES, the sums of squares) of the window ending at
// each bar i from nFirst on, whose first bar is nLo + (i - nFirst), over a
// series with a value at every bar of [nLo, n): the operations of the dense
// sums in their order (the first window summed bar by bar from 0; then at
// each bar one bar leaves, the sums are taken afresh from 0 when the
// window's first bar reaches a multiple of the stride, one bar enters).
// The sums taken afresh cut the bars into runs whose sums depend on
// nothing before them, so several runs are stepped side by side, two in
// the lanes of each register (each run a chain of dependent additions that
// would otherwise wait on one another): eight runs, four with the squares
// (whose sums take registers of their own). The same additions in the same
// order in every lane: the same sums bit for bit. Calls f(iLow, iHigh,
// sums, squares) at every step with the sums (and squares; zeros without
// SQUARES) of the windows ending at bars iLow and iHigh in the register's
// two lanes (-1: the lane's run has ended, its lane is not kept), so that
// the caller computes its values of both bars at once, in registers.
// WATCHED: the bars are not known to have a value; every bar of [nLo, n)
// is looked at once, and false comes back when one has none (the
// sums handed on are then no window's: the caller computes its windows
// the general way). True otherwise.
template <bool SQUARES, bool WATCHED = false, class F>
bool SlideDenseSums(const FormulaCell* s, int n, int nLo, int nFirst, F&& f)
{
    enum
    {
        PAIRS = SQUARES ? 2 : 4,
        RUNS = 2 * PAIRS,
        STRIDE = WINDOW_SUMS_STRIDE,
    };
    const int nBack = nFirst - nLo;
    if (nLo < 0 || nBack < 0)
        return true;
    const __m128d none = _mm_set1_pd(FORMULA_NO_VALUE);
    __m128d holes = _mm_setzero_pd();
    // Bars i and k of runs c and c + 1 in the lanes of one register.
    auto two = [s](int i, int k) { return _mm_loadh_pd(_mm_load_sd(&s[i].value), &s[k].value); };
    // WATCHED: the first bar not yet looked at (every bar of the runs so
    // far, their first windows' bars included, has been).
    int nWatched = nLo;
    int a = nFirst;
    while (a < n)
    {
        if (((a - nBack) & (STRIDE - 1)) == 0 && a <= n - RUNS * STRIDE)
        {
            __m128d sum[PAIRS], squares[PAIRS];
#pragma GCC unroll 4
            for (int p = 0; p < PAIRS; p++)
                sum[p] = squares[p] = _mm_setzero_pd();
            // RUNS whole runs from a (the common case once a window
            // starts at a multiple of the stride): they lie one after the
            // other, so their bars lie at fixed distances from one
            // pointer, and the bars they take in are the ones from the
            // first run's first window to the last run's end, looked at
            // here in one stretch (less what earlier runs looked at)
            // instead of one by one as they enter. The first windows are
            // summed bar by bar from 0, then each step takes its leaving
            // bar off and its entering bar on.
            if (WATCHED)
            {
                const int nTo = a + RUNS * STRIDE;
                if (!AllHaveValues(s, a - nBack > nWatched ? a - nBack : nWatched, nTo))
                    return false;
                nWatched = nTo;
            }
            // The bars handed on here are all bars, never -1: said so that
            // the compiler drops the caller's test of each lane.
            if (a < 0)
                __builtin_unreachable();
            const FormulaCell* pIn = s + a;
            const FormulaCell* pFirst = pIn - nBack;
            for (int b = 0; b <= nBack; b++)
            {
#pragma GCC unroll 4
                for (int p = 0; p < PAIRS; p++)
                {
                    const int c = 2 * p;
                    const __m128d v =
                        _mm_loadh_pd(_mm_load_sd(&pFirst[c * STRIDE + b].value), &pFirst[(c + 1) * STRIDE + b].value);
                    sum[p] = _mm_add_pd(sum[p], v);
                    if (SQUARES)
                        squares[p] = _mm_add_pd(squares[p], _mm_mul_pd(v, v));
                }
            }
#pragma GCC unroll 4
            for (int p = 0; p < PAIRS; p++)
                f(a + 2 * p * STRIDE, a + (2 * p + 1) * STRIDE, sum[p], squares[p]);
            const FormulaCell* pOut = pFirst - 1;
            for (int j = 1; j < STRIDE; j++)
            {
#pragma GCC unroll 4
                for (int p = 0; p < PAIRS; p++)
                {
                    const int c = 2 * p;
                    const __m128d o = _mm_loadh_pd(_mm_load_sd(&pOut[c * STRIDE + j].value),
                                                   &pOut[(c + 1) * STRIDE + j].value);
                    const __m128d v = _mm_loadh_pd(_mm_load_sd(&pIn[c * STRIDE + j].value),
                                                   &pIn[(c + 1) * STRIDE + j].value);
                    sum[p] = _mm_add_pd(_mm_sub_pd(sum[p], o), v);
                    if (SQUARES)
                        squares[p] = _mm_add_pd(_mm_sub_pd(squares[p], _mm_mul_pd(o, o)), _mm_mul_pd(v, v));
                    f(a + c * STRIDE + j, a + (c + 1) * STRIDE + j, sum[p], squares[p]);
                }
            }
            a += RUNS * STRIDE;
            continue;
        }
        // Up to RUNS runs: each from its first bar to the next bar whose
        // window starts at a multiple of the stride (or the end).
        int anStart[RUNS], anLength[RUNS];
        int nRuns = 0;
        for (; nRuns < RUNS && a < n; nRuns++)
        {
            const int lo = a - nBack;
            const long long nNext = (long long)(lo / STRIDE + 1) * STRIDE + nBack;
            const int nEnd = nNext < n ? (int)nNext : n;
            anStart[nRuns] = a;
            anLength[nRuns] = nEnd - a;
            a = nEnd;
        }
        // Runs short of RUNS repeat the first one; their sums are dropped.
        for (int c = nRuns; c < RUNS; c++)
        {
            anStart[c] = anStart[0];
            anLength[c] = anLength[0];
        }
        __m128d sum[PAIRS], squares[PAIRS];
#pragma GCC unroll 4
        for (int p = 0; p < PAIRS; p++)
            sum[p] = squares[p] = _mm_setzero_pd();
        // The sums of step j to the caller, for the runs' bars there (runs
        // beyond the ones found and runs past their end keep nothing).
        auto keep = [&](int j) __attribute__((always_inline)) {
#pragma GCC unroll 4
            for (int p = 0; p < PAIRS; p++)
            {
                const int c = 2 * p;
                f(c < nRuns && j < anLength[c] ? anStart[c] + j : -1,
                  c + 1 < nRuns && j < anLength[c + 1] ? anStart[c + 1] + j : -1, sum[p], squares[p]);
            }
        };
        for (int b = 0; b <= nBack; b++)
        {
#pragma GCC unroll 4
            for (int p = 0; p < PAIRS; p++)
            {
                const __m128d v = two(anStart[2 * p] - nBack + b, anStart[2 * p + 1] - nBack + b);
                if (WATCHED)
                    holes = _mm_or_pd(holes, _mm_cmpeq_pd(v, none));
                sum[p] = _mm_add_pd(sum[p], v);
                if (SQUARES)
                    squares[p] = _mm_add_pd(squares[p], _mm_mul_pd(v, v));
            }
        }
        keep(0);
        int nSteps = anLength[0];
        for (int c = 1; c < RUNS; c++)
            nSteps = anLength[c] > nSteps ? anLength[c] : nSteps;
        // Past its end a run steps on over its own last bar (read, never
        // kept), so that the loop needs no test per run; a run of one bar
        // at the series' start reads bar 0 as the leaving one.
        for (int j = 1; j < nSteps; j++)
        {
#pragma GCC unroll 4
            for (int p = 0; p < PAIRS; p++)
            {
                int ai[2], ak[2];
                for (int h = 0; h < 2; h++)
                {
                    const int c = 2 * p + h;
                    ai[h] = anStart[c] + (j < anLength[c] ? j : anLength[c] - 1);
                    ak[h] = ai[h] - nBack - 1 > 0 ? ai[h] - nBack - 1 : 0;
                }
                const __m128d o = two(ak[0], ak[1]);
                const __m128d v = two(ai[0], ai[1]);
                if (WATCHED)
                    holes = _mm_or_pd(holes, _mm_cmpeq_pd(v, none));
                sum[p] = _mm_add_pd(_mm_sub_pd(sum[p], o), v);
                if (SQUARES)
                    squares[p] = _mm_add_pd(_mm_sub_pd(squares[p], _mm_mul_pd(o, o)), _mm_mul_pd(v, v));
            }
            keep(j);
        }
        // These runs looked at every bar of their windows.
        nWatched = a;
    }
    return _mm_movemask_pd(holes) == 0;
}

template <bool SQUARES, bool DENSE = false>
class WindowSums
{
public:
    WindowSums(const FormulaCell* pCells, int nCount)
        : m_pCells(pCells), m_nCount(nCount), m_nLo(0), m_nNext(0), m_dSum(0.0), m_dSquares(0.0),
          m_nValid(0), m_nNonZero(0)
    {
    }

    // Makes the window [k, i]; k and i never move backwards between calls.
    void MoveTo(int k, int i)
    {
        if (k < 0)
            k = 0;
        if (i >= m_nCount)
            i = m_nCount - 1;
        if (k > m_nNext)
        {
            Reset(k);
        }
        while (m_nLo < k)
        {
            Remove(m_pCells[m_nLo].value);
            m_nLo++;
            if (m_nLo % WINDOW_SUMS_STRIDE == 0)
                Refresh(k, m_nNext);
        }
        while (m_nNext <= i)
        {
            Add(m_pCells[m_nNext].value);
            m_nNext++;
        }
    }

    double Sum() const { return m_dSum; }
    double Squares() const { return m_dSquares; }
    int Valid() const { return DENSE ? m_nNext - m_nLo : m_nValid; }
    int NonZero() const
    {
        static_assert(!DENSE, "dense sums count no values other than 0");
        return m_nNonZero;
    }

private:
    void Add(double d)
    {
        if (DENSE)
        {
            m_dSum += d;
            if (SQUARES)
                m_dSquares += d * d;
            return;
        }
        if (d == FORMULA_NO_VALUE)
            return;
        m_dSum += d;
        if (SQUARES)
            m_dSquares += d * d;
        m_nValid++;
        if (d != 0.0)
            m_nNonZero++;
    }
    void Remove(double d)
    {
        if (DENSE)
        {
            m_dSum -= d;
            if (SQUARES)
                m_dSquares -= d * d;
            return;
        }
        if (d == FORMULA_NO_VALUE)
            return;
        m_dSum -= d;
        if (SQUARES)
            m_dSquares -= d * d;
        m_nValid--;
        if (d != 0.0)
            m_nNonZero--;
    }
    void Reset(int k)
    {
        m_nLo = m_nNext = k;
        m_dSum = m_dSquares = 0.0;
        m_nValid = m_nNonZero = 0;
    }
    // The sums of [k, next) taken afresh, in bar order: the same as a
    // window that started at k.
    void Refresh(int k, int nNext)
    {
        Reset(k);
        while (m_nNext < nNext)
        {
            Add(m_pCells[m_nNext].value);
            m_nNext++;
        }
    }

    const FormulaCell* m_pCells;
    int m_nCount;
    int m_nLo;     // first bar in the window
    int m_nNext;   // first bar not yet added
    double m_dSum;
    double m_dSquares;
    int m_nValid;
    int m_nNonZero;
};
