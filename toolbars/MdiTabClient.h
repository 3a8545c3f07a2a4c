// CMdiTabClient: takes over (subclasses) the MDI client window of a main
// frame and keeps a tab row (CMdiTabBar) above it. The frame's layout asks
// it for the client's rectangle: the tab row takes the whole area and the
// MDI client what the tabs leave free. Nothing in the program attaches one.
#pragma once
#include "fw/afxwin.h"
#include "fw/MDIFrameWnd.h"
#include "toolbars/MdiTabBar.h"

// The tab row's control id.
const UINT MDITAB_BAR_ID = 1000;

class CMdiTabClient : public CWnd
{
public:
    CMdiTabClient();
    virtual ~CMdiTabClient();

    // Takes over the frame's MDI client and makes the tab row (dwStyle plus
    // WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER | TCS_FLATBUTTONS); 1, or 0
    // when attached already, the frame is no MDI frame, or a step fails.
    int Attach(CMDIFrameWnd* pFrame, DWORD dwStyle);
    // Destroys the tab row and gives the client back; 1, or 0 when not
    // attached.
    int Detach();
    // The tab row over the whole area, the MDI client in what the tabs
    // leave (grown by 2 pixels to the left, top and right).
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder);
    // Maximises the active child.
    void MaximizeChild();

    CMDIFrameWnd* GetFrame() const { return m_pFrame; }
    CMdiTabBar& GetTabBar() { return m_tabBar; }

protected:
    afx_msg LRESULT OnMDICreate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMDIDestroy(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMDIActivate(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()

    void PostUpdate();

public:
    CMdiTabBar m_tabBar;
    CMDIFrameWnd* m_pFrame;
    BOOL m_bLayoutChanged;
};
