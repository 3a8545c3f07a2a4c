// The page frame's main commands on the page views: trend pages, the report
// grid of a table page, splits and panes, and a page switched to a record
// with a stock list.
#include "chart/pageview/PageCommandLink.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/objects/CutBase.h"
#include "chart/views/ViewQuote.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "pages/PageCommandHooks.h"
#include "base/RegisteredMessages.h"

namespace {

// Gives null for a null pointer, a view without a window or a view of another class, so the
// commands below need a single null test.
CViewCutPage* AsCutPage(CWnd* pView)
{
    return pView != NULL && pView->m_hWnd != NULL && pView->IsKindOf(RUNTIME_CLASS(CViewCutPage))
               ? (CViewCutPage*)pView
               : NULL;
}

CTableBaseWnd* LiveTable(CViewCutPage* pPage)
{
    return pPage != NULL && pPage->HasReportTable() ? pPage->GetTableBaseWnd() : NULL;
}

// Null as soon as one link is absent: the page view, its report table, the grid or the grid's
// window.
CKqGridTable* ReportGridOf(CWnd* pView)
{
    CTableBaseWnd* pTable = LiveTable(AsCutPage(pView));
    CKqGridTable* pGrid = pTable != NULL ? pTable->GetGridTable() : NULL;
    return pGrid != NULL && pGrid->m_hWnd != NULL ? pGrid : NULL;
}

int ShowTrend(CWnd* pView, UINT nCommand)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL ? pPage->ShowTrendPage(NULL, nCommand, NULL) : 0;
}

CWnd* GetReportGrid(CWnd* pView)
{
    return ReportGridOf(pView);
}

int RefreshMarkerColumn(CWnd* pView)
{
    CKqGridTable* pGrid = ReportGridOf(pView);
    if (pGrid == NULL || pGrid->GetSafeHwnd() == NULL)
        return 0;
    pGrid->RefreshMarkerColumn(pGrid->GetCurPageRange());
    return 1;
}

// The result 1 says that a grid was there to take the mode, not that the mode changed.
int SetAutoPageMode(CWnd* pView, int nMode)
{
    CKqGridTable* pGrid = ReportGridOf(pView);
    if (pGrid == NULL)
        return 0;
    pGrid->SetAutoPageMode(nMode);
    return 1;
}

int ExportStocks(CWnd* pView)
{
    CKqGridTable* pGrid = ReportGridOf(pView);
    return pGrid != NULL ? pGrid->ExportStocks() : 0;
}

int ExportView(CWnd* pView)
{
    // DYNAMIC_DOWNCAST accepts null and gives null for another class, so only the window remains
    // to be checked.
    CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView);
    return pPage != NULL && pPage->m_hWnd != NULL ? pPage->ExportFile() : 0;
}

int CanExportView(CWnd* pView)
{
    CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView);
    return pPage != NULL && pPage->m_hWnd != NULL && pPage->CanExportFile();
}

int RemoveCurrentStock(CWnd* pView)
{
    CKqGridTable* pGrid = ReportGridOf(pView);
    return pGrid != NULL ? pGrid->RemoveStockFromReport(TRUE) : 0;
}

int SplitPage(CWnd* pView, int nKind)
{
    CViewCutPage* pPage = AsCutPage(pView);
    // A page that already has panes is refused with 0; Split is run on an unsplit page only.
    if (pPage == NULL || pPage->HasSplitPanes())
        return 0;
    return pPage->Split(nKind);
}

int ClosePane(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL ? pPage->ClosePane() : 0;
}

int UnitCommand(CWnd* pView, UINT nCommand)
{
    CViewCutPage* pPage = AsCutPage(pView);
    if (pPage == NULL)
        return 0;
    // Of the four literal ids, the even ones split columns and the odd ones rows; the lower id of
    // each pair passes 1 and the higher passes 0. The zoom command also goes through
    // SplitColumnsHere, with its own id as the argument.
    switch (nCommand)
    {
    case 29982: return pPage->SplitColumnsHere(1);
    case 29984: return pPage->SplitColumnsHere(0);
    case 29983: return pPage->SplitRowsHere(1);
    case 29985: return pPage->SplitRowsHere(0);
    case UNIT_ZOOM_COMMAND: return pPage->SplitColumnsHere(UNIT_ZOOM_COMMAND);
    default: return 0;
    }
}

