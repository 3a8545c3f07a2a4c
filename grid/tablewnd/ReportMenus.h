// The popup menus of the report pages: the ranking menu (entries of the
// profile's [排名菜单项目]), the block and market menu of the tab strip's
// buttons, and the sub-market items of the market menus. They only build
// and show menus; the commands go to the menu's owner.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"

// The ranking menu's insertion mode: the items go into an existing menu.
struct RankingMenuInsertion
{
    int nFirstCommand;   // first command id of the previous build
    int nPosition;       // insertion position, advanced per item
    CMenu* pMenu;        // the target menu
    int nItemCount;      // the menu's item count after the build
};

enum
{
    RANKING_MENU_BAR_EVERY = 20,        // first entries: a new column with a bar
    RANKING_MENU_BREAK_EVERY = 15,      // second entries: a new column
    BLOCK_MENU_SYSTEM = 26265,          // first command of the system blocks
    BLOCK_MENU_SYSTEM_LIMIT = 20,
    REPORT_MENU_FLAGS = 0x801,
};

BOOL PopupRankingMenu(int x, int y, CWnd* pOwner, RankingMenuInsertion* pInsertion);
BOOL PopupBlockTabMenu(int nMode, int x, int y, CWnd* pOwner, const CDWordArray* pMarketTypes,
                       const CDWordArray* pExclude, CString strTitle);
BOOL AppendSubMarketItems(CMenu* pMenu, int nMarketType, short nCheckedType, const CDWordArray* pExclude);
int AppendMarketMenus(CMenu* pMenu, int nMarketClass, BOOL bNewColumn, BOOL bSeparatorsBetween,
                      BOOL bLeadingSeparator);
// Makes the tab strip's market, block and ranking buttons open these menus
// (unless another handler is installed); the page frames fill their
// ranking popup and edit its items (27220) here.
void InstallReportStripMenus();
