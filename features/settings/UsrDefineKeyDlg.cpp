/*
 * Lets the user give menu commands hot keys and keep the assignments as named templates. The page
 * works directly on the program-wide CUserKeyTable, and m_strTemplate names the template its
 * records belong to. A key pressed in the edit becomes text in PreTranslateMessage, the text
 * change enables the add button, and OnAddKey puts the record in the table. The table is written
 * to the file when the template changes, on save as and on OK, while Cancel reloads the opening
 * template. Matching of user keys is disabled from OnInitDialog until OK or Cancel.
 */
#include "features/settings/UsrDefineKeyDlg.h"
#include "base/IniFile.h"
#include "features/settings/SettingsRes.h"
#include "chart/viewhost/HotKeyItem.h"
#include "chart/viewhost/HotKeyText.h"
#include "controls/AskUserText.h"
#include "datastore/DataPaths.h"
#include <vector>

IMPLEMENT_DYNCREATE(CUsrDefineKeyDlg, CKqPropertyPageBase)

BEGIN_MESSAGE_MAP(CUsrDefineKeyDlg, CKqPropertyPageBase)
    ON_CBN_SELCHANGE(IDC_UK_TEMPLATES, OnTemplateChanged)
    ON_CBN_SELCHANGE(IDC_UK_GROUPS, OnGroupChanged)
    ON_LBN_SELCHANGE(IDC_UK_COMMANDS, OnCommandChanged)
    ON_EN_CHANGE(IDC_UK_KEY, OnKeyChanged)
    ON_BN_CLICKED(IDC_UK_ADD_KEY, OnAddKey)
    ON_BN_CLICKED(IDC_UK_DELETE_KEY, OnDeleteKey)
    ON_BN_CLICKED(IDC_UK_SAVE_AS, OnSaveAs)
    ON_BN_CLICKED(IDC_UK_DELETE_TEMPLATE, OnDeleteTemplate)
    ON_BN_CLICKED(IDC_UK_CLEAR_TEMPLATE, OnClearTemplate)
END_MESSAGE_MAP()

namespace {

// A group's position here is the item data of its combo entry, and MAIN_MENU_GROUP is such a
// position (the entry with menu 26021), so the two must change together.
const UserKeyGroup s_groups[] = {
    {26018, "图表分析"},     {26019, "报表分析"},         {26020, "多图分析"},
    {26021, "主菜单"},       {26022, "信息浏览"},         {26030, "多图弹出菜单"},
    {26031, "技术分析弹出菜单"}, {26035, "分时走势弹出菜单"}, {26036, "大盘分析弹出菜单"},
};
const int MAIN_MENU_GROUP = 3;
const char DEFAULT_TEMPLATE[] = "缺省";
const char GENERAL_MENU[] = "__GENERAL_MENU__";
const char PATH_SEPARATOR[] = "．";
// Marks rows that are headings and not commands; SelectedCommand reports them as -1.
const DWORD_PTR HEADER_DATA = (DWORD_PTR)-1;

CString MenuText(CMenu* pMenu, int nPos)
{
    CString strText;
    pMenu->GetMenuString(nPos, strText, MF_BYPOSITION);
    return strText;
}

// The commands of a menu as lines: sub-menus indented by four blanks (but
// "__GENERAL_MENU__", whose items are listed all the same), commands by
// eight; separators left out.
void AddMenuLines(CListBox& list, CMenu* pMenu)
{
    for (int i = 0; i < (int)pMenu->GetMenuItemCount(); i++)
    {
        // GetMenuItemID gives -1 for a sub-menu and 0 for a separator, so neither is taken for a
        // command below.
        const UINT nId = pMenu->GetMenuItemID(i);
        if (CMenu* pSub = pMenu->GetSubMenu(i))
        {
            CString strName = MenuText(pMenu, i);
            strName.TrimLeft();
            strName.TrimRight();
            if (strName != GENERAL_MENU)
                list.SetItemData(list.AddString("    " + strName), HEADER_DATA);
            // The indent does not grow with depth: commands of a nested sub-menu get the same
            // eight blanks.
            AddMenuLines(list, pSub);
        }
        else if (nId != 0 && nId != (UINT)-1)
            list.SetItemData(list.AddString("        " + MenuText(pMenu, i)), nId);
    }
}

// Depth first: the name of the innermost sub-menu holding the command and
// the command's text.
bool FindInMenu(CMenu* pMenu, UINT nCommand, const CString& strMenuName, CString& strPath)
{
    for (int i = 0; i < (int)pMenu->GetMenuItemCount(); i++)
    {
        if (CMenu* pSub = pMenu->GetSubMenu(i))
        {
            CString strName = MenuText(pMenu, i);
            strName.TrimLeft();
            strName.TrimRight();
            // The sub-menu's own name is passed down, so deeper levels replace the outer name
            // instead of extending it. strPath is written only when the command is found.
            if (FindInMenu(pSub, nCommand, strName, strPath))
                return true;
        }
        else if (pMenu->GetMenuItemID(i) == nCommand)
        {
            strPath = strMenuName + PATH_SEPARATOR + MenuText(pMenu, i);
            return true;
        }
    }
    return false;
}

bool HeldKey(int nVirtualKey)
{
    return (::GetKeyState(nVirtualKey) & 0x8000) != 0;
}

} // namespace

