// The date dialog of the bid and ask detail: the picker, its range and its
// format.
#include "grid/detail/DlgHisBuySellSetDate.h"
#include "fw/afxcmn.h"

// Lets the user pick one calendar day. The caller's m_time goes into the picker through
// DoDataExchange and comes back the same way, and DayOfTime then turns it into a yyyymmdd number.
IMPLEMENT_DYNAMIC(CDlgHisBuySellSetDate, CPimBaseDialog)

CDlgHisBuySellSetDate::CDlgHisBuySellSetDate(CWnd* pParent)
    : CPimBaseDialog(IDD_HIS_BUYSELL_SET_DATE, pParent), m_time((__time64_t)0)
{
}

CTime CDlgHisBuySellSetDate::RangeStart()
{
    return CTime(1978, 1, 1, 0, 0, 0);
}

CTime CDlgHisBuySellSetDate::RangeEnd()
{
    return CTime(2038, 1, 1, 0, 0, 0);
}

long CDlgHisBuySellSetDate::DayOfTime(const CTime& time)
{
    // Without this test a zero time would come out as a day around 1970-01-01. Otherwise 5 March
    // 2024 gives 2024 * 10000 + 3 * 100 + 5 = 20240305.
    if (time.GetTime() == 0)
        return 0;
    return (long)time.GetYear() * 10000 + time.GetMonth() * 100 + time.GetDay();
}

void CDlgHisBuySellSetDate::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_DateTimeCtrl(pDX, IDC_HIS_BUYSELL_DATE, m_time);
}

BOOL CDlgHisBuySellSetDate::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    CDateTimeCtrl* pPicker = static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_HIS_BUYSELL_DATE));
    if (pPicker != NULL)
    {
        const CTime start = RangeStart(), end = RangeEnd();
        pPicker->SetRange(&start, &end);
        pPicker->SetFormat("yyyy-MM-dd dddd");
    }
    return TRUE;
}
