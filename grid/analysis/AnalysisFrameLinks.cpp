/*
 * Connects the page frame to the analysis report grids through function pointers, so the frame can
 * call them without knowing the grid classes. InstallAnalysisFrameLinks must run before the frame
 * uses the hooks. One selection result grid is held in a static pointer, replaced on each
 * creation, while the active page's grid is looked up anew on every call.
 */
#include "grid/analysis/AnalysisFrameLinks.h"
#include "grid/analysis/GridSelectStockResult.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "pages/AnalysisFrameRoad.h"
#include "pages/KqChildFrame.h"

namespace {

const UINT RESULT_GRID_ID = 1001;
const DWORD RESULT_GRID_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;

CGridSelectStockResult* s_pSelectResult = NULL;

// The first child of the window that is a report table window.
CTableBaseWnd* FindTableWindow(CWnd* pParent)
{
    for (HWND hChild = ::GetWindow(pParent->m_hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        // The permanent lookup gives null for a window without a lasting object, so foreign
        // children are skipped.
        CWnd* pChild = CWnd::FromHandlePermanent(hChild);
        if (pChild != NULL && pChild->IsKindOf(RUNTIME_CLASS(CTableBaseWnd)))
            return static_cast<CTableBaseWnd*>(pChild);
    }
    return NULL;
}

int RunReportSetting(CWnd* pGrid, UINT nCommand)
{
    // A null window or another grid class gives null here, and the command is answered with 0.
    CGridReportAnalysisBase* pReport = DYNAMIC_DOWNCAST(CGridReportAnalysisBase, pGrid);
    return pReport != NULL && pReport->m_hWnd != NULL ? pReport->CanChangeSettings(nCommand) : 0;
}

BYTE* MakeRangeQuoteRequest(CPtrArray& stocks, BYTE cIndex, short& nLength, long lRequester)
{
    return CKqGridTable::MakeRealTimeRequest(stocks, cIndex, nLength, lRequester, NULL);
}

} // namespace

void InstallAnalysisFrameLinks()
{
    g_analysisFrameHooks.pfnCreateSelectResult = &CreateSelectResultGrid;
    g_analysisFrameHooks.pfnFindAnalysisGrid = &FindAnalysisReportGrid;
    g_analysisFrameHooks.pfnReportSetting = &RunReportSetting;
    g_analysisFrameHooks.pfnMakeQuoteRequest = &MakeRangeQuoteRequest;
}

CWnd* CreateSelectResultGrid(CWnd* pHost)
{
    if (pHost == NULL || pHost->m_hWnd == NULL)
        return NULL;
    // A live window is destroyed while its object is still whole, so its last messages reach the
    // full class.
    if (s_pSelectResult != NULL && s_pSelectResult->m_hWnd != NULL && ::IsWindow(s_pSelectResult->m_hWnd))
        s_pSelectResult->DestroyWindow();
    delete s_pSelectResult;
    s_pSelectResult = new CGridSelectStockResult;
    if (!s_pSelectResult->Create(CRect(0, 0, 0, 0), pHost, RESULT_GRID_ID, RESULT_GRID_STYLE))
    {
        // Cleared along with the object, so GetSelectResultReport cannot hand out a deleted grid.
        delete s_pSelectResult;
        s_pSelectResult = NULL;
        return NULL;
    }
    CRect rcClient;
    pHost->GetClientRect(&rcClient);
    // Sized before InitGrid, which therefore finds the final client area instead of the empty
    // rectangle used for creation.
    s_pSelectResult->MoveWindow(&rcClient);
    GridInitInfo info;
    s_pSelectResult->InitGrid(&info);
    return s_pSelectResult;
}

CGridSelectStockResult* GetSelectResultReport()
{
    return s_pSelectResult;
}

CWnd* FindAnalysisReportGrid(CKqChildFrame* pFrame)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return NULL;
    CView* pView = pFrame->GetActivePageView();
    if (pView == NULL || pView->m_hWnd == NULL)
        return NULL;
    CTableBaseWnd* pTable = FindTableWindow(pView);
    CKqGridTable* pGrid = pTable != NULL ? pTable->GetGridTable() : NULL;
    // The table window may hold another kind of grid; only analysis reports are returned.
    if (pGrid == NULL || pGrid->m_hWnd == NULL || !pGrid->IsKindOf(RUNTIME_CLASS(CGridReportAnalysisBase)))
        return NULL;
    return pGrid;
}
