// The version records of the client's modules. Every executable and DLL of
// the client carries marker, display name and version text, each ended by a
// zero byte, somewhere in its bytes; the records are found by searching the
// module files, never by loading them.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"

enum
{
    MODULE_MARKER_LENGTH = 51,
    MODULE_NAME_SIZE = 64,      // at most 63 characters kept
    MODULE_VERSION_SIZE = 16,   // at most 15 characters kept
};

struct ModuleVersionRecord
{
    char szMarker[64];
    char szName[MODULE_NAME_SIZE];
    char szVersion[MODULE_VERSION_SIZE];
};

struct ModuleVersionEntry
{
    CString strFile;
    char szVersion[MODULE_VERSION_SIZE];
};

// The marker text shared by all the client's modules. It is put together
// at run time, so that the scanning code itself carries no record.
const char* ModuleVersionMarker();

// The first place in the data where the zero-terminated text occurs.
const BYTE* FindMarker(const BYTE* pData, int nLength, const char* pszText);
// TRUE when the file holds the marker of rec (filled by the caller, or the
// shared one when empty); then the name and the version that follow it.
BOOL ReadModuleVersion(LPCTSTR lpszPath, ModuleVersionRecord* pRecord);
// Every module matching the pattern with a record: mode 1 "name(file)\tversion",
// otherwise the version. FALSE when no file matches.
BOOL ScanModuleVersions(LPCTSTR lpszPattern, CStringArray* pOut, int nMode);
// The same walk into entries the caller owns (ModuleVersionEntry*).
BOOL ScanModuleVersionList(LPCTSTR lpszPattern, CPtrArray* pOut);
