// InfoAdvanceHost: what the panes of the advanced information page ask of
// the page frame that holds them (the frame lives in the program layer, the
// panes here): the page's current security.
#pragma once
#include "fw/afxwin.h"

class StockEntry;

class InfoAdvanceHost
{
public:
    virtual ~InfoAdvanceHost() {}
    // The page's current security; never null once the market tables hold
    // "000001".
    virtual StockEntry* GetCurrentStock() = 0;
    // The view shown now in a pane (1, 2, 4 or 8), or null.
    virtual CWnd* GetPaneActiveView(int nPane) = 0;
    // A tab's view a pane has just brought forward: the data that only the
    // page asks for (the index's titles, a tree page's nodes) is asked for
    // it, once the page has asked for its panes the first time.
    virtual void RequestShownView(CWnd* pView) = 0;
};

// The host of a window: its parent frame when that is an advanced
// information frame, else null.
InfoAdvanceHost* FindInfoAdvanceHost(CWnd* pWnd);
