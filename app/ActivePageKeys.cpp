/*
 * Hands a key on to the active page's view from elsewhere in the program, first checking that the
 * frame and view windows still exist.
 */
#include "app/ActivePageKeys.h"
#include "chart/pageview/KqBaseView.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

int SendKeyToActivePageView(UINT nKey, UINT nRepeat)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return 0;
    CKqBaseView* pView = DYNAMIC_DOWNCAST(CKqBaseView, pFrame->GetActivePageView());
    // A view that is already the frame's active one gets 0.
    if (pView == NULL || pView->m_hWnd == NULL || !::IsWindow(pView->m_hWnd) ||
        pView == pFrame->CFrameWnd::GetActiveView())
        return 0;
    pFrame->SetActiveView(pView);
    pView->SetFocus();
    pView->ProcessKey(nKey, nRepeat, (UINT)-65536);
    return 1;
}
