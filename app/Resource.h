// Resource ids of Torqu.exe.
#pragma once
#define IDR_MAINFRAME 128
// The page templates' resource: the program holds no menu, icon or string
// of this id.
#define IDR_PAGE_TEMPLATE 129
// The main menu of the stock markets (the base 24100 of the market menus).
#define IDR_MAIN_MENU_STOCKS 24101
#define IDS_VERSION_TEXT 136
#define IDI_PROGRAM 10111
#define IDD_AGREEMENT 9972
#define IDC_AGREEMENT_TEXT 1309
#define IDS_CLIENT_TITLE_POSTFIX 26113
// Commands of the application.
#define ID_VIEW_AGREEMENT 30451
#define ID_HELP_TOPICS 30448
#define ID_NEW_QUOTE_WINDOW 57613
