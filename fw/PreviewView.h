// CPreviewView: the print preview. It takes the frame's place of the main
// pane (CView::DoPrintPreview), shows one or two pages of the printing
// view as they would print (each page is printed into a metafile of the
// printer and played back scaled), with the preview bar above it: print,
// next and previous page, one or two pages, zoom in and out, close.
#pragma once
#include "fw/ScrollView.h"
#include "fw/DC.h"

class CDialogBar;
class CPrintInfo;
struct CPrintPreviewState;

class CPreviewView : public CScrollView
{
    DECLARE_DYNCREATE(CPreviewView)
public:
    CPreviewView();
    virtual ~CPreviewView();

    // The view to preview; FALSE when it cannot print (no printer).
    virtual BOOL SetPrintView(CView* pPrintView);
    // Ends the preview (the original view's OnEndPrintPreview).
    afx_msg void OnPreviewClose();

    // Makes the preview bar in pParent from template nIDResource, or from
    // the built-in one when the program has no such template.
    static BOOL CreatePreviewBar(CDialogBar* pBar, CFrameWnd* pParent, UINT nIDResource);

    CView* m_pOrigView;                // the view that started the preview
    CView* m_pPrintView;               // the view that prints the pages
    CDialogBar* m_pToolBar;            // the preview bar
    CPrintPreviewState* m_pPreviewState;   // owned
    CPrintInfo* m_pPreviewInfo;        // owned; its DC is the printer's
    CDC m_dcPrint;                     // the printer DC (attribute)
    BOOL m_bPrintingBegun;             // OnBeginPrinting was called

    UINT m_nCurrentPage;               // the first page shown
    UINT m_nPages;                     // pages shown side by side (1, 2)
    UINT m_nZoomState;                 // 0 whole page, 1, 2 larger
    CSize m_sizePrinterPage;           // page size in printer pixels

    // The screen rectangle of page nPage (0 or 1) at the current zoom.
    CRect GetPageRect(UINT nPage) const;
    // Draws printer page nPageNum into rect of pDC; FALSE when the view
    // has no such page.
    BOOL DrawPage(CDC* pDC, UINT nPageNum, const CRect& rect);

protected:
    virtual void OnDraw(CDC* pDC);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    void UpdateScrollSizes();
    void SetCurrentPage(UINT nPage);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNextPage();
    afx_msg void OnPrevPage();
    afx_msg void OnPreviewPrint();
    afx_msg void OnNumPageChange();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNumPageChange(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
