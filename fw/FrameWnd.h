// CFrameWnd: a frame window holding a view (the pane AFX_IDW_PANE_FIRST)
// and its bars. It loads its menu, accelerators, icon and title from one
// resource id, lays out its bars and pane, keeps the active view, routes
// commands (active view, then the frame, then the application), updates
// menu items through their update handlers, titles itself from the active
// document and closes documents with it.
#pragma once
#include "fw/Wnd.h"
#include "fw/CreateContext.h"
#include "fw/afxres.h"
#include "fw/PtrList.h"

class CView;
class CDocument;
class CMenu;
class CControlBar;
class CDockBar;
class CMiniDockFrameWnd;
class CDockState;
struct CPrintPreviewState;

// Frame window styles (the class-specific low word of the style)
#define FWS_ADDTOTITLE  0x00008000L   // title from the active document
#define FWS_PREFIXTITLE 0x00004000L   // document name before the frame title
#define FWS_SNAPTOBARS  0x00002000L   // size the frame to its bars

// Views are created with this style
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)

public:
    static const CRect rectDefault;   // CW_USEDEFAULT placement

    CFrameWnd();
    virtual ~CFrameWnd();

    // Creation
    BOOL LoadAccelTable(LPCTSTR lpszResourceName);
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL,
                        DWORD dwExStyle = 0, CCreateContext* pContext = NULL);
    // Menu, accelerators, icon and title (the text before the first '\n'
    // of the string resource) from nIDResource.
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
    // The view of pContext->m_pNewViewClass as child nID of the frame.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    // Views and documents
    virtual CDocument* GetActiveDocument();
    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CFrameWnd* GetActiveFrame();   // this; MDI frames: the active child
    virtual BOOL IsFrameWnd() const;

    BOOL m_bAutoMenuEnable;   // items without a handler are disabled
    CString m_strTitle;       // the frame's own part of the caption

    // Layout
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void ActivateFrame(int nCmdShow = -1);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    void DelayRecalcLayout(BOOL bNotify = TRUE);
    void DelayUpdateFrameTitle();
    virtual void DelayUpdateFrameMenu(HMENU hMenuAlt);
    void BringToTop(int nCmdShow);

    // Titles and menus
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    virtual HACCEL GetDefaultAccelerator();

    // Status line: the window AFX_IDW_STATUS_BAR, when there is one.
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    virtual CWnd* GetMessageBar();
    // The prompt of a command: its string resource up to the first '\n'.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;

    // Modality: disables the frame and its owned top-level windows (stacked).
    virtual void BeginModalState();
    virtual void EndModalState();
    BOOL InModalState() const { return m_cModalStack != 0; }

    // Print preview (the printing code switches the frame in and out):
    // the standard bars are hidden (and shown again), the menu and the
    // accelerators are taken away and the main pane is hidden.
    virtual void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pModeStuff);

    // Docking. EnableDocking creates the dock bars (AFX_IDW_DOCKBAR_TOP
    // ...) of the sides in dwDockStyle (CBRS_ALIGN_*); bars then dock into
    // them, float in mini frames (m_pFloatingFrameClass) and are shown or
    // hidden through the frame. Every CControlBar whose parent is the
    // frame when it is created is listed in m_listControlBars.
    void EnableDocking(DWORD dwDockStyle);
    // nDockBarID 0: the side of the bar's CBRS_ALIGN_ style; lpRect: the
    // screen rectangle that chooses the row.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = NULL);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = NULL);
    // Docks back at the place the bar left (its placeholder), else as above.
    void ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = NULL);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000L /*CBRS_ALIGN_TOP*/);
    CControlBar* GetControlBar(UINT nID);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    // The layout of the bars, in the application profile (sections
    // "<name>-Summary" and "<name>-Bar<n>") or in a CDockState.
    void SaveBarState(LPCTSTR lpszProfileName) const;
    void LoadBarState(LPCTSTR lpszProfileName);
    void GetDockState(CDockState& state) const;
    void SetDockState(const CDockState& state);
    // The dock bar (of the styles in dwDockStyle) that rect touches; its
    // style bits in dwDockStyle, 0 when none.
    DWORD CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar = NULL);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    void DestroyDockBars();
    CMiniDockFrameWnd* CreateFloatingFrame(DWORD dwStyle);
    // Sends WM_FLOATSTATUS to the mini frames the frame owns.
    void NotifyFloatingWindows(DWORD dwFlags);
    void ShowOwnedWindows(BOOL bShow);

    CPtrList m_listControlBars;            // CControlBar* of the frame
    CRuntimeClass* m_pFloatingFrameClass;  // CMiniDockFrameWnd or derived
    int m_nShowDelay;                      // SW_ command due at the next layout, -1 none
    static const DWORD dwDockBarMap[4][2]; // dock bar id, CBRS_ style

    // Overrides
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

    // Implementation
    HMENU m_hMenuDefault;    // the menu of the frame when no document has one
    HACCEL m_hAccelTable;    // the frame's accelerators
    UINT m_nIDHelp;          // the resource id of LoadFrame
    int m_nWindow;           // the frame's number among its document's (0: only one)
    UINT m_nIDTracking;      // the menu item whose prompt is due
    UINT m_nIDLastMessage;   // the prompt shown
    CView* m_pViewActive;
    CRect m_rectBorder;      // room kept free around the pane
    int m_cModalStack;       // BeginModalState depth
    HWND* m_phWndDisable;    // the windows BeginModalState disabled
    HMENU m_hMenuAlt;        // the menu due at idle time
    void (CALLBACK* m_lpfnCloseProc)(CFrameWnd* pFrameWnd);   // replaces OnClose (preview)

    // Context-help mode (Shift+F1): 0 off, HELP_ACTIVE while the help
    // cursor is shown, HELP_ENTERING while the mode starts.
    enum { HELP_INACTIVE = 0, HELP_ACTIVE = 1, HELP_ENTERING = 2 };
    int m_bHelpMode;
    // Whether the frame is inside its RecalcLayout.
    BOOL IsInRecalcLayout() const { return m_bInRecalcLayout; }

    enum IdleFlags { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
    UINT m_nIdleFlags;

    // Link of the thread's frame list (AfxGetModuleThreadState()->m_frameList).
    CFrameWnd* m_pNextFrameWnd;

protected:
    BOOL m_bInRecalcLayout;

    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    int OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // The class with the icon nIDResource when the resources hold one.
    LPCTSTR GetIconWndClass(DWORD dwDefaultStyle, UINT nIDResource);
    virtual void PostNcDestroy();   // frames are heap objects: deletes this

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg void OnDropFiles(HDROP hDropInfo);
public:
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg BOOL OnBarCheck(UINT nID);
protected:
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    friend class CWinApp;
};
