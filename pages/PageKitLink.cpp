#include "pages/PageKitLink.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

namespace {

CKqChildFrame* AsPageFrame(CFrameWnd* pFrame)
{
    return pFrame != NULL && pFrame->m_hWnd != NULL ? DYNAMIC_DOWNCAST(CKqChildFrame, pFrame) : NULL;
}

} // namespace

CFrameWnd* CPageKitLink::GetActiveFrame()
{
    return GetActiveChildFrame(NULL);
}

CWnd* CPageKitLink::GetActivePageView(CFrameWnd* pFrame)
{
    CKqChildFrame* pPageFrame = AsPageFrame(pFrame);
    return pPageFrame != NULL ? pPageFrame->GetActivePageView() : NULL;
}