const UserKeyGroup* CUsrDefineKeyDlg::GetGroups(int& nCount)
{
    nCount = (int)(sizeof(s_groups) / sizeof(s_groups[0]));
    return s_groups;
}

CString CUsrDefineKeyDlg::CommandPath(UINT nCommand)
{
    // The groups are tried in table order, so a command present in several menus is named after
    // the first. For a command X in sub-menu S of the main menu the result is "主菜单．S．X"; an
    // unknown command gives an empty text.
    for (const UserKeyGroup& group : s_groups)
    {
        // A group whose menu this program does not have is passed over.
        CMenu menu;
        if (!menu.LoadMenu(group.nMenuId))
            continue;
        CString strPath;
        if (FindInMenu(&menu, nCommand, CString(), strPath))
            return CString(group.pszName) + PATH_SEPARATOR + strPath;
    }
    return CString();
}

CUsrDefineKeyDlg::CUsrDefineKeyDlg() : CKqPropertyPageBase(IDD_USER_KEYS, (CWnd*)NULL)
{
    memset(&m_record, 0, sizeof(m_record));
}

void CUsrDefineKeyDlg::DoDataExchange(CDataExchange* pDX)
{
    CKqPropertyPageBase::DoDataExchange(pDX);
}

BOOL CUsrDefineKeyDlg::OnInitDialog()
{
    CKqPropertyPageBase::OnInitDialog();
    CUserKeyTable& table = CUserKeyTable::Get();
    m_strOpeningTemplate = CUserKeyTable::GetProfileTemplate();
    // Match returns FALSE while this is set, so keys being edited trigger no command; OnOK and
    // OnCancel clear it.
    table.m_bKeysDisabled = TRUE;
    const CString strPath = CUserKeyTable::GetFilePath();
    if (::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
        ::CloseHandle(::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL));

    CComboBox* pTemplates = (CComboBox*)GetDlgItem(IDC_UK_TEMPLATES);
    CStringArray names;
    // With NULL for the section the names of the sections come back, and each section is a
    // template.
    ReadIniSectionKeys(NULL, names, strPath);
    for (INT_PTR i = 0; i < names.GetSize(); i++)
        pTemplates->AddString(names[i]);
    const int nFound = m_strOpeningTemplate.IsEmpty() ? CB_ERR : pTemplates->FindStringExact(-1, m_strOpeningTemplate);
    if (nFound != CB_ERR)
    {
        m_strTemplate = m_strOpeningTemplate;
        pTemplates->SetCurSel(nFound);
        // The page shows the template it names (OK writes the table over it).
        table.LoadTemplate(m_strTemplate);
    }
    else
    {
        // Without a known opening template the page works on "缺省" and writes the table to it at
        // once, so its section exists for a later load, such as the one in OnCancel.
        m_strOpeningTemplate = m_strTemplate = DEFAULT_TEMPLATE;
        pTemplates->SetCurSel(pTemplates->AddString(DEFAULT_TEMPLATE));
        table.SaveTemplate(m_strTemplate);
    }
    EnableDeleteTemplate();

    CComboBox* pGroups = (CComboBox*)GetDlgItem(IDC_UK_GROUPS);
    // The item data is the index into s_groups, which ShowGroup uses in place of the row. The
    // SetCurSel below goes by row, so it relies on the combo keeping this order.
    for (int i = 0; i < (int)(sizeof(s_groups) / sizeof(s_groups[0])); i++)
        pGroups->SetItemData(pGroups->AddString(s_groups[i].pszName), (DWORD_PTR)i);
    pGroups->SetCurSel(MAIN_MENU_GROUP);
    ShowGroup();
    ShowSelectedCommand();
    // These come last because ShowSelectedCommand may have enabled the delete button; both buttons
    // start off.
    GetDlgItem(IDC_UK_ADD_KEY)->EnableWindow(FALSE);
    GetDlgItem(IDC_UK_DELETE_KEY)->EnableWindow(FALSE);
    return TRUE;
}

