#include "CheckedHeap.h"
#include "support/ImportPatch.h"
#include <windows.h>
#include <cstdlib>
#include <cstring>

namespace fuzz {

namespace {

// Our blocks start with this head; the caller's bytes follow it.
struct BlockHead
{
    DWORD dwMagic;
    DWORD dwSize;
#ifdef _WIN64
    DWORD dwPad[2];   // keeps the caller's bytes 16-byte aligned
#endif
};
const DWORD BLOCK_MAGIC = 0x4B434843;   // "CHCK"

void* (__cdecl* g_pfnMalloc)(size_t);
void* (__cdecl* g_pfnCalloc)(size_t, size_t);
void* (__cdecl* g_pfnRealloc)(void*, size_t);
void (__cdecl* g_pfnFree)(void*);
HANDLE g_hHeap = NULL;

BlockHead* HeadOf(void* p)
{
    return reinterpret_cast<BlockHead*>(static_cast<BYTE*>(p) - sizeof(BlockHead));
}

bool IsOurs(void* p)
{
    return p != NULL && HeadOf(p)->dwMagic == BLOCK_MAGIC;
}

void* __cdecl CheckedMalloc(size_t n)
{
    if (n > 0x7FFFFFF0u - sizeof(BlockHead))
        return NULL;
    BlockHead* pHead = static_cast<BlockHead*>(HeapAlloc(g_hHeap, 0, sizeof(BlockHead) + n));
    if (pHead == NULL)
        return NULL;
    pHead->dwMagic = BLOCK_MAGIC;
    pHead->dwSize = (DWORD)n;
    return pHead + 1;
}

void* __cdecl CheckedCalloc(size_t nCount, size_t nSize)
{
    if (nSize != 0 && nCount > (0x7FFFFFF0u - sizeof(BlockHead)) / nSize)
        return NULL;
    void* p = CheckedMalloc(nCount * nSize);
    if (p != NULL)
        memset(p, 0, nCount * nSize);
    return p;
}

void __cdecl CheckedFree(void* p)
{
    if (p == NULL)
        return;
    if (!IsOurs(p))
    {
        g_pfnFree(p);
        return;
    }
    BlockHead* pHead = HeadOf(p);
    pHead->dwMagic = 0;
    HeapFree(g_hHeap, 0, pHead);
}

void* __cdecl CheckedRealloc(void* p, size_t n)
{
    if (p == NULL)
        return CheckedMalloc(n);
    if (n == 0)
    {
        CheckedFree(p);
        return NULL;
    }
    if (!IsOurs(p))
        return g_pfnRealloc(p, n);
    void* pNew = CheckedMalloc(n);
    if (pNew == NULL)
        return NULL;
    const DWORD dwOld = HeadOf(p)->dwSize;
    memcpy(pNew, p, dwOld < n ? dwOld : n);
    CheckedFree(p);
    return pNew;
}

} // namespace

bool InstallCheckedHeap()
{
    // Growable; Wine gives it the checks of the process's heaps.
    g_hHeap = HeapCreate(0, 0, 0);
    if (g_hHeap == NULL)
        return false;
    const testsupport::ImportHook hooks[] = {
        {"malloc", reinterpret_cast<void*>(CheckedMalloc), reinterpret_cast<void**>(&g_pfnMalloc)},
        {"calloc", reinterpret_cast<void*>(CheckedCalloc), reinterpret_cast<void**>(&g_pfnCalloc)},
        {"realloc", reinterpret_cast<void*>(CheckedRealloc), reinterpret_cast<void**>(&g_pfnRealloc)},
        {"free", reinterpret_cast<void*>(CheckedFree), reinterpret_cast<void**>(&g_pfnFree)},
    };
    return testsupport::PatchImports("msvcrt.dll", hooks, 4, TRUE) == 4;
}

HANDLE CheckedHeapHandle()
{
    return g_hHeap != NULL ? g_hHeap : GetProcessHeap();
}

}
