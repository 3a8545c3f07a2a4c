/*
 * Builds the client's folder paths from the directory of the running executable and offers the
 * file and name helpers around them. GetSysPath starts from GetAppDir, appends a block prefix or a
 * folder from the kind table and creates the folder; the current information data kind instead
 * goes through the application profile and a cache. The directory is computed under a once flag
 * and the information path under a mutex. Both caches are function-local statics, so they are
 * built on first use.
 */
#include "base/SysPath.h"
#include "base/AppProfile.h"
#include <mutex>

namespace {

std::mutex& PathLock()
{
    static std::mutex s_lock;
    return s_lock;
}

// The client directory; filled once, read-only afterwards.
CString& AppDirCache()
{
    static CString s_strAppDir;
    return s_strAppDir;
}

// The kind-11 folder; filled on first use while the application exists.
CString& InfoDataPathCache()
{
    static CString s_strInfoDataPath;
    return s_strInfoDataPath;
}

// Folders below the client directory by kind; null for kinds 0, 11, 27.
const char* const s_aKindFolders[] = {
    NULL,                 // 0: prefix + Block
    "SaveDrawInfo\\",     // 1
    "SaveGridInfo\\",     // 2
    "SavePageInfo\\",     // 3
    "Setting\\",          // 4
    "SelfDir\\",          // 5
    "SelfMenu\\",         // 6
    "SelfTemp\\",         // 7
    "DownloadDataTemp\\", // 8
    "Default\\",          // 9
    "InfoData\\",         // 10
    NULL,                 // 11: InfoData\<name>\ .
    "QQBasePath\\",       // 12
    "Memo\\",             // 13
    "FinancialData\\",    // 14
    "html\\",             // 15
    "Keyboard\\",         // 16
    "UserDefineIndex\\",  // 17 (+ UserDefineIndex.dat)
    "FenshiDat\\",        // 18
    "InitDat\\",          // 19
    "XiaDan\\",           // 20
    "修改数据\\",         // 21
    "板块指数\\",         // 22
    "ExternDll\\",        // 23
    "SplitDir\\",         // 24
    "SplitRestoreDir\\",  // 25
    "SplitSetting\\",     // 26
    NULL,                 // 27: prefix + Block
    "Face\\",             // 28
};

LPCSTR BlockPrefix(WORD wMarketType)
{
    // The top four bits alone choose the prefix: 0x1105 masks to 0x1000 and gives HQ. A word with
    // two of them set, such as 0x3000, matches no case and gets an empty prefix.
    switch (wMarketType & 0xF000)
    {
    case 0x1000: return "HQ";
    case 0x2000: return "GG";
    case 0x4000: return "QH";
    case 0x8000: return "WH";
    default: return "";
    }
}

bool PathExists(LPCSTR lpszPath)
{
    // Any entry of that name counts, a file as much as a folder.
    return GetFileAttributesA(lpszPath) != INVALID_FILE_ATTRIBUTES;
}

void CreateFolderIfMissing(const CString& strPath)
{
    if (!PathExists(strPath))
        CreateDirectoryA(strPath, NULL);
}

CString InfoDataPath()
{
    // The lock stays held through GetAppDir, which relies on its own once flag. Taking PathLock
    // there as well would deadlock, since std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(PathLock());
    CString& strCache = InfoDataPathCache();
    if (!strCache.IsEmpty())
        return strCache;
    CString strName;
    if (!ReadAppProfileString("数据读取路径", "当前缺省资讯数据路径", "ludr", strName))
        return CString();  // no application object yet: nothing is cached
    CString strPath = GetAppDir() + "InfoData\\" + strName;
    if (strPath.IsEmpty() || strPath[strPath.GetLength() - 1] != '\\')
        strPath += '\\';
    strCache = strPath;
    return strCache;
}

} // namespace

void InitAppDir()
{
    GetAppDir();
}

CString GetAppDir()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        // One zeroed byte more than the size passed below, so the text stays terminated even when
        // the path is cut off at MAX_PATH.
        char szPath[MAX_PATH + 1] = {0};
        GetModuleFileNameA(NULL, szPath, MAX_PATH);
        char* pSlash = strrchr(szPath, '\\');
        // Cutting behind the backslash keeps it: C:\App\x.exe becomes C:\App\, and callers append
        // folder names directly.
        if (pSlash != NULL)
            pSlash[1] = '\0';
        AppDirCache() = szPath;
    });
    return AppDirCache();
}

