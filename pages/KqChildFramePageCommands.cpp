// The page frame's main commands that act on its page views: the trend of
// the page's security, the report grid of a table page (automatic paging,
// the field chooser, the stock export, a stock taken out), the page's splits
// and panes, the two-stock comparison page, the search page, and the default
// page opened by name.
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/KqDocManager.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageFrames.h"
#include "pages/WizardViewHooks.h"
#include "base/StockKey.h"

// Maps command ids to calls through g_pageCommandHooks, a table of function pointers that starts
// all null. IsPageViewCommand decides which ids belong here; RunPageViewCommand asks it first,
// then hands the frame's active cut page to the matching hook. A command without a page or an
// installed hook does nothing but still counts as handled. The comparison and search pages are
// opened through CreatePageFrame instead, and the comparison page also needs g_wizardViewHooks to
// read stock records.
PageCommandHooks g_pageCommandHooks = {};

namespace {

enum
{
    // Serves both as the command id and as the page type given to CreatePageFrame.
    PAGE_TYPE_COMPARE = 29899,
    PAGE_TYPE_SEARCH = 26041,
    PAGE_CODE_INDEX_ANALYSIS = 36,
    PAGE_CODE_STOCK_ANALYSIS = 105,
    COMMAND_DISPLAY_FIELDS = 27442,   // the report grid's 设置显示字段
};

// The automatic paging mode of 30027-30032 (30030 is none of them).
BOOL AutoPageModeOf(UINT nID, int& nMode)
{
    // nMode is written only on a match, so after FALSE the caller's value is unchanged.
    switch (nID)
    {
    case 30027: nMode = -1; return TRUE;
    case 30028: nMode = 0; return TRUE;
    case 30029: nMode = 1; return TRUE;
    case 30031: nMode = 2; return TRUE;
    case 30032: nMode = 3; return TRUE;
    default: return FALSE;
    }
}

BOOL IsTrendCommand(UINT nID)
{
    return nID == 29858 || (nID >= 29937 && nID <= 29947);
}

} // namespace

