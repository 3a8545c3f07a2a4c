// Heap calls of a benchmark: every malloc, calloc and realloc of the
// program (CString, std containers and operator new all end there) and
// every allocation through the program-wide allocator pair (the formula
// engine's cell arrays go straight to the process heap). A benchmark that
// includes this header links with -Wl,--wrap=malloc,--wrap=calloc,
// --wrap=realloc (bench/CMakeLists.txt) and installs CountingAllocHook
// instead of MemAllocHook. Included by the benchmark's one source file
// only: it defines the wrappers.
#pragma once
#include "formula/MemoryHooks.h"
#include <stddef.h>

extern "C" void* __real_malloc(size_t n);
extern "C" void* __real_calloc(size_t n, size_t size);
extern "C" void* __real_realloc(void* p, size_t n);

inline long long& HeapCallCount()
{
    static long long s_nCalls = 0;
    return s_nCalls;
}

// The count is one word of the process: a benchmark that runs several
// threads at once stops counting first, or every heap call of every thread
// would write the same cache line (and race).
inline bool& HeapCallsCounted()
{
    static bool s_bCounted = true;
    return s_bCounted;
}

inline void CountHeapCall()
{
    if (HeapCallsCounted())
        HeapCallCount()++;
}

extern "C" void* __wrap_malloc(size_t n)
{
    CountHeapCall();
    return __real_malloc(n);
}

extern "C" void* __wrap_calloc(size_t n, size_t size)
{
    CountHeapCall();
    return __real_calloc(n, size);
}

extern "C" void* __wrap_realloc(void* p, size_t n)
{
    CountHeapCall();
    return __real_realloc(p, n);
}

inline void* CountingAllocHook(INT_PTR arg, int nKind)
{
    CountHeapCall();
    return MemAllocHook(arg, nKind);
}
