#include "pages/ServerConfiguration.h"
#include "base/IniFile.h"
#include "base/IniSectionMerge.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "fw/MoveInPlace.h"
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

// The new text under a temporary name, the old file copied to Bak, then
// the new one put in the old one's place in one step: at no point is the
// name without a whole file. The old file stays whenever a step fails.
int ReplaceFile(const CString& strTarget, LPCSTR lpszName, LPCSTR lpszText, int nLength)
{
    CString strTemp = strTarget + ".new";
    CString strBak = strTarget + "Bak";
    if (!WriteWholeFile(strTemp, lpszText, nLength))
        return SERVER_CONFIG_FAILED;
    if (FileExists(strTarget) && !::CopyFileA(strTarget, strBak, FALSE))
    {
        ::DeleteFileA(strTemp);
        return SERVER_CONFIG_FAILED;
    }
    // A reader of another thread or program may hold the old file for a
    // moment, and the server sends its file once: the move waits for it.
    if (!AfxMoveFileInPlace(strTemp, strTarget, CString("服务器配置文件") + lpszName))
    {
        ::DeleteFileA(strTemp);
        return SERVER_CONFIG_FAILED;
    }
    // The profile functions read the new file from now on.
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strTarget);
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

namespace {

// The keys of the section of the ini text, for the one-pass writer.
IniSectionValues SectionFromText(LPCSTR lpszSection, LPCSTR lpszText, int nLength)
{
    IniSectionValues values;
    values.section = lpszSection;
    CStringArray keys;
    if (!ParseIniText(lpszSection, NULL, NULL, &keys, lpszText, nLength))
        return values;
    for (INT_PTR i = 0; i < keys.GetSize(); i++)
    {
        CString strValue;
        ParseIniText(lpszSection, keys[i], &strValue, NULL, lpszText, nLength);
        values.entries.push_back({(LPCSTR)keys[i], (LPCSTR)strValue});
    }
    return values;
}

} // namespace

int MergeIniSectionFromText(LPCSTR lpszSection, LPCSTR lpszText, int nLength, LPCSTR lpszFile)
{
    // The keys go in together: the file is replaced once, old or new whole.
    const IniSectionValues values = SectionFromText(lpszSection, lpszText, nLength);
    if (values.entries.empty() || lpszFile == NULL || *lpszFile == '\0' || !MergeIniSections(lpszFile, {values}))
        return 0;
    return (int)values.entries.size();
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
        return ReplaceFile(strTarget, strName, lpszText, nText);

    // The version and every section the text brings, in one replacement of
    // the file: a write cut short leaves the old file whole.
    std::vector<IniSectionValues> updates(1);
    updates[0].section = SITE_SECTION;
    updates[0].entries.push_back({"当前版本号", (LPCSTR)strVersion});
    CStringArray received, local;
    ParseIniText(NULL, NULL, NULL, &received, lpszText, nText);
    ReadIniSectionKeys(NULL, local, strTarget);
    for (INT_PTR i = 0; i < local.GetSize(); i++)
    {
        if (local[i] == SITE_SECTION || !HasName(received, local[i]))
            continue;
        updates.push_back(SectionFromText(local[i], lpszText, nText));
        RemoveName(received, local[i]);
    }
    for (INT_PTR i = 0; i < received.GetSize(); i++)
        updates.push_back(SectionFromText(received[i], lpszText, nText));
    return MergeIniSections(strTarget, updates) ? SERVER_CONFIG_MERGED : SERVER_CONFIG_FAILED;
}
