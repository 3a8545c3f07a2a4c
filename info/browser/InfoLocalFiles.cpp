// The information browser's local files: read marks, item backups and
// attachments opened as temporary files.
//
// Everything read here comes from disk the user (or another program) can
// change: sizes are checked before records are taken, and the folder is
// made only from a service number and a user text that can stand as one
// folder name.
#include "info/browser/InfoLocalFiles.h"
#include "info/browser/InfoAttachment.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "fw/File.h"
#include <shellapi.h>
#include <string.h>
#include <vector>

namespace {

const char MAGIC[] = "kqinfo";
const char LINE_END[] = "\r\n";
// Stays below 2^31, so a size that passed this limit can be cast to int or UINT without loss.
const long long MAX_BACKUP_SIZE = 0x7FFFFFF0;

// The user text, or the logged-in user's number when it is empty (empty
// when no user is logged in).
CString UserOrLoggedIn(const CString& strUser)
{
    if (!strUser.IsEmpty())
        return strUser;
    CUserServiceInfo* pInfo = GetUserServiceInfo();
    CString strNumber;
    if (pInfo != NULL && pInfo->m_lUserId > 0)
        strNumber.Format("%ld", pInfo->m_lUserId);
    return strNumber;
}

// The service number names both the folder and the file: service 7 of user 123 with "%d.dat" gives
// Temp\123\7\7.dat. The folder is made on the way, even when the caller only wants to read.
CString ServiceFile(int nService, const CString& strUser, LPCSTR lpszFormat)
{
    const CString strDir = GetInfoTempDir(nService, UserOrLoggedIn(strUser));
    if (strDir.IsEmpty())
        return CString();
    CString strName;
    strName.Format(lpszFormat, nService);
    return strDir + strName;
}

// The whole file, or FALSE when it cannot be opened.
BOOL ReadWholeFile(const CString& strPath, std::vector<BYTE>& bytes)
{
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone))
        return FALSE;
    const ULONGLONG nLength = file.GetLength();
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (nLength > (ULONGLONG)MAX_BACKUP_SIZE)
        return FALSE;
    bytes.assign((size_t)nLength, 0);
    const UINT nRead = nLength > 0 ? file.Read(bytes.data(), (UINT)nLength) : 0;
    // A short read shrinks the buffer to the bytes that came. An empty file is still a success,
    // with no bytes.
    bytes.resize(nRead);
    return TRUE;
}

// Whether the bytes are an information file of whole records.
bool IsBackupImage(const std::vector<BYTE>& bytes)
{
    // The size test comes first so that byte 8, the header's cMark, exists. With a 16-byte header
    // and 256-byte records, 16 + 3 * 256 = 784 bytes pass and 785 do not.
    return bytes.size() >= INFO_FILE_HEADER_SIZE && bytes[8] == INFO_ITEM_FULL_KIND
        && (bytes.size() - INFO_FILE_HEADER_SIZE) % INFO_INDEX_RECORD_SIZE == 0;
}

} // namespace

void InfoFileHeader::Init(int nRecords)
{
    memset(this, 0, sizeof(*this));
    // Copies the six letters without their ending zero; the memset has already supplied the last
    // two bytes.
    memcpy(szMagic, MAGIC, sizeof(MAGIC) - 1);
    cMark = INFO_ITEM_FULL_KIND;
    cVersion = 1;
    // The short holds counts up to 32767; lCount carries the full number and is the one
    // LoadInfoItemBackup returns.
    nCount = (short)nRecords;
    lCount = nRecords;
}

CString GetInfoTempDir(int nService, const CString& strUser)
{
    // The user text becomes a level of the path, so it is checked before the path is built and
    // before any folder is made.
    if (nService <= 0 || strUser.IsEmpty() || !IsSafeNameComponent(strUser))
        return CString();
    CString strDir;
    strDir.Format("%sTemp\\%s\\%d\\", (LPCSTR)GetAppDir(), (LPCSTR)strUser, nService);
    if (!MakeDir(strDir, TRUE))
        return CString();
    return strDir;
}

int ReadInfoReadMarks(CMapStringToPtr& mapMarks, int nService, const CString& strUser)
{
    // Cleared before anything can fail, so a result of -1 leaves an empty map and not the marks of
    // an earlier call.
    mapMarks.RemoveAll();
    const CString strPath = ServiceFile(nService, strUser, "%d.dat");
    std::vector<BYTE> bytes;
    if (strPath.IsEmpty() || !ReadWholeFile(strPath, bytes) || bytes.empty())
        return -1;
    const CString strText((LPCSTR)bytes.data(), (int)bytes.size());
    CStringArray arrLines;
    if (SplitString(strText, LINE_END, arrLines) < 1)
        return -1;
    for (INT_PTR i = 0; i < arrLines.GetSize(); i++)
        if (!arrLines[i].IsEmpty())
            mapMarks.SetAt(arrLines[i], (void*)(INT_PTR)nService);
    return mapMarks.GetCount() > 0 ? (int)mapMarks.GetCount() : -1;
}

int AddInfoReadMark(const CString& strCaption, int nService, const CString& strUser)
{
    if (strCaption.IsEmpty())
        return 0;
    const CString strPath = ServiceFile(nService, strUser, "%d.dat");
    if (strPath.IsEmpty())
        return -1;
    CMapStringToPtr mapMarks;
    void* pValue = NULL;
    // A caption already in the file returns here and the file is not touched.
    if (ReadInfoReadMarks(mapMarks, nService, strUser) > 0 && mapMarks.Lookup(strCaption, pValue))
        return 1;
    CFile file;
    // modeNoTruncate keeps the existing lines while modeCreate makes a missing file. Without it
    // each new mark would wipe out the others.
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareDenyNone))
        return 0;
    file.SeekToEnd();
    const CString strLine = strCaption + LINE_END;
    file.Write((LPCSTR)strLine, strLine.GetLength());
    file.Close();
    return 1;
}

