#include "GuardHeap.h"
#include "CodeNames.h"
#include "ImportPatch.h"
#include <tlhelp32.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace testsupport {

namespace {

// The heap is one reserved stretch of address space (the arena) cut into
// slots of whole pages; a slot's last page is its guard page, never
// committed, and its block ends where that page starts. A freed block's
// pages are decommitted and its slot waits in a queue (oldest first) before
// it takes a block again; slots are never cut or joined, so a slot keeps
// its place and size, and the table of slots names the block any address
// of the arena belongs to.
#ifdef _WIN64
const size_t ALIGN = 16;
const size_t ARENA_MB[] = {8192, 4096, 2048, 1024};
#else
const size_t ALIGN = 8;
// Half the 32-bit address space at most: the tests map files and make
// bitmaps of their own beside it.
const size_t ARENA_MB[] = {768, 512, 384, 256};
#endif
// Each block's pages and its page without access are two mappings of the
// host's, which gives a process some 65,000 (vm.max_map_count): past them
// the system can neither commit a page nor grow a stack nor make a thread,
// and the program fails far from any fault of its own (a stack overflow at
// a shallow depth). The blocks live and waiting stay well below that; the
// rest come from the runtime's heap.
const DWORD WAIT_LIMIT_BLOCKS = 8192;
const size_t LIVE_LIMIT_BLOCKS = 16384;
const DWORD NONE = 0xFFFFFFFFu;
// The bytes between a block's end and its guard page (up to the next
// alignment) hold this; another value there when it is freed is a write past
// its end that the guard page could not catch.
const BYTE SLACK_BYTE = 0xFD;
// Spare slots are kept in lists by their number of pages up to this; larger
// ones in one list.
const DWORD MAX_CLASS = 256;
// At most this many faults are reported by one process.
const LONG MAX_REPORTS = 16;

enum : BYTE
{
    SLOT_LIVE = 1,      // holds a block
    SLOT_WAITING = 2,   // its block was freed; its pages have no access and wait
    SLOT_SPARE = 3,     // waited long enough: takes the next block that fits
};

struct Slot   // kept at the index of the slot's first page
{
    DWORD nPages;          // the slot's pages, its guard page the last
    DWORD nNext;           // the next slot of its list or queue
    size_t nSize;          // the block's size as asked
    BYTE* pBlock;          // where the block starts
    const void* pMadeBy;   // the code that asked for it
    const void* pFreedBy;  // the code that freed it
    BYTE state;
};

struct Heap
{
    BYTE* pArena = NULL;
    size_t nPageSize = 0;
    DWORD nPages = 0;          // pages of the arena
    DWORD nUsed = 0;           // pages given to slots, from the start
    DWORD* pOwner = NULL;      // per page: the first page of its slot
    Slot* pSlots = NULL;       // per page: the slot starting there
    DWORD spare[MAX_CLASS + 1] = {};   // [0]: the slots of more pages
    DWORD nWaitHead = NONE, nWaitTail = NONE;
    DWORD nWaitingBlocks = 0, nWaitingPages = 0;
    DWORD nWaitLimitPages = 0;
    CRITICAL_SECTION lock;
    GuardHeapFigures figures = {};
    HANDLE hProcessHeap = NULL;
    char szFolder[MAX_PATH] = "";   // the executable's folder: its DLLs are patched too
};

Heap g_heap;
volatile LONG g_bOn = 0;
volatile LONG g_nReports = 0;
volatile LONG g_bFullNoted = 0;

void* (__cdecl* g_pfnMalloc)(size_t);
void* (__cdecl* g_pfnCalloc)(size_t, size_t);
void* (__cdecl* g_pfnRealloc)(void*, size_t);
void (__cdecl* g_pfnFree)(void*);
size_t (__cdecl* g_pfnMsize)(void*);
LPVOID (WINAPI* g_pfnHeapAlloc)(HANDLE, DWORD, SIZE_T);
LPVOID (WINAPI* g_pfnHeapReAlloc)(HANDLE, DWORD, LPVOID, SIZE_T);
BOOL (WINAPI* g_pfnHeapFree)(HANDLE, DWORD, LPVOID);
SIZE_T (WINAPI* g_pfnHeapSize)(HANDLE, DWORD, LPCVOID);
HMODULE (WINAPI* g_pfnLoadLibraryA)(LPCSTR);
HMODULE (WINAPI* g_pfnLoadLibraryW)(LPCWSTR);
HMODULE (WINAPI* g_pfnLoadLibraryExA)(LPCSTR, HANDLE, DWORD);
HMODULE (WINAPI* g_pfnLoadLibraryExW)(LPCWSTR, HANDLE, DWORD);

class Locked
{
public:
    Locked() { EnterCriticalSection(&g_heap.lock); }
    ~Locked() { LeaveCriticalSection(&g_heap.lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

bool InArena(const void* p)
{
    return g_heap.pArena != NULL && (const BYTE*)p >= g_heap.pArena &&
           (size_t)((const BYTE*)p - g_heap.pArena) < (size_t)g_heap.nPages * g_heap.nPageSize;
}

DWORD PageOf(const void* p)
{
    return (DWORD)(((const BYTE*)p - g_heap.pArena) / g_heap.nPageSize);
}

BYTE* PageAt(DWORD nPage)
{
    return g_heap.pArena + (size_t)nPage * g_heap.nPageSize;
}

BYTE* GuardPageOf(DWORD nSlot)
{
    return PageAt(nSlot + g_heap.pSlots[nSlot].nPages - 1);
}

// ------------------------------------------------------------ reports

// Lines go straight to the standard error handle: a report is written
// while the runtime's own locks may be held.
void Say(const char* pszFormat, ...)
{
    char sz[1024];
    va_list args;
    va_start(args, pszFormat);
    int n = _vsnprintf(sz, sizeof(sz) - 2, pszFormat, args);
    va_end(args);
    if (n < 0 || n > (int)sizeof(sz) - 2)
        n = (int)sizeof(sz) - 2;
    sz[n++] = '\n';
    DWORD dwWritten = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), sz, (DWORD)n, &dwWritten, NULL);
}

void SayCode(const char* pszWhat, const void* pCode)
{
    if (pCode == NULL)
        return;
    char sz[768];
    NameCodeAddress(pCode, sz, sizeof(sz));
    Say("guard heap:   %s %s", pszWhat, sz);
}

// The block's story: who made it, and who freed it.
void SayBlockSites(const Slot& slot)
{
    SayCode("the block was made by", slot.pMadeBy);
    if (slot.state != SLOT_LIVE)
        SayCode("and freed by", slot.pFreedBy);
}

bool MayReport()
{
    return InterlockedIncrement(&g_nReports) <= MAX_REPORTS;
}

// A fault found at a call: reported, then raised as an exception of its
// own, which the test program's or the fuzzer's crash report names.
void RaiseFault()
{
    RaiseException(GUARD_HEAP_FAULT, EXCEPTION_NONCONTINUABLE, 0, NULL);
}

LONG CALLBACK FaultHandler(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    if (pRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || pRecord->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const BYTE* pAt = (const BYTE*)pRecord->ExceptionInformation[1];
    if (!InArena(pAt) || !MayReport())
        return EXCEPTION_CONTINUE_SEARCH;
    const char* pszAccess = pRecord->ExceptionInformation[0] == 1   ? "write"
                            : pRecord->ExceptionInformation[0] == 8 ? "run"
                                                                    : "read";
    const DWORD nPage = PageOf(pAt);
    if (nPage >= g_heap.nUsed)
    {
        Say("guard heap: a %s at %p, in pages the heap never gave out (a wild pointer)", pszAccess, pAt);
        SayCode("by", pRecord->ExceptionAddress);
        return EXCEPTION_CONTINUE_SEARCH;
    }
    // A copy: another thread may change the slot while this one reports.
    DWORD nSlot = g_heap.pOwner[nPage];
    // Far into a guard page is nearer the block of the next slot: a read
    // or write before its start.
    if (PageAt(nPage) == GuardPageOf(nSlot) && (size_t)(pAt - PageAt(nPage)) >= g_heap.nPageSize / 2 &&
        nPage + 1 < g_heap.nUsed && g_heap.pSlots[nPage + 1].state != 0)
        nSlot = nPage + 1;
    const Slot slot = g_heap.pSlots[nSlot];
    const BYTE* pGuard = GuardPageOf(nSlot);
    const BYTE* pEnd = slot.pBlock + slot.nSize;
    const char* pszFreed = slot.state == SLOT_WAITING ? "freed " : slot.state == SLOT_SPARE ? "long freed " : "";
    if (pAt >= pGuard)
        Say("guard heap: a %s at %p, %lu bytes past the end of a %sblock of %lu bytes at %p", pszAccess, pAt,
            (unsigned long)(pAt - pEnd), pszFreed, (unsigned long)slot.nSize, slot.pBlock);
    else if (pAt < slot.pBlock)
        Say("guard heap: a %s at %p, %lu bytes before the start of a %sblock of %lu bytes at %p", pszAccess, pAt,
            (unsigned long)(slot.pBlock - pAt), pszFreed, (unsigned long)slot.nSize, slot.pBlock);
    else if (slot.state != SLOT_LIVE)
        Say("guard heap: a %s at %p after its free: byte %lu of a %sblock of %lu bytes at %p", pszAccess, pAt,
            (unsigned long)(pAt - slot.pBlock), pszFreed, (unsigned long)slot.nSize, slot.pBlock);
    else
        Say("guard heap: a %s at %p, byte %lu of a block of %lu bytes at %p, whose page has no access", pszAccess,
            pAt, (unsigned long)(pAt - slot.pBlock), (unsigned long)slot.nSize, slot.pBlock);
    SayCode("by", pRecord->ExceptionAddress);
    SayBlockSites(slot);
    return EXCEPTION_CONTINUE_SEARCH;
}

// ------------------------------------------------------------ slots

void PushSpare(DWORD nSlot)
{
    Slot& slot = g_heap.pSlots[nSlot];
    slot.state = SLOT_SPARE;
    DWORD& head = g_heap.spare[slot.nPages <= MAX_CLASS ? slot.nPages : 0];
    slot.nNext = head;
    head = nSlot;
}

// The oldest waiting slot becomes spare; false when none waits.
bool RecycleOldest()
{
    const DWORD nSlot = g_heap.nWaitHead;
    if (nSlot == NONE)
        return false;
    Slot& slot = g_heap.pSlots[nSlot];
    g_heap.nWaitHead = slot.nNext;
    if (g_heap.nWaitHead == NONE)
        g_heap.nWaitTail = NONE;
    g_heap.nWaitingBlocks--;
    g_heap.nWaitingPages -= slot.nPages;
    PushSpare(nSlot);
    return true;
}

DWORD PopSpare(DWORD& head)
{
    const DWORD nSlot = head;
    if (nSlot != NONE)
        head = g_heap.pSlots[nSlot].nNext;
    return nSlot;
}

// The spare slot of the fewest pages at or above nNeed, taken off its
// list; NONE when there is none.
DWORD TakeBiggerSpare(DWORD nNeed)
{
    for (DWORD n = nNeed; n <= MAX_CLASS; n++)
        if (g_heap.spare[n] != NONE)
            return PopSpare(g_heap.spare[n]);
    DWORD nBest = NONE, nBestBefore = NONE;
    for (DWORD nBefore = NONE, n = g_heap.spare[0]; n != NONE; nBefore = n, n = g_heap.pSlots[n].nNext)
        if (g_heap.pSlots[n].nPages >= nNeed &&
            (nBest == NONE || g_heap.pSlots[n].nPages < g_heap.pSlots[nBest].nPages))
        {
            nBest = n;
            nBestBefore = nBefore;
        }
    if (nBest != NONE)
    {
        if (nBestBefore == NONE)
            g_heap.spare[0] = g_heap.pSlots[nBest].nNext;
        else
            g_heap.pSlots[nBestBefore].nNext = g_heap.pSlots[nBest].nNext;
    }
    return nBest;
}

// A slot of at least nNeed pages (under the lock): a spare one of that
// size, else new pages of the arena, else a larger spare one, else one
// that waited less long than it should; NONE when the arena is full.
DWORD TakeSlot(DWORD nNeed)
{
    if (nNeed <= MAX_CLASS && g_heap.spare[nNeed] != NONE)
        return PopSpare(g_heap.spare[nNeed]);
    if (g_heap.nUsed <= g_heap.nPages && nNeed <= g_heap.nPages - g_heap.nUsed)
    {
        const DWORD nSlot = g_heap.nUsed;
        g_heap.nUsed += nNeed;
        for (DWORD i = 0; i < nNeed; i++)
            g_heap.pOwner[nSlot + i] = nSlot;
        g_heap.pSlots[nSlot].nPages = nNeed;
        return nSlot;
    }
    for (;;)
    {
        const DWORD nSlot = TakeBiggerSpare(nNeed);
        if (nSlot != NONE || !RecycleOldest())
            return nSlot;
    }
}

// A new block of n bytes, or NULL when the arena has no room for it.
void* Allocate(size_t n, const void* pCaller)
{
    if (n > ((size_t)g_heap.nPages - 1) * g_heap.nPageSize)
        return NULL;
    const size_t nRounded = (n + ALIGN - 1) & ~(ALIGN - 1);
    const DWORD nDataPages = (DWORD)((nRounded + g_heap.nPageSize - 1) / g_heap.nPageSize);
    DWORD nSlot;
    {
        Locked locked;
        if (g_heap.figures.nLive >= LIVE_LIMIT_BLOCKS)
            return NULL;
        nSlot = TakeSlot(nDataPages + 1);
        if (nSlot == NONE)
            return NULL;
        // Taken: neither live nor free until it is made (a stale free of
        // its former block meets no block).
        g_heap.pSlots[nSlot].state = 0;
    }
    Slot& slot = g_heap.pSlots[nSlot];
    BYTE* pGuard = GuardPageOf(nSlot);
    BYTE* pBlock = pGuard - nRounded;
    if (nDataPages != 0 &&
        VirtualAlloc(pGuard - (size_t)nDataPages * g_heap.nPageSize, (size_t)nDataPages * g_heap.nPageSize,
                     MEM_COMMIT, PAGE_READWRITE) == NULL)
    {
        Locked locked;
        PushSpare(nSlot);
        return NULL;
    }
    memset(pBlock + n, SLACK_BYTE, nRounded - n);
    slot.nSize = n;
    slot.pBlock = pBlock;
    slot.pMadeBy = pCaller;
    slot.pFreedBy = NULL;
    Locked locked;
    slot.state = SLOT_LIVE;
    g_heap.figures.nBlocks++;
    g_heap.figures.nLive++;
    return pBlock;
}

// A block of the arena freed (false: p is not of the arena). A second free,
// or a free of an address that starts no block, is reported and raised.
bool Release(void* p, const void* pCaller)
{
    if (!InArena(p))
        return false;
    const DWORD nPage = PageOf(p);
    Slot copy = {};
    const char* pszFault = NULL;
    DWORD nSlot = NONE;
    {
        Locked locked;
        if (nPage >= g_heap.nUsed)
            pszFault = "a free of an address the heap never gave out";
        else
        {
            nSlot = g_heap.pOwner[nPage];
            Slot& slot = g_heap.pSlots[nSlot];
            copy = slot;
            if (slot.state != SLOT_LIVE)
                pszFault = slot.pBlock == p ? "a block freed twice" : "a free of an address inside a freed block";
            else if (slot.pBlock != p)
                pszFault = "a free of an address inside a block, not its start";
            else
            {
                const BYTE* pEnd = slot.pBlock + slot.nSize;
                for (const BYTE* q = pEnd; q < GuardPageOf(nSlot); q++)
                    if (*q != SLACK_BYTE)
                    {
                        pszFault = "a block written past its end (found when it was freed)";
                        break;
                    }
                if (pszFault == NULL)
                {
                    slot.state = SLOT_WAITING;
                    slot.pFreedBy = pCaller;
                }
            }
        }
    }
    if (pszFault != NULL)
    {
        if (MayReport())
        {
            Say("guard heap: %s: %p, %s%lu bytes at %p", pszFault, p,
                copy.state == SLOT_LIVE ? "a block of " : "a freed block of ", (unsigned long)copy.nSize,
                copy.pBlock);
            SayCode("by", pCaller);
            if (nSlot != NONE)
                SayBlockSites(copy);
        }
        RaiseFault();
        return true;
    }
    Slot& slot = g_heap.pSlots[nSlot];
    BYTE* pGuard = GuardPageOf(nSlot);
    BYTE* pFirst = (BYTE*)((ULONG_PTR)slot.pBlock & ~(ULONG_PTR)(g_heap.nPageSize - 1));
    if (pFirst < pGuard)
        VirtualFree(pFirst, (size_t)(pGuard - pFirst), MEM_DECOMMIT);
    Locked locked;
    slot.nNext = NONE;
    if (g_heap.nWaitTail == NONE)
        g_heap.nWaitHead = nSlot;
    else
        g_heap.pSlots[g_heap.nWaitTail].nNext = nSlot;
    g_heap.nWaitTail = nSlot;
    g_heap.nWaitingBlocks++;
    g_heap.nWaitingPages += slot.nPages;
    while (g_heap.nWaitingBlocks > WAIT_LIMIT_BLOCKS || g_heap.nWaitingPages > g_heap.nWaitLimitPages)
        RecycleOldest();
    g_heap.figures.nFrees++;
    g_heap.figures.nLive--;
    return true;
}

// The size of a live block of the arena, or false.
bool SizeOf(const void* p, size_t& nSize)
{
    if (!InArena(p))
        return false;
    Locked locked;
    const DWORD nPage = PageOf(p);
    if (nPage >= g_heap.nUsed)
        return false;
    const Slot& slot = g_heap.pSlots[g_heap.pOwner[nPage]];
    if (slot.state != SLOT_LIVE || slot.pBlock != p)
        return false;
    nSize = slot.nSize;
    return true;
}

void NoteRuntimeBlock()
{
    {
        Locked locked;
        g_heap.figures.nRuntime++;
    }
    if (InterlockedExchange(&g_bFullNoted, 1) == 0)
        Say("guard heap full (its address space, or %lu blocks live at once): blocks that find no room come "
            "from the runtime's heap, unguarded",
            (unsigned long)LIVE_LIMIT_BLOCKS);
}

// ------------------------------------------------------------ the calls it takes

void* Malloc(size_t n, const void* pCaller)
{
    void* p = Allocate(n, pCaller);
    if (p == NULL)
    {
        p = g_pfnMalloc(n);
        if (p != NULL)
            NoteRuntimeBlock();
    }
    return p;
}

void Free(void* p, const void* pCaller)
{
    if (p != NULL && !Release(p, pCaller))
        g_pfnFree(p);
}

void* __cdecl GuardMalloc(size_t n)
{
    return Malloc(n, __builtin_return_address(0));
}

void* __cdecl GuardCalloc(size_t nCount, size_t nSize)
{
    if (nSize != 0 && nCount > (size_t)-1 / nSize)
        return NULL;
    // New pages come zeroed; a block of the runtime's heap is cleared.
    void* p = Allocate(nCount * nSize, __builtin_return_address(0));
    if (p == NULL)
    {
        p = g_pfnCalloc(nCount, nSize);
        if (p != NULL)
            NoteRuntimeBlock();
    }
    return p;
}

void __cdecl GuardFree(void* p)
{
    Free(p, __builtin_return_address(0));
}

void* __cdecl GuardRealloc(void* p, size_t n)
{
    const void* pCaller = __builtin_return_address(0);
    if (p == NULL)
        return Malloc(n, pCaller);
    size_t nOld = 0;
    if (!SizeOf(p, nOld))
    {
        if (InArena(p))
        {
            Release(p, pCaller);   // reports the fault
            return NULL;
        }
        return g_pfnRealloc(p, n);
    }
    if (n == 0)
    {
        Release(p, pCaller);
        return NULL;
    }
    // Every change of size moves the block: a pointer kept to the old one
    // faults.
    void* pNew = Malloc(n, pCaller);
    if (pNew == NULL)
        return NULL;
    memcpy(pNew, p, nOld < n ? nOld : n);
    Release(p, pCaller);
    return pNew;
}

size_t __cdecl GuardMsize(void* p)
{
    size_t n = 0;
    if (SizeOf(p, n))
        return n;
    if (InArena(p))
    {
        Release(p, __builtin_return_address(0));   // reports the fault
        return (size_t)-1;
    }
    return g_pfnMsize(p);
}

LPVOID WINAPI GuardHeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T n)
{
    if (hHeap != g_heap.hProcessHeap)
        return g_pfnHeapAlloc(hHeap, dwFlags, n);
    void* p = Allocate(n, __builtin_return_address(0));
    if (p == NULL)
    {
        p = g_pfnHeapAlloc(hHeap, dwFlags, n);
        if (p != NULL)
            NoteRuntimeBlock();
    }
    return p;
}

BOOL WINAPI GuardHeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID p)
{
    if (p != NULL && Release(p, __builtin_return_address(0)))
        return TRUE;
    return g_pfnHeapFree(hHeap, dwFlags, p);
}

LPVOID WINAPI GuardHeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID p, SIZE_T n)
{
    const void* pCaller = __builtin_return_address(0);
    size_t nOld = 0;
    if (!SizeOf(p, nOld))
    {
        if (InArena(p))
        {
            Release(p, pCaller);   // reports the fault
            return NULL;
        }
        return g_pfnHeapReAlloc(hHeap, dwFlags, p, n);
    }
    if (dwFlags & HEAP_REALLOC_IN_PLACE_ONLY)
        return n == nOld ? p : NULL;
    void* pNew = Allocate(n, pCaller);
    if (pNew == NULL)
    {
        pNew = g_pfnHeapAlloc(hHeap, dwFlags & HEAP_ZERO_MEMORY, n);
        if (pNew == NULL)
            return NULL;
        NoteRuntimeBlock();
    }
    memcpy(pNew, p, nOld < n ? nOld : n);
    Release(p, pCaller);
    return pNew;
}

