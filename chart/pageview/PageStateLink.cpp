// The page frame's menu update, and the main data object's question for the
// active view's selection, read the cut pages' view hosts and report grids
// through these.
#include "chart/pageview/PageStateLink.h"
#include "chart/pageview/ViewCutPage.h"
#include "grid/KqGridTable.h"
#include "chart/trend/CutStockTrend.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "market/PimMain.h"
#include "pages/FrameUtilities.h"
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

// The report grid of a table page, while its window exists.
CKqGridTable* ReportGridOf(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    CTableBaseWnd* pTable = pPage != NULL && pPage->HasReportTable() ? pPage->GetTableBaseWnd() : NULL;
    CKqGridTable* pGrid = pTable != NULL ? pTable->GetGridTable() : NULL;
    return pGrid != NULL && pGrid->m_hWnd != NULL ? pGrid : NULL;
}

int AutoPageMode(CWnd* pView)
{
    CKqGridTable* pGrid = ReportGridOf(pView);
    return pGrid != NULL ? pGrid->GetAutoPageMode() : AUTO_PAGE_MODE_NO_GRID;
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
    CKqGridTable* pGrid = ReportGridOf(pView);
    return pGrid != NULL && (pGrid->GetStyleFlags() & GVS_BIG_FONT) != 0;
}

void AppendStoredLayouts(CWnd* pView, CMenu* pMenu)
{
    if (AsCutPage(pView) != NULL)
        CViewCutPage::AppendCombinations(pMenu);
}

// The intraday trend page checks its day items (当日分时 and the days
// before) in the menu.
void CheckTrendMenu(CWnd* pView, CMenu* pMenu)
{
    CViewCutPage* pPage = AsCutPage(pView);
    CCutBase* pChart = pPage != NULL ? pPage->m_pCurrentPage : NULL;
    if (pChart != NULL && pMenu != NULL && pChart->IsKindOf(RUNTIME_CLASS(CCutStockTrend)))
        pChart->CheckMenuItems(pMenu);
}

// The stocks of the table page's selected rows (kind 5: the selection for a
// block, kept on screen); 0 on a page without a report grid.
int SelectedStocks(CWnd* pView, CPtrArray* pOut, int nKind)
{
    CKqGridTable* pGrid = ReportGridOf(pView);
    return pGrid != NULL && pOut != NULL ? pGrid->SetRowCells(*pOut, nKind) : 0;
}

// The market type of the cut page's current record (the main menu follows
// the active page's market; a board's record holds its market): -2 without
// one, -1 for another window.
int CutPageMarketType(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    if (pPage == NULL)
        return -1;
    const StockInfoRecord* pRecord = pPage->GetStockInfo();
    return pRecord != NULL && pRecord->key.wMarketType != 0 ? (int)pRecord->key.wMarketType : -2;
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
    g_pageStateHooks.pfnCheckTrendMenu = &CheckTrendMenu;
    g_pfnGetViewSelectedStocks = &SelectedStocks;
    g_pfnCutPageMarketType = &CutPageMarketType;
}
