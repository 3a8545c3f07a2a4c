// Resource ids of the control kit. The resources themselves live in the
// program's resources (app/Controls.rc).
#pragma once

// Bitmaps
#define IDB_DIALOG_HELP_IMAGE   28637   // caption help image, 16 wide, mask RGB(0,128,128)
#define IDB_LIST_CHECKS         28604   // check list images: 0 clear, 1 checked; mask white
#define IDB_LIST_IMAGES         28601   // list images, 16 wide, mask RGB(0,128,128)
#define IDB_TIP_PINNED          28594
#define IDB_TIP_UNPINNED        28595
#define IDB_TIP_CLOSE           140
#define IDB_KQLISTBOX_CHECKS    311     // settings list check boxes: 0 off, 1 on; mask red

// Cursors
#define IDC_LIST_DRAG_IN        28547
#define IDC_LIST_DRAG_OUT       28548
#define IDC_HAND_CURSOR         16919
#define IDC_PANE_SIZE_CURSOR    28551   // the bar of the pane-sizing tracker

// Folder picker "浏览文件夹"
#define IDD_BROWSE_FOLDER       26114
#define IDC_FOLDER_TREE         26115
#define IDC_FOLDER_PATH         26116
#define IDC_FOLDER_NEW          26117

// Text input "输入"
#define IDD_PUBLIC_INPUT        10096
#define IDC_INPUT_PROMPT        10245
#define IDC_INPUT_TEXT          10246

// Date range "设置更改"
#define IDD_SEL_DATETIME        10088
#define IDC_DATE_END            1020
#define IDC_DATE_START          1021
#define IDC_LABEL_FROM          10302
#define IDC_LABEL_TO            10304
#define IDC_CHECK_ALL_MATCHES   7048
#define IDC_CHECK_ALL_HOLD      7049
#define IDC_CHECK_PRECISE_EXRIGHTS 7106
#define IDC_CHOOSE_STOCKS       1654
#define IDC_STOCK_LIST          1364

// Line style page "线条风格" of the drawn-object sheet "属性"
#define IDD_LINE_STYLE_PAGE     203
#define IDC_LINE_WIDTH          1151
#define IDC_LINE_COLOUR         1135
#define IDC_LINE_STYLE          1136
#define IDC_LINE_TEXT           10346
#define IDC_LINE_TEXT_LABEL     10315
#define IDC_LINE_EXTEND_LEFT    1125
#define IDC_LINE_EXTEND_RIGHT   1127
#define IDC_LINE_EXTEND_LABEL   1141

// Ratio page "直线状态" of the same sheet: check box 1125 + i belongs to
// edit 1140 + i, for the twelve ratios
#define IDD_LINE_STAT_PAGE      205
#define IDC_LINE_RATIO_CHECK    1125
#define IDC_LINE_RATIO_EDIT     1140

// "设置线条风格": the width and pen style of one colour/line-style item
#define IDD_SET_LINE_STYLE      10098

// The about box: text mode (the module list) and picture mode.
#define IDD_ABOUT_TEXT          26106
#define IDD_ABOUT_PICTURE       7108
#define IDI_ABOUT_ICON          10111
#define IDC_ABOUT_MODULES       26107
#define IDC_ABOUT_TITLE         26108   // also the string of the product title
#define IDC_ABOUT_NOTICE        26109   // also the string of the legal notice line
#define IDC_ABOUT_MAIL          26110   // also the string of the support mail address
#define IDC_ABOUT_WEB           26111   // also the string of the web address
#define IDC_ABOUT_VERSION       26112   // also the string "版本信息:"

// The print preview bar: the margins and the own print title; its buttons
// are the framework's preview commands.
#define IDD_PREVIEW_BAR         26100
#define IDC_PREVIEW_TITLE       26101
#define IDC_PREVIEW_LEFT        26102
#define IDC_PREVIEW_TOP         26103
#define IDC_PREVIEW_RIGHT       26104
#define IDC_PREVIEW_BOTTOM      26105
// Export file "导出文件"
#define IDD_DATA_OUTPUT         464
#define IDC_OUTPUT_EXPLAIN      1034
#define IDC_OUTPUT_FORMAT       1100
#define IDC_OUTPUT_NAME         1379
#define IDC_OUTPUT_BROWSE       1603
