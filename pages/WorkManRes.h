// Resource ids of the workspace dialog (设置/打开工作区...).
#pragma once

#define IDD_WORK_MAN                406
#define IDC_WM_WORKSPACES           1184
#define IDC_WM_PAGES                1145
#define IDC_WM_ADD_WORKSPACE        10071
#define IDC_WM_DELETE_WORKSPACE     10065
#define IDC_WM_RENAME_WORKSPACE     10066
#define IDC_WM_ADD_PAGE             10070
#define IDC_WM_REMOVE_PAGE          10064
#define IDC_WM_RENAME_PAGE          10067
#define IDC_WM_SHOW_AT_START        1001
// Images of the two lists: 0 a workspace, 1 a page (16 pixels each).
#define IDB_WORKSPACE_IMAGES        10195