SIZE_T WINAPI GuardHeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID p)
{
    size_t n = 0;
    if (SizeOf(p, n))
        return n;
    return g_pfnHeapSize(hHeap, dwFlags, p);
}

// ------------------------------------------------------------ the modules it patches

void PatchModule(HMODULE hModule);

// A DLL of the executable's folder, loaded now, is patched as well.
HMODULE PatchIfOurs(HMODULE hModule)
{
    char szPath[MAX_PATH] = "";
    if (hModule != NULL && GetModuleFileNameA(hModule, szPath, MAX_PATH) != 0)
    {
        char* pszSlash = strrchr(szPath, '\\');
        if (pszSlash != NULL)
        {
            pszSlash[1] = '\0';
            if (_stricmp(szPath, g_heap.szFolder) == 0)
                PatchModule(hModule);
        }
    }
    return hModule;
}

HMODULE WINAPI GuardLoadLibraryA(LPCSTR psz)
{
    return PatchIfOurs(g_pfnLoadLibraryA(psz));
}

HMODULE WINAPI GuardLoadLibraryW(LPCWSTR psz)
{
    return PatchIfOurs(g_pfnLoadLibraryW(psz));
}

HMODULE WINAPI GuardLoadLibraryExA(LPCSTR psz, HANDLE hFile, DWORD dwFlags)
{
    HMODULE h = g_pfnLoadLibraryExA(psz, hFile, dwFlags);
    return (dwFlags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) ? h : PatchIfOurs(h);
}

