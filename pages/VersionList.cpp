/*
 * Builds an ini-style list of the program modules in a folder. MakeVersionList first recreates the
 * file with its header, then scans the folder into the caller's array and writes three profile
 * entries for each record. The records stay in the array after the call and belong to the caller.
 * FreeVersionList releases them, and each new build also starts its scan with it.
 */
#include "pages/VersionList.h"
#include "base/IniFile.h"
#include "fw/ProfileBatch.h"
#include "base/SysPath.h"
#include "controls/ModuleVersion.h"
#include "fw/afxwin.h"

namespace {

const char VERSION_LIST_HEADER[] =
    ";本文件由Ctrl+Shift+Alt+F11产生\r\n"
    ";以HTTP方式升级时,请正确设置各文件的URL路径\r\n"
    ";以TCP方式下载时,本文件内容可以直接用于升级配置\r\n"
    ";[version]为版本号,[HTTP]为下载地址,[TCP]为文件名\r\n";

CString ProgramFolder()
{
    char szExe[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
    CString strFolder(szExe);
    // Keeps the trailing backslash, which the wildcard patterns below rely on. Without a
    // backslash, ReverseFind gives -1 and the folder is empty.
    return strFolder.Left(strFolder.ReverseFind('\\') + 1);
}

} // namespace

void FreeVersionList(CPtrArray& arrRecords)
{
    for (int i = 0; i < arrRecords.GetSize(); ++i)
        delete (ModuleVersionEntry*)arrRecords[i];
    arrRecords.RemoveAll();
}

int MakeVersionList(CPtrArray& arrRecords, BOOL bReport, LPCSTR lpszFolder, LPCSTR lpszListPath)
{
    const CString strFolder = lpszFolder != NULL ? CString(lpszFolder) : ProgramFolder();
    const CString strPath =
        lpszListPath != NULL ? CString(lpszListPath) : GetSysPath(4) + VERSION_LIST_FILE;
    // The file is made anew; the profile writes below go only into it.
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    const BOOL bMade = hFile != INVALID_HANDLE_VALUE;
    if (bMade)
    {
        // The handle must be closed before the profile writes, because its share mode lets others
        // read but not write.
        DWORD dwWritten = 0;
        ::WriteFile(hFile, VERSION_LIST_HEADER, (DWORD)strlen(VERSION_LIST_HEADER), &dwWritten, NULL);
        ::CloseHandle(hFile);
    }
    // Frees what an earlier build left, so the array passed in must be empty or hold only entries
    // made with new.
    FreeVersionList(arrRecords);
    ScanModuleVersionList(strFolder + "*.exe", &arrRecords);
    ScanModuleVersionList(strFolder + "*.dll", &arrRecords);
    const CString strAddress = VERSION_LIST_UPDATE_ADDRESS;
    const CString strBase = strAddress.Left(strAddress.ReverseFind('/') + 1);
    {
        // The list written in one replacement of the file, which is in place
        // before the box says it is made.
        CProfileBatch batch;
        // When the file could not be made, nothing is written, but the records are still collected
        // and counted.
        for (int i = 0; bMade && i < arrRecords.GetSize(); ++i)
        {
            const ModuleVersionEntry* pEntry = (const ModuleVersionEntry*)arrRecords[i];
            // The length is bounded by the array size, since the stamp may fill it without a
            // terminating null.
            const CString strVersion(pEntry->szVersion,
                                     (int)strnlen(pEntry->szVersion, sizeof(pEntry->szVersion)));
            // A stamp of three characters or fewer gives an empty version; "abc105" would give
            // "105".
            WriteIniString("version", pEntry->strFile, strVersion.GetLength() > 3 ? strVersion.Mid(3) : "",
                           strPath);
            WriteIniString("HTTP", pEntry->strFile, strBase + pEntry->strFile, strPath);
            WriteIniString("TCP", pEntry->strFile, pEntry->strFile, strPath);
        }
    }
    if (bReport)
        AfxMessageBox("文件产生成功: " + strPath);
    return (int)arrRecords.GetSize();
}
