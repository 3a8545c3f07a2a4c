// Resource identifiers of the scrolling-news editor and the information
// records dialog.
#pragma once

#define IDD_SEND_NEWS_EDITOR 10221
#define IDC_NEWS_EDIT_TITLE 10036
#define IDC_NEWS_EDIT_CONTENT 10037
#define IDC_NEWS_EDIT_URL 10038
#define IDC_NEWS_EDIT_STATUS 1002
// The control of the target window that collects the entries.
#define IDC_NEWS_TARGET_TEXT 1002

#define IDD_INFO_MANAGE 10224
#define IDC_INFO_MANAGE_LIST 10364
#define IDC_INFO_MANAGE_CONTENT 10365
#define ID_INFO_MANAGE_DELETE 33178
#define ID_INFO_MANAGE_CLEAR 33179
#define ID_INFO_MANAGE_SAVE 33180
