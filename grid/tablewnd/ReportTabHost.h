// ReportTabHost: what a report table window and its report grid ask of the
// page view that owns them. The page views live above the grid library; a
// page view that hosts report tables implements this interface, and the
// table window finds it on its parent, the grid among its ancestors.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"

struct StockInfoRecord;

class ReportTabHost
{
public:
    virtual ~ReportTabHost() {}
    // The tab lines the page file stored (key=value), or null when the page
    // stores none; *pnIndex the tab index the page stored (-1 none).
    virtual CStringArray* GetSavedTabLines(int* pnIndex) = 0;
    // A page file gave the table window its tab lines and current tab: the
    // view keeps them for the table windows it makes later.
    virtual void StoreSavedTabLines(const CStringArray&, int) {}
    // Whether the view's host is laid out compactly (option bits 0x1000000).
    virtual BOOL IsCompactTableLayout() = 0;
    // Whether the view sits embedded in another page (no HTML report then).
    virtual BOOL IsEmbeddedTableView() = 0;
    // The view's current report, or null.
    virtual StockInfoRecord* GetHostStockInfo() = 0;
    // The view's title widget, repainted with the table; null when none.
    virtual CWnd* GetTitleWidget() { return NULL; }
    // The strip was pressed: the page frame reopens the view's page in its
    // current pane. The value is passed on.
    virtual int OnTableNotify(int) { return 0; }

    // --- What a report grid inside the view asks ---------------------------
    // Whether the view takes the stocks of the grid (a stock dragged out of
    // it, the grid's stock list); a page view does.
    virtual BOOL TakesGridStocks(CWnd* /*pGrid*/) { return TRUE; }
    // The view's context menu at a screen point: menu 0 is the view's own,
    // 31906 the one of a grid without data rows. No menu until the view
    // builds its menus.
    virtual void BuildContextMenu(UINT /*nMenu*/, int /*x*/, int /*y*/) {}
    // The view's security menu at a screen point (flags 0, no chart answer
    // for a grid). No menu until the view builds its menus.
    virtual void BuildStockMenu(DWORD /*dwFlags*/, int /*x*/, int /*y*/, void* /*pAnswer*/) {}
};
