// Resource ids of the page views: the menus whose items become the tabs of
// a quote page's bottom tab bar, and the commands of those items.
#pragma once

#define IDM_QUOTE_TREND_TABS 31907
#define IDM_QUOTE_INFO_TABS 31912

#define ID_TREND_SUB_NONE 28403      // 分时走势
#define ID_TREND_SUB_RATIO 28404     // 量比指标
#define ID_TREND_SUB_STRENGTH 28405  // 买卖力道
#define ID_PAGE_TREND_BOX 30013      // 分时走势 (the trend page of the security)
#define ID_PAGE_ANALYSIS_BOX 30012   // 技术分析
#define ID_PAGE_STOCK_INFO 30014     // 个股资料
#define ID_PAGE_WEB_F10 28696        // 网上F10
#define ID_PAGE_OWN_BLOCKS 30045     // 所属板块...
#define ID_PAGE_MEMO 29804           // 备忘录...
#define ID_PAGE_ADD_TO_BLOCK 29998   // 到板块...

#define IDD_DIALOG_SPLIT 30877       // the unit dialog of a split page
#define IDD_SRV_MANAGER 10198        // 后台系统管理/操作
