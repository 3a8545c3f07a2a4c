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

// Wine starts its desktop and service processes with the first window of a
// program; for about a second after, everything on screen runs several
// times slower (most in the 64-bit build). Benchmarks that paint call this
// first, so their figures are the program's and not Wine's start.
inline void BenchSettle()
{
    HWND hWnd = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    Sleep(2000);
    if (hWnd)
        DestroyWindow(hWnd);
}
