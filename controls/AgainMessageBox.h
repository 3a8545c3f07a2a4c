// AgainMessageBox: a message box with a "do not show again" check box. The
// choice is kept in Setting\again.ini: [section] <type & 0xF000000>=0.
#pragma once
#include "fw/afxwin.h"

// Type bits beyond the system's message-box bits.
#define MB_AGAIN_DONTASK  0x1000000   // check box "下次不再询问!"
#define MB_AGAIN_DONTTELL 0x2000000   // check box "下次不再提示!"

// Ids of the box's items.
enum
{
    AGAINBOX_ICON_ID = 1000,
    AGAINBOX_TEXT_ID = 1001,
    AGAINBOX_HELP_ID = 300,
    AGAINBOX_CHECK_ID = 5555,
};

// The pressed button's id, plus the check bit when the box was ticked; 2
// without a box when the section says not to show it again. Modal (the
// modeless argument is ignored).
int AgainMessageBox(HWND hOwner, CString strText, LPCTSTR lpszCaption, UINT nType, UINT nHelpContext = 0,
                    int nModeless = 0, LPCTSTR lpszSection = NULL);
