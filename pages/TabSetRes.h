// Resource ids of the report tab set dialogs and the category menu of the
// tab strip's 设置 button.
#pragma once

#define IDD_TAB_MANAGE_SET      30863
#define IDC_TS_TREE             10305
#define IDC_TS_LIST             10366
#define IDC_TS_CATEGORY         10367
#define IDC_TS_ADD              10009
#define IDC_TS_ADD_ALL          10139
#define IDC_TS_DELETE           1218
#define IDC_TS_DELETE_ALL       1219
#define IDC_TS_UP               10010
#define IDC_TS_DOWN             10011
#define IDC_TS_PROPERTY         10005
#define IDC_TS_RESTORE          10417
#define IDC_TS_NEW              10418

#define IDD_TAB_PROPERTY_SET    30868
#define IDC_TP_PAGE_FLAG        10008
#define IDC_TP_MARKET           10407
#define IDC_TP_POPUP_MENU       10010

#define IDD_NEW_TAB             10282
#define IDC_NT_NAME             10419

#define IDR_TAB_SETUP_MENU      10281
#define ID_TAB_SETUP            27881
