// The themed popup menu of the program: the library's popup menu window
// shown for an owner window.
#pragma once
#include "fw/afxwin.h"

// Track flags the program passes (those of the library's popup window):
// 0x801 delivers the choice as WM_COMMAND to the owner; 0xE86 and 0xE81
// wait and only return the choice.
enum
{
    THEMED_MENU_DELIVER = 0x801,
    THEMED_MENU_RETURN_ABOVE = 0xE86,
    THEMED_MENU_RETURN = 0xE81,
};

// Shows the menu at the screen point for the owner window. A null owner or
// an empty menu give null. The popup is built from the menu for the owner's
// window and tracked with the flags; the owner when it was shown, else
// null. With flags that wait and hold back the choice, *pnResult (when
// given) receives the chosen command (0 = none).
CWnd* TrackThemedPopupMenu(CWnd* pOwner, CMenu* pMenu, int x, int y, DWORD dwFlags, UINT* pnResult = NULL);

// A test hook: when set, TrackThemedPopupMenu shows nothing and asks the
// hook for the choice (0 = none); the choice is then delivered as the
// flags say. Null restores the real popup; the previous hook.
typedef UINT (*ThemedMenuHook)(CWnd* pOwner, HMENU hMenu, int x, int y, DWORD dwFlags);
ThemedMenuHook SetThemedMenuHook(ThemedMenuHook pfnHook);