HMODULE WINAPI GuardLoadLibraryExW(LPCWSTR psz, HANDLE hFile, DWORD dwFlags)
{
    HMODULE h = g_pfnLoadLibraryExW(psz, hFile, dwFlags);
    return (dwFlags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) ? h : PatchIfOurs(h);
}

// Patches the module's imports; the number of the runtime's four
// allocation functions it was found to import. The functions the hooks
// replace are taken from the executable's slots (and the rest from their
// DLLs) once: a module loaded later may hold slots its loader never bound
// (an executable loaded as a library keeps the offsets of the functions'
// names there), and the runtime that frees a block of no slot of the heap's
// must stay the one that made it.
int PatchModuleCounted(HMODULE hModule, bool bTakeOriginals)
{
    void* pDiscarded = NULL;
    auto original = [&](void* pp) { return bTakeOriginals ? reinterpret_cast<void**>(pp) : &pDiscarded; };
    const ImportHook runtime[] = {
        {"malloc", reinterpret_cast<void*>(GuardMalloc), original(&g_pfnMalloc)},
        {"calloc", reinterpret_cast<void*>(GuardCalloc), original(&g_pfnCalloc)},
        {"realloc", reinterpret_cast<void*>(GuardRealloc), original(&g_pfnRealloc)},
        {"free", reinterpret_cast<void*>(GuardFree), original(&g_pfnFree)},
    };
    const ImportHook optional[] = {
        {"_msize", reinterpret_cast<void*>(GuardMsize), original(&g_pfnMsize)},
    };
    const ImportHook system[] = {
        {"HeapAlloc", reinterpret_cast<void*>(GuardHeapAlloc), original(&g_pfnHeapAlloc)},
        {"HeapReAlloc", reinterpret_cast<void*>(GuardHeapReAlloc), original(&g_pfnHeapReAlloc)},
        {"HeapFree", reinterpret_cast<void*>(GuardHeapFree), original(&g_pfnHeapFree)},
        {"HeapSize", reinterpret_cast<void*>(GuardHeapSize), original(&g_pfnHeapSize)},
        {"LoadLibraryA", reinterpret_cast<void*>(GuardLoadLibraryA), original(&g_pfnLoadLibraryA)},
        {"LoadLibraryW", reinterpret_cast<void*>(GuardLoadLibraryW), original(&g_pfnLoadLibraryW)},
        {"LoadLibraryExA", reinterpret_cast<void*>(GuardLoadLibraryExA), original(&g_pfnLoadLibraryExA)},
        {"LoadLibraryExW", reinterpret_cast<void*>(GuardLoadLibraryExW), original(&g_pfnLoadLibraryExW)},
    };
    const int nRuntime = PatchModuleImports(hModule, "msvcrt.dll", runtime, 4, TRUE);
    if (nRuntime == 0)
        return 0;   // a module of its own heap, or none: left alone
    PatchModuleImports(hModule, "msvcrt.dll", optional, 1, FALSE);
    PatchModuleImports(hModule, "kernel32.dll", system, (int)(sizeof(system) / sizeof(system[0])), FALSE);
    return nRuntime;
}

