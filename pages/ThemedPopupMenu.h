// The themed popup menu of the program (uilib) and the path of
// Setting\FilterMenu.cfg.
#pragma once
#include "fw/afxwin.h"
#include "uilib/theme/ThemedPopupMenu.h"

// Setting\FilterMenu.cfg (not tested for existence).
void GetFilterMenuPath(CString& strPath);
