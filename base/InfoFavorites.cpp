// Information favourites.
#include "base/InfoFavorites.h"
#include "base/InfoSourceText.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "fw/File.h"
#include <string.h>

namespace {

const char DEFAULT_FOLDER[] = "Favorites";

// Identity of two items: title without regard to case, date and the field
// at 7.
bool SameItem(const InfoIndexRecord& a, const InfoIndexRecord& b)
{
    const CString strA = TextOfField(a.szTitle, sizeof(a.szTitle));
    const CString strB = TextOfField(b.szTitle, sizeof(b.szTitle));
    long lDateA, lDateB, lTimeA, lTimeB;
    // The record is packed, so the date starts at byte 3 and the next long at byte 7; memcpy reads
    // both without needing alignment.
    memcpy(&lDateA, (const BYTE*)&a + 3, 4);
    memcpy(&lDateB, (const BYTE*)&b + 3, 4);
    memcpy(&lTimeA, (const BYTE*)&a + 7, 4);
    memcpy(&lTimeB, (const BYTE*)&b + 7, 4);
    return lDateA == lDateB && lTimeA == lTimeB && strA.CompareNoCase(strB) == 0;
}

// Accepts a relative path of one or more levels. Parts are compared whole, so "a..b" passes while
// "a\..\b" is refused. Empty parts, as after a trailing backslash, pass here and are skipped when
// GetInfoFavoritesDir builds the path.
bool IsPlainSubFolder(const CString& strFolder)
{
    if (strFolder.IsEmpty() || strFolder[0] == '\\' || strFolder[0] == '/' || strFolder.Find(':') >= 0)
        return false;
    CString strParts = strFolder;
    strParts.Replace('/', '\\');
    int nStart = 0;
    while (nStart <= strParts.GetLength())
    {
        int nEnd = strParts.Find('\\', nStart);
        if (nEnd < 0)
            nEnd = strParts.GetLength();
        const CString strPart = strParts.Mid(nStart, nEnd - nStart);
        if (strPart == "." || strPart == "..")
            return false;
        nStart = nEnd + 1;
    }
    return true;
}

} // namespace

CString GetInfoFavoritesDir(LPCSTR lpszSubFolder)
{
    CString strFolder = lpszSubFolder != NULL ? lpszSubFolder : "";
    if (!IsPlainSubFolder(strFolder))
        strFolder = DEFAULT_FOLDER;
    strFolder.Replace('/', '\\');
    CString strPath = GetSysPath(SYSPATH_INFODATA);
    ::CreateDirectoryA(strPath, NULL);
    // CreateDirectoryA makes one level per call, so a parent has to exist before its child: "a/b"
    // makes "a\" and then "a\b\". A level that is already there makes the call fail, which does no
    // harm.
    int nStart = 0;
    while (nStart < strFolder.GetLength())
    {
        int nEnd = strFolder.Find('\\', nStart);
        if (nEnd < 0)
            nEnd = strFolder.GetLength();
        if (nEnd > nStart)
        {
            strPath += strFolder.Mid(nStart, nEnd - nStart) + "\\";
            ::CreateDirectoryA(strPath, NULL);
        }
        nStart = nEnd + 1;
    }
    return strPath;
}

// nCount is written only on success and for an empty file, where it becomes 0. The other NULL
// returns leave it as it was, so callers test the pointer before they use the count.
InfoFavoriteRecord* LoadInfoFavorites(int& nCount, LPCSTR lpszPath)
{
    if (lpszPath == NULL || *lpszPath == '\0')
        return NULL;
    CFile file;
    if (!file.Open(lpszPath, CFile::modeReadWrite | CFile::shareDenyNone))
        return NULL;
    const ULONGLONG nLength = file.GetLength();
    if (nLength == 0)
    {
        // The file is closed first because Windows refuses to delete a file held open without
        // delete sharing.
        file.Close();
        ::DeleteFileA(lpszPath);
        nCount = 0;
        return NULL;
    }
    // A length of 1560 means three records; 1500 is refused whole rather than read up to its last
    // full record.
    if (nLength % INFO_FAVORITE_RECORD_SIZE != 0 || nLength / INFO_FAVORITE_RECORD_SIZE > 0x7FFFFFF)
        return NULL;
    const int nRecords = (int)(nLength / INFO_FAVORITE_RECORD_SIZE);
    InfoFavoriteRecord* pRecords = new InfoFavoriteRecord[nRecords];
    if (file.Read(pRecords, (UINT)(nRecords * INFO_FAVORITE_RECORD_SIZE)) != (UINT)(nRecords * INFO_FAVORITE_RECORD_SIZE))
    {
        delete[] pRecords;
        return NULL;
    }
    nCount = nRecords;
    return pRecords;
}

// Loads the whole file for each check, so asking about an empty file also deletes it.
BOOL IsInfoInFavorites(const InfoIndexRecord* pRecord, LPCSTR lpszPath)
{
    if (pRecord == NULL)
        return FALSE;
    int nCount = 0;
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, lpszPath);
    BOOL bFound = FALSE;
    for (int i = 0; pRecords != NULL && i < nCount && !bFound; ++i)
        bFound = SameItem(pRecords[i].record, *pRecord);
    delete[] pRecords;
    return bFound;
}

int AddInfoToFavorites(const InfoIndexRecord* pRecord, const StockKey* pKey, LPCSTR lpszKeyFormat,
                       LPCSTR lpszProvider, LPCSTR lpszPathKey, LPCSTR lpszFileName, LPCSTR lpszPath)
{
    if (pRecord == NULL || lpszPath == NULL || *lpszPath == '\0')
        return 0;
    if (IsInfoInFavorites(pRecord, lpszPath))
        return 0;
    CFile file;
    // modeCreate makes a missing file, including an empty one that the duplicate check above has
    // just deleted; modeNoTruncate keeps the records of an existing one.
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareDenyNone))
        return 0;
    InfoFavoriteRecord out;
    memset(&out, 0, sizeof(out));
    out.record = *pRecord;
    if (pKey != NULL)
        out.key = *pKey;
    const CString strSource = JoinInfoSourceText(lpszKeyFormat, lpszProvider, lpszPathKey, lpszFileName);
    // A shorter text ends in the zeros set above. One of 256 bytes or more fills the field and
    // leaves no NUL, so readers must bound it by the field size.
    memcpy(out.szSource, (LPCSTR)strSource,
           strSource.GetLength() < INFO_FAVORITE_SOURCE_SIZE ? strSource.GetLength() : INFO_FAVORITE_SOURCE_SIZE);
    file.SeekToEnd();
    file.Write(&out, sizeof(out));
    file.Close();
    return 1;
}

int ClearInfoFavorites(LPCSTR lpszPath, BOOL bDelete)
{
    if (lpszPath == NULL || *lpszPath == '\0')
        return 0;
    if (bDelete)
    {
        if (!::DeleteFileA(lpszPath))
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, "pimanysistextdata", 899,
                                          CString(lpszPath) + "Cann't Remove!"));
        return 1;
    }
    CFile file;
    if (!file.Open(lpszPath, CFile::modeReadWrite | CFile::shareDenyNone))
        return 0;
    // The emptied file stays on disk until LoadInfoFavorites next finds it at length 0 and deletes
    // it.
    file.SetLength(0);
    file.Close();
    return 1;
}