// Must stay in step with the switch in RunPageViewCommand: an id added only there is never
// reached, and one added only here falls to its default and returns FALSE.
BOOL CKqChildFrame::IsPageViewCommand(UINT nID)
{
    int nMode = 0;
    if (IsTrendCommand(nID) || AutoPageModeOf(nID, nMode))
        return TRUE;
    switch (nID)
    {
    case 30033:
    case 30064:
    case 30044:
    case 30002:
    case 30003:
    case 29986:
    case 30001:
    case 29982:
    case 29983:
    case 29984:
    case 29985:
    case 29987:
    case 29999:
    case PAGE_TYPE_COMPARE:
    case 30054:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CKqChildFrame::RunPageViewCommand(UINT nID)
{
    // TRUE from here on means that the id belongs to this group, not that something was done.
    if (!IsPageViewCommand(nID))
        return FALSE;
    CView* pPage = GetActiveCutPage();
    const PageCommandHooks& hooks = g_pageCommandHooks;
    int nMode = 0;
    if (IsTrendCommand(nID))
    {
        if (pPage != NULL && hooks.pfnShowTrend != NULL)
            hooks.pfnShowTrend(pPage, nID);
        return TRUE;
    }
    if (AutoPageModeOf(nID, nMode))
    {
        if (pPage != NULL && hooks.pfnSetAutoPageMode != NULL)
            hooks.pfnSetAutoPageMode(pPage, nMode);
        return TRUE;
    }
    switch (nID)
    {
    case 30033:
    {
        CWnd* pGrid = pPage != NULL && hooks.pfnGetReportGrid != NULL ? hooks.pfnGetReportGrid(pPage) : NULL;
        if (pGrid != NULL)
            pGrid->SendMessage(WM_COMMAND, COMMAND_DISPLAY_FIELDS, 0);
        return TRUE;
    }
    case 30064:
        if (pPage != NULL && hooks.pfnExportStocks != NULL)
            hooks.pfnExportStocks(pPage);
        return TRUE;
    case 30044:
        if (pPage != NULL && hooks.pfnRemoveCurrentStock != NULL)
            hooks.pfnRemoveCurrentStock(pPage);
        return TRUE;
    case 30002:
    case 30003:
        // 30002 passes 2 to the hook and 30003 passes 1.
        if (pPage != NULL && hooks.pfnSplitPage != NULL)
            hooks.pfnSplitPage(pPage, nID == 30002 ? 2 : 1);
        return TRUE;
    case 29986:
        if (pPage != NULL && hooks.pfnClosePane != NULL)
            hooks.pfnClosePane(pPage);
        return TRUE;
    case 30001:
        if (pPage != NULL && hooks.pfnZoomPane != NULL)
            hooks.pfnZoomPane(pPage);
        return TRUE;
    case 29982:
    case 29983:
    case 29984:
    case 29985:
    case 29987:
        if (pPage != NULL && hooks.pfnUnitCommand != NULL)
            hooks.pfnUnitCommand(pPage, nID);
        return TRUE;
    case 29999:
        if (pPage != NULL && hooks.pfnRunSelectedTab != NULL)
            hooks.pfnRunSelectedTab(pPage);
        return TRUE;
    case PAGE_TYPE_COMPARE:
        OpenComparePage();
        return TRUE;
    case 30054:
        if (pPage != NULL)
        {
            // The new frame is brought forward only if it really holds a page view.
            CKqChildFrame* pSearch = CreatePageFrame(PAGE_TYPE_SEARCH, 1, NULL, NULL, NULL);
            if (pSearch != NULL && pSearch->GetActivePageView() != NULL)
                pSearch->ActivateFrame(-1);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

CKqChildFrame* CKqChildFrame::OpenComparePage()
{
    CView* pPage = GetActiveCutPage();
    StockInfoRecord current;
    // Without a current stock there is nothing to compare, so no frame is created. This test also
    // covers the second, unchecked use of pfnGetStockRecord below.
    if (pPage == NULL || g_wizardViewHooks.pfnGetStockRecord == NULL ||
        !g_wizardViewHooks.pfnGetStockRecord(pPage, &current))
        return NULL;
    // Collected from the old page before the new frame exists; stays empty when the hook is not
    // installed.
    CPtrArray stocks;
    if (g_pageCommandHooks.pfnGetStockList != NULL)
        g_pageCommandHooks.pfnGetStockList(pPage, stocks);
    CKqChildFrame* pFrame = CreatePageFrame(PAGE_TYPE_COMPARE, 1, NULL, NULL, NULL);
    CView* pNew = pFrame != NULL ? pFrame->GetActiveCutPage() : NULL;
    StockInfoRecord record;
    // The caller may get null here, or a frame that was neither switched nor activated.
    if (pNew == NULL || !g_wizardViewHooks.pfnGetStockRecord(pNew, &record))
        return pFrame;
    // The new page's own record is the base, so only the key, the value and two bytes of the kind
    // word change. A kind word of 0x12345678 becomes 0x12035606.
    record.key = current.key;
    record.lValue = IsExchangeIndex(current.key.wMarketType) ? PAGE_CODE_INDEX_ANALYSIS : PAGE_CODE_STOCK_ANALYSIS;
    // The flag word's lowest byte 6, its third byte 3; the others kept.
    record.lKindWord = (long)(((DWORD)record.lKindWord & 0xFF00FF00u) | 0x00030006u);
    if (g_pageCommandHooks.pfnSwitchToRecord != NULL)
        g_pageCommandHooks.pfnSwitchToRecord(pNew, &record, &stocks);
    // Activation, reapplying the stock and reloading follow the record switch, so that they work
    // on the page's new record.
    pFrame->ActivateFrame(-1);
    pFrame->ReapplyCutPageStock(pNew);
    pFrame->ReloadPageData();
    return pFrame;
}

BOOL CKqChildFrame::OpenDefaultPageByName()
{
    if (!OpenPageByName("", NULL))
        return FALSE;
    // The reset and reload go to whichever frame is active after the opening, which need not be
    // this one.
    CKqChildFrame* pActive = GetActiveChildFrame(NULL);
    if (pActive == NULL)
        return TRUE;
    CView* pView = pActive->GetActivePageView();
    if (pView != NULL && g_pageCommandHooks.pfnResetPageLayout != NULL)
        g_pageCommandHooks.pfnResetPageLayout(pView);
    pActive->ReloadPageData();
    return TRUE;
}
