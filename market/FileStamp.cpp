/*
 * Stores and looks up one stamp per file in an ini file; writer and reader must pass the same
 * folder and name to reach the same section.
 */
#include "market/FileStamp.h"
#include "base/IniFile.h"
#include "base/LetterPairs.h"
#include <string.h>

namespace {

const char kStampKey[] = "1";

// No separator is added, so the folder must end with its own backslash.
CString Joined(LPCSTR lpszFolder, LPCSTR lpszName)
{
    return CString(lpszFolder != NULL ? lpszFolder : "") + (lpszName != NULL ? lpszName : "");
}

bool Exists(LPCSTR lpszPath)
{
    return ::GetFileAttributesA(lpszPath) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

BOOL WriteFileStamp(const BYTE* pStamp, LPCSTR lpszFolder, LPCSTR lpszName, LPCSTR lpszStampFile)
{
    if (pStamp == NULL)
        return FALSE;
    return WritePrivateProfileBlock(Joined(lpszFolder, lpszName), kStampKey, pStamp, FILE_STAMP_SIZE,
                                    Joined(lpszFolder, lpszStampFile));
}

int ReadFileStamp(BYTE* pStamp, LPCSTR lpszFolder, LPCSTR lpszName, LPCSTR lpszStampFile)
{
    if (pStamp == NULL)
        return 0;
    memset(pStamp, 0, FILE_STAMP_SIZE);
    // Without a name the joined path would be the folder itself, which could pass the existence
    // test below.
    if (lpszName == NULL || *lpszName == '\0')
        return 0;
    const CString strSection = Joined(lpszFolder, lpszName);
    const CString strStampFile = Joined(lpszFolder, lpszStampFile);
    if (Exists(strSection))
        return GetPrivateProfileBlock(strSection, kStampKey, pStamp, FILE_STAMP_SIZE, strStampFile);
    // The test keeps the removal from touching a stamp file that is not there.
    if (Exists(strStampFile))
        WriteIniString(strSection, NULL, NULL, strStampFile);
    return 0;
}
