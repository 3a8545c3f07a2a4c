#include "pages/CommDataWindowParts.h"
#include "base/RegisteredMessages.h"

int TakeCommDataPartsWhileWindow(CWnd* pWnd, WPARAM wParam, const CommEventRecord* pParts, int nParts)
{
    const HWND hWnd = pWnd != NULL ? pWnd->m_hWnd : NULL;
    int nTaken = 0;
    for (; nTaken < nParts && hWnd != NULL; nTaken++)
    {
        if (CWnd::FromHandlePermanent(hWnd) != pWnd || !::IsWindow(hWnd))
            break;
        AfxCallWndProc(pWnd, hWnd, g_nMsgCommData, wParam, (LPARAM)&pParts[nTaken]);
    }
    return nTaken;
}
