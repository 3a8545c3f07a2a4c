// CInputMultiPeriod: "请输入分析周期", the length of the multi-period
// K-line chart: a number of days, or of minutes with "多分钟线" checked,
// kept in the application profile (section "多日线天数"). Switching the box
// shows the stored length of that kind; OK stores the kind and the length.
#pragma once
#include "controls/PimBaseDialog.h"

class CInputMultiPeriod : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CInputMultiPeriod)
public:
    explicit CInputMultiPeriod(CWnd* pParent = NULL);

    int m_nLength;
    int m_nKind;   // 0 days, 1 minutes

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    // The stored length of a kind into the member, its unit into the dialog.
    void LoadLength(int nKind);
    afx_msg void OnMinutesClicked();
    DECLARE_MESSAGE_MAP()
};

// While one lives, 29852 switches to the multi-period without asking (the
// keyboard wizard writes the length itself).
class MultiPeriodAskGuard
{
public:
    MultiPeriodAskGuard();
    ~MultiPeriodAskGuard();
    MultiPeriodAskGuard(const MultiPeriodAskGuard&) = delete;
    MultiPeriodAskGuard& operator=(const MultiPeriodAskGuard&) = delete;
};
