/*
 * Merges downloaded configuration files into the local settings and then starts the downloaded
 * setup program. InstallDownloadedUpdate drives it: MergeDownloadedConfigFiles walks the temporary
 * folder, drops the names IsUpdateMergeSkipped rejects and passes the others to
 * MergeUpdateConfigFile, which ignores, replaces or merges each according to flags in the server's
 * copy. IsPlainUpdateFileName is a separate check for names about to be written to disk.
 */
#include "features/tools/UpdateInstall.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "pages/DownloadedSetup.h"

namespace {

const char KEY_VERSION[] = "当前版本号";
const char KEY_FORCED[] = "强制使用服务器配置";
const char KEY_OLD[] = "是否为旧的版本";

// True when the text is not empty and its leading number is not zero.
BOOL FlagOf(const CString& strServer, LPCSTR lpszKey)
{
    CString strValue;
    ReadIniString(UPDATE_SITE_SECTION, lpszKey, strValue, strServer);
    // Text without a leading number counts as not set, because atoi gives 0 for it.
    return !strValue.IsEmpty() && atoi(strValue) != 0;
}

BOOL ReplaceWhole(const CString& strLocal, const CString& strServer)
{
    const CString strBackup = strLocal + ".Bak";
    // Remembered before the move, since afterwards the local file is gone either way; it decides
    // whether there is a backup to bring back.
    const BOOL bHadLocal = ::GetFileAttributesA(strLocal) != INVALID_FILE_ATTRIBUTES;
    if (bHadLocal)
    {
        // The former backup gives way to the file being replaced now.
        if (!::MoveFileExA(strLocal, strBackup, MOVEFILE_REPLACE_EXISTING))
            return FALSE;
    }
    if (::CopyFileA(strServer, strLocal, FALSE))
        return TRUE;
    // The copy failed: the local file comes back.
    if (bHadLocal)
        ::MoveFileExA(strBackup, strLocal, MOVEFILE_REPLACE_EXISTING);
    return FALSE;
}

} // namespace

BOOL MergeUpdateConfigFile(const CString& strLocal, const CString& strServer)
{
    // A server copy that cannot be read applies nothing (its flags and
    // keys would read as empty).
    HANDLE hServer = ::CreateFileA(strServer, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, NULL);
    if (hServer == INVALID_HANDLE_VALUE)
        return FALSE;
    ::CloseHandle(hServer);
    // Tested before the forced flag, so a copy marked both old and forced changes nothing.
    if (FlagOf(strServer, KEY_OLD))
        return FALSE;
    if (FlagOf(strServer, KEY_FORCED))
        return ReplaceWhole(strLocal, strServer);
    CString strVersion;
    ReadIniString(UPDATE_SITE_SECTION, KEY_VERSION, strVersion, strServer);
    WriteIniString(UPDATE_SITE_SECTION, KEY_VERSION, strVersion, strLocal);
    CStringArray sections;
    ReadIniSectionKeys(NULL, sections, strServer);
    for (INT_PTR s = 0; s < sections.GetSize(); s++)
    {
        // The site section holds the flags that steer this merge. Only its version is carried
        // over, above, so the flags do not land in the local file.
        if (sections[s] == UPDATE_SITE_SECTION)
            continue;
        CStringArray keys;
        ReadIniSectionKeys(sections[s], keys, strServer);
        for (INT_PTR k = 0; k < keys.GetSize(); k++)
            WriteIniString(sections[s], keys[k], ReadIniValue(sections[s], keys[k], "", strServer), strLocal);
    }
    return TRUE;
}

BOOL IsUpdateMergeSkipped(const CString& strName)
{
    if (strName.CompareNoCase("lastPage.pgn") == 0)
        return TRUE;
    const int nPoint = strName.Find('.');
    // A name without a point is compared whole, so a file called just "exe" is skipped as well.
    const CString strExtension = nPoint >= 0 ? strName.Mid(nPoint + 1) : strName;
    return strExtension.CompareNoCase("exe") == 0 || strExtension.CompareNoCase("dll") == 0;
}

BOOL IsPlainUpdateFileName(const CString& strName)
{
    if (strName.IsEmpty() || strName == "." || strName == "..")
        return FALSE;
    for (int i = 0; i < strName.GetLength(); i++)
    {
        // Unsigned, because a byte above 127 in a signed char would be negative, fall under the
        // test for 32 and refuse every double-byte name.
        const unsigned char ch = (unsigned char)strName[i];
        // Byte by byte: a separator byte refuses the name even where it is
        // the second byte of a double-byte character.
        if (ch < 32 || strchr("\\/:*?\"<>|", ch) != NULL)
            return FALSE;
    }
    // Windows drops trailing points and spaces when it opens a path, so such a name would reach a
    // different file from the one it spells.
    if (strName[strName.GetLength() - 1] == '.' || strName[strName.GetLength() - 1] == ' ')
        return FALSE;
    // Device names (with any extension) are no files.
    const int nPoint = strName.Find('.');
    // The text before the first point, without trailing blanks, decides: "nul.txt" and "con .ini"
    // become NUL and CON and are refused, while "console.ini" passes.
    CString strBase = nPoint >= 0 ? strName.Left(nPoint) : strName;
    strBase.TrimRight();
    strBase.MakeUpper();
    if (strBase == "CON" || strBase == "PRN" || strBase == "AUX" || strBase == "NUL")
        return FALSE;
    if (strBase.GetLength() == 4 && (strBase.Left(3) == "COM" || strBase.Left(3) == "LPT") && strBase[3] >= '1' &&
        strBase[3] <= '9')
        return FALSE;
    return TRUE;
}

int MergeDownloadedConfigFiles()
{
    const CString strTemp = GetSysPath(SYSPATH_SELFTEMP);
    const CString strSetting = GetSysPath(SYSPATH_SETTING);
    // The names are collected first because the merge deletes files from the folder being listed.
    CStringArray names;
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA(strTemp + "*", &found);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                names.Add(found.cFileName);
        } while (::FindNextFileA(hFind, &found));
        ::FindClose(hFind);
    }
    int nMerged = 0;
    for (INT_PTR i = 0; i < names.GetSize(); i++)
    {
        if (IsUpdateMergeSkipped(names[i]))
            continue;
        // A file that did not apply keeps its copy in the temporary folder, where the next call
        // finds it again.
        if (MergeUpdateConfigFile(strSetting + names[i], strTemp + names[i]))
        {
            ::DeleteFileA(strTemp + names[i]);
            nMerged++;
        }
    }
    return nMerged;
}

BOOL InstallDownloadedUpdate(HWND hMainWnd, HINSTANCE hInstance, LPCSTR lpszSetupDigest)
{
    if (hMainWnd == NULL || hInstance == NULL)
        return FALSE;
    // Done before the setup program starts and the client is asked to close. The number merged
    // does not matter here: the setup is tried even when it is zero.
    MergeDownloadedConfigFiles();
    return RunDownloadedSetup(hMainWnd, lpszSetupDigest != NULL ? lpszSetupDigest : "");
}
