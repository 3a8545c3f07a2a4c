// A heap for test and fuzz runs that makes a memory fault stop the program
// where it happens. Every block ends where a page ends, and a page without
// access follows it: a read or write past the end faults at that
// instruction. A freed block's pages lose all access and keep none while a
// good many later blocks take other pages, so a use after free faults too,
// and a block freed twice is caught at the second free. TORQU_GUARD_HEAP=1
// in the environment switches it on in the test programs and the fuzzer:
// malloc, calloc, realloc, free, operator new and delete and the process
// heap's HeapAlloc family, as this executable and the DLLs of its folder
// call them, then end here. Blocks made before the switch go back to the
// runtime. A fault it sees is reported on stderr, each line starting
// "guard heap:": what was touched, where in which block, the function that
// touched it, and the functions that made and freed the block.
#pragma once
#include <windows.h>

namespace testsupport {

// The switch in the environment.
#define GUARD_HEAP_SWITCH "TORQU_GUARD_HEAP"

// The exception a fault found at a call (a block freed twice, a free of an
// address that is no block, a write past the end found when the block is
// freed) raises once it is reported.
const DWORD GUARD_HEAP_FAULT = 0xE0475548;

// Switches the heap on when the environment asks for it; true when it is on.
bool InstallGuardHeapIfAsked();
// Switches it on; false when the address space or the imports it needs
// could not be had (the runtime's heap then stays).
bool InstallGuardHeap();
bool GuardHeapIsOn();

// Figures of the heap since it was switched on.
struct GuardHeapFigures
{
    unsigned long long nBlocks;      // blocks made
    unsigned long long nFrees;       // blocks freed
    unsigned long long nRuntime;     // blocks the runtime's heap had to make: no room left here
    size_t nLive;                    // blocks not freed
    size_t nWaiting;                 // freed blocks whose pages still have no access
};
GuardHeapFigures GetGuardHeapFigures();

}
