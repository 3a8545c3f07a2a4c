// 多股票组合 and 多周期组合: the multi-window page of the page's securities
// or of its security's periods; 30062: of the watch-list block's.
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include "pages/WizardViewHooks.h"
#include "base/StockInfoRecord.h"
#include "base/PublicData.h"
#include "market/PimMain.h"

// Opens a new multi-window page filled from the active page. Both methods first check the active
// page and the hook they will call, so a missing one leaves no empty frame behind; then they
// create the frame, hand a stock record to its top view through the hook and activate the frame
// last. The frame is created with COMMAND_MULTI_SECURITIES even for periods; only the hook called
// differs. Null means that no page was filled.
CKqChildFrame* CKqChildFrame::OpenSecuritiesPage(UINT nCommand)
{
    CView* pPage = GetActiveCutPage();
    const BOOL bPeriods = nCommand == COMMAND_MULTI_PERIODS;
    if (pPage == NULL || (bPeriods ? g_pageCommandHooks.pfnShowPeriodsPage == NULL
                                   : g_pageCommandHooks.pfnShowSecuritiesPage == NULL))
        return NULL;
    StockInfoRecord record;
    if (g_wizardViewHooks.pfnGetStockRecord == NULL || !g_wizardViewHooks.pfnGetStockRecord(pPage, &record))
        return NULL;
    CPtrArray stocks;
    if (g_pageCommandHooks.pfnGetStockList != NULL)
        g_pageCommandHooks.pfnGetStockList(pPage, stocks);
    // Only the key is replaced; the record's other fields stay those of the page. A current
    // security with market type 0 counts as none.
    if (const StockKey* pCurrent = GetCurrentStockKey())
        if (pCurrent->wMarketType != 0)
            record.key = *pCurrent;
    CKqChildFrame* pFrame = CreatePageFrame(COMMAND_MULTI_SECURITIES, 1, NULL, NULL, NULL);
    CView* pTop = pFrame != NULL ? pFrame->GetActivePageView() : NULL;
    if (pTop == NULL)
        return NULL;
    if (bPeriods)
        g_pageCommandHooks.pfnShowPeriodsPage(pTop, &record);
    else
        g_pageCommandHooks.pfnShowSecuritiesPage(pTop, &record, &stocks);
    pFrame->MDIActivate();
    return pFrame;
}

CKqChildFrame* CKqChildFrame::OpenWatchListPage()
{
    CView* pPage = GetActiveCutPage();
    if (pPage == NULL || g_pageCommandHooks.pfnShowSecuritiesPage == NULL)
        return NULL;
    CKqChildFrame* pFrame = CreatePageFrame(COMMAND_MULTI_SECURITIES, 1, NULL, NULL, NULL);
    CView* pTop = pFrame != NULL ? pFrame->GetActivePageView() : NULL;
    if (pTop == NULL)
        return NULL;
    // The page's record and current security, as a selection of the
    // watch-list block (stocks of several markets).
    StockInfoRecord record;
    // Here the page's record is optional: without the hook the page still opens, since the kind
    // and name set below choose the stocks.
    if (g_wizardViewHooks.pfnGetStockRecord != NULL)
        g_wizardViewHooks.pfnGetStockRecord(pPage, &record);
    if (const StockKey* pCurrent = GetCurrentStockKey())
        if (pCurrent->wMarketType != 0)
            record.key = *pCurrent;
    // Kind and name must be set after the page's record was read, which could overwrite them, and
    // before GetSelectionStocks, which takes its selection from this record.
    record.lKindWord = SELECTION_BLOCK2;
    record.SetName(SELF_BLOCK_NAME);
    CPtrArray stocks;
    int nCount = 0;
    pFrame->GetSelectionStocks(&record, &nCount, &stocks, NULL);
    g_pageCommandHooks.pfnShowSecuritiesPage(pTop, &record, &stocks);
    pFrame->MDIActivate();
    return pFrame;
}
