// Resource ids of the 系统选股 window.
#pragma once

#define IDD_SERVER_SCREENING 30866
#define IDC_SCR_CLOSE 2
#define IDC_SCR_TREND 3
#define IDC_SCR_TECH 4
#define IDC_SCR_RESULTS 1037
#define IDC_SCR_CONDITIONS 1038
#define IDC_SCR_GROUPS 1100
#define IDC_SCR_TREE 10306
#define IDC_SCR_EXPLAIN 10408
#define IDC_SCR_DESCRIPTION 10409
