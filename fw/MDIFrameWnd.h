// CMDIFrameWnd: the main frame of a multiple-document program. Its client
// area is the system's MDI client window (m_hWndMDIClient, the pane
// AFX_IDW_PANE_FIRST), which holds the child frames; commands go to the
// active child frame first; the Window menu lists the children.
#pragma once
#include "fw/FrameWnd.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIFrameWnd)

public:
    CMDIFrameWnd();
    virtual ~CMDIFrameWnd();

    // The MDI client: style WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN |
    // WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES with a client edge, children
    // numbered from AFX_IDM_FIRST_MDICHILD, listed in pWindowMenu.
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);

    // MDI operations
    void MDIActivate(CWnd* pWndActivate);
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = NULL) const;
    void MDIIconArrange();
    void MDIMaximize(CWnd* pWnd);
    void MDINext();
    void MDIPrev();
    void MDIRestore(CWnd* pWnd);
    CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);
    void MDITile();
    void MDICascade();
    void MDITile(int nType);
    void MDICascade(int nType);

    // The popup of hMenuBar that holds the ID_WINDOW_ commands.
    virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);
    // A new child frame of the active document (ID_WINDOW_NEW).
    virtual CMDIChildWnd* CreateNewChild(CRuntimeClass* pClass, UINT nResource,
                                         HMENU hMenu = NULL, HACCEL hAccel = NULL);

    virtual CFrameWnd* GetActiveFrame();   // the active child, else this
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    virtual void DelayUpdateFrameMenu(HMENU hMenuAlt);
    virtual LRESULT DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWndMDIClient;

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    afx_msg BOOL OnMDIWindowCmd(UINT nID);
    afx_msg void OnWindowNew();
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    DECLARE_MESSAGE_MAP()
};
