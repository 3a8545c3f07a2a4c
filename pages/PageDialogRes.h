// Resource ids of the page definition dialog.
#pragma once

#define IDD_NEW_PAGE            10110
#define IDC_NP_NAME             10269
#define IDC_NP_ICON             10272
#define IDC_NP_HOTKEY           10151
#define IDC_NP_DESCRIPTION      10268
#define IDC_NP_NOT_OVERWRITABLE 10131
#define IDC_NP_NO_PANE_RESIZE   10132
#define IDC_NP_FIXED_TAB        10368
#define IDC_NP_OPTIONS          10369
#define IDC_NP_DELETE           3
#define IDI_NP_PAGE             10157
#define IDI_NP_SAVE_AS          10112
#define IDI_NP_OPEN             10113

// "请输入分析周期": the length of the multi-period chart
#define IDD_INPUT_MULTI_PERIOD  7109
#define IDC_MP_LENGTH           10036
#define IDC_MP_MINUTES          10353
#define IDC_MP_UNIT             10354
