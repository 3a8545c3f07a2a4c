#include "ProcessWindows.h"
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
    char szText[512] = "";
    ::GetWindowTextA(hWnd, szText, sizeof(szText));
    if (strcmp(szText, pSearch->pszCaption) == 0)
        pSearch->found.push_back(hWnd);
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

} // namespace testsupport