void PatchModule(HMODULE hModule)
{
    PatchModuleCounted(hModule, false);
}

// The functions a DLL's calls may reach before any module imported them.
void ResolveMissing()
{
    HMODULE hRuntime = GetModuleHandleA("msvcrt.dll");
    HMODULE hKernel = GetModuleHandleA("kernel32.dll");
    if (g_pfnMsize == NULL && hRuntime != NULL)
        g_pfnMsize = reinterpret_cast<size_t(__cdecl*)(void*)>(GetProcAddress(hRuntime, "_msize"));
    struct
    {
        void** pp;
        const char* pszName;
    } kernel[] = {{reinterpret_cast<void**>(&g_pfnHeapAlloc), "HeapAlloc"},
                  {reinterpret_cast<void**>(&g_pfnHeapReAlloc), "HeapReAlloc"},
                  {reinterpret_cast<void**>(&g_pfnHeapFree), "HeapFree"},
                  {reinterpret_cast<void**>(&g_pfnHeapSize), "HeapSize"},
                  {reinterpret_cast<void**>(&g_pfnLoadLibraryA), "LoadLibraryA"},
                  {reinterpret_cast<void**>(&g_pfnLoadLibraryW), "LoadLibraryW"},
                  {reinterpret_cast<void**>(&g_pfnLoadLibraryExA), "LoadLibraryExA"},
                  {reinterpret_cast<void**>(&g_pfnLoadLibraryExW), "LoadLibraryExW"}};
    for (const auto& k : kernel)
        if (*k.pp == NULL && hKernel != NULL)
            *k.pp = reinterpret_cast<void*>(GetProcAddress(hKernel, k.pszName));
}

