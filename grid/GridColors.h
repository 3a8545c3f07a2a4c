// The display-settings colour and font items the grid draws with, by item id.
#pragma once
#include "fw/afxgdi.h"

class LineStyleItem;

enum
{
    GRIDCOLOR_BACKGROUND = 4,        // 背景
    GRIDCOLOR_RISE = 9,              // 上涨
    GRIDCOLOR_FALL = 10,             // 下跌
    GRIDCOLOR_FLAT = 11,             // 平盘
    GRIDCOLOR_HORZ_LINE = 78,        // 报表横线
    GRIDCOLOR_VERT_LINE = 79,        // 报表竖线
    GRIDCOLOR_HIGHLIGHT_BACK = 89,   // 加亮背景颜色
    GRIDCOLOR_HIGHLIGHT_TEXT = 90,   // 加亮前景颜色
    GRIDCOLOR_SORT_DESCENDING = 95,  // 报表降序加亮
    GRIDCOLOR_SORT_ASCENDING = 96,   // 报表升序加亮
    GRIDCOLOR_HEADING_TEXT = 125,    // 报表表头文本
    GRIDCOLOR_FIXED_TEXT = 126,      // 报表固定文本
    GRIDCOLOR_DYNAMIC_TEXT = 127,    // 报表动态文本
};

enum
{
    GRIDFONT_ITEM_FIXED_ROWS = 2005,     // 报表字段文本
    GRIDFONT_ITEM_FIXED_COLUMNS = 2006,  // 报表固定文本
    GRIDFONT_ITEM_DATA = 2007,           // 报表动态文本
    GRIDFONT_ITEM_CODE = 2019,           // 报价代码字体
    GRIDFONT_ITEM_BIG = 2024,            // 表格大字报价字体
};

// The item of the display settings, or null before the defaults are entered.
LineStyleItem* GridColorItem(int nItemId);
// Its colour; black without the item.
COLORREF GridColor(int nItemId);
// A pen of the item's line style (solid when it has none) and width; with
// bDotted a dotted pen of its width.
HPEN CreateGridLinePen(int nItemId, bool bDotted);
// The font of the item (the fallback font without one).
CFont* GridFont(int nItemId);
