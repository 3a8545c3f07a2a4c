#include "pages/ServerConfiguration.h"
#include "base/IniFile.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "fw/afxcoll.h"

namespace {

const char SITE_SECTION[] = "站点公共信息";

BOOL HasName(const CStringArray& names, const CString& strName)
{
    for (INT_PTR i = 0; i < names.GetSize(); i++)
        if (names[i].CompareNoCase(strName) == 0)
            return TRUE;
    return FALSE;
}

void RemoveName(CStringArray& names, const CString& strName)
{
    for (INT_PTR i = names.GetSize() - 1; i >= 0; i--)
        if (names[i].CompareNoCase(strName) == 0)
            names.RemoveAt(i);
}

BOOL WriteWholeFile(const CString& strPath, LPCSTR lpszText, int nLength)
{
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwWritten = 0;
    BOOL bOk = ::WriteFile(hFile, lpszText, (DWORD)nLength, &dwWritten, NULL) && dwWritten == (DWORD)nLength;
    bOk = ::CloseHandle(hFile) && bOk;
    if (!bOk)
        ::DeleteFileA(strPath);
    return bOk;
}

BOOL FileExists(const CString& strPath)
{
    DWORD dw = ::GetFileAttributesA(strPath);
    return dw != INVALID_FILE_ATTRIBUTES && !(dw & FILE_ATTRIBUTE_DIRECTORY);
}

// The new text under a temporary name, then the rotation: old -> Bak,
// new -> name. The old file stays whenever a step fails.
int ReplaceFile(const CString& strTarget, LPCSTR lpszText, int nLength)
{
    CString strTemp = strTarget + ".new";
    CString strBak = strTarget + "Bak";
    if (!WriteWholeFile(strTemp, lpszText, nLength))
        return SERVER_CONFIG_FAILED;
    BOOL bHadOld = FileExists(strTarget);
    if (bHadOld && !::MoveFileExA(strTarget, strBak, MOVEFILE_REPLACE_EXISTING))
    {
        ::DeleteFileA(strTemp);
        return SERVER_CONFIG_FAILED;
    }
    if (!::MoveFileExA(strTemp, strTarget, 0))
    {
        if (bHadOld)
            ::MoveFileExA(strBak, strTarget, 0);
        ::DeleteFileA(strTemp);
        return SERVER_CONFIG_FAILED;
    }
    return SERVER_CONFIG_REPLACED;
}

} // namespace

BOOL IsPlainFileName(LPCSTR lpszName)
{
    if (lpszName == NULL || lpszName[0] == '\0')
        return FALSE;
    CString strName = lpszName;
    if (strName.FindOneOf("\\/:") >= 0 || strName.Find("..") >= 0)
        return FALSE;
    return strName.Trim() != "" && strName != ".";
}

int MergeIniSectionFromText(LPCSTR lpszSection, LPCSTR lpszText, int nLength, LPCSTR lpszFile)
{
    CStringArray keys;
    if (!ParseIniText(lpszSection, NULL, NULL, &keys, lpszText, nLength))
        return 0;
    int nWritten = 0;
    for (INT_PTR i = 0; i < keys.GetSize(); i++)
    {
        CString strValue;
        ParseIniText(lpszSection, keys[i], &strValue, NULL, lpszText, nLength);
        if (WriteIniString(lpszSection, keys[i], strValue, lpszFile))
            nWritten++;
    }
    return nWritten;
}

int ApplyServerConfiguration(const BYTE* pPacket, int nLength)
{
    if (pPacket == NULL || nLength < SERVER_CONFIG_TEXT_OFFSET)
        return SERVER_CONFIG_REFUSED;
    long lText = 0;
    memcpy(&lText, pPacket + SERVER_CONFIG_LENGTH_OFFSET, sizeof(lText));
    CString strName = TextOfField((const char*)pPacket + SERVER_CONFIG_NAME_OFFSET, SERVER_CONFIG_NAME_SIZE);
    if (lText < 0 || lText > nLength - SERVER_CONFIG_TEXT_OFFSET)
    {
        WriteRunLog("服务器配置文件" + strName + "的长度超出所收数据，不予采用");
        return SERVER_CONFIG_REFUSED;
    }
    if (!IsPlainFileName(strName))
    {
        WriteRunLog("服务器配置文件名" + strName + "不是单纯文件名，不予写入");
        return SERVER_CONFIG_REFUSED;
    }
    LPCSTR lpszText = (LPCSTR)pPacket + SERVER_CONFIG_TEXT_OFFSET;
    const int nText = (int)lText;
    CString strTarget = GetSysPath(SYSPATH_SETTING) + strName;

    CString strVersion, strForced;
    ParseIniText(SITE_SECTION, "当前版本号", &strVersion, NULL, lpszText, nText);
    ParseIniText(SITE_SECTION, "强制使用服务器配置", &strForced, NULL, lpszText, nText);
    if (atoi(strForced) != 0)
        return ReplaceFile(strTarget, lpszText, nText);

    WriteIniString(SITE_SECTION, "当前版本号", strVersion, strTarget);
    CStringArray received, local;
    ParseIniText(NULL, NULL, NULL, &received, lpszText, nText);
    ReadIniSectionKeys(NULL, local, strTarget);
    for (INT_PTR i = 0; i < local.GetSize(); i++)
    {
        if (local[i] == SITE_SECTION || !HasName(received, local[i]))
            continue;
        MergeIniSectionFromText(local[i], lpszText, nText, strTarget);
        RemoveName(received, local[i]);
    }
    for (INT_PTR i = 0; i < received.GetSize(); i++)
        MergeIniSectionFromText(received[i], lpszText, nText, strTarget);
    return SERVER_CONFIG_MERGED;
}
