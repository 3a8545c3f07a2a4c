/*
 * Runs the print preview of a page view in a separate frame window. CreateOver must succeed before
 * StartPreview, which hands the owner view to the hidden host view. GetPreviewView finds the
 * running preview by checking the class of the frame's active view.
 */
#include "chart/pageview/KqPreviewFrame.h"
#include "chart/pageview/KqBaseView.h"
#include "chart/pageview/KqPreviewHostView.h"
#include "controls/PimNewsPreView.h"

IMPLEMENT_DYNAMIC(CKqPreviewFrame, CPimPrintWnd)

CKqPreviewFrame::CKqPreviewFrame(CKqBaseView* pOwnerView, CWnd* pOwner)
    : CPimPrintWnd(pOwner, NULL, pOwnerView), m_pOwnerView(pOwnerView), m_pHostView(NULL)
{
}

CKqPreviewFrame::~CKqPreviewFrame()
{
    // The view's pointer to this frame is the creator's pointer.
    if (m_pOwnerView != NULL && m_pOwnerView->m_pPreviewFrame == this)
        m_pOwnerView->m_pPreviewFrame = NULL;
}

BOOL CKqPreviewFrame::CreateOver(const RECT& rect, LPCSTR lpszTitle, CWnd* pOwner)
{
    if (!Create(NULL, lpszTitle, WS_OVERLAPPEDWINDOW, rect, pOwner))
        return FALSE;   // the frame has deleted itself
    CKqPreviewHostView* pHost = new CKqPreviewHostView;
    if (!pHost->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST, NULL))
    {
        // Destroying the window also deletes this frame, so after FALSE from CreateOver the caller
        // must not use its pointer.
        DestroyWindow();
        return FALSE;
    }
    m_pHostView = pHost;
    SetActiveView(pHost);
    return TRUE;
}

BOOL CKqPreviewFrame::StartPreview()
{
    if (m_pHostView == NULL || m_pOwnerView == NULL)
        return FALSE;
    return m_pHostView->StartPreview(m_pOwnerView, m_pOwnerView->AllowsPrintEditing());
}

CPimNewsPreView* CKqPreviewFrame::GetPreviewView()
{
    CView* pActive = GetActiveView();
    return pActive != NULL && pActive->IsKindOf(RUNTIME_CLASS(CPimNewsPreView)) ? (CPimNewsPreView*)pActive : NULL;
}
