// CHisMainWnd: the top-level window of the history recall, owned by the main
// window. Its menu steps the day (前一日, 后一日) or asks for one (自定义);
// its close box (and a window manager's close request) hides it, and its place is kept in the application profile
// ([CHisMainWnd] CHisMainWnd) when it goes.
#pragma once
#include "fw/afxwin.h"
#include "fw/MDIFrameWnd.h"

class CHisFrameWnd;

enum
{
    HISTORY_WINDOW_STYLE = 0x00C88000,   // caption, system menu, title from the frame
    HISTORY_FRAME_STYLE = 0x00CF8000,
    HISTORY_DEFAULT_WIDTH = 600,
    HISTORY_DEFAULT_HEIGHT = 500,
    HISTORY_PLACEMENT_LETTERS = 2 * (int)sizeof(WINDOWPLACEMENT),
};

class CHisMainWnd : public CMDIFrameWnd
{
public:
    // ppSelf names the program-wide pointer; cleared when the window goes.
    explicit CHisMainWnd(CHisMainWnd** ppSelf);
    virtual ~CHisMainWnd();

    // The window, its frame and its place (from the profile, else 600 x 500
    // centred); FALSE when it cannot be made.
    BOOL Build(CWnd* pOwner);
    CHisFrameWnd* GetHistoryFrame() const { return m_pFrame; }

    // The placement as 88 letters: each byte as 'A' + low nibble, then
    // 'A' + high nibble. Reading takes exactly that form, else FALSE.
    static CString EncodePlacement(const WINDOWPLACEMENT& placement);
    static BOOL DecodePlacement(LPCSTR lpszText, WINDOWPLACEMENT& placement);

protected:
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PostNcDestroy();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnHelp(WPARAM wParam, LPARAM lParam);
    // 前一日 / 后一日: a recall from a multi-day chart steps that chart
    // (Left or Right, then Enter, to the main window's active page view);
    // a single day moves one calendar day.
    void StepDay(int nStep);
    DECLARE_MESSAGE_MAP()

    CHisMainWnd** m_ppSelf;
    CHisFrameWnd* m_pFrame;
};
