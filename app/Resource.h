// Resource ids of Torqu.exe.
#pragma once
#define IDR_MAINFRAME 128
// The page templates' resource: the program holds no menu, icon or string
// of this id.
#define IDR_PAGE_TEMPLATE 129
// The main menus: the base 24100 plus the market class's offset (stocks 1,
// Hong Kong 2, futures and overseas 3, foreign exchange 5).
#define IDR_MAIN_MENU_BASE 24100
#define IDR_MAIN_MENU_STOCKS 24101
#define IDR_MAIN_MENU_HONGKONG 24102
#define IDR_MAIN_MENU_FUTURES 24103
#define IDR_MAIN_MENU_FOREX 24105
// Popups that are filled each time they open: their placeholder items.
#define ID_INFO_MENU 28513
#define ID_CUSTOM_MENU 28573
#define ID_FONT_SCHEMES 28878
#define ID_COLOR_SCHEMES 28879
#define ID_EXTERNAL_PROGRAMS 28902
#define ID_SERVICE_MENU 41122
#define IDS_VERSION_TEXT 136
#define IDI_PROGRAM 10111
// The program's own indicator formulas (UTF-8 text, app/res/Formulas.txt).
#define IDR_PROGRAM_FORMULAS 10195
#define IDD_AGREEMENT 9972
#define ID_TIP_OF_THE_DAY 30020   // 每日提示(&T)
#define IDC_AGREEMENT_TEXT 1309
#define IDS_CLIENT_TITLE_POSTFIX 26113
// Commands of the application.
#define ID_VIEW_AGREEMENT 30451
#define ID_HELP_TOPICS 30448
#define ID_NEW_QUOTE_WINDOW 57613
// The drawing toolbar: its toolbar resource (and bitmap), the command that
// shows and hides it, and the twenty line-tool commands it carries.
#define IDR_DRAW_TOOLBAR 10162
#define ID_DRAW_TOOLBAR 29797
// The price alarms' menu items (the page frame handles them).
#define IDM_ALARM_SWITCH 29812
#define IDM_ALARM_SETTINGS 29813
#define IDM_ALARM_LIST 29814
#define IDM_BLOCK_ADD_TO 29998
#define IDM_BLOCK_SETTINGS 30023
#define IDM_BLOCK_ARITHMETIC 29810
#define IDM_BLOCK_OWNERS 30045
#define IDM_SELECT_STOCK 29878
#define IDM_OVERLAY_STOCK 29879
#define ID_LINE_SPEED_RESISTANCE 30082
#define ID_LINE_GANN 30083
#define ID_LINE_SEGMENT 30084
#define ID_LINE_STRAIGHT 30085
#define ID_LINE_PARALLEL 30086
#define ID_LINE_GOLDEN 30087
#define ID_LINE_WAVE 30088
#define ID_LINE_PERCENT 30089
#define ID_LINE_REGRESSION 30090
#define ID_LINE_REGRESSION_BAND 30091
#define ID_LINE_REGRESSION_CHANNEL 30092
#define ID_LINE_CYCLE 30093
#define ID_LINE_FIBONACCI 30094
#define ID_LINE_RECTANGLE 30095
#define ID_LINE_ARC 30096
#define ID_LINE_HALF_ARC 30097
#define ID_LINE_TEXT 30098
#define ID_LINE_UP_ARROW 30099
#define ID_LINE_DOWN_ARROW 30100
#define ID_LINE_DELETE_ALL 30102
// The hidden command-image toolbar: pictures of the chart-type, zoom and
// move commands, for menus.
#define IDR_COMMAND_IMAGE_BAR 26151
#define ID_CHART_KLINE 28724
#define ID_CHART_CLOSE_LINE 28725
#define ID_CHART_OHLC 28726
#define ID_CHART_TOWER 28727
#define ID_VIEW_MOVE_LEFT 28742
#define ID_VIEW_MOVE_RIGHT 28743
#define ID_VIEW_ZOOM_IN 30042
#define ID_VIEW_ZOOM_OUT 30043
