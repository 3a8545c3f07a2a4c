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

const int WINDOW_SUMS_STRIDE = 16;

// Whether every cell of [nFrom, nCount) has a value.
inline bool AllHaveValues(const FormulaCell* pCells, int nFrom, int nCount)
{
    bool bAll = true;
    for (int i = nFrom; i < nCount; i++)
        bAll &= pCells[i].value != FORMULA_NO_VALUE;
    return bAll;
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
