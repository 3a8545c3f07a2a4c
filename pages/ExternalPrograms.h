// Starting an outside program or calling an outside DLL, for the tools
// menu's programs, the information links and the bottom page tabs.
#pragma once
#include "fw/afxwin.h"

// The DLL branch: calls the DLL's GetOutData with the parameters and the
// kind text; null until the information links install it.
typedef int (*OutsideDllCallFn)(LPCSTR lpszFullPath, LPCSTR lpszParameters, LPCSTR lpszKind);
extern OutsideDllCallFn g_pfnCallOutsideDll;

// Outside program (path with leading blanks removed):
// - a ".dll" is called through g_pfnCallOutsideDll, always by its full
//   path: a path without a drive or network share is taken in the program
//   folder, never looked for along the search path; 0 without parameters,
//   kind text or a loader;
// - a program that already runs (its executable's path, in lower case,
//   found inside the lower-cased path) has its window brought to the
//   front: 33;
// - else ShellExecute "open" (owner the main window, SW_SHOWNORMAL) with
//   the parameters ("无": none) and the folder; ShellExecute's result.
// 0 for an empty path.
int RunExternalProgram(LPCSTR lpszPath, LPCSTR lpszParameters, LPCSTR lpszDirectory, LPCSTR lpszKind);

// The link commands 28795-28825 open [system] <id> of the profile: only a
// web address (http://, https://) or an existing file. Whether the value
// may be opened.
BOOL IsOpenableLink(LPCSTR lpszTarget);
BOOL IsLinkCommand(UINT nID);
void RunLinkCommand(UINT nID);
// Grey in a menu while the link may not be opened.
void UpdateLinkCommand(CCmdUI* pCmdUI);
