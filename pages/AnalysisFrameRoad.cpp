/*
 * Carries out the analysis commands and message codes that reach a page frame: stock selections,
 * reports, range and ranking dialogs, and quote refreshes. OnAnalysisFrameCode sorts the codes,
 * while RunAnalysisMenuCommand opens the report page and hands the command to its grid. A
 * calculation goes through the shared calculation library state: the range is first expanded into
 * a stock list, then StartRun sets the request and receiving window and starts the worker. Worker
 * messages that come back through the frame are passed on to the selection window. The grids and
 * views are reached through g_analysisFrameHooks, whose entries are tested for null before use.
 */
#include "pages/AnalysisFrameRoad.h"
#include "pages/KqChildFrame.h"
#include "pages/KqChildFrameNotify.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include "pages/PageViewClasses.h"
#include "pages/WizardViewHooks.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "calc/CalcFrame.h"
#include "calc/DlgSelectRange.h"
#include "calc/DlgPhaseSort.h"
#include "base/DateTimeHelpers.h"
#include "base/KeyedPairs.h"
#include "calc/PhaseSortParam.h"
#include "calc/RangeStockList.h"
#include "calc/WaitProgressDlg.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"

AnalysisFrameHooks g_analysisFrameHooks = {};

namespace {

// The two negative values travel in lParam to a report grid and are not frame codes: -1 tells it
// that a menu command opened it, -2 that it should only rank again. 29913 to 29917 are treated as
// one run by the range tests below.
enum
{
    CODE_SELECT_RANGE = 2,
    CODE_WORKER_RESULT = 4,
    CODE_WORKER_END = 5,
    CODE_BLOCK_DIALOG = 8,
    CODE_RESULT_GRID = 37,
    CODE_PHASE_SORT = 70,
    CODE_MENU_OPEN = -1,
    CODE_RERANK = -2,
    CODE_SELECT_CONDITION = 29864,
    CODE_SELECT_CUSTOM = 29865,
    CODE_SELECT_INDICATOR = 29866,
    CODE_REFRESH_QUOTES = 29867,
    CODE_SELECT_PLUGIN = 29868,
    CODE_CHANGE_INDICATOR = 29870,
    CODE_ADD_INDICATOR = 29871,
    CODE_RECALCULATE_BLOCKS = 29872,
    CODE_HOT_BLOCKS = 29896,
    CODE_STRENGTH = 29897,
    CODE_COMMON_BLOCKS = 29890,
    CODE_PERIOD_RANKING_PLAIN = 29895,
    CODE_PERIOD_RANKING = 29918,
    CODE_FIRST_INTERVAL = 29913,
    CODE_LAST_RANKING_KIND = 29916,
    CODE_LAST_INTERVAL = 29917,
};

const long ANALYSIS_PAGE_TYPE = 26024;
const long KIND_INTERVAL = 136;
// The send flags of the range's quote request (its server kind is the one
// its header states, routing byte bits 2-7).
const int QUOTE_REQUEST_FLAGS = 2;

// Window handles are kept here instead of CWnd pointers, so a window destroyed in the meantime can
// be detected with IsWindow. Code 37 sets both.
HWND s_hSelectionHost = NULL;
HWND s_hSelectResult = NULL;

// Takes the stored handle by reference and clears it once its window is gone, so a stale value is
// dropped on first use.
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
    // The library state is shared and must be filled before StartCalculation. The request pointer
    // is stored, not copied here.
    CalcLibraryState& lib = GetCalcLibrary();
    lib.request = pRequest;
    lib.formulaMap = CPublicData::GetFormulaTable();
    lib.window = pTarget;
    if (StartCalculation() == 1 && nCode != CODE_SELECT_CONDITION)
        ShowPickingProgressWindow(pFrame, "进行中...", WAIT_KIND_CONFIRM_CALC);
}

// The analysis report page opened or activated; its frame, or null.
CKqChildFrame* OpenAnalysisPage()
{
    return CreatePageFrame(ANALYSIS_PAGE_TYPE, 1, NULL, NULL, NULL);
}

// Null when the frame is null, the hook isn't installed, or the grid has no window yet, so callers
// can send messages to any result they get.
CWnd* AnalysisGridOf(CKqChildFrame* pFrame)
{
    if (pFrame == NULL || g_analysisFrameHooks.pfnFindAnalysisGrid == NULL)
        return NULL;
    CWnd* pGrid = g_analysisFrameHooks.pfnFindAnalysisGrid(pFrame);
    return pGrid != NULL && pGrid->m_hWnd != NULL ? pGrid : NULL;
}

