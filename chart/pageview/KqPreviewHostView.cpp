#include "chart/pageview/KqPreviewHostView.h"
#include "fw/PreviewView.h"
#include "fw/PrintPreviewState.h"

IMPLEMENT_DYNCREATE(CKqPreviewHostView, CView)

CKqPreviewHostView::CKqPreviewHostView() {}

BOOL CKqPreviewHostView::StartPreview(CView* pPrintView)
{
    // Deleted by the preview when it ends; here when it never started.
    CPrintPreviewState* pState = new CPrintPreviewState;
    if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, pPrintView, RUNTIME_CLASS(CPreviewView), pState))
    {
        delete pState;
        return FALSE;
    }
    return TRUE;
}

void CKqPreviewHostView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView)
{
    CView::OnEndPrintPreview(pDC, pInfo, point, pView);
    // The preview's own handler is still on the stack: the frame goes after it.
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->PostMessage(WM_CLOSE);
}

void CKqPreviewHostView::OnDraw(CDC*) {}
