/*
 * Lets the user pick a folding interval from a fixed list or type one in hours, and leaves the
 * result in m_nMinutes and m_bSave when OK is pressed. The position in the combo box doubles as
 * the index into INTERVALS, so both must keep the same order.
 */
#include "features/dormant/ServerDataStatDlg.h"
#include "features/dormant/ServerMonitorRes.h"
#include <stdlib.h>

namespace {

struct IntervalEntry
{
    const char* pszText;
    int nMinutes;
};
const IntervalEntry INTERVALS[] = {
    {"不进行统计", 0},      {"一分钟数据统计", 1}, {"五分钟数据统计", 5},
    {"15分钟数据统计", 15}, {"30分钟数据统计", 30}, {"自定义时间,单位为小时", -1},
};
// Index of the entry whose -1 is never handed out: OnOK reads the typed text instead, as it does
// when nothing is selected.
const int CUSTOM_ENTRY = 5;

} // namespace

BEGIN_MESSAGE_MAP(CServerDataStatDlg, CPimBaseDialog)
    ON_CBN_SELCHANGE(IDC_SDS_INTERVAL, OnIntervalChange)
END_MESSAGE_MAP()

CServerDataStatDlg::CServerDataStatDlg(CWnd* pParent)
    : CPimBaseDialog(IDD_SERVER_DATA_STAT, pParent), m_nMinutes(0), m_bSave(0)
{
}

void CServerDataStatDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_ControlEx(pDX, IDC_SDS_INTERVAL, m_interval);
}

BOOL CServerDataStatDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    for (const IntervalEntry& entry : INTERVALS)
        m_interval.AddString(entry.pszText);
    return TRUE;
}

int CServerDataStatDlg::MinutesOfText(LPCSTR lpszText)
{
    // "1.5" gives 90 and "0.01" gives 0; text that does not start with a number, such as the
    // custom entry's own caption, also gives 0.
    const float fHours = (float)atof(lpszText != NULL ? lpszText : "");
    return (int)(fHours * 60.0f);
}

void CServerDataStatDlg::OnOK()
{
    const int nSel = m_interval.GetCurSel();
    if (nSel >= 0 && nSel < CUSTOM_ENTRY)
        m_nMinutes = INTERVALS[nSel].nMinutes;
    else
    {
        CString strText;
        m_interval.GetWindowText(strText);
        m_nMinutes = MinutesOfText(strText);
    }
    m_bSave = IsDlgButtonChecked(IDC_SDS_SAVE) == BST_CHECKED ? 1 : 0;
    CPimBaseDialog::OnOK();
}

void CServerDataStatDlg::OnIntervalChange()
{
    if (m_interval.GetCurSel() != CUSTOM_ENTRY)
        return;
    CString strText;
    m_interval.GetWindowText(strText);
    m_interval.SetEditSel(0, strText.GetLength() - 1);
}
