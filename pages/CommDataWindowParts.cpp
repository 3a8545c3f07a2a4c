/*
 * Hands the parts of one packet to a single window in order, through its window procedure or
 * straight to its message handler, and counts those handed before the parts ran out or the window
 * went.
 */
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
    // The map entry holds the handler under a general type; the union reads it back as one taking
    // WPARAM and LPARAM.
    union MessageMapFunctions mmf;
    mmf.pfn = pEntry->pfn;
    return TakeCommDataPartsInFrame(pWnd, wParam, pParts, nParts, [&](const CommEventRecord& part) {
        (pWnd->*mmf.pfn_lwl)(wParam, (LPARAM)&part);
    });
}
