// The indicator ranking report.
#include "grid/analysis/GridTechSortResult.h"
#include "controls/KitPageLink.h"
#include "base/Expression.h"
#include "base/RegisteredMessages.h"
#include "base/SelectConditionItem.h"
#include "fw/FrameWnd.h"

// Prepares and titles the indicator ranking report. OnCalcMessage takes the change and add
// commands and lets PrepareRun clear the old rows, update the indicator list and return the
// request; other messages go to the base, which collects the results. Menu commands open the
// formula chooser or the period selection, and Recalculate posts a change command without a
// formula, so the listed indicators are run again.
IMPLEMENT_DYNCREATE(CGridTechSortResult, CGridReportAnalysisBase)

BEGIN_MESSAGE_MAP(CGridTechSortResult, CGridReportAnalysisBase)
END_MESSAGE_MAP()

CGridTechSortResult::CGridTechSortResult()
{
    SetName("[指标排列分析报表]");
}

CGridTechSortResult::~CGridTechSortResult() {}

LRESULT CGridTechSortResult::OnCalcMessage(WPARAM wParam, LPARAM lParam)
{
    if (wParam != REPORT_CMD_CHANGE_INDICATOR && wParam != REPORT_CMD_ADD_INDICATOR)
        return CGridReportAnalysisBase::OnCalcMessage(wParam, lParam);
    if (lParam < 0)
    {
        // Opened from the menu: only brought forward.
        CWnd* pTop = m_hWnd != NULL ? GetTopLevelParent() : NULL;
        if (pTop != NULL)
            pTop->BringWindowToTop();
        return 0;
    }
    return (LRESULT)PrepareRun(wParam, (const CExpression*)lParam);
}

GridCalcOptions* CGridTechSortResult::PrepareRun(WPARAM nCommand, const CExpression* pFormula)
{
    DeleteDataRows();
    ClearResults(TRUE, -1);
    GridInitInfo info;
    InitGrid(&info);
    // The list is emptied only when a replacement is at hand. A change command with a null
    // formula, as Recalculate posts it, keeps the indicators.
    if (nCommand == REPORT_CMD_CHANGE_INDICATOR && pFormula != NULL)
        ClearIndicators();
    AddIndicator(pFormula);
    ShowRange(&m_range, FALSE);
    ShowPeriod();
    GetReportTitle();
    // By now the old rows are gone, so the grid stays empty after the warning. Null tells the
    // sender that there is no request, and the calculating state has not been set.
    if (GetIndicatorCount() == 0)
    {
        ::MessageBoxA(m_hWnd, "请先选择分析指标！", "提示", MB_OK | MB_ICONWARNING);
        return NULL;
    }
    SetCalculating(TRUE);
    // The request refers to the live column and indicator lists, not to copies, so both must stay
    // in place while a run uses them.
    m_columnRef.columns = &m_columnDefs;
    m_columnRef.indicators = &m_indicators;
    m_options.list = &m_columnRef;
    // Of the earlier flags only the CALC_READ_FLAG bits are kept; the others are dropped before
    // the technical sort flag is added.
    m_options.flags = (WORD)((m_options.flags & CALC_READ_FLAG) | CALC_TECH_SORT);
    m_options.range = &m_range;
    return &m_options;
}

void CGridTechSortResult::Recalculate()
{
    CGridReportAnalysisBase::Recalculate();
    CFrameWnd* pFrame = GetKitPageLink()->GetActiveFrame();
    if (pFrame == NULL || !::IsWindow(pFrame->m_hWnd))
        return;
    pFrame->RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    // Posted, not sent: RDW_UPDATENOW has the frame repainted first, and this method returns
    // before the new run is prepared.
    pFrame->PostMessage(g_nMsgCompileData, REPORT_CMD_CHANGE_INDICATOR, 0);
}

CString CGridTechSortResult::FormatTitle() const
{
    CString strText = "指标:";
    // Commas go between names only: formulas MA and MACD give "指标:MA,MACD". An empty list leaves
    // just the prefix.
    for (int i = 0; i < GetIndicatorCount(); ++i)
    {
        if (i > 0)
            strText += ",";
        strText += GetIndicator(i)->m_strFormulaName;
    }
    return strText;
}

void CGridTechSortResult::GetReportTitle()
{
    SetTitleText(REPORT_TITLE_TEXT, FormatTitle());
}

int CGridTechSortResult::CanChangeSettings(UINT nCommand)
{
    // A refusal by the base, -1, stops the command before a dialog opens. Unknown commands return
    // 0 like the handled ones.
    if (CGridReportAnalysisBase::CanChangeSettings(nCommand) == -1)
        return -1;
    switch (nCommand)
    {
    case TECHSORT_CMD_ADD_INDICATOR:
        OpenFormulaChooser(REPORT_CMD_ADD_INDICATOR);
        break;
    case TECHSORT_CMD_PERIOD:
        OnSelectPeriod(nCommand, 0);
        break;
    case TECHSORT_CMD_CHANGE_INDICATOR:
        OpenFormulaChooser(REPORT_CMD_CHANGE_INDICATOR);
        break;
    default:
        break;
    }
    return 0;
}
