/*
 * Searches the top-level windows with EnumWindows, handing Visit a Search that carries the filters
 * in and the window found out. Visit stops the walk at the first window that passes them all.
 * AnswerOwnMessageBox repeats such a search until a dialog shows, then reads its text and posts
 * the button's command.
 */
#include "OwnWindows.h"
#include "Waits.h"
#include <string.h>

namespace testsupport {

namespace {

struct Search
{
    LPCSTR lpszClass;
    LPCSTR lpszCaption;
    bool bVisibleOnly;
    HWND hFound;
};

BOOL CALLBACK Visit(HWND hWnd, LPARAM lParam)
{
    Search* pSearch = (Search*)lParam;
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess != ::GetCurrentProcessId())
        return TRUE;
    if (pSearch->bVisibleOnly && !::IsWindowVisible(hWnd))
        return TRUE;
    char sz[256];
    if (pSearch->lpszClass != NULL &&
        (::GetClassNameA(hWnd, sz, sizeof(sz)) == 0 || strcmp(sz, pSearch->lpszClass) != 0))
        return TRUE;
    if (pSearch->lpszCaption != NULL)
    {
        // The buffer may still hold the class name; cleared, it compares as an empty caption if no
        // text is read.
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
    Search search = {lpszClass, lpszCaption, false, NULL};
    ::EnumWindows(&Visit, (LPARAM)&search);
    return search.hFound;
}

HWND FindOwnVisibleWindow(LPCSTR lpszClass, LPCSTR lpszCaption)
{
    Search search = {lpszClass, lpszCaption, true, NULL};
    ::EnumWindows(&Visit, (LPARAM)&search);
    return search.hFound;
}

std::string AnswerOwnMessageBox(int nButton)
{
    HWND hBox = NULL;
    // "#32770" is the class of standard dialogs in general, so no other dialog of this process
    // should be showing.
    WaitFor([&] { return (hBox = FindOwnVisibleWindow("#32770", NULL)) != NULL; }, "a message box");
    if (hBox == NULL)
        return std::string();
    // The text is read before the answer is posted, because the box may be gone once its thread
    // handles the command.
    char szText[256] = "";
    ::GetDlgItemTextA(hBox, 0xFFFF, szText, sizeof(szText));
    ::PostMessageA(hBox, WM_COMMAND, nButton, 0);
    return szText;
}

} // namespace testsupport
