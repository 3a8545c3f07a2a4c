/*
 * Stops a program at a chosen change to its files, so that what lies on disk at that moment can be
 * examined. InstallFileOpHooks stores the settings, looks up the real kernel32 functions and then
 * points the imports at the hooks. Each hook decides whether its call would change the disk,
 * counts it through Reached, and either parks the thread in StopHere or passes the call on to the
 * real function. The settings, the counter and the original pointers are shared by all hooks, so
 * they must be set before the first patched call.
 */
#include "FileOpHooks.h"
#include "support/ImportPatch.h"
#include <cstring>

namespace killwrite {

namespace {

// Counted from 1, because Reached increments before it compares. With 0 no call matches in an
// ordinary run, which then goes through and only counts.
LONG g_nStopAt = 0;
BOOL g_bTorn = FALSE;
HANDLE g_hReached = NULL;
volatile LONG g_nOps = 0;

// The real functions, filled in by InstallFileOpHooks. Hooks must call through these pointers,
// since a call by name could land in the hook again.
decltype(&::WriteFile) g_pfnWriteFile;
decltype(&::SetEndOfFile) g_pfnSetEndOfFile;
decltype(&::CreateFileA) g_pfnCreateFileA;
decltype(&::MoveFileExA) g_pfnMoveFileExA;
decltype(&::MoveFileA) g_pfnMoveFileA;
decltype(&::DeleteFileA) g_pfnDeleteFileA;
decltype(&::CopyFileA) g_pfnCopyFileA;
decltype(&::CreateFileW) g_pfnCreateFileW;
decltype(&::MoveFileExW) g_pfnMoveFileExW;
decltype(&::DeleteFileW) g_pfnDeleteFileW;
decltype(&::WritePrivateProfileStringA) g_pfnWritePrivateProfileStringA;
decltype(&::WritePrivateProfileSectionA) g_pfnWritePrivateProfileSectionA;

// Counts one changing call; at the chosen one the process stops here.
bool Reached()
{
    // The interlocked increment gives each caller its own number, so with several threads just one
    // of them meets the stop. As it also counts, every hook tests its other conditions first and
    // calls this last.
    return InterlockedIncrement(&g_nOps) == g_nStopAt;
}
// Never returns, so the hooked call is not carried out. Only the calling thread is held; whoever
// waits on the event has to end the process.
void StopHere()
{
    SetEvent(g_hReached);
    for (;;)
        Sleep(1000);
}

BOOL WINAPI HookWriteFile(HANDLE h, LPCVOID p, DWORD n, LPDWORD pn, LPOVERLAPPED po)
{
    // Writes of no bytes are passed on uncounted.
    if (n > 0 && Reached())
    {
        // A torn stop leaves the first half on disk: of 5 bytes, 2 are written. A single byte
        // cannot be split, so it stops with nothing written. The direct call keeps this half from
        // being counted.
        if (g_bTorn && n > 1)
        {
            DWORD dw = 0;
            g_pfnWriteFile(h, p, n / 2, &dw, NULL);
        }
        StopHere();
    }
    return g_pfnWriteFile(h, p, n, pn, po);
}
BOOL WINAPI HookSetEndOfFile(HANDLE h)
{
    // The stop comes before the real call, so the file still has its old length.
    if (Reached())
        StopHere();
    return g_pfnSetEndOfFile(h);
}
HANDLE WINAPI HookCreateFileA(LPCSTR psz, DWORD dwAccess, DWORD dwShare, LPSECURITY_ATTRIBUTES psa, DWORD dwHow,
                              DWORD dwFlags, HANDLE hTemplate)
{
    // Emptying or making a file changes what lies on disk.
    const bool bChanges = dwHow == CREATE_ALWAYS || dwHow == TRUNCATE_EXISTING || dwHow == CREATE_NEW ||
                          (dwHow == OPEN_ALWAYS && GetFileAttributesA(psz) == INVALID_FILE_ATTRIBUTES);
    // OPEN_ALWAYS counts only when the file is missing, and OPEN_EXISTING never does. Saving by
    // CREATE_ALWAYS, one write and a move makes three operations; stopping at 3 leaves the new
    // file written and the move undone.
    if (bChanges && Reached())
        StopHere();
    return g_pfnCreateFileA(psz, dwAccess, dwShare, psa, dwHow, dwFlags, hTemplate);
}
// The wide forms, which the zip library's extraction uses.
HANDLE WINAPI HookCreateFileW(LPCWSTR psz, DWORD dwAccess, DWORD dwShare, LPSECURITY_ATTRIBUTES psa, DWORD dwHow,
                              DWORD dwFlags, HANDLE hTemplate)
{
    const bool bChanges = dwHow == CREATE_ALWAYS || dwHow == TRUNCATE_EXISTING || dwHow == CREATE_NEW ||
                          (dwHow == OPEN_ALWAYS && GetFileAttributesW(psz) == INVALID_FILE_ATTRIBUTES);
    if (bChanges && Reached())
        StopHere();
    return g_pfnCreateFileW(psz, dwAccess, dwShare, psa, dwHow, dwFlags, hTemplate);
}
BOOL WINAPI HookMoveFileExW(LPCWSTR a, LPCWSTR b, DWORD f)
{
    if (Reached())
        StopHere();
    return g_pfnMoveFileExW(a, b, f);
}
BOOL WINAPI HookDeleteFileW(LPCWSTR a)
{
    // Deleting a file that is not there changes nothing and must not use up a number.
    if (GetFileAttributesW(a) != INVALID_FILE_ATTRIBUTES && Reached())
        StopHere();
    return g_pfnDeleteFileW(a);
}
BOOL WINAPI HookMoveFileExA(LPCSTR a, LPCSTR b, DWORD f)
{
    if (Reached())
        StopHere();
    return g_pfnMoveFileExA(a, b, f);
}
BOOL WINAPI HookMoveFileA(LPCSTR a, LPCSTR b)
{
    if (Reached())
        StopHere();
    return g_pfnMoveFileA(a, b);
}
BOOL WINAPI HookDeleteFileA(LPCSTR a)
{
    if (GetFileAttributesA(a) != INVALID_FILE_ATTRIBUTES && Reached())
        StopHere();
    return g_pfnDeleteFileA(a);
}
BOOL WINAPI HookCopyFileA(LPCSTR a, LPCSTR b, BOOL f)
{
    // The copy is one operation: a stop here comes before any of it, never halfway.
    if (Reached())
        StopHere();
    return g_pfnCopyFileA(a, b, f);
}
BOOL WINAPI HookWritePrivateProfileStringA(LPCSTR s, LPCSTR k, LPCSTR v, LPCSTR f)
{
    // A call with no section only flushes the cache.
    if (s != NULL && Reached())
        StopHere();
    return g_pfnWritePrivateProfileStringA(s, k, v, f);
}
BOOL WINAPI HookWritePrivateProfileSectionA(LPCSTR s, LPCSTR v, LPCSTR f)
{
    // Unlike the string form, every call counts here, whatever its section.
    if (Reached())
        StopHere();
    return g_pfnWritePrivateProfileSectionA(s, v, f);
}

} // namespace

// The counter is not reset here, so nStopAt counts from the process's first hooked operation.
BOOL InstallFileOpHooks(LONG nStopAt, BOOL bTorn, HANDLE hReached)
{
    g_nStopAt = nStopAt;
    g_bTorn = bTorn;
    g_hReached = hReached;
    const testsupport::ImportHook hooks[] = {
        {"WriteFile", (void*)HookWriteFile, (void**)&g_pfnWriteFile},
        {"SetEndOfFile", (void*)HookSetEndOfFile, (void**)&g_pfnSetEndOfFile},
        {"CreateFileA", (void*)HookCreateFileA, (void**)&g_pfnCreateFileA},
        {"MoveFileExA", (void*)HookMoveFileExA, (void**)&g_pfnMoveFileExA},
        {"MoveFileA", (void*)HookMoveFileA, (void**)&g_pfnMoveFileA},
        {"DeleteFileA", (void*)HookDeleteFileA, (void**)&g_pfnDeleteFileA},
        {"CopyFileA", (void*)HookCopyFileA, (void**)&g_pfnCopyFileA},
        {"CreateFileW", (void*)HookCreateFileW, (void**)&g_pfnCreateFileW},
        {"MoveFileExW", (void*)HookMoveFileExW, (void**)&g_pfnMoveFileExW},
        {"DeleteFileW", (void*)HookDeleteFileW, (void**)&g_pfnDeleteFileW},
        {"WritePrivateProfileStringA", (void*)HookWritePrivateProfileStringA,
         (void**)&g_pfnWritePrivateProfileStringA},
        {"WritePrivateProfileSectionA", (void*)HookWritePrivateProfileSectionA,
         (void**)&g_pfnWritePrivateProfileSectionA},
    };
    // The originals first, so that a hook never runs without its original
    // (a function this executable does not import keeps it unused).
    const int nHooks = (int)(sizeof(hooks) / sizeof(hooks[0]));
    HMODULE hKernel = GetModuleHandleA("kernel32.dll");
    for (const testsupport::ImportHook& hook : hooks)
    {
        *hook.ppOriginal = (void*)GetProcAddress(hKernel, hook.pszName);
        // Nothing has been patched yet, so a failed lookup leaves the program's imports as they
        // were.
        if (*hook.ppOriginal == NULL)
            return FALSE;
    }
    // One patched import is enough for success.
    return testsupport::PatchImports("kernel32.dll", hooks, nHooks, FALSE) > 0;
}

// Includes the operation that was stopped. A run with nStopAt 0 gives the total, and so the range
// of stops worth trying.
LONG CountedFileOps()
{
    return g_nOps;
}

}
