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
    // The page view's notification (code, argument); 0 when the view does
    // nothing with the code. PAGE_NOTIFY_RETAKE_STOCK: a view whose record
    // names a security it does not show (the stock tables did not know it
    // when the view showed the record: no page, or a page of the stand-in
    // entry) shows it once the tables know it; 1 when it did so now.
    int (*pfnNotifyView)(CWnd* pView, int nCode, LPARAM lParam);
    // The report table window of the page view opens its report again with
    // its own report parameter (no reload value, redraw); 0 without a table
    // or a parameter.
    int (*pfnReopenReport)(CWnd* pView);
    // The state word of the page view's chart host (0x8000 pan mode ...);
    // 0 for a view that is no page view.
    int (*pfnGetViewState)(CWnd* pView);
    // The page views a page view lists (the panes of its page, in order);
    // the list stays empty for a view that is no page view.
    void (*pfnListPageViews)(CWnd* pView, CPtrArray& views);
    // The page view's page refresh (colours, fonts, layout, repaint).
    void (*pfnRefreshView)(CWnd* pView);
    // The page view's notification of "Compile Update Data" (a, b): with a
    // the message's number (or the one below it) a K-line page derives its
    // bars again (the ex-rights events changed); then the page refresh.
    void (*pfnNotifyUpdate)(CWnd* pView, int a, int b);
};

enum
{
    PAGE_NOTIFY_RETAKE_STOCK = 28704,
};

extern PageRequestHooks g_pageRequestHooks;
