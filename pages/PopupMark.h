// The mark a popup filled as it opens keeps in its own data: the command of
// the placeholder it was filled for. Once filled, its items no longer name
// the placeholder; the mark tells a later walk over the popup which fill to
// make anew.
#pragma once
#include "fw/afxwin.h"

// The popup's mark; 0 for a popup without one (or no popup).
UINT GetPopupMark(CMenu* pPopup);
// Marks the popup with the placeholder's command.
void SetPopupMark(CMenu* pPopup, UINT nID);