bool ReserveArena()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    g_heap.nPageSize = info.dwPageSize;
    for (size_t nMb : ARENA_MB)
    {
        const size_t nBytes = nMb << 20;
        BYTE* p = static_cast<BYTE*>(VirtualAlloc(NULL, nBytes, MEM_RESERVE, PAGE_NOACCESS));
        if (p == NULL)
            continue;
        const DWORD nPages = (DWORD)(nBytes / g_heap.nPageSize);
        void* pOwner = VirtualAlloc(NULL, (size_t)nPages * sizeof(DWORD), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        void* pSlots = VirtualAlloc(NULL, (size_t)nPages * sizeof(Slot), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (pOwner == NULL || pSlots == NULL)
        {
            VirtualFree(p, 0, MEM_RELEASE);
            if (pOwner != NULL)
                VirtualFree(pOwner, 0, MEM_RELEASE);
            if (pSlots != NULL)
                VirtualFree(pSlots, 0, MEM_RELEASE);
            continue;
        }
        g_heap.pArena = p;
        g_heap.nPages = nPages;
        g_heap.pOwner = static_cast<DWORD*>(pOwner);
        g_heap.pSlots = static_cast<Slot*>(pSlots);
        // Freed blocks hold at most a quarter of the arena while they wait.
        g_heap.nWaitLimitPages = nPages / 4;
        for (DWORD& head : g_heap.spare)
            head = NONE;
        return true;
    }
    return false;
}

} // namespace

