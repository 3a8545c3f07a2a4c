/*
 * Connects the analysis hooks to the page views and the block category dialog.
 * InstallAnalysisPageLinks runs InstallAnalysisFrameLinks, then stores three local functions in
 * the hook pointers. The two page functions take a plain window, and do nothing unless it is a
 * CViewCutPage with a window and a record is given.
 */
#include "app/AnalysisPageLinks.h"
#include "chart/pageview/ViewCutPage.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "grid/analysis/AnalysisFrameLinks.h"
#include "grid/analysis/GridBlockReport.h"
#include "features/blocks/BlockSubTypeSelect.h"
#include "pages/AnalysisFrameRoad.h"

namespace {

// The result is what ShowRecord returns, or 0 when the page or the record is missing.
int ShowPageRecord(CWnd* pView, const StockInfoRecord* pRecord)
{
    CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView);
    return pPage != NULL && pPage->m_hWnd != NULL && pRecord != NULL ? pPage->ShowRecord(pRecord) : 0;
}

// The interval report's table window opens the record's report again.
void ReloadTable(CWnd* pView, const StockInfoRecord* pRecord)
{
    CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView);
    CTableBaseWnd* pTable = pPage != NULL && pPage->m_hWnd != NULL ? pPage->GetTableBaseWnd() : NULL;
    if (pTable != NULL && pTable->m_hWnd != NULL && pRecord != NULL)
        pTable->OpenReport(pRecord, 0, TRUE);
}

// The hot block report's category: the dialog's first entry, "全部板块股",
// stands for all system blocks, the report's "全部系统板块".
INT_PTR ChooseBlockCategory(CGridBlockReport* pReport, CString& strChosen)
{
    CBlockSubTypeSelect dialog(pReport, NULL);
    const INT_PTR nResult = dialog.DoModal();
    // strChosen is written only on OK, so after a cancel the caller's category is unchanged.
    if (nResult == IDOK)
        strChosen = dialog.m_strCategory == ALL_BLOCK_STOCKS_TEXT ? CString(BLOCK_ALL_CATEGORY)
                                                                   : dialog.m_strCategory;
    return nResult;
}

} // namespace

void InstallAnalysisPageLinks()
{
    InstallAnalysisFrameLinks();
    g_analysisFrameHooks.pfnShowPageRecord = &ShowPageRecord;
    g_analysisFrameHooks.pfnReloadTable = &ReloadTable;
    g_pfnChooseBlockCategory = &ChooseBlockCategory;
}
