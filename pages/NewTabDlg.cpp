/*
 * A one-field dialog whose text opens selected, ready to be typed over.
 */
#include "pages/NewTabDlg.h"
#include "pages/TabSetRes.h"

CNewTabDlg::CNewTabDlg(CWnd* pParent) : CPimBaseDialog(IDD_NEW_TAB, pParent) {}

void CNewTabDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NT_NAME, m_nameEdit);
    DDX_Text(pDX, IDC_NT_NAME, m_strName);
}

BOOL CNewTabDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_nameEdit.SetFocus();
    m_nameEdit.SetSel(0, -1);
    // FALSE keeps the focus set above; TRUE would let Windows choose it.
    return FALSE;
}
