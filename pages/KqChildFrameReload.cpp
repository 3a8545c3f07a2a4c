// The page frame's page data: the requests its views gather for one cycle,
// the reload of the page, and the column reset of the active report grid.
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/PageRequestHooks.h"
#include "market/PimMain.h"

PageRequestHooks g_pageRequestHooks = {NULL, NULL, NULL, NULL, NULL, NULL, NULL};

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
    CPtrArray ownPackets, ownStocks;
    CDWordArray ownLengths;
    int nCount = g_pageRequestHooks.pfnGetViewRequests(pView, cIndex, ownPackets, ownLengths, ownStocks);
    for (INT_PTR i = 0; i < ownPackets.GetSize(); i++)
    {
        DWORD dwLength = i < ownLengths.GetSize() ? ownLengths[i] : 0;
        BYTE* pPacket = static_cast<BYTE*>(ownPackets[i]);
        if (nCount <= 0 || pPacket == NULL || dwLength == 0)
        {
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
        if (pView != NULL && !pView->IsKindOf(RUNTIME_CLASS(CView)))
            pView = pView->GetDlgItem(AFX_IDW_PANE_FIRST);
    }
    if (!IsLiveWindow(pView) || g_pageRequestHooks.pfnGetTopPageView == NULL)
        return NULL;
    return g_pageRequestHooks.pfnGetTopPageView(pView);
}

} // namespace

int CKqChildFrame::GatherPageRequests(CPtrArray& packets, CDWordArray& lengths, int nIndex, CPtrArray* pStocks)
{
    const BYTE cIndex = nIndex < 0 ? AdvanceRequestIndex(0) : (BYTE)nIndex;
    CWnd* pTop = FindTopPageView(this, GetActivePageView());
    if (pTop == NULL)
        return (int)packets.GetSize();
    if (m_nPageType == PAGE_TYPE_SPLIT)
    {
        CPtrArray panes;
        if (g_pageRequestHooks.pfnGetSplitPanes != NULL)
            g_pageRequestHooks.pfnGetSplitPanes(pTop, panes);
        if (panes.GetSize() == 0)
            AskView(pTop, cIndex, packets, lengths, pStocks);
        for (INT_PTR i = 0; i < panes.GetSize(); i++)
            AskView(static_cast<CWnd*>(panes[i]), cIndex, packets, lengths, pStocks);
    }
    else
    {
        AskView(pTop, cIndex, packets, lengths, pStocks);
        CWnd* pLinked = g_pageRequestHooks.pfnGetLinkedView != NULL ? g_pageRequestHooks.pfnGetLinkedView(pTop) : NULL;
        if (pLinked != NULL && pLinked != pTop)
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
        CView* pActive = GetActiveCutPage();
        if (pActive != NULL)
        {
            if (g_pageRequestHooks.pfnNotifyReload != NULL)
                g_pageRequestHooks.pfnNotifyReload(pActive);
            return;
        }
        const BYTE cIndex = AdvanceRequestIndex(1);
        CPtrArray packets, stocks;
        CDWordArray lengths;
        GatherPageRequests(packets, lengths, cIndex, &stocks);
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
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    CView* pPage = pFrame != NULL ? pFrame->GetActiveCutPage() : NULL;
    if (pPage == NULL || g_pageRequestHooks.pfnResetGridColumns == NULL)
        return 0;
    return g_pageRequestHooks.pfnResetGridColumns(pPage, nValue) != 0 ? 1 : 0;
}
