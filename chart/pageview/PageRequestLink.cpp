// The page frame gathers its views' requests and has them reload through
// these operations. A table page hands its grid's requests to the frame's
// cycle; a chart page builds and submits its requests itself, and what it
// submits while the frame gathers joins the frame's cycle.
#include "chart/pageview/PageRequestLink.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/kline/CutTechAnalysis.h"
#include "base/RegisteredMessages.h"
#include "chart/objects/CutBase.h"
#include "chart/requests/RequestGatherScope.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "pages/PageRequestHooks.h"
#include "base/StockEntry.h"
#include "market/StockLookup.h"

namespace {

CViewCutPage* AsCutPage(CWnd* pView)
{
    return pView != NULL && pView->IsKindOf(RUNTIME_CLASS(CViewCutPage)) ? (CViewCutPage*)pView : NULL;
}

CWnd* TopPageView(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL ? pPage->GetTopPageView() : NULL;
}

void SplitPanes(CWnd* pTop, CPtrArray& panes)
{
    if (CViewCutPage* pPage = AsCutPage(pTop))
        pPage->CollectFramePanes(panes);
}

CWnd* LinkedView(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL ? pPage->GetLinkedView() : NULL;
}

CTableBaseWnd* LiveTable(CViewCutPage* pPage)
{
    CTableBaseWnd* pTable = pPage != NULL ? pPage->GetTableBaseWnd() : NULL;
    return pTable != NULL && pTable->m_hWnd != NULL && ::IsWindow(pTable->m_hWnd) ? pTable : NULL;
}

// A chart page requests its data on a cycle of its own.
void RequestChartPage(CViewCutPage* pPage)
{
    CCutBase* pCurrent = pPage != NULL ? pPage->GetCurrentPage() : NULL;
    if (pCurrent != NULL)
        pCurrent->RequestData();
}

int ViewRequests(CWnd* pView, BYTE cIndex, CPtrArray& packets, CDWordArray& lengths, CPtrArray& stocks)
{
    CViewCutPage* pPage = AsCutPage(pView);
    CTableBaseWnd* pTable = LiveTable(pPage);
    if (pTable == NULL)
    {
        // The chart page's own cycle joins the frame's.
        RequestGatherScope gather(cIndex, &packets, &lengths, &stocks);
        RequestChartPage(pPage);
        return gather.GetCount();
    }
    const INT_PTR nBefore = packets.GetSize();
    int nSecond = 0;
    short nLength = 0;
    // The grid's own stock entries need no registration list here: the
    // answers find the rows by key.
    BYTE* pPacket = pTable->MakeRequest(&nSecond, cIndex, nLength, -1, NULL, &packets, &lengths);
    if (pPacket != NULL && nLength > 0)
    {
        packets.InsertAt(nBefore, pPacket);
        lengths.InsertAt(nBefore, (DWORD)nLength);
    }
    else
        delete[] pPacket;
    return (int)(packets.GetSize() - nBefore);
}

void ReloadView(CWnd* pView)
{
    if (CViewCutPage* pPage = AsCutPage(pView))
        pPage->ReloadData();
}

int ResetGridColumns(CWnd* pView, int nValue)
{
    CTableBaseWnd* pTable = LiveTable(AsCutPage(pView));
    CKqGridTable* pGrid = pTable != NULL ? pTable->GetGridTable() : NULL;
    if (pGrid == NULL)
        return 0;
    pGrid->ResetColumns(nValue);
    return 1;
}

// The entry the record's security resolves to now, as a page switch looks
// it up but without the default entry; null while the tables lack it.
StockEntry* FindRecordStock(const StockInfoRecord& record)
{
    char szCode[7];
    StockCodeText(record.key, szCode);
    if (szCode[0] == '\0')
        return NULL;
    StockEntry* pEntry = FindStock(szCode, record.key.wMarketType, TEXT_SEARCH_CODE, FALSE);
    return pEntry != NULL ? pEntry : FindStock(szCode, 0, TEXT_SEARCH_CODE, FALSE);
}

// A page view whose record names a security the stock tables did not know
// when the view showed it (it shows no page, or a page of the stand-in
// entry) shows that security once the tables know it.
int RetakeStock(CViewCutPage* pPage)
{
    if (pPage->m_hWnd == NULL || pPage->HasSplitPanes() || pPage->GetTableBaseWnd() != NULL)
        return 0;
    const StockInfoRecord& record = pPage->m_record;
    if (record.lValue == 0 || GetTableSlotOfKind(record.lValue) >= 0)
        return 0;
    StockEntry* pEntry = FindRecordStock(record);
    if (pEntry == NULL)
        return 0;
    CCutBase* pShown = pPage->GetCurrentPage();
    StockEntry* pShownStock = pShown != NULL ? pShown->GetStock() : NULL;
    if (pShownStock != NULL && memcmp(&pShownStock->m_key, &pEntry->m_key, sizeof(StockKey)) == 0)
        return 0;
    pPage->ShowRecord(&pPage->m_record);
    if (pPage->GetCurrentPage() == NULL)
        return 0;
    pPage->RelayoutPage(-1);
    pPage->CWnd::Invalidate();
    return 1;
}

int NotifyView(CWnd* pView, int nCode, LPARAM)
{
    CViewCutPage* pPage = AsCutPage(pView);
    if (pPage == NULL)
        return 0;
    return nCode == PAGE_NOTIFY_RETAKE_STOCK ? RetakeStock(pPage) : 0;
}

int ReopenReport(CWnd* pView)
{
    CTableBaseWnd* pTable = LiveTable(AsCutPage(pView));
    const StockInfoRecord* pParam = pTable != NULL ? pTable->GetReportDataParam() : NULL;
    if (pParam == NULL)
        return 0;
    // The parameter lives in the grid, which the report may make anew.
    StockInfoRecord param = *pParam;
    pTable->OpenReport(&param, 0, 1);
    return 1;
}

int ViewState(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL ? (int)pPage->GetStateWord() : 0;
}

void ListPageViews(CWnd* pView, CPtrArray& views)
{
    if (CViewCutPage* pPage = AsCutPage(pView))
        CViewCutPage::CollectPaneViews(pPage->GetTopPageView(), views);
}

void RefreshView(CWnd* pView)
{
    if (CViewCutPage* pPage = AsCutPage(pView))
        pPage->RefreshPage();
}

void NotifyUpdate(CWnd* pView, int a, int)
{
    CViewCutPage* pPage = AsCutPage(pView);
    if (pPage == NULL)
        return;
    // The K-line page derives its bars again: the ex-rights events of its
    // securities may have changed.
    const UINT nCode = (UINT)a;
    CCutTechAnalysis* pChart = dynamic_cast<CCutTechAnalysis*>(pPage->GetCurrentPage());
    if (pChart != NULL && pChart->GetHolderCount() > 0 && g_nMsgCompileUpdateData != 0 &&
        (nCode == g_nMsgCompileUpdateData || nCode + 1 == g_nMsgCompileUpdateData))
        pChart->RecalcHolder(pChart->GetHolder(0), false);
    pPage->RefreshPage();
}

} // namespace

void InstallPageRequestHooks()
{
    g_pageRequestHooks.pfnGetTopPageView = &TopPageView;
    g_pageRequestHooks.pfnGetSplitPanes = &SplitPanes;
    g_pageRequestHooks.pfnGetLinkedView = &LinkedView;
    g_pageRequestHooks.pfnGetViewRequests = &ViewRequests;
    g_pageRequestHooks.pfnReloadView = &ReloadView;
    g_pageRequestHooks.pfnNotifyReload = &ReloadView;
    g_pageRequestHooks.pfnResetGridColumns = &ResetGridColumns;
    g_pageRequestHooks.pfnNotifyView = &NotifyView;
    g_pageRequestHooks.pfnReopenReport = &ReopenReport;
    g_pageRequestHooks.pfnGetViewState = &ViewState;
    g_pageRequestHooks.pfnListPageViews = &ListPageViews;
    g_pageRequestHooks.pfnRefreshView = &RefreshView;
    g_pageRequestHooks.pfnNotifyUpdate = &NotifyUpdate;
}
