/*
 * Finds windows by walking EnumWindows with a CaptionSearch that carries the filter in and the
 * matches out, and counts child processes from a snapshot of the system's list. Both window
 * searches share Visit and differ only in whether it stops at the first match. The results show
 * one moment: a window may close or a process end right after.
 */
#include "ProcessWindows.h"
#include <tlhelp32.h>
#include <string.h>

namespace testsupport {

namespace {

struct CaptionSearch
{
    DWORD dwProcessId;
    const char* pszCaption;
    bool bFirstOnly;
    std::vector<HWND> found;
};

BOOL CALLBACK Visit(HWND hWnd, LPARAM lParam)
{
    CaptionSearch* pSearch = (CaptionSearch*)lParam;
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId != pSearch->dwProcessId || !::IsWindowVisible(hWnd))
        return TRUE;
    // A longer caption is cut to 511 characters before it is compared.
    char szText[512] = "";
    ::GetWindowTextA(hWnd, szText, sizeof(szText));
    if (strcmp(szText, pSearch->pszCaption) == 0)
        pSearch->found.push_back(hWnd);
    // FALSE ends the walk, so with bFirstOnly the vector holds at most one window.
    return !(pSearch->bFirstOnly && !pSearch->found.empty());
}

} // namespace

std::vector<HWND> ShownWindowsCaptioned(DWORD dwProcessId, const char* pszCaption)
{
    CaptionSearch search = {dwProcessId, pszCaption, false, {}};
    ::EnumWindows(&Visit, (LPARAM)&search);
    return search.found;
}

HWND ShownWindowCaptioned(DWORD dwProcessId, const char* pszCaption)
{
    CaptionSearch search = {dwProcessId, pszCaption, true, {}};
    ::EnumWindows(&Visit, (LPARAM)&search);
    return search.found.empty() ? NULL : search.found[0];
}

int RunningChildProcesses(const char* pszFile)
{
    HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return -1;
    const DWORD dwSelf = ::GetCurrentProcessId();
    int nChildren = 0;
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL bMore = ::Process32First(hSnapshot, &entry); bMore; bMore = ::Process32Next(hSnapshot, &entry))
    {
        // Only the part after the last backslash is compared: "C:\dir\a.exe" counts as "a.exe",
        // and a bare name stays whole.
        const char* pszName = strrchr(entry.szExeFile, '\\');
        pszName = pszName != NULL ? pszName + 1 : entry.szExeFile;
        nChildren += entry.th32ParentProcessID == dwSelf && entry.th32ProcessID != dwSelf &&
                             (pszFile == NULL || lstrcmpiA(pszName, pszFile) == 0)
                         ? 1
                         : 0;
    }
    ::CloseHandle(hSnapshot);
    return nChildren;
}

} // namespace testsupport
