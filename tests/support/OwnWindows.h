// Finding a top-level window of this test process. Tests run side by side
// on one Wine desktop, so FindWindow can return another test's message box
// of the same caption; answering that one leaves our own box waiting.
#pragma once
#include <windows.h>
#include <string>

namespace testsupport {

// The first visible-or-not top-level window of this process with that class
// and caption (either may be NULL for any), or NULL.
HWND FindOwnWindow(LPCSTR lpszClass, LPCSTR lpszCaption);

// The same among the windows that show.
HWND FindOwnVisibleWindow(LPCSTR lpszClass, LPCSTR lpszCaption);

// Waits for a message box of this process to show, answers it with the
// button (IDOK, IDYES...) and gives back its text; empty when none came.
std::string AnswerOwnMessageBox(int nButton = IDOK);

} // namespace testsupport
