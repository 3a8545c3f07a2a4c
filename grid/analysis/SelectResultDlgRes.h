// Resource ids of the selection result dialog "选股结果".
#pragma once

#define IDD_SELECT_RESULT        10009
#define IDC_SR_ADD_TO_BLOCK      10079
#define IDC_SR_NOTE              10092
#define IDC_SR_GRID              1001
