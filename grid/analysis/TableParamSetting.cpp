/*
 * Edits five day counts in a working copy, m_values, and writes to the caller's array only when OK
 * finds them valid and changed. The FIELDS table drives the controls, the range checks and the
 * defaults, so a limit is changed in one place. The caller's array is kept by pointer and must
 * outlive the dialog.
 */
#include "grid/analysis/TableParamSetting.h"
#include <stdlib.h>

IMPLEMENT_DYNAMIC(CTableParamSetting, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CTableParamSetting, CPimBaseDialog)
    ON_BN_CLICKED(IDC_PARAM_DEFAULT, OnDefault)
END_MESSAGE_MAP()

namespace {

struct DayField
{
    int nEdit;
    int nSpin;
    int nUpper;
    DWORD dwDefault;
};

// One set of limits for the checks, the up-down controls and the warnings.
const DayField FIELDS[CTableParamSetting::DAY_FIELDS] = {
    { IDC_PARAM_DAYS1, IDC_PARAM_SPIN1, 20, 3 },
    { IDC_PARAM_DAYS2, IDC_PARAM_SPIN2, 40, 5 },
    { IDC_PARAM_DAYS3, IDC_PARAM_SPIN3, 80, 10 },
    { IDC_PARAM_DAYS4, IDC_PARAM_SPIN4, 240, 20 },
    { IDC_PARAM_DAYS5, IDC_PARAM_SPIN5, 360, 60 },
};

} // namespace

CTableParamSetting::CTableParamSetting(CWnd* pParent, CDWordArray* pValues)
    : CPimBaseDialog(IDD_TABLE_PARAM_SETTING, pParent), m_pCallerValues(pValues)
{
    if (pValues != NULL)
        m_values.Copy(*pValues);
}

int CTableParamSetting::GetUpperLimit(int n)
{
    return n >= 0 && n < DAY_FIELDS ? FIELDS[n].nUpper : 0;
}

BOOL CTableParamSetting::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // The lower bound 1 and the upper limit match the check in ReadValues, which is still needed
    // because text can be typed past the up-down control.
    for (const DayField& field : FIELDS)
        if (HWND hSpin = ::GetDlgItem(m_hWnd, field.nSpin))
            ::SendMessage(hSpin, UDM_SETRANGE32, 1, field.nUpper);
    ShowValues();
    return TRUE;
}

void CTableParamSetting::ShowValues()
{
    for (int n = 0; n < DAY_FIELDS; n++)
    {
        if (::GetDlgItem(m_hWnd, FIELDS[n].nEdit) == NULL)
            continue;
        CString strValue;
        // Stays empty when the caller gave fewer than five counts; ReadValues refuses such a field
        // until it is filled.
        if (n < m_values.GetSize())
            strValue.Format("%d", (int)m_values[n]);
        SetDlgItemText(FIELDS[n].nEdit, strValue);
    }
}

void CTableParamSetting::OnDefault()
{
    // Changes only the working copy and the display; the caller sees the defaults only after OK.
    m_values.SetSize(DAY_FIELDS);
    for (int n = 0; n < DAY_FIELDS; n++)
        m_values[n] = FIELDS[n].dwDefault;
    ShowValues();
}

BOOL CTableParamSetting::ReadValues()
{
    // Fields are gathered here first, so a bad third field leaves m_values untouched by the first
    // two.
    CDWordArray values;
    values.SetSize(DAY_FIELDS);
    for (int n = 0; n < DAY_FIELDS; n++)
    {
        CString strText;
        GetDlgItemText(FIELDS[n].nEdit, strText);
        // Empty or non-numeric text gives 0 and fails the lower bound, while "12abc" reads as 12.
        const long lDays = atol(strText);
        if (lDays < 1 || lDays > FIELDS[n].nUpper)
        {
            CString strWarning;
            strWarning.Format("区间%d设置错误，只能设置1~%d之间的值!", n + 1, FIELDS[n].nUpper);
            ::MessageBoxA(m_hWnd, strWarning, "提示", MB_OK | MB_ICONWARNING);
            return FALSE;
        }
        values[n] = (DWORD)lDays;
    }
    m_values.Copy(values);
    return TRUE;
}

void CTableParamSetting::OnOK()
{
    if (!ReadValues())
        return;
    // A null caller array or one of another size counts as changed, so the dialog then ends with
    // IDOK.
    BOOL bSame = m_pCallerValues != NULL && m_pCallerValues->GetSize() == m_values.GetSize();
    for (INT_PTR n = 0; bSame && n < m_values.GetSize(); n++)
        bSame = (*m_pCallerValues)[n] == m_values[n];
    if (bSame)
    {
        EndDialog(IDCANCEL);
        return;
    }
    if (m_pCallerValues != NULL)
        m_pCallerValues->Copy(m_values);
    EndDialog(IDOK);
}
