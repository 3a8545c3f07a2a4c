// The page definition dialog.
#include "pages/PimDlgNewPage.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "pages/PageConfig.h"
#include "pages/PageDialogRes.h"
#include "pages/PageFrames.h"
#include "pages/SystemPages.h"
#include "market/Pinyin.h"

IMPLEMENT_DYNAMIC(CPimDlgNewPage, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CPimDlgNewPage, CPimBaseDialog)
    ON_CBN_SELCHANGE(IDC_NP_NAME, OnNameSelChange)
    ON_CBN_EDITCHANGE(IDC_NP_NAME, OnNameEditChange)
    ON_CBN_EDITUPDATE(IDC_NP_NAME, OnNameIgnored)
    ON_CBN_KILLFOCUS(IDC_NP_NAME, OnNameIgnored)
    ON_BN_CLICKED(IDC_NP_DELETE, OnDelete)
END_MESSAGE_MAP()

namespace {

// The hot key a name suggests: its letters and digits as they are (letters
// in upper case), each Chinese character by its first pinyin initial.
CString HotKeyOfName(const CString& strName)
{
    CString strKey;
    LPCSTR p = strName;
    // A pass adds at most one character, so the key stops at six: "my page-12" gives "MYPAGE", the
    // space being skipped and the digits never reached.
    while (*p != '\0' && strKey.GetLength() < NEWPAGE_HOTKEY_LIMIT)
    {
        const unsigned char ch = (unsigned char)*p;
        // Code page 936 is named outright, so the split into characters does not depend on the
        // system's locale. The test of p[1] keeps a lead byte at the very end from carrying p past
        // the terminator; such a byte falls through to the single step below.
        if (IsDBCSLeadByteEx(936, ch) && p[1] != '\0')
        {
            char szChar[3] = { p[0], p[1], '\0' };
            char szInitials[16];
            MakePinyinInitials(szChar, szInitials, MAKELONG(2, sizeof(szInitials)));
            // A character without a known initial adds nothing to the key.
            if (szInitials[0] != '\0')
                strKey += szInitials[0];
            p += 2;
            continue;
        }
        // The range test keeps high bytes out of isalnum, whose answer for them depends on the
        // locale.
        if (ch < 0x80 && isalnum(ch))
            strKey += (char)toupper(ch);
        p++;
    }
    return strKey;
}

} // namespace

CPimDlgNewPage::CPimDlgNewPage(CWnd* pParent) : CPimBaseDialog(IDD_NEW_PAGE, pParent), m_nMode(NEWPAGE_MODE_SAVE)
{
}

CPimDlgNewPage::~CPimDlgNewPage() {}

// Runs in both directions: from OnInitDialog of the base class to fill the controls and from
// UpdateData(TRUE) in OnOK to read them. The name is not exchanged here, because its box is
// created later by RecreateNameBox; OnOK reads it separately.
void CPimDlgNewPage::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NP_ICON, m_icon);
    DDX_Text(pDX, IDC_NP_HOTKEY, m_define.hotKey);
    DDX_Text(pDX, IDC_NP_DESCRIPTION, m_define.description);
    if (m_nMode == NEWPAGE_MODE_SAVE || m_nMode == NEWPAGE_MODE_PROPERTIES)
    {
        // DDX_Check needs an int reference, so the flags pass through locals as 0 or 1. When the
        // controls are being filled, the copy back merely stores the same truth values.
        int nNotOverwritable = m_define.notOverwritable != 0;
        int nNoPaneResize = m_define.noPaneResize != 0;
        DDX_Check(pDX, IDC_NP_NOT_OVERWRITABLE, nNotOverwritable);
        DDX_Check(pDX, IDC_NP_NO_PANE_RESIZE, nNoPaneResize);
        DDX_Text(pDX, IDC_NP_FIXED_TAB, m_define.fixedTabName);
        m_define.notOverwritable = nNotOverwritable;
        m_define.noPaneResize = nNoPaneResize;
    }
    else if (!pDX->m_bSaveAndValidate && m_nMode == NEWPAGE_MODE_SAVE_AS)
    {
        // Shown for the page being saved, not read back.
        CheckDlgButton(IDC_NP_NOT_OVERWRITABLE, m_define.notOverwritable != 0);
        CheckDlgButton(IDC_NP_NO_PANE_RESIZE, m_define.noPaneResize != 0);
        SetDlgItemText(IDC_NP_FIXED_TAB, m_define.fixedTabName);
    }
}

