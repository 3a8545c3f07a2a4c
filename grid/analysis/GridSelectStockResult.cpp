// The condition selection's result grid.
#include "grid/analysis/GridSelectStockResult.h"
#include "grid/ColumnSetFile.h"
#include "grid/ColumnRecord.h"
#include "calc/CalcFrame.h"
#include "controls/KitPageLink.h"
#include "base/RegisteredMessages.h"
#include "fw/FrameWnd.h"

// Prepares condition selection runs and shows what they select. A selection command reaching
// OnCalcMessage makes PrepareRun clear the old results, copy the parameters into members and
// return the address of m_options as the request; results and the end of the run go through the
// base class. ResetCalcState then asks for quote data and, if the run was given a block name,
// sends the selected securities to that block. Unlike the base, this grid sorts by requesting page
// data for the sort column. m_nReportParam holds the kind of selection and decides the title.
BEGIN_MESSAGE_MAP(CGridSelectStockResult, CGridReportAnalysisBase)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

const char DEFAULT_SET[] = "缺省";
const WORD DEFAULT_COLUMNS[] = {
    10073, 10075, 10058, 10047, 10048, 10049, 10050, 10051, 10052, 10053,
    10054, 10055, 10056, 10057, 10067, 10122, 10070, 10059, 10060,
};

} // namespace

CGridSelectStockResult::CGridSelectStockResult() {}

CGridSelectStockResult::~CGridSelectStockResult()
{
    m_groups.RemoveAll();
}

int CGridSelectStockResult::OnCreate(LPCREATESTRUCT lpcs)
{
    return CGridReportAnalysisBase::OnCreate(lpcs) == -1 ? -1 : 0;
}

// --- Columns ---------------------------------------------------------------------------

int CGridSelectStockResult::InitColumns(LPCSTR lpszColumnSet)
{
    RemoveColumns();
    CString strName = lpszColumnSet != NULL ? lpszColumnSet : "";
    // The name is settled in steps: the one passed in, else the one saved for the tab, else the
    // default. Without a column settings command the default is taken regardless of the argument.
    if (HasColumnSettingsCommand() == 0)
        strName = DEFAULT_SET;
    else if (strName.IsEmpty())
        LoadTabColumns(strName);
    if (strName.IsEmpty())
        strName = DEFAULT_SET;
    SetColumnSetName(strName);
    CWordArray ids;
    // The default set is not read from storage. A named set that yields no columns also ends in
    // the built-in list, so the grid does not come up without columns.
    if (strName != DEFAULT_SET && ReadColumnSet(strName, ids) > 0)
    {
        for (INT_PTR i = 0; i < ids.GetSize(); ++i)
            AddColumn(ids[i]);
    }
    else
    {
        SaveTabColumns(DEFAULT_SET);
        for (WORD wId : DEFAULT_COLUMNS)
            AddColumn(wId);
    }
    return CKqGridTable::InitColumns(strName);
}

// --- Runs ------------------------------------------------------------------------------------

GridCalcOptions* CGridSelectStockResult::PrepareRun(const GridCalcOptions* pParams)
{
    DeleteDataRows();
    ClearResults(TRUE, -1);
    GridInitInfo info;
    InitGrid(&info);
    if (pParams != NULL)
    {
        m_options.flags = pParams->flags;
        const CPtrArray* pRange = (const CPtrArray*)pParams->range;
        // The own range is left out here because ClearRange would empty it before the copy. An
        // empty or missing range keeps the one already set.
        if (pRange != NULL && pRange->GetSize() > 0 && pRange != &m_range)
        {
            ShowRange((CPtrArray*)pRange, TRUE);
            ClearRange();
            for (INT_PTR i = 0; i < pRange->GetSize(); ++i)
            {
                const TextIdPair* pEntry = (const TextIdPair*)pRange->GetAt(i);
                if (pEntry != NULL)
                    AddRangeEntry(pEntry->strText, pEntry->nId);
            }
        }
        else
            ShowRange(&m_range, FALSE);
        // Going through "%s" keeps a percent sign in the name literal. A missing title gives an
        // empty name, and then no block is written at the end of the run.
        m_strBlockName.Format("%s", pParams->title != NULL ? (LPCSTR)*pParams->title : "");
        m_condition.CopyFrom(pParams->condition);
        m_groups.RemoveAll();
        m_groups.CopyFrom(pParams->groups);
        m_options.date1 = pParams->date1;
        m_options.date2 = pParams->date2;
    }
    else
        ShowRange(&m_range, FALSE);
    ShowPeriod();
    GetReportTitle();
    // The request points at this grid's members and not at the caller's parameters, so the caller
    // may release its own afterwards. It stays valid only while the grid lives, and the next run
    // overwrites it. With null parameters the condition, groups and dates of the previous run are
    // used again.
    m_options.condition = &m_condition;
    m_options.groups = &m_groups;
    m_options.title = &m_strBlockName;
    m_options.list = NULL;
    m_options.range = &m_range;
    return &m_options;
}

