// What the page frame's menu update reads of a page view: the kind of the
// page its view host shows, whether it has a current figure, whether its
// pages turn by themselves, the automatic paging of a table page's report
// grid, its period, whether its chart pans and its grid shows the big quote
// font; the page's own fill of the indicator-combination and multi-day
// trend menus. The page views live in the chart library above this one,
// which installs these operations; while one is null the frame reads the
// view as a page without that state.
#pragma once
#include "fw/afxwin.h"

enum
{
    PAGE_KIND_NONE = -1,          // no view host, or the operation is missing
    AUTO_PAGE_MODE_NO_GRID = -2,  // the page has no report grid
};

struct PageStateHooks
{
    // The page kind of the view host (3 trend, 4 and 5 K-line, 15 ...).
    int (*pfnPageKind)(CWnd* pView);
    // The view host shows a page (its current figure).
    BOOL (*pfnHasCurrentFigure)(CWnd* pView);
    // The page turns its pages by itself (自动换页 runs).
    BOOL (*pfnIsAutoTurning)(CWnd* pView);
    // The report grid's automatic paging mode (-1 off, 0-3 the direction);
    // AUTO_PAGE_MODE_NO_GRID without a grid.
    int (*pfnAutoPageMode)(CWnd* pView);
    // The view host's period index (1-10 the periods of the K-line pages).
    int (*pfnPeriodIndex)(CWnd* pView);
    // The view host's chart page is in pan mode (its style 0x8000).
    BOOL (*pfnIsPanning)(CWnd* pView);
    // The report grid of the page shows the big quote font (its style bit
    // 0x100000).
    BOOL (*pfnUsesBigQuoteFont)(CWnd* pView);
    // Appends the page's stored indicator combinations to the menu.
    void (*pfnAppendStoredLayouts)(CWnd* pView, CMenu* pMenu);
    // The page's multi-day trend menu operation on the menu (the trend
    // page's day items).
    void (*pfnCheckTrendMenu)(CWnd* pView, CMenu* pMenu);
};

extern PageStateHooks g_pageStateHooks;
