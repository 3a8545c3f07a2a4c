// The analysis report window: its grid factory and titles, its single tab,
// the strip's built-in items and the title strip's commands.
#include "grid/tablewnd/TableBaseWnd.h"
#include "grid/tablewnd/ReportTabHost.h"
#include "grid/analysis/GridBlockReport.h"
#include "grid/analysis/GridIntensityReport.h"
#include "grid/analysis/GridPhaseReport.h"
#include "grid/analysis/GridTechSortResult.h"
#include "grid/KqGridTable.h"
#include "toolbars/SuperTitle.h"
#include "controls/AgainMessageBox.h"
#include "base/RunLog.h"

// Shows one analysis report at a time in a table window, with the record's lValue deciding the
// title, the grid class and the notice. Selecting a tab empties the strip first. CreateGrid then
// makes the new grid before it closes the old one, fills the page's title strip and, for the
// indicator ranking, posts a command to its own window. Title commands are handed on to whichever
// grid m_pGrid holds at that moment.
IMPLEMENT_DYNCREATE(CTableBaseWndReportAnalysis, CTableBaseWnd)

BEGIN_MESSAGE_MAP(CTableBaseWndReportAnalysis, CTableBaseWnd)
    ON_MESSAGE(WM_USER + 10, OnTitleCommand)
END_MESSAGE_MAP()

namespace {

// Values of StockInfoRecord::lValue. 137 has a title below but no grid class, so asking for it
// keeps the grid already there.
enum : long
{
    KIND_TECH_SORT = 134,
    KIND_STRENGTH = 135,
    KIND_INTERVAL = 136,
    KIND_SELECTION = 137,
    KIND_HOT_BLOCKS = 144,
};

// "沪深", "板块" and "自定" until a report clears them.
const int ANALYSIS_TAB_FLAGS = 0x61;
// The title strip's "更改指标": a new indicator ranking opens the chooser.
const UINT CMD_CHANGE_INDICATOR = 10228;
const UINT TITLE_CODE = 10058;

const char HISTORY_NOTICE[] = "为保证计算结果的正确，请确保历史数据的完整。\n如无完整历史数据，则先用数据下载功能下载历史数据!";

// 134 to 137 are tested as one range and 144 on its own, so a new kind outside the range needs its
// own test here.
bool IsAnalysisKind(long lKind)
{
    return (lKind >= KIND_TECH_SORT && lKind <= KIND_SELECTION) || lKind == KIND_HOT_BLOCKS;
}

// The caller owns the new grid. NULL, the answer for 137 and unknown kinds, makes CreateGrid
// change nothing.
CGridReportAnalysisBase* NewAnalysisGrid(long lKind)
{
    switch (lKind)
    {
    case KIND_TECH_SORT: return new CGridTechSortResult;
    case KIND_STRENGTH: return new CGridIntensityReport;
    case KIND_INTERVAL: return new CGridPhaseReport;
    case KIND_HOT_BLOCKS: return new CGridBlockReport;
    default: return NULL;
    }
}

LPCSTR NoticeSection(long lKind)
{
    switch (lKind)
    {
    case KIND_TECH_SORT: return "指标排序报价分析";
    case KIND_STRENGTH: return "强弱排序报价分析";
    case KIND_INTERVAL: return "阶段排序报价分析";
    default: return NULL;
    }
}

} // namespace

CTableBaseWndReportAnalysis::CTableBaseWndReportAnalysis()
{
    m_nTabFlags = ANALYSIS_TAB_FLAGS;
}

CString CTableBaseWndReportAnalysis::GetReportTitle(CString* pTitle, const StockInfoRecord* pRecord,
                                                    CString* pMarketName, int)
{
    CString strTitle;
    if (pRecord != NULL)
        switch (pRecord->lValue)
        {
        case KIND_TECH_SORT: strTitle = "指标排列分析"; break;
        case KIND_STRENGTH: strTitle = "强弱报表分析"; break;
        case KIND_INTERVAL:
        {
            // The command that opened it sits in the place of the stock key.
            long lCommand = 0;
            // The first four bytes of the key are read as a number: 29914 there gives the
            // "区间分析-换手率排名" title, and a value outside 29913 to 29916 gives "阶段排序".
            memcpy(&lCommand, &pRecord->key, sizeof(lCommand));
            switch (lCommand)
            {
            case 29913: strTitle = "区间分析-涨跌幅度"; break;
            case 29914: strTitle = "区间分析-换手率排名"; break;
            case 29915: strTitle = "区间分析-量比幅度"; break;
            case 29916: strTitle = "区间分析-震荡幅度"; break;
            default: strTitle = "阶段排序"; break;
            }
            break;
        }
        case KIND_SELECTION: strTitle = "条件选股结果"; break;
        case KIND_HOT_BLOCKS: strTitle = "热门板块分析"; break;
        default: break;
        }
    if (pTitle != NULL)
        *pTitle = strTitle;
    if (pMarketName != NULL)
        pMarketName->Empty();
    return strTitle;
}

ReportTabRecord* CTableBaseWndReportAnalysis::SelectTabByName(CString strName, const StockInfoRecord* pRecord,
                                                              int* pnIndex)
{
    // With the strip emptied first, the base method cannot settle on the tab of an earlier report.
    RemoveAllTabs(FALSE);
    return CTableBaseWnd::SelectTabByName(strName, pRecord, pnIndex);
}

