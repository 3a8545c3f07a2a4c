/*
 * Carries the tax rate between the dialog's edit field and m_fTax through MFC data exchange.
 */
#include "features/tools/TaxDlg.h"
#include "features/tools/ToolsRes.h"

IMPLEMENT_DYNAMIC(CTaxDlg, CPimBaseDialog)

CTaxDlg::CTaxDlg(CWnd* pParent) : CPimBaseDialog(IDD_TAX, pParent), m_fTax(0)
{
}

void CTaxDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TAX_RATE, m_fTax);
}
