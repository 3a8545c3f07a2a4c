// The market menus: the futures menu (the sub-markets the server delivered
// in the futures market table, the futures market itself and the user's
// own futures classes, section "@期货特别分类@" of UsrDefblock.def) and the
// market menu (every sub-market with stocks, by market class).
#pragma once
#include "fw/afxwin.h"

enum
{
    FUTURES_MENU_COMMAND = 30036,
    MARKET_MENU_COMMAND = 30037,
    MARKET_MENU_FIXED_ITEMS = 3,
    FUTURES_MARKET_COMMAND = 26576,
};

// Rebuilds the futures part of the item's menu (see above): the items that
// the previous call put at the top of that menu go first. Without a futures table the menu stays as
// it is (0); a table without sub-markets shows "服务端不支持期货数据源". 0
// without a menu.
int BuildFuturesMenu(CCmdUI* pItem);

// Appends to the menu one item per sub-market with stocks of every market
// table of the class (its name and menu command): with bNewColumn the
// first item starts a new column with a bar, else with bLeading a
// separator comes first; with bSeparators a separator follows each market
// that added items, except the last. A class without tables appends "无"
// (command 0) and gives 0; else the number of items appended, separators
// included.
int FillMarketClassMenu(CMenu* pMenu, int nClass, int bNewColumn, int bSeparators, int bLeading);
// Rebuilds the market menu from its fourth item on: classes 0x1000,
// 0x2000, 0x4000, 0x5000 and 0x8000 in this order.
void BuildMarketMenus(CCmdUI* pItem);
