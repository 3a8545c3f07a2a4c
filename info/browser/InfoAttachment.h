// The attachments of an information item: the records at the end of an
// item's content answer, and the safe opening of a fetched attachment.
#pragma once
#include "fw/afx.h"
#include "fw/afxtempl.h"
#include "base/InfoItem.h"

enum
{
    INFO_ATTACHMENT_RECORD_SIZE = 82,   // an 80-byte file name and two bytes
    INFO_ATTACHMENT_NAME_SIZE = 80,
    INFO_TAGGED_HEADER_SIZE = 70,
    INFO_TAGGED_HEADER_KIND_AT = 9,
    INFO_ATTACHMENT_MAX = 64,
};

#pragma pack(push, 1)
struct InfoAttachmentEntry
{
    long lReserved;
    long lNumber;           // the item's attachment slot at the same position
    BYTE cTag;              // position + 1, bit 0x80 set
    BYTE reserved9[29];
    char szName[80];        // the file name from the content answer
    BYTE cReserved;
};
#pragma pack(pop)
static_assert(sizeof(InfoAttachmentEntry) == 119, "attachment entry");

typedef CArray<InfoAttachmentEntry*, InfoAttachmentEntry*> InfoAttachmentArray;

// Deletes the entries and empties the array.
void FreeInfoAttachments(InfoAttachmentArray& arr);
// Splits an item's content: the attachment records at its end (their count
// is the item's first slot when it has an index number, else its attachment
// count) become entries of the array (freed first), the rest is the text
// followed by "\r\n"; up to two 70-byte tagged headers (kind 1 or 2 at byte
// 9) at the end of the text are cut off and given when asked for. A content
// too short for the records it should carry has no attachments: all of it
// is text. 0 for a missing or empty content, else 1.
int SplitInfoContent(const InfoItem& item, const BYTE* pContent, int nLength, CString& strText,
                     InfoAttachmentArray& arr, CString* pHeader1, CString* pHeader2);

// The extension (with its dot) of a file name from the server when it may
// be opened: letters and digits only, and no program or script kind (exe,
// com, bat, cmd, scr, pif, js, jse, vbs, vbe, wsf, wsh, hta, msi, msp, lnk,
// cpl, reg, ps1, inf). Empty when the file must not be opened.
CString SafeOpenExtension(const CString& strFileName);

// Whether a program is registered under HKEY_CLASSES_ROOT for the file's
// extension: the extension's key names a file kind that has an open
// command, or the extension's key has one itself.
BOOL IsFileTypeRegistered(const CString& strFileName);

// The one way the information browser opens a file with the shell (path,
// verb); tests replace it. Returns the shell's result (> 32 on success).
typedef INT_PTR (*ShellOpenFn)(LPCSTR lpszPath, LPCSTR lpszVerb);
extern ShellOpenFn g_pfnShellOpenFile;
