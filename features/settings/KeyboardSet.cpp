// The keyboard page.
#include "features/settings/KeyboardSet.h"
#include "base/PublicData.h"
#include "base/SettingSchemes.h"
#include "base/SysPath.h"
#include "chart/viewhost/HotKeyFile.h"
#include "chart/viewhost/HotKeyMap.h"
#include "chart/viewhost/HotKeyText.h"
#include "controls/AskUserText.h"
#include "features/settings/KeySet.h"
#include "features/settings/SettingsRes.h"
#include "fw/DataExchange.h"

IMPLEMENT_DYNAMIC(CKeyboardSet, CKqPropertyPageBase)

BEGIN_MESSAGE_MAP(CKeyboardSet, CKqPropertyPageBase)
    ON_CBN_SELCHANGE(IDC_SET_KEY_TEMPLATES, OnTemplateChange)
    ON_BN_CLICKED(IDC_SET_KEY_SAVE, OnSave)
    ON_BN_CLICKED(IDC_SET_KEY_SAVE_AS, OnSaveAs)
    ON_BN_CLICKED(IDC_SET_KEY_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_SET_KEY_SET, OnSet)
    ON_NOTIFY(NM_DBLCLK, IDC_SET_KEY_LIST, OnListDblClk)
END_MESSAGE_MAP()

namespace {

// The name is appended unchecked, so callers first make sure that IsUsableSchemeName accepts it;
// otherwise it could lead out of the Keyboard folder.
CString TemplatePath(const CString& strName)
{
    return GetSysPath(SYSPATH_KEYBOARD) + strName;
}

CString CurrentTemplate()
{
    CString strColor, strFont, strHotKey;
    GetDisplaySettings()->GetStyleTemplates(strColor, strFont, strHotKey);
    return strHotKey;
}

} // namespace

CKeyboardSet::CKeyboardSet() : CKqPropertyPageBase(IDD_SET_KEYBOARD, (CWnd*)NULL)
{
}

CKeyboardSet::~CKeyboardSet()
{
}

void CKeyboardSet::DoDataExchange(CDataExchange* pDX)
{
    CKqPropertyPageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SET_KEY_LIST, m_list);
}

BOOL CKeyboardSet::OnInitDialog()
{
    CKqPropertyPageBase::OnInitDialog();
    CRect rc;
    m_list.GetClientRect(&rc);
    // 20 pixels are held back from the columns. A client width of 320 leaves 300, shared out as
    // 120, 90 and 90.
    const int nWidth = rc.Width() - 20;
    m_list.InsertColumn(0, "页面名称", LVCFMT_LEFT, nWidth * 40 / 100);
    m_list.InsertColumn(1, "快键", LVCFMT_LEFT, nWidth * 30 / 100);
    m_list.InsertColumn(2, "键盘精灵", LVCFMT_LEFT, nWidth * 30 / 100);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    FillList();

    // the files of the Keyboard folder (not the ones set aside as damaged)
    CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_SET_KEY_TEMPLATES);
    WIN32_FIND_DATAA find;
    HANDLE hFind = ::FindFirstFileA(GetSysPath(SYSPATH_KEYBOARD) + "*", &find);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            if (find.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            CString strName = find.cFileName;
            // The length test comes first, so names shorter than the extension are not cut.
            if (strName.GetLength() >= 4 && strName.Right(4).CompareNoCase(".bad") == 0)
                continue;
            pCombo->AddString(strName);
        } while (::FindNextFileA(hFind, &find));
        ::FindClose(hFind);
    }
    const CString strCurrent = CurrentTemplate();
    // An empty current template ends the loop at once and selects nothing. Names are compared
    // without case, as Windows file names are.
    for (int i = 0; i < pCombo->GetCount() && !strCurrent.IsEmpty(); i++)
    {
        CString strEntry;
        pCombo->GetLBText(i, strEntry);
        if (strEntry.CompareNoCase(strCurrent) == 0)
        {
            pCombo->SetCurSel(i);
            break;
        }
    }
    return TRUE;
}

void CKeyboardSet::FillList()
{
    m_list.DeleteAllItems();
    FillHotKeyList(&m_list);
}