bool GuardHeapIsOn()
{
    return g_bOn != 0;
}

bool InstallGuardHeap()
{
    if (g_bOn)
        return true;
    if (!ReserveArena())
    {
        Say("guard heap off: no room for it in the address space");
        return false;
    }
    InitializeCriticalSection(&g_heap.lock);
    g_heap.hProcessHeap = GetProcessHeap();
    GetModuleFileNameA(NULL, g_heap.szFolder, MAX_PATH);
    char* pszSlash = strrchr(g_heap.szFolder, '\\');
    if (pszSlash != NULL)
        pszSlash[1] = '\0';
    AddVectoredExceptionHandler(1, FaultHandler);
    g_bOn = 1;
    if (PatchModuleCounted(GetModuleHandleA(NULL), true) != 4)
    {
        g_bOn = 0;
        Say("guard heap off: this executable's imports of the runtime's allocation functions were not found");
        return false;
    }
    // What the executable does not import comes from its DLL, before any
    // other module's calls reach the hooks.
    ResolveMissing();
    // The DLLs of the executable's folder that are loaded already.
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (hSnapshot != INVALID_HANDLE_VALUE)
    {
        MODULEENTRY32 entry = {};
        entry.dwSize = sizeof(entry);
        for (BOOL b = Module32First(hSnapshot, &entry); b; b = Module32Next(hSnapshot, &entry))
            if (entry.hModule != GetModuleHandleA(NULL))
                PatchIfOurs(entry.hModule);
        CloseHandle(hSnapshot);
    }
    Say("guard heap on: every block ends before a page without access; freed blocks keep no access for a while");
    return true;
}

