// MAX and MIN of two numbers as the built-ins take them: the first when it
// is strictly larger (smaller), else the second, i.e. a > b ? a : b and
// a < b ? a : b. The processor's own maximum and minimum are exactly these
// (not-a-number and zeros of either sign included) and need no branch: the
// sign of a price's change is no pattern a branch predictor learns.
#pragma once
#include <emmintrin.h>

inline double LargerOf(double a, double b)
{
    return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(a), _mm_set_sd(b)));
}

inline double SmallerOf(double a, double b)
{
    return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(a), _mm_set_sd(b)));
}
