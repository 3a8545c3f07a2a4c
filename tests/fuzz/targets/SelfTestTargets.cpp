// Targets with faults on purpose: the fuzzer's own tests show that it
// catches a crash, a hang, an abort, a write past a heap block, a write into
// a freed block and a block freed twice.
#include "FuzzHelpers.h"
#include <cstdlib>
#include <cstring>

using namespace fuzz;

namespace {

bool IsFaultInput(const BYTE*, size_t nSize)
{
    return nSize == 1;
}

void OneSeed(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("seed"));
}

// Each faults on an input of exactly one byte (a truncation now and then
// makes one).
void RunCrash(const BYTE* pData, size_t nSize)
{
    static volatile int* volatile s_pNowhere = NULL;
    if (IsFaultInput(pData, nSize))
        *s_pNowhere = 1;
}

void RunHang(const BYTE* pData, size_t nSize)
{
    if (IsFaultInput(pData, nSize))
        for (;;)
            Sleep(100);
}

// A failed check of the target's own (checked indexing aborts so).
void RunAbort(const BYTE* pData, size_t nSize)
{
    if (IsFaultInput(pData, nSize))
        abort();
}

BYTE* volatile g_pKept;
void RunOverrun(const BYTE* pData, size_t nSize)
{
    if (IsFaultInput(pData, nSize))
    {
        static volatile size_t s_nPast = 24;
        BYTE* volatile p = (BYTE*)malloc(24);
        p[s_nPast] = 0x5A;   // one byte past the block
        g_pKept = p;    // not freed: the heap check must find it
    }
}

// Freed blocks are kept a while before they go back to the heap
// (CheckedHeap.h): a small block, as most are, or with the input "L" a
// large one, as a reader's buffer is.
size_t FaultBlockSize(const BYTE* pData)
{
    return pData[0] == 'L' ? 100000 : 40;
}

BYTE* volatile g_pFreed;
void RunAfterFree(const BYTE* pData, size_t nSize)
{
    if (IsFaultInput(pData, nSize))
    {
        const size_t n = FaultBlockSize(pData);
        g_pFreed = (BYTE*)malloc(n);
        free(g_pFreed);
        g_pFreed[n - 3] = 0x5A;   // read back from memory: the compiler cannot see it is the freed block
    }
}

void RunDoubleFree(const BYTE* pData, size_t nSize)
{
    if (IsFaultInput(pData, nSize))
    {
        void* volatile p = malloc(FaultBlockSize(pData));
        free(p);
        free(p);
    }
}

// Counts the inputs that took the disk road; a seed kept off it is a fault.
int g_nDiskRoads = 0;
void RunRoads(const BYTE* pData, size_t nSize)
{
    if (AlsoThroughDisk(pData, nSize))
        g_nDiskRoads++;
    else if (nSize == 4 && memcmp(pData, "seed", 4) == 0)
        abort();
}

} // namespace

namespace fuzz {
int DiskRoadsOfSelfTest()
{
    return g_nDiskRoads;
}
}

FUZZ_TARGET(selfroads, "selftest.roads", "selftest", OneSeed, RunRoads, NULL, NULL);
FUZZ_TARGET(selfcrash, "selftest.crash", "selftest", OneSeed, RunCrash, NULL, NULL);
FUZZ_TARGET(selfhang, "selftest.hang", "selftest", OneSeed, RunHang, NULL, NULL);
FUZZ_TARGET(selfabort, "selftest.abort", "selftest", OneSeed, RunAbort, NULL, NULL);
FUZZ_TARGET(selfoverrun, "selftest.overrun", "selftest", OneSeed, RunOverrun, NULL, NULL);
FUZZ_TARGET(selfafterfree, "selftest.afterfree", "selftest", OneSeed, RunAfterFree, NULL, NULL);
FUZZ_TARGET(selfdoublefree, "selftest.doublefree", "selftest", OneSeed, RunDoubleFree, NULL, NULL);
