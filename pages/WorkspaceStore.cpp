/*
 * Keeps workspaces in an ini file, one section each, and the name of the current one in the
 * application profile. The page-group calls act on the section that GetCurrentWorkspace names,
 * while the workspace calls take the section from their caller. No copy of the store is held here,
 * so each call goes to the file's entries again.
 */
#include "pages/WorkspaceStore.h"
#include "base/IniFile.h"
#include "pages/PageDefine.h"
#include "pages/TabManagerWnd.h"
#include "base/AppProfile.h"
#include "base/PublicData.h"
#include "base/SettingSchemes.h"

namespace {

const char kProfileSection[] = "TAB页面分组";

// The store file, made empty when it is missing.
BOOL EnsureStoreFile(const CString& strPath)
{
    if (::GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES)
        return TRUE;
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    // The creation can fail because the file appeared in the meantime, so a file that exists now
    // still counts as success.
    if (hFile == INVALID_HANDLE_VALUE)
        return ::GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES;
    ::CloseHandle(hFile);
    return TRUE;
}

} // namespace

CString GetCurrentWorkspace()
{
    CString strName;
    ReadAppProfileString(kProfileSection, kProfileSection, "", strName);
    return strName;
}

void SetCurrentWorkspace(LPCSTR lpszName)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileString(kProfileSection, kProfileSection, lpszName);
}

BOOL AddPageToCurTabGroup(const CPageDefine* pDefine)
{
    const CString strWorkspace = GetCurrentWorkspace();
    if (pDefine == NULL || strWorkspace.IsEmpty() || !IsUsableSchemeName(strWorkspace) || pDefine->name.IsEmpty())
        return FALSE;
    // The plain profile write makes the file when it is missing.
    return WriteIniString(strWorkspace, pDefine->name, pDefine->name, GetWindowTabIniPath()) ? 1 : 0;
}

BOOL RemovePageFromCurTabGroup(LPCSTR lpszPage)
{
    const CString strWorkspace = GetCurrentWorkspace();
    // A null key would delete the whole section instead of one page, so it is refused here.
    if (strWorkspace.IsEmpty() || lpszPage == NULL || *lpszPage == '\0')
        return FALSE;
    return CPublicData::WriteProfileString(strWorkspace, lpszPage, NULL, GetWindowTabIniPath());
}

int GetWorkspaceNames(CStringArray& arrNames)
{
    // A null section asks for the section names themselves, and these are the workspace names.
    CPublicData::ReadSectionEntries(NULL, arrNames, GetWindowTabIniPath());
    return (int)arrNames.GetSize();
}

int GetWorkspaceEntries(LPCSTR lpszWorkspace, CStringArray& arrKeys)
{
    if (lpszWorkspace == NULL || *lpszWorkspace == '\0')
        return 0;
    return CPublicData::ReadSectionEntries(lpszWorkspace, arrKeys, GetWindowTabIniPath());
}

BOOL ReadWorkspaceEntry(LPCSTR lpszWorkspace, LPCSTR lpszKey, CString& strValue)
{
    strValue.Empty();
    if (!CPublicData::ReadProfileString(lpszWorkspace, lpszKey, strValue, GetWindowTabIniPath()))
        return FALSE;
    // An entry with an empty value counts as missing, as if its key were not there.
    return !strValue.IsEmpty();
}

BOOL WriteWorkspaceEntry(LPCSTR lpszWorkspace, LPCSTR lpszKey, LPCSTR lpszValue)
{
    if (lpszWorkspace == NULL || *lpszWorkspace == '\0')
        return FALSE;
    const CString strPath = GetWindowTabIniPath();
    if (!EnsureStoreFile(strPath))
        return FALSE;
    return CPublicData::WriteProfileString(lpszWorkspace, lpszKey, lpszValue, strPath);
}

int FindWorkspaceName(const CStringArray& arrNames, LPCSTR lpszName)
{
    for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
    {
        // Letter case is ignored because Windows matches ini section names that way.
        if (arrNames[i].CompareNoCase(lpszName) == 0)
            return (int)i;
    }
    return -1;
}
