// The crash report of an unhandled structured exception: ERRORLOG.TXT (the
// fault, the system, the registers, the code bytes, the stack and the
// loaded modules) and the minidump CRASH.DMP in the current folder, and the
// crash-report program Reporter.exe beside the executable.
//
// The writer takes no heap: the report goes through one static buffer, and
// memory that may be unreadable is read with ReadProcessMemory.
#pragma once
#include <windows.h>

// Writes the report and, with bStartReporter, starts Reporter.exe (by its
// full path) with the program's file name in quotes; the exception
// filter's verdict: nHandledResult when the report program was started,
// else 0 (continue the search). A folder where ERRORLOG.TXT cannot be
// created gives 0 and nothing else.
long WriteCrashReport(EXCEPTION_POINTERS* pExceptionInfo, LPCSTR lpszLocation, BOOL bStartReporter,
                      long nHandledResult);
// The minidump of this process into the file (dbghelp's MiniDumpWriteDump,
// loaded at run time from the system folder); FALSE when it cannot be
// written. Without exception pointers a breakpoint exception is raised and
// its own pointers are written.
BOOL WriteCrashDump(HANDLE hFile, EXCEPTION_POINTERS* pExceptionInfo);

// "an Access Violation" and the other names of exception codes.
LPCSTR GetExceptionName(DWORD dwCode);
// The Windows version's name and number from the version numbers: NT 5.1
// "Windows XP" (104), NT 6.1 "unknown Windows version" (0) ...
LPCSTR WindowsVersionNameOf(DWORD dwPlatform, DWORD dwMajor, DWORD dwMinor, DWORD dwBuild, int* pnNumber);
// GetVersionExA into the name, number and "%u.%u.%u" version text; 0 when an
// output is missing or the version cannot be read (name "unknown Windows
// version", number 0), else 1.
int GetWindowsVersionName(char* pszName, int nNameSize, int* pnNumber, char* pszVersion, int nVersionSize);
// "month/day/year hh:mm:ss" of the local time of the file time (even
// seconds); empty when a conversion fails.
void FormatFileTime(char* pszOut, const FILETIME* pTime);
