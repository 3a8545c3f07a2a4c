// What the page frame asks of its page views when it gathers their data
// requests or has them reload. The page views live in the chart library
// above this one, which installs these operations; while an operation is
// null the frame treats every view as one that cannot do it.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"

struct PageRequestHooks
{
    // The page view directly below the frame that holds the view; null when
    // the view is no page view.
    CWnd* (*pfnGetTopPageView)(CWnd* pView);
    // The panes of a split page (the top view's split tree, in order); the
    // list stays empty when the page is not split.
    void (*pfnGetSplitPanes)(CWnd* pTopView, CPtrArray& panes);
    // The view linked to a page view, or null.
    CWnd* (*pfnGetLinkedView)(CWnd* pView);
    // Asks a page view for its requests of the cycle: appends request
    // packets (new[] BYTE*) with their lengths and the StockEntry pointers to
    // register for pushing; the number of packets appended.
    int (*pfnGetViewRequests)(CWnd* pView, BYTE cIndex, CPtrArray& packets, CDWordArray& lengths,
                              CPtrArray& stocks);
    // The page view's own reload of its data.
    void (*pfnReloadView)(CWnd* pView);
    // Tells an active pane that its current stock must be shown again with
    // fresh data (the pane's reload notification, with redraw).
    void (*pfnNotifyReload)(CWnd* pView);
    // The report grid of the page view's table resets its columns with the
    // value; 0 when the view has no table or grid.
    int (*pfnResetGridColumns)(CWnd* pView, int nValue);
};

extern PageRequestHooks g_pageRequestHooks;
