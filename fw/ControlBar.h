// CControlBar: the base of the frame's bars (toolbars, status bars, dialog
// bars, rebars and the dock bars that hold them). A bar takes its strip
// of the frame's client area through WM_SIZEPARENT, updates its items
// from the frame's command handlers at idle time (WM_IDLEUPDATECMDUI,
// OnUpdateCmdUI), may be docked in a dock bar of its frame or float in a
// small frame (m_pDockSite, m_pDockBar, m_pDockContext), and shows or
// hides itself at the next layout when asked to (DelayShow).
#pragma once
#include "fw/Wnd.h"
#include "fw/afxpriv.h"
#include "fw/FrameWnd.h"

class CDockBar;
class CDockContext;
class CControlBarInfo;
class CCmdUI;

// Bar styles (m_dwStyle; the low word, never window styles)
#define CBRS_ALIGN_LEFT     0x1000L
#define CBRS_ALIGN_TOP      0x2000L
#define CBRS_ALIGN_RIGHT    0x4000L
#define CBRS_ALIGN_BOTTOM   0x8000L
#define CBRS_ALIGN_ANY      0xF000L

#define CBRS_BORDER_LEFT    0x0100L
#define CBRS_BORDER_TOP     0x0200L
#define CBRS_BORDER_RIGHT   0x0400L
#define CBRS_BORDER_BOTTOM  0x0800L
#define CBRS_BORDER_ANY     0x0F00L

#define CBRS_TOOLTIPS       0x0010L
#define CBRS_FLYBY          0x0020L
#define CBRS_FLOAT_MULTI    0x0040L
#define CBRS_BORDER_3D      0x0080L
#define CBRS_HIDE_INPLACE   0x0008L
#define CBRS_SIZE_DYNAMIC   0x0004L
#define CBRS_SIZE_FIXED     0x0002L
#define CBRS_FLOATING       0x0001L

#define CBRS_GRIPPER        0x00400000L

#define CBRS_ORIENT_HORZ    (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT    (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY     (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)

#define CBRS_ALL            0x0040FFFFL

#define CBRS_NOALIGN        0x00000000L
#define CBRS_LEFT           (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP            (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT          (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM         (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// Layout modes of CalcDynamicLayout
#define LM_STRETCH   0x01   // stretch to the full width or height
#define LM_HORZ      0x02   // horizontal (else vertical)
#define LM_MRUWIDTH  0x04   // the most recently used width
#define LM_HORZDOCK  0x08   // docked horizontally
#define LM_VERTDOCK  0x10   // docked vertically
#define LM_LENGTHY   0x20   // nLength is a height (else a width)
#define LM_COMMIT    0x40   // remember the result as the MRU width

// Twice the width and height of a window border (the bars' edge inset).
inline int AfxBarCxBorder2() { return 2 * ::GetSystemMetrics(SM_CXBORDER); }
inline int AfxBarCyBorder2() { return 2 * ::GetSystemMetrics(SM_CYBORDER); }

class CControlBar : public CWnd
{
    DECLARE_DYNAMIC(CControlBar)

protected:
    CControlBar();

public:
    virtual ~CControlBar();

    // Items (buttons, panes) kept by the bar
    int GetCount() const { return m_nCount; }

    // Bar style (CBRS_*)
    DWORD GetBarStyle() { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle);
    // Space around the items, in pixels.
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    void SetBorders(LPCRECT lpRect)
        { SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    CRect GetBorders() const
        { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }

    // The frame the bar is docked in (a floating bar: the frame it belongs
    // to, not its mini frame).
    CFrameWnd* GetDockingFrame() const;
    BOOL IsFloating() const;
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);

    // Lets the bar be dragged and docked at the sides in dwDockStyle
    // (CBRS_ALIGN_*, CBRS_FLOAT_MULTI); 0 switches docking off.
    void EnableDocking(DWORD dwDockStyle);

    // Updates the items from pTarget's command handlers.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

    BOOL m_bAutoDelete;   // delete the object when its window is gone

    // Showing and hiding at the next layout
    virtual void DelayShow(BOOL bShow);
    virtual BOOL IsVisible() const;   // counts a pending delayed show or hide
    virtual DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout);
    // Before the bar is hidden: the keyboard focus, when the bar or one of
    // its controls holds it, goes to the frame that docks the bar (and on
    // to its active view); a hidden window would keep taking the keys.
    void HandOnFocus();

    virtual BOOL IsDockBar() const;
    virtual BOOL DestroyWindow();
    virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle);

    // Inside borders of the bar
    int m_cxLeftBorder, m_cxRightBorder;
    int m_cyTopBorder, m_cyBottomBorder;
    int m_cxDefaultGap;   // gap between items
    UINT m_nMRUWidth;     // most recently used width of a sizable floating bar

    // Item data of the derived bar (m_nCount elements)
    void* m_pData;
    int m_nCount;

    enum StateFlags { delayHide = 1, delayShow = 2, tempHide = 4, statusSet = 8 };
    UINT m_nStateFlags;

    DWORD m_dwStyle;      // CBRS_* of the bar
    DWORD m_dwDockStyle;  // the sides it may dock at (EnableDocking)
    CFrameWnd* m_pDockSite;     // the frame that docks it, NULL when none
    CDockBar* m_pDockBar;       // the dock bar holding it, NULL when none
    CDockContext* m_pDockContext;   // drag state; NULL until EnableDocking

    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void DoPaint(CDC* pDC);
    virtual void DrawBorders(CDC* pDC, CRect& rect);
    virtual void DrawGripper(CDC* pDC, const CRect& rect);
    // Shrinks rect by the borders and the gripper.
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;
    // Paints the non-client borders (bars whose client area is a control).
    void EraseNonClient();
    // WM_NCCALCSIZE of such bars: the client area moves in by the offsets
    // of rectInside (an empty rect run through CalcInsideRect).
    static void CalcNonClientBorders(NCCALCSIZE_PARAMS* lpncsp, const CRect& rectInside);

    // State archive of the bar (CDockState).
    virtual void GetBarInfo(CControlBarInfo* pInfo);
    virtual void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd);

    // (Re)allocates m_pData for nElements zeroed items of cbElement bytes.
    BOOL AllocElements(int nElements, int cbElement);
    virtual BOOL SetStatusText(INT_PTR nHit);
    void ResetTimer(UINT nEvent, UINT nTime);
    virtual void PostNcDestroy();
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnWindowPosChanging(LPWINDOWPOS lpWndPos);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint pt);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT nMsg);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitialUpdate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    friend class CFrameWnd;
    friend class CDockBar;
};

// Gripper geometry (pixels)
#define AFX_CX_GRIPPER         3
#define AFX_CY_GRIPPER         3
#define AFX_CX_BORDER_GRIPPER  2
#define AFX_CY_BORDER_GRIPPER  2
