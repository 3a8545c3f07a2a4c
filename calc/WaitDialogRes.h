// Resource ids of the wait dialog.
#pragma once

#define IDD_WAIT_PROGRESS        102
#define IDC_WAIT_PROGRESS        1000
#define IDC_WAIT_STATUS          1003
#define IDC_WAIT_DETAILS_EDIT    10320
#define IDC_WAIT_DETAILS         10321
