// Resource ids of the operator dialogs: the service password change, the
// message to one user, the server user list and the quote record test
// window.
#pragma once

// The service password change dialog.
#define IDD_QAJ_CHANGE_PASS 10287
#define IDC_QAJ_USER_NO 10036
#define IDC_QAJ_OLD_PASSWORD 10037
#define IDC_QAJ_NEW_PASSWORD 10038
#define IDC_QAJ_CONFIRM_PASSWORD 10039

// The message to one user and the server user list.
#define IDD_SEND_INFO_TO_USER 30880
#define IDD_SRV_USER_LIST 30879
#define IDC_SEND_INFO_TEXT 10036
#define IDC_SRV_USER_LIST 10158
#define IDC_SRV_USER_SELECT 10042
#define IDC_SRV_USER_CMD1 10064
#define IDC_SRV_USER_CMD2 10066
#define IDC_SRV_USER_CMD3 10067
#define IDC_SRV_USER_CMD4 10068
#define IDC_SRV_USER_CMD5 10070
#define IDC_SRV_USER_CMD6 10071

// The quote record test window.
#define IDD_TEST_DLG 10222
#define IDC_TEST_CODE 10036
#define IDC_TEST_TEXT 10037
#define IDC_TEST_COMM_SETTINGS 10071
#define IDC_TEST_CONNECT 10072
