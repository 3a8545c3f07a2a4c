// The benchmarks' clock: the performance counter read as seconds or
// milliseconds since an arbitrary start; figures are differences of two reads.
#pragma once
#include <windows.h>

inline double BenchSeconds()
{
    static const double s_dFrequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return (double)f.QuadPart;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / s_dFrequency;
}

inline double BenchMilliseconds()
{
    return BenchSeconds() * 1000.0;
}