// Replaces the template's name box by one whose style fits the mode, since a combo box cannot
// change between list and simple style once it exists. The new box takes over the position, id,
// font and place in the tab order. m_nameBox has no window before this, so it must run before the
// box is filled or read.
void CPimDlgNewPage::RecreateNameBox()
{
    CWnd* pOld = GetDlgItem(IDC_NP_NAME);
    if (pOld == NULL)
        return;
    CRect rect;
    pOld->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // Tab order follows the Z order of the siblings. The window just before the old box is
    // remembered, and the new box is put behind it; with no such window the new box goes to the
    // top.
    HWND hBefore = ::GetWindow(pOld->m_hWnd, GW_HWNDPREV);
    CFont* pFont = GetFont();
    pOld->DestroyWindow();
    // CBS_SORT orders the list by name, so an index in the box says nothing about the order in the
    // page store.
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_SORT;
    if (m_nMode == NEWPAGE_MODE_OPEN)
    {
        dwStyle |= CBS_DROPDOWNLIST;
        // The height given to a drop-down list includes its opened list, hence the extra 300
        // pixels.
        rect.bottom += 300;
    }
    else
        dwStyle |= CBS_SIMPLE | CBS_AUTOHSCROLL | CBS_UPPERCASE;
    if (!m_nameBox.Create(dwStyle, rect, this, IDC_NP_NAME))
        return;
    if (pFont != NULL)
        m_nameBox.SetFont(pFont);
    ::SetWindowPos(m_nameBox.m_hWnd, hBefore != NULL ? hBefore : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The steps depend on their order: the base class attaches m_icon and fills the fields,
// RecreateNameBox then gives m_nameBox its window, and after that the box can be filled and
// focused.
BOOL CPimDlgNewPage::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    if (m_nMode == NEWPAGE_MODE_SAVE || m_nMode == NEWPAGE_MODE_OPEN)
    {
        CRect rect;
        GetWindowRect(&rect);
        // The save and open modes cut the window down to hide the options. In save mode
        // DoDataExchange still exchanges the hidden controls, so the values of m_define pass
        // through them unchanged.
        SetWindowPos(NULL, 0, 0, rect.Width(), NEWPAGE_SHORT_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RecreateNameBox();
    const UINT nIcon = m_nMode == NEWPAGE_MODE_SAVE_AS ? IDI_NP_SAVE_AS
                       : m_nMode == NEWPAGE_MODE_OPEN  ? IDI_NP_OPEN
                                                       : IDI_NP_PAGE;
    HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIcon));
    if (hIcon != NULL && m_icon.m_hWnd != NULL)
        m_icon.SetIcon(hIcon);
    if (m_nMode == NEWPAGE_MODE_OPEN)
    {
        ((CEdit*)GetDlgItem(IDC_NP_HOTKEY))->SetReadOnly(TRUE);
        ((CEdit*)GetDlgItem(IDC_NP_DESCRIPTION))->SetReadOnly(TRUE);
        FillStoredPages();
    }
    else if (m_nMode == NEWPAGE_MODE_PROPERTIES || m_nMode == NEWPAGE_MODE_SAVE_AS)
    {
        // Save as starts from the page's own name too: the command refuses
        // it, the user changes it.
        m_nameBox.SetWindowText(m_define.name);
        // OnOK compares with this name to tell a page that keeps its own name from one that takes
        // another.
        m_strPreviousName = m_define.name;
    }
    m_nameBox.SetFocus();
    m_nameBox.SetEditSel(0, -1);
    ((CEdit*)GetDlgItem(IDC_NP_HOTKEY))->LimitText(NEWPAGE_HOTKEY_LIMIT);
    // FALSE tells the dialog manager that the focus has been set here; TRUE would move it to the
    // first control.
    return FALSE;
}

// Fills the box for the open mode with the stored pages meant for the main menu. The page of the
// active frame is left out, so it can be neither opened again nor deleted from here.
void CPimDlgNewPage::FillStoredPages()
{
    CString strActive;
    CKqChildFrame* pActive = GetActiveChildFrame(NULL);
    if (pActive != NULL)
        strActive = pActive->GetPageDefineRef().name;
    CStringArray arrNames;
    GetPageConfig()->GetPageNames(arrNames);
    for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
    {
        CPageDefine define;
        // A result of 0 means no definition to list; other kinds stay in the list, though OnDelete
        // accepts just kind 1.
        if (GetPageConfig()->GetPageDefine(arrNames[i], define) == 0 || define.showInMainMenu == 0)
            continue;
        if (!strActive.IsEmpty() && arrNames[i].CompareNoCase(strActive) == 0)
            continue;
        m_nameBox.AddString(arrNames[i]);
    }
    GetDlgItem(IDC_NP_DELETE)->ShowWindow(SW_SHOW);
    ShowSelection(0);
}

// Selects a line and shows its page, or clears the fields and greys both buttons when the list is
// empty. For a list with items nIndex must be valid; the callers pass 0.
void CPimDlgNewPage::ShowSelection(int nIndex)
{
    const BOOL bAny = m_nameBox.GetCount() > 0;
    GetDlgItem(IDOK)->EnableWindow(bAny);
    GetDlgItem(IDC_NP_DELETE)->EnableWindow(bAny);
    if (!bAny)
    {
        SetDlgItemText(IDC_NP_HOTKEY, "");
        SetDlgItemText(IDC_NP_DESCRIPTION, "");
        return;
    }
    m_nameBox.SetCurSel(nIndex);
    CString strName;
    m_nameBox.GetLBText(nIndex, strName);
    // Selecting by code sends no CBN_SELCHANGE, so the fields are filled by a direct call.
    ShowPageFields(strName);
}

// Writes to the controls alone. In open mode m_define receives the shown hot key and description
// when OnOK calls UpdateData.
void CPimDlgNewPage::ShowPageFields(LPCSTR lpszName)
{
    CPageDefine define;
    if (GetPageConfig()->GetPageDefine(lpszName, define) != 1)
        return;
    SetDlgItemText(IDC_NP_HOTKEY, define.hotKey);
    SetDlgItemText(IDC_NP_DESCRIPTION, define.description);
}

void CPimDlgNewPage::OnNameSelChange()
{
    const int nIndex = m_nameBox.GetCurSel();
    if (nIndex < 0)
        return;
    CString strName;
    m_nameBox.GetLBText(nIndex, strName);
    ShowPageFields(strName);
}

// Each edit of the name replaces the hot key, including one typed by hand, so a custom key has to
// be entered after the name.
void CPimDlgNewPage::OnNameEditChange()
{
    CString strName;
    m_nameBox.GetWindowText(strName);
    SetDlgItemText(IDC_NP_HOTKEY, strName.IsEmpty() ? CString() : HotKeyOfName(strName));
}

// The empty handler still ends the routing of the two notifications at this dialog.
void CPimDlgNewPage::OnNameIgnored() {}

int CPimDlgNewPage::Message(LPCSTR lpszText, UINT nType, LPCSTR lpszCaption)
{
    return MessageBox(lpszText, lpszCaption, nType);
}

// The text of the name box is selected as well, so typing replaces the refused name.
void CPimDlgNewPage::FocusOn(UINT nID)
{
    CWnd* pWnd = GetDlgItem(nID);
    if (pWnd != NULL)
        pWnd->SetFocus();
    if (nID == IDC_NP_NAME)
        m_nameBox.SetEditSel(0, -1);
}

// The checks run from cheap to costly, and the first one that fails shows its message, moves the
// focus to the field concerned and keeps the dialog open. On success the result is left in
// m_define for the caller, which does the saving.
void CPimDlgNewPage::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_nameBox.GetWindowText(m_define.name);
    // The name was picked from the list, so the checks for a new name do not apply.
    if (m_nMode == NEWPAGE_MODE_OPEN)
    {
        EndDialog(IDOK);
        return;
    }
    if (m_define.name.IsEmpty())
    {
        Message("页面名称不能为空，请输入。", MB_OK | MB_ICONWARNING);
        FocusOn(IDC_NP_NAME);
        return;
    }
    // The name becomes <name>.qte: what no file can be called is refused
    // (a question mark and the device names as well as the listed marks).
    if (!IsSafePageName(m_define.name))
    {
        Message(BadPageNameMessage(), MB_OK | MB_ICONWARNING);
        FocusOn(IDC_NP_NAME);
        return;
    }
    if (m_define.hotKey.IsEmpty())
    {
        Message("键盘精灵不能为空，请输入。", MB_OK | MB_ICONWARNING);
        FocusOn(IDC_NP_HOTKEY);
        return;
    }
    CString strList;
    // The call also fills strList, which becomes the second point of the message.
    if (IsSystemPageName(m_define.name, &strList))
    {
        CString strText;
        strText.Format("\r\n1、抱歉！\" %s \"是系统页面名称，请换一个名称。\r\n\r\n2、%s", (LPCSTR)m_define.name,
                       (LPCSTR)strList);
        Message(strText, MB_OK | MB_ICONWARNING);
        FocusOn(IDC_NP_NAME);
        return;
    }
    // Case does not count: "Day" and "DAY" are the same name. With no previous name the result is
    // FALSE, never a match between two empty strings.
    const BOOL bSameName = !m_strPreviousName.IsEmpty() && m_define.name.CompareNoCase(m_strPreviousName) == 0;
    if (m_nMode == NEWPAGE_MODE_PROPERTIES)
    {
        // The probe matters for its return value alone: a changed name must not belong to a stored
        // page, while the page's own name passes without a lookup.
        CPageDefine probe;
        if (!bSameName && GetPageConfig()->GetPageDefine(m_define.name, probe) != 0)
        {
            CString strText;
            strText.Format("页面 [%s] 已经存在,请换个名称。", (LPCSTR)m_define.name);
            MessageBox(strText);
            FocusOn(IDC_NP_NAME);
            return;
        }
        EndDialog(IDOK);
        return;
    }
    // Saving as the page's own name is the caller's to refuse.
    if (!(m_nMode == NEWPAGE_MODE_SAVE_AS && bSameName) && FindPageFrameByName(m_define.name) != NULL)
    {
        // In the two save modes an open frame of that name stops the dialog; a stored page that is
        // not open does not.
        Message("该页面已经打开,无法产生", MB_OK | MB_ICONWARNING);
        FocusOn(IDC_NP_NAME);
        return;
    }
    EndDialog(IDOK);
}

