#include "pages/CommDataWindowParts.h"
#include "base/RegisteredMessages.h"
#include "fw/WndWatch.h"

int TakeCommDataPartsWhileWindow(CWnd* pWnd, WPARAM wParam, const CommEventRecord* pParts, int nParts)
{
    CWndWatch watch(pWnd);
    int nTaken = 0;
    for (; nTaken < nParts && watch.IsSame(); nTaken++)
        AfxCallWndProc(pWnd, watch.GetHwnd(), g_nMsgCommData, wParam, (LPARAM)&pParts[nTaken]);
    return nTaken;
}
