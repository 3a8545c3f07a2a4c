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
    BlockHead* pNext;    // a freed block kept: the one of its size freed after it
    BlockHead* pNewer;   // a freed block kept: those of every size, in the order freed
    BlockHead* pOlder;
#ifndef _WIN64
    DWORD dwPad;         // keeps the caller's bytes 8-byte aligned
#endif
};
const DWORD BLOCK_MAGIC = 0x4B434843;   // "CHCK"
const DWORD FREED_MAGIC = 0x44455246;   // "FRED"
const BYTE FREED_FILL = 0xDD;

// Freed blocks are kept a while, filled, before they go back to the heap:
// a block of the same size is taken from those of its size, the oldest
// first. Wine's heap checks fill the whole free block a freed block joins,
// and the whole rest of the one a block is cut from, so that each block
// made and freed cost a fill of the heap's free space; now most of them
// never reach it. A kept block still ends in Wine's checked tail (it has
// its exact size), its own bytes are checked when it is taken again and at
// every heap check: a write into a freed block, and a block freed twice,
// are found as before. Kept blocks also keep the heap's free space from
// joining up, which makes the heap larger and its walk at every check
// slower: few of each size, and a bound on their count and bytes, over
// which the oldest kept block of any size goes back to the heap. Large
// blocks are kept too: the file readers make and free buffers and tables
// of 16 to 124 KiB at every input, and each of those cost a fill of the
// free space as well (a statement install's input ran twice as fast when
// they were kept). Their own fill and check cost far less than Wine's.
const size_t KEPT_SMALL_MAX = 128;          // sizes up to this have a list each
const size_t KEPT_SIZE_MAX = 256 * 1024;    // larger blocks are never kept
const unsigned KEPT_PER_SMALL_SIZE = 16;
const unsigned KEPT_PER_LARGE_SIZE = 4;
const size_t KEPT_BYTES_MAX = 2 * 1024 * 1024;
const unsigned KEPT_BLOCKS_MAX = 2048;
struct KeptBlocks
{
    BlockHead* pFirst;
    BlockHead* pLast;
    unsigned nCount;
    size_t nSize;         // of a larger size's list
    KeptBlocks* pChain;   // a larger size's list: the next of its bucket, or of the unused
};
KeptBlocks g_kept[KEPT_SMALL_MAX + 1];
// The lists of larger sizes, found by size in buckets; a list that empties
// goes back to the unused ones.
const unsigned LARGE_LISTS = 1024;
const unsigned LARGE_BUCKETS = 512;
KeptBlocks g_largeLists[LARGE_LISTS];
KeptBlocks* g_pLargeBuckets[LARGE_BUCKETS];
KeptBlocks* g_pUnusedLists = NULL;
BlockHead* g_pOldest = NULL;   // of every kept block
BlockHead* g_pNewest = NULL;
size_t g_nKeptBytes = 0;
unsigned g_nKeptBlocks = 0;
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
    // The caller's bytes start 8-byte aligned: whole words, then the rest.
    const DWORD* pWords = reinterpret_cast<const DWORD*>(pHead + 1);
    const DWORD nWords = pHead->dwSize / sizeof(DWORD);
    const DWORD dwFill = FREED_FILL * 0x01010101u;
    DWORD dwDiffer = 0;
    for (DWORD i = 0; i < nWords; i++)
        dwDiffer |= pWords[i] ^ dwFill;
    const BYTE* pRest = reinterpret_cast<const BYTE*>(pWords + nWords);
    for (DWORD i = 0; i < pHead->dwSize % sizeof(DWORD); i++)
        dwDiffer |= pRest[i] ^ FREED_FILL;
    return dwDiffer == 0;
}

// The list of kept blocks of the size; with bMake a larger size gets one
// when it has none and one is unused. NULL when there is none. Under the
// lock.
KeptBlocks* ListOf(size_t n, bool bMake)
{
    if (n <= KEPT_SMALL_MAX)
        return &g_kept[n];
    KeptBlocks** ppBucket = &g_pLargeBuckets[(n / 8) % LARGE_BUCKETS];
    for (KeptBlocks* pList = *ppBucket; pList != NULL; pList = pList->pChain)
        if (pList->nSize == n)
            return pList;
    if (!bMake || g_pUnusedLists == NULL)
        return NULL;
    KeptBlocks* pList = g_pUnusedLists;
    g_pUnusedLists = pList->pChain;
    pList->pFirst = pList->pLast = NULL;
    pList->nCount = 0;
    pList->nSize = n;
    pList->pChain = *ppBucket;
    *ppBucket = pList;
    return pList;
}

