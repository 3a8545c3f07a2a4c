// The main frame's status bar among its control bars.
#pragma once
#include "fw/afxext.h"

// The status dock bar of the main frame: the control bar with the status
// bar's id, else the frame's dock bar of the status kind (dock bars share
// one control id, so the frame does not find them by id); null when there
// is none.
CControlBar* FindStatusDockBar(CFrameWnd* pMain);
