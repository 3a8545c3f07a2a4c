#include "CheckedHeap.h"
#include "support/ImportPatch.h"
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

namespace {

// Our blocks start with this head; the caller's bytes follow it.
struct BlockHead
{
    DWORD dwMagic;
    DWORD dwSize;
    BlockHead* pNext;   // a freed block kept: the one freed after it
#ifndef _WIN64
    DWORD dwPad;        // keeps the caller's bytes 8-byte aligned
#endif
};
const DWORD BLOCK_MAGIC = 0x4B434843;   // "CHCK"
const DWORD FREED_MAGIC = 0x44455246;   // "FRED"
const BYTE FREED_FILL = 0xDD;

// Freed blocks of up to this many bytes are kept a while (at most so many
// of each size), filled, before they go back to the heap: a block of the
// same size is taken from those of its size, the oldest first. Wine's heap
// checks fill the whole free block a freed block joins, and the whole rest
// of the one a block is cut from, so that each small block made and freed
// cost a fill of the heap's free space; now most of them never reach it. A
// kept block still ends in Wine's checked tail (it has its exact size), its
// own bytes are checked when it is taken again and at every heap check: a
// write into a freed block, and a block freed twice, are found as before.
// Kept blocks also keep the heap's free space from joining up, which makes
// the heap larger and its walk slower: small blocks only, few of each size
// (an editor filter's or a formula list's inputs then run nearly twice as
// fast, the file readers' no slower).
const size_t KEPT_SIZE_MAX = 128;
const unsigned KEPT_PER_SIZE = 16;
struct KeptBlocks
{
    BlockHead* pFirst;
    BlockHead* pLast;
    unsigned nCount;
};
KeptBlocks g_kept[KEPT_SIZE_MAX + 1];
CRITICAL_SECTION g_keptLock;
volatile LONG g_nDamage = 0;
char g_szDamage[160];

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

void Damaged(const char* pszWhat, const BlockHead* pHead)
{
    if (InterlockedIncrement(&g_nDamage) == 1)
        wsprintfA(g_szDamage, "%s (a block of %lu bytes at %p)", pszWhat, (unsigned long)pHead->dwSize,
                  (const void*)(pHead + 1));
}

// Whether a kept block is as it was freed.
bool KeptIntact(const BlockHead* pHead)
{
    if (pHead->dwMagic != FREED_MAGIC)
        return false;
    const BYTE* p = reinterpret_cast<const BYTE*>(pHead + 1);
    for (DWORD i = 0; i < pHead->dwSize; i++)
        if (p[i] != FREED_FILL)
            return false;
    return true;
}

// A kept block of the size, the oldest; NULL when there is none.
BlockHead* TakeKept(size_t n)
{
    EnterCriticalSection(&g_keptLock);
    KeptBlocks& kept = g_kept[n];
    BlockHead* pHead = kept.pFirst;
    if (pHead != NULL)
    {
        kept.pFirst = pHead->pNext;
        if (kept.pFirst == NULL)
            kept.pLast = NULL;
        kept.nCount--;
    }
    LeaveCriticalSection(&g_keptLock);
    if (pHead != NULL && !KeptIntact(pHead))
        Damaged("a write into a freed block", pHead);
    return pHead;
}

void* __cdecl CheckedMalloc(size_t n)
{
    if (n > 0x7FFFFFF0u - sizeof(BlockHead))
        return NULL;
    BlockHead* pHead = n <= KEPT_SIZE_MAX ? TakeKept(n) : NULL;
    if (pHead == NULL)
        pHead = static_cast<BlockHead*>(HeapAlloc(g_hHeap, 0, sizeof(BlockHead) + n));
    if (pHead == NULL)
        return NULL;
    pHead->dwMagic = BLOCK_MAGIC;
    pHead->dwSize = (DWORD)n;
    pHead->pNext = NULL;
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
    BlockHead* pHead = HeadOf(p);
    if (pHead->dwMagic == FREED_MAGIC)
    {
        Damaged("a block freed twice", pHead);
        return;
    }
    if (!IsOurs(p))
    {
        g_pfnFree(p);
        return;
    }
    if (pHead->dwSize > KEPT_SIZE_MAX)
    {
        pHead->dwMagic = 0;
        HeapFree(g_hHeap, 0, pHead);
        return;
    }
    memset(p, FREED_FILL, pHead->dwSize);
    pHead->dwMagic = FREED_MAGIC;
    pHead->pNext = NULL;
    BlockHead* pOldest = NULL;
    EnterCriticalSection(&g_keptLock);
    KeptBlocks& kept = g_kept[pHead->dwSize];
    if (kept.pLast != NULL)
        kept.pLast->pNext = pHead;
    else
        kept.pFirst = pHead;
    kept.pLast = pHead;
    if (++kept.nCount > KEPT_PER_SIZE)
    {
        pOldest = kept.pFirst;
        kept.pFirst = pOldest->pNext;
        kept.nCount--;
    }
    LeaveCriticalSection(&g_keptLock);
    if (pOldest != NULL)
    {
        if (!KeptIntact(pOldest))
            Damaged("a write into a freed block", pOldest);
        pOldest->dwMagic = 0;
        HeapFree(g_hHeap, 0, pOldest);
    }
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
    InitializeCriticalSection(&g_keptLock);
    const testsupport::ImportHook hooks[] = {
        {"malloc", reinterpret_cast<void*>(CheckedMalloc), reinterpret_cast<void**>(&g_pfnMalloc)},
        {"calloc", reinterpret_cast<void*>(CheckedCalloc), reinterpret_cast<void**>(&g_pfnCalloc)},
        {"realloc", reinterpret_cast<void*>(CheckedRealloc), reinterpret_cast<void**>(&g_pfnRealloc)},
        {"free", reinterpret_cast<void*>(CheckedFree), reinterpret_cast<void**>(&g_pfnFree)},
    };
    return testsupport::PatchImports("msvcrt.dll", hooks, 4, TRUE) == 4;
}

bool CheckedBlocksAreSound(FILE* pReport)
{
    if (g_hHeap == NULL)
        return true;
    EnterCriticalSection(&g_keptLock);
    for (const KeptBlocks& kept : g_kept)
        for (const BlockHead* pHead = kept.pFirst; pHead != NULL; pHead = pHead->pNext)
            if (!KeptIntact(pHead))
                Damaged("a write into a freed block", pHead);
    LeaveCriticalSection(&g_keptLock);
    if (g_nDamage == 0)
        return true;
    if (pReport != NULL)
        fprintf(pReport, "fuzz: %s\n", g_szDamage);
    return false;
}

HANDLE CheckedHeapHandle()
{
    return g_hHeap != NULL ? g_hHeap : GetProcessHeap();
}

}
