// The element-wise loops that take two bars (or two series) in the lanes of
// one register choose between values by masks, without a branch: a mask
// lane of all ones or all zeros moves the chosen value's bits unchanged.
#pragma once
#include <emmintrin.h>

// v where the mask is all ones, w where it is all zeros.
inline __m128d Choose(__m128d mask, __m128d v, __m128d w)
{
    return _mm_or_pd(_mm_and_pd(mask, v), _mm_andnot_pd(mask, w));
}