void CUsrDefineKeyDlg::EnableDeleteTemplate()
{
    GetDlgItem(IDC_UK_DELETE_TEMPLATE)->EnableWindow(m_strTemplate.CompareNoCase(DEFAULT_TEMPLATE) != 0);
}

void CUsrDefineKeyDlg::ClearRecordAndEdits()
{
    memset(&m_record, 0, sizeof(m_record));
    // Setting the text of a single-line edit raises EN_CHANGE, so OnKeyChanged runs here and turns
    // the delete button off.
    SetDlgItemText(IDC_UK_KEY, "");
    SetDlgItemText(IDC_UK_USAGE, "");
}

int CUsrDefineKeyDlg::SelectedCommand() const
{
    CListBox* pList = (CListBox*)GetDlgItem(IDC_UK_COMMANDS);
    const int nSel = pList->GetCurSel();
    // Three results: 0 without a selection, -1 on a heading, otherwise the command id. Callers
    // test for > 0 before they use it as a command.
    if (nSel < 0)
        return 0;
    const DWORD_PTR dwData = pList->GetItemData(nSel);
    return dwData == HEADER_DATA ? -1 : (int)dwData;
}

void CUsrDefineKeyDlg::ShowGroup()
{
    CComboBox* pGroups = (CComboBox*)GetDlgItem(IDC_UK_GROUPS);
    const int nSel = pGroups->GetCurSel();
    if (nSel < 0)
        return;
    const UserKeyGroup& group = s_groups[pGroups->GetItemData(nSel)];
    CListBox* pList = (CListBox*)GetDlgItem(IDC_UK_COMMANDS);
    pList->ResetContent();
    pList->SetItemData(pList->AddString(group.pszName), HEADER_DATA);
    ClearRecordAndEdits();
    CMenu menu;
    if (menu.LoadMenu(group.nMenuId))
        AddMenuLines(*pList, &menu);
    // Row 0 is the group name and row 1 usually the first sub-menu's heading, so row 2 is the
    // first command in that layout. With fewer than three rows the group name is selected.
    pList->SetCurSel(pList->GetCount() > 2 ? 2 : 0);
    ShowSelectedCommand();
}

void CUsrDefineKeyDlg::ShowSelectedCommand()
{
    ClearRecordAndEdits();
    const int nCommand = SelectedCommand();
    // Headings and an empty selection take no key, so the edit is closed to input for them.
    GetDlgItem(IDC_UK_KEY)->EnableWindow(nCommand > 0);
    if (nCommand <= 0)
        return;
    if (UserKeyRecord* pRecord = CUserKeyTable::Get().Find((WORD)nCommand))
    {
        // A copy: what is parsed into m_record later leaves the table alone until OnAddKey stores
        // it.
        m_record = *pRecord;
        const CString strText = CUserKeyTable::KeyText(m_record);
        SetDlgItemText(IDC_UK_KEY, strText);
        if (!strText.IsEmpty())
        {
            // The order matters: SetDlgItemText has just run OnKeyChanged, which enabled add and
            // disabled delete. A stored key needs the opposite.
            GetDlgItem(IDC_UK_ADD_KEY)->EnableWindow(FALSE);
            GetDlgItem(IDC_UK_DELETE_KEY)->EnableWindow(TRUE);
        }
    }
}

