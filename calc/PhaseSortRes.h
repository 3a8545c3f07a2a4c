// Resource ids of the period-ranking dialog "阶段排序".
#pragma once

// Names the numbers of a dialog template and its controls; each has to equal the number in the
// template, since controls are found by number.
#define IDD_PHASE_SORT           398
#define IDC_PHASE_BEGIN          1781
#define IDC_PHASE_END            1782
#define IDC_PHASE_RANGE_TEXT     1364
#define IDC_PHASE_FORMULA_TEXT   10299
#define IDC_PHASE_CHANGE         1336
#define IDC_PHASE_AMPLITUDE      1877
#define IDC_PHASE_TURNOVER       1878
#define IDC_PHASE_VOLUME_RATIO   1370
#define IDC_PHASE_AMOUNT         1163
#define IDC_PHASE_USER_FORMULA   1164
#define IDC_PHASE_SELECT_RANGE   1654
#define IDC_PHASE_PRECISE        10300
