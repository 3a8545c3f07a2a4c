// CDlgInvestCalc: the stock calculator "股市计算器" (command 29815), one
// modeless dialog at a time: break-even price, money in and out, fees,
// profit and its ratio of one position, and the ex-rights reference price.
// The fee rate and the minimum fee are kept in the profile ([UserData]
// PoundAge, MinPound).
#pragma once
#include "controls/PimBaseDialog.h"

class CDlgInvestCalc : public CPimBaseDialog
{
public:
    // Creates the window, centred on the parent.
    explicit CDlgInvestCalc(CWnd* pParent);
    virtual ~CDlgInvestCalc();

    CString m_strCode;
    int m_nQuantity;
    CString m_strRate;
    float m_fBuy, m_fSell, m_fBonus, m_fRights, m_fDividend, m_fRightsPrice, m_fBase, m_fMinFee;

    void Calculate();
    // Command 29815: the one calculator shown and brought to the top.
    static void Open(CWnd* pParent);
    static CDlgInvestCalc* GetOpen();
    // The Windows calculator's full path in the system folder.
    static CString GetCalculatorPath();

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void OnOK();
    virtual void OnCancel();
    virtual void PostNcDestroy();
    afx_msg void OnReset();
    afx_msg void OnWindowsCalculator();
    afx_msg void OnCodeKillFocus();
    afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnNothing();
    DECLARE_MESSAGE_MAP()
};