void CTableBaseWndReportAnalysis::OnReportChanged(const StockInfoRecord* pRecord, int)
{
    if (pRecord == NULL)
        return;
    // Cleared before the fixed items are rebuilt below. Nothing here sets the flags again, so they
    // stay 0 after the first analysis report.
    if (IsAnalysisKind(pRecord->lValue))
        m_nTabFlags = 0;
    // Item 0 is deleted until the strip reports none left. Without this, items from the last call
    // would stay beside the new ones, and ApplyFont comes through here each time a grid exists.
    while (m_tabBar.DeleteFixedItem(0))
        ;
    m_tabBar.AddDefaultTabs((DWORD)m_nTabFlags, NULL);
    if (m_tabBar.m_hWnd != NULL)
        m_tabBar.ApplyFont();
}

int CTableBaseWndReportAnalysis::ApplyFont(int a, int b)
{
    if (m_pGrid != NULL)
        OnReportChanged(GetStockInfo(), 0);
    return CTableBaseWnd::ApplyFont(a, b);
}

CKqGridTable* CTableBaseWndReportAnalysis::CreateGrid(const CString& strMarketName, const StockInfoRecord* pRecord,
                                                      ReportTabRecord* pTab, int, UINT nWindowId, int,
                                                      const CString& strTitle)
{
    if (pRecord == NULL)
        return m_pGrid;
    // The old grid goes only once the new one exists: a kind without a
    // grid, or a grid that cannot be made, leaves the page as it was.
    CGridReportAnalysisBase* pGrid = NewAnalysisGrid(pRecord->lValue);
    // OpenReport stores the returned pointer in the tab, so handing back m_pGrid keeps the tab
    // tied to the grid still in use.
    if (pGrid == NULL)
        return m_pGrid;
    // Made without WS_VISIBLE, unlike the other table windows' grids: the old report may still be
    // on screen and may refuse to close. ShowWindow follows once it has gone.
    if (m_hWnd == NULL ||
        !pGrid->Create(CRect(0, 0, 0, 0), this, nWindowId, WS_CHILD | WS_BORDER | WS_TABSTOP))
    {
        delete pGrid;
        return m_pGrid;
    }
    // A running calculation may refuse to let its grid go: it stays.
    if (m_pGrid != NULL && m_pGrid->m_hWnd != NULL && ::IsWindow(m_pGrid->m_hWnd) &&
        m_pGrid->IsKindOf(RUNTIME_CLASS(CGridReportAnalysisBase)))
    {
        // With auto-delete off, the object outlives its window, so the handle test on the next
        // line and DeleteGrid further down still have an object to work on.
        m_pGrid->m_bAutoDelete = 0;
        // A refusal is a failed DestroyWindow with the window still there; a failure whose window
        // has gone counts as closed.
        if (!m_pGrid->DestroyWindow() && m_pGrid->m_hWnd != NULL && ::IsWindow(m_pGrid->m_hWnd))
        {
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "TableBaseWndReportAnalysis", 147, "关闭报表错误"));
            // The new grid is thrown away instead, and m_pGrid still holds the old one.
            pGrid->m_bAutoDelete = 0;
            pGrid->DestroyWindow();
            delete pGrid;
            return NULL;
        }
    }
    DeleteGrid();
    pGrid->ShowWindow(SW_SHOW);
    ReportDataParam param;
    memcpy(&param, pRecord, sizeof(param));
    pGrid->SetReportDataParam(param);
    pGrid->SetTabName(strMarketName);
    if (pTab != NULL)
    {
        pTab->SetColumnSet("缺省");
        pTab->descriptor.CopyFrom(pRecord);
    }
    GridInitInfo info;
    info.strColumnSet = "缺省";
    pGrid->InitGrid(&info);
    // Must be set before RecalcLayout and ApplyFont below, since ApplyFont rebuilds the strip's
    // items only when there is a grid.
    m_pGrid = pGrid;
    RecalcLayout();

    ReportTabHost* pHost = GetPageView();
    CWnd* pWidget = pHost != NULL ? pHost->GetTitleWidget() : NULL;
    if (pWidget != NULL && pWidget->m_hWnd != NULL && pWidget->IsKindOf(RUNTIME_CLASS(CSuperTitle)))
    {
        CSuperTitle* pTitle = static_cast<CSuperTitle*>(pWidget);
        // Blanked before ShowPeriod, so that texts of the previous report do not linger.
        pTitle->SetItemText(REPORT_TITLE_PERIOD, "");
        pTitle->SetItemText(REPORT_TITLE_TEXT, "");
        pTitle->SetItemText(TITLE_CODE, strTitle);
        pTitle->SetItemText(REPORT_TITLE_RANGE, pGrid->GetRangeText());
        pGrid->ShowPeriod();
        ApplyFont(0, 0);
        pWidget->Invalidate(FALSE);
    }
    // Hot blocks have no section and so bring up no notice.
    if (LPCSTR lpszSection = NoticeSection(pRecord->lValue))
        AgainMessageBox(m_hWnd, HISTORY_NOTICE, "提示", MB_OK | MB_ICONWARNING | MB_AGAIN_DONTTELL, 0, 0,
                        lpszSection);
    // Posted, not sent: the command waits in the queue and reaches the grid through
    // OnTitleCommand, which needs m_pGrid to be in place.
    if (pRecord->lValue == KIND_TECH_SORT)
        PostMessage(WM_USER + 10, CMD_CHANGE_INDICATOR, 0);
    if (g_pfnRefreshPageTitle != NULL)
        g_pfnRefreshPageTitle();
    return m_pGrid;
}

LRESULT CTableBaseWndReportAnalysis::OnTitleCommand(WPARAM wParam, LPARAM lParam)
{
    // Without a grid window the command is dropped with result 0; otherwise the grid's own result
    // goes back to the sender.
    if (m_pGrid == NULL || m_pGrid->m_hWnd == NULL)
        return 0;
    return m_pGrid->SendMessage(WM_USER + 10, wParam, lParam);
}
