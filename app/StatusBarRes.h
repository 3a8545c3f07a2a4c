// Resources of the status window and the title bars.
#pragma once

#define IDB_TREND_STATES 10043   // six 6 x 6 icons of the breadth trend states
#define IDD_TOP_TITLE 30883      // the main window's title bar (empty)
#define IDD_INFO_STRIP 30884     // the status bar's hypertext strip (empty)
