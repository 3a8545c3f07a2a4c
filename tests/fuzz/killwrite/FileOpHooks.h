// A counting file layer for the kill-mid-write tests: this executable's
// calls of the system's file-changing functions (writes, truncations,
// creations that empty or make a file, moves, deletions, profile writes)
// are counted, and the one with the chosen number stops the process before
// it runs, or, for a write, after half of its bytes: the process then tells
// its parent through an event and waits to be killed.
#pragma once
#include <windows.h>

namespace killwrite {

// Patches this executable's imports; from then on changing call number
// nStopAt (1-based; 0: none) stops the process. bTorn: a write that is
// stopped writes the first half of its bytes first. FALSE when an import
// could not be patched.
BOOL InstallFileOpHooks(LONG nStopAt, BOOL bTorn, HANDLE hReached);
// Changing calls counted so far.
LONG CountedFileOps();

}
