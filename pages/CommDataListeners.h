// The program-wide list of listener windows: every answer that the page
// frames fan out reaches them with "PIM Comm Data", or, for a listener that
// takes the parts of an answer together, through its ICommDataBatchListener
// once per received packet. Used on the UI thread only; not locked.
#pragma once
#include "fw/afxwin.h"
#include "base/CommEventRecord.h"

// A listener that takes the parts of one received packet together: the
// parts of a composite in their order, each with the record that "PIM Comm
// Data" would have carried. A listener that goes away while it takes them
// stops there (IsCommDataListener tells it).
class ICommDataBatchListener
{
public:
    virtual void OnCommDataParts(const CommEventRecord* pParts, int nParts) = 0;
    // The parts as a page frame hands them to its views, with the wParam
    // that "PIM Comm Data" would have carried to them (1: they came on
    // another link than the quote link); by default OnCommDataParts.
    virtual void OnViewCommDataParts(WPARAM wParam, const CommEventRecord* pParts, int nParts)
    {
        (void)wParam;
        OnCommDataParts(pParts, nParts);
    }

protected:
    ~ICommDataBatchListener() {}
};

// Appends the window (null: ignored). A window added twice is called twice.
void AddCommDataListener(CWnd* pWnd);
// Appends the window as one that takes the parts together through pBatch
// (null: as AddCommDataListener). Such a window gets no "PIM Comm Data"
// from BroadcastCommData.
void AddCommDataListener(CWnd* pWnd, ICommDataBatchListener* pBatch);
// Removes every occurrence of the window, scanning from the last entry;
// the number removed (0 for a null window or an empty list).
int RemoveCommDataListener(CWnd* pWnd);
// Whether the window is listed.
BOOL IsCommDataListener(const CWnd* pWnd);
// How many entries have been removed so far (a listener that sees it
// unchanged knows that it is still listed).
ULONG CommDataListenerRemovals();
// Sends "PIM Comm Data" with wParam and lParam to every listener that is
// still a window and takes its parts one by one, the last added first. A
// listener may remove itself or others while it is called: every entry
// listed when the broadcast starts and still listed when its turn comes is
// called once; one added meanwhile waits for the next broadcast.
void BroadcastCommData(WPARAM wParam, LPARAM lParam);
// Whether any listener takes its parts together.
BOOL HasCommDataBatchListeners();
// Whether any listener takes "PIM Comm Data" one part at a time.
BOOL HasCommDataPartListeners();
// Hands the parts to every listener that takes them together and is still
// a window, the last added first (nothing for no parts); a listener going
// or coming meanwhile is taken as by BroadcastCommData.
void BroadcastCommDataParts(const CommEventRecord* pParts, int nParts);

// For a listener that takes the parts together as it took "PIM Comm Data":
// hands it each part in order, with wParam 0, through its window procedure
// as the message would have reached it, while the window is still listed
// and still a window. The window must stay listed until it is destroyed.
void TakeCommDataParts(CWnd* pWnd, const CommEventRecord* pParts, int nParts);
