// The page frame's page data: the requests its views gather for one cycle,
// the reload of the page, the column reset of the active report grid, and
// the views' security taken again after a reconnection or when the market
// tables grew.
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/PageRequestHooks.h"
#include "market/PimMain.h"
#include "toolbars/DockBarCache.h"

// Gathers, reloads and notifies the views of a page, reaching them through a table of hooks that
// start out null; each hook is tested before its call, so an unset one drops its step or gives an
// empty result. The paths that need the page's own view start at FindTopPageView and spread from
// there to split panes or a linked view. Requests travel in two parallel arrays, packets and
// lengths, whose entries must stay paired by position.
PageRequestHooks g_pageRequestHooks = {NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL};

namespace {

bool IsLiveWindow(CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
}

// The view's requests appended to the cycle's arrays.
void AskView(CWnd* pView, BYTE cIndex, CPtrArray& packets, CDWordArray& lengths, CPtrArray* pStocks)
{
    if (!IsLiveWindow(pView) || g_pageRequestHooks.pfnGetViewRequests == NULL)
        return;
    // The view fills arrays of its own first, so a faulty answer is sorted out before it can upset
    // the pairing in the shared ones.
    CPtrArray ownPackets, ownStocks;
    CDWordArray ownLengths;
    int nCount = g_pageRequestHooks.pfnGetViewRequests(pView, cIndex, ownPackets, ownLengths, ownStocks);
    for (INT_PTR i = 0; i < ownPackets.GetSize(); i++)
    {
        // A packet without a matching length counts as length 0 and is dropped: three packets with
        // the lengths 50 and 60 add two entries, and the third packet is freed.
        DWORD dwLength = i < ownLengths.GetSize() ? ownLengths[i] : 0;
        BYTE* pPacket = static_cast<BYTE*>(ownPackets[i]);
        if (nCount <= 0 || pPacket == NULL || dwLength == 0)
        {
            // A rejected packet never reaches the caller's arrays, so it must be freed here;
            // deleting a null pointer does nothing.
            delete[] pPacket;
            continue;
        }
        packets.Add(pPacket);
        lengths.Add(dwLength);
    }
    if (nCount > 0 && pStocks != NULL)
        pStocks->Append(ownStocks);
}

// The page view directly below the frame: the active view's top view, or
// without an active view the frame's first pane (inside the right-panel
// splitter when the frame has one).
CWnd* FindTopPageView(CKqChildFrame* pFrame, CWnd* pActive)
{
    CWnd* pView = pActive;
    if (pView == NULL)
    {
        pView = pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
        // A first pane that is no view is taken as a splitter, and its own first pane is tried,
        // one level down only.
        if (pView != NULL && !pView->IsKindOf(RUNTIME_CLASS(CView)))
            pView = pView->GetDlgItem(AFX_IDW_PANE_FIRST);
    }
    if (!IsLiveWindow(pView) || g_pageRequestHooks.pfnGetTopPageView == NULL)
        return NULL;
    return g_pageRequestHooks.pfnGetTopPageView(pView);
}

} // namespace

int CKqChildFrame::GatherViewRequests(CWnd* pView, BYTE cIndex, CPtrArray& packets, CDWordArray& lengths,
                                      CPtrArray* pStocks)
{
    AskView(pView, cIndex, packets, lengths, pStocks);
    // The result is the size of the whole array, including packets that were in it before this
    // call.
    return (int)packets.GetSize();
}

