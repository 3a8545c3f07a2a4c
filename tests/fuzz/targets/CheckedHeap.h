// Heap blocks that Wine's heap checks can watch. Blocks of the C runtime's
// malloc come from a heap of its own that Wine does not check, so the
// fuzzer sends malloc, calloc, realloc and free of this executable (and so
// also new and delete) to the process heap, whose blocks get a checked tail
// when the heap checks are on: a write past a block then shows in
// HeapValidate. Blocks made before the switch still go back to the runtime.
#pragma once

namespace fuzz {

// Patches this executable's imports of the runtime's allocation functions;
// FALSE when they cannot be found.
bool InstallCheckedHeap();

}
