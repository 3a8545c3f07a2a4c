// The browser association dialog.
#include "info/webview/KqIERelationStrSetDlg.h"
#include "base/IniFile.h"

// Edits named address templates kept in the application profile, with a combo box for the names
// and a text box for the template. Opening the dialog shows and stores the caller's pair, then
// lists the section's keys. Picking a name reads its template from the profile again, so the
// dialog holds no copy of its own. Adding and deleting write to the profile at once, and
// cancelling takes neither back; OK alone copies the boxes into the caller's association.
IMPLEMENT_DYNAMIC(CKqIERelationStrSetDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CKqIERelationStrSetDlg, CPimBaseDialog)
    ON_BN_CLICKED(IDC_IE_RELATION_ADD, OnAdd)
    ON_BN_CLICKED(IDC_IE_RELATION_DELETE, OnDelete)
    ON_CBN_SELCHANGE(IDC_IE_RELATION_NAME, OnNameSelChange)
END_MESSAGE_MAP()

namespace {

// The message for an empty box: its label in ASCII double quotes.
CString EmptyBoxMessage(LPCSTR lpszLabel)
{
    CString strText;
    strText.Format("\"%s\"不能为空!", lpszLabel);
    return strText;
}

// An unknown name gives an empty string, the same as a stored empty template.
CString ProfileValue(const CString& strName)
{
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL ? pApp->GetProfileString(IE_RELATION_SECTION, strName, "") : CString();
}

} // namespace

// The pointer is kept, read in OnInitDialog and written in OnOK, so the caller's association must
// outlive the modal run.
CKqIERelationStrSetDlg::CKqIERelationStrSetDlg(CWnd* pParent, KqIERelation* pResult)
    : CPimBaseDialog(IDD_IE_RELATION, pParent), m_pResult(pResult)
{
}

CKqIERelationStrSetDlg::~CKqIERelationStrSetDlg() {}

void CKqIERelationStrSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_IE_RELATION_NAME, m_nameBox);
    DDX_Control(pDX, IDC_IE_RELATION_STRING, m_stringBox);
}

void CKqIERelationStrSetDlg::WritePair(const CString& strName, const CString& strString)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileString(IE_RELATION_SECTION, strName, strString);
}

CString CKqIERelationStrSetDlg::NameText()
{
    CString strText;
    m_nameBox.GetWindowText(strText);
    return strText;
}

CString CKqIERelationStrSetDlg::StringText()
{
    CString strText;
    m_stringBox.GetWindowText(strText);
    return strText;
}

BOOL CKqIERelationStrSetDlg::OnInitDialog()
{
    // The base call comes first because its data exchange attaches the two boxes; until then they
    // have no window to take a text.
    CPimBaseDialog::OnInitDialog();
    if (m_pResult != NULL)
    {
        m_nameBox.SetWindowText(m_pResult->strName);
        m_stringBox.SetWindowText(m_pResult->strString);
        // Stored before the keys are read below, so the caller's own name is in the list too.
        if (!m_pResult->strName.IsEmpty() && !m_pResult->strString.IsEmpty())
            WritePair(m_pResult->strName, m_pResult->strString);
    }
    CWinApp* pApp = AfxGetApp();
    CStringArray names;
    if (pApp != NULL && pApp->m_pszProfileName != NULL &&
        ReadIniSectionKeys(IE_RELATION_SECTION, names, pApp->m_pszProfileName))
    {
        for (INT_PTR i = 0; i < names.GetSize(); i++)
            m_nameBox.AddString(names[i]);
    }
    return TRUE;
}

void CKqIERelationStrSetDlg::OnAdd()
{
    const CString strName = NameText();
    const CString strString = StringText();
    if (strName.IsEmpty())
    {
        AfxMessageBox(EmptyBoxMessage(IE_RELATION_NAME_LABEL));
        m_nameBox.SetFocus();
        return;
    }
    if (strString.IsEmpty())
    {
        AfxMessageBox(EmptyBoxMessage(IE_RELATION_STRING_LABEL));
        m_stringBox.SetFocus();
        return;
    }
    WritePair(strName, strString);
    AfxMessageBox("加入成功!");
}

void CKqIERelationStrSetDlg::OnDelete()
{
    const int nSelected = m_nameBox.GetCurSel();
    if (nSelected != CB_ERR)
    {
        CString strName;
        // The name is fetched before DeleteString removes the entry. A null value then deletes the
        // whole key from the profile.
        m_nameBox.GetLBText(nSelected, strName);
        if (CWinApp* pApp = AfxGetApp())
            pApp->WriteProfileString(IE_RELATION_SECTION, strName, NULL);
        m_nameBox.DeleteString(nSelected);
    }
    m_nameBox.SetWindowText("");
    m_stringBox.SetWindowText("");
}

void CKqIERelationStrSetDlg::OnNameSelChange()
{
    // While this notification runs the edit part still shows the former text, so the name is taken
    // from the list by index, not through NameText.
    const int nSelected = m_nameBox.GetCurSel();
    CString strName;
    if (nSelected != CB_ERR)
        m_nameBox.GetLBText(nSelected, strName);
    m_stringBox.SetWindowText(strName.IsEmpty() ? CString() : ProfileValue(strName));
}

void CKqIERelationStrSetDlg::OnOK()
{
    if (m_pResult != NULL)
    {
        // The caller receives the texts even when one is empty, but the profile takes complete
        // pairs only: name "A" with an empty template reaches the caller and leaves the profile as
        // it was.
        m_pResult->strName = NameText();
        m_pResult->strString = StringText();
        if (!m_pResult->strName.IsEmpty() && !m_pResult->strString.IsEmpty())
            WritePair(m_pResult->strName, m_pResult->strString);
    }
    CPimBaseDialog::OnOK();
}
