// Ending a process of this program (another running copy, or the program
// itself) and the diagnostic log that records it.
#pragma once
#include "fw/afx.h"

// The diagnostic log's file; empty in the program, so nothing is stored.
extern CString g_strDiagnosticLogPath;

// Appends the text (nLength bytes) to the file, emptied first when it is
// longer than 3 MiB; with bTimeLine a "时间:YYYY-MM-DD hh:mm:ss" line comes
// before it and CR LF after it. The caller's buffer is zeroed over nLength
// afterwards. No path, no text or a length of 0 or less: nothing happens;
// a file that cannot be opened is skipped.
void AppendDiagnosticLog(LPCSTR lpszPath, char* pText, int nLength, BOOL bTimeLine);

// Terminates the process (0: another running copy of this executable)
// with exit code 0; TRUE when it was terminated. For the own process it
// does not return. Each outcome is logged with a time line.
BOOL ForceExitProcess(DWORD dwProcessId);
