// Resource ids of the range dialog "选择范围".
#pragma once

#define IDD_SELECT_RANGE         342
#define IDC_RANGE_LIST           1038
#define IDC_RANGE_HINT_CLEAR     1039
#define IDC_RANGE_HINT_ALL       1040
