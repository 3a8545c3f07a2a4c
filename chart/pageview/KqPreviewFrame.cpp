#include "chart/pageview/KqPreviewFrame.h"
#include "chart/pageview/KqBaseView.h"
#include "chart/pageview/KqPreviewHostView.h"
#include "fw/PreviewView.h"

IMPLEMENT_DYNAMIC(CKqPreviewFrame, CFrameWnd)

CKqPreviewFrame::CKqPreviewFrame(CKqBaseView* pOwnerView) : m_pOwnerView(pOwnerView), m_pHostView(NULL)
{
}

BOOL CKqPreviewFrame::CreateOver(const RECT& rect, LPCSTR lpszTitle, CWnd* pOwner)
{
    if (!Create(NULL, lpszTitle, WS_OVERLAPPEDWINDOW, rect, pOwner))
        return FALSE;   // the frame has deleted itself
    CKqPreviewHostView* pHost = new CKqPreviewHostView;
    if (!pHost->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST, NULL))
    {
        DestroyWindow();
        return FALSE;
    }
    m_pHostView = pHost;
    SetActiveView(pHost);
    return TRUE;
}

BOOL CKqPreviewFrame::StartPreview()
{
    return m_pHostView != NULL && m_pOwnerView != NULL && m_pHostView->StartPreview(m_pOwnerView);
}

CPreviewView* CKqPreviewFrame::GetPreviewView()
{
    CView* pActive = GetActiveView();
    return pActive != NULL && pActive->IsKindOf(RUNTIME_CLASS(CPreviewView)) ? (CPreviewView*)pActive : NULL;
}

void CKqPreviewFrame::PostNcDestroy()
{
    if (m_pOwnerView != NULL && m_pOwnerView->m_pPreviewFrame == this)
        m_pOwnerView->m_pPreviewFrame = NULL;
    CFrameWnd::PostNcDestroy();   // deletes this
}
