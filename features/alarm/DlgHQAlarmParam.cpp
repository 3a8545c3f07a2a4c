/*
 * Puts the two break prices of one alarm record into edits and writes them back when both texts
 * pass CheckPrices. The prices travel from the record to the members in the constructor, to the
 * edits in OnInitDialog, and back in OnOK. The record is borrowed, so it must outlive the dialog;
 * without one the result is left in m_dUpper and m_dLower.
 */
#include "features/alarm/DlgHQAlarmParam.h"
#include "features/alarm/AlarmFunctions.h"
#include "features/alarm/AlarmRes.h"
#include "features/alarm/AlarmStockRecord.h"
#include <stdlib.h>

IMPLEMENT_DYNAMIC(CDlgHQAlarmParam, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgHQAlarmParam, CPimBaseDialog)
END_MESSAGE_MAP()

CDlgHQAlarmParam::CDlgHQAlarmParam(CWnd* pParent, AlarmStockRecord* pRecord)
    : CPimBaseDialog(IDD_ALARM_PARAM, pParent), m_dUpper(0), m_dLower(0), m_pRecord(pRecord)
{
    if (pRecord != NULL)
    {
        m_dUpper = pRecord->dUpper;
        m_dLower = pRecord->dLower;
    }
}

BOOL CDlgHQAlarmParam::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    CString strText;
    strText.Format("%.3f", m_dUpper);
    SetDlgItemText(IDC_ALARM_PARAM_UPPER, strText);
    strText.Format("%.3f", m_dLower);
    SetDlgItemText(IDC_ALARM_PARAM_LOWER, strText);
    if (m_pRecord != NULL)
    {
        char szCode[7];
        strText.Format("%s %s", (LPCSTR)GetStockName(m_pRecord->key), StockCodeText(m_pRecord->key, szCode));
        SetDlgItemText(IDC_ALARM_PARAM_STOCK, strText);
    }
    return TRUE;
}

// strUpper comes by value, so trimming it leaves the caller's text alone. The upper text is judged
// first, and dUpper and dLower are written only once both texts have passed. A leading minus is
// refused whatever follows it, so "-0" fails too.
UINT CDlgHQAlarmParam::CheckPrices(CString strUpper, const CString& strLower, double& dUpper, double& dLower,
                                   CString& strMessage)
{
    // Leading blanks are forgiven in the upper price only.
    strUpper.TrimLeft();
    if (!IsNumberText(strUpper))
    {
        strMessage = "上破价输入不合法!";
        return IDC_ALARM_PARAM_UPPER;
    }
    if (!strUpper.IsEmpty() && strUpper[0] == '-')
    {
        strMessage = "上破价不能小于0,请重新输入!";
        return IDC_ALARM_PARAM_UPPER;
    }
    if (!IsNumberText(strLower))
    {
        strMessage = "下破价输入不合法!";
        return IDC_ALARM_PARAM_LOWER;
    }
    if (!strLower.IsEmpty() && strLower[0] == '-')
    {
        strMessage = "下破价不能小于0,请重新输入!";
        return IDC_ALARM_PARAM_LOWER;
    }
    dUpper = atof(strUpper);
    dLower = atof(strLower);
    return 0;
}

void CDlgHQAlarmParam::OnOK()
{
    CString strUpper, strLower, strMessage;
    GetDlgItemText(IDC_ALARM_PARAM_UPPER, strUpper);
    GetDlgItemText(IDC_ALARM_PARAM_LOWER, strLower);
    double dUpper = 0, dLower = 0;
    UINT nRefused = CheckPrices(strUpper, strLower, dUpper, dLower, strMessage);
    // Returning before EndDialog keeps the dialog open with the typed texts, and the focus goes to
    // the refused edit.
    if (nRefused != 0)
    {
        MessageBox(strMessage, "提示", MB_OK | MB_ICONWARNING);
        GotoDlgCtrl(GetDlgItem(nRefused));
        return;
    }
    m_dUpper = dUpper;
    m_dLower = dLower;
    if (m_pRecord != NULL)
    {
        m_pRecord->dUpper = dUpper;
        m_pRecord->dLower = dLower;
    }
    EndDialog(IDOK);
}
