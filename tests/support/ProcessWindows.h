// Finding the top-level windows of another process (the program a test
// started) by their caption, and the processes this one started.
#pragma once
#include <windows.h>
#include <vector>

namespace testsupport {

// The shown top-level windows of the process whose caption is the text, in
// the order of the windows from the front.
std::vector<HWND> ShownWindowsCaptioned(DWORD dwProcessId, const char* pszCaption);

// The first of them, or NULL.
HWND ShownWindowCaptioned(DWORD dwProcessId, const char* pszCaption);

// The number of processes that this process started and that still run,
// of that file name when one is given (-1 when the system's list of
// processes cannot be read). A program is
// started within the call that starts it: right after a call that must not
// start one, none runs, and none has run and ended unless it left a trace.
int RunningChildProcesses(const char* pszFile = NULL);

} // namespace testsupport
