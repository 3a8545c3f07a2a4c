// Waiting on the running program from a test: a condition polled within a
// bound, and the page frames (MDI children) of its main window.
#pragma once
#include <windows.h>
#include <functional>
#include <vector>

namespace programwaits {

inline bool WaitUntil(const std::function<bool()>& condition, DWORD dwMilliseconds)
{
    for (DWORD dwStart = GetTickCount(); GetTickCount() - dwStart < dwMilliseconds; Sleep(50))
    {
        if (condition())
            return true;
    }
    return condition();
}

inline std::vector<HWND> PageFrames(HWND hMain)
{
    std::vector<HWND> frames;
    HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
    for (HWND h = hClient != NULL ? GetWindow(hClient, GW_CHILD) : NULL; h != NULL; h = GetWindow(h, GW_HWNDNEXT))
        frames.push_back(h);
    return frames;
}

} // namespace programwaits
