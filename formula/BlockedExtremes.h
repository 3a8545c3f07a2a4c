// BlockedExtremes: HHV or LLV of windows of a whole number w of bars
// (partial ones from bar 0) taken block by block: each block's bars, with
// the w - 1 before it, are read once from the cells into a row of the
// windows of 2 bars that stays in the cache, the windows of 4, 8 ... bars
// are doubled up over that row (every pass a plain loop with no bar
// depending on the one before) until three of them cover a window
// and the block's extremes go straight into the result's cells. The
// series is checked as it is read: every bar must have a value and its
// extremes must not depend on the order of comparison (no NaN, which no
// comparison passes, and no negative zero, which compares equal to zero),
// so that these extremes are bit for bit those of any other walk. A block
// that fails the check stops the walk: the bars written so far go back to
// no value and the caller takes another road.
#pragma once
#include "formula/SeriesArgument.h"
#include "fw/ThreadSlot.h"
#include <emmintrin.h>
#include <math.h>
#include <type_traits>
#include <vector>

template <bool HIGHEST>
inline double BlockedBetter(double a, double b)
{
    return HIGHEST ? (a > b ? a : b) : (a < b ? a : b);
}

// An extreme at or beyond the starting mark of the general walk counts
// as none found there: the same here.
template <bool HIGHEST>
inline double BlockedFound(double d)
{
    return (HIGHEST ? d > FORMULA_NO_VALUE_LOW : d < FORMULA_NO_VALUE) ? d : FORMULA_NO_VALUE;
}

// Both of the same two bars at once, without a branch (the signs of price
// changes make the comparison's branch mispredict): BlockedBetter and
// BlockedFound in lanes, the same operations and so the same bits.
template <bool HIGHEST>
inline __m128d BlockedFoundBetter(__m128d a, __m128d b)
{
    const __m128d none = _mm_set1_pd(FORMULA_NO_VALUE);
    if (!HIGHEST)
        return _mm_min_pd(_mm_min_pd(a, b), none);
    const __m128d d = _mm_max_pd(a, b);
    const __m128d found = _mm_cmpgt_pd(d, _mm_set1_pd(FORMULA_NO_VALUE_LOW));
    return _mm_or_pd(_mm_and_pd(found, d), _mm_andnot_pd(found, none));
}

// The values of n cells into a row, two at a time; false when one of them
// has no value, is NaN or is a negative zero (the sign of a value equal to
// 0 tells it).
inline bool ReadCheckedRow(const FormulaCell* s, int n, double* __restrict pRow)
{
    const __m128d none = _mm_set1_pd(FORMULA_NO_VALUE);
    const __m128d zero = _mm_setzero_pd();
    __m128d bad = _mm_setzero_pd();
    int j = 0;
    for (; j + 1 < n; j += 2)
    {
        const __m128d v = _mm_loadh_pd(_mm_load_sd(&s[j].value), &s[j + 1].value);
        _mm_storeu_pd(pRow + j, v);
        bad = _mm_or_pd(bad, _mm_or_pd(_mm_cmpunord_pd(v, v), _mm_cmpeq_pd(v, none)));
        bad = _mm_or_pd(bad, _mm_and_pd(_mm_cmpeq_pd(v, zero), v));
    }
    bool bBad = _mm_movemask_pd(bad) != 0;
    for (; j < n; j++)
    {
        const double d = s[j].value;
        bBad |= (d != d) | (d == FORMULA_NO_VALUE) | ((d == 0.0) & (signbit(d) != 0));
        pRow[j] = d;
    }
    return !bBad;
}

// The same check of n cells, their extremes of two bars going into a row
// as they are read: pRow[0] the first cell's value, pRow[j] the better of
// cells j and j - 1 (the first doubling, BlockedBetter's bits).
template <bool HIGHEST>
inline bool ReadCheckedPairs(const FormulaCell* s, int n, double* __restrict pRow)
{
    const __m128d none = _mm_set1_pd(FORMULA_NO_VALUE);
    const __m128d zero = _mm_setzero_pd();
    __m128d bad = _mm_setzero_pd();
    const double d0 = s[0].value;
    bool bBad = (d0 != d0) | (d0 == FORMULA_NO_VALUE) | ((d0 == 0.0) & (signbit(d0) != 0));
    pRow[0] = d0;
    // Cells j - 2 and j - 1 (only the high lane is read).
    __m128d before = _mm_set1_pd(d0);
    int j = 1;
    for (; j + 1 < n; j += 2)
    {
        const __m128d v = _mm_loadh_pd(_mm_load_sd(&s[j].value), &s[j + 1].value);
        // Cells j - 1 and j.
        const __m128d shifted = _mm_shuffle_pd(before, v, 1);
        _mm_storeu_pd(pRow + j, HIGHEST ? _mm_max_pd(v, shifted) : _mm_min_pd(v, shifted));
        before = v;
        bad = _mm_or_pd(bad, _mm_or_pd(_mm_cmpunord_pd(v, v), _mm_cmpeq_pd(v, none)));
        bad = _mm_or_pd(bad, _mm_and_pd(_mm_cmpeq_pd(v, zero), v));
    }
    bBad |= _mm_movemask_pd(bad) != 0;
    for (; j < n; j++)
    {
        const double d = s[j].value;
        bBad |= (d != d) | (d == FORMULA_NO_VALUE) | ((d == 0.0) & (signbit(d) != 0));
        pRow[j] = BlockedBetter<HIGHEST>(d, s[j - 1].value);
    }
    return !bBad;
}

