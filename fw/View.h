// CView: a child window that shows a document. Views are heap objects that
// delete themselves when their window is destroyed; they join their
// document when created with a CCreateContext, paint through OnDraw, and
// become their frame's active view when clicked.
#pragma once
#include "fw/Wnd.h"
#include "fw/CreateContext.h"
#include "fw/FrameWnd.h"

class CDocument;
class CDC;
class CPrintInfo;
class CScrollBar;
class CPreviewView;
struct CPrintPreviewState;

class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)

protected:
    CView();

public:
    virtual ~CView();

    CDocument* GetDocument() const { return m_pDocument; }

    // Whether pDocItem is selected in the view (for OLE-style selections).
    virtual BOOL IsSelected(const CObject* pDocItem) const;

    // Sets up the DC before OnDraw and before printing a page.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);

    // Scrolling hooks (scrolling views answer them).
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

    virtual void OnInitialUpdate();   // OnUpdate(NULL, 0, NULL)

    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder);

    // The frame that holds the view (the parent frame, which must exist).
    CFrameWnd* EnsureParentFrame() const;

protected:
    CDocument* m_pDocument;

    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);

    virtual void OnDraw(CDC* pDC) = 0;

    // Printing (the print path drives these).
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);   // OnDraw
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);

public:
    // The print path: the print dialog (or the default printer for a
    // preview or a direct print) fills pInfo's printer DC; FALSE when
    // cancelled or when there is no printer (the user has been told).
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    // Shows pPrintView's pages in a pPreviewViewClass view in the frame,
    // with the preview bar of dialog template nIDResource.
    BOOL DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                        CPrintPreviewState* pState);
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);

    afx_msg void OnFilePrint();          // ID_FILE_PRINT, ID_FILE_PRINT_DIRECT
    afx_msg void OnFilePrintPreview();   // ID_FILE_PRINT_PREVIEW

protected:

    virtual void PostNcDestroy();   // deletes the view

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    friend class CFrameWnd;
    friend class CMDIFrameWnd;
    friend class CMDIChildWnd;
    friend class CDocument;
    friend class CSplitterWnd;
    friend class CPreviewView;
};
