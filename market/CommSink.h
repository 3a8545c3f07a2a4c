// CCommSink: the receiver of a connection manager's link events. The page
// frame derives from it: OnMarketLinkEvent takes the events of the links of
// server kinds 1, 2, 4, 5 and 6, OnInfoLinkEvent those of kind 3; an event
// of a link that no entry knows goes to both. Reconnect is the one
// operation implemented here; the others do nothing and return 0.
#pragma once
#include "fw/afx.h"
#include "base/CommEventRecord.h"

class CCommSink
{
public:
    // Reconnects the program-wide manager's link of the kind with the kind's
    // current server (after disconnecting every link when asked); nothing
    // without an entry or link, or while the prerequisite link is down.
    // Returns the connect result, 0 when nothing was done.
    virtual int Reconnect(int nKind, int nIgnored, BOOL bDisconnectAll);
    virtual int OnMarketLinkEvent(WPARAM wParam, CommEventRecord* pRecord);
    virtual int OnInfoLinkEvent(WPARAM wParam, CommEventRecord* pRecord);
    // Left to the receiver; the manager never calls them.
    virtual int OnCommUser1(WPARAM wParam, LPARAM lParam);
    virtual int OnCommUser2(WPARAM wParam, LPARAM lParam);
    virtual int OnCommUser3(WPARAM wParam, LPARAM lParam);
    virtual ~CCommSink() {}
};
