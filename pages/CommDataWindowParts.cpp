#include "pages/CommDataWindowParts.h"
#include "base/RegisteredMessages.h"
#include "fw/WndWatch.h"
#include "fw/MessageMapCache.h"

int TakeCommDataPartsWhileWindow(CWnd* pWnd, WPARAM wParam, const CommEventRecord* pParts, int nParts)
{
    CWndWatch watch(pWnd);
    int nTaken = 0;
    for (; nTaken < nParts && watch.IsSame(); nTaken++)
        AfxCallWndProc(pWnd, watch.GetHwnd(), g_nMsgCommData, wParam, (LPARAM)&pParts[nTaken]);
    return nTaken;
}

int TakeCommDataPartsByEntry(CWnd* pWnd, const AFX_MSGMAP_ENTRY* pEntry, WPARAM wParam, const CommEventRecord* pParts,
                             int nParts)
{
    if (pEntry == NULL)
        return TakeCommDataPartsWhileWindow(pWnd, wParam, pParts, nParts);
    union MessageMapFunctions mmf;
    mmf.pfn = pEntry->pfn;
    CWndWatch watch(pWnd);
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    // Calls nest: each sent message puts back the state it found, so the
    // frame is set once and only the part changes from one to the next.
    const MSG oldState = pThreadState->m_lastSentMsg;
    pThreadState->m_lastSentMsg.hwnd = watch.GetHwnd();
    pThreadState->m_lastSentMsg.message = g_nMsgCommData;
    pThreadState->m_lastSentMsg.wParam = wParam;
    int nTaken = 0;
    for (; nTaken < nParts && watch.IsSame(); nTaken++)
    {
        const LPARAM lParam = (LPARAM)&pParts[nTaken];
        pThreadState->m_lastSentMsg.lParam = lParam;
        try
        {
            (pWnd->*mmf.pfn_lwl)(wParam, lParam);
        }
        catch (CException* e)
        {
            AfxProcessWndProcException(e, &pThreadState->m_lastSentMsg);
            e->Delete();
            // The exception left the state where it was thrown.
            pThreadState->m_lastSentMsg.hwnd = watch.GetHwnd();
            pThreadState->m_lastSentMsg.message = g_nMsgCommData;
            pThreadState->m_lastSentMsg.wParam = wParam;
        }
    }
    pThreadState->m_lastSentMsg = oldState;
    return nTaken;
}
