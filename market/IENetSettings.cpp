#include "market/IENetSettings.h"
#include "base/IniFile.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "market/CommPaths.h"
#include "market/CommSiteConfig.h"
#include <vector>

namespace {

const char OPTION_SECTION[] = "行情站点信息";
const DWORD MAX_REGISTRY_TEXT = 0x10000;

void Report(int nLine, LPCSTR lpszText)
{
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, "IENetSettings", nLine, lpszText));
}

BOOL OptionOn(LPCSTR lpszKey)
{
    return GetIniInt(OPTION_SECTION, lpszKey, 0, GetCommIniPath()) == 1;
}

bool OpenKey(LPCSTR lpszKey, HKEY& hKey)
{
    return ::RegOpenKeyExA(HKEY_CURRENT_USER, lpszKey, 0, KEY_READ, &hKey) == ERROR_SUCCESS;
}

// A 32-bit number value.
bool ReadNumber(HKEY hKey, LPCSTR lpszName, DWORD& dwValue)
{
    DWORD dwType = 0, dwSize = sizeof(dwValue);
    dwValue = 0;
    return ::RegQueryValueExA(hKey, lpszName, NULL, &dwType, (LPBYTE)&dwValue, &dwSize) == ERROR_SUCCESS &&
           (dwType == REG_DWORD || dwType == REG_BINARY) && dwSize == sizeof(dwValue);
}

// A text value, terminated whatever size the registry reports; 0 on
// success, else the line of the failure (size, memory or read).
int ReadText(HKEY hKey, LPCSTR lpszName, CString& strValue)
{
    DWORD dwType = 0, dwSize = 0;
    if (::RegQueryValueExA(hKey, lpszName, NULL, &dwType, NULL, &dwSize) != ERROR_SUCCESS ||
        (dwType != REG_SZ && dwType != REG_EXPAND_SZ) || dwSize > MAX_REGISTRY_TEXT)
        return 1;
    std::vector<char> buffer(dwSize + 1, '\0');
    DWORD dwRead = dwSize;
    if (::RegQueryValueExA(hKey, lpszName, NULL, &dwType, (LPBYTE)&buffer[0], &dwRead) != ERROR_SUCCESS)
        return 3;
    buffer[std::min<DWORD>(dwRead, dwSize)] = '\0';
    strValue = &buffer[0];
    return 0;
}

// The pieces of a text split at a separator (an empty text is one piece).
void Split(const CString& strText, char cSeparator, CStringArray& arrPieces)
{
    arrPieces.RemoveAll();
    int nStart = 0;
    for (;;)
    {
        const int nAt = strText.Find(cSeparator, nStart);
        if (nAt < 0)
        {
            arrPieces.Add(strText.Mid(nStart));
            return;
        }
        arrPieces.Add(strText.Mid(nStart, nAt - nStart));
        nStart = nAt + 1;
    }
}

} // namespace

BOOL IsUseIENetSettings()
{
    return OptionOn("使用IE网络设置");
}

BOOL IsAutoSelectSite()
{
    return OptionOn("自动选择站点");
}

int GetIEProxy(SiteProxySettings* pProxy, short nKind)
{
    if (pProxy == NULL)
        return 0;
    HKEY hKey = NULL;
    if (!OpenKey(IE_SETTINGS_KEY, hKey))
    {
        Report(__LINE__, "open regedit HKEY_CURRENT_USER error");
        return 0;
    }
    DWORD dwEnable = 0;
    if (!ReadNumber(hKey, "ProxyEnable", dwEnable))
    {
        Report(__LINE__, "RegQueryValueEx regedit HKEY_CURRENT_USER - ProxyEnable error");
        ::RegCloseKey(hKey);
        return 0;
    }
    if (dwEnable == 0)
    {
        ::RegCloseKey(hKey);
        return 0;
    }
    if (nKind == IE_PROXY_EITHER)
    {
        ::RegCloseKey(hKey);
        return GetIEProxy(pProxy, IE_PROXY_HTTP) == 1 ? 1 : GetIEProxy(pProxy, IE_PROXY_SOCKS);
    }
    CString strServer;
    const int nFailed = ReadText(hKey, "ProxyServer", strServer);
    ::RegCloseKey(hKey);
    if (nFailed != 0)
    {
        Report(__LINE__, "RegQueryValueEx regedit HKEY_CURRENT_USER - ProxyServer error");
        return 0;
    }
    CStringArray arrEntries;
    Split(strServer, ';', arrEntries);
    CString strChosen;
    if (arrEntries.GetSize() > 1)
    {
        const char* pszWord = nKind == IE_PROXY_HTTP ? "http" : "sockets";
        for (INT_PTR i = 0; i < arrEntries.GetSize(); i++)
        {
            if (!arrEntries[i].IsEmpty() && arrEntries[i].Find(pszWord) >= 0)
            {
                strChosen = arrEntries[i];
                break;
            }
        }
    }
    else
        strChosen = arrEntries[0];
    if (strChosen.IsEmpty())
        return 0;
    const int nEqual = strChosen.Find('=');
    if (nEqual >= 0)
        strChosen = strChosen.Mid(nEqual + 1);
    CStringArray arrParts;
    Split(strChosen, ':', arrParts);
    if (arrParts.GetSize() != 2)
        return 0;
    // The port's leading digits, as a 16-bit unsigned number.
    CString strPort = arrParts[1];
    strPort.TrimLeft();
    unsigned long ulPort = 0;
    for (int i = 0; i < strPort.GetLength() && strPort[i] >= '0' && strPort[i] <= '9'; i++)
    {
        ulPort = ulPort * 10 + (strPort[i] - '0');
        if (ulPort > 0xFFFF)
            return 0;
    }
    pProxy->nType = nKind;
    pProxy->strAddress = arrParts[0];
    pProxy->nPort = (int)ulPort;
    return 1;
}

int GetIEAutodial(DWORD& dwNoNetDial, CString& strConnection)
{
    strConnection.Empty();
    HKEY hKey = NULL;
    if (!OpenKey(IE_SETTINGS_KEY, hKey))
    {
        Report(__LINE__, "open regedit HKEY_CURRENT_USER error");
        return 0;
    }
    DWORD dwEnable = 0, dwNoNet = 0;
    if (!ReadNumber(hKey, "EnableAutodial", dwEnable))
    {
        Report(__LINE__, "RegQueryValueEx regedit HKEY_CURRENT_USER - EnableAutodial error");
        ::RegCloseKey(hKey);
        return 0;
    }
    if (dwEnable == 0)
    {
        ::RegCloseKey(hKey);
        return 0;
    }
    if (!ReadNumber(hKey, "NoNetAutodial", dwNoNet))
    {
        Report(__LINE__, "RegQueryValueEx regedit HKEY_CURRENT_USER - NoNetAutodial error");
        ::RegCloseKey(hKey);
        return 0;
    }
    dwNoNetDial = dwNoNet;
    ::RegCloseKey(hKey);
    if (!OpenKey(IE_REMOTE_ACCESS_KEY, hKey))
    {
        Report(__LINE__, "open regedit RemoteAccess error");
        return 0;
    }
    CString strName;
    const int nFailed = ReadText(hKey, "InternetProfile", strName);
    ::RegCloseKey(hKey);
    if (nFailed != 0)
    {
        Report(__LINE__, "RegQueryValueEx regedit HKEY_CURRENT_USER - InternetProfile error");
        return 0;
    }
    strConnection = strName;
    return 1;
}
