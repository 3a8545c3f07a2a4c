#include "pages/AnalysisFrameRoad.h"
#include "pages/KqChildFrame.h"
#include "pages/KqChildFrameNotify.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "calc/CalcFrame.h"
#include "calc/RangeStockList.h"
#include "calc/WaitProgressDlg.h"

AnalysisFrameHooks g_analysisFrameHooks = { NULL, NULL, NULL };

namespace {

enum
{
    CODE_WORKER_RESULT = 4,
    CODE_WORKER_END = 5,
    CODE_BLOCK_DIALOG = 8,
    CODE_RESULT_GRID = 37,
    CODE_SELECT_CONDITION = 29864,
    CODE_SELECT_CUSTOM = 29865,
    CODE_SELECT_INDICATOR = 29866,
    CODE_SELECT_PLUGIN = 29868,
    CODE_CHANGE_INDICATOR = 29870,
    CODE_ADD_INDICATOR = 29871,
    CODE_HOT_BLOCKS = 29896,
    CODE_STRENGTH = 29897,
    CODE_FIRST_INTERVAL = 29913,
    CODE_LAST_INTERVAL = 29917,
};

HWND s_hSelectionHost = NULL;
HWND s_hSelectResult = NULL;

HWND LiveHandle(HWND& hWnd)
{
    if (hWnd != NULL && !::IsWindow(hWnd))
        hWnd = NULL;
    return hWnd;
}

bool IsSelectionCode(DWORD nCode)
{
    return nCode == CODE_SELECT_CONDITION || nCode == CODE_SELECT_CUSTOM || nCode == CODE_SELECT_INDICATOR ||
           nCode == CODE_SELECT_PLUGIN;
}

bool IsReportCode(DWORD nCode)
{
    return nCode == CODE_CHANGE_INDICATOR || nCode == CODE_ADD_INDICATOR || nCode == CODE_HOT_BLOCKS ||
           nCode == CODE_STRENGTH || (nCode >= CODE_FIRST_INTERVAL && nCode <= CODE_LAST_INTERVAL);
}

// The request, the formula table and the receiver go to the library and the
// worker starts; the wait dialog shows while it runs (not for a plain
// condition selection, which shows its progress in its own window).
void StartRun(CKqChildFrame* pFrame, DWORD nCode, GridCalcOptions* pRequest, CWnd* pTarget)
{
    CalcLibraryState& lib = GetCalcLibrary();
    lib.request = pRequest;
    lib.formulaMap = CPublicData::GetFormulaTable();
    lib.window = pTarget;
    if (StartCalculation() == 1 && nCode != CODE_SELECT_CONDITION)
        ShowPickingProgressWindow(pFrame, "进行中...", WAIT_KIND_CONFIRM_CALC);
}

LRESULT RunSelection(CKqChildFrame* pFrame, DWORD nCode, LPARAM lParam)
{
    CWnd* pHost = GetSelectionHostWindow();
    if (lParam == 0 || pHost == NULL)
        return 0;
    GridCalcOptions* pRequest = (GridCalcOptions*)lParam;
    if (BuildRangeStockList((const CPtrArray*)pRequest->range) == 0)
    {
        AfxMessageBox("股票范围里没有股票列表，不能选股！");
        return 1;
    }
    StartRun(pFrame, nCode, pRequest, pHost);
    return 1;
}

// The report answers its start code with its request (null: nothing to run,
// or only brought forward).
LRESULT RunReport(CKqChildFrame* pFrame, DWORD nCode, LPARAM lParam)
{
    CWnd* pGrid = g_analysisFrameHooks.pfnFindAnalysisGrid != NULL ? g_analysisFrameHooks.pfnFindAnalysisGrid(pFrame)
                                                                    : NULL;
    if (pGrid == NULL || pGrid->m_hWnd == NULL)
        return 0;
    GridCalcOptions* pRequest = (GridCalcOptions*)pGrid->SendMessage(g_nMsgCompileData, nCode, lParam);
    if (pRequest == NULL)
        return 0;
    BuildRangeStockList((const CPtrArray*)pRequest->range);
    StartRun(pFrame, nCode, pRequest, pGrid);
    return 1;
}

} // namespace

CWnd* GetSelectionHostWindow()
{
    return LiveHandle(s_hSelectionHost) != NULL ? CWnd::FromHandle(s_hSelectionHost) : NULL;
}

CWnd* GetSelectResultGrid()
{
    if (LiveHandle(s_hSelectResult) == NULL)
        return NULL;
    return CWnd::FromHandlePermanent(s_hSelectResult);
}

BOOL OnAnalysisFrameCode(CKqChildFrame* pFrame, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    lResult = 0;
    const DWORD nCode = (DWORD)wParam;
    if (IsSelectionCode(nCode))
    {
        lResult = RunSelection(pFrame, nCode, lParam);
        return TRUE;
    }
    if (IsReportCode(nCode))
    {
        lResult = RunReport(pFrame, nCode, lParam);
        return TRUE;
    }
    switch (nCode)
    {
    case CODE_RESULT_GRID:
    {
        HWND hHost = (HWND)lParam;
        if (hHost == NULL || !::IsWindow(hHost))
            return TRUE;
        s_hSelectionHost = hHost;
        CWnd* pGrid = GetSelectResultGrid();
        if ((pGrid == NULL || ::GetParent(pGrid->m_hWnd) != hHost) && g_analysisFrameHooks.pfnCreateSelectResult != NULL)
            pGrid = g_analysisFrameHooks.pfnCreateSelectResult(CWnd::FromHandle(hHost));
        s_hSelectResult = pGrid != NULL ? pGrid->m_hWnd : NULL;
        lResult = pGrid != NULL ? 1 : 0;
        return TRUE;
    }
    case CODE_BLOCK_DIALOG:
        if (CWnd* pGrid = GetSelectResultGrid())
            if (g_analysisFrameHooks.pfnShowBlockManager != NULL)
                g_analysisFrameHooks.pfnShowBlockManager(pGrid);
        return TRUE;
    case CODE_WORKER_RESULT:
    case CODE_WORKER_END:
        if (CWnd* pHost = GetSelectionHostWindow())
            lResult = pHost->SendMessage(g_nMsgCompileData, wParam, lParam);
        if (nCode == CODE_WORKER_END)
            if (CWaitProgressDlg* pWait = GetPickingProgressWindow())
                pWait->DestroyWindow();
        return TRUE;
    default:
        return FALSE;
    }
}