// A copy of the page's record that opens a report: the kind in its first
// value, a 32-bit value (the command or the ranking kind) in the place of
// its stock key.
StockInfoRecord ReportRecordOf(CView* pPage, long lKind, long lKeyValue)
{
    StockInfoRecord record;
    if (pPage != NULL && g_wizardViewHooks.pfnGetStockRecord != NULL)
        g_wizardViewHooks.pfnGetStockRecord(pPage, &record);
    // The kind and key are overwritten after the copy, so the rest of the page's record is
    // retained. The key is zeroed first because the 32-bit value fills only its first four bytes.
    record.lValue = lKind;
    memset(&record.key, 0, sizeof(record.key));
    memcpy(&record.key, &lKeyValue, sizeof(lKeyValue));
    return record;
}

void ShowPageRecord(CView* pView, const StockInfoRecord& record)
{
    if (pView != NULL && g_analysisFrameHooks.pfnShowPageRecord != NULL)
        g_analysisFrameHooks.pfnShowPageRecord(pView, &record);
}

void RefreshFrameViews(CKqChildFrame* pFrame)
{
    pFrame->RecalcLayout();
    if (CView* pView = pFrame->GetActivePageView())
        pView->Invalidate();
}

// Tells an interval report from other analysis grids by its runtime class name; a null grid gives
// FALSE.
BOOL IsIntervalGrid(CWnd* pGrid)
{
    return pGrid != NULL && IsViewClassNamed(pGrid->GetRuntimeClass(), "CGridPhaseReport");
}

// 29918 and 29895: the period-ranking dialog; with presets the interval
// ends on the weekday before today and begins 30 days earlier, and an
// interval report on the page lends its range.
void RunPeriodRanking(CKqChildFrame* pFrame, BOOL bPresets)
{
    CDlgPhaseSort dialog;
    if (bPresets)
    {
        const CTime timeEnd = DateToTime(GetPrevWeekday(GetTodayDate()));
        dialog.SetTimes(timeEnd - CTimeSpan(30, 0, 0, 0), timeEnd);
        CWnd* pGrid = AnalysisGridOf(pFrame);
        // The dialog's range list is emptied only when an interval report can supply a new one;
        // otherwise it stays as it was.
        if (IsIntervalGrid(pGrid))
        {
            CDlgPhaseSort::EmptyRangeList();
            // The grid answers code 3 with its range list, or null. The entries are copied one by
            // one, so the dialog's list doesn't share objects with the report.
            const CPtrArray* pRange = (const CPtrArray*)pGrid->SendMessage(g_nMsgCompileData, 3, 0);
            CPtrArray* pList = CDlgPhaseSort::GetRangeList();
            for (INT_PTR i = 0; pRange != NULL && i < pRange->GetSize(); i++)
            {
                const TextIdPair* pEntry = (const TextIdPair*)pRange->GetAt(i);
                if (pEntry == NULL)
                    continue;
                TextIdPair* pCopy = new TextIdPair;
                pCopy->strText = pEntry->strText;
                pCopy->nId = pEntry->nId;
                pList->Add(pCopy);
            }
        }
    }
    dialog.DoModal();
}

// 70: the interval report of the dialog's kind opens with its parameters.
LRESULT RunPhaseSort(CKqChildFrame* pFrame, LPARAM lParam)
{
    const PhaseSortParam* pParam = (const PhaseSortParam*)lParam;
    // The current page is fetched before the analysis page opens, because its record is the base
    // of the report's record.
    CView* pPage = pFrame->GetActivePageView();
    if (pParam == NULL || pPage == NULL)
        return 0;
    CKqChildFrame* pNew = OpenAnalysisPage();
    if (pNew == NULL)
        return 0;
    // The record must be shown before the grid is looked up, since the lookup below is meant to
    // find the grid of the report just opened. The grid then receives the kind as the code and the
    // parameters unchanged.
    ShowPageRecord(pNew->GetActivePageView(), ReportRecordOf(pPage, KIND_INTERVAL, pParam->lKind));
    pNew->ActivateFrame(-1);
    CWnd* pGrid = AnalysisGridOf(pNew);
    return pGrid != NULL ? pGrid->SendMessage(g_nMsgCompileData, (WPARAM)pParam->lKind, lParam) : 0;
}

