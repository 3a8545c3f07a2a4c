#include "pages/CommDataListeners.h"
#include "base/RegisteredMessages.h"

namespace {
// Kept to the end of the process (windows may go in exit routines).
CPtrArray& Listeners()
{
    static CPtrArray* s_pListeners = new CPtrArray;
    return *s_pListeners;
}
} // namespace

void AddCommDataListener(CWnd* pWnd)
{
    if (pWnd != NULL)
        Listeners().Add(pWnd);
}

int RemoveCommDataListener(CWnd* pWnd)
{
    CPtrArray& list = Listeners();
    if (pWnd == NULL || list.GetSize() == 0)
        return 0;
    int nRemoved = 0;
    for (INT_PTR i = list.GetSize() - 1; i >= 0; i--)
    {
        if (list[i] == pWnd)
        {
            list.RemoveAt(i);
            nRemoved++;
        }
    }
    return nRemoved;
}

void BroadcastCommData(WPARAM wParam, LPARAM lParam)
{
    CPtrArray& list = Listeners();
    // A listener may remove itself (or others) while it is called.
    for (INT_PTR i = list.GetSize() - 1; i >= 0; i--)
    {
        if (i >= list.GetSize())
            continue;
        CWnd* pWnd = (CWnd*)list[i];
        if (pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd))
            pWnd->SendMessage(g_nMsgCommData, wParam, lParam);
    }
}
