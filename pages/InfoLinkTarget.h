// The target of an information link (the text before its first ";"): the
// placeholders filled in, and the programs of "EXE" and "Extern" links
// placed under the client folder.
#pragma once
#include "fw/afx.h"

// What the address bars, the run log and the favourites show of a password.
#define LINK_PASSWORD_MASK "******"

// The first "%%USER" and the first "%%PASSWORD" (any letter case) replaced
// by the user id and the password, then the first "%s" by the stock code
// when one is given. Everything is replaced as plain text: the target is
// never used as a format, so "%n" or a second "%s" stay as they are.
CString SubstituteLinkTarget(const CString& strTarget, const CString& strUser, const CString& strPassword,
                             const CString& strStockCode);

// The same with the password shown as LINK_PASSWORD_MASK.
CString LinkTargetForDisplay(const CString& strTarget, const CString& strUser, const CString& strStockCode);

// The program of an "EXE" link (the target under the client folder) or of
// an "Extern" link (the target without its drive under the client folder),
// as a full path. Empty when the program would lie outside the client
// folder ("..", a drive or a share in an "EXE" target, a stream name) or
// the target is empty. strClientDir ends with a backslash.
CString ResolveInfoLinkProgram(const CString& strClientDir, const CString& strTarget, BOOL bExtern);

// Whether the path lies inside the folder, compared without letter case
// after "." and ".." are resolved; never when a name of the resolved path
// ends with a dot or a blank (the system may read "..." as ".." later).
BOOL IsPathInsideFolder(const CString& strFolder, const CString& strPath);

// Whether a folder or file name of the path ends with a dot or a blank
// (".", "..", "...", "x."): names the system shortens or reads as "." or
// "..", so that a path holding one can mean another place when it is used.
BOOL HasDottedName(const CString& strPath);
