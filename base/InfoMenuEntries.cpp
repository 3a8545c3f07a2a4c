/*
 * Numbers the links of an ini file in the setting folder and turns those numbers into menu
 * commands and back. WalkEntries does the walk for FindInfoMenuEntry, which stops it at the wanted
 * number, and for CountInfoMenuEntries, which lets it run out. IsInfoMenuSection picks the
 * sections walked, so changing it renumbers the entries. The two command functions are inverses
 * and must change together.
 */
#include "base/InfoMenuEntries.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "fw/ProfileFile.h"

const char INFO_MENU_SEPARATOR_KEY[] = "菜单分割条";
const char INFO_MENU_DIRECT_SECTION[] = "添加资料子菜单";
const char CUSTOM_MENU_SECTION_PREFIX[] = "添加主菜单";

namespace {

bool StartsWith(const CString& strText, LPCSTR lpszPrefix)
{
    return strText.Left((int)strlen(lpszPrefix)) == lpszPrefix;
}

// Walks the menu's entries in number order until pfnVisit answers true;
// the number of entries walked.
template <class Visit> int WalkEntries(LPCSTR lpszFile, InfoMenuKind kind, Visit visit)
{
    // Only a plain file name is taken; a path separator would lead out of the setting folder.
    if (lpszFile == NULL || strchr(lpszFile, '\\') != NULL || strchr(lpszFile, '/') != NULL)
        return 0;
    // One look at the file for the whole walk.
    int nNumber = 0;
    CProfileFile::FromPath(GetSysPath(SYSPATH_SETTING) + lpszFile)->Read([&](const CProfileText& text) {
        CStringArray arrSections;
        text.GetSectionNames(arrSections);
        for (INT_PTR s = 0; s < arrSections.GetSize(); s++)
        {
            if (!IsInfoMenuSection(arrSections[s], kind))
                continue;
            CStringArray arrKeys;
            if (!text.GetKeyNames(arrSections[s], arrKeys))
                continue;
            for (INT_PTR k = 0; k < arrKeys.GetSize(); k++)
            {
                if (arrKeys[k] == INFO_MENU_SEPARATOR_KEY)
                    continue;
                CString strLink;
                // A key with an empty link is skipped before the count goes up, so it leaves no
                // gap in the numbers.
                if (!text.Lookup(arrSections[s], arrKeys[k], strLink) || strLink.IsEmpty())
                    continue;
                if (visit(nNumber, arrSections[s], arrKeys[k], strLink))
                {
                    nNumber++;
                    // Leaves the callback and so both loops; the entry that stopped the walk is
                    // already counted.
                    return;
                }
                nNumber++;
            }
        }
    });
    return nNumber;
}

} // namespace

UINT InfoMenuCommandOfEntry(int nEntry)
{
    // Entries fill the commands on both sides of the reserved block: 28573 - 28514 = 59 before it
    // (entries 0 to 58), then 28690 - 28586 = 104 after it (entries 59 to 162). Entry 58 gives
    // 28572, entry 59 gives 28587.
    const int nBefore = (int)(INFO_MENU_LINK_FIRST_COMMAND - INFO_MENU_FIRST_COMMAND);
    const int nLast = nBefore + (int)(INFO_MENU_LAST_COMMAND - INFO_MENU_LINK_LAST_COMMAND) - 1;
    if (nEntry < 0 || nEntry > nLast)
        return 0;
    if (nEntry < nBefore)
        return INFO_MENU_FIRST_COMMAND + (UINT)nEntry;
    return INFO_MENU_LINK_LAST_COMMAND + 1 + (UINT)(nEntry - nBefore);
}

int InfoMenuEntryOfCommand(UINT nID)
{
    if (nID < INFO_MENU_FIRST_COMMAND || nID > INFO_MENU_LAST_COMMAND)
        return -1;
    if (nID < INFO_MENU_LINK_FIRST_COMMAND)
        return (int)(nID - INFO_MENU_FIRST_COMMAND);
    // Commands 28573 to 28586 belong to the links, not to an entry.
    if (nID <= INFO_MENU_LINK_LAST_COMMAND)
        return -1;
    const int nBefore = (int)(INFO_MENU_LINK_FIRST_COMMAND - INFO_MENU_FIRST_COMMAND);
    return nBefore + (int)(nID - INFO_MENU_LINK_LAST_COMMAND - 1);
}

bool IsInfoMenuSection(const CString& strSection, InfoMenuKind kind)
{
    const bool bCustom = StartsWith(strSection, CUSTOM_MENU_SECTION_PREFIX);
    if (kind == CUSTOM_MENU_ENTRIES)
        return bCustom;
    // The first two are name prefixes, the last one is compared as a whole name.
    return !bCustom && !StartsWith(strSection, "_系统信息_") && !StartsWith(strSection, "$$$$$$") &&
           strSection != "站点公共信息";
}

BOOL FindInfoMenuEntry(LPCSTR lpszFile, InfoMenuKind kind, int nNumber, CString& strLink, CString& strKey,
                       CString& strSection)
{
    BOOL bFound = FALSE;
    WalkEntries(lpszFile, kind, [&](int n, const CString& strSec, const CString& strK, const CString& strValue) {
        // A negative or too large number matches nothing, and the three output strings then stay
        // as the caller left them.
        if (n != nNumber)
            return false;
        strSection = strSec;
        strKey = strK;
        strLink = strValue;
        bFound = TRUE;
        return true;
    });
    return bFound;
}

int CountInfoMenuEntries(LPCSTR lpszFile, InfoMenuKind kind)
{
    return WalkEntries(lpszFile, kind, [](int, const CString&, const CString&, const CString&) { return false; });
}