void CKeyboardSet::OnTemplateChange()
{
    CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_SET_KEY_TEMPLATES);
    const int nSel = pCombo->GetCurSel();
    // GetCurSel gives -1 when nothing is selected, and GetLBText needs a real index.
    if (nSel < 0)
        return;
    CString strName;
    pCombo->GetLBText(nSel, strName);
    if (!IsUsableSchemeName(strName))
        return;
    GetDisplaySettings()->SetStyleTemplates("", "", strName);
    // The order matters: the map is cleared so that no keys of the previous template remain, then
    // loaded, then listed. The rows carry HotKeyItem pointers as item data, so FillList has to
    // follow each replacement of the map.
    ClearHotKeys();
    HotKeyFile(TemplatePath(strName), HOTKEY_FILE_LOAD);
    FillList();
}

CString CKeyboardSet::AskTemplateName()
{
    // Asks again until the name is usable. An empty string ends the loop too, and callers take it
    // as "no name given" and stop.
    for (;;)
    {
        const CString strName = AskUserText(this, "请输入名称...", "键盘名称：");
        if (strName.IsEmpty() || IsUsableSchemeName(strName))
            return strName;
        MessageBox("名称不能含有 [ ] = ; 、换行和路径字符，也不能是设备名。", "提示", MB_OK | MB_ICONINFORMATION);
    }
}

BOOL CKeyboardSet::SaveUnder(const CString& strName)
{
    GetDisplaySettings()->SetStyleTemplates("", "", strName);
    // The rows are applied to the map before the file is written from it. CreateDirectoryA simply
    // fails when the folder exists, so its result is not needed; success is judged by HotKeyFile
    // returning 1.
    ApplyHotKeyList(&m_list);
    ::CreateDirectoryA(GetSysPath(SYSPATH_KEYBOARD), NULL);
    return HotKeyFile(TemplatePath(strName), 0) == 1;
}

BOOL CKeyboardSet::SaveTemplate()
{
    CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_SET_KEY_TEMPLATES);
    CString strName;
    pCombo->GetWindowText(strName);
    // Without a name in the combo the user is asked for one, which is added and selected so that
    // the next save finds it there.
    if (strName.IsEmpty())
    {
        strName = AskTemplateName();
        if (strName.IsEmpty())
            return FALSE;
        // AddString reports failure with a negative value; nothing has been written at that point.
        const int nIndex = pCombo->AddString(strName);
        if (nIndex < 0)
            return FALSE;
        pCombo->SetCurSel(nIndex);
    }
    // A name taken from the combo has not passed through AskTemplateName, so it is checked here
    // before it becomes part of a path.
    if (!IsUsableSchemeName(strName))
        return FALSE;
    return SaveUnder(strName);
}

void CKeyboardSet::OnSave()
{
    SaveTemplate();
}

void CKeyboardSet::OnSaveAs()
{
    const CString strName = AskTemplateName();
    if (strName.IsEmpty())
        return;
    CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_SET_KEY_TEMPLATES);
    pCombo->SetCurSel(pCombo->AddString(strName));
    SaveUnder(strName);
}

void CKeyboardSet::OnDelete()
{
    CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_SET_KEY_TEMPLATES);
    const int nSel = pCombo->GetCurSel();
    if (nSel < 0)
        return;
    CString strName;
    // The text is read before DeleteString, after which nSel would no longer stand for this
    // template.
    pCombo->GetLBText(nSel, strName);
    pCombo->DeleteString(nSel);
    if (IsUsableSchemeName(strName))
        ::DeleteFileA(TemplatePath(strName));
}

void CKeyboardSet::EditSelectedRow()
{
    const int nRow = m_list.GetSelectionMark();
    if (nRow < 0)
        return;
    // The item data is the map's own entry, so the dialog edits the map directly; the file changes
    // only when a template is saved.
    HotKeyItem* pItem = (HotKeyItem*)m_list.GetItemData(nRow);
    if (pItem == NULL)
        return;
    CKeySet dialog(pItem, this);
    if (dialog.DoModal() != IDOK)
        return;
    // On OK the dialog has already updated the item, so the two cells are formatted from it again
    // instead of refilling the list.
    m_list.SetItemText(nRow, 1, FormatHotKeyText(pItem->combo));
    m_list.SetItemText(nRow, 2, pItem->strText);
}

void CKeyboardSet::OnSet()
{
    EditSelectedRow();
}

void CKeyboardSet::OnListDblClk(NMHDR*, LRESULT* pResult)
{
    EditSelectedRow();
    *pResult = 0;
}

void CKeyboardSet::OnOK()
{
    // Without a window there is no combo to read and no list to apply, so saving is skipped. The
    // base class is called whatever SaveTemplate returns.
    if (m_hWnd != NULL)
        SaveTemplate();
    CKqPropertyPageBase::OnOK();
}
