// Reading the ranking menu entries of the application profile.
#include "grid/reports/RankingMenuItem.h"
#include "base/IniFile.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "fw/WinApp.h"
#include "base/LetterPairs.h"
#include <stdio.h>
#include <string.h>

// Stores ranking menu entries as binary blocks in one profile section, keyed by column id. Every
// function resolves its file through ProfileFile.
const char kRankingMenuSection[] = "排名菜单项目";

// A given name wins, then the application's own profile, then the file in the settings folder.
static CString ProfileFile(LPCSTR lpszFile)
{
    if (lpszFile != NULL && *lpszFile != '\0')
        return lpszFile;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pszProfileName != NULL && *pApp->m_pszProfileName != '\0')
        return pApp->m_pszProfileName;
    return GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
}

int ReadRankingMenuKeys(CStringArray& keys, LPCSTR lpszFile)
{
    keys.RemoveAll();
    return CPublicData::ReadSectionEntries(kRankingMenuSection, keys, ProfileFile(lpszFile));
}

BOOL ReadRankingMenuItem(LPCSTR lpszKey, RankingMenuItem& item, LPCSTR lpszFile)
{
    // Zeroed before the key check, so a failed call does not leave old values behind.
    memset(&item, 0, sizeof(item));
    if (lpszKey == NULL)
        return FALSE;
    return GetPrivateProfileBlock(kRankingMenuSection, lpszKey, &item, sizeof(item), ProfileFile(lpszFile)) > 0;
}

BOOL WriteRankingMenuItem(const RankingMenuItem& item, LPCSTR lpszFile)
{
    char szKey[16];
    // An entry with the same column id is overwritten, so a column has one entry at most.
    sprintf(szKey, "%i", (int)item.columnId);
    return WritePrivateProfileBlock(kRankingMenuSection, szKey, &item, sizeof(item), ProfileFile(lpszFile));
}

void DeleteRankingMenuItems(LPCSTR lpszFile)
{
    // A null key removes the section itself.
    WriteIniString(kRankingMenuSection, NULL, NULL, ProfileFile(lpszFile));
}
