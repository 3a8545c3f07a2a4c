// CMiniDockFrameWnd: the small frame a floating control bar lives in. Its
// client area is one dock bar (AFX_IDW_DOCKBAR_FLOAT); dragging its
// caption drags the bar, a double click docks it again, closing hides it.
#pragma once
#include "fw/MiniFrameWnd.h"
#include "fw/DockBar.h"

class CMiniDockFrameWnd : public CMiniFrameWnd
{
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();

    // pParent: the frame the bars belong to; dwBarStyle: the bar's
    // CBRS_ALIGN_ and CBRS_SIZE_ styles.
    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);

    CDockBar m_wndDockBar;

    virtual void RecalcLayout(BOOL bNotify = TRUE);

protected:
    // The first bar docked in the mini frame.
    CControlBar* FirstBar();

    afx_msg void OnClose();
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT nMsg);
    DECLARE_MESSAGE_MAP()
};
