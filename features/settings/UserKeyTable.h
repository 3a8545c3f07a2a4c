// CUserKeyTable: the user's own hot keys for menu commands, one record per
// command, kept as named templates in Setting\UsrDefineKey.ini (one section
// per template, key = the command id, value = the key text such as
// "Ctrl+Shift+F5"). The program-wide table is edited by the user keys page;
// nothing offers key messages to it, so the keys change nothing at run
// time.
#pragma once
#include "fw/afxwin.h"
#include <map>

#pragma pack(push, 1)
struct UserKeyRecord
{
    BYTE nModifiers;   // 8 Ctrl, 4 Shift, 0x10 Alt
    WORD wKey;         // virtual-key code
    WORD wCommand;     // menu command id
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(UserKeyRecord) == 5, "packed record");

#define USER_KEY_PROFILE_SECTION "自定义键盘模板"
#define USER_KEY_PROFILE_KEY "默认模板"

class CUserKeyTable
{
public:
    static CUserKeyTable& Get();

    // 1 when added, -1 when the command has a record already.
    int Add(const UserKeyRecord& record);
    void Remove(WORD wCommand);
    void RemoveAll();
    int GetCount() const { return (int)m_records.size(); }
    // The command's record, or null.
    UserKeyRecord* Find(WORD wCommand);
    // The command whose key text equals the text (any case), 0 when none.
    WORD FindCommandOfText(LPCSTR lpszText) const;
    // Sends the command of the record that the key message matches to the
    // window (every modifier of the record held); FALSE when none matches
    // or the keys are disabled.
    BOOL Match(const MSG* pMsg, CWnd* pTarget) const;

    // The template (empty: the profile's "默认模板") written whole, its
    // section kept even without records.
    void SaveTemplate(CString strName) const;
    // The table emptied and filled from the template; nothing happens while
    // the file is missing or empty.
    void LoadTemplate(CString strName);

    static CString GetFilePath();
    static CString GetProfileTemplate();
    static CString KeyText(const UserKeyRecord& record);
    // Modifiers and key of a text (see HotKeyText).
    static void ParseKeyText(LPCSTR lpszText, UserKeyRecord& record);

    BOOL m_bKeysDisabled;

private:
    CUserKeyTable() : m_bKeysDisabled(FALSE) {}
    std::map<WORD, UserKeyRecord> m_records;
};
