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
// nothing before them, so four runs are stepped side by side (each a chain
// of dependent additions that would otherwise wait on one another), the
// same additions in the same order: the same sums bit for bit. Calls
// f(i0, m, sums, squares) for the m bars from i0 on, run by run in bar
// order (squares null without SQUARES): what the caller computes from the
// sums of a run is one loop over rows, which the compiler can run on
// several bars at once.
template <bool SQUARES, class F>
void SlideDenseSums(const FormulaCell* s, int n, int nLo, int nFirst, F&& f)
{
    enum
    {
        RUNS = 4,
        STRIDE = WINDOW_SUMS_STRIDE,
    };
    const int nBack = nFirst - nLo;
    if (nLo < 0 || nBack < 0)
        return;
    int a = nFirst;
    while (a < n)
    {
        // Up to four runs: each from its first bar to the next bar whose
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
        // Runs short of four repeat the first one; their sums are dropped.
        for (int c = nRuns; c < RUNS; c++)
        {
            anStart[c] = anStart[0];
            anLength[c] = anLength[0];
        }
        double adSum[RUNS][STRIDE], adSquares[RUNS][STRIDE];
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        double q0 = 0.0, q1 = 0.0, q2 = 0.0, q3 = 0.0;
        const FormulaCell* p0 = s + anStart[0] - nBack;
        const FormulaCell* p1 = s + anStart[1] - nBack;
        const FormulaCell* p2 = s + anStart[2] - nBack;
        const FormulaCell* p3 = s + anStart[3] - nBack;
        for (int b = 0; b <= nBack; b++)
        {
            const double v0 = p0[b].value, v1 = p1[b].value, v2 = p2[b].value, v3 = p3[b].value;
            s0 += v0;
            s1 += v1;
            s2 += v2;
            s3 += v3;
            if (SQUARES)
            {
                q0 += v0 * v0;
                q1 += v1 * v1;
                q2 += v2 * v2;
                q3 += v3 * v3;
            }
        }
        adSum[0][0] = s0, adSum[1][0] = s1, adSum[2][0] = s2, adSum[3][0] = s3;
        adSquares[0][0] = q0, adSquares[1][0] = q1, adSquares[2][0] = q2, adSquares[3][0] = q3;
        int nSteps = anLength[0];
        for (int c = 1; c < RUNS; c++)
            nSteps = anLength[c] > nSteps ? anLength[c] : nSteps;
        // One step of every run: its bars i (entering) and k (leaving).
        // Inlined where it is called, so that the sums stay in registers
        // (a call per step would keep them in memory).
        auto step = [&](int j, int i0, int i1, int i2, int i3, int k0, int k1, int k2, int k3)
                        __attribute__((always_inline)) {
            const double o0 = s[k0].value, o1 = s[k1].value, o2 = s[k2].value, o3 = s[k3].value;
            const double v0 = s[i0].value, v1 = s[i1].value, v2 = s[i2].value, v3 = s[i3].value;
            s0 -= o0;
            s1 -= o1;
            s2 -= o2;
            s3 -= o3;
            s0 += v0;
            s1 += v1;
            s2 += v2;
            s3 += v3;
            adSum[0][j] = s0, adSum[1][j] = s1, adSum[2][j] = s2, adSum[3][j] = s3;
            if (SQUARES)
            {
                q0 -= o0 * o0;
                q1 -= o1 * o1;
                q2 -= o2 * o2;
                q3 -= o3 * o3;
                q0 += v0 * v0;
                q1 += v1 * v1;
                q2 += v2 * v2;
                q3 += v3 * v3;
                adSquares[0][j] = q0, adSquares[1][j] = q1, adSquares[2][j] = q2, adSquares[3][j] = q3;
            }
        };
        if (nRuns == RUNS && anLength[0] == STRIDE && anLength[1] == STRIDE && anLength[2] == STRIDE &&
            anLength[3] == STRIDE)
        {
            // Four whole runs, the common case: no bar to hold back.
            for (int j = 1; j < STRIDE; j++)
            {
                const int i0 = anStart[0] + j, i1 = anStart[1] + j, i2 = anStart[2] + j, i3 = anStart[3] + j;
                step(j, i0, i1, i2, i3, i0 - nBack - 1, i1 - nBack - 1, i2 - nBack - 1, i3 - nBack - 1);
            }
        }
        else
        {
            // Past its end a run steps on over its own last bar (read, never
            // kept), so that the loop needs no test per run; a run of one
            // bar at the series' start reads bar 0 as the leaving one.
            for (int j = 1; j < nSteps; j++)
            {
                const int i0 = anStart[0] + (j < anLength[0] ? j : anLength[0] - 1);
                const int i1 = anStart[1] + (j < anLength[1] ? j : anLength[1] - 1);
                const int i2 = anStart[2] + (j < anLength[2] ? j : anLength[2] - 1);
                const int i3 = anStart[3] + (j < anLength[3] ? j : anLength[3] - 1);
                const int k0 = i0 - nBack - 1, k1 = i1 - nBack - 1, k2 = i2 - nBack - 1, k3 = i3 - nBack - 1;
                step(j, i0, i1, i2, i3, k0 > 0 ? k0 : 0, k1 > 0 ? k1 : 0, k2 > 0 ? k2 : 0, k3 > 0 ? k3 : 0);
            }
        }
        for (int c = 0; c < nRuns; c++)
            f(anStart[c], anLength[c], (const double*)adSum[c], SQUARES ? (const double*)adSquares[c] : NULL);
    }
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
