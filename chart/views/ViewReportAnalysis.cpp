// The report analysis page view.
#include "chart/views/ViewReportAnalysis.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "toolbars/SuperTitle.h"

// Hosts a table window and a title bar that is built on demand: drawing is left empty, the private
// table message is relayed to the table window, and the title bar is created once and then reused.
IMPLEMENT_DYNCREATE(CViewReportAnalysis, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewReportAnalysis, CViewCutPage)
    ON_MESSAGE(WM_REPORT_ANALYSIS_TABLE, OnTableMessage)
END_MESSAGE_MAP()

void CViewReportAnalysis::OnInitialUpdate()
{
    CViewCutPage::OnInitialUpdate();
    SetScrollSize(100, 100, 1);
}

void CViewReportAnalysis::OnDraw(CDC*)
{
}

LRESULT CViewReportAnalysis::OnTableMessage(WPARAM wParam, LPARAM lParam)
{
    CTableBaseWnd* pTable = GetTableBaseWnd();
    if (!HasReportTable() || pTable == NULL)
        return 0;
    return pTable->SendMessage(WM_REPORT_ANALYSIS_TABLE, wParam, lParam);
}

CWnd* CViewReportAnalysis::GetSuperTitle()
{
    if (m_pTitleBar == NULL && m_hWnd != NULL)
    {
        CSuperTitle* pTitle = new CSuperTitle(this, IDD_SUPER_TITLE_ANALYSIS, SUPERTITLE_FULL_WIDTH);
        // The constructor is expected to have made the window, so a null handle means failure;
        // m_pTitleBar stays null and the next request tries again.
        if (pTitle->m_hWnd == NULL)
        {
            delete pTitle;
            return NULL;
        }
        m_pTitleBar = pTitle;
    }
    return m_pTitleBar != NULL && m_pTitleBar->m_hWnd != NULL ? m_pTitleBar : NULL;
}
