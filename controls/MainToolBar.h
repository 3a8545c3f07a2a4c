// MainToolBar: the main frame's toolbar (resource 26151), null until the
// main frame makes it. Its window is a toolbar common control; the XP menus
// read command images from it (TB_GETBUTTONINFO, TB_GETIMAGELIST).
#pragma once
#include "fw/afxwin.h"

extern CWnd* MainToolBar;
