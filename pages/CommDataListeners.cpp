#include "pages/CommDataListeners.h"
#include "base/RegisteredMessages.h"
#include <vector>

namespace {
// Kept to the end of the process (windows may go in exit routines): the
// windows, and beside each the interface through which it takes the parts
// of a packet together (NULL: one message a part).
struct ListenerList
{
    CPtrArray windows;
    CPtrArray batches;
    int nBatchListeners = 0;
};

ListenerList& Listeners()
{
    static ListenerList* s_pListeners = new ListenerList;
    return *s_pListeners;
}

bool IsLiveWindow(const CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
}
} // namespace

void AddCommDataListener(CWnd* pWnd)
{
    AddCommDataListener(pWnd, NULL);
}

void AddCommDataListener(CWnd* pWnd, ICommDataBatchListener* pBatch)
{
    if (pWnd == NULL)
        return;
    ListenerList& list = Listeners();
    list.windows.Add(pWnd);
    list.batches.Add(pBatch);
    if (pBatch != NULL)
        list.nBatchListeners++;
}

int RemoveCommDataListener(CWnd* pWnd)
{
    ListenerList& list = Listeners();
    if (pWnd == NULL || list.windows.GetSize() == 0)
        return 0;
    int nRemoved = 0;
    for (INT_PTR i = list.windows.GetSize() - 1; i >= 0; i--)
    {
        if (list.windows[i] == pWnd)
        {
            if (list.batches[i] != NULL)
                list.nBatchListeners--;
            list.windows.RemoveAt(i);
            list.batches.RemoveAt(i);
            nRemoved++;
        }
    }
    return nRemoved;
}

BOOL IsCommDataListener(const CWnd* pWnd)
{
    const CPtrArray& windows = Listeners().windows;
    for (INT_PTR i = 0; pWnd != NULL && i < windows.GetSize(); i++)
        if (windows[i] == pWnd)
            return TRUE;
    return FALSE;
}

void BroadcastCommData(WPARAM wParam, LPARAM lParam)
{
    ListenerList& list = Listeners();
    // A listener may remove itself (or others) while it is called.
    for (INT_PTR i = list.windows.GetSize() - 1; i >= 0; i--)
    {
        if (i >= list.windows.GetSize() || list.batches[i] != NULL)
            continue;
        CWnd* pWnd = (CWnd*)list.windows[i];
        if (IsLiveWindow(pWnd))
            pWnd->SendMessage(g_nMsgCommData, wParam, lParam);
    }
}

BOOL HasCommDataBatchListeners()
{
    return Listeners().nBatchListeners > 0;
}

void BroadcastCommDataParts(const CommEventRecord* pParts, int nParts)
{
    ListenerList& list = Listeners();
    if (pParts == NULL || nParts <= 0 || list.nBatchListeners == 0)
        return;
    // The listeners as they are now, the last added first: a listener may
    // remove itself or others while it is called, and one that is no
    // longer listed is not called; one added meanwhile waits for the next
    // packet.
    struct Entry
    {
        CWnd* pWnd;
        ICommDataBatchListener* pBatch;
    };
    std::vector<Entry> entries;
    entries.reserve((size_t)list.nBatchListeners);
    for (INT_PTR i = list.windows.GetSize() - 1; i >= 0; i--)
        if (list.batches[i] != NULL)
            entries.push_back(Entry{ (CWnd*)list.windows[i], (ICommDataBatchListener*)list.batches[i] });
    for (const Entry& entry : entries)
    {
        bool bListed = false;
        for (INT_PTR i = 0; i < list.windows.GetSize() && !bListed; i++)
            bListed = list.windows[i] == entry.pWnd && list.batches[i] == entry.pBatch;
        if (bListed && IsLiveWindow(entry.pWnd))
            entry.pBatch->OnCommDataParts(pParts, nParts);
    }
}
