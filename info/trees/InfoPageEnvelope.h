// InfoPageEnvelope: the lParam of "Info Module Operate Message" with wParam
// 0 sent to a page frame: it names a tab of the information pages (by its
// command; the pane from the command when the pane code is 0) and a
// message for that tab's view. A frame without such tabs passes it by.
// Held in memory only: the handle and the message values are the
// platform's own widths.
#pragma once
#include "fw/afxwin.h"

enum
{
    INFO_ENVELOPE_ROUTE = 0,            // the wParam of the envelope's message
    INFO_ENVELOPE_NO_CREATE = 1,        // flags: a tab without a view gets none made
    INFO_ENVELOPE_VISIBLE_ONLY = 2,     // flags: only to a visible view
    INFO_ENVELOPE_ACTIVATE = 4,         // flags: the tab comes forward
    INFO_TAB_SECRET_TREE = 30756,       // 秘笈
    INFO_TAB_INFO_TREE = 30757,         // 资讯
    INFO_TAB_STOCK_TREE = 30758,        // 个股
};

struct InfoPageEnvelope
{
    HWND hSender;
    int nPane;          // 0: from the tab command
    int nTabCommand;
    int nFlags;
    UINT nMessage;      // 0: none, the tab's view is only returned
    WPARAM wParam;
    LPARAM lParam;
};
