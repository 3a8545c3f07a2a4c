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

// Whether the windows' threads have come round their message loops with
// nothing left to paint: each window's thread has answered a message sent
// to it (this thread's own windows answer at once) and none of the windows,
// nor a visible child of theirs, has an area waiting for its paint. A thread
// that answered has taken what was sent to it; a paint it still owes shows
// as the area waiting.
bool PaintedThrough(const std::vector<HWND>& windows);

// Waits until the picture that the function takes of the windows is steady:
// a window past its paint, its animation or its flash. Steady is the same
// picture in two looks between which the windows' threads have come round
// their loops with nothing left to paint twice (PaintedThrough), and at
// least dwQuiet milliseconds apart counted from the end of the look that
// first saw the picture to the start of the look that saw it again (the time
// spent taking a picture, in which the window's thread may not have run,
// is no quiet time). A look is taken only after such a round. This thread's
// messages are dispatched meanwhile, so its own windows paint. The last
// picture goes to *pPicture when given.
::testing::AssertionResult WaitForSteadyPicture(const std::vector<HWND>& windows,
                                                const std::function<std::vector<DWORD>()>& capture, DWORD dwQuiet,
                                                const std::string& strWhat, std::vector<DWORD>* pPicture = NULL);
// The same for the picture of one window (and its children).
::testing::AssertionResult WaitForSteadyPicture(HWND hWnd, const std::function<std::vector<DWORD>()>& capture,
                                                DWORD dwQuiet, const std::string& strWhat,
                                                std::vector<DWORD>* pPicture = NULL);

// Repaints the window and writes what the screen shows of it as a PNG, once
// the picture is steady (WaitForSteadyPicture); a failure when it does not
// become so within the wait deadline (the last picture is written then).
void SaveWindowPicture(HWND hWnd, const std::string& strPath);

} // namespace testsupport
