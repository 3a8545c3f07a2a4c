// The downloaded update of the program: "<program folder>Setup.EXE", run
// only when it is the file the download declared.
#pragma once
#include <windows.h>

// Runs the downloaded setup program when its SHA-256 equals the declared
// digest (64 hexadecimal digits, as the download reported them): its
// modification time becomes now, it is started by its full path with the
// parameter "/" + the program's own file name (shell open, normal window,
// the program folder as working folder), and only once it has started the
// application's exit command is posted to hFrame; TRUE. The file stays
// open (writers shut out) from the check until it has started. A missing
// file, a malformed or different digest or a failed start runs nothing
// and keeps the program running: the prompt window and the run log say
// why; FALSE.
BOOL RunDownloadedSetup(HWND hFrame, LPCSTR lpszDeclaredDigest);

// The text the prompt window and the run log get when the setup program
// is not run.
#define SETUP_REFUSED_TEXT "升级程序Setup.EXE未通过校验,没有运行。"
