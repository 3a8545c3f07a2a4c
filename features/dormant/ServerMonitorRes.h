// Resource ids of the server monitor, its chart windows and its interval
// dialog.
#pragma once

// The monitor "服务器数据监控".
#define IDD_SERVER_DATA           10205
#define IDC_SDM_TAB               10163
#define IDC_SDM_STATE             1003    // group box: the chosen point's time
#define IDC_SDM_RECEIVED          3001
#define IDC_SDM_SENT              3002
#define IDC_SDM_CPU               3003
#define IDC_SDM_CONNECTIONS       3004
#define IDC_SDM_TOTAL_MEMORY      3005
#define IDC_SDM_USED_MEMORY       3006
#define IDC_SDM_LEGEND1           3007
#define IDC_SDM_LEGEND2           3008
#define IDC_SDM_CHART_PLACE       3009    // hidden: the chart window takes its place
#define IDC_SDM_CHART             5485

// The monitor's toolbar and its commands.
#define IDR_SERVER_DATA_TOOLBAR   3012
#define ID_SDM_STATISTICS         3013
#define ID_SDM_POINTER            3014
#define ID_SDM_ZOOM_OUT           3015
#define ID_SDM_ZOOM_IN            3016
#define ID_SDM_RELOAD             33176

// The chart windows' cursors: dragging, and the two selecting modes.
#define IDC_SDM_CURSOR_DRAG       3017
#define IDC_SDM_CURSOR_MODE2      3018
#define IDC_SDM_CURSOR_MODE1      3019

// The interval dialog "后台数据统计显示".
#define IDD_SERVER_DATA_STAT      10206
#define IDC_SDS_INTERVAL          3010
#define IDC_SDS_SAVE              3011
