// The ratio page.
#include "controls/LineStatPage.h"
#include "controls/ControlsRes.h"
#include "fw/DataExchange.h"
#include <stdlib.h>
#include <string.h>

// Edits a row of ratios, each with a check box and an edit field. A value above zero means the
// ratio is on, and zero means off with an empty, disabled field. DoDataExchange moves the values,
// OnInitDialog derives the boxes from them, and OnOK stores the fields.
IMPLEMENT_DYNAMIC(CLineStatPage, CPimPropertyPage)

BEGIN_MESSAGE_MAP(CLineStatPage, CPimPropertyPage)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_LINE_RATIO_CHECK, IDC_LINE_RATIO_CHECK + LINE_RATIO_COUNT - 1,
                     CLineStatPage::OnCheck)
END_MESSAGE_MAP()

CLineStatPage::CLineStatPage() : CPimPropertyPage(IDD_LINE_STAT_PAGE)
{
    memset(m_adValues, 0, sizeof(m_adValues));
}

CLineStatPage::~CLineStatPage()
{
}

void CLineStatPage::DoDataExchange(CDataExchange* pDX)
{
    CPimPropertyPage::DoDataExchange(pDX);
    for (int i = 0; i < LINE_RATIO_COUNT; i++)
    {
        const int nEdit = IDC_LINE_RATIO_EDIT + i;
        if (!pDX->m_bSaveAndValidate)
        {
            CString strText;
            if (m_adValues[i] > 0)
                strText.Format("%lf", m_adValues[i]);
            SetDlgItemText(nEdit, strText);
            continue;
        }
        CString strText;
        GetDlgItemText(nEdit, strText);
        // Text without a leading number gives 0, and negatives are stored as 0: "abc" and "-2"
        // both switch the ratio off.
        const double dValue = atof(strText);
        m_adValues[i] = dValue > 0 ? dValue : 0;
    }
}

BOOL CLineStatPage::OnInitDialog()
{
    CPimPropertyPage::OnInitDialog();
    for (int i = 0; i < LINE_RATIO_COUNT; i++)
    {
        if (m_adValues[i] > 0)
            CheckDlgButton(IDC_LINE_RATIO_CHECK + i, BST_CHECKED);
        else if (CWnd* pEdit = GetDlgItem(IDC_LINE_RATIO_EDIT + i))
            pEdit->EnableWindow(FALSE);
    }
    return TRUE;
}

void CLineStatPage::OnCheck(UINT nID)
{
    const int i = (int)nID - IDC_LINE_RATIO_CHECK;
    CWnd* pEdit = i >= 0 && i < LINE_RATIO_COUNT ? GetDlgItem(IDC_LINE_RATIO_EDIT + i) : NULL;
    if (pEdit == NULL)
        return;
    if (IsDlgButtonChecked(nID))
    {
        pEdit->EnableWindow(TRUE);
        pEdit->SetFocus();
    }
    else
    {
        // Clearing the text is what switches the ratio off, because saving reads only the field
        // and not the box.
        pEdit->SetWindowText("");
        pEdit->EnableWindow(FALSE);
    }
}

void CLineStatPage::OnOK()
{
    // A page that was never opened has no window, so its values stay as they are.
    if (m_hWnd != NULL)
        UpdateData(TRUE);
    CPimPropertyPage::OnOK();
}
