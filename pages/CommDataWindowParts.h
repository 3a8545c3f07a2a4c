// Handing the parts of a received packet to a window that takes them
// together as it took "PIM Comm Data" one by one, where the window is not
// (or not only) a registered listener.
#pragma once
#include "fw/afxwin.h"
#include "base/CommEventRecord.h"
#include "pages/CommDataListeners.h"
#include "base/RegisteredMessages.h"
#include "fw/WndWatch.h"

// Hands the window each part in order, with wParam, through its window
// procedure as the message would reach it, while it is still the same
// window object (only its address is compared once it may be gone). The
// number of parts handed.
int TakeCommDataPartsWhileWindow(CWnd* pWnd, WPARAM wParam, const CommEventRecord* pParts, int nParts);

// The same for a window whose class takes the message through CWnd's
// window procedure (no WindowProc of its own), without going through it for
// each part: the handler its message map gives "PIM Comm Data" (pEntry, as
// the window object's map gives it; looked up once for all the parts) is
// called straight, each part in the frame the window procedure gives a
// sent message: the part's is the thread's current message, and an
// exception of its handling is dealt with as there, the next part taken
// all the same. Without an entry, as TakeCommDataPartsWhileWindow.
int TakeCommDataPartsByEntry(CWnd* pWnd, const AFX_MSGMAP_ENTRY* pEntry, WPARAM wParam, const CommEventRecord* pParts,
                             int nParts);

// The frame in which TakeCommDataPartsByEntry hands each part: take(part)
// is called for each part in order while the window is the same, the
// part's "PIM Comm Data" being the thread's current message, an exception
// of its handling dealt with as the window procedure does. For a window
// whose handler of the message is known to come to take(part). The number
// of parts handed.
template <class Take>
int TakeCommDataPartsInFrame(CWnd* pWnd, WPARAM wParam, const CommEventRecord* pParts, int nParts, Take take)
{
    CWndWatch watch(pWnd);
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    // Calls nest: each sent message puts back the state it found, so the
    // frame is set once and only the part changes from one to the next.
    const MSG oldState = pThreadState->m_lastSentMsg;
    MSG& current = pThreadState->m_lastSentMsg;
    current.hwnd = watch.GetHwnd();
    current.message = g_nMsgCommData;
    current.wParam = wParam;
    int nTaken = 0;
    for (; nTaken < nParts && watch.IsSame(); nTaken++)
    {
        current.lParam = (LPARAM)&pParts[nTaken];
        try
        {
            take(pParts[nTaken]);
        }
        catch (CException* e)
        {
            AfxProcessWndProcException(e, &current);
            e->Delete();
            // The exception left the state where it was thrown.
            current.hwnd = watch.GetHwnd();
            current.message = g_nMsgCommData;
            current.wParam = wParam;
        }
    }
    pThreadState->m_lastSentMsg = oldState;
    return nTaken;
}

// For a window class T that takes a packet's parts as its own "PIM Comm
// Data", one after another, while it is the same window: it keeps no
// answer of a packet waiting on others.
template <class T>
class TWindowCommDataParts : public ICommDataBatchListener
{
public:
    void OnViewCommDataParts(WPARAM wParam, const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataPartsWhileWindow(static_cast<T*>(this), wParam, pParts, nParts);
    }
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataPartsWhileWindow(static_cast<T*>(this), 0, pParts, nParts);
    }

protected:
    ~TWindowCommDataParts() {}
};
