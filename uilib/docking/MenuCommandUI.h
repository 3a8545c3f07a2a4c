// The update of a menu's states the way the menu bar runs it before a popup
// opens: every command item of the menu and of its non-empty sub-menus asks
// the target window for its state (ON_UPDATE_COMMAND_UI), items without a
// handler turning grey; a sub-menu is never updated through its first item.
#pragma once
#include "fw/afxwin.h"

void UpdateMenuCommandUI(CMenu* pMenu, CWnd* pTarget);
