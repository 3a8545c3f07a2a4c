#include "pages/CommDataListeners.h"
#include "base/RegisteredMessages.h"

namespace {
// Where a broadcast stands in the list: the entry it called last. Entries
// removed below it move it down with them, so that the walk neither calls
// an entry twice nor skips one. Broadcasts may nest (a listener may cause
// another): each walk links to the one it runs inside.
struct Walk
{
    INT_PTR nAt;
    Walk* pOuter;
};

// Kept to the end of the process (windows may go in exit routines): the
// windows, and beside each the interface through which it takes the parts
// of a packet together (NULL: one message a part); the walks under way.
struct ListenerList
{
    CPtrArray windows;
    CPtrArray batches;
    int nBatchListeners = 0;
    Walk* pWalks = NULL;
    ULONG nRemovals = 0;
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

// Calls pfnCall for every entry listed when the walk starts, the last
// added first: an entry removed meanwhile is not called, one added
// meanwhile waits for the next broadcast. The walk is unlinked also when a
// listener throws.
template <class Fn> void WalkListeners(ListenerList& list, Fn pfnCall)
{
    struct Scope
    {
        ListenerList& list;
        Walk walk;
        Scope(ListenerList& l) : list(l), walk{ l.windows.GetSize(), l.pWalks } { list.pWalks = &walk; }
        ~Scope() { list.pWalks = walk.pOuter; }
    } scope(list);
    Walk& walk = scope.walk;
    while (--walk.nAt >= 0)
        pfnCall(walk.nAt);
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
            for (Walk* pWalk = list.pWalks; pWalk != NULL; pWalk = pWalk->pOuter)
                if (i < pWalk->nAt)
                    pWalk->nAt--;
        }
    }
    list.nRemovals += (ULONG)nRemoved;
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
    if (list.windows.GetSize() == list.nBatchListeners)
        return;
    // A listener may remove itself or others while it is called.
    WalkListeners(list, [&](INT_PTR i) {
        if (list.batches[i] != NULL)
            return;
        CWnd* pWnd = (CWnd*)list.windows[i];
        if (IsLiveWindow(pWnd))
            pWnd->SendMessage(g_nMsgCommData, wParam, lParam);
    });
}

BOOL HasCommDataBatchListeners()
{
    return Listeners().nBatchListeners > 0;
}

BOOL HasCommDataPartListeners()
{
    const ListenerList& list = Listeners();
    return list.windows.GetSize() > list.nBatchListeners;
}

void BroadcastCommDataParts(const CommEventRecord* pParts, int nParts)
{
    ListenerList& list = Listeners();
    if (pParts == NULL || nParts <= 0 || list.nBatchListeners == 0)
        return;
    WalkListeners(list, [&](INT_PTR i) {
        ICommDataBatchListener* pBatch = (ICommDataBatchListener*)list.batches[i];
        if (pBatch != NULL && IsLiveWindow((CWnd*)list.windows[i]))
            pBatch->OnCommDataParts(pParts, nParts);
    });
}

ULONG CommDataListenerRemovals()
{
    return Listeners().nRemovals;
}

void TakeCommDataParts(CWnd* pWnd, const CommEventRecord* pParts, int nParts)
{
    ULONG nRemovals = CommDataListenerRemovals();
    for (int i = 0; i < nParts; i++)
    {
        if (i > 0 && CommDataListenerRemovals() != nRemovals)
        {
            // The object may be gone with its entry: only its address is
            // compared until it is known to be listed.
            if (!IsCommDataListener(pWnd))
                return;
            nRemovals = CommDataListenerRemovals();
        }
        if (!IsLiveWindow(pWnd))
            return;
        AfxCallWndProc(pWnd, pWnd->m_hWnd, g_nMsgCommData, 0, (LPARAM)&pParts[i]);
    }
}
