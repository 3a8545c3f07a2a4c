// CDlgFuturesSetting: the futures calculator's fee-rate settings "费率设置":
// the varieties (added, deleted, edited) and the two percentages, changed in
// place in the calculator's settings.
#pragma once
#include "controls/PimBaseDialog.h"
#include "features/tools/FuturesCalcSettings.h"

class CDlgFuturesSetting : public CPimBaseDialog
{
public:
    explicit CDlgFuturesSetting(CWnd* pParent = NULL);

    FuturesCalcSettings* m_pSettings;
    int m_nShown;          // the variety on show, -1 before it is set

    // "5.500" shows 5.5, "10.00" shows 10.
    static CString FormatNumber(float fValue, int nDecimals);
    // Digits and "." only, blanks around allowed; empty is 0.
    static BOOL ReadNumber(const CString& strText, float& fValue);

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    void FillNames();
    void ShowVariety();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnNameChosen();
    DECLARE_MESSAGE_MAP()
};
