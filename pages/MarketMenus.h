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

enum
{
    RANKING_POPUP_COMMAND = 30047,       // the ranking items' popup
    SHSZ_RANKING_POPUP_COMMAND = 30048,  // 沪深综合排名
    HK_RANKING_POPUP_COMMAND = 30049,    // 港股综合排名
    COMPREHENSIVE_RANKING_OFFSET = 471,  // sub-market command + 471: its comprehensive ranking
    INDICATOR_LIST_FIRST = 28775,        // 趋势指标, 摆动指标, 量仓指标
};

// The comprehensive ranking menu of a market pair: every item of the popup
// goes; then, when both tables of the pair (Hong Kong 0x2100 and 0x2200,
// else Shanghai 0x1100 and Shenzhen 0x1200) exist with a sub-market
// between them, one item per sub-market with a name and stocks (the name,
// its command + 471), a separator after the first table's items in the
// Hong Kong menu. The number of items made.
int BuildHongKongMarketMenus(CMenu* pPopup, BOOL bHongKong);
// 30049's popup: one item per named sub-market of the Hong Kong tables
// 0x2100 then 0x2200, with the sub-market's own command; the number made.
int BuildHkSubMarketMenu(CMenu* pMenu);
// The popup of a drop-down button: for 趋势指标, 摆动指标 and 量仓指标
// (28775-28777) one item per key of that section of Setting\TechList.ini
// with a value, "key<Tab>value", numbered from 1 in the file's order; for
// 30049 the Hong Kong sub-markets (BuildHkSubMarketMenu). The number of
// items made.
int BuildIndicatorListMenu(CMenu* pMenu, UINT nButton);
// The classification popup of a market class (沪深分类 0x1000, 港股分类
// 0x2000, 期货分类 0x4000, 外盘报价 0x5000, 外汇分类 0x8000): every item
// goes; then the sub-markets of its tables, a separator between markets
// (none for 0x5000). The number of items made.
int BuildClassificationMenu(CMenu* pPopup, WORD wClass);
