#include "app/AnalysisPageLinks.h"
#include "chart/pageview/ViewCutPage.h"
#include "grid/analysis/AnalysisFrameLinks.h"
#include "pages/AnalysisFrameRoad.h"

namespace {

int ShowPageRecord(CWnd* pView, const StockInfoRecord* pRecord)
{
    CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView);
    return pPage != NULL && pPage->m_hWnd != NULL && pRecord != NULL ? pPage->ShowRecord(pRecord) : 0;
}

} // namespace

void InstallAnalysisPageLinks()
{
    InstallAnalysisFrameLinks();
    g_analysisFrameHooks.pfnShowPageRecord = &ShowPageRecord;
}