// The thread's rows of BlockedExtremes (both kinds take them in turn).
struct BlockedExtremeRows;

// Writes r[0, n) and returns true; false (every bar of r back to no value)
// when the series fails the check. w from 2 on.
template <bool HIGHEST>
bool BlockedExtremes(const FormulaCell* s, int n, int w, FormulaCell* r)
{
    // Output bars per block: the block's rows stay in the first-level cache.
    const int BLOCK = 512;
    if (n <= 0)
        return true;
    const size_t nRow = (size_t)BLOCK + (size_t)w - 1;
    std::vector<double>& rows = ThreadOwnObject<std::vector<double>, BlockedExtremeRows>();
    if (rows.size() < 2 * nRow)
        rows.resize(2 * nRow);
    for (int b0 = 0; b0 < n; b0 += BLOCK)
    {
        const int b1 = n - b0 > BLOCK ? b0 + BLOCK : n;
        const int lo = b0 - (w - 1) > 0 ? b0 - (w - 1) : 0;
        const int L = b1 - lo;
        double* __restrict cur = rows.data();
        double* __restrict next = cur + nRow;
        // The row read with its first doubling (w is 2 at least).
        if (!ReadCheckedPairs<HIGHEST>(s + lo, L, cur))
        {
            for (int i = 0; i < b0; i++)
                r[i].value = FORMULA_NO_VALUE;
            return false;
        }
        if (b0 == 0)
        {
            // Partial windows: the extreme from bar 0.
            double dRun = s[0].value;
            for (int i = 0; i < b1 && i < w - 1; i++)
            {
                dRun = BlockedBetter<HIGHEST>(s[i].value, dRun);
                r[i].value = BlockedFound<HIGHEST>(dRun);
            }
        }
        // cur[j] is the extreme of row bars [j - nWidth + 1, j] from
        // j = nWidth - 1 on. Doubled while three such windows cannot
        // cover a window of w bars; then two cover it (w <= 2 nWidth) or
        // three (w <= 3 nWidth), overlapping where w is less.
        int nWidth = 2;
        while (3 * nWidth < w)
        {
            for (int j = 0; j < nWidth && j < L; j++)
                next[j] = cur[j];
            for (int j = nWidth; j < L; j++)
                next[j] = BlockedBetter<HIGHEST>(cur[j], cur[j - nWidth]);
            double* pSwap = cur;
            cur = next;
            next = pSwap;
            nWidth *= 2;
        }
        // The window's first bars, and (three windows) the ones after them.
        const int nShift = w - nWidth;
        const int nMiddle = w > 2 * nWidth ? nWidth : 0;
        const int nFrom = b0 > w - 1 ? b0 : w - 1;
        auto extremes = [&](auto three) {
            int i = nFrom;
            for (; i + 1 < b1; i += 2)
            {
                const int j = i - lo;
                __m128d a = _mm_loadu_pd(cur + j);
                if (three)
                {
                    const __m128d m = _mm_loadu_pd(cur + j - nMiddle);
                    a = HIGHEST ? _mm_max_pd(a, m) : _mm_min_pd(a, m);
                }
                const __m128d e = BlockedFoundBetter<HIGHEST>(a, _mm_loadu_pd(cur + j - nShift));
                _mm_storel_pd(&r[i].value, e);
                _mm_storeh_pd(&r[i + 1].value, e);
            }
            for (; i < b1; i++)
            {
                const int j = i - lo;
                const double d = three ? BlockedBetter<HIGHEST>(cur[j], cur[j - nMiddle]) : cur[j];
                r[i].value = BlockedFound<HIGHEST>(BlockedBetter<HIGHEST>(d, cur[j - nShift]));
            }
        };
        if (nMiddle > 0)
            extremes(std::true_type());
        else
            extremes(std::false_type());
    }
    return true;
}