int CKqChildFrame::GatherPageRequests(CPtrArray& packets, CDWordArray& lengths, int nIndex, CPtrArray* pStocks,
                                      CWnd* pSkip)
{
    // A negative index takes its serial from AdvanceRequestIndex(0); another value is cut to a
    // byte, so 258 would become 2.
    const BYTE cIndex = nIndex < 0 ? AdvanceRequestIndex(0) : (BYTE)nIndex;
    CWnd* pTop = FindTopPageView(this, GetActivePageView());
    if (pTop == NULL)
        return (int)packets.GetSize();
    if (m_nPageType == PAGE_TYPE_SPLIT)
    {
        CPtrArray panes;
        if (g_pageRequestHooks.pfnGetSplitPanes != NULL)
            g_pageRequestHooks.pfnGetSplitPanes(pTop, panes);
        // With no panes reported the split page is asked as a single view. pSkip names a view
        // whose requests the caller has already gathered, which would otherwise be in the batch
        // twice.
        if (panes.GetSize() == 0 && pTop != pSkip)
            AskView(pTop, cIndex, packets, lengths, pStocks);
        for (INT_PTR i = 0; i < panes.GetSize(); i++)
        {
            if (panes[i] != pSkip)
                AskView(static_cast<CWnd*>(panes[i]), cIndex, packets, lengths, pStocks);
        }
    }
    else
    {
        if (pTop != pSkip)
            AskView(pTop, cIndex, packets, lengths, pStocks);
        CWnd* pLinked = g_pageRequestHooks.pfnGetLinkedView != NULL ? g_pageRequestHooks.pfnGetLinkedView(pTop) : NULL;
        // The linked view may be the top view itself, which has just been asked.
        if (pLinked != NULL && pLinked != pTop && pLinked != pSkip)
            AskView(pLinked, cIndex, packets, lengths, pStocks);
    }
    return (int)packets.GetSize();
}

void CKqChildFrame::ReloadPageData()
{
    if (!IsRequestSendEnabled())
        return;
    if (m_nPageType == PAGE_TYPE_SPLIT)
    {
        // An active cut page is only notified; the batch below is built when there is none.
        CView* pActive = GetActiveCutPage();
        if (pActive != NULL)
        {
            if (g_pageRequestHooks.pfnNotifyReload != NULL)
                g_pageRequestHooks.pfnNotifyReload(pActive);
            return;
        }
        // The same serial goes into the gathering and the submission, so the packets and their
        // batch agree.
        const BYTE cIndex = AdvanceRequestIndex(1);
        CPtrArray packets, stocks;
        CDWordArray lengths;
        GatherPageRequests(packets, lengths, cIndex, &stocks);
        // The loop below deletes every pointer still in the array, so a submitter that keeps a
        // packet has to remove or null its entry.
        if (packets.GetSize() > 0 && g_pfnSubmitRequests != NULL)
            g_pfnSubmitRequests(cIndex, &packets, &lengths, &stocks, 1);
        // The submitter takes the packets it routes; the rest are ours.
        for (INT_PTR i = 0; i < packets.GetSize(); i++)
            delete[] static_cast<BYTE*>(packets[i]);
        return;
    }
    CWnd* pTop = FindTopPageView(this, GetActivePageView());
    if (IsLiveWindow(pTop) && g_pageRequestHooks.pfnReloadView != NULL)
        g_pageRequestHooks.pfnReloadView(pTop);
}

int CKqChildFrame::ResetActiveGridColumns(int nValue)
{
    // The grid belongs to the active child frame, which need not be this one.
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    CView* pPage = pFrame != NULL ? pFrame->GetActiveCutPage() : NULL;
    if (pPage == NULL || g_pageRequestHooks.pfnResetGridColumns == NULL)
        return 0;
    return g_pageRequestHooks.pfnResetGridColumns(pPage, nValue) != 0 ? 1 : 0;
}

