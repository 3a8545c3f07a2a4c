// The active page frame's title.
#include "app/ActivePageTitle.h"
#include "app/MainFrame.h"
#include "chart/pageview/ViewCutPage.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

CString SetActivePageTitle(LPCSTR lpszTitle, BOOL bKeep)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return CString();
    CString strTitle = lpszTitle != NULL ? lpszTitle : "";
    if (strTitle.IsEmpty() && !bKeep)
    {
        // The remembered pane is asked first; the frame's active view stands in only when none is
        // remembered.
        CView* pView = pFrame->m_pRememberedPane != NULL ? pFrame->m_pRememberedPane : pFrame->CFrameWnd::GetActiveView();
        CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView);
        if (pPage != NULL)
            strTitle = pPage->GetPageTitle();
    }
    const CString& strName = pFrame->GetPageDefineRef().name;
    if (!strName.IsEmpty())
    {
        CString strJoined;
        // A page named "Quote" with title "Daily" gives "Quote-Daily"; with an empty title the
        // dash stays, "Quote-".
        strJoined.Format("%s-%s", (LPCSTR)strName, (LPCSTR)strTitle);
        strTitle = strJoined;
    }
    pFrame->SetTitle(strTitle);
    CWnd* pMain = AfxGetMainWnd();
    // Only the main frame's border and caption area need redrawing along with the invalidated
    // client area, and only a live CMainFrame is touched.
    if (pMain != NULL && pMain->m_hWnd != NULL && pMain->IsKindOf(RUNTIME_CLASS(CMainFrame)))
        pMain->RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
    return strTitle;
}
