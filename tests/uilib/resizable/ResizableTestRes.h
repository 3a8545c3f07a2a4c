/*
 * Numbers for the dialog templates and controls of the resizable window tests.
 */
#pragma once
#define IDD_RESIZABLE 100
#define IDC_FILL 1001
#define IDC_CORNER 1002
#define IDC_LABEL 1003
#define IDC_HALF 1004
#define IDC_BOTTOM 1005
#define IDD_PAGE 101
#define IDC_PAGE_EDIT 1101
