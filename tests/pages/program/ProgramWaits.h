// Waiting on the running program from a test: the page frames (MDI
// children) of its main window.
#pragma once
#include <windows.h>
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

} // namespace programwaits
