// The program-wide allocator pair: two function pointers through which the
// formula records, the chart code and the information code take and release
// their shared objects by kind, so that memory is obtained and returned by
// the same code whichever module asks. The main frame installs the pair
// (the formula library's MemAllocHook and MemFreeHook) when it is created.
// While no pair is installed, allocation yields null and freeing does
// nothing; every caller treats a null result as "no data".
#pragma once
#include "fw/FwDefs.h"

// Allocation kinds.
enum MemHookKind
{
    MEMHOOK_BYTES = 0,         // arg bytes, zero-filled
    MEMHOOK_INFO_RECORD = 1,   // a 256-byte information index record slot appended to the CPtrArray* arg
    MEMHOOK_DATE_GROUP = 2,    // a new InfoDateGroup appended to the CPtrArray* arg
    MEMHOOK_CELL_EXTRA = 3,    // a FormulaCellExtra copied from the one arg points to (or empty)
    MEMHOOK_CELLS = 4,         // an array of arg FormulaCells behind a 32-bit count
    MEMHOOK_STRING = 5,        // a new empty CString
    MEMHOOK_STRING_COPY = 6,   // a new CString copied from the CString arg points to (or empty)
};

typedef void* (*MEMALLOCHOOKPROC)(INT_PTR arg, int nKind);
typedef void (*MEMFREEHOOKPROC)(void* p, int nKind);

// Installs the pair (either may be null, which uninstalls it).
void SetMemoryHooks(MEMALLOCHOOKPROC pfnAlloc, MEMFREEHOOKPROC pfnFree);
MEMALLOCHOOKPROC GetMemAllocHookProc();
MEMFREEHOOKPROC GetMemFreeHookProc();

// Calls through the installed pair: null when no allocator is installed,
// nothing when no release function is installed or p is null.
void* HookAlloc(INT_PTR arg, int nKind);
void HookFree(void* p, int nKind);
