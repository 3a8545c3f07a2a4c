// Resource numbers of the history-recall window.
#pragma once

#define IDR_HISTORY_RECALL 10084      // the window's menu (and its frame's)
#define ID_HISTORY_PREV_DAY 10085     // 前一日
#define ID_HISTORY_NEXT_DAY 10086     // 后一日
#define ID_HISTORY_CHOOSE_DATE 33409  // 自定义
#define IDI_HISTORY_PROGRAM 10111     // the program's icon