// Describes the unit that encloses the view, not the view itself. The bits are independent and may
// be combined; 0 means either that there is no live unit or that neither condition holds.
int UnitState(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    CKqSplitViewBase* pUnit = pPage != NULL ? pPage->GetEnclosingUnit() : NULL;
    if (pUnit == NULL || pUnit->m_hWnd == NULL)
        return 0;
    int nState = 0;
    if (!pUnit->HasSplitPanes() && pUnit->IsEmptyPane())
        nState |= UNIT_CAN_INSERT;
    // Only the direct parent counts; a splitter further up does not set the bit.
    if (DYNAMIC_DOWNCAST(ST_SplitterWnd, pUnit->GetParent()) != NULL)
        nState |= UNIT_IN_SPLIT;
    return nState;
}

// The first quote view among the window's descendants, in window order.
CViewQuote* FirstQuoteView(CWnd* pParent)
{
    for (CWnd* pChild = pParent->GetWindow(GW_CHILD); pChild != NULL; pChild = pChild->GetWindow(GW_HWNDNEXT))
    {
        // FromHandlePermanent gives null for a window without a lasting MFC object. Such a window
        // is not a match, but its children are still searched, and before its next sibling.
        CViewQuote* pQuote = DYNAMIC_DOWNCAST(CViewQuote, CWnd::FromHandlePermanent(pChild->m_hWnd));
        if (pQuote != NULL)
            return pQuote;
        if (CViewQuote* pInner = FirstQuoteView(pChild))
            return pInner;
    }
    return NULL;
}

// The frame's quote view: the active page view when it is one, else the
// first of the frame's page views that is one.
CViewQuote* FrameQuoteView(CWnd* pFrame)
{
    CFrameWnd* pFrameWnd = DYNAMIC_DOWNCAST(CFrameWnd, pFrame);
    if (pFrameWnd == NULL || pFrameWnd->m_hWnd == NULL)
        return NULL;
    CViewQuote* pQuote = DYNAMIC_DOWNCAST(CViewQuote, pFrameWnd->GetActiveView());
    if (pQuote != NULL && pQuote->m_hWnd != NULL)
        return pQuote;
    return FirstQuoteView(pFrameWnd);
}

// Returns -1 when there is no quote page or the command is not enabled on it. Otherwise a query
// returns the state as 1 or 0, and a real run returns 1.
int TenPercentAxis(CWnd* pFrame, BOOL bQueryOnly)
{
    const UINT nCommand = 29881;
    CViewQuote* pQuote = FrameQuoteView(pFrame);
    CCutBase* pPage = pQuote != NULL ? pQuote->GetCurrentPage() : NULL;
    if (pPage == NULL || pPage->IsPageCommandEnabled(nCommand) == 0)
        return -1;
    // OnCommand serves both purposes, told apart by its second argument: the command id itself
    // asks for the state, while 2 carries the command out and is followed by a refresh.
    if (bQueryOnly)
        return pPage->OnCommand(nCommand, (int)nCommand) != 0 ? 1 : 0;
    pPage->OnCommand(nCommand, 2);
    pQuote->RefreshPage();
    return 1;
}

// Each enclosing page view gives its whole split area to the pane that
// holds the inner view; the other row or column gets size 0.
int ZoomPane(CWnd* pView)
{
    CViewCutPage* pInner = AsCutPage(pView);
    int nChanged = 0;
    while (pInner != NULL)
    {
        CWnd* pSplitterWnd = pInner->GetParent();
        CViewCutPage* pOuter = pSplitterWnd != NULL ? AsCutPage(pSplitterWnd->GetParent()) : NULL;
        ST_SplitterWnd* pSplitter = pOuter != NULL ? pOuter->GetSplitter() : NULL;
        // The climb goes on only while the inner view sits directly in the outer page's own
        // splitter and is one of its two panes; anything else ends it.
        if (pSplitter == NULL || pSplitter != pSplitterWnd || pSplitter->m_hWnd == NULL ||
            (pOuter->GetFirstPane() != pInner && pOuter->GetSecondPane() != pInner))
            break;
        const int nKept = pOuter->GetFirstPane() == pInner ? 0 : 1;
        CRect rc;
        pSplitter->GetClientRect(&rc);
        if (pSplitter->GetRowCount() > 1)
        {
            // With a client height of 600 and the inner view in the second pane, nKept is 1: row 1
            // gets 600 and row 0 gets 0. The minimum of 0 lets the other row vanish. Columns are
            // handled the same way with the width.
            pSplitter->SetRowInfo(nKept, rc.Height(), 0);
            pSplitter->SetRowInfo(1 - nKept, 0, 0);
        }
        else if (pSplitter->GetColumnCount() > 1)
        {
            pSplitter->SetColumnInfo(nKept, rc.Width(), 0);
            pSplitter->SetColumnInfo(1 - nKept, 0, 0);
        }
        // SetRowInfo and SetColumnInfo merely store the sizes; RecalcLayout applies them.
        pSplitter->RecalcLayout();
        nChanged++;
        // The outer page is the inner view of the next round, so a pane two splits deep has both
        // splits changed and the result is 2. A view outside a split gives 0.
        pInner = pOuter;
    }
    return nChanged;
}

