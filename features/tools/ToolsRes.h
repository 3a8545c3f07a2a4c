// Resource ids of the user tools' dialogs.
#pragma once

// The memo book "备忘录浏览器".
#define IDD_MEMO_BOOK          10093
// The placeholder and its editor have different ids, so a lookup by id can tell one from the
// other.
#define IDC_MEMO_TITLE_PLACE   2001    // the title editor (512) takes its place
#define IDC_MEMO_CONTENT_PLACE 10260   // the content editor (256) takes its place
#define IDC_MEMO_DATE          10259
// 10158 is also IDC_PL_LIST in the profit-and-loss dialog. Control ids need to be unique only
// within one dialog, so look them up through the right window.
#define IDC_MEMO_LIST          10158
#define IDC_MEMO_STOCKS        10264
#define IDC_MEMO_SAVE          10241
#define IDC_MEMO_NEW           10191
#define IDC_MEMO_DELETE        10190
#define IDC_MEMO_PREV          10193
#define IDC_MEMO_NEXT          10194
#define IDC_MEMO_MORE          10261
// These two numbers lie well below the ids of the memo book's other controls, so a new control
// there must avoid 256 and 512 too.
#define IDC_MEMO_CONTENT       256
#define IDC_MEMO_TITLE         512

// The futures calculator "期货计算器" and its fee-rate settings "费率设置".
#define IDD_FUTURES_CALC       10186
#define IDC_FC_OPEN            10342
#define IDC_FC_CLOSE           10343
#define IDC_FC_HANDS           10344
#define IDC_FC_OPEN_MARGIN     10325
#define IDC_FC_CLOSE_MARGIN    10326
#define IDC_FC_FEES            10327
#define IDC_FC_OPEN_TOTAL      10328
#define IDC_FC_CLOSE_TOTAL     10329
#define IDC_FC_NET             10330
#define IDC_FC_NET_RATE        10331
#define IDC_FC_BREAK_EVEN      10332
#define IDC_FC_MIN_PROFIT      10333
#define IDC_FC_MAX_LOSS        10334
#define IDC_FC_VARIETY         10340
// Long and short are not adjacent: a call over the id range 10307 to 10324 would also take in
// IDC_FC_SETTINGS (10323).
#define IDC_FC_LONG            10307
#define IDC_FC_SHORT           10324
#define IDC_FC_SETTINGS        10323
// 5 equals the standard IDIGNORE, so a handler for that id in this dialog receives the clear
// command.
#define IDC_FC_CLEAR           5

#define IDD_FUTURES_SETTING    10188
#define IDC_FS_NAME            10042
// 3 and 4 equal the standard IDABORT and IDRETRY. They do not close a dialog by themselves, unlike
// IDOK (1) and IDCANCEL (2), which MFC handles by default.
#define IDC_FS_ADD             3
#define IDC_FS_DELETE          4
#define IDC_FS_MARGIN          10036
#define IDC_FS_FEE             10037
// The two fee unit pairs interleave: 10307 and 10324 here, 10308 and 10325 for the T0 fee. Address
// them one by one, since a range over either pair reaches into the other.
#define IDC_FS_FEE_MILLE       10307
#define IDC_FS_FEE_HAND        10324
#define IDC_FS_UNIT            10038
#define IDC_FS_MIN_PROFIT      10039
#define IDC_FS_MAX_LOSS        10040
#define IDC_FS_FEE_T0          10041
#define IDC_FS_FEE_T0_MILLE    10308
#define IDC_FS_FEE_T0_HAND     10325

// The stock calculator "股市计算器".
#define IDD_INVEST_CALC        10090
#define IDC_IC_CODE            10230
#define IDC_IC_QUANTITY        10231
#define IDC_IC_RATE            10232
#define IDC_IC_BUY             10233
#define IDC_IC_SELL            10234
#define IDC_IC_BREAK_EVEN      10235
#define IDC_IC_INVESTED        10236
#define IDC_IC_BONUS           10237
#define IDC_IC_DIVIDEND        10238
#define IDC_IC_RIGHTS          10239
#define IDC_IC_RIGHTS_PRICE    10240
// The same number as IDC_MEMO_SAVE, in another dialog.
#define IDC_IC_BASE            10241
#define IDC_IC_EX_RIGHTS       10242
#define IDC_IC_MIN_FEE         10243
#define IDC_IC_RECEIVED        10043
#define IDC_IC_FEES            10044
#define IDC_IC_PROFIT          10045
#define IDC_IC_RATIO           10046
#define IDC_IC_RESET           10301
#define IDC_IC_WINCALC         10322

// The profit-and-loss calculator "浮动盈亏计算器" and its tax dialog.
#define IDD_PROFIT_LOSS        30860
#define IDC_PL_LOAD            1000
#define IDC_PL_SAVE            1001
#define IDC_PL_SAVE_AS         1002
#define IDC_PL_AMOUNT          1003
#define IDC_PL_ADD_FUNDS       1004
#define IDC_PL_CALCULATE       1012
#define IDC_PL_CORRECT         1017
#define IDC_PL_CLEAR           1018
#define IDC_PL_STOCK           1020
#define IDC_PL_PRICE           1027
#define IDC_PL_BUY             1028
// Far from IDC_PL_BUY (1028): a range from one to the other would cover the list and several other
// controls of this dialog.
#define IDC_PL_SELL            10324
#define IDC_PL_TOTAL           1031
#define IDC_PL_REMAINING       1032
#define IDC_PL_TAX_TEXT        1033
#define IDC_PL_QUANTITY        1034
#define IDC_PL_RESULT          1036
#define IDC_PL_CHOOSE          10003
#define IDC_PL_ADD             10009
#define IDC_PL_EXIT            10081
#define IDC_PL_TAX             10349
#define IDC_PL_LIST            10158
// An icon resource, numbered apart from control ids, so it cannot clash with a control.
#define IDI_PL_ICON            10111

#define IDD_TAX                129
#define IDC_TAX_RATE           1008

// The interval statistics "区间统计", intraday variant.
#define IDD_INTERVAL_INTRADAY  21039
#define IDC_IS_TABS            10421
#define IDC_IS_CHANGE          10422
#define IDC_IS_THRESHOLD       10423
#define IDC_IS_LIST            10424
// Eighteen consecutive ids, the value at index i being 21040 + i for i from 0 to 17. IDC_IS_LEGEND
// follows directly at 21058, so the block cannot grow without renumbering.
#define IDC_IS_FIRST_VALUE     21040   // 21040 .. 21057
#define IDC_IS_LEGEND          21058
#define IDC_IS_PIE             21059

// The interval statistics "区间统计", bar variant.
#define IDD_INTERVAL_BARS      10220
// Shares the IDC_IS_ prefix with the intraday variant, but belongs to the bar dialog.
#define IDC_IS_START_DATE      10355
#define IDC_IS_END_DATE        10356
#define IDC_IS_START_TEXT      10357
#define IDC_IS_END_TEXT        10358
#define IDC_IS_BAR_COUNT       10359
#define IDC_IS_PHASE_SORT      10070

// The screen capture: a caption-less popup stretched over the screen.
#define IDD_CATCH_SCREEN       9
#define IDC_CAPTURE_CURSOR     135
#define IDB_CAPTURE_HINT       139
#define IDC_CS_HINT            10036
#define IDC_CS_TITLE           10037
#define IDC_CS_SOURCE          10038
// The same number as the dialog id IDD_FUTURES_CALC. Dialog templates and controls are looked up
// separately, so the two do not collide.
#define IDC_CS_PROMPT          10186
#define IDC_CS_SAVE            1006
