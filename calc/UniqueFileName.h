// File names for storing something under a name proposed from outside (a
// downloaded file): a name that is not a plain file name becomes "临时.tmp";
// an existing name is numbered ("report.txt" → "report1.txt", ...).
#pragma once
#include "fw/afx.h"

// The name to use: never a path (no folder part, no drive, no device name),
// never one that exists (tested as given, so relative to the current folder).
CString MakeUniqueFileName(const CString& strProposed);
// Base name and extension (without its dot) of a file name; a name that is
// not usable gives "临时" and "tmp".
CString SplitFileName(const CString& strName, CString& strExtension);
// Whether the name can be used as it stands.
bool IsUsableFileName(const CString& strName);
