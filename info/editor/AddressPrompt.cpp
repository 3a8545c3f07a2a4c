// The address prompt of the editor's hyperlinks and images.
#include "info/editor/AddressPrompt.h"

CAddressPrompt::CAddressPrompt(const CString& strQuestion, const CString& strAddress, CWnd* pParent)
    : CPimBaseDialog(IDD, pParent), m_strQuestion(strQuestion), m_strAddress(strAddress)
{
}

void CAddressPrompt::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    // Runs both ways: m_strAddress fills the edit, and the typed address comes back into it.
    DDX_Text(pDX, IDC_ADDRESS, m_strAddress);
}

BOOL CAddressPrompt::OnInitDialog()
{
    // The question has no DDX entry, so its text is set here.
    SetDlgItemText(IDC_QUESTION, m_strQuestion);
    return CPimBaseDialog::OnInitDialog();
}
