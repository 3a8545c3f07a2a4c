// The external programs page.
#include "features/settings/DlgAddExpPro.h"
#include "base/IniFile.h"
#include "base/SettingSchemes.h"
#include "features/settings/SettingsRes.h"
#include "features/tools/ExternalProgramItem.h"
#include "fw/DataExchange.h"
#include "fw/FileDialog.h"
#include <string.h>
#include <vector>

// Edits a list of external programs whose records hang on the rows of a list box as item data.
// Selecting a row copies its record into the text members and the fields, and typing carries the
// fields back into the record through OnTextChange. The list box is thus the only holder of the
// records, and code that deletes and remakes a row has to carry the pointer over. SaveEntries
// writes the rows in list order to two profile sections on OK, and FreeEntries deletes the records
// before the window goes.
IMPLEMENT_DYNAMIC(CDlgAddExpPro, CKqPropertyPageBase)

BEGIN_MESSAGE_MAP(CDlgAddExpPro, CKqPropertyPageBase)
    ON_BN_CLICKED(IDC_SET_PRG_ADD, OnAdd)
    ON_BN_CLICKED(IDC_SET_PRG_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_SET_PRG_UP, OnUp)
    ON_BN_CLICKED(IDC_SET_PRG_DOWN, OnDown)
    ON_BN_CLICKED(IDC_SET_PRG_BROWSE, OnBrowse)
    ON_LBN_SELCHANGE(IDC_SET_PRG_LIST, OnSelChange)
    ON_EN_CHANGE(IDC_SET_PRG_TITLE, OnTextChange)
    ON_EN_CHANGE(IDC_SET_PRG_COMMAND, OnTextChange)
    ON_EN_CHANGE(IDC_SET_PRG_PARAMETERS, OnTextChange)
    ON_EN_CHANGE(IDC_SET_PRG_FOLDER, OnTextChange)
END_MESSAGE_MAP()

namespace {

const char PROGRAM_SECTION[] = "外部程序";
const char TRADE_SECTION[] = "外部委托设置";
const char UNTITLED[] = "[无标题]";

bool EndsInDll(const CString& strTitle)
{
    // The length test asks for at least one character before the extension: "a.dll" passes and
    // ".dll" alone does not. Upper and lower case are treated alike.
    return strTitle.GetLength() >= 5 && strTitle.Right(4).CompareNoCase(".dll") == 0;
}

CString ProfilePath()
{
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->m_pszProfileName != NULL ? CString(pApp->m_pszProfileName) : CString();
}

} // namespace

CDlgAddExpPro::CDlgAddExpPro(CWnd* pOwner) : CKqPropertyPageBase(IDD_SET_PROGRAMS, pOwner), m_bRefreshing(false)
{
}

CDlgAddExpPro::~CDlgAddExpPro()
{
}

void CDlgAddExpPro::DoDataExchange(CDataExchange* pDX)
{
    CKqPropertyPageBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SET_PRG_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_SET_PRG_COMMAND, m_strCommandLine);
    DDX_Text(pDX, IDC_SET_PRG_FOLDER, m_strStartFolder);
    DDX_Text(pDX, IDC_SET_PRG_PARAMETERS, m_strParameters);
    DDX_Text(pDX, IDC_SET_PRG_IDENTIFIER, m_strIdentifier);
}

void CDlgAddExpPro::FreeEntries()
{
    // List() needs the page's window, so without the control there is nothing to reach and nothing
    // is freed.
    CListBox* pList = List();
    if (pList == NULL)
        return;
    for (int i = 0; i < pList->GetCount(); i++)
    {
        delete (ExternalProgramItem*)pList->GetItemDataPtr(i);
        // The pointer is cleared so that a second call deletes only NULL, which does nothing.
        pList->SetItemDataPtr(i, NULL);
    }
}

BOOL CDlgAddExpPro::DestroyWindow()
{
    // The records can be reached only through the list box, so they are freed before the base
    // class destroys the window and its controls.
    FreeEntries();
    return CKqPropertyPageBase::DestroyWindow();
}

