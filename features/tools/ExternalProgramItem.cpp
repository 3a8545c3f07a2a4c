/*
 * Keeps the programs of the tools menu in the application profile and turns them into menu items
 * and started programs. The command number ties the steps together: it is the profile key, the
 * identifier of the menu item and the argument with which a chosen item is looked up and run.
 * Lookups go through LoadExternalProgramItem, whose empty result means that there is no usable
 * entry. Building the menu first moves entries kept under other keys to free command keys, so that
 * the loop over the commands finds them.
 */
#include "features/tools/ExternalProgramItem.h"
#include "base/IniFile.h"
#include "base/StringTokens.h"
#include "pages/ExternalPrograms.h"
#include <cstdlib>

namespace {
const char NONE_TEXT[] = "无";
const char PROGRAM_SECTION[] = "外部程序";
}

ExternalProgramItem::ExternalProgramItem() : m_nFlags(FLAG_NOT_DLL)
{
    Normalize();
}

void ExternalProgramItem::Normalize()
{
    if (m_strTitle.IsEmpty())
        m_strTitle = "[无标题]";
    if (m_strCommandLine.IsEmpty())
        m_strCommandLine = NONE_TEXT;
    if (m_strParameters.IsEmpty())
        m_strParameters = NONE_TEXT;
    if (m_strIdentifier.IsEmpty())
        m_strIdentifier = NONE_TEXT;
    if (!m_strStartFolder.IsEmpty())
        return;
    m_strCommandLine.Replace('/', '\\');
    const int nSlash = m_strCommandLine.ReverseFind('\\');
    const bool bDrive = m_strCommandLine.GetLength() >= 2 && m_strCommandLine[1] == ':';
    if (bDrive && nSlash >= 0)
        m_strStartFolder = m_strCommandLine.Left(nSlash + 1);
    else if (!m_strCommandLine.IsEmpty() && m_strCommandLine.CompareNoCase(NONE_TEXT) != 0)
        m_strStartFolder = NONE_TEXT;
    else
        m_strCommandLine = NONE_TEXT;
}

BOOL ExternalProgramItem::IsValid() const
{
    return !m_strTitle.IsEmpty() && !m_strCommandLine.IsEmpty() && m_strTitle != NONE_TEXT &&
           m_strCommandLine != NONE_TEXT;
}

CString LoadExternalProgramItem(LPCSTR lpszKey, ExternalProgramItem* pItem)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || lpszKey == NULL)
        return CString();
    const CString strValue = pApp->GetProfileString(PROGRAM_SECTION, lpszKey, "");
    CStringArray arrPieces;
    // An empty return is the sign for no entry, and pItem is then untouched. With a shorter value
    // the fields past its end keep what the caller's item held, so a reused item would carry over
    // old values.
    if (TokenizeString(strValue, ";", arrPieces) < 2)
        return CString();
    if (pItem != NULL)
    {
        pItem->m_strTitle = arrPieces[0];
        pItem->m_strCommandLine = arrPieces[1];
        if (arrPieces.GetSize() > 2)
            pItem->m_strParameters = arrPieces[2];
        if (arrPieces.GetSize() > 3)
            pItem->m_strIdentifier = arrPieces[3];
        if (arrPieces.GetSize() > 4)
            pItem->m_strStartFolder = arrPieces[4];
        if (arrPieces.GetSize() > 5)
            pItem->m_nFlags = (int)std::strtol(arrPieces[5], NULL, 10);
    }
    return arrPieces[0];
}

namespace {

BOOL IsCommandKey(const CString& strKey)
{
    // Only the exact decimal form counts: "28905" comes back the same from the number, while
    // "028905" and "28905x" do not and are taken for titles.
    const long n = std::strtol(strKey, NULL, 10);
    CString strBack;
    strBack.Format("%ld", n);
    return strBack == strKey && n >= ExternalProgramItem::FIRST_COMMAND && n <= ExternalProgramItem::LAST_COMMAND;
}

} // namespace

