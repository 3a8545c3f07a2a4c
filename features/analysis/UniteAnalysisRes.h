// Resource ids of the linked analysis window "联动分析".
#pragma once

#define IDD_UNITE_ANALYSIS          7010
#define IDC_UNITE_LIST              10158
