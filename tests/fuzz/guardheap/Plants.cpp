#include "Plants.h"
#include <windows.h>
#include <cstdlib>
#include <cstring>

// The faults are meant: the compiler is not to warn of them.
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
#pragma GCC diagnostic ignored "-Wuse-after-free"

namespace guardtest {

namespace {

struct Quote
{
    int nCode;
    int nPrice;
};

// The pointers are volatile: the compiler must make every access as written.
#define NOINLINE __attribute__((noinline))

// Blocks of a size that both builds' alignment (8 and 16 bytes) ends at
// the page without access: a 24-byte block on the 64-bit build has 8 bytes
// of slack before that page, where a read goes unseen and a write is found
// only at the free.
NOINLINE void PlantWritePastEnd()
{
    volatile char* volatile p = static_cast<char*>(malloc(32));
    p[32] = 1;
    free((void*)p);
}

NOINLINE void PlantReadPastEnd()
{
    volatile int* volatile p = new int[8];
    volatile int n = p[8];
    (void)n;
    delete[] p;
}

NOINLINE void PlantWriteBeforeStart()
{
    volatile char* volatile p = static_cast<char*>(malloc(8192));
    p[-1] = 1;
    free((void*)p);
}

NOINLINE void PlantUseAfterFree()
{
    volatile Quote* volatile p = new Quote();
    delete p;
    p->nPrice = 1250;
}

NOINLINE void PlantReadAfterFree()
{
    volatile char* volatile p = static_cast<char*>(malloc(40));
    memset((void*)p, 'a', 40);
    free((void*)p);
    volatile char c = p[10];
    (void)c;
}

NOINLINE void PlantDoubleFree()
{
    char* volatile p = static_cast<char*>(malloc(32));
    free(p);
    free(p);
}

NOINLINE void PlantDoubleDelete()
{
    Quote* volatile p = new Quote();
    delete p;
    delete p;
}

NOINLINE void PlantFreeInside()
{
    char* volatile p = static_cast<char*>(malloc(64));
    free(p + 16);
}

// 13 bytes round up to the next alignment: a write of the 14th byte lands
// before the guard page and is found when the block is freed.
NOINLINE void PlantWriteInSlack()
{
    volatile char* volatile p = static_cast<char*>(malloc(13));
    p[13] = 1;
    free((void*)p);
}

NOINLINE void PlantStaleAfterRealloc()
{
    volatile char* volatile p = static_cast<char*>(malloc(16));
    char* volatile q = static_cast<char*>(realloc((void*)p, 64));
    p[0] = 1;
    free(q);
}

NOINLINE void PlantProcessHeapUseAfterFree()
{
    volatile char* volatile p = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, 48));
    HeapFree(GetProcessHeap(), 0, (void*)p);
    p[0] = 1;
}

const Plant PLANTS[] = {
    {"write-past-end", PlantWritePastEnd},
    {"read-past-end", PlantReadPastEnd},
    {"write-before-start", PlantWriteBeforeStart},
    {"use-after-free", PlantUseAfterFree},
    {"read-after-free", PlantReadAfterFree},
    {"double-free", PlantDoubleFree},
    {"double-delete", PlantDoubleDelete},
    {"free-inside", PlantFreeInside},
    {"write-in-slack", PlantWriteInSlack},
    {"stale-after-realloc", PlantStaleAfterRealloc},
    {"process-heap-use-after-free", PlantProcessHeapUseAfterFree},
};

} // namespace

const Plant* Plants()
{
    return PLANTS;
}

int PlantCount()
{
    return (int)(sizeof(PLANTS) / sizeof(PLANTS[0]));
}

const Plant* FindPlant(const char* pszName)
{
    for (const Plant& plant : PLANTS)
        if (strcmp(plant.pszName, pszName) == 0)
            return &plant;
    return NULL;
}

}