BOOL CDlgAddExpPro::OnInitDialog()
{
    CKqPropertyPageBase::OnInitDialog();
    // the section's keys in file order, as the profile functions find the
    // file (a bare name lies in the Windows folder)
    CStringArray keys;
    std::vector<char> buffer(32768);
    // With a NULL key name the function returns the names of all keys, each ended by a zero byte,
    // with one more zero byte after the last. The loop below steps from name to name by strlen +
    // 1.
    const DWORD dwLength =
        ::GetPrivateProfileStringA(PROGRAM_SECTION, NULL, "", buffer.data(), (DWORD)buffer.size(), ProfilePath());
    for (const char* p = buffer.data(); p < buffer.data() + dwLength && *p != '\0'; p += strlen(p) + 1)
        keys.Add(p);
    CListBox* pList = List();
    for (INT_PTR i = 0; i < keys.GetSize(); i++)
    {
        ExternalProgramItem* pItem = new ExternalProgramItem;
        // An entry that yields an empty result gets no row, so its record is deleted here; nothing
        // else would hold it.
        if (LoadExternalProgramItem(keys[i], pItem).IsEmpty())
        {
            delete pItem;
            continue;
        }
        const int nLine = pList->AddString(pItem->m_strTitle);
        pList->SetItemDataPtr(nLine, pItem);
    }
    // No row is selected yet, so this call disables the fields and the row buttons until the user
    // picks or adds an entry.
    OnSelChange();
    return TRUE;
}

ExternalProgramItem* CDlgAddExpPro::SelectedEntry()
{
    CListBox* pList = List();
    const int nSel = pList != NULL ? pList->GetCurSel() : LB_ERR;
    return nSel == LB_ERR ? NULL : (ExternalProgramItem*)pList->GetItemDataPtr(nSel);
}

void CDlgAddExpPro::RefreshControls()
{
    // Filling the fields can raise the same EN_CHANGE notices as typing. The flag makes
    // OnTextChange ignore them, so half-filled fields are not read back into the selected record.
    m_bRefreshing = true;
    UpdateData(FALSE);
    m_bRefreshing = false;
}

void CDlgAddExpPro::ShowEntry(ExternalProgramItem* pItem)
{
    m_strTitle = pItem->m_strTitle;
    m_strCommandLine = pItem->m_strCommandLine;
    m_strParameters = pItem->m_strParameters;
    m_strIdentifier = pItem->m_strIdentifier;
    m_strStartFolder = pItem->m_strStartFolder;
    RefreshControls();
}

void CDlgAddExpPro::StoreTextsInto(ExternalProgramItem* pItem)
{
    if (pItem == NULL)
        return;
    pItem->m_strTitle = m_strTitle;
    pItem->m_strCommandLine = m_strCommandLine;
    pItem->m_strParameters = m_strParameters;
    pItem->m_strIdentifier = m_strIdentifier;
    pItem->m_strStartFolder = m_strStartFolder;
}

// SetCurSel sends no LBN_SELCHANGE, so code that changes the selection and wants the fields to
// follow calls this itself. It also moves the focus to the list, which is why OnAdd sets the title
// focus afterwards.
void CDlgAddExpPro::OnSelChange()
{
    ExternalProgramItem* pItem = SelectedEntry();
    if (pItem != NULL)
    {
        ShowEntry(pItem);
        List()->SetFocus();
    }
    for (int nID : {IDC_SET_PRG_TITLE, IDC_SET_PRG_COMMAND, IDC_SET_PRG_FOLDER, IDC_SET_PRG_PARAMETERS,
                    IDC_SET_PRG_IDENTIFIER, IDC_SET_PRG_BROWSE, IDC_SET_PRG_DELETE, IDC_SET_PRG_UP, IDC_SET_PRG_DOWN})
        if (CWnd* p = GetDlgItem(nID))
            p->EnableWindow(pItem != NULL);
}

