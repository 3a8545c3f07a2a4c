// Resource ids of the disclaimer dialog (免责条款).
#pragma once

#define IDD_DLG_LIMIT           10223
#define IDC_LIMIT_STARTUP       2001
#define IDC_LIMIT_PLACEHOLDER   10186
#define IDC_LIMIT_VIEW          10001
