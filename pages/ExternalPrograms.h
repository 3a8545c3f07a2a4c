// Starting an outside program or calling an outside DLL, for the tools
// menu's programs, the information links and the bottom page tabs.
#pragma once
#include "fw/afxwin.h"

// The DLL branch: calls the DLL's GetOutData with the parameters and the
// kind text; null until the information links install it.
typedef int (*OutsideDllCallFn)(LPCSTR lpszFullPath, LPCSTR lpszParameters, LPCSTR lpszKind);
extern OutsideDllCallFn g_pfnCallOutsideDll;

// Outside program (path with leading blanks removed):
// - a ".dll" is called through g_pfnCallOutsideDll by the full path that
//   ResolveOutsideDllPath gives; 0 without parameters, kind text, a loader
//   or an allowed path;
// - a program that already runs (IsSameProgramFile) and has a window that
//   ActivateProcessWindow brings to the front: 33;
// - else ShellExecute "open" (owner the main window, SW_SHOWNORMAL) with
//   the parameters ("无": none) and the folder; ShellExecute's result.
// 0 for an empty path.
int RunExternalProgram(LPCSTR lpszPath, LPCSTR lpszParameters, LPCSTR lpszDirectory, LPCSTR lpszKind);

// The full path of an outside DLL, never looked for along the search path:
// a bare name lies in the program folder (or, when it is not there, in its
// ExternDll folder); a relative path is taken from the program folder. Only
// a DLL directly in the program folder or anywhere under ExternDll\ is
// allowed: empty for any other.
CString ResolveOutsideDllPath(LPCSTR lpszPath);

// Whether a running process's executable (full path) is the program: whole
// paths compared without letter case, or whole file names for a program
// named without a folder ("t.exe" is not "client.exe").
BOOL IsSameProgramFile(LPCSTR lpszRunning, LPCSTR lpszProgram);

// Brings the process's first top-level window that has no parent, a title
// and is visible to the front (restored when minimised): TRUE; FALSE when
// the process has no such window, so that its caller starts it again.
BOOL ActivateProcessWindow(DWORD dwProcessId);

// The link commands 28795-28825 open [system] <id> of the profile: only a
// web address (http://, https://) or an existing file. Whether the value
// may be opened.
BOOL IsOpenableLink(LPCSTR lpszTarget);
BOOL IsLinkCommand(UINT nID);
void RunLinkCommand(UINT nID);
// Grey in a menu while the link may not be opened.
void UpdateLinkCommand(CCmdUI* pCmdUI);
