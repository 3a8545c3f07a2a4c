// The page frame's road for the analysis "Compile Data" codes: the
// condition-selection window of the formula library (its result grid, code
// 37; its block dialog, code 8; its requests 29864-29866 and 29868; the
// worker's 4 and 5 when they reach the frame) and the analysis report
// page's grid (29870, 29871, 29896, 29897, 29913-29917), whose request the
// frame hands to the calculation library with the wait dialog.
//
// The report grids live in a library above this one: what the frame needs
// of them it reaches through the hooks, which the program's start-up fills
// (null hooks: nothing is made, found or shown).
#pragma once
#include "fw/afxwin.h"

class CKqChildFrame;

struct AnalysisFrameHooks
{
    // Makes the selection result grid as a child filling the host; the grid
    // window, or null.
    CWnd* (*pfnCreateSelectResult)(CWnd* pHost);
    // The block dialog ("加入到板块") for the result grid's securities.
    void (*pfnShowBlockManager)(CWnd* pGrid);
    // The report grid of the frame's active analysis report page, or null.
    CWnd* (*pfnFindAnalysisGrid)(CKqChildFrame* pFrame);
};
extern AnalysisFrameHooks g_analysisFrameHooks;

// TRUE with lResult for the codes above, FALSE for any other code.
BOOL OnAnalysisFrameCode(CKqChildFrame* pFrame, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
// The selection window registered with code 37 while it exists, else null.
CWnd* GetSelectionHostWindow();
// The selection result grid while its window exists, else null.
CWnd* GetSelectResultGrid();
