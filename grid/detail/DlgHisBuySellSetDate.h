// CDlgHisBuySellSetDate: "选择日期", the day of the bid and ask detail or of
// the history window. The caller puts a time in m_time, runs the dialog and,
// on IDOK with another date, takes the chosen local day.
#pragma once
#include "controls/PimBaseDialog.h"
#include "grid/detail/DlgHisBuySellSetDateRes.h"

class CDlgHisBuySellSetDate : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgHisBuySellSetDate)
public:
    explicit CDlgHisBuySellSetDate(CWnd* pParent = NULL);

    // The picker's limits: 1978-01-01 00:00 to 2038-01-01 00:00.
    static CTime RangeStart();
    static CTime RangeEnd();
    // The day (yyyymmdd) of a time, 0 for a null time.
    static long DayOfTime(const CTime& time);

    CTime m_time;   // in and out; 0 after construction

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
};