int GetStockList(CWnd* pView, CPtrArray& stocks)
{
    CViewCutPage* pPage = AsCutPage(pView);
    CPtrArray* pList = pPage != NULL ? pPage->GetStockList() : NULL;
    if (pList == NULL)
        return 0;
    // Adds to what the caller's array already holds, and copies pointers only, so the entries stay
    // shared with the page's list. The result counts the page's list alone: 3 entries plus a list
    // of 5 make 8, but 5 is returned.
    stocks.Append(*pList);
    return (int)pList->GetSize();
}

int SwitchToRecord(CWnd* pView, const StockInfoRecord* pRecord, CPtrArray* pStocks)
{
    CViewCutPage* pPage = AsCutPage(pView);
    if (pPage == NULL || pRecord == NULL)
        return 0;
    // SwitchPage takes a record it could write to, so it gets a copy; the caller's record reaches
    // SetStockInfo and SetStockList unchanged.
    StockInfoRecord record = *pRecord;
    pPage->SwitchPage(&record, 1, 1, 0, 0);
    CRect rc;
    pPage->GetClientRect(&rc);
    pPage->LayoutPage(rc, -1);
    // The security and the list are meant for the page that SwitchPage has put in place, so they
    // follow the switch and the layout.
    pPage->SetStockInfo(pRecord);
    pPage->SetStockList(pRecord, pStocks, -1);
    return 1;
}

void ResetPageLayout(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    if (pPage == NULL)
        return;
    CRect rc;
    pPage->GetClientRect(&rc);
    pPage->LayoutPage(rc, -1);
    CTableBaseWnd* pTable = LiveTable(pPage);
    if (pTable == NULL || pTable->GetTabBar().m_hWnd == NULL)
        return;
    pTable->GetTabBar().SetCurSel(0, TRUE);
    // Posted, so it is handled after this function has returned; lParam is therefore 0 and must
    // not point to a local structure as in RunSelectedTab.
    pTable->PostMessage(g_nMsgTabActiveChange, 0, 0);
}

int RunSelectedTab(CWnd* pView)
{
    CTableBaseWnd* pTable = LiveTable(AsCutPage(pView));
    if (pTable == NULL || pTable->GetTabBar().m_hWnd == NULL || pTable->GetTabBar().GetCurSel() < 0)
        return 0;
    // As a click on the tab: the strip's notification with the user's code.
    CoolTabNotify notify = {-1, &pTable->GetTabBar()};
    // This must stay a SendMessage: notify lives on the stack and is valid only until the call
    // returns. The check above has already ruled out an index of -1.
    pTable->SendMessage(g_nMsgTabActiveChange, (WPARAM)pTable->GetTabBar().GetCurSel(), (LPARAM)&notify);
    return 1;
}

} // namespace

// The commands are local to this file and are reached through this table, so a new one needs an
// entry here. The entries are plain assignments, and calling this again just sets the same
// pointers.
void InstallPageCommandHooks()
{
    g_pageCommandHooks.pfnShowTrend = &ShowTrend;
    g_pageCommandHooks.pfnGetReportGrid = &GetReportGrid;
    g_pageCommandHooks.pfnRefreshMarkerColumn = &RefreshMarkerColumn;
    g_pageCommandHooks.pfnSetAutoPageMode = &SetAutoPageMode;
    g_pageCommandHooks.pfnExportStocks = &ExportStocks;
    g_pageCommandHooks.pfnRemoveCurrentStock = &RemoveCurrentStock;
    g_pageCommandHooks.pfnSplitPage = &SplitPage;
    g_pageCommandHooks.pfnClosePane = &ClosePane;
    g_pageCommandHooks.pfnZoomPane = &ZoomPane;
    g_pageCommandHooks.pfnUnitCommand = &UnitCommand;
    g_pageCommandHooks.pfnUnitState = &UnitState;
    g_pageCommandHooks.pfnTenPercentAxis = &TenPercentAxis;
    g_pageCommandHooks.pfnGetStockList = &GetStockList;
    g_pageCommandHooks.pfnSwitchToRecord = &SwitchToRecord;
    g_pageCommandHooks.pfnResetPageLayout = &ResetPageLayout;
    g_pageCommandHooks.pfnRunSelectedTab = &RunSelectedTab;
    g_pageCommandHooks.pfnExportView = &ExportView;
    g_pageCommandHooks.pfnCanExportView = &CanExportView;
}
