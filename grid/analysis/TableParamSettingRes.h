// Resource ids of the interval-days dialog of the strength report.
#pragma once

#define IDD_TABLE_PARAM_SETTING 10101
#define IDC_PARAM_DAYS1 10038
#define IDC_PARAM_DAYS2 10039
#define IDC_PARAM_DAYS3 10037
#define IDC_PARAM_DAYS4 10040
#define IDC_PARAM_DAYS5 10041
#define IDC_PARAM_SPIN1 10256
#define IDC_PARAM_SPIN2 10257
#define IDC_PARAM_SPIN3 10254
#define IDC_PARAM_SPIN4 10258
#define IDC_PARAM_SPIN5 10259
#define IDC_PARAM_DEFAULT 3
