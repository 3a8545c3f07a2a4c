// CUxMiniDockFrameWnd: the library's floating frame. It draws its own
// non-client area (a sizing border of the system frame width and a small
// caption) through the paint manager, shows the hosted bar's caption
// buttons on its caption (or a close button of its own for a bar of
// another kind), keeps its caption on the work area, resizes the bar with
// its own tracking and starts the bar's drag from its caption.
#pragma once
#include "fw/MiniDockFrameWnd.h"
#include "fw/ToolTipCtrl.h"
#include "uilib/docking/UxCaptureOwner.h"

class CUxControlBar;

class CUxMiniDockFrameWnd : public CMiniDockFrameWnd, public CUxCaptureOwner
{
    DECLARE_DYNCREATE(CUxMiniDockFrameWnd)

public:
    CUxMiniDockFrameWnd();

    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    // Takes the window style a saved floating frame had, as far as one
    // floating frame may differ from another (system menu, activation look,
    // system-menu blocking, snapping to its bars, clipping); the rest stays
    // the frame's own, so no saved style makes it a child window, disabled,
    // minimised or maximised.
    void TakeSavedFrameStyle(DWORD dwFrameStyle);
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder);
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // The hosted bar (the dock bar's first child), and the same as a
    // library bar (NULL for a bar of another kind).
    CControlBar* GetHostedBar() const;
    CUxControlBar* GetHostedUxBar() const;
    // The hit-test code of a screen point (HTNOWHERE outside the window).
    UINT HitTestFrame(CPoint ptScreen);
    BOOL IsResizing() const { return m_nResizeHit != 0; }
    // The caption's text: the hosted bar's title (for a container, the title
    // of its one visible bar, else none), else the frame's.
    CString GetCaptionText();

    CToolTipCtrl m_wndToolTip;
    CRect m_rcCloseButton;    // window coordinates
    BYTE m_bCloseButtonHot;
    CRect m_rcCaption;        // window coordinates
    CPoint m_ptLastTrack;
    int m_nResizeHit;         // the border being dragged (10..17), 0 none
    CRect m_rcResizeStart;

protected:
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    void RemoveFrameStyles(BOOL bRefresh);
    void LayoutNonClient();
    void PaintNonClient();
    void CorrectTop();
    void OnNcLButtonDownFrame(UINT nHitTest, CPoint ptScreen);
    BOOL OnNcLButtonUpFrame(CPoint ptScreen);
    void UpdateCloseHover(CPoint ptScreen);
    // Resize tracking.
    void StartResizing(int nHitTest, CPoint ptScreen);
    void OnResizingMove(CPoint ptScreen);
    void StopResizing();
};
