/*
 * Carries one event between m_record and the dialog's controls: OnInitDialog spreads the record
 * over them and OnOK builds it again from what they hold. The record counts per share and the
 * fields per 10 shares, so three of the four values are multiplied by 10 going out and divided by
 * 10 coming back. A blank field and a value of 0 mean the same in both directions.
 */
#include "pages/exrights/DlgExRightsRecord.h"
#include "pages/exrights/ExRightsRes.h"
#include "base/DateTimeHelpers.h"
#include "base/StringTokens.h"
#include "fw/afxcmn.h"
#include <stdlib.h>

namespace {

// Splits a yyyymmdd number: 20240115 gives year 2024, month 1 (202401 % 100) and day 15.
SYSTEMTIME DayOf(long lDate)
{
    SYSTEMTIME st;
    memset(&st, 0, sizeof(st));
    st.wYear = (WORD)(lDate / 10000);
    st.wMonth = (WORD)(lDate / 100 % 100);
    st.wDay = (WORD)(lDate % 100);
    return st;
}

// Empty text or text that is no number counts as 0, because atof returns 0 for it.
double EditValue(CWnd* pDialog, UINT nID)
{
    char sz[64] = "";
    ::GetDlgItemTextA(pDialog->m_hWnd, (int)nID, sz, sizeof(sz));
    return atof(sz);
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgExRightsRecord, CPimBaseDialog)
END_MESSAGE_MAP()

CDlgExRightsRecord::CDlgExRightsRecord(CWnd* pParent, int nMode)
    : CPimBaseDialog(IDD_EXRIGHTS_RECORD, pParent), m_nMode(nMode)
{
    memset(&m_record, 0, sizeof(m_record));
}

CString CDlgExRightsRecord::FormatValue(double dValue)
{
    CString str;
    str.Format("%.3f", dValue);
    return StripTrailingZeros(str);
}

BOOL CDlgExRightsRecord::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    HWND hPicker = ::GetDlgItem(m_hWnd, IDC_RECORD_DATE);
    SYSTEMTIME range[2] = {DayOf(19780101), DayOf(20380101)};
    ::SendMessage(hPicker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, (LPARAM)range);
    // Date 0 marks a record nobody filled, so the picker keeps its own date.
    if (m_record.lDate != 0)
    {
        SYSTEMTIME st = DayOf(m_record.lDate);
        ::SendMessage(hPicker, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
    }
    const struct
    {
        UINT nID;
        double dValue;
    } values[] = {
        {IDC_RECORD_BONUS, (double)m_record.fBonus * 10},
        {IDC_RECORD_RIGHTS, (double)m_record.fRights * 10},
        {IDC_RECORD_RIGHTS_PRICE, (double)m_record.fRightsPrice},
        {IDC_RECORD_DIVIDEND, (double)m_record.fDividend * 10},
    };
    for (const auto& v : values)
        SetDlgItemText(v.nID, v.dValue != 0 ? FormatValue(v.dValue) : CString());
    // An event keeps its date.
    if (m_nMode == EXRIGHTS_EDIT_MODIFY)
        ::EnableWindow(hPicker, FALSE);
    return TRUE;
}

void CDlgExRightsRecord::OnOK()
{
    HWND hPicker = ::GetDlgItem(m_hWnd, IDC_RECORD_DATE);
    SYSTEMTIME st;
    memset(&st, 0, sizeof(st));
    ::SendMessage(hPicker, DTM_GETSYSTEMTIME, 0, (LPARAM)&st);
    const long lDate = st.wYear * 10000L + st.wMonth * 100L + st.wDay;
    // Numbers in yyyymmdd form sort as their dates do, so a plain comparison is enough.
    if (lDate > GetTodayDate())
    {
        if (MessageBox("对不起，您不能选择还没有到来的时间！请选择有效的时间...", "警告：",
                       MB_YESNO | MB_ICONINFORMATION) == IDYES)
            ::SetFocus(hPicker);
        // Without the base class's OnOK the dialog stays open, whichever button was pressed.
        return;
    }
    // The values are per 10 shares but the rights price.
    const float f1 = (float)(EditValue(this, IDC_RECORD_BONUS) / 10);
    const float f2 = (float)(EditValue(this, IDC_RECORD_RIGHTS) / 10);
    const float f3 = (float)EditValue(this, IDC_RECORD_RIGHTS_PRICE);
    const float f4 = (float)(EditValue(this, IDC_RECORD_DIVIDEND) / 10);
    // Carried over the rebuild so that the event keeps its on or off state.
    const BYTE bKind = m_record.bKind;
    MakeExRightsRecord(m_record, lDate, f1, f2, f3, f4);
    m_record.bKind = bKind;
    // An event without values matches no bar.
    if (f1 == 0 && f2 == 0 && f3 == 0 && f4 == 0)
        m_record.lDate = 0;
    CPimBaseDialog::OnOK();
}
