// Finding the top-level windows of another process (the program a test
// started) by their caption.
#pragma once
#include <windows.h>
#include <vector>

namespace testsupport {

// The shown top-level windows of the process whose caption is the text, in
// the order of the windows from the front.
std::vector<HWND> ShownWindowsCaptioned(DWORD dwProcessId, const char* pszCaption);

// The first of them, or NULL.
HWND ShownWindowCaptioned(DWORD dwProcessId, const char* pszCaption);

} // namespace testsupport