CView* CKqChildFrame::GetRightPanelView()
{
    // The dock bar's view comes first; if the bar is absent, not live or holds no view, the top
    // view's linked view is tried.
    CWnd* pRightBar = FindDockBar(GetDockBarMap(), DOCKBAR_KIND_RIGHT);
    if (pRightBar != NULL && IsLiveWindow(pRightBar))
    {
        CWnd* pView = pRightBar->GetDlgItem(AFX_IDW_PANE_FIRST);
        if (pView != NULL && pView->IsKindOf(RUNTIME_CLASS(CView)))
            return (CView*)pView;
    }
    CWnd* pTop = FindTopPageView(this, GetActivePageView());
    CWnd* pLinked = pTop != NULL && g_pageRequestHooks.pfnGetLinkedView != NULL
                        ? g_pageRequestHooks.pfnGetLinkedView(pTop)
                        : NULL;
    return pLinked != NULL && IsLiveWindow(pLinked) && pLinked->IsKindOf(RUNTIME_CLASS(CView)) ? (CView*)pLinked
                                                                                              : NULL;
}

// The panel is told before the page, and a view that serves as both is told once. The result is 0
// on every path and says nothing about success.
int CKqChildFrame::RefreshStockViews()
{
    if (g_pageRequestHooks.pfnNotifyView == NULL)
        return 0;
    CView* pPanel = GetRightPanelView();
    if (pPanel != NULL)
        g_pageRequestHooks.pfnNotifyView(pPanel, PAGE_NOTIFY_RETAKE_STOCK, 0);
    CView* pPage = GetActiveCutPage();
    if (pPage != NULL && pPage != pPanel)
        g_pageRequestHooks.pfnNotifyView(pPage, PAGE_NOTIFY_RETAKE_STOCK, 0);
    return 0;
}

int CKqChildFrame::GetPageViewState()
{
    CWnd* pTop = FindTopPageView(this, GetActivePageView());
    // 0 also stands for a missing view or hook, so callers cannot tell these from a state of 0.
    if (pTop == NULL || g_pageRequestHooks.pfnGetViewState == NULL)
        return 0;
    return g_pageRequestHooks.pfnGetViewState(pTop);
}

void CKqChildFrame::GetPageViews(CPtrArray& views)
{
    CWnd* pTop = FindTopPageView(this, GetActivePageView());
    if (pTop == NULL)
        return;
    CPtrArray panes;
    panes.Add(pTop);
    if (g_pageRequestHooks.pfnGetSplitPanes != NULL)
        g_pageRequestHooks.pfnGetSplitPanes(pTop, panes);
    // Keeps the list free of duplicates and dead windows, counting what the caller already had in
    // it. With top view A, panes B and C, and B linked to C, the list becomes A, B, C.
    auto addOnce = [&views](CWnd* pView) {
        if (pView == NULL || !IsLiveWindow(pView))
            return;
        for (INT_PTR i = 0; i < views.GetSize(); i++)
        {
            if (views[i] == pView)
                return;
        }
        views.Add(pView);
    };
    for (INT_PTR i = 0; i < panes.GetSize(); i++)
    {
        CWnd* pPane = static_cast<CWnd*>(panes[i]);
        addOnce(pPane);
        if (g_pageRequestHooks.pfnGetLinkedView != NULL)
            addOnce(g_pageRequestHooks.pfnGetLinkedView(pPane));
    }
}

// Returns how many views answered the notice with a value above 0; only those are reloaded, and
// they count even while sending is off.
int CKqChildFrame::RetakePageStocks()
{
    if (g_pageRequestHooks.pfnNotifyView == NULL)
        return 0;
    CPtrArray views;
    GetPageViews(views);
    int nTaken = 0;
    for (INT_PTR i = 0; i < views.GetSize(); i++)
    {
        CWnd* pView = static_cast<CWnd*>(views[i]);
        // The window is tested again because the list was made before the loop, and handling an
        // earlier view may have closed this one.
        if (!IsLiveWindow(pView) || g_pageRequestHooks.pfnNotifyView(pView, PAGE_NOTIFY_RETAKE_STOCK, 0) <= 0)
            continue;
        nTaken++;
        // The page that shows now asks for its data.
        if (IsRequestSendEnabled() && g_pageRequestHooks.pfnReloadView != NULL)
            g_pageRequestHooks.pfnReloadView(pView);
    }
    return nTaken;
}
