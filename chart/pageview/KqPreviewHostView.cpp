#include "chart/pageview/KqPreviewHostView.h"
#include "controls/PimNewsPreView.h"
#include "controls/ControlsRes.h"
#include "fw/PrintPreviewState.h"

IMPLEMENT_DYNCREATE(CKqPreviewHostView, CView)

CKqPreviewHostView::CKqPreviewHostView() {}

BOOL CKqPreviewHostView::StartPreview(CView* pPrintView, BOOL bAllowEdit)
{
    // Deleted by the preview when it ends; here when it never started.
    CPrintPreviewState* pState = new CPrintPreviewState;
    if (!DoPrintPreview(IDD_PREVIEW_BAR, pPrintView, RUNTIME_CLASS(CPimNewsPreView), pState))
    {
        delete pState;
        return FALSE;
    }
    CFrameWnd* pFrame = GetParentFrame();
    CView* pActive = pFrame != NULL ? pFrame->GetActiveView() : NULL;
    if (pActive != NULL && pActive->IsKindOf(RUNTIME_CLASS(CPimNewsPreView)))
        ((CPimNewsPreView*)pActive)->SetAllowEdit(bAllowEdit);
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
