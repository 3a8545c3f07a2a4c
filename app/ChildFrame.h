// CChildFrame: the page frame of the program's page templates. It decides
// its page type and default toolbar from its view class, is always shown
// maximised and without a border, keeps its placement in the page file,
// publishes the main window's title, and is the program-wide page frame
// created last while it lives.
#pragma once
#include "pages/KqChildFrame.h"
#include "toolbars/MdiChildFill.h"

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

    // The caption bar's double click: the first call lays the frame over
    // the whole MDI client, the next one gives it its place back.
    void ToggleFillClient() { m_fill.Toggle(this); }
    BOOL IsFillingClient() const { return m_fill.IsFilled(); }
    // The fill toggle of a frame when it is a page frame; FALSE otherwise
    // (the caption bar's toggle, g_pfnToggleFrameFill).
    static BOOL ToggleFillOf(CFrameWnd* pFrame);

    CMenu m_frameMenu;   // stays empty
    // The splitter of a search page (index above, content below).
    class CKqSplitterWnd* m_pSearchSplitter;

protected:
    CMdiChildFill m_fill;
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // The search page: a splitter of two rows, the index view above and
    // the content view below; FALSE (and no splitter) when any step fails.
    BOOL CreateSearchPanes(CCreateContext* pContext);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnGetPageName(WPARAM wParam, LPARAM lParam);
    // Popup menus in the XP look (CMenuXP).
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    DECLARE_MESSAGE_MAP()
};

// WM_APP + 234: the address of the frame's page name text.
#define WM_GET_PAGE_NAME (WM_APP + 234)
