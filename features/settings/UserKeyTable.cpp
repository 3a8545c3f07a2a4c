/*
 * Holds the user's hot keys in a map from command id to record, and reads and writes that map as
 * one section of the key file per template. SaveTemplate formats each record as text through
 * KeyText, and LoadTemplate turns the lines back into records through ParseKeyText. Walks over the
 * map go by ascending command id, which settles which record is found first.
 */
#include "features/settings/UserKeyTable.h"
#include "base/IniFile.h"
#include "fw/ProfileBatch.h"
#include "base/SysPath.h"
#include "chart/viewhost/HotKeyText.h"
#include "datastore/DataPaths.h"
#include <stdlib.h>
#include <vector>

namespace {

const char FILE_NAME[] = "UsrDefineKey.ini";
const char PLACEHOLDER_KEY[] = "__";

bool IsHeld(int nVirtualKey)
{
    // GetKeyState sets the high bit while the key is down; the low bit is only the toggle state.
    return (::GetKeyState(nVirtualKey) & 0x8000) != 0;
}

} // namespace

CUserKeyTable& CUserKeyTable::Get()
{
    static CUserKeyTable s_table;
    return s_table;
}

int CUserKeyTable::Add(const UserKeyRecord& record)
{
    // An existing record is left as it is, so a caller that wants to change a key edits the record
    // from Find.
    if (m_records.count(record.wCommand) != 0)
        return -1;
    m_records[record.wCommand] = record;
    return 1;
}

void CUserKeyTable::Remove(WORD wCommand)
{
    m_records.erase(wCommand);
}

void CUserKeyTable::RemoveAll()
{
    m_records.clear();
}

UserKeyRecord* CUserKeyTable::Find(WORD wCommand)
{
    auto it = m_records.find(wCommand);
    return it != m_records.end() ? &it->second : NULL;
}

WORD CUserKeyTable::FindCommandOfText(LPCSTR lpszText) const
{
    for (const auto& entry : m_records)
    {
        if (KeyText(entry.second).CompareNoCase(lpszText) == 0)
            return entry.first;
    }
    // Zero means no match, so it cannot stand for a command.
    return 0;
}

BOOL CUserKeyTable::Match(const MSG* pMsg, CWnd* pTarget) const
{
    if (m_bKeysDisabled || pMsg == NULL || pTarget == NULL ||
        (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    for (const auto& entry : m_records)
    {
        const UserKeyRecord& r = entry.second;
        if (r.wKey != (WORD)pMsg->wParam)
            continue;
        // Only modifiers the record names are tested; others held at the same time do not prevent
        // the match.
        if (((r.nModifiers & HOTKEY_CTRL) && !IsHeld(VK_CONTROL)) ||
            ((r.nModifiers & HOTKEY_SHIFT) && !IsHeld(VK_SHIFT)) || ((r.nModifiers & HOTKEY_ALT) && !IsHeld(VK_MENU)))
            continue;
        pTarget->SendMessage(WM_COMMAND, r.wCommand, 0);
        return TRUE;
    }
    return FALSE;
}

CString CUserKeyTable::GetFilePath()
{
    return GetSysPath(SYSPATH_SETTING) + FILE_NAME;
}

CString CUserKeyTable::GetProfileTemplate()
{
    return ReadIniValue(USER_KEY_PROFILE_SECTION, USER_KEY_PROFILE_KEY, "", GetAppProfilePath());
}

CString CUserKeyTable::KeyText(const UserKeyRecord& record)
{
    HotKeyCombo combo = {(short)record.nModifiers, (short)record.wKey};
    return FormatHotKeyText(combo);
}

void CUserKeyTable::ParseKeyText(LPCSTR lpszText, UserKeyRecord& record)
{
    const HotKeyCombo combo = ParseHotKeyText(lpszText);
    record.nModifiers = (BYTE)combo.nModifiers;
    record.wKey = (WORD)combo.nKey;
}

void CUserKeyTable::SaveTemplate(CString strName) const
{
    if (strName.IsEmpty())
        strName = GetProfileTemplate();
    if (strName.IsEmpty())
        return;
    const CString strPath = GetFilePath();
    CProfileBatch batch;   // the template written in one replacement of the file
    // The whole section goes first, so commands that have lost their key since the last save leave
    // no line behind.
    WriteIniString(strName, NULL, NULL, strPath);
    // The header stays even when no record follows.
    WriteIniString(strName, PLACEHOLDER_KEY, "", strPath);
    WriteIniString(strName, PLACEHOLDER_KEY, NULL, strPath);
    for (const auto& entry : m_records)
    {
        CString strKey;
        strKey.Format("%d", (int)entry.first);
        WriteIniString(strName, strKey, KeyText(entry.second), strPath);
    }
}

void CUserKeyTable::LoadTemplate(CString strName)
{
    if (strName.IsEmpty())
        strName = GetProfileTemplate();
    const CString strPath = GetFilePath();
    WIN32_FILE_ATTRIBUTE_DATA info;
    // This test comes before RemoveAll, so the records in memory survive a missing or empty file.
    // A file with content but without the section leaves the table empty.
    if (!::GetFileAttributesExA(strPath, GetFileExInfoStandard, &info) ||
        (info.nFileSizeLow == 0 && info.nFileSizeHigh == 0))
        return;
    RemoveAll();
    CStringArray lines;
    ReadIniSectionLines(strName, lines, strPath);
    for (INT_PTR i = 0; i < lines.GetSize(); i++)
    {
        const int nEqual = lines[i].Find('=');
        if (nEqual < 0)
            continue;
        UserKeyRecord record = {};
        // For "32771=Ctrl+F5" atoi stops at the equals sign and gives 32771; the key text starts
        // at index 6, just after it. When an id occurs twice, Add keeps the first line.
        record.wCommand = (WORD)atoi(lines[i]);
        ParseKeyText((LPCSTR)lines[i] + nEqual + 1, record);
        Add(record);
    }
}
