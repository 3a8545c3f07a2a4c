// CTabManagerWnd: the MDI tab bar, one tab per page frame above the MDI
// area. It subclasses the MDI client of a frame, follows the page frames
// as they are created, activated, hidden and destroyed, shows the pages of
// a workspace as tabs before they are open, takes the top of the MDI area
// for its strip and draws the area's border. This program creates no tab
// bar (the process-wide pointer stays empty): a host that wants one
// creates the strip as a child of the main frame, stores it in the bar,
// attaches the bar and sets the pointer.
#pragma once
#include "fw/afxwin.h"

class CPimCoolTab;

// The two colours of the MDI area's border.
#define TABBAR_BORDER_OUTER RGB(212, 208, 200)

class CTabManagerWnd : public CWnd
{
    DECLARE_DYNAMIC(CTabManagerWnd)
public:
    CTabManagerWnd();
    virtual ~CTabManagerWnd();

    CPimCoolTab* m_pTabStrip;     // owned (deleted on detach); made by the host
    CMDIFrameWnd* m_pFrame;       // the frame whose MDI client is watched
    UINT_PTR m_nResyncTimer;      // pending one-shot resync, 0 when none
    BYTE m_bBusy;                 // update locks alive while pages are being opened

    // Subclasses the frame's MDI client; with bLoad shows the current
    // workspace (else the store's first). 0 for a null or windowless frame,
    // a bar already attached, a frame that is no MDI frame, or a failed
    // subclassing.
    BOOL AttachToFrame(CMDIFrameWnd* pFrame, BOOL bLoad);
    // Kills the timer, deletes the strip, lets the MDI client go; 0 when
    // not attached.
    BOOL DetachFromFrame();
    // Appends a tab (text the page name, data the frame window, value the
    // flags); with flag bit 0 a name already shown (any case) adds nothing.
    void AddTab(LPCSTR lpszName, HWND hFrame, int nFlags);
    // All tabs replaced by the workspace's pages (placeholders); with
    // bOpen every page frame closes and the first page opens. The profile
    // then names the workspace.
    void OpenWorkspace(LPCSTR lpszName, BOOL bOpen);
    // A resync in one second unless one is pending: 1 when armed.
    int ScheduleResync();
    // Tabs in line with the MDI children (titles, frames, hidden frames,
    // the current tab).
    void Resync();

    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder);

    // The bar of the process, or NULL (always NULL in this program).
    static CTabManagerWnd* GetTabBar();
    static void SetTabBar(CTabManagerWnd* pBar);

protected:
    void NoteChange();
    afx_msg LRESULT OnMdiActivate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMdiCreate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMdiDestroy(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// Setting\WindowTab.ini: the workspace store.
CString GetWindowTabIniPath();

// The MDI area's border, one pixel lines on the window rectangle (w x h):
// the outer colour on the edges, the inner one a pixel inside.
void DrawTabBarBorder(CDC* pDC, int w, int h, COLORREF crInner);