// 29867: the quotes of the selection window's range are asked for again.
LRESULT RefreshRangeQuotes(CKqChildFrame* pFrame, LPARAM lParam)
{
    const GridCalcOptions* pRequest = (const GridCalcOptions*)lParam;
    if (pRequest == NULL)
        return 0;
    // Besides giving the count, this call prepares the library's range, which is read below to
    // fill the request. An empty range is reported to the user and still counts as handled, so 1
    // is returned.
    if (BuildRangeStockList((const CPtrArray*)pRequest->range) == 0)
    {
        AfxMessageBox("股票范围里没有股票列表，不能更新行情数据！");
        return 1;
    }
    if (g_analysisFrameHooks.pfnMakeQuoteRequest == NULL)
        return 1;
    CPtrArray stocks;
    const CalcLibraryState& lib = GetCalcLibrary();
    for (INT_PTR i = 0; i < lib.range.GetSize(); ++i)
        stocks.Add(lib.range[i]);
    CWnd* pHost = GetSelectionHostWindow();
    // The requester is the selection window's handle, or 0 when that window is gone.
    const long lRequester = pHost != NULL ? (long)(LONG_PTR)pHost->m_hWnd : 0;
    short nLength = 0;
    BYTE* pPacket = g_analysisFrameHooks.pfnMakeQuoteRequest(stocks, AdvanceRequestIndex(1), nLength, lRequester);
    // A packet shorter than its head is not sent, as the routing byte is read from that head. The
    // shift drops the two low bits: 0x16 becomes 5. The packet is owned here and freed whether or
    // not it was sent.
    if (pPacket != NULL && nLength >= (short)sizeof(PacketHead))
        pFrame->SendPacket(pPacket, nLength, QUOTE_REQUEST_FLAGS, ((const PacketHead*)pPacket)->cRouting >> 2);
    delete[] pPacket;
    return 1;
}

// Needs a selection window registered earlier with code 37, because that window is the worker's
// receiver. Without it, or without a request, nothing starts and the result is 0.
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
// or only brought forward). A frame that does not show the analysis page
// runs the report's command first, which opens it.
LRESULT RunReport(CKqChildFrame* pFrame, DWORD nCode, LPARAM lParam)
{
    CWnd* pGrid = AnalysisGridOf(pFrame);
    if (pGrid == NULL)
    {
        // Adding an indicator is not a menu command, so IsAnalysisMenuCommand would reject 29871
        // and no page would open. The change command opens the same report, and the original code
        // is still sent to the grid below.
        RunAnalysisMenuCommand(pFrame, nCode == CODE_ADD_INDICATOR ? CODE_CHANGE_INDICATOR : nCode);
        // The command may have opened or activated another frame, so the frame and its grid are
        // looked up again.
        pFrame = GetActiveChildFrame();
        pGrid = AnalysisGridOf(pFrame);
        // The command gave the grid its -1 already.
        if (pGrid == NULL || lParam == CODE_MENU_OPEN)
            return 0;
    }
    // The grid owns the decision whether to run: a null answer ends here without touching the
    // library state.
    GridCalcOptions* pRequest = (GridCalcOptions*)pGrid->SendMessage(g_nMsgCompileData, nCode, lParam);
    if (pRequest == NULL)
        return 0;
    BuildRangeStockList((const CPtrArray*)pRequest->range);
    StartRun(pFrame, nCode, pRequest, pGrid);
    return 1;
}

} // namespace

// Gives the record kind a command's report opens with, or 0 for none. 29913 to 29916 are interval
// rankings; 29917 lies outside them and gives 0, although IsAnalysisMenuCommand accepts it.
long AnalysisReportKindOfCommand(UINT nID)
{
    switch (nID)
    {
    case CODE_CHANGE_INDICATOR: return 134;
    case CODE_STRENGTH: return 135;
    case CODE_RECALCULATE_BLOCKS:
    case CODE_HOT_BLOCKS: return 144;
    default: return nID >= CODE_FIRST_INTERVAL && nID <= CODE_LAST_RANKING_KIND ? KIND_INTERVAL : 0;
    }
}

BOOL IsAnalysisMenuCommand(UINT nID)
{
    switch (nID)
    {
    case CODE_COMMON_BLOCKS:
    case CODE_PERIOD_RANKING:
    case CODE_PERIOD_RANKING_PLAIN:
    case 29919:
    case 29920:
    case 29921:
    case 29935:
    case 29936:
    case CODE_CHANGE_INDICATOR:
    case CODE_RECALCULATE_BLOCKS:
    case CODE_HOT_BLOCKS:
    case CODE_STRENGTH:
        return TRUE;
    default:
        return nID >= CODE_FIRST_INTERVAL && nID <= CODE_LAST_INTERVAL;
    }
}