void CDlgAddExpPro::OnTextChange()
{
    if (m_bRefreshing || m_hWnd == NULL)
        return;
    UpdateData(TRUE);
    ExternalProgramItem* pItem = SelectedEntry();
    if (pItem == NULL)
        return;
    StoreTextsInto(pItem);
    CListBox* pList = List();
    const int nSel = pList->GetCurSel();
    CString strLine;
    pList->GetText(nSel, strLine);
    // An empty title leaves the row's last text in place, so the row stays visible while the user
    // retypes the title.
    if (!m_strTitle.IsEmpty() && m_strTitle != strLine)
    {
        // The row is remade to change its text, then gets back its record and the selection.
        // OnSelChange is not called here, since it would pull the focus out of the field being
        // typed in.
        pList->DeleteString(nSel);
        pList->InsertString(nSel, m_strTitle);
        pList->SetItemDataPtr(nSel, pItem);
        pList->SetCurSel(nSel);
    }
    if (EndsInDll(pItem->m_strTitle))
        pItem->m_nFlags &= ~ExternalProgramItem::FLAG_NOT_DLL;
    else
        pItem->m_nFlags |= ExternalProgramItem::FLAG_NOT_DLL;
}

void CDlgAddExpPro::OnAdd()
{
    if (!UpdateData(TRUE))
        return;
    CListBox* pList = List();
    if (pList->GetCount() >= MAX_PROGRAMS)
    {
        CString strText;
        strText.Format("最多只可以定义%d条！\t\n（建议您删除目前不常使用的快捷设置）", (int)MAX_PROGRAMS);
        MessageBox(strText, "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    ExternalProgramItem* pItem = new ExternalProgramItem;
    // The placeholder is the row's text only; the record keeps its empty title.
    const int nLine = pList->AddString(pItem->m_strTitle.IsEmpty() ? CString(UNTITLED) : pItem->m_strTitle);
    pList->SetItemDataPtr(nLine, pItem);
    pList->SetCurSel(nLine);
    OnSelChange();
    CEdit* pTitle = (CEdit*)GetDlgItem(IDC_SET_PRG_TITLE);
    pTitle->SetFocus();
    pTitle->SetSel(0, -1);
}

void CDlgAddExpPro::OnDelete()
{
    if (!UpdateData(TRUE))
        return;
    CListBox* pList = List();
    const int nSel = pList->GetCurSel();
    if (nSel == LB_ERR)
        return;
    ExternalProgramItem* pItem = (ExternalProgramItem*)pList->GetItemDataPtr(nSel);
    // Only a valid entry asks for confirmation; an unfinished one is deleted at once.
    if (pItem != NULL && pItem->IsValid())
    {
        const CString strAsk = "您确定要删除条目“" + pItem->m_strTitle + "”吗？";
        if (MessageBox(strAsk, "提示", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    // The record is deleted before its row, because the row holds the pointer to it.
    delete pItem;
    pList->DeleteString(nSel);
    const int nCount = pList->GetCount();
    // The next row moves up into the selection, or the new last row is taken: deleting row 2 of 3
    // selects row 1. With no rows left, OnSelChange finds no entry and disables the fields.
    if (nCount > 0)
        pList->SetCurSel(nSel < nCount ? nSel : nCount - 1);
    OnSelChange();
}

void CDlgAddExpPro::Move(int nStep)
{
    CListBox* pList = List();
    const int nSel = pList->GetCurSel();
    const int nOther = nSel + nStep;
    // A missing selection is -1, and a step down from it would give row 0, so it is tested on its
    // own. The other tests stop the first row from going up and the last from going down.
    if (nSel == LB_ERR || nOther < 0 || nOther >= pList->GetCount())
        return;
    CString strText;
    pList->GetText(nSel, strText);
    void* pItem = pList->GetItemDataPtr(nSel);
    pList->DeleteString(nSel);
    pList->InsertString(nOther, strText);
    pList->SetItemDataPtr(nOther, pItem);
    pList->SetCurSel(nOther);
    OnSelChange();
}

void CDlgAddExpPro::OnUp()
{
    Move(-1);
}

void CDlgAddExpPro::OnDown()
{
    Move(1);
}

void CDlgAddExpPro::OnBrowse()
{
    // The fields are read first because TakeChosenPath replaces only some of the members and then
    // writes all of them back to the screen.
    if (!UpdateData(TRUE))
        return;
    CFileDialog dialog(TRUE, NULL, NULL, OFN_HIDEREADONLY,
                       "Execute Files (*.exe *.bat *.com *.cmd)|*.exe;*.bat;*.com;*.cmd|KQ Interface DLL Files "
                       "(*.dll)| *.dll|All Files (*.*)|*.*||",
                       this);
    if (dialog.DoModal() != IDOK)
        return;
    TakeChosenPath(dialog.GetPathName());
}

// The command always takes the new path, while title and start folder are filled only if they are
// empty or hold a placeholder. "C:\Tools\calc.exe" gives the title "calc.exe" and the folder
// "C:\Tools"; a title typed by the user stays.
void CDlgAddExpPro::TakeChosenPath(LPCSTR lpszPath)
{
    CString strPath = lpszPath;
    strPath.Replace('/', '\\');
    m_strCommandLine = strPath;
    const int nSlash = strPath.ReverseFind('\\');
    bool bTitleFocus = false;
    if (nSlash >= 0)
    {
        if (m_strTitle.IsEmpty() || m_strTitle == UNTITLED || m_strTitle == "无")
        {
            m_strTitle = strPath.Mid(nSlash + 1);
            bTitleFocus = true;
        }
        if (m_strStartFolder.IsEmpty() || m_strStartFolder == "无")
            m_strStartFolder = strPath.Left(nSlash);
    }
    RefreshControls();
    StoreTextsInto(SelectedEntry());
    // RefreshControls held back the change notices, so this is called by hand to bring the row's
    // text and the record's DLL flag up to date.
    OnTextChange();
    if (bTitleFocus)
    {
        CEdit* pTitle = (CEdit*)GetDlgItem(IDC_SET_PRG_TITLE);
        pTitle->SetFocus();
        pTitle->SetSel(0, -1);
    }
}

void CDlgAddExpPro::SaveEntries()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return;
    // A NULL key removes the whole section. Both are emptied first, so entries deleted or renamed
    // on the page leave no old keys behind.
    pApp->WriteProfileString(PROGRAM_SECTION, NULL, NULL);
    pApp->WriteProfileString(TRADE_SECTION, NULL, NULL);
    CListBox* pList = List();
    UINT nCommand = ExternalProgramItem::FIRST_COMMAND;
    for (int i = 0; i < pList->GetCount(); i++)
    {
        ExternalProgramItem* pItem = (ExternalProgramItem*)pList->GetItemDataPtr(i);
        if (pItem == NULL)
            continue;
        pItem->Normalize();
        // Skipped rows use up no command number, so the keys have no gaps: if the second of three
        // rows is invalid, the third gets the second number.
        if (!pItem->IsValid() || nCommand > ExternalProgramItem::LAST_COMMAND)
            continue;
        CString strKey, strValue, strTrade;
        strKey.Format("%u", nCommand++);
        strValue.Format("%s;%s;%s;%s;%s;%d", (LPCSTR)pItem->m_strTitle, (LPCSTR)pItem->m_strCommandLine,
                        (LPCSTR)pItem->m_strParameters, (LPCSTR)pItem->m_strIdentifier,
                        (LPCSTR)pItem->m_strStartFolder, pItem->m_nFlags);
        strTrade.Format("%s;xiadan;%s;%s;%s;%s;%d", (LPCSTR)pItem->m_strTitle, (LPCSTR)pItem->m_strCommandLine,
                        (LPCSTR)pItem->m_strParameters, (LPCSTR)pItem->m_strIdentifier,
                        (LPCSTR)pItem->m_strStartFolder, pItem->m_nFlags);
        pApp->WriteProfileString(PROGRAM_SECTION, strKey, strValue);
        // a title that cannot be a key ("[", "=", ";" ...) is kept in the
        // command's entry only
        if (IsUsableSchemeName(pItem->m_strTitle))
            pApp->WriteProfileString(TRADE_SECTION, pItem->m_strTitle, strTrade);
    }
}

void CDlgAddExpPro::OnOK()
{
    // Without a window there is no list box to read, and saving would empty the sections first. A
    // page that was not opened therefore leaves the profile alone.
    if (m_hWnd != NULL)
    {
        UpdateData(TRUE);
        StoreTextsInto(SelectedEntry());
        SaveEntries();
    }
    CKqPropertyPageBase::OnOK();
}
