// CKqDataLink: the channel through which a view hands communication events
// to a chart object. CKqBase carries it as its second interface.
#pragma once
#include "fw/afx.h"

class CKqView;
struct CommEventRecord;

class CKqDataLink
{
public:
    virtual ~CKqDataLink() {}
    // The object's view; may be null.
    virtual CKqView* GetView() = 0;
    // Four-argument queries: hand the event and host on to OnQuoteData, -1.
    virtual int QueryLinkA(int nA, CommEventRecord* pEvent, CKqView* pHost, int nB) = 0;
    virtual int QueryLinkB(int nA, CommEventRecord* pEvent, CKqView* pHost, int nB) = 0;
    // Every communication event of the view, with the view as host.
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost) = 0;
    virtual void OnLinkNotify(WPARAM wParam, LPARAM lParam) = 0;
};
