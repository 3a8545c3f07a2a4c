// The files the information browser keeps about items on the local disk:
// the per-service folder Temp\<user>\<service>\ with its read marks
// ("%d.dat", one item caption a line) and item backups ("%d.bak", an
// information file of 256-byte records, newest first), and attachments
// opened as temporary files.
#pragma once
#include "fw/afx.h"
#include "fw/afxtempl.h"
#include "fw/MapStringToPtr.h"
#include "base/InfoItem.h"

// The header of information files this module writes.
#pragma pack(push, 1)
struct InfoFileHeader
{
    char szMagic[8];    // "kqinfo", two zero bytes
    BYTE cMark;         // 127
    BYTE cVersion;      // 1
    short nCount;
    long lCount;

    void Init(int nRecords);
};
#pragma pack(pop)
static_assert(sizeof(InfoFileHeader) == INFO_FILE_HEADER_SIZE, "information file header");

typedef CArray<InfoItem*, InfoItem*> InfoItemArray;

// The per-service folder "<client>Temp\<user>\<service>\", every missing
// level made. Empty for a service number <= 0, an empty user text, or a
// user text that cannot stand as one folder name (IsSafeNameComponent).
CString GetInfoTempDir(int nService, const CString& strUser);
// map[line] = service for every line of the read-mark file; the count, or
// -1 without folder, file or line. An empty user text means the logged-in
// user's number (none when no user is logged in).
int ReadInfoReadMarks(CMapStringToPtr& mapMarks, int nService, const CString& strUser);
// Appends the caption unless it is already a line: 1 when it is there
// afterwards, 0 for an empty caption or a file that cannot be opened, -1
// without folder.
int AddInfoReadMark(const CString& strCaption, int nService, const CString& strUser);
// Writes the items (then, unless bDropOld, the records of the old backup)
// to "%d.bak": the number written; 0 on a size or memory failure; -1 for no
// items, a service <= 0 or no user.
int SaveInfoItemBackup(const InfoItemArray* pItems, int nService, const CString& strUser, BOOL bDropOld);
// Appends a heap copy of each backed-up record (after freeing the array's
// items unless bKeep): the header's count, -1 on any failure.
int LoadInfoItemBackup(InfoItemArray* pItems, int nService, const CString& strUser, BOOL bKeep);
// Writes the data to a new temporary file "attach*.tmp<extension>" and opens
// it with the shell's default verb (g_pfnShellOpenFile): the path. Empty,
// with nothing written, for an extension that may not be opened
// (SafeOpenExtension of the text: the server's file name or ".ext") and on
// failure.
CString OpenDataAsTempFile(const void* pData, int nLength, LPCSTR lpszExtension);
