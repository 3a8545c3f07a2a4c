// Resource ids of the bars tests.
#define IDR_MAINFRAME       200
#define IDR_TOOLBAR         201
#define IDR_BADTOOLBAR      202
// The docking tests load this toolbar and expect LoadToolBar to refuse it for its unknown version.
#define IDD_BAR1            210
#define IDD_BAR2            211
#define IDD_PAGE1           220
#define IDD_PAGE2           221
#define IDD_PAGE3           222
#define IDS_PAGE1           230
#define IDS_PAGE2           231
#define IDS_PAGE3           232
#define IDC_BAR_EDIT        1001
#define IDC_BAR_BUTTON      1002
#define IDC_PAGE_EDIT       1003

#define ID_CMD_BUY          32801
#define ID_CMD_SELL         32802
#define ID_CMD_CHART        32803
// No handler takes this command, so the update tests expect its buttons to come up disabled.
#define ID_CMD_NOHANDLER    32804