BOOL CUsrDefineKeyDlg::PreTranslateMessage(MSG* pMsg)
{
    HWND hEdit = ::GetDlgItem(m_hWnd, IDC_UK_KEY);
    // The key is taken before the edit control sees it, and WM_SYSKEYDOWN is included because
    // combinations with Alt arrive as that message.
    if (hEdit != NULL && ::GetFocus() == hEdit && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN))
    {
        const bool bCtrl = HeldKey(VK_CONTROL);
        const bool bShift = HeldKey(VK_SHIFT);
        const CString strKey = KeyCodeToText((int)pMsg->wParam);
        // Ctrl or Shift is required, and Alt counts only in addition. Plain keys, and keys without
        // a text, go on to the base class.
        if ((bCtrl || bShift) && !strKey.IsEmpty())
        {
            HotKeyCombo combo = {0, (short)pMsg->wParam};
            // Ctrl and Shift held with F5 give 8 | 4 = 12 as modifiers and the text
            // "Ctrl+Shift+F5".
            combo.nModifiers = (short)((bCtrl ? HOTKEY_CTRL : 0) | (bShift ? HOTKEY_SHIFT : 0) |
                                       (HeldKey(VK_MENU) ? HOTKEY_ALT : 0));
            const CString strText = FormatHotKeyText(combo);
            ::SetWindowTextA(hEdit, strText);
            // Shows which command already has this combination; the field is cleared when it is
            // free.
            const WORD wUser = CUserKeyTable::Get().FindCommandOfText(strText);
            SetDlgItemText(IDC_UK_USAGE, wUser != 0 ? CommandPath(wUser) : CString());
            // TRUE ends the handling of the key, so the edit does not act on it as well.
            return TRUE;
        }
    }
    return CKqPropertyPageBase::PreTranslateMessage(pMsg);
}

void CUsrDefineKeyDlg::OnKeyChanged()
{
    // The text in the edit is no longer the stored key, so there is nothing to delete until it is
    // added.
    GetDlgItem(IDC_UK_DELETE_KEY)->EnableWindow(FALSE);
    CString strText;
    GetDlgItemText(IDC_UK_KEY, strText);
    strText.TrimLeft();
    strText.TrimRight();
    if (!strText.IsEmpty())
        GetDlgItem(IDC_UK_ADD_KEY)->EnableWindow(TRUE);
}

void CUsrDefineKeyDlg::OnAddKey()
{
    CString strText;
    GetDlgItemText(IDC_UK_KEY, strText);
    CUserKeyTable::ParseKeyText(strText, m_record);
    // A text without any modifier is not accepted and leaves table and buttons unchanged.
    if (m_record.nModifiers == 0)
        return;
    const int nCommand = SelectedCommand();
    if (nCommand == 0)
        return;
    CUserKeyTable& table = CUserKeyTable::Get();
    // Alt alone is no user key.
    if (nCommand > 0 && (m_record.nModifiers & (HOTKEY_CTRL | HOTKEY_SHIFT)))
    {
        m_record.wCommand = (WORD)nCommand;
        // Add refuses a command that has a record, so an existing one is changed in place through
        // the pointer.
        if (UserKeyRecord* pRecord = table.Find((WORD)nCommand))
        {
            pRecord->nModifiers = m_record.nModifiers;
            pRecord->wKey = m_record.wKey;
        }
        else
        {
            // A command that had no key yet takes the combination over from its holder, and the
            // holder loses its whole record. Its name in the usage field is then out of date and
            // is cleared.
            const WORD wOther = table.FindCommandOfText(CUserKeyTable::KeyText(m_record));
            if (wOther != 0)
            {
                table.Remove(wOther);
                SetDlgItemText(IDC_UK_USAGE, "");
            }
            table.Add(m_record);
        }
    }
    GetDlgItem(IDC_UK_ADD_KEY)->EnableWindow(FALSE);
    GetDlgItem(IDC_UK_DELETE_KEY)->EnableWindow(TRUE);
}

void CUsrDefineKeyDlg::OnDeleteKey()
{
    const int nCommand = SelectedCommand();
    // Remove does nothing for a command without a record, so no check is needed first.
    if (nCommand > 0)
        CUserKeyTable::Get().Remove((WORD)nCommand);
    ClearRecordAndEdits();
    GetDlgItem(IDC_UK_DELETE_KEY)->EnableWindow(FALSE);
}

void CUsrDefineKeyDlg::OnGroupChanged()
{
    ShowGroup();
}

