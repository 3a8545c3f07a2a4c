// The main frame's batch of the mapped page frames' requests: each frame's
// page view gives its current security and its view host's request.
#include "app/MainFrame.h"
#include "app/FrameWindowMap.h"
#include "base/RunLog.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/viewhost/ViewHostRequest.h"
#include "market/PimMain.h"
#include "pages/KqChildFrame.h"

namespace {

void ReportAllCodeFailure(int nLine, LPCSTR lpszDescription)
{
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "MainFrame", nLine, lpszDescription));
}

// The live page view of every frame of the frame map; false when a frame
// shows none, or when a window of the map is no frame any more (written to
// the run log).
bool CollectMappedPages(CArray<CViewCutPage*, CViewCutPage*>& pages)
{
    CPtrArray windows;
    FrameWindowMap::GetWindows(windows);
    for (INT_PTR i = 0; i < windows.GetSize(); i++)
    {
        const HWND hWnd = (HWND)windows[i];
        CWnd* pWnd = ::IsWindow(hWnd) ? CWnd::FromHandlePermanent(hWnd) : NULL;
        if (DYNAMIC_DOWNCAST(CFrameWnd, pWnd) == NULL)
        {
            ReportAllCodeFailure(__LINE__, "CMainFrame::GetAllCode-获得窗口句柄错误");
            return false;
        }
        CKqChildFrame* pFrame = DYNAMIC_DOWNCAST(CKqChildFrame, pWnd);
        CViewCutPage* pPage = pFrame != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, pFrame->GetActiveCutPage()) : NULL;
        if (pPage == NULL || pPage->m_hWnd == NULL || !::IsWindow(pPage->m_hWnd))
            return false;
        pages.Add(pPage);
    }
    return true;
}

void DeletePackets(CPtrArray& packets)
{
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
    packets.RemoveAll();
}

} // namespace

int CMainFrame::GetAllCode()
{
    CPtrArray packets, stocks;
    CDWordArray lengths;
    try
    {
        CArray<CViewCutPage*, CViewCutPage*> pages;
        if (!CollectMappedPages(pages) || pages.GetSize() == 0)
            return 0;
        const BYTE cIndex = AdvanceRequestIndex(1);
        for (INT_PTR i = 0; i < pages.GetSize(); i++)
        {
            CViewCutPage* pPage = pages[i];
            short nLength = 0;
            StockEntry* pStock = NULL;
            BYTE* pPacket = MakeViewHostRequest(static_cast<CKqView*>(pPage), pPage, cIndex, nLength, &pStock);
            if (pPacket == NULL)
                continue;
            packets.Add(pPacket);
            lengths.Add((DWORD)nLength);
            stocks.Add(pStock);
        }
        const int nStocks = (int)stocks.GetSize();
        if (nStocks > 0 && g_pfnSubmitRequests != NULL)
            g_pfnSubmitRequests(cIndex, &packets, &lengths, &stocks, 1);
        // The submitter takes the packets it routes; the rest are ours.
        DeletePackets(packets);
        return nStocks;
    }
    catch (CException* pEx)
    {
        pEx->Delete();
        DeletePackets(packets);
        ReportAllCodeFailure(__LINE__, "CMainFrame::GetAllCode-处理意外");
        return 0;
    }
}

int CMainFrame::GetAllCodeArray(CPtrArray& stocks)
{
    try
    {
        CArray<CViewCutPage*, CViewCutPage*> pages;
        if (!CollectMappedPages(pages))
            return 0;
        for (INT_PTR i = 0; i < pages.GetSize(); i++)
            static_cast<CKqView*>(pages[i])->AppendCurrentStock(&stocks);
        return (int)stocks.GetSize();
    }
    catch (CException* pEx)
    {
        pEx->Delete();
        ReportAllCodeFailure(__LINE__, "CMainFrame::GetAllCode-处理意外");
        return 0;
    }
}
