// One item of a library popup menu, held by value in the menu's item array:
// a separator, a command, or a sub-menu whose child popup the item owns.
#pragma once
#include "fw/afxwin.h"
#include "uilib/docking/UxCommandIcon.h"

class CUxPopupMenuWnd;
struct PopupMenuItem;

typedef bool (*UxMenuChooseCallback)(CUxPopupMenuWnd* pMenu, PopupMenuItem* pItem);
typedef void (*UxMenuToggleCallback)(CUxPopupMenuWnd* pMenu, PopupMenuItem* pItem);
// The callbacks of an in-place edit item: the check answers false to
// reject a change, the commit receives the text on Enter in place of the
// edited string, the hook sees every message of the edit first (true
// answers it with *pResult).
typedef bool (*UxEditCheckCallback)(CWnd* pEdit, LPARAM lCookie, LPCTSTR lpszOld, LPCTSTR lpszNew);
typedef void (*UxEditCommitCallback)(CWnd* pEdit, LPARAM lCookie, LPCTSTR lpszText);
typedef bool (*UxEditMessageHook)(LRESULT* pResult, UINT message, WPARAM wParam, LPARAM lParam, CWnd* pEdit,
    LPARAM lCookie);

// State flags.
enum
{
    UXMI_HIGHLIGHTED = 0x01,
    UXMI_DISPLAYED = 0x02,        // computed by the display update
    UXMI_ALWAYS_SHOWN = 0x04,
    UXMI_COMBINED_SUBMENU = 0x08, // its sub-menu opens combined with the item
    UXMI_NO_ICON_COLUMN = 0x10,
    UXMI_ALWAYS_ENABLED = 0x20,
    UXMI_CHECKED = 0x80,
};
// Kind flags.
enum
{
    UXMK_RADIO = 0x01,
    UXMK_ENABLED = 0x02,
    UXMK_INDETERMINATE = 0x04,
    UXMK_OWN_TEXT = 0x10,         // own text and icon, not the command manager's
};
// Edit flags of an in-place edit item.
enum
{
    UXME_EDITABLE = 0x01,
    UXME_SHOW_DISPLAY_TEXT = 0x02,   // show the display text instead of the edited string
};

struct PopupMenuItem
{
    CUxPopupMenuWnd* pChild = NULL;   // shared by copies; the menu destroys it
    int nIndex = -100;
    int nCmdID = 0;                   // 0 separator, -1 sub-menu
    CString strText;
    CString strAccelText;
    CUxCommandIcon icon;
    int cx = 0, cy = 0;
    int nIconColumn = 0;
    BYTE nState = 0;
    BYTE nKind = UXMK_ENABLED;
    UxMenuChooseCallback pfnChoose = NULL;
    UxMenuToggleCallback pfnToggle = NULL;
    char chMnemonic = 0;
    HWND hTarget = NULL;
    CWnd* pEditWnd = NULL;            // the item's edit window once created
    CString* pEditBuffer = NULL;      // set: the item is an in-place edit item
    UxEditCheckCallback pfnEditCheck = NULL;
    UxEditCommitCallback pfnEditCommit = NULL;
    UxEditMessageHook pfnEditHook = NULL;
    LPARAM lEditCookie = 0;
    int nEditWidth = 0;
    BYTE nEditFlags = UXME_EDITABLE;
    CString strDisplayText;

    PopupMenuItem() {}
    PopupMenuItem(const PopupMenuItem& other) { *this = other; }
    PopupMenuItem& operator=(const PopupMenuItem& other);

    bool IsSeparator() const { return nCmdID == 0; }
    bool IsSubMenu() const { return nCmdID == -1; }
    bool IsCommand() const { return nCmdID != 0 && nCmdID != -1; }
    bool IsShown() const { return (nState & (UXMI_DISPLAYED | UXMI_ALWAYS_SHOWN)) != 0; }
    bool IsEnabled() const { return (nKind & UXMK_ENABLED) != 0 || (nState & UXMI_ALWAYS_ENABLED) != 0; }
    bool IsSelectable() const { return IsSubMenu() || (IsCommand() && IsEnabled()); }
    bool IsToggle() const { return pfnToggle != NULL; }
    bool IsInPlaceEdit() const { return pEditBuffer != NULL; }
};
