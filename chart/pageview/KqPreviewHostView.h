// CKqPreviewHostView: the hidden view of a preview frame (CKqPreviewFrame)
// that starts the preview of a page view there, so the preview takes over
// the preview frame and not the main window; when the preview ends, the
// frame goes.
#pragma once
#include "fw/afxwin.h"

class CKqPreviewHostView : public CView
{
    DECLARE_DYNCREATE(CKqPreviewHostView)
public:
    CKqPreviewHostView();

    // Previews pPrintView's pages in this view's frame (CPimNewsPreView,
    // its margin and title edits enabled by bAllowEdit); FALSE when the
    // preview could not start.
    BOOL StartPreview(CView* pPrintView, BOOL bAllowEdit);
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);

protected:
    virtual void OnDraw(CDC* pDC);
};
