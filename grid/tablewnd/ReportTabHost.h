// ReportTabHost: what a report table window asks of the page view that
// owns it. The page views live above the grid library; a page view that
// hosts report tables implements this interface, and the table window finds
// it on its parent.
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
};
