// ReportGridHost: what a report grid asks of the page view that holds it:
// whether the view takes the grid's stocks, and the view's menus. The page
// views live above the grid library; a page view that builds these menus
// implements this interface, and the grid finds it among its ancestors.
// A page view without it takes the grid's stocks and shows no menu.
#pragma once
#include "fw/afxwin.h"

class ReportGridHost
{
public:
    virtual ~ReportGridHost() {}
    // Whether the view takes the stocks of the grid (a stock dragged out of
    // it, the grid's stock list).
    virtual BOOL TakesGridStocks(CWnd* /*pGrid*/) { return TRUE; }
    // The view's context menu at a screen point: menu 0 is the view's own,
    // 31906 the one of a grid without data rows.
    virtual void BuildContextMenu(UINT nMenu, int x, int y) = 0;
    // The view's security menu at a screen point (flags 0, no chart answer
    // for a grid).
    virtual void BuildStockMenu(DWORD dwFlags, int x, int y, void* pAnswer) = 0;
};
