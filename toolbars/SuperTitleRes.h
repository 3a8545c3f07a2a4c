// Templates and control ids of the page title strip.
#pragma once

#define IDD_SUPER_TITLE            30844   // detail-table and information pages
#define IDD_SUPER_TITLE_ANALYSIS   30846   // report-analysis page

#define IDC_TITLE_TEXT_FRAME       10206   // hidden frame: the title text's extent
#define IDC_TITLE_MARKET           10220   // "市场"
#define IDC_TITLE_RANGE_TEXT       10221
#define IDC_TITLE_DATE             10222   // "日期"
#define IDC_TITLE_DATE_TEXT        10223
#define IDC_TITLE_ADD              10224   // "添加"
#define IDC_TITLE_INFO_TEXT        10225
#define IDC_TITLE_CHANGE_INDICATOR 10228   // "更改指标"
#define IDC_TITLE_BASE             10229   // "基准"
#define IDC_TITLE_SELECT           10237   // "选股"
#define IDC_TITLE_CLASS            10095   // "分类"

#define IDD_SUPER_TITLE_HOVER      30855   // the floating caption of a split pane
#define IDC_TITLE_TOOLBAR          1032    // its toolbar ("Tavlo-ControlBar")
#define IDC_TITLE_MENU_BUTTON      1201    // "菜单"
#define IDC_TITLE_CHART_BUTTON     1202    // "图表"
#define IDC_TITLE_WINDOW_BUTTON    1203    // "窗口"
