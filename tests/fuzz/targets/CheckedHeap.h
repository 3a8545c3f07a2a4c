// Heap blocks that Wine's heap checks can watch. Blocks of the C runtime's
// malloc come from a heap of its own that Wine does not check, so the
// fuzzer sends malloc, calloc, realloc and free of this executable (and so
// also new and delete) to a heap that Wine checks: its blocks get a checked
// tail when the heap checks are on, and a write past a block then shows in
// HeapValidate. Blocks made before the switch still go back to the runtime.
//
// That heap is the fuzzer's own, not the process heap: Wine's own modules
// keep their blocks in the process heap, and its user32 leaves the freed
// images of three 256x256 icons there, one free block of 800 KiB. Wine's
// free checks fill the whole rest of a free block with a pattern each time
// a block is cut from it, so every small block of an input's reading cost a
// fill of up to 800 KiB there.
#pragma once
#include <windows.h>
#include <cstdio>

namespace fuzz {

// Patches this executable's imports of the runtime's allocation functions;
// FALSE when they cannot be found.
bool InstallCheckedHeap();

// Whether the freed blocks the checked heap keeps a while are as they were
// freed, and no block was freed twice (the heap's own checks see the rest);
// what was found is reported there when not.
bool CheckedBlocksAreSound(FILE* pReport);

// The heap of the blocks of malloc and new: the checked heap once it is
// installed, else the process heap.
HANDLE CheckedHeapHandle();

}
