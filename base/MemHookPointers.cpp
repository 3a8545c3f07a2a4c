/*
 * Keeps the installed allocator pair in two atomics and forwards calls to it.
 */
#include "base/MemHookPointers.h"
#include <atomic>

namespace {

std::atomic<MEMALLOCHOOKPROC> s_pfnAlloc{nullptr};
std::atomic<MEMFREEHOOKPROC> s_pfnFree{nullptr};

} // namespace

void SetMemoryHooks(MEMALLOCHOOKPROC pfnAlloc, MEMFREEHOOKPROC pfnFree)
{
    s_pfnAlloc.store(pfnAlloc);
    s_pfnFree.store(pfnFree);
}

MEMALLOCHOOKPROC GetMemAllocHookProc()
{
    return s_pfnAlloc.load();
}

MEMFREEHOOKPROC GetMemFreeHookProc()
{
    return s_pfnFree.load();
}

void* HookAlloc(INT_PTR arg, int nKind)
{
    // Loaded once into a local, so the pointer tested is the one called even if SetMemoryHooks
    // runs in between.
    MEMALLOCHOOKPROC pfn = s_pfnAlloc.load();
    return pfn != nullptr ? pfn(arg, nKind) : nullptr;
}

void HookFree(void* p, int nKind)
{
    MEMFREEHOOKPROC pfn = s_pfnFree.load();
    if (pfn != nullptr && p != nullptr)
        pfn(p, nKind);
}
