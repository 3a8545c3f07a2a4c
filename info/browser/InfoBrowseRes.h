// Resource and control numbers of the information browser window.
#pragma once

#define IDD_INFO_BROWSE 10034            // the free-standing browser "资讯浏览"
#define IDD_INFO_BROWSE_PAGE 30872       // the browser inside an information tree page
#define IDR_INFO_BROWSE_TOOLBAR 10125
#define IDC_INFO_BROWSE_LIST 10158
#define IDC_INFO_BROWSE_TITLE 10283
#define IDC_INFO_BROWSE_CONTENT 256

#define ID_INFO_ADD_FAVOURITE 32881
#define ID_INFO_SAVE_AS 32882
#define ID_INFO_OPEN_BROWSER 32883
#define ID_INFO_CLEAR_DATA 32884
#define ID_INFO_FIND 32885
