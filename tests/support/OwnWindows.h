// Finding a top-level window of this test process. Tests run side by side
// on one Wine desktop, so FindWindow can return another test's message box
// of the same caption; answering that one leaves our own box waiting.
#pragma once
#include <windows.h>

namespace testsupport {

// The first visible-or-not top-level window of this process with that class
// and caption (either may be NULL for any), or NULL.
HWND FindOwnWindow(LPCSTR lpszClass, LPCSTR lpszCaption);

} // namespace testsupport
