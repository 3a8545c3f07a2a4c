// Templates and controls of the data maintenance sheet's pages.
#pragma once

// Numbers the two page templates and their controls; 1006, 1007 and 1010 occur on both pages,
// which works because each page looks up controls in its own dialog.
#define IDD_DATA_BUILD              107
#define IDD_DATA_SETUP              108

// 生成数据
#define IDC_BUILD_LIST              1002
#define IDC_BUILD_ADD_STOCK         10101
#define IDC_BUILD_RESET             10301
// The data exchange binds this button as index 0, so it must stay ahead of the five-minute button
// in the template's group.
#define IDC_BUILD_KIND_DAY          1319
#define IDC_BUILD_KIND_MIN5         1320
#define IDC_BUILD_RANGE_MODE        1021
#define IDC_BUILD_DAYS_MODE         1022
#define IDC_BUILD_START             10108
#define IDC_BUILD_END               10109
#define IDC_BUILD_DAYS              1019
#define IDC_BUILD_DAYS_TEXT         1218
#define IDC_BUILD_OUTPUT            1006
#define IDC_BUILD_BROWSE            1010
#define IDC_BUILD_START_JOB         1007
#define IDC_BUILD_TO_OTHER          10110
#define IDC_BUILD_NOTE              1219

// 安装数据
#define IDC_SETUP_FORMAT            1005
#define IDC_SETUP_PATH              1006
#define IDC_SETUP_BROWSE            1010
#define IDC_SETUP_START_JOB         1007
#define IDC_SETUP_TEXT              10114
