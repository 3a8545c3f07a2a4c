/*
 * Copies a menu item field by field, for assignment and for the copy constructor, which calls it.
 * Pointers are copied as they are, so both items then refer to the same edit window and edit
 * buffer.
 */
#include "uilib/theme/UxPopupMenuItem.h"

// A field added to the struct must be added here too, or copies lose it.
PopupMenuItem& PopupMenuItem::operator=(const PopupMenuItem& other)
{
    if (&other == this)
        return *this;
    pChild = other.pChild;
    nIndex = other.nIndex;
    nCmdID = other.nCmdID;
    strText = other.strText;
    strAccelText = other.strAccelText;
    icon.AssignFrom(other.icon);
    // Ensures an empty source leaves no earlier icon behind.
    if (other.icon.IsEmpty())
        icon.Empty();
    cx = other.cx;
    cy = other.cy;
    nIconColumn = other.nIconColumn;
    nState = other.nState;
    nKind = other.nKind;
    pfnChoose = other.pfnChoose;
    pfnToggle = other.pfnToggle;
    chMnemonic = other.chMnemonic;
    hTarget = other.hTarget;
    pEditWnd = other.pEditWnd;
    pEditBuffer = other.pEditBuffer;
    pfnEditCheck = other.pfnEditCheck;
    pfnEditCommit = other.pfnEditCommit;
    pfnEditHook = other.pfnEditHook;
    lEditCookie = other.lEditCookie;
    nEditWidth = other.nEditWidth;
    nEditFlags = other.nEditFlags;
    strDisplayText = other.strDisplayText;
    return *this;
}
