// What the page frame asks of its page views when it applies a wizard
// choice. The page views live in the chart library above this one, which
// installs these operations; while an operation is null the frame treats
// the view as one that cannot do it.
#pragma once
#include "fw/afxwin.h"
#include "base/StockInfoRecord.h"

struct WizardViewHooks
{
    // Copies the current-stock record of a cut page into *pOut; FALSE for a
    // view that is no cut page or has none.
    BOOL (*pfnGetStockRecord)(CWnd* pView, StockInfoRecord* pOut);
    // The security a cut page shows now: a table page's current row, a
    // chart page's security; null for a view that is no cut page or shows
    // none.
    StockEntry* (*pfnCurrentStock)(CWnd* pView);
    // Gives a page view a security record (the view host's SetStockInfo).
    void (*pfnSetStockInfo)(CWnd* pView, const StockInfoRecord* pRecord);
    // The cut page's open-report operation: a report parameter with a page
    // type (0: the quote board); non-zero when shown.
    int (*pfnOpenReport)(CWnd* pView, const StockInfoRecord* pRecord, int nPageType, int bRedraw);
    // The chart kind of the cut page's view host (3 trend, 4 and 5 K-line),
    // else 0.
    int (*pfnChartKind)(CWnd* pView);
    // Shows a security in a cut page (the frame opened for it); non-zero
    // when shown.
    int (*pfnShowStock)(CWnd* pView, StockEntry* pEntry);
    // The cut page's view host goes back one page (返回).
    void (*pfnGoBack)(CWnd* pView);
    // Starts the cut page's automatic page turn when it is off, stops it
    // when it runs.
    void (*pfnToggleAutoTurn)(CWnd* pView);
    // The page view that a panel view stands beside (the page of the docked
    // right panel, which is no page of its own); null for a view that is a
    // page itself.
    CWnd* (*pfnPageBeside)(CWnd* pView);
    // Shows an address in the information page view (its web view, the
    // address bar shown for 1); 0 for a view that is none.
    int (*pfnOpenInfoUrl)(CWnd* pView, LPCSTR lpszAddress, int nAddressBar);
};

extern WizardViewHooks g_wizardViewHooks;

// The page code of a cut page (its current record's first value: 96 the
// trend page of a security, 105 its technical analysis ...); 0 for a view
// without a record.
long PageCodeOfView(CWnd* pView);
