// Handing the parts of a received packet to a window that takes them
// together as it took "PIM Comm Data" one by one, where the window is not
// (or not only) a registered listener.
#pragma once
#include "fw/afxwin.h"
#include "base/CommEventRecord.h"
#include "pages/CommDataListeners.h"

// Hands the window each part in order, with wParam, through its window
// procedure as the message would reach it, while it is still the same
// window object (only its address is compared once it may be gone). The
// number of parts handed.
int TakeCommDataPartsWhileWindow(CWnd* pWnd, WPARAM wParam, const CommEventRecord* pParts, int nParts);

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
