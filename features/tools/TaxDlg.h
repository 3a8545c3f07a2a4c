// CTaxDlg: "税率(买入卖出税率和)修改", the per-mille tax of the profit-and-loss
// calculator.
#pragma once
#include "controls/PimBaseDialog.h"

class CTaxDlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CTaxDlg)
public:
    explicit CTaxDlg(CWnd* pParent = NULL);
    float m_fTax;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
};
