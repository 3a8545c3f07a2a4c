// Waiting on the running program from a test: the page frames (MDI
// children) of its main window, the quote board's report table and what
// the screen shows of a child window.
#pragma once
#include <windows.h>
#include "support/WindowCapture.h"
#include <vector>

namespace programwaits {

inline std::vector<HWND> PageFrames(HWND hMain)
{
    std::vector<HWND> frames;
    HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
    for (HWND h = hClient != NULL ? GetWindow(hClient, GW_CHILD) : NULL; h != NULL; h = GetWindow(h, GW_HWNDNEXT))
        frames.push_back(h);
    return frames;
}

// The quote board's report table (it holds the grid and the tab strip).
const UINT TABLE_ID = 101, GRID_ID = 101, TAB_STRIP_ID = 1001;

inline BOOL CALLBACK FindReportTableChild(HWND hWnd, LPARAM lParam)
{
    if (GetDlgCtrlID(hWnd) == (int)TABLE_ID && GetDlgItem(hWnd, TAB_STRIP_ID) != NULL && IsWindowVisible(hWnd))
    {
        *(HWND*)lParam = hWnd;
        return FALSE;
    }
    return TRUE;
}

inline HWND FindReportTable(HWND hMain)
{
    HWND hTable = NULL;
    EnumChildWindows(hMain, FindReportTableChild, (LPARAM)&hTable);
    return hTable;
}

// The pixels of a child window as the screen shows them, read through the
// top-level window's DC and cut to the child's rectangle.
inline std::vector<DWORD> CaptureChild(HWND hMain, HWND hChild, int& nWidth, int& nHeight)
{
    int cxMain = 0, cyMain = 0;
    std::vector<DWORD> main = testsupport::CaptureWindow(hMain, false, cxMain, cyMain);
    RECT rcMain, rcChild, rc;
    GetWindowRect(hMain, &rcMain);
    GetWindowRect(hChild, &rcChild);
    nWidth = nHeight = 0;
    if (main.empty() || !IntersectRect(&rc, &rcMain, &rcChild))
        return std::vector<DWORD>();
    nWidth = rc.right - rc.left;
    nHeight = rc.bottom - rc.top;
    std::vector<DWORD> pixels;
    pixels.reserve((size_t)nWidth * nHeight);
    for (int y = rc.top - rcMain.top; y < rc.bottom - rcMain.top; y++)
        for (int x = rc.left - rcMain.left; x < rc.right - rcMain.left; x++)
            pixels.push_back(main[(size_t)y * cxMain + x]);
    return pixels;
}

} // namespace programwaits
