// The navigation bar's market items: the report menus' sub-markets.
#include "grid/tablewnd/NavigationMarketItems.h"
#include "grid/tablewnd/ReportMenus.h"
#include "toolbars/NavigationBarHooks.h"

namespace {

BOOL AppendMarketItems(CMenu* pMenu, int nMarketClass)
{
    return AppendSubMarketItems(pMenu, nMarketClass, -1, NULL);
}

} // namespace

void InstallNavigationMarketItems()
{
    g_navigationBarHooks.pfnAppendMarketItems = &AppendMarketItems;
}
