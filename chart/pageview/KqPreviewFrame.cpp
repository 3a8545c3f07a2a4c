#include "chart/pageview/KqPreviewFrame.h"
#include "chart/pageview/KqBaseView.h"

IMPLEMENT_DYNAMIC(CKqPreviewFrame, CFrameWnd)

CKqPreviewFrame::CKqPreviewFrame(CKqBaseView* pOwnerView) : m_pOwnerView(pOwnerView)
{
}

void CKqPreviewFrame::PostNcDestroy()
{
    if (m_pOwnerView != NULL && m_pOwnerView->m_pPreviewFrame == this)
        m_pOwnerView->m_pPreviewFrame = NULL;
    CFrameWnd::PostNcDestroy();   // deletes this
}
