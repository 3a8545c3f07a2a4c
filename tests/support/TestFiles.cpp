/*
 * Wraps the Win32 file calls in small helpers that report failure by a false or empty result, or
 * not at all when removing. Emptying and removing a folder call each other, one level deeper each
 * time, and making a temporary folder relies on them to start clean. Further helpers build paths
 * and convert text to code page 936.
 */
#include "TestFiles.h"

namespace testsupport {

namespace {

// An empty path stays empty, so it still means the current folder and not the root of the drive.
std::string WithBackslash(const std::string& strFolder)
{
    if (!strFolder.empty() && strFolder.back() != '\\' && strFolder.back() != '/')
        return strFolder + "\\";
    return strFolder;
}

}

bool ReadFileBytes(const std::string& strPath, std::string& strBytes)
{
    strBytes.clear();
    // Sharing for writing lets a file be read while another handle has it open for writing.
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0,
                           NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof(buf), &n, NULL) && n > 0)
        strBytes.append(buf, n);
    CloseHandle(h);
    return true;
}

// A missing file and an empty one look the same here; ReadFileBytes tells them apart.
std::string ReadWholeFile(const std::string& strPath)
{
    std::string strBytes;
    ReadFileBytes(strPath, strBytes);
    return strBytes;
}

bool WriteWholeFile(const std::string& strPath, const void* pData, size_t nSize)
{
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    // With no bytes, creating the file has already done the work, so pData may be null. A size
    // beyond a DWORD gives false, as n cannot equal it.
    BOOL bWritten = nSize == 0 || (WriteFile(h, pData, (DWORD)nSize, &n, NULL) && n == nSize);
    CloseHandle(h);
    return bWritten != FALSE;
}

bool WriteWholeFile(const std::string& strPath, const std::string& strBytes)
{
    return WriteWholeFile(strPath, strBytes.data(), strBytes.size());
}

bool PathExists(const std::string& strPath)
{
    return GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& strPath)
{
    DWORD dw = GetFileAttributesA(strPath.c_str());
    // The failure value has all bits set and would pass the folder test alone, so it is ruled out
    // first.
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string MakeTempFolder(const char* pszTag)
{
    static LONG s_nCount = 0;
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    char szName[MAX_PATH + 64];
    // The increment returns the new count, so threads get different names: tag "io" in process 120
    // gives "io_120_1\" first.
    wsprintfA(szName, "%s%s_%lu_%ld\\", szTemp, pszTag, GetCurrentProcessId(), InterlockedIncrement(&s_nCount));
    std::string strFolder = szName;
    // A folder of an earlier run with the same process id goes first.
    RemoveFolderTree(strFolder);
    CreateDirectoryA(strFolder.c_str(), NULL);
    return strFolder;
}

void EmptyFolder(const std::string& strFolder)
{
    const std::string strDir = WithBackslash(strFolder);
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((strDir + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        std::string strName = fd.cFileName;
        if (strName == "." || strName == "..")
            continue;
        std::string strChild = strDir + strName;
        // A read-only file cannot be deleted, so the attributes are reset first; fd still holds
        // the old ones for the folder test below.
        SetFileAttributesA(strChild.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveFolderTree(strChild);
        else
            DeleteFileA(strChild.c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

void RemoveFolderTree(const std::string& strFolder)
{
    // An empty path would make EmptyFolder list "*", the contents of the current folder.
    if (strFolder.empty())
        return;
    EmptyFolder(strFolder);
    std::string strDir = strFolder;
    if (strDir.back() == '\\' || strDir.back() == '/')
        strDir.pop_back();
    RemoveDirectoryA(strDir.c_str());
}

std::string ModuleFolder()
{
    char szPath[MAX_PATH] = "";
    GetModuleFileNameA(NULL, szPath, MAX_PATH);
    std::string strPath(szPath);
    // Without a backslash, npos + 1 wraps to 0 and the result is empty.
    return strPath.substr(0, strPath.find_last_of('\\') + 1);
}

bool PlaceFile(const std::string& strFrom, const std::string& strTo)
{
    // A hard link cannot be made over an existing name. Once linked, both names share one content,
    // so writing into strTo would change strFrom too.
    DeleteFileA(strTo.c_str());
    if (CreateHardLinkA(strTo.c_str(), strFrom.c_str(), NULL))
        return true;
    return CopyFileA(strFrom.c_str(), strTo.c_str(), FALSE) != FALSE;
}

std::string SourceTreeFile(const std::string& strRelative)
{
    char szData[1024] = "";
    const DWORD n = GetEnvironmentVariableA("TORQU_TEST_DATA", szData, sizeof(szData));
    // A value too long for the buffer returns the size it needs, and counts as not set.
    if (n == 0 || n >= sizeof(szData))
        return "";
    std::string strPath = std::string(szData) + "/../../../" + strRelative;
    if (strPath[0] == '/')
        strPath = "Z:" + strPath;   // Wine's drive of the Unix root
    for (char& c : strPath)
        if (c == '/')
            c = '\\';
    return strPath;
}

std::string Utf8ToGbk(const std::string& strUtf8)
{
    if (strUtf8.empty())
        return "";
    // UTF-16 never needs more units than UTF-8 has bytes, and code page 936 at most two bytes per
    // unit: a three-byte Chinese character becomes one unit, then two bytes. Both buffers are then
    // cut to the length returned.
    std::wstring strWide(strUtf8.size(), L'\0');
    strWide.resize(MultiByteToWideChar(CP_UTF8, 0, strUtf8.data(), (int)strUtf8.size(), &strWide[0],
                                       (int)strWide.size()));
    std::string strGbk(strWide.size() * 2, '\0');
    strGbk.resize(WideCharToMultiByte(936, 0, strWide.data(), (int)strWide.size(), &strGbk[0], (int)strGbk.size(),
                                      NULL, NULL));
    return strGbk;
}

}
