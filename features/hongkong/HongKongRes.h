// Resource ids of the Hong Kong options quote dialog "港股期权" and the
// broker queue dialog "经纪信息".
#pragma once

// Resources are found by number, so a value here can change only together with the template or
// control that bears it. Control ids have to be unique within one dialog, template ids among the
// dialogs.
#define IDD_HK_OPTIONS              30859
#define IDB_HK_OPTION_IMAGES        102
#define IDC_OPT_TABLE               1001
#define IDC_OPT_PUT_CAPTION         1002
#define IDC_OPT_CALL_CAPTION        1003
#define IDC_OPT_RULE                1004
#define IDC_OPT_UNDERLYING          1006
#define IDC_OPT_COLUMN_SET          1007
#define IDC_OPT_MONTH               1008
#define IDC_OPT_SHOW                1009
#define IDC_OPT_SELECT              10003
#define IDC_OPT_CATEGORY            10351

#define IDD_BROKER_LIST             10162
#define IDC_BROKER_SEAT             10036
#define IDC_BROKER_LOOKUP           10070
#define IDC_BROKER_BUY              10158
#define IDC_BROKER_SELL_LABEL       10186
#define IDC_BROKER_SEATS            10317
#define IDC_BROKER_NAME             10318
#define IDC_BROKER_SECOND_NAME      10319
#define IDC_BROKER_SELL             16134

// CStock2HKDlg passes this template both to its base constructor and to Create, and binds the list
// below to m_list.
#define IDD_STOCK_TO_HK             10272
#define IDC_STOCK_TO_HK_LIST        1205
