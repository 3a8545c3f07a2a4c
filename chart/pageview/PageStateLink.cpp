// The page frame's menu update reads the cut pages' view hosts and report
// grids through these.
#include "chart/pageview/PageStateLink.h"
#include "chart/pageview/ViewCutPage.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "pages/PageStateHooks.h"

namespace {

CViewCutPage* AsCutPage(CWnd* pView)
{
    return pView != NULL && pView->m_hWnd != NULL && pView->IsKindOf(RUNTIME_CLASS(CViewCutPage))
               ? (CViewCutPage*)pView
               : NULL;
}

int PageKind(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL ? pPage->GetPageType() : PAGE_KIND_NONE;
}

BOOL HasCurrentFigure(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL && pPage->m_pCurrentPage != NULL;
}

BOOL IsAutoTurning(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL && pPage->m_cAutoTurn != 0;
}

int AutoPageMode(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    CTableBaseWnd* pTable = pPage != NULL && pPage->HasReportTable() ? pPage->GetTableBaseWnd() : NULL;
    CKqGridTable* pGrid = pTable != NULL ? pTable->GetGridTable() : NULL;
    return pGrid != NULL && pGrid->m_hWnd != NULL ? pGrid->GetAutoPageMode() : AUTO_PAGE_MODE_NO_GRID;
}

int PeriodIndex(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL ? pPage->GetPeriod() : 0;
}

const DWORD PAGE_STYLE_PAN = 0x8000;

BOOL IsPanning(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL && pPage->IsPageStyle(PAGE_STYLE_PAN) != 0;
}

BOOL UsesBigQuoteFont(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    CTableBaseWnd* pTable = pPage != NULL && pPage->HasReportTable() ? pPage->GetTableBaseWnd() : NULL;
    CKqGridTable* pGrid = pTable != NULL ? pTable->GetGridTable() : NULL;
    return pGrid != NULL && pGrid->m_hWnd != NULL && (pGrid->GetStyleFlags() & GVS_BIG_FONT) != 0;
}

void AppendStoredLayouts(CWnd* pView, CMenu* pMenu)
{
    if (AsCutPage(pView) != NULL)
        CViewCutPage::AppendCombinations(pMenu);
}

} // namespace

void InstallPageStateHooks()
{
    g_pageStateHooks.pfnPageKind = &PageKind;
    g_pageStateHooks.pfnHasCurrentFigure = &HasCurrentFigure;
    g_pageStateHooks.pfnIsAutoTurning = &IsAutoTurning;
    g_pageStateHooks.pfnAutoPageMode = &AutoPageMode;
    g_pageStateHooks.pfnPeriodIndex = &PeriodIndex;
    g_pageStateHooks.pfnIsPanning = &IsPanning;
    g_pageStateHooks.pfnUsesBigQuoteFont = &UsesBigQuoteFont;
    g_pageStateHooks.pfnAppendStoredLayouts = &AppendStoredLayouts;
    // The trend page's multi-day mode is not built: its day items keep
    // the menu's marks (pfnCheckTrendMenu stays empty).
}