int MigrateExternalProgramTitleKeys()
{
    static bool s_bDone = false;
    CWinApp* pApp = AfxGetApp();
    if (s_bDone || pApp == NULL || pApp->m_pszProfileName == NULL || pApp->m_pszRegistryKey != NULL)
        return 0;
    // Set only once a profile file is in use, so a call before that does not use up the single
    // run.
    s_bDone = true;
    const CString strProfile = pApp->m_pszProfileName;
    CStringArray arrKeys, arrTitleKeys;
    ReadIniSectionKeys(PROGRAM_SECTION, arrKeys, strProfile);
    for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
        if (!IsCommandKey(arrKeys[i]))
            arrTitleKeys.Add(arrKeys[i]);
    int nMoved = 0;
    UINT nFree = ExternalProgramItem::FIRST_COMMAND;
    for (INT_PTR i = 0; i < arrTitleKeys.GetSize(); i++)
    {
        if (LoadExternalProgramItem(arrTitleKeys[i]).IsEmpty())
            continue;
        // nFree is not advanced after a move; the next round finds that key filled and steps on by
        // itself. A key whose value has fewer than two fields counts as free.
        while (nFree <= ExternalProgramItem::LAST_MENU_COMMAND && !LoadExternalProgramByCommand(nFree).IsEmpty())
            nFree++;
        if (nFree > ExternalProgramItem::LAST_MENU_COMMAND)
            break;
        CString strKey;
        strKey.Format("%u", nFree);
        const CString strValue = pApp->GetProfileString(PROGRAM_SECTION, arrTitleKeys[i], "");
        pApp->WriteProfileString(PROGRAM_SECTION, strKey, strValue);
        // A null value deletes the key, which keeps the entry from staying in the section twice.
        pApp->WriteProfileString(PROGRAM_SECTION, arrTitleKeys[i], NULL);
        nMoved++;
    }
    return nMoved;
}

BOOL SaveExternalProgramItem(UINT nCommand, const ExternalProgramItem& item)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || nCommand < ExternalProgramItem::FIRST_COMMAND ||
        nCommand > ExternalProgramItem::LAST_MENU_COMMAND)
        return FALSE;
    ExternalProgramItem copy(item);
    copy.Normalize();
    CString strKey, strValue;
    strKey.Format("%u", nCommand);
    strValue.Format("%s;%s;%s;%s;%s;%d", (LPCSTR)copy.m_strTitle, (LPCSTR)copy.m_strCommandLine,
                    (LPCSTR)copy.m_strParameters, (LPCSTR)copy.m_strIdentifier, (LPCSTR)copy.m_strStartFolder,
                    copy.m_nFlags);
    return pApp->WriteProfileString(PROGRAM_SECTION, strKey, strValue);
}

CString LoadExternalProgramByCommand(UINT nCommand, ExternalProgramItem* pItem)
{
    if (nCommand < ExternalProgramItem::FIRST_COMMAND || nCommand > ExternalProgramItem::LAST_COMMAND)
        return CString();
    CString strKey;
    strKey.Format("%u", nCommand);
    return LoadExternalProgramItem(strKey, pItem);
}

int BuildExternalProgramMenu(HMENU hMenu)
{
    if (hMenu == NULL || !::IsMenu(hMenu))
        return 0;
    MigrateExternalProgramTitleKeys();
    int nAppended = 0;
    for (UINT nCommand = ExternalProgramItem::FIRST_COMMAND; nCommand <= ExternalProgramItem::LAST_MENU_COMMAND;
         nCommand++)
    {
        // A fresh item for each command, because loading leaves alone the fields that the value
        // lacks.
        ExternalProgramItem item;
        if (LoadExternalProgramByCommand(nCommand, &item).IsEmpty() ||
            (item.m_nFlags & ExternalProgramItem::FLAG_HIDDEN) != 0)
            continue;
        if (::InsertMenuA(hMenu, (UINT)::GetMenuItemCount(hMenu), MF_BYPOSITION | MF_STRING, nCommand,
                          item.m_strTitle))
            nAppended++;
    }
    return nAppended;
}

int RunExternalProgramCommand(UINT nCommand)
{
    ExternalProgramItem item;
    if (LoadExternalProgramByCommand(nCommand, &item).IsEmpty() || !item.IsValid())
        return 0;
    const BOOL bNoFolder = item.m_strStartFolder.IsEmpty() || item.m_strStartFolder == NONE_TEXT;
    return RunExternalProgram(item.m_strCommandLine, item.m_strParameters,
                              bNoFolder ? NULL : (LPCSTR)item.m_strStartFolder, item.m_strIdentifier);
}
