// The horizontal-rule properties dialog of the information editor.
#include "info/editor/HyperHrProperties.h"

// Edits a horizontal rule's width, colour, size and format as plain members that the caller sets
// before DoModal and reads after it.
IMPLEMENT_DYNCREATE(CHyperHrProperties, CPimBaseDialog)

CHyperHrProperties::CHyperHrProperties(CWnd* pParent) : CPimBaseDialog(IDD, pParent), m_nFormat(FORMAT_SHADED) {}

void CHyperHrProperties::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RULE_WIDTH, m_strWidth);
    DDX_Text(pDX, IDC_RULE_COLOR, m_strColor);
    DDX_Text(pDX, IDC_RULE_SIZE, m_strSize);
    DDX_CBIndex(pDX, IDC_RULE_FORMAT, m_nFormat);
}

BOOL CHyperHrProperties::OnInitDialog()
{
    // The entries go in before the base call, where an MFC dialog loads its members: index 0 or 1
    // can be selected only once its entry exists.
    for (const char* psz : {"阴影", "无阴影"})
        SendDlgItemMessage(IDC_RULE_FORMAT, CB_ADDSTRING, 0, (LPARAM)psz);
    return CPimBaseDialog::OnInitDialog();
}
