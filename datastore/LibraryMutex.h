// The local data library's program-wide mutex, made on first use, for
// callers that want to keep one another out of the library's shared
// buffers (nothing in the program takes it yet).
#pragma once
#include "fw/FwDefs.h"

// Waits for the mutex (also when another thread holds it). TRUE once held;
// FALSE when it cannot be made or waited for. The owning thread may take it
// again; each take needs its release.
BOOL WaitLibraryMutex();
// Gives the mutex back; FALSE when the calling thread does not hold it.
BOOL ReleaseLibraryMutex();
