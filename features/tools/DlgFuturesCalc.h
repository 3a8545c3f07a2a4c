// CDlgFuturesCalc: the futures calculator "期货计算器" (command 29818, modal):
// margins, fees, totals, net profit and its rate, and the break-even,
// minimum-profit and maximum-loss close prices of one trade of a variety.
#pragma once
#include "controls/PimBaseDialog.h"
#include "features/tools/FuturesCalcSettings.h"

class CDlgFuturesCalc : public CPimBaseDialog
{
public:
    // pSettingsFile: another file than Setting\FuturesCalc.ini (tests).
    explicit CDlgFuturesCalc(CWnd* pParent = NULL, LPCSTR lpszSettingsFile = NULL);

    float m_fOpen, m_fClose, m_fHands;
    float m_fOpenMargin, m_fCloseMargin, m_fFees, m_fOpenTotal, m_fCloseTotal;
    float m_fNet, m_fNetRate, m_fBreakEven, m_fMinProfitPrice, m_fMaxLossPrice;
    FuturesCalcSettings m_settings;
    CComboBox m_varieties;

    // FALSE (after "计算失败") when no variety is chosen.
    BOOL Calculate();
    // Opens a modal futures calculator (command 29818).
    static void Run(CWnd* pFrame);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    void FillVarieties();
    afx_msg void OnClear();
    afx_msg void OnSettings();
    afx_msg void OnLong();
    afx_msg void OnShort();
    afx_msg void OnVarietyChosen();
    DECLARE_MESSAGE_MAP()
};
