// Resource ids of the system settings sheet and its pages. A page's dialog
// template id is also its page id in the sheet; a parameter control's id is
// the code of the value option it edits.
#pragma once

// Pages, in the order of the sheet.
#define IDD_SET_COLOURS 130
#define IDD_SET_FONTS 30853
#define IDD_SET_BASIC 294
#define IDD_SET_ADVANCED 10102
#define IDD_SET_REALTIME 10161
#define IDD_SET_PROGRAMS 10020
#define IDD_SET_INDICATORS 30849
#define IDD_SET_COMBINATIONS 10091
#define IDD_SET_KEYBOARD 30851

// Basic parameters (dialog 294).
#define IDC_SET_PAGE_TURN 26165
#define IDC_SET_TIP_LINES 26175
#define IDC_SET_TIP_DELAY 26176
#define IDC_SET_MULTI_CHART 26187
#define IDC_SET_QUOTE_LINES 26188
#define IDC_SET_REPORT_LINES 26189
#define IDC_SET_FINANCE_LINES 26190
#define IDC_SET_WINDOW_STYLE 26194
#define IDC_SET_HIDE_TIP 26213
#define IDC_SET_HIDE_KEY 26228

// Advanced parameters (dialog 10102).
#define IDC_SET_DAYS 26170
#define IDC_SET_MINUTES 26172
#define IDC_SET_BIG_ORDER 26177
#define IDC_SET_SITE_TEST 26178
#define IDC_SET_LOCAL_DATA 26209
#define IDC_SET_CLOSE_PROMPT 26211
#define IDC_SET_AUTO_UPDATE 26212
#define IDC_SET_STATUS_STYLE 26214
#define IDC_SET_MULTI_TREND 26215

// Control-id ranges of the option kinds.
#define IDC_SET_EDIT_FIRST 26165
#define IDC_SET_EDIT_LAST 26185
#define IDC_SET_COMBO_FIRST 26186
#define IDC_SET_COMBO_LAST 26206
#define IDC_SET_CHECK_FIRST 26207
#define IDC_SET_CHECK_LAST 26227
#define IDC_SET_HOTKEY_FIRST 26228
#define IDC_SET_HOTKEY_LAST 26238

// The parameter pages reload their controls on this command.
#define ID_SET_RELOAD 1221

// The scheme pages (dialogs 130 and 30853).
#define IDC_SET_ITEMS 1005
#define IDC_SET_DELETE_SCHEME 1218
#define IDC_SET_SCHEMES 1219
#define IDC_SET_RESTORE 1221
#define IDC_SET_SAVE_SCHEME 1294
#define IDC_SET_SAVE_AS 10071

// The keyboard page (dialog 30851) and its key dialog (30852).
#define IDD_SET_KEY 30852
#define IDC_SET_KEY_DELETE 10057
#define IDC_SET_KEY_SAVE 10060
#define IDC_SET_KEY_SET 10070
#define IDC_SET_KEY_LIST 10158
#define IDC_SET_KEY_SAVE_AS 10213
#define IDC_SET_KEY_TEMPLATES 10219
#define IDC_SET_KEY_TITLE 10186
#define IDC_SET_KEY_HOTKEY 10036
#define IDC_SET_KEY_WIZARD 10037

// The external programs page (dialog 10020).
#define IDC_SET_PRG_ADD 10009
#define IDC_SET_PRG_PARAMETERS 10062
#define IDC_SET_PRG_DELETE 10071
#define IDC_SET_PRG_UP 10072
#define IDC_SET_PRG_DOWN 10073
#define IDC_SET_PRG_BROWSE 10074
#define IDC_SET_PRG_LIST 10140
#define IDC_SET_PRG_TITLE 10141
#define IDC_SET_PRG_COMMAND 10142
#define IDC_SET_PRG_FOLDER 10143
#define IDC_SET_PRG_IDENTIFIER 10144

// The frequent indicators page (dialog 30849).
#define IDC_SET_IND_ALL 10004
#define IDC_SET_IND_CHOSEN 10008
#define IDC_SET_IND_ADD 10009
#define IDC_SET_IND_UP 10010
#define IDC_SET_IND_DOWN 10011
#define IDC_SET_IND_ADD_ALL 10139
#define IDC_SET_IND_REMOVE 1218
#define IDC_SET_IND_REMOVE_ALL 1219

// The indicator combinations page (dialog 10091).
#define IDC_SET_CMB_DELETE 10057
#define IDC_SET_CMB_SAVE 10060
#define IDC_SET_CMB_ADD 10207
#define IDC_SET_CMB_UP 10208
#define IDC_SET_CMB_DOWN 10209
#define IDC_SET_CMB_REMOVE_ALL 10210
#define IDC_SET_CMB_LIST 10211
#define IDC_SET_CMB_REMOVE 10212
#define IDC_SET_CMB_SAVE_AS 10213
#define IDC_SET_CMB_NAMES 10219

// Index strip settings "指数条设置" (dialog 10166): one list and one
// "显示" box per strip.
#define IDD_INDEX_STRIP 10166
#define IDC_INDEX_LIST1 10158
#define IDC_INDEX_LIST2 16134
#define IDC_INDEX_LIST3 10317
#define IDC_INDEX_LIST4 33404
#define IDC_INDEX_SHOW1 10378
#define IDC_INDEX_SHOW2 33406
#define IDC_INDEX_SHOW3 10377
#define IDC_INDEX_SHOW4 33405
#define IDC_INDEX_INTERVAL 10036
#define IDC_INDEX_ADD 10066
#define IDC_INDEX_DELETE 10065

// User-defined keys page (dialog 10021).
#define IDD_USER_KEYS 10021
#define IDC_UK_TEMPLATES 10148
#define IDC_UK_GROUPS 10147
#define IDC_UK_COMMANDS 10146
#define IDC_UK_KEY 10151
#define IDC_UK_USAGE 10152
#define IDC_UK_DELETE_TEMPLATE 10145
#define IDC_UK_CLEAR_TEMPLATE 10153
#define IDC_UK_SAVE_AS 10144
#define IDC_UK_ADD_KEY 10149
#define IDC_UK_DELETE_KEY 10150

// User-defined formula column (dialog 10046).
#define IDD_CUSTOM_COLUMN 10046
#define IDC_CC_EDIT 10164
#define IDC_CC_COLUMN_NAME 10165
#define IDC_CC_FORMULA_NAME 10166

// Font list page (dialog 10001, its list 10001).
#define IDD_FONT_LIST 10001
#define IDC_FONT_LIST 10001