CString GetSysPath(int nKind, WORD wMarketType)
{
    if (nKind == SYSPATH_INFODATA_CURRENT)
        return InfoDataPath();

    CString strPath = GetAppDir();
    // Kinds 0, 11 and 27 are null in the table and are taken before the lookup, so another null
    // entry would need its own branch here. Negative kinds and those past the table end fall to
    // Default\.
    if (nKind == SYSPATH_BLOCK || nKind == SYSPATH_SELFBLOCK)
    {
        strPath += BlockPrefix(wMarketType);
        strPath += "Block\\";
    }
    else if (nKind > 0 && nKind < (int)_countof(s_aKindFolders))
        strPath += s_aKindFolders[nKind];
    else
        strPath += "Default\\";

    CreateFolderIfMissing(strPath);
    // The file name is added only after the folder step, which would otherwise try to make a
    // directory called UserDefineIndex.dat.
    if (nKind == SYSPATH_USERDEFINEINDEX)
        strPath += "UserDefineIndex.dat";
    return strPath;
}

CString GetSelfSettingsZipName(int nKind)
{
    switch (nKind)
    {
    case SYSPATH_SETTING: return "_selfSetting.zip";
    case SYSPATH_SELFDIR: return "_selfSelfDir.zip";
    case SYSPATH_EXTERNDLL: return "_selfExternDll.zip";
    case SYSPATH_SPLITDIR: return "_selfSplitDir.zip";
    case SYSPATH_SPLITRESTOREDIR: return "_selfSplitRestoreDir.zip";
    case SYSPATH_SPLITSETTING: return "_selfSplitSetting.zip";
    case SYSPATH_SELFBLOCK: return "selfBlock.zip";
    case SYSPATH_FACE: return "_selfFace.zip";
    default: return CString();
    }
}

BOOL MakeDir(LPCSTR lpszPath, BOOL bAllLevels)
{
    if (lpszPath == NULL || *lpszPath == '\0')
        return FALSE;
    if (PathExists(lpszPath))
        return TRUE;
    if (!bAllLevels)
    {
        CreateDirectoryA(lpszPath, NULL);
        return TRUE;
    }
    CString strPath(lpszPath);
    CString strPrefix;
    int nStart = 0;
    // Grows the prefix one level at a time, as a folder can only be made inside an existing one:
    // C:\A\B is tested and made as C:, C:\A and C:\A\B. The last piece has no backslash behind it
    // and ends at the text length, which moves nStart past the end and stops the loop.
    while (nStart <= strPath.GetLength())
    {
        int nEnd = strPath.Find('\\', nStart);
        if (nEnd < 0)
            nEnd = strPath.GetLength();
        // A doubled or trailing backslash gives an empty piece, which is skipped.
        if (nEnd > nStart)
        {
            strPrefix += strPath.Mid(nStart, nEnd - nStart);
            if (!PathExists(strPrefix) && !CreateDirectoryA(strPrefix, NULL))
                return FALSE;
            strPrefix += '\\';
        }
        nStart = nEnd + 1;
    }
    return TRUE;
}

BOOL DeleteFolderTree(LPCSTR lpszPath)
{
    if (lpszPath == NULL || *lpszPath == '\0')
        return FALSE;
    if (!PathExists(lpszPath))
        return TRUE;
    CString strFolder(lpszPath);
    strFolder.Replace('/', '\\');
    strFolder.TrimRight('\\');
    strFolder += '\\';

    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA(strFolder + "*.*", &fd);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            // Without this test the recursion would enter the same folder again and then its
            // parent. The continue still runs FindNextFileA, as it jumps to the loop condition.
            if (strcmp(fd.cFileName, ".") == 0 || strcmp(fd.cFileName, "..") == 0)
                continue;
            CString strChild = strFolder + fd.cFileName;
            // The result for a subfolder is not looked at, and a file that cannot be deleted ends
            // the loop. Either way something is left behind, so RemoveDirectoryA fails below and
            // passes the failure up.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteFolderTree(strChild);
            else if (!DeleteFileA(strChild))
                break;
        } while (FindNextFileA(hFind, &fd));
        // Closed before the removal, because an open search handle keeps the directory in use.
        FindClose(hFind);
    }
    return RemoveDirectoryA(strFolder);
}

