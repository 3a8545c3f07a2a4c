// What the library's popup menus and toolbars tell another process of their
// items (a test that reads the running program's menus, a screen reader):
// the window that receives one of the two describe messages sends the
// window named in wParam one WM_COPYDATA (dwData UX_DESCRIBED_ITEMS) with a
// line per item, and answers the number of items.
//
//   id TAB flags TAB text TAB accelerator TAB left,top,right,bottom TAB child LF
//
// id is the command (-1 a sub-menu, 0 a separator); flags are letters: S
// separator, P sub-menu or drop-down menu, G grey, C checked, R radio, I
// indeterminate, H not shown, A the popup takes no input now (its show
// animation or another's runs: a click would be swallowed); the rectangle is the item's on the screen
// (all 0 when not shown); child is the window of an open sub-menu in
// hexadecimal, 0 when none. Texts are the program's own (code page 936).
#pragma once
#include "fw/afxwin.h"
#include "fw/afxtempl.h"

const ULONG_PTR UX_DESCRIBED_ITEMS = 0x55584449;   // "UXDI"

// "CUxPopupMenuWnd::g_nMsgDescribeItems": a popup menu describes its items.
UINT UxDescribePopupItemsMessage();
// "CUxToolControlBar::g_nMsgDescribeButtons": a toolbar (the menu bar among
// them) describes its buttons.
UINT UxDescribeBarButtonsMessage();

struct UxDescribedItem
{
    int nCmdID = 0;
    CString strFlags;
    CString strText;
    CString strAccel;
    RECT rcScreen = {0, 0, 0, 0};
    HWND hChild = NULL;
};

// Sends the items' lines from hFrom to hReceiver (nothing when hReceiver is
// no window); the number of items.
LRESULT UxSendDescribedItems(HWND hFrom, HWND hReceiver, const CArray<UxDescribedItem, const UxDescribedItem&>& items);
