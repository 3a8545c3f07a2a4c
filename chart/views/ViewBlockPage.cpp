// The home page's pane view.
#include "chart/views/ViewBlockPage.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"

// Gives a home page pane nothing to scroll and sends wizard keys on to the quote page, while
// ordinary keys stay with the base.
IMPLEMENT_DYNCREATE(CViewBlockPage, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewBlockPage, CViewCutPage)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {
const long PAGE_TYPE_QUOTE = -1;
}

void CViewBlockPage::OnInitialUpdate()
{
    SetScrollSize(0, 0, 1);
}

void CViewBlockPage::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nRepCnt != WIZARD_KEY_DATA || nFlags != 0)
    {
        CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    CKqChildFrame* pFrame = CreatePageFrame(PAGE_TYPE_QUOTE, 1, NULL, NULL, NULL);
    if (pFrame == NULL)
        pFrame = CreatePageFrame(PAGE_TYPE_QUOTE, 1, NULL, NULL, NULL);
    CView* pView = pFrame != NULL ? pFrame->GetActivePageView() : NULL;
    // Sending the message to this same view would enter this handler again without end, hence the
    // test against this.
    if (pView != NULL && pView != this && pView->m_hWnd != NULL)
        pView->SendMessage(WM_KEYDOWN, nChar, WIZARD_KEY_DATA);
}
