/*
 * Copies a GannHexagonParams record into dialog controls and back. OnInitDialog fills the factor
 * list before it sets the texts, and OnOK closes the dialog only after ReadFields succeeds. With a
 * NULL record the list is still filled, nothing is read, and OK just closes.
 */
#include "chart/gann/DlgGannHexagon.h"
#include "chart/gann/GannNumberText.h"
#include "chart/gann/GannRes.h"
#include <commctrl.h>

IMPLEMENT_DYNAMIC(CDlgGannHexagon, CPimBaseDialog)

namespace {

const char* const FACTORS[] = {"0.001", "0.01", "0.1", "1", "10", "100", "1000"};

} // namespace

CDlgGannHexagon::CDlgGannHexagon(CWnd* pParent, GannHexagonParams* pParams)
    : CPimBaseDialog(IDD_GANN_HEXAGON_PARAM, pParent), m_pParams(pParams)
{
}

BOOL CDlgGannHexagon::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    for (const char* psz : FACTORS)
        SendDlgItemMessage(IDC_GANN_FACTOR, CB_ADDSTRING, 0, (LPARAM)psz);
    if (m_pParams == NULL)
        return TRUE;
    CString str;
    str.Format("%.3f", m_pParams->dStartPrice);
    SetDlgItemText(IDC_GANN_HEX_START_PRICE, str);
    str.Format("%.3f", m_pParams->dFactor);
    SetDlgItemText(IDC_GANN_FACTOR, str);
    const long lDate = m_pParams->lDate;
    const int nYear = lDate / 10000, nMonth = lDate / 100 % 100, nDay = lDate % 100;
    // Splits yyyymmdd, so 20240315 gives 2024, 3 and 15. A value outside these ranges, such as 0
    // or -1, leaves the picker untouched; SYSTEMTIME years start at 1601.
    if (nYear >= 1601 && nYear <= 9999 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 && nDay <= 31)
    {
        SYSTEMTIME time = {};
        time.wYear = (WORD)nYear;
        time.wMonth = (WORD)nMonth;
        time.wDay = (WORD)nDay;
        SendDlgItemMessage(IDC_GANN_DATE, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&time);
    }
    return TRUE;
}

BOOL CDlgGannHexagon::ReadFields()
{
    if (m_pParams == NULL)
        return TRUE;
    double dValue = 0;
    if (!ReadGannField(m_hWnd, IDC_GANN_HEX_START_PRICE, TRUE, &dValue, "起始价格输入不合法!"))
        return FALSE;
    m_pParams->dStartPrice = dValue;
    if (!ReadGannField(m_hWnd, IDC_GANN_FACTOR, TRUE, &dValue, "变换系数输入不合法!"))
        return FALSE;
    m_pParams->dFactor = dValue;
    SYSTEMTIME time = {};
    // A picker without a date does not answer GDT_VALID, and the record keeps the date it came
    // with.
    if (SendDlgItemMessage(IDC_GANN_DATE, DTM_GETSYSTEMTIME, 0, (LPARAM)&time) == GDT_VALID)
        m_pParams->lDate = time.wYear * 10000L + time.wMonth * 100L + time.wDay;
    return TRUE;
}

void CDlgGannHexagon::OnOK()
{
    if (ReadFields())
        EndDialog(IDOK);
}
