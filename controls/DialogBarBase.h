// CDialogBarBase: the base of the program's dialog-template bars (the dock
// bars and the main frame's title bar). It is the framework's dialog bar
// with handlers that derived bars call as their base, no painted non-client
// area (no border or gripper), and it deletes itself after its window is
// destroyed when the bar's auto-delete flag is set.
#pragma once
#include "fw/afxwin.h"
#include "fw/DialogBar.h"

class CDialogBarBase : public CDialogBar
{
    DECLARE_DYNAMIC(CDialogBarBase)
public:
    CDialogBarBase();

    virtual void PostNcDestroy();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnNcPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
