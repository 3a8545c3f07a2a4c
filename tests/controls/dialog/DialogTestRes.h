// Templates of the dialog-base tests.
#pragma once
// Numbers the test dialogs and their controls; 309 is also the help id in the key that the dialog
// tests expect.
#define IDD_HELP_TEST      309
#define IDD_CHILD_TEST     310
#define IDD_PLAIN_TEST     311
#define IDC_APPLY          1001
#define IDC_CHECK          1002
#define IDC_RADIO          1003
#define IDC_GROUP          1004
#define IDC_OWNERDRAW      1005
#define IDC_FLAT           1006
#define IDC_BOUND          1007
#define IDC_EDIT           1008
#define IDC_CHILD_BUTTON   1101
