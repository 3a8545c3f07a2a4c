// CDlgChartToolBar: a small child dialog holding one flat toolbar of 17
// labelled buttons for the main chart and analysis commands, with tool
// tips. Every command it receives goes on to the main window. It fits
// itself around its toolbar at (2, 2) of its parent. No window of the
// program opens it yet.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/ToolBar.h"
#include "fw/ToolTipCtrl.h"

class CDlgChartToolBar : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgChartToolBar)
public:
    enum { IDD = 30874 };
    enum { BUTTON_COUNT = 17 };

    CDlgChartToolBar();
    virtual ~CDlgChartToolBar();

    BOOL Create(CWnd* pParent) { return CPimBaseDialog::Create(IDD, pParent); }
    CToolBar& GetToolBar() { return m_wndToolBar; }

    // The command, label and tool tip of button i.
    static UINT CommandOf(int i);
    static const char* LabelOf(int i);
    // The tool tip of a command; NULL for any other command.
    static const char* TipOf(UINT nCommand);

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual BOOL OnToolTipText(UINT nId, NMHDR* pNMHDR, LRESULT* pResult);

protected:
    CToolBar m_wndToolBar;
    CToolTipCtrl m_wndToolTip;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnNothing();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnNeedText(UINT nId, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};
