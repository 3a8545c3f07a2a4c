// Resource ids of the user tools' dialogs.
#pragma once

// The memo book "备忘录浏览器".
#define IDD_MEMO_BOOK          10093
#define IDC_MEMO_TITLE_PLACE   2001    // the title editor (512) takes its place
#define IDC_MEMO_CONTENT_PLACE 10260   // the content editor (256) takes its place
#define IDC_MEMO_DATE          10259
#define IDC_MEMO_LIST          10158
#define IDC_MEMO_STOCKS        10264
#define IDC_MEMO_SAVE          10241
#define IDC_MEMO_NEW           10191
#define IDC_MEMO_DELETE        10190
#define IDC_MEMO_PREV          10193
#define IDC_MEMO_NEXT          10194
#define IDC_MEMO_MORE          10261
#define IDC_MEMO_CONTENT       256
#define IDC_MEMO_TITLE         512
