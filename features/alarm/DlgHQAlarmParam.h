// CDlgHQAlarmParam: the modal "修改绝对预警条件" dialog that edits the upper
// and lower break prices of one alarm stock record.
#pragma once
#include "controls/PimBaseDialog.h"

struct AlarmStockRecord;

class CDlgHQAlarmParam : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgHQAlarmParam)
public:
    // Copies the record's prices (0 without a record).
    CDlgHQAlarmParam(CWnd* pParent, AlarmStockRecord* pRecord);

    virtual BOOL OnInitDialog();

    // The check of the two texts: 0 and the prices when both are valid,
    // else the control id of the refused text and its message.
    static UINT CheckPrices(CString strUpper, const CString& strLower, double& dUpper, double& dLower,
                            CString& strMessage);

    double m_dUpper;
    double m_dLower;
    AlarmStockRecord* m_pRecord;

protected:
    virtual void OnOK();
    DECLARE_MESSAGE_MAP()
};