LRESULT CGridSelectStockResult::OnCalcMessage(WPARAM wParam, LPARAM lParam)
{
    // The five commands are consecutive, 29864 to 29868, which is what allows a range test. A new
    // command must keep that run unbroken.
    if (wParam >= SELECT_CMD_CONDITION && wParam <= SELECT_CMD_PLUGIN)
    {
        // A negative lParam prepares nothing. Zero is different: it repeats the run with the
        // stored settings and keeps the present kind of selection.
        if (lParam < 0)
            return 0;
        // A run's request names its kind of selection, which the title
        // reads (nothing else gives the grid made for the selection window
        // its report parameter).
        if (lParam != 0)
            m_nReportParam = (long)wParam;
        return (LRESULT)PrepareRun((const GridCalcOptions*)lParam);
    }
    return CGridReportAnalysisBase::OnCalcMessage(wParam, lParam);
}

void CGridSelectStockResult::ResetCalcState()
{
    // Calls the grid table directly, because this class's own RequestData could turn the call into
    // a sort request.
    CKqGridTable::RequestData(-1, -1, 1, 0);
    if (!m_strBlockName.IsEmpty())
    {
        // The name is moved to a local and cleared before sending, so one run writes its block
        // once even if this method is entered again. SendMessage returns only after handling, so
        // the address of the local remains valid.
        CString strName = m_strBlockName;
        m_strBlockName.Empty();
        if (m_hWnd != NULL)
            SendMessage(g_nMsgCompileData, REPORT_MSG_ADD_TO_BLOCK, (LPARAM)&strName);
        else
            OnCalcMessage(REPORT_MSG_ADD_TO_BLOCK, (LPARAM)&strName);
    }
    CGridReportAnalysisBase::ResetCalcState();
}

void CGridSelectStockResult::Recalculate()
{
    // The run is asked for through the active page frame. The zero lParam carries no parameters,
    // which PrepareRun takes as a repeat with the stored settings. Without a live frame window
    // nothing happens.
    CFrameWnd* pFrame = GetKitPageLink()->GetActiveFrame();
    if (pFrame != NULL && ::IsWindow(pFrame->m_hWnd))
        pFrame->SendMessage(g_nMsgCompileData, SELECT_CMD_CONDITION, 0);
}

// --- Title --------------------------------------------------------------------------------

CString CGridSelectStockResult::FormatTitle() const
{
    LPCSTR lpszFormat = NULL;
    switch (m_nReportParam)
    {
    case SELECT_CMD_CONDITION: lpszFormat = "条件选股,共选中 %i 个，选中率 %i%s。 "; break;
    case SELECT_CMD_CUSTOM: lpszFormat = "定制选股,共选中 %i 个，选中率 %i%s。 "; break;
    case SELECT_CMD_INDICATOR: lpszFormat = "指标选股,共选中 %i 个，选中率 %i%s。 "; break;
    case SELECT_CMD_INTELLIGENT: lpszFormat = "智能选股,共选中 %i 个，选中率 %i%s。 "; break;
    case SELECT_CMD_PLUGIN: lpszFormat = "插件选股,共选中 %i 个，选中率 %i%s。 "; break;
    default: return CString();
    }
    const int nCount = GetResultCount();
    const int nTotal = (int)GetCalcLibrary().range.GetSize();
    // The rate is cut to a whole number, not rounded: 7 of 300 is 2.33 and shows 2, 2 of 300 shows
    // 0. A total of zero also gives 0 and avoids the division.
    const int nRate = nTotal > 0 ? (int)((double)nCount / (double)nTotal * 100.0) : 0;
    CString strText;
    strText.Format(lpszFormat, nCount, nRate, "%");
    return strText;
}

void CGridSelectStockResult::GetReportTitle()
{
    SetTitleText(REPORT_TITLE_TEXT, FormatTitle());
}

// --- Sorting and pages ---------------------------------------------------------------------

void CGridSelectStockResult::OnSortColumn(int nRow, int nCol, int nDirection)
{
    if (!CanSortColumn(nRow, nCol))
        return;
    BeginWaitCursor();
    BOOL bAscending = TRUE;
    if (nDirection != -1)
        bAscending = nDirection == 1;
    else if (nCol == GetSortColumn())
        bAscending = !IsSortAscending();
    SetSortColumn(nCol, bAscending);
    Refresh();
    // The base would reorder its local rows here; this grid requests the page data for the column
    // instead.
    RequestPageData(nCol, -1, 1);
    EndWaitCursor();
}

void CGridSelectStockResult::RequestData(int, int, int, int)
{
    const int nSort = GetSortColumn();
    ColumnRecord* pRecord = nSort >= 0 ? GetColumnRecord(nSort) : NULL;
    // The arguments are ignored. If the sort column's id differs from the one in m_sortCache, the
    // data is requested by that column; otherwise a plain request is enough.
    if (pRecord != NULL && (int)pRecord->m_wColumnId != m_sortCache.columnId)
        RequestPageData(nSort, -1, 1);
    else
        CKqGridTable::RequestData(-1, -1, 1, 0);
}
