// Starting an outside program or calling an outside DLL, for the tools
// menu's programs, the information links and the bottom page tabs.
#pragma once
#include "fw/afxwin.h"

// The record an outside DLL's GetOutData receives with the call.
struct OutsideDllCall
{
    LPCSTR lpszPath;
    LPCSTR lpszParameters;
    LPCSTR lpszKind;
};

// The DLL branch: the DLL's GetOutData (its loader kept by full path,
// loaded once) with the parameters as input text, the call's record and the
// kind text as a number; 0 when the DLL or its export is missing. A test may
// put its own in.
typedef int (*OutsideDllCallFn)(LPCSTR lpszFullPath, LPCSTR lpszParameters, LPCSTR lpszKind);
extern OutsideDllCallFn g_pfnCallOutsideDll;

// Outside program (path with leading blanks removed):
// - a ".dll" is called through g_pfnCallOutsideDll by the full path that
//   ResolveOutsideDllPath gives; 0 without parameters, kind text, a loader
//   or an allowed path;
// - a program that already runs and has a window that
//   CProgramLauncher::ActivateProcessWindow brings to the front: 33; it
//   runs when the process this function started for the same path is
//   still there (FindStartedProgram), or when a process of the program's
//   file runs (CProgramLauncher::FindRunningProgram);
// - else the shell's "open" (owner the main window, SW_SHOWNORMAL, no box
//   of the shell's on failure) with the parameters ("无": none) and the
//   folder; the process it started is remembered for the path; the shell's
//   result (32 or less: failed).
// 0 for an empty path.
int RunExternalProgram(LPCSTR lpszPath, LPCSTR lpszParameters, LPCSTR lpszDirectory, LPCSTR lpszKind);

// The id of the process RunExternalProgram last started for the path (the
// same text, whatever its case) while that process has not ended; 0
// otherwise. The started process's handle is kept, so its id cannot pass to
// another process meanwhile. It finds a program started
// through a document, a shortcut or a batch file, whose process has
// another name than the path.
DWORD FindStartedProgram(LPCSTR lpszPath);

// The full path of an outside DLL, never looked for along the search path:
// a bare name lies in the program folder (or, when it is not there, in its
// ExternDll folder); a relative path is taken from the program folder. Only
// a DLL directly in the program folder or anywhere under ExternDll\ is
// allowed: empty for any other.
CString ResolveOutsideDllPath(LPCSTR lpszPath);

// The link commands 28795-28825 open [system] <id> of the profile: only a
// web address (http://, https://) or an existing file. Whether the value
// may be opened.
BOOL IsOpenableLink(LPCSTR lpszTarget);
BOOL IsLinkCommand(UINT nID);
void RunLinkCommand(UINT nID);
// Grey in a menu while the link may not be opened.
void UpdateLinkCommand(CCmdUI* pCmdUI);
