/*
 * Locates windowstyle.ini in the settings folder and writes single keys into it, building the path
 * and testing for the file again at each write, so a file that comes or goes while the program
 * runs is noticed.
 */
#include "base/WindowStyleFile.h"
#include "base/IniFile.h"
#include "base/SysPath.h"

namespace {

bool WindowStyleFileExists(const CString& strPath)
{
    DWORD dwAttributes = ::GetFileAttributesA(strPath);
    // A folder of that name counts as missing.
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

CString GetWindowStylePath()
{
    return GetSysPath(SYSPATH_SETTING) + WINDOWSTYLE_FILE;
}

BOOL WriteWindowStyleString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue)
{
    CString strPath = GetWindowStylePath();
    if (!WindowStyleFileExists(strPath))
        return FALSE;
    return WriteIniString(lpszSection, lpszKey, lpszValue, strPath);
}

BOOL WriteWindowStyleInt(LPCSTR lpszSection, LPCSTR lpszKey, int nValue)
{
    CString strPath = GetWindowStylePath();
    if (!WindowStyleFileExists(strPath))
        return FALSE;
    return WriteIniInt(lpszSection, lpszKey, nValue, strPath);
}
