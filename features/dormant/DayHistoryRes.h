// Resource numbers of the day-history download dialog.
#pragma once

// Numbers the dialog and its controls; the dialog template and the code using it must agree on
// them, with each control number distinct.
#define IDD_DAY_HISTORY 30865
#define IDC_DAY_PROGRESS_TEXT 1020
#define IDC_DAY_PROGRESS 1010
#define IDC_DAY_FILE_TABS 1100
#define IDC_DAY_FOLDER 10378
#define IDC_DAY_CHOOSE_FOLDER 10070
#define IDC_DAY_START 1006
#define IDC_DAY_FROM 10132
#define IDC_DAY_TO 10133
#define IDC_DAY_AUTO_CLOSE 10131
#define IDC_DAY_CLOSE_PROGRAM 10134
#define IDC_DAY_ALL 1019