// TRUE means that the deletion may go on, not that something was saved: it is also the answer when
// no frame shows the page or when its definition is not to be written.
BOOL CPimDlgNewPage::SavePageOfOpenFrame(LPCSTR lpszName)
{
    CKqChildFrame* pFrame = FindPageFrameByName(lpszName);
    if (pFrame == NULL)
        return TRUE;
    if (!pFrame->CanClose())
    {
        Message("当前页面不能删除!", MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // A copy is taken because the frame is closed during the save, and its own definition cannot
    // be relied on after that.
    CPageDefine define(pFrame->GetPageDefineRef());
    // An unnamed or protected page is neither written nor closed. OnDelete checks the stored
    // definition for protection itself.
    if (define.name.IsEmpty() || define.notOverwritable)
        return TRUE;
    GetPageConfig()->WritePageDefine(&define, FALSE);
    CDocument* pDoc = pFrame->GetActiveDocument();
    if (pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CKqDoc)))
        ((CKqDoc*)pDoc)->SavePageFile(&define, PAGE_SAVE_AND_CLOSE);
    return TRUE;
}

void CPimDlgNewPage::OnDelete()
{
    const int nIndex = m_nameBox.GetCurSel();
    if (nIndex < 0)
        return;
    CString strName;
    m_nameBox.GetLBText(nIndex, strName);
    if (!SavePageOfOpenFrame(strName))
        return;
    CString strQuestion;
    strQuestion.Format("您确定删除页面\" %s \"吗？", (LPCSTR)strName);
    // The second button is the default, so a hasty Enter answers No.
    if (Message(strQuestion, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    CPageDefine define;
    // The definition is looked up after the page has been saved and the question answered, so the
    // protection flag is the one now in the store.
    const int nKind = GetPageConfig()->GetPageDefine(strName, define);
    if (define.notOverwritable)
    {
        Message("系统页面，不能删除!", MB_OK | MB_ICONWARNING);
        return;
    }
    if (nKind != 1 || !GetPageConfig()->DeletePageByName(strName))
        return;
    // The line goes only after the store has deleted the page, which keeps list and store in step.
    // ShowSelection then picks the first page left, or greys the buttons when there is none.
    m_nameBox.DeleteString(nIndex);
    ShowSelection(0);
}
