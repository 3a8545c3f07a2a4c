// The navigation bar's "系统分类" folder lists the sub-markets of the
// report pages' market menus.
#pragma once

// Installs the report menus' sub-market items as the navigation bar's
// market items (called at start-up).
void InstallNavigationMarketItems();
