#include "datastore/LibraryMutex.h"

namespace {

HANDLE GetLibraryMutex()
{
    // Made once, thread-safely, and kept for the run.
    static const HANDLE hMutex = CreateMutexA(NULL, FALSE, NULL);
    return hMutex;
}

} // namespace

BOOL WaitLibraryMutex()
{
    HANDLE hMutex = GetLibraryMutex();
    if (hMutex == NULL)
        return FALSE;
    // An owner that ended without releasing leaves the mutex abandoned: it
    // is held all the same.
    const DWORD dwResult = WaitForSingleObject(hMutex, INFINITE);
    return dwResult == WAIT_OBJECT_0 || dwResult == WAIT_ABANDONED;
}

BOOL ReleaseLibraryMutex()
{
    HANDLE hMutex = GetLibraryMutex();
    return hMutex != NULL && ReleaseMutex(hMutex);
}
