// What the navigation bar asks of the layers above it: the report
// library's market menu items and the page frame's show operation, which
// also keeps the program's one bar. The page frame's services install the
// show and forget hooks when they make the bar; the report library installs
// the market items at start-up. A null hook leaves its part out.
#pragma once
#include "fw/afxwin.h"

class CDlgToolBarNavigation;

struct NavigationBarHooks
{
    // Appends the sub-markets of a market class (0x1140: the second group
    // of the 0x1100 table) as items with their own commands; FALSE when
    // nothing was appended.
    BOOL (*pfnAppendMarketItems)(CMenu* pMenu, int nMarketClass);
    // Shows (5) or hides (0) the one bar, filling it on first show.
    void (*pfnShowBar)(int nShow);
    // The bar object is going: whoever keeps it forgets it.
    void (*pfnForgetBar)(CDlgToolBarNavigation* pBar);
};
extern NavigationBarHooks g_navigationBarHooks;
