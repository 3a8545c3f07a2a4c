// Driving the running program's windows from a test: the keyboard wizard of
// a page frame, the page frames and their largest child (the page's view),
// and pictures of windows as the screen shows them.
#pragma once
#include <windows.h>
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace programwindows {

inline std::vector<HWND> PageFrames(HWND hMain)
{
    std::vector<HWND> frames;
    HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
    for (HWND h = hClient != NULL ? GetWindow(hClient, GW_CHILD) : NULL; h != NULL; h = GetWindow(h, GW_HWNDNEXT))
        frames.push_back(h);
    return frames;
}

// The text of a control of another process (asked of the control itself).
inline std::string ControlText(HWND hWnd)
{
    char szText[256] = "";
    if (hWnd != NULL)
        SendMessageA(hWnd, WM_GETTEXT, sizeof(szText), (LPARAM)szText);
    return szText;
}

inline HWND WizardPopup(DWORD dwProcessId)
{
    HWND hPopup = NULL;
    while ((hPopup = FindWindowExA(NULL, hPopup, "ZizeDavWizard", NULL)) != NULL)
    {
        DWORD dwPid = 0;
        GetWindowThreadProcessId(hPopup, &dwPid);
        if (dwPid == dwProcessId)
            return hPopup;
    }
    return NULL;
}

// Types the text into the wizard of the window (its first character opens
// the wizard), chooses the list entry that begins with the entry's text and
// a blank (or, with an empty entry text, the first entry) and presses Enter.
// The wizard's popup belongs to the window that opened it: a popup still
// shown from an earlier choice (its Enter not yet taken) is waited out
// first, and the first character goes once, to the window shown and
// enabled. The choice is made once the popup has taken this Enter (it
// hides before it hands the entry to its window).
inline testing::AssertionResult ChooseInWizard(DWORD dwProcessId, HWND hTarget, const char* pszText,
                                              const char* pszEntry)
{
    HWND hPopup = NULL;
    const testing::AssertionResult earlier = testsupport::WaitFor([&] {
        hPopup = WizardPopup(dwProcessId);
        return hPopup == NULL || !IsWindowVisible(hPopup);
    }, "the wizard's popup of an earlier choice to close");
    if (!earlier)
        return earlier;
    const testing::AssertionResult ready = testsupport::WaitFor(
        [&] { return IsWindowVisible(hTarget) && IsWindowEnabled(hTarget); }, "the window to type into shown and enabled");
    if (!ready)
        return ready;
    PostMessageA(hTarget, WM_CHAR, (BYTE)pszText[0], 1);
    // The popup writes the typed character into its edit before the text
    // is replaced here.
    const char szFirst[2] = {pszText[0], '\0'};
    const testing::AssertionResult opened = testsupport::WaitFor([&] {
        return (hPopup = WizardPopup(dwProcessId)) != NULL && IsWindowVisible(hPopup) &&
               ControlText(GetDlgItem(hPopup, 100)) == szFirst;
    }, std::string("the wizard popup with the typed character ") + szFirst);
    if (!opened)
        return opened;
    // The list is asked for its entries of the text until the program's
    // market list has reached it.
    const testing::AssertionResult chosen = testsupport::WaitFor([&] {
        HWND hEdit = GetDlgItem(hPopup, 100);
        HWND hList = GetDlgItem(hPopup, 101);
        SendMessageA(hEdit, WM_SETTEXT, 0, (LPARAM)pszText);
        SendMessageA(hPopup, WM_COMMAND, MAKEWPARAM(100, EN_CHANGE), (LPARAM)hEdit);
        const int nCount = (int)SendMessageA(hList, LB_GETCOUNT, 0, 0);
        // Items are read as wide text: the popup's list answers in UTF-16.
        const std::wstring strWanted(pszEntry, pszEntry + strlen(pszEntry));
        for (int i = 0; i < nCount; i++)
        {
            wchar_t szItem[128] = L"";
            if ((int)SendMessageW(hList, LB_GETTEXTLEN, i, 0) >= (int)(sizeof(szItem) / sizeof(szItem[0])))
                continue;
            SendMessageW(hList, LB_GETTEXT, i, (LPARAM)szItem);
            if (strWanted.empty() || std::wstring(szItem).compare(0, strWanted.size() + 1, strWanted + L" ") == 0)
            {
                SendMessageA(hList, LB_SETCURSEL, i, 0);
                PostMessageA(hEdit, WM_KEYDOWN, VK_RETURN, 0);
                return true;
            }
        }
        return false;   // the market list is still on its way
    }, std::string("the wizard entry ") + pszEntry + " for " + pszText);
    if (!chosen)
        return chosen;
    return testsupport::WaitFor([&] { return !IsWindowVisible(hPopup); },
                                std::string("the wizard to take the entry ") + pszEntry + " for " + pszText);
}

// The pixels of a window as it shows on the screen.
struct Shot
{
    int nWidth = 0, nHeight = 0;
    std::vector<DWORD> pixels;   // 0x00RRGGBB
    DWORD At(int x, int y) const { return pixels[(size_t)y * nWidth + x]; }
    int Count(DWORD dwColor) const
    {
        int n = 0;
        for (DWORD dw : pixels)
            n += dw == dwColor ? 1 : 0;
        return n;
    }
    // The pixels of the colour in the columns [xFrom, xTo).
    int CountIn(DWORD dwColor, int xFrom, int xTo) const
    {
        int n = 0;
        for (int y = 0; y < nHeight; y++)
            for (int x = xFrom < 0 ? 0 : xFrom; x < xTo && x < nWidth; x++)
                n += At(x, y) == dwColor ? 1 : 0;
        return n;
    }
    // The rightmost pixel of the colour outside the rows it fills more than
    // half of (the white divider bars span the page); -1 when none.
    int RightmostOf(DWORD dwColor) const
    {
        std::vector<bool> bar(nHeight, false);
        for (int y = 0; y < nHeight; y++)
        {
            int n = 0;
            for (int x = 0; x < nWidth; x++)
                n += At(x, y) == dwColor;
            bar[y] = n > nWidth / 2;
        }
        for (int x = nWidth - 1; x >= 0; x--)
            for (int y = 0; y < nHeight; y++)
                if (!bar[y] && At(x, y) == dwColor)
                    return x;
        return -1;
    }
};

// What the screen shows of the window (another process's window: its own
// window DC would read nothing here).
inline Shot Capture(HWND hWnd)
{
    Shot shot;
    shot.pixels = testsupport::CaptureWindow(hWnd, true, shot.nWidth, shot.nHeight);
    return shot;
}

struct LargestSearch
{
    HWND hBest;
    long lArea;
};

inline BOOL CALLBACK TakeLarger(HWND hWnd, LPARAM lParam)
{
    LargestSearch* pSearch = (LargestSearch*)lParam;
    RECT rc;
    if (IsWindowVisible(hWnd) && GetWindowRect(hWnd, &rc))
    {
        const long lArea = (long)(rc.right - rc.left) * (rc.bottom - rc.top);
        if (lArea >= pSearch->lArea)
        {
            pSearch->lArea = lArea;
            pSearch->hBest = hWnd;
        }
    }
    return TRUE;
}

// The largest visible descendant window of the frame: the page's view.
inline HWND LargestChild(HWND hFrame)
{
    LargestSearch search = {NULL, 0};
    EnumChildWindows(hFrame, TakeLarger, (LPARAM)&search);
    return search.hBest;
}

struct RightSideSearch
{
    LONG lLeft;
    HWND hBest;
    long lArea;
};

inline BOOL CALLBACK TakeLargerOnTheRight(HWND hWnd, LPARAM lParam)
{
    RightSideSearch* pSearch = (RightSideSearch*)lParam;
    RECT rc;
    if (IsWindowVisible(hWnd) && GetWindowRect(hWnd, &rc) && rc.left >= pSearch->lLeft)
    {
        const long lArea = (long)(rc.right - rc.left) * (rc.bottom - rc.top);
        if (lArea > pSearch->lArea)
        {
            pSearch->lArea = lArea;
            pSearch->hBest = hWnd;
        }
    }
    return TRUE;
}

// The side panel beside a page's view: the largest visible window of the
// main window right of the view.
inline HWND SidePanelOf(HWND hMain, HWND hView)
{
    RECT rcView;
    if (hView == NULL || !GetWindowRect(hView, &rcView))
        return NULL;
    RightSideSearch search = {rcView.right, NULL, 0};
    EnumChildWindows(hMain, TakeLargerOnTheRight, (LPARAM)&search);
    return search.hBest;
}

} // namespace programwindows