void CUsrDefineKeyDlg::OnCommandChanged()
{
    ShowSelectedCommand();
}

void CUsrDefineKeyDlg::OnTemplateChanged()
{
    CComboBox* pTemplates = (CComboBox*)GetDlgItem(IDC_UK_TEMPLATES);
    const int nSel = pTemplates->GetCurSel();
    if (nSel < 0)
        return;
    CUserKeyTable& table = CUserKeyTable::Get();
    // The records still belong to the old template, so they are saved under the old name before
    // GetLBText overwrites m_strTemplate.
    table.SaveTemplate(m_strTemplate);
    pTemplates->GetLBText(nSel, m_strTemplate);
    EnableDeleteTemplate();
    // LoadTemplate returns early when the file is missing or empty; emptying the table here keeps
    // the old template's records from carrying over to the new name.
    table.RemoveAll();
    table.LoadTemplate(m_strTemplate);
    ShowSelectedCommand();
}

void CUsrDefineKeyDlg::OnSaveAs()
{
    CComboBox* pTemplates = (CComboBox*)GetDlgItem(IDC_UK_TEMPLATES);
    CStringArray names;
    for (int i = 0; i < pTemplates->GetCount(); i++)
    {
        CString strName;
        pTemplates->GetLBText(i, strName);
        names.Add(strName);
    }
    const CString strName = AskUserText(this, "模版另存为...", "输入模版名称：", "复制 " + m_strTemplate, &names);
    if (strName.IsEmpty())
        return;
    CUserKeyTable& table = CUserKeyTable::Get();
    // The records are written under the old name and then under the new one, so both templates are
    // equal at this point; later edits go to the new one only.
    table.SaveTemplate(m_strTemplate);
    m_strTemplate = strName;
    pTemplates->SetCurSel(pTemplates->InsertString(0, strName));
    EnableDeleteTemplate();
    table.SaveTemplate(m_strTemplate);
}

void CUsrDefineKeyDlg::OnDeleteTemplate()
{
    CComboBox* pTemplates = (CComboBox*)GetDlgItem(IDC_UK_TEMPLATES);
    const int nSel = pTemplates->GetCurSel();
    if (nSel < 0)
        return;
    CString strRemoved;
    // The name is read before the entry goes, as it is needed for removing the section below.
    pTemplates->GetLBText(nSel, strRemoved);
    pTemplates->DeleteString(nSel);
    CUserKeyTable& table = CUserKeyTable::Get();
    if (pTemplates->GetCount() == 0)
        table.RemoveAll();
    else
    {
        // Unlike in OnTemplateChanged nothing is saved first, because the records in the table
        // belong to the template being deleted. The first remaining template takes over.
        pTemplates->GetLBText(0, m_strTemplate);
        pTemplates->SetCurSel(0);
        EnableDeleteTemplate();
        table.RemoveAll();
        table.LoadTemplate(m_strTemplate);
    }
    // NULL for key and value removes the whole section.
    WriteIniString(strRemoved, NULL, NULL, CUserKeyTable::GetFilePath());
    ClearRecordAndEdits();
    ShowSelectedCommand();
}

void CUsrDefineKeyDlg::OnClearTemplate()
{
    // Only the table is emptied; the file follows with the next SaveTemplate, which keeps the
    // section without records.
    CUserKeyTable::Get().RemoveAll();
    ShowSelectedCommand();
}

void CUsrDefineKeyDlg::OnOK()
{
    CUserKeyTable& table = CUserKeyTable::Get();
    table.SaveTemplate(m_strTemplate);
    // The profile remembers this template as the one to open with next time.
    WriteIniString(USER_KEY_PROFILE_SECTION, USER_KEY_PROFILE_KEY, m_strTemplate, GetAppProfilePath());
    table.m_bKeysDisabled = FALSE;
    CKqPropertyPageBase::OnOK();
}

void CUsrDefineKeyDlg::OnCancel()
{
    CUserKeyTable& table = CUserKeyTable::Get();
    table.RemoveAll();
    // Edits not yet saved are dropped by reading the opening template from the file again, and the
    // profile entry stays as it was.
    table.LoadTemplate(m_strOpeningTemplate);
    table.m_bKeysDisabled = FALSE;
    CKqPropertyPageBase::OnCancel();
}
