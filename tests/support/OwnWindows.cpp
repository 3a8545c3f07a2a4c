#include "OwnWindows.h"
#include <string.h>

namespace testsupport {

namespace {

struct Search
{
    LPCSTR lpszClass;
    LPCSTR lpszCaption;
    HWND hFound;
};

BOOL CALLBACK Visit(HWND hWnd, LPARAM lParam)
{
    Search* pSearch = (Search*)lParam;
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess != ::GetCurrentProcessId())
        return TRUE;
    char sz[256];
    if (pSearch->lpszClass != NULL &&
        (::GetClassNameA(hWnd, sz, sizeof(sz)) == 0 || strcmp(sz, pSearch->lpszClass) != 0))
        return TRUE;
    if (pSearch->lpszCaption != NULL)
    {
        sz[0] = '\0';
        ::GetWindowTextA(hWnd, sz, sizeof(sz));
        if (strcmp(sz, pSearch->lpszCaption) != 0)
            return TRUE;
    }
    pSearch->hFound = hWnd;
    return FALSE;
}

} // namespace

HWND FindOwnWindow(LPCSTR lpszClass, LPCSTR lpszCaption)
{
    Search search = {lpszClass, lpszCaption, NULL};
    ::EnumWindows(&Visit, (LPARAM)&search);
    return search.hFound;
}

} // namespace testsupport