bool InstallGuardHeapIfAsked()
{
    char sz[8] = "";
    if (GetEnvironmentVariableA(GUARD_HEAP_SWITCH, sz, sizeof(sz)) == 0 || strcmp(sz, "1") != 0)
        return false;
    return InstallGuardHeap();
}

GuardHeapFigures GetGuardHeapFigures()
{
    if (!g_bOn)
        return GuardHeapFigures();
    Locked locked;
    GuardHeapFigures figures = g_heap.figures;
    figures.nWaiting = g_heap.nWaitingBlocks;
    return figures;
}

} // namespace testsupport

// ------------------------------------------------------------ operator new and delete
// The program's operator new and delete end here (they would end in
// malloc and free): with the heap switched on, a block then names the code
// that asked for it, not the runtime's operator.

namespace {

void* NewBlock(size_t n, const void* pCaller)
{
    if (n == 0)
        n = 1;
    for (;;)
    {
        void* p = testsupport::g_bOn ? testsupport::Malloc(n, pCaller) : malloc(n);
        if (p != NULL)
            return p;
        std::new_handler handler = std::get_new_handler();
        if (handler == NULL)
            return NULL;
        handler();
    }
}

void DeleteBlock(void* p, const void* pCaller)
{
    if (testsupport::g_bOn)
        testsupport::Free(p, pCaller);
    else
        free(p);
}

} // namespace

void* operator new(size_t n)
{
    void* p = NewBlock(n, __builtin_return_address(0));
    if (p == NULL)
        throw std::bad_alloc();
    return p;
}

void* operator new[](size_t n)
{
    void* p = NewBlock(n, __builtin_return_address(0));
    if (p == NULL)
        throw std::bad_alloc();
    return p;
}

void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    try
    {
        return NewBlock(n, __builtin_return_address(0));
    }
    catch (...)
    {
        return NULL;
    }
}

void* operator new[](size_t n, const std::nothrow_t&) noexcept
{
    try
    {
        return NewBlock(n, __builtin_return_address(0));
    }
    catch (...)
    {
        return NULL;
    }
}

void operator delete(void* p) noexcept
{
    DeleteBlock(p, __builtin_return_address(0));
}

void operator delete[](void* p) noexcept
{
    DeleteBlock(p, __builtin_return_address(0));
}

void operator delete(void* p, size_t) noexcept
{
    DeleteBlock(p, __builtin_return_address(0));
}

void operator delete[](void* p, size_t) noexcept
{
    DeleteBlock(p, __builtin_return_address(0));
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    DeleteBlock(p, __builtin_return_address(0));
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    DeleteBlock(p, __builtin_return_address(0));
}