// A larger size's list that has emptied goes back to the unused ones.
void Unused(KeptBlocks* pList)
{
    if (pList->nSize <= KEPT_SMALL_MAX || pList->nCount != 0)
        return;
    KeptBlocks** pp = &g_pLargeBuckets[(pList->nSize / 8) % LARGE_BUCKETS];
    while (*pp != pList)
        pp = &(*pp)->pChain;
    *pp = pList->pChain;
    pList->pChain = g_pUnusedLists;
    g_pUnusedLists = pList;
}

// Takes the oldest kept block of the list (there is one) out of the list
// and the order of all. Under the lock.
BlockHead* PopOldest(KeptBlocks* pList)
{
    BlockHead* pHead = pList->pFirst;
    pList->pFirst = pHead->pNext;
    if (pList->pFirst == NULL)
        pList->pLast = NULL;
    pList->nCount--;
    (pHead->pOlder != NULL ? pHead->pOlder->pNewer : g_pOldest) = pHead->pNewer;
    (pHead->pNewer != NULL ? pHead->pNewer->pOlder : g_pNewest) = pHead->pOlder;
    g_nKeptBytes -= pHead->dwSize;
    g_nKeptBlocks--;
    Unused(pList);
    return pHead;
}

// A kept block of the size, the oldest; NULL when there is none.
BlockHead* TakeKept(size_t n)
{
    EnterCriticalSection(&g_keptLock);
    KeptBlocks* pList = ListOf(n, false);
    BlockHead* pHead = pList != NULL && pList->pFirst != NULL ? PopOldest(pList) : NULL;
    LeaveCriticalSection(&g_keptLock);
    if (pHead != NULL && !KeptIntact(pHead))
        Damaged("a write into a freed block", pHead);
    return pHead;
}

// Gives a kept block back to the heap, checked.
void Release(BlockHead* pHead)
{
    if (!KeptIntact(pHead))
        Damaged("a write into a freed block", pHead);
    pHead->dwMagic = 0;
    HeapFree(g_hHeap, 0, pHead);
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
    pHead->pNext = pHead->pNewer = pHead->pOlder = NULL;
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
    const size_t n = pHead->dwSize;
    if (n > KEPT_SIZE_MAX)
    {
        pHead->dwMagic = 0;
        HeapFree(g_hHeap, 0, pHead);
        return;
    }
    memset(p, FREED_FILL, n);
    pHead->dwMagic = FREED_MAGIC;
    pHead->pNext = NULL;
    // Those that go back to the heap, linked by pNext; released after the
    // lock: the oldest of its size when it has its fill, then the oldest of
    // all while the bounds are passed, or this block when no list is free.
    BlockHead* pReleased = NULL;
    EnterCriticalSection(&g_keptLock);
    KeptBlocks* pList = ListOf(n, false);
    if (pList != NULL && pList->nCount >= (n <= KEPT_SMALL_MAX ? KEPT_PER_SMALL_SIZE : KEPT_PER_LARGE_SIZE))
    {
        BlockHead* pOld = PopOldest(pList);
        pOld->pNext = pReleased;
        pReleased = pOld;
    }
    while (g_pOldest != NULL && (g_nKeptBytes + n > KEPT_BYTES_MAX || g_nKeptBlocks >= KEPT_BLOCKS_MAX))
    {
        BlockHead* pOld = PopOldest(ListOf(g_pOldest->dwSize, false));
        pOld->pNext = pReleased;
        pReleased = pOld;
    }
    pList = ListOf(n, true);
    if (pList == NULL)
    {
        pHead->pNext = pReleased;
        pReleased = pHead;
    }
    else
    {
        (pList->pLast != NULL ? pList->pLast->pNext : pList->pFirst) = pHead;
        pList->pLast = pHead;
        pList->nCount++;
        pHead->pOlder = g_pNewest;
        pHead->pNewer = NULL;
        (g_pNewest != NULL ? g_pNewest->pNewer : g_pOldest) = pHead;
        g_pNewest = pHead;
        g_nKeptBytes += n;
        g_nKeptBlocks++;
    }
    LeaveCriticalSection(&g_keptLock);
    while (pReleased != NULL)
    {
        BlockHead* pOld = pReleased;
        pReleased = pOld->pNext;
        Release(pOld);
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
    for (KeptBlocks& list : g_largeLists)
    {
        list.pChain = g_pUnusedLists;
        g_pUnusedLists = &list;
    }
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
    for (const BlockHead* pHead = g_pOldest; pHead != NULL; pHead = pHead->pNewer)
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