int SaveInfoItemBackup(const InfoItemArray* pItems, int nService, const CString& strUser, BOOL bDropOld)
{
    // Unlike the read marks, backups need an explicit user: the logged-in number is not used in
    // place of an empty text.
    if (pItems == NULL || pItems->GetSize() == 0 || nService <= 0 || strUser.IsEmpty())
        return -1;
    const CString strPath = ServiceFile(nService, strUser, "%d.bak");
    if (strPath.IsEmpty())
        return -1;
    std::vector<BYTE> old;
    // An old file that is unreadable or not made of whole records counts as no old backup, and the
    // new items then replace it.
    if (bDropOld || !ReadWholeFile(strPath, old) || !IsBackupImage(old))
        old.clear();
    const long long nOld = old.empty() ? 0 : (long long)(old.size() - INFO_FILE_HEADER_SIZE) / INFO_INDEX_RECORD_SIZE;
    const long long nTotal = (long long)pItems->GetSize() + nOld;
    // Worked out in long long so that the limit is tested on the true size. Three new and two old
    // records give 16 + 256 * 5 = 1296 bytes.
    const long long nSize = INFO_FILE_HEADER_SIZE + INFO_INDEX_RECORD_SIZE * nTotal;
    if (nSize >= MAX_BACKUP_SIZE)
        return 0;
    std::vector<BYTE> image;
    try
    {
        image.assign((size_t)nSize, 0);
    }
    catch (...)
    {
        // The file has not been opened for writing yet, so a failed allocation leaves the old
        // backup as it was.
        return 0;
    }
    BYTE* p = image.data() + INFO_FILE_HEADER_SIZE;
    // p moves on for a NULL item too. Its record stays zero, and the number of records still
    // agrees with the header.
    for (INT_PTR i = 0; i < pItems->GetSize(); i++, p += INFO_INDEX_RECORD_SIZE)
        if (pItems->GetAt(i) != NULL)
            memcpy(p, pItems->GetAt(i), INFO_INDEX_RECORD_SIZE);
    // p now stands just behind the new records, which is what puts the newest first.
    if (nOld > 0)
        memcpy(p, old.data() + INFO_FILE_HEADER_SIZE, (size_t)(nOld * INFO_INDEX_RECORD_SIZE));
    InfoFileHeader header;
    header.Init((int)nTotal);
    memcpy(image.data(), &header, sizeof(header));
    CFile file;
    // Opening empties the file. The old records are already part of the image, so they survive the
    // rewrite.
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone))
        return 0;
    file.Write(image.data(), (UINT)image.size());
    file.Close();
    return (int)nTotal;
}

int LoadInfoItemBackup(InfoItemArray* pItems, int nService, const CString& strUser, BOOL bKeep)
{
    if (pItems == NULL || nService <= 0 || strUser.IsEmpty())
        return -1;
    const CString strPath = ServiceFile(nService, strUser, "%d.bak");
    std::vector<BYTE> bytes;
    if (strPath.IsEmpty() || !ReadWholeFile(strPath, bytes) || !IsBackupImage(bytes))
        return -1;
    // The file has been read and checked by now, so a failed load leaves the caller's items alone.
    // Without bKeep the array's items are deleted here, and pointers to them held elsewhere go
    // stale.
    if (!bKeep)
    {
        for (INT_PTR i = 0; i < pItems->GetSize(); i++)
            delete pItems->GetAt(i);
        pItems->RemoveAll();
    }
    InfoFileHeader header;
    memcpy(&header, bytes.data(), sizeof(header));
    // The loop runs on the count that the file size proves, not on the header's, so a wrong lCount
    // cannot lead it past the buffer. That lCount is only returned.
    const size_t nRecords = (bytes.size() - INFO_FILE_HEADER_SIZE) / INFO_INDEX_RECORD_SIZE;
    for (size_t i = 0; i < nRecords; i++)
    {
        InfoItem* pItem = new InfoItem;
        memcpy(pItem, bytes.data() + INFO_FILE_HEADER_SIZE + i * INFO_INDEX_RECORD_SIZE, sizeof(InfoItem));
        pItems->Add(pItem);
    }
    return header.lCount;
}

CString OpenDataAsTempFile(const void* pData, int nLength, LPCSTR lpszExtension)
{
    // Downloaded files are opened only as kinds that are not programs.
    const CString strExtension = lpszExtension != NULL ? SafeOpenExtension(lpszExtension) : CString();
    // Refused before a temporary name is made, so nothing is left on disk.
    if (strExtension.IsEmpty())
        return CString();
    char szDir[MAX_PATH] = {0};
    char szName[MAX_PATH] = {0};
    // With 0 as its number the call creates an empty file to reserve a unique name, and uses just
    // the first three letters of the prefix. The data goes to a second file, that name plus the
    // extension, such as att1A2B.tmp.pdf; the empty one is then deleted.
    if (GetTempPathA(MAX_PATH, szDir) == 0 || GetTempFileNameA(szDir, "attach", 0, szName) == 0)
        return CString();
    CString strPath = szName;
    strPath += strExtension;
    CFile file;
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite))
        return CString();
    if (pData != NULL && nLength > 0)
        file.Write(pData, (UINT)nLength);
    file.Close();
    ::DeleteFileA(szName);
    // The data file is closed by now, so the program that opens it finds it complete. The shell's
    // result is not looked at: the path is returned even when no program took the file.
    if (g_pfnShellOpenFile != NULL)
        g_pfnShellOpenFile(strPath, NULL);
    return strPath;
}