BOOL MakeValidFileTitle(CString& strTitle, BOOL bCut)
{
    const CString strOld = strTitle;
    CString strNew;
    LPCSTR psz = strOld;
    const int nLength = strOld.GetLength();
    for (int i = 0; i < nLength; i++)
    {
        // In code page 936 a trail byte can have the value of a backslash or a vertical bar, so
        // the pair is copied without testing it. A lead byte at the very end has no partner and is
        // handled as a single byte.
        if (IsDBCSLeadByte((BYTE)psz[i]) && i + 1 < nLength)
        {
            strNew += CString(psz + i, 2);
            i++;
            continue;
        }
        // The strchr function also finds the terminating NUL, so a NUL inside the text counts as
        // forbidden too.
        if (strchr("/\\:*?\"<>|", psz[i]) != NULL)
        {
            // With bCut the title a:b?c becomes a, without it abc.
            if (bCut)
                break;
            continue;
        }
        strNew += psz[i];
    }
    strTitle = strNew;
    return strNew != strOld;
}

BOOL MakeValidFileName(CString& strPath)
{
    // Drive, folder (up to the last separator), name and extension (from the
    // last dot of the rest), each of any length.
    LPCSTR psz = strPath;
    int nLength = strPath.GetLength();
    // For C:\a.b\c?d.txt the drive length is 2, the name starts at 7 and the extension at 10. The
    // name c?d is cut to c, and the result is C:\a.b\c.txt.
    int nDrive = (nLength >= 2 && psz[1] == ':') ? 2 : 0;
    int nNameStart = nDrive;
    for (int i = nDrive; i < nLength; i++)
    {
        if (IsDBCSLeadByte((BYTE)psz[i]) && i + 1 < nLength)
        {
            i++;
            continue;
        }
        if (psz[i] == '\\' || psz[i] == '/')
            nNameStart = i + 1;
    }
    // A name without a dot keeps this value and has an empty extension. The scan begins at the
    // name, so dots in folder names do not count, and the last dot wins.
    int nExtStart = nLength;
    for (int i = nNameStart; i < nLength; i++)
    {
        if (IsDBCSLeadByte((BYTE)psz[i]) && i + 1 < nLength)
        {
            i++;
            continue;
        }
        if (psz[i] == '.')
            nExtStart = i;
    }
    CString strHead = strPath.Left(nNameStart);
    CString strName = strPath.Mid(nNameStart, nExtStart - nNameStart);
    CString strExt = strPath.Mid(nExtStart);
    LPCSTR pszName = strName;
    for (int i = 0; i < strName.GetLength(); i++)
    {
        if (IsDBCSLeadByte((BYTE)pszName[i]) && i + 1 < strName.GetLength())
        {
            i++;  // a trail byte is never one of the forbidden characters
            continue;
        }
        if (strchr("/\\:*?\"<>|", pszName[i]) != NULL)
        {
            // The loop has to end here, as pszName was taken before the change. A name that begins
            // with such a character becomes empty: ?a.txt turns into .txt.
            strName.Truncate(i);
            break;
        }
    }
    strPath = strHead + strName + strExt;
    return TRUE;
}

int SplitString(LPCSTR lpszText, LPCSTR lpszSeparator, CStringArray& arrPieces)
{
    arrPieces.RemoveAll();
    CString strText(lpszText);
    // A null or empty separator gives length 0 and skips the search, where a step of 0 would not
    // move nStart on. The whole text is then the one piece.
    int nSepLength = lpszSeparator != NULL ? (int)strlen(lpszSeparator) : 0;
    int nStart = 0;
    if (nSepLength > 0)
    {
        int nFound;
        while ((nFound = strText.Find(lpszSeparator, nStart)) >= 0)
        {
            arrPieces.Add(strText.Mid(nStart, nFound - nStart));
            nStart = nFound + nSepLength;
        }
    }
    // Added even when empty, so the count is at least 1: a||b| split at | gives a, an empty piece,
    // b and an empty piece.
    arrPieces.Add(strText.Mid(nStart));
    return (int)arrPieces.GetSize();
}
