// The element-wise loops that take two bars (or two series) in the lanes of
// one register choose between values by masks, without a branch: a mask
// lane of all ones or all zeros moves the chosen value's bits unchanged.
#pragma once
#include "formula/FormulaCell.h"
#include <emmintrin.h>

// v where the mask is all ones, w where it is all zeros.
inline __m128d Choose(__m128d mask, __m128d v, __m128d w)
{
    return _mm_or_pd(_mm_and_pd(mask, v), _mm_andnot_pd(mask, w));
}

// One operand of an element-wise loop: a series' cells (SERIES), read two
// bars or one at a time, or one number for every bar. Hole gives the mask
// of the bars without value: a number has none (it is taken as it is).
template <bool SERIES>
struct Lanes;

template <>
struct Lanes<true>
{
    const FormulaCell* p;
    explicit Lanes(const FormulaCell* pCells) : p(pCells) {}
    __m128d Two(int i) const { return _mm_loadh_pd(_mm_load_sd(&p[i].value), &p[i + 1].value); }
    __m128d One(int i) const { return _mm_load_sd(&p[i].value); }
    static __m128d Hole(__m128d v) { return _mm_cmpeq_pd(v, _mm_set1_pd(FORMULA_NO_VALUE)); }
};

template <>
struct Lanes<false>
{
    __m128d v;
    explicit Lanes(double d) : v(_mm_set1_pd(d)) {}
    __m128d Two(int) const { return v; }
    __m128d One(int) const { return v; }
    static __m128d Hole(__m128d) { return _mm_setzero_pd(); }
};

inline void PutTwo(FormulaCell* r, int i, __m128d v)
{
    _mm_storel_pd(&r[i].value, v);
    _mm_storeh_pd(&r[i + 1].value, v);
}

inline void PutOne(FormulaCell* r, int i, __m128d v)
{
    _mm_storel_pd(&r[i].value, v);
}

// The lanes of v into the cells iLow and iHigh of r; a lane whose cell is
// -1 is not kept.
inline void PutLanes(FormulaCell* r, int iLow, int iHigh, __m128d v)
{
    if (iLow >= 0)
        _mm_storel_pd(&r[iLow].value, v);
    if (iHigh >= 0)
        _mm_storeh_pd(&r[iHigh].value, v);
}

// The operand's lanes: a series' cells or one number.
inline Lanes<true> LanesOf(const FormulaCell* pCells)
{
    return Lanes<true>(pCells);
}

inline Lanes<false> LanesOf(double d)
{
    return Lanes<false>(d);
}
