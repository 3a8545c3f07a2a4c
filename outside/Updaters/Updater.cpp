// AutoUpdate.exe / ConfigUpdate.exe: records how it was started.
#include <windows.h>
#include <string>

// Appends two lines, the full command line and the current folder, to the file that an environment
// variable names. Without that variable it writes nothing and returns 0.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char szRecord[MAX_PATH] = "";
    if (GetEnvironmentVariableA(UPDATER_RECORD_VARIABLE, szRecord, MAX_PATH) == 0 || szRecord[0] == '\0')
        return 0;
    char szFolder[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, szFolder);
    // FILE_APPEND_DATA without FILE_WRITE_DATA puts each write at the file's end.
    HANDLE hFile = CreateFileA(szRecord, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 1;
    const std::string strLine = std::string(GetCommandLineA()) + "\r\n" + szFolder + "\r\n";
    DWORD dwWritten = 0;
    WriteFile(hFile, strLine.data(), (DWORD)strLine.size(), &dwWritten, NULL);
    CloseHandle(hFile);
    return 0;
}
