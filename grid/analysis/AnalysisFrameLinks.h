// What the page frame reaches of the analysis report grids: the selection
// result grid it makes in the formula library's selection window, and the
// report grid of the active analysis report page. The program's start-up
// installs them into the frame's hooks (with the grid's settings commands
// and its real-time quote request for the selection window's range).
#pragma once
#include "fw/afxwin.h"

class CKqChildFrame;
class CGridSelectStockResult;

void InstallAnalysisFrameLinks();
// The selection result grid (code 37): made as child 1001 over the host's
// client area, initialised, kept program-wide; an earlier one whose window
// is gone is deleted first. The grid, or null when its window fails.
CWnd* CreateSelectResultGrid(CWnd* pHost);
CGridSelectStockResult* GetSelectResultReport();
// The report grid of the frame's active page view's table window when it is
// an analysis report, else null.
CWnd* FindAnalysisReportGrid(CKqChildFrame* pFrame);
