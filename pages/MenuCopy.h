// The program's menu copy: a new popup holding copies of a menu's items,
// their popups copied in turn, so the copy lives on its own.
#pragma once
#include "fw/afxwin.h"

// A new popup with copies of the items of hSource (texts, types, states,
// ids; popups copied). The caller owns it; NULL when none can be made.
HMENU CopyMenuItems(HMENU hSource);
