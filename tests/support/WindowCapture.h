// Pictures of windows as the screen shows them, for tests that read what a
// running program draws.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace testsupport {

// The window's pixels (0x00RRGGBB, top row first), read through its window
// DC, or with bFromScreen through the screen DC at the window's rectangle
// (a window of another process). Empty when the window has no area.
std::vector<DWORD> CaptureWindow(HWND hWnd, bool bFromScreen, int& nWidth, int& nHeight);

// Repaints the window (and its children) and waits until its thread has
// painted it: a message sent to the window has come back.
void RepaintAndWait(HWND hWnd);

// Waits until the picture that the function takes stays the same for
// dwQuiet milliseconds: a window past its animation or flash. This thread's
// messages are dispatched meanwhile, so its own windows paint. The last
// picture goes to *pPicture when given.
::testing::AssertionResult WaitForSteadyPicture(const std::function<std::vector<DWORD>()>& capture, DWORD dwQuiet,
                                                const std::string& strWhat, std::vector<DWORD>* pPicture = NULL);

// Repaints the window and writes what the screen shows of it as a PNG, once
// two looks at the screen agree (or after a few tries, for a window that
// keeps changing, such as one with a clock).
void SaveWindowPicture(HWND hWnd, const std::string& strPath);

} // namespace testsupport
