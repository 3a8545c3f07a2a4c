// CServerDataStatDlg: "后台数据统计显示", the server monitor's choice of the
// interval its samples are folded over, and whether the folded samples are
// saved too.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxwin.h"

class CServerDataStatDlg : public CPimBaseDialog
{
public:
    explicit CServerDataStatDlg(CWnd* pParent = NULL);

    // The minutes the text of the custom entry gives (hours × 60, truncated).
    static int MinutesOfText(LPCSTR lpszText);

    CComboBox m_interval;
    int m_nMinutes;     // read after OK
    int m_bSave;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    afx_msg void OnIntervalChange();
    DECLARE_MESSAGE_MAP()
};
