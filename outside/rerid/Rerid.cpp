// rerid.dll: records the chat client's calls.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <string>

namespace {

void Record(const std::string& strLine)
{
    char szRecord[MAX_PATH] = "";
    if (GetEnvironmentVariableA("TORQU_RERID_RECORD", szRecord, MAX_PATH) == 0 || szRecord[0] == '\0')
        return;
    HANDLE hFile = CreateFileA(szRecord, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    const std::string strText = strLine + "\r\n";
    DWORD dwWritten = 0;
    WriteFile(hFile, strText.data(), (DWORD)strText.size(), &dwWritten, NULL);
    CloseHandle(hFile);
}

std::string Text(const char* psz)
{
    return psz != NULL ? psz : "(null)";
}

} // namespace

extern "C" int __cdecl VqRegisterDialog()
{
    Record("VqRegisterDialog");
    return 1;
}

extern "C" int __cdecl VqAutoLoggin(char* pszUser, char* pszPassword, int nProxyKind, char* pszProxyAddress,
                                    char* pszProxyPort, char* pszProxyUser, char* pszProxyPassword)
{
    char szLine[64];
    sprintf(szLine, "|%u|%d|", pszPassword != NULL ? (unsigned)strlen(pszPassword) : 0u, nProxyKind);
    Record("VqAutoLoggin|" + Text(pszUser) + szLine + Text(pszProxyAddress) + "|" + Text(pszProxyPort) + "|" +
           Text(pszProxyUser) + "|" + std::to_string(pszProxyPassword != NULL ? strlen(pszProxyPassword) : 0));
    return 1;
}

extern "C" int __cdecl VqUnRegister()
{
    Record("VqUnRegister");
    return 1;
}

extern "C" int __cdecl VqChannalRoom(int nRoom)
{
    Record("VqChannalRoom|" + std::to_string(nRoom));
    return 1;
}
