// The report analysis page view.
#include "chart/views/ViewReportAnalysis.h"
#include "grid/tablewnd/TableBaseWnd.h"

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
