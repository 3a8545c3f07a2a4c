// CDLGInputInfo.
#include "info/popups/DLGInputInfo.h"
#include "controls/PimFileDialogBase.h"
#include "fw/File.h"
#include <vector>

// The text lives in m_strText while no window exists and in the edit control while the dialog is
// up. OnInitDialog copies it into the control, and OnOK copies it back. Import writes both places
// at once; export reads the control when there is one.
IMPLEMENT_DYNAMIC(CDLGInputInfo, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDLGInputInfo, CPimBaseDialog)
    ON_BN_CLICKED(IDC_INPUT_INFO_IMPORT, OnImport)
    ON_BN_CLICKED(IDC_INPUT_INFO_EXPORT, OnExport)
END_MESSAGE_MAP()

namespace {

// The folder is cut off before the dot is looked for, so a dot in a folder name does not count:
// "D:\v1.2\readme" gives "readme". Only the last extension goes: "note.old.txt" gives "note.old".
CString FileTitleOfPath(LPCSTR lpszPath)
{
    CString strName = lpszPath != NULL ? lpszPath : "";
    const int nSlash = std::max(strName.ReverseFind('\\'), strName.ReverseFind('/'));
    strName = strName.Mid(nSlash + 1);
    const int nDot = strName.ReverseFind('.');
    return nDot >= 0 ? strName.Left(nDot) : strName;
}

} // namespace

CDLGInputInfo::CDLGInputInfo(CWnd* pParent)
    : CPimBaseDialog(IDD_INPUT_INFO, pParent), m_dwExStyle(0), m_nValue(0)
{
}

CDLGInputInfo::~CDLGInputInfo()
{
}

INT_PTR CDLGInputInfo::Run(LPCSTR lpszCaption, LPCSTR lpszTitle, LPCSTR lpszText, int nValue, DWORD dwExStyle)
{
    // A null argument leaves the member as it was, so a value set beforehand or left from an
    // earlier run is shown again.
    if (lpszCaption != NULL)
        m_strCaption = lpszCaption;
    if (lpszTitle != NULL)
        m_strTitle = lpszTitle;
    if (lpszText != NULL)
        m_strText = lpszText;
    m_nValue = nValue;
    m_dwExStyle = dwExStyle;
    return DoModal();
}

BOOL CDLGInputInfo::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    if (!m_strTitle.IsEmpty())
        SetDlgItemText(IDC_INPUT_INFO_TITLE, m_strTitle);
    CWnd* pEdit = GetDlgItem(IDC_INPUT_INFO_TEXT);
    if (pEdit != NULL)
    {
        pEdit->ModifyStyleEx(0, m_dwExStyle);
        pEdit->SetFocus();
        pEdit->SetWindowText(m_strText);
        // Selects the whole text, so that the first key typed replaces the proposed text.
        pEdit->SendMessage(EM_SETSEL, 0, -1);
        pEdit->SendMessage(EM_SCROLLCARET, 0, 0);
    }
    return TRUE;
}

void CDLGInputInfo::OnOK()
{
    // Must come before the base call, which ends the dialog; afterwards the caller can read only
    // the member, not the control.
    GetDlgItemText(IDC_INPUT_INFO_TEXT, m_strText);
    CPimBaseDialog::OnOK();
}

BOOL CDLGInputInfo::ImportFile(LPCSTR lpszPath)
{
    CFile file;
    if (lpszPath == NULL || !file.Open(lpszPath, CFile::modeReadWrite | CFile::shareDenyNone))
        return FALSE;
    // The members are assigned only after the open and length tests have passed, so a refused file
    // leaves the title and text untouched.
    const ULONGLONG nLength = file.GetLength();
    // Larger files are no text to type: they are not taken.
    if (nLength == 0 || nLength > 64u * 1024u * 1024u)
        return FALSE;
    std::vector<char> bytes((size_t)nLength);
    const UINT nRead = file.Read(bytes.data(), (UINT)nLength);
    file.Close();
    m_strTitle = FileTitleOfPath(lpszPath);
    // The search for a NUL is bounded by the bytes really read, because the buffer has no
    // terminator of its own.
    m_strText = CString(bytes.data(), (int)strnlen(bytes.data(), nRead));
    if (GetSafeHwnd() != NULL)
    {
        SetDlgItemText(IDC_INPUT_INFO_TITLE, m_strTitle);
        SetDlgItemText(IDC_INPUT_INFO_TEXT, m_strText);
    }
    return TRUE;
}

BOOL CDLGInputInfo::ExportFile(LPCSTR lpszPath)
{
    // With the window up, the text just typed is written, even though OK has not yet stored it in
    // m_strText.
    CString strText = m_strText;
    if (GetSafeHwnd() != NULL)
        GetDlgItemText(IDC_INPUT_INFO_TEXT, strText);
    CFile file;
    if (lpszPath == NULL || !file.Open(lpszPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone))
        return FALSE;
    // An empty text still creates the file and returns TRUE, but ImportFile will not take that
    // zero-length file back.
    if (!strText.IsEmpty())
        file.Write((LPCSTR)strText, (UINT)strText.GetLength());
    file.Close();
    return TRUE;
}

void CDLGInputInfo::OnImport()
{
    CPimFileDialogBase dialog(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "All files(*.*)|*.*|", this);
    if (dialog.DoModal() == IDOK)
        ImportFile(dialog.GetPathName());
}

void CDLGInputInfo::OnExport()
{
    CPimFileDialogBase dialog(FALSE, "txt", m_strTitle, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                              "Windows txt files(*.txt)|*.txt|All files(*.*)|*.*||", this);
    if (dialog.DoModal() == IDOK)
        ExportFile(dialog.GetPathName());
}