// TRUE means the command belongs to the analysis menu, even when no page or report could be
// opened; FALSE leaves it to the caller.
BOOL RunAnalysisMenuCommand(CKqChildFrame* pFrame, UINT nID)
{
    if (!IsAnalysisMenuCommand(nID))
        return FALSE;
    switch (nID)
    {
    case CODE_COMMON_BLOCKS:
    {
        // the range dialog as the editor of section 常用板块
        CDlgSelectRange dialog(pFrame);
        dialog.SetMode(RANGE_MODE_COMMON_BLOCKS);
        dialog.DoModal();
        return TRUE;
    }
    case CODE_PERIOD_RANKING:
    case CODE_PERIOD_RANKING_PLAIN:
        RunPeriodRanking(pFrame, nID == CODE_PERIOD_RANKING);
        return TRUE;
    case 29919:
    case 29920:
    case 29921:
    case 29935:
    case 29936:
    {
        // These settings act on the report grid, so the analysis page is opened first; pFrame and
        // its page are not needed.
        CWnd* pGrid = AnalysisGridOf(OpenAnalysisPage());
        if (pGrid != NULL && g_analysisFrameHooks.pfnReportSetting != NULL)
            g_analysisFrameHooks.pfnReportSetting(pGrid, nID);
        return TRUE;
    }
    default:
        break;
    }
    // Read before OpenAnalysisPage for the same reason as in RunPhaseSort: the new record is
    // copied from this page.
    CView* pPage = pFrame != NULL ? pFrame->GetActivePageView() : NULL;
    if (pPage == NULL)
        return TRUE;
    CKqChildFrame* pNew = OpenAnalysisPage();
    const long lKind = AnalysisReportKindOfCommand(nID);
    if (pNew == NULL || lKind == 0)
        return TRUE;
    const StockInfoRecord record = ReportRecordOf(pPage, lKind, (long)nID);
    if (lKind == KIND_INTERVAL)
    {
        // An interval report on the page only ranks by the new kind.
        CWnd* pGrid = AnalysisGridOf(pNew);
        // With an interval report already there, -2 and a table reload are enough. Returning here
        // skips showing the record and the -1 message, which are for a newly opened report.
        if (IsIntervalGrid(pGrid))
        {
            pGrid->SendMessage(g_nMsgCompileData, nID, (LPARAM)CODE_RERANK);
            if (g_analysisFrameHooks.pfnReloadTable != NULL && pNew->GetActivePageView() != NULL)
                g_analysisFrameHooks.pfnReloadTable(pNew->GetActivePageView(), &record);
            return TRUE;
        }
    }
    // Recalculating blocks leaves the page's record as it is; the grid just gets the command.
    if (nID != CODE_RECALCULATE_BLOCKS)
        ShowPageRecord(pNew->GetActivePageView(), record);
    RefreshFrameViews(pNew);
    // Looked up again after the record was shown, since a grid fetched earlier might not be the
    // one now on the page.
    if (CWnd* pGrid = AnalysisGridOf(pNew))
        pGrid->SendMessage(g_nMsgCompileData, nID, (LPARAM)CODE_MENU_OPEN);
    return TRUE;
}

CWnd* GetSelectionHostWindow()
{
    return LiveHandle(s_hSelectionHost) != NULL ? CWnd::FromHandle(s_hSelectionHost) : NULL;
}

// Uses only a CWnd object already attached to the handle; otherwise the result is null and code 37
// makes a new grid.
CWnd* GetSelectResultGrid()
{
    if (LiveHandle(s_hSelectResult) == NULL)
        return NULL;
    return CWnd::FromHandlePermanent(s_hSelectResult);
}

// Returns TRUE for every code it knows, even when nothing could be done, with lResult left at 0.
// FALSE means the code is not one of these and the caller should go on.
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
    case CODE_SELECT_RANGE:
    {
        // the range dialog for the window that asks (the date-time dialog's
        // 选择 and the other dialogs' range buttons), with it as the parent
        CWnd* pAsker = (CWnd*)lParam;
        // lParam carries a CWnd pointer here, while code 37 carries a window handle; the asker
        // must still have a live window to be the dialog's parent.
        if (pAsker == NULL || !::IsWindow(pAsker->GetSafeHwnd()))
            return TRUE;
        CDlgSelectRange dialog(pAsker);
        lResult = dialog.DoModal();
        return TRUE;
    }
    case CODE_PHASE_SORT:
        lResult = RunPhaseSort(pFrame, lParam);
        return TRUE;
    case CODE_REFRESH_QUOTES:
        lResult = RefreshRangeQuotes(pFrame, lParam);
        return TRUE;
    case CODE_RESULT_GRID:
    {
        HWND hHost = (HWND)lParam;
        if (hHost == NULL || !::IsWindow(hHost))
            return TRUE;
        s_hSelectionHost = hHost;
        CWnd* pGrid = GetSelectResultGrid();
        // A grid is reused only while it is a child of this same host; when another selection
        // window registers, the hook makes one for it.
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
        // The host hears of the end before the wait dialog closes. The dialog is closed even when
        // the host is already gone, so it can't stay open after the worker has finished.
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
