// CChildFrame: the page frame of the program's page templates. It decides
// its page type and default toolbar from its view class, is always shown
// maximised and without a border, keeps its placement in the page file,
// publishes the main window's title, and is the program-wide page frame
// created last while it lives.
#pragma once
#include "pages/KqChildFrame.h"

class CChildFrame : public CKqChildFrame
{
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();
    virtual ~CChildFrame();

    // The placement record (eleven int32) of the page file.
    virtual void Serialize(CArchive& ar);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    virtual int PrepareClose();
    virtual void UpdateMainFrameBars();
    // The base's one-time data initialisation, then the chart library's
    // print pen and brush.
    virtual void InitProgramDataOnce();

    // The page type and default toolbar of a view class (page-kind table);
    // FALSE for a class the table does not know.
    static BOOL LookUpPageKind(const CRuntimeClass* pViewClass, long& nPageType, long& nToolbarId);

    CMenu m_frameMenu;   // stays empty

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnGetPageName(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// WM_APP + 234: the address of the frame's page name text.
#define WM_GET_PAGE_NAME (WM_APP + 234)
