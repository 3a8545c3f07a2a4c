/*
 * Moves a GannSquareParams record into the controls and back, with combo texts and positions as
 * the link between the two. OnInitDialog has to fill the lists before it can select in them. On
 * OK, ReadFields stores each value as soon as it is accepted and stops at the first failure, so a
 * rejected field leaves the earlier ones already in the record and the dialog open.
 */
#include "chart/gann/DlgGannSquareParam.h"
#include "chart/gann/GannNumberText.h"
#include "chart/gann/GannRes.h"

IMPLEMENT_DYNAMIC(CDlgGannSquareParam, CPimBaseDialog)

namespace {

const char* const STEPS[] = {"0.001", "0.01", "0.1", "1", "10", "100", "1000"};
const char* const CELLS[] = {"7 *", "9", "11", "13", "15", "17", "19", "21", "23", "25 *"};

} // namespace

CDlgGannSquareParam::CDlgGannSquareParam(CWnd* pParent, GannSquareParams* pParams)
    : CPimBaseDialog(IDD_GANN_SQUARE_PARAM, pParent), m_pParams(pParams)
{
}

BOOL CDlgGannSquareParam::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    for (const char* psz : STEPS)
        SendDlgItemMessage(IDC_GANN_STEP, CB_ADDSTRING, 0, (LPARAM)psz);
    for (const char* psz : CELLS)
        SendDlgItemMessage(IDC_GANN_CELLS, CB_ADDSTRING, 0, (LPARAM)psz);
    SendDlgItemMessage(IDC_GANN_ALGORITHM, CB_ADDSTRING, 0, (LPARAM) "阻力位");
    SendDlgItemMessage(IDC_GANN_ALGORITHM, CB_ADDSTRING, 0, (LPARAM) "支撑位");
    SendDlgItemMessage(IDC_GANN_ARRANGEMENT, CB_ADDSTRING, 0, (LPARAM) "逆时针排列 *");
    SendDlgItemMessage(IDC_GANN_ARRANGEMENT, CB_ADDSTRING, 0, (LPARAM) "普通排列");
    if (m_pParams != NULL)
    {
        CString str;
        str.Format("%.3f", m_pParams->dStartPrice);
        SetDlgItemText(IDC_GANN_START_PRICE, str);
        str.Format("%.3f", m_pParams->dStep);
        SetDlgItemText(IDC_GANN_STEP, str);
        // The text must match a CELLS entry exactly, star included: 7 becomes "7 *" and 9 stays
        // "9".
        str.Format(m_pParams->nCells == 7 || m_pParams->nCells == 25 ? "%d *" : "%d", (int)m_pParams->nCells);
        const LRESULT nCell = SendDlgItemMessage(IDC_GANN_CELLS, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCSTR)str);
        // A count that is not in the list gives CB_ERR (-1) above, and selecting -1 clears the
        // selection.
        SendDlgItemMessage(IDC_GANN_CELLS, CB_SETCURSEL, nCell, 0);
        SendDlgItemMessage(IDC_GANN_ALGORITHM, CB_SETCURSEL, m_pParams->nAlgorithm != 0 ? 1 : 0, 0);
        SendDlgItemMessage(IDC_GANN_ARRANGEMENT, CB_SETCURSEL, m_pParams->nArrangement != 0 ? 1 : 0, 0);
        CheckDlgButton(IDC_GANN_SHOW_NUMBERS, m_pParams->nShowNumbers ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

BOOL CDlgGannSquareParam::ReadFields()
{
    if (m_pParams == NULL)
        return TRUE;
    double dValue = 0;
    if (!ReadGannField(m_hWnd, IDC_GANN_STEP, TRUE, &dValue, "步长输入不合法!"))
        return FALSE;
    m_pParams->dStep = dValue;
    CString strCells = GannFieldText(m_hWnd, IDC_GANN_CELLS);
    // The star has to go first, since it hides the blank before it: "25 *" becomes "25 " and then
    // "25", which can be read as a number.
    strCells.TrimRight('*');
    strCells.TrimLeft();
    strCells.TrimRight();
    if (!ReadGannNumber(strCells, FALSE, &dValue))
    {
        WarnGannInput(m_hWnd, "格数输入不合法!");
        return FALSE;
    }
    m_pParams->nCells = (long)dValue;
    // Stores the list position, the same 0 or 1 that OnInitDialog selects by; with nothing
    // selected it is CB_ERR, -1.
    m_pParams->nAlgorithm = (long)SendDlgItemMessage(IDC_GANN_ALGORITHM, CB_GETCURSEL, 0, 0);
    if (!ReadGannField(m_hWnd, IDC_GANN_START_PRICE, TRUE, &dValue, "起始价格输入不合法!"))
        return FALSE;
    m_pParams->dStartPrice = dValue;
    m_pParams->nArrangement = (long)SendDlgItemMessage(IDC_GANN_ARRANGEMENT, CB_GETCURSEL, 0, 0);
    m_pParams->nShowNumbers = IsDlgButtonChecked(IDC_GANN_SHOW_NUMBERS) == BST_CHECKED ? 1 : 0;
    return TRUE;
}

void CDlgGannSquareParam::OnOK()
{
    if (ReadFields())
        EndDialog(IDOK);
}
