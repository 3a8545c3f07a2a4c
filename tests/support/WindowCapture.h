// Pictures of windows as the screen shows them, for tests that read what a
// running program draws.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace testsupport {

// The window's pixels (0x00RRGGBB, top row first), read through its window
// DC, or with bFromScreen through the screen DC at the window's rectangle
// (a window of another process). Empty when the window has no area.
std::vector<DWORD> CaptureWindow(HWND hWnd, bool bFromScreen, int& nWidth, int& nHeight);

// Repaints the window (and its children), waits a moment and writes what the
// screen shows of it as a PNG.
void SaveWindowPicture(HWND hWnd, const std::string& strPath);

} // namespace testsupport
