// The page frame's road for the analysis "Compile Data" codes: the
// condition-selection window of the formula library (its result grid, code
// 37; its block dialog, code 8; its requests 29864-29866 and 29868; its
// quote refresh 29867; the worker's 4 and 5 when they reach the frame), the
// analysis report page's grid (29870, 29871, 29896, 29897, 29913-29917),
// whose request the frame hands to the calculation library with the wait
// dialog, and the period-ranking dialog's interval report (70). Also the
// main commands that open the analysis report page.
//
// The report grids live in a library above this one: what the frame needs
// of them it reaches through the hooks, which the program's start-up fills
// (null hooks: nothing is made, found or shown).
#pragma once
#include "fw/afxwin.h"
#include "base/StockInfoRecord.h"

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
    // The page view's host switches to the record's page (a report kind:
    // its table); non-zero when shown.
    int (*pfnShowPageRecord)(CWnd* pView, const StockInfoRecord* pRecord);
    // The page view's table window reloads with the record.
    void (*pfnReloadTable)(CWnd* pView, const StockInfoRecord* pRecord);
    // A report grid's settings command (its CanChangeSettings); 0 for a
    // window that is no analysis report.
    int (*pfnReportSetting)(CWnd* pGrid, UINT nCommand);
    // A real-time quote request for the securities (delete[] it), null for
    // none; its length into nLength.
    BYTE* (*pfnMakeQuoteRequest)(CPtrArray& stocks, BYTE cIndex, short& nLength, long lRequester);
};
extern AnalysisFrameHooks g_analysisFrameHooks;

// TRUE with lResult for the codes above, FALSE for any other code.
BOOL OnAnalysisFrameCode(CKqChildFrame* pFrame, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
// The main commands of the analysis reports: 29870, 29872, 29896, 29897
// and 29913-29917 open the analysis report page (type 26024) with the
// command's report kind and let its grid start; 29919-29921, 29935 and 29936
// are the report's settings commands. FALSE for any other command.
BOOL RunAnalysisMenuCommand(CKqChildFrame* pFrame, UINT nID);
// The commands RunAnalysisMenuCommand runs.
BOOL IsAnalysisMenuCommand(UINT nID);
// The report kind a command opens the analysis page with: 134 indicator
// ranking, 135 strength, 136 interval, 144 hot blocks; 0 for none.
long AnalysisReportKindOfCommand(UINT nID);

// The selection window registered with code 37 while it exists, else null.
CWnd* GetSelectionHostWindow();
// The selection result grid while its window exists, else null.
CWnd* GetSelectResultGrid();
