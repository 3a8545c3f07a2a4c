// CTableParamSetting: the interval-days dialog of the strength report
// ("参数设置"): five day counts, each with its up-down control and upper
// limit, "缺省" back to 3, 5, 10, 20, 60. DoModal answers IDOK only when the
// counts changed and were copied back into the caller's array.
#pragma once
#include "controls/PimBaseDialog.h"
#include "grid/analysis/TableParamSettingRes.h"

class CTableParamSetting : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CTableParamSetting)
public:
    enum
    {
        DAY_FIELDS = 5
    };
    // The caller's counts are copied in (none for a null array).
    CTableParamSetting(CWnd* pParent, CDWordArray* pValues);

    // The upper limit of field n (0-based), 0 outside the five.
    static int GetUpperLimit(int n);
    const CDWordArray& GetValues() const { return m_values; }

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    afx_msg void OnDefault();
    DECLARE_MESSAGE_MAP()

    void ShowValues();
    // The first field out of its range warns and is 0; else 1 with the
    // fields read into the values.
    BOOL ReadValues();

    CDWordArray* m_pCallerValues;
    CDWordArray m_values;
};
