// The interval report.
#include "grid/analysis/GridPhaseReport.h"
#include "grid/analysis/IntervalColumns.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "calc/CalcFrame.h"
#include "calc/PhaseSortParam.h"
#include "controls/KitPageLink.h"
#include "base/DateTimeHelpers.h"
#include "base/KeyedPairs.h"
#include "base/RegisteredMessages.h"
#include "base/SelectConditionItem.h"
#include "base/StockEntry.h"
#include "fw/FrameWnd.h"

#include <algorithm>
#include <string>
#include <vector>

// Calculates fourteen figures per security between two dates and ranks the rows by one of them or
// by a formula. ApplyPhaseParams stores the dates, range, formula and ranking kind, then
// Recalculate posts the kind to the active frame. OnCalcMessage answers that kind with the address
// of m_options, and on PHASE_MSG_RERANK ArrangeColumns moves the ranking columns to the front and
// sorts. m_nReportParam, the ranking kind, links these steps and must be set before Recalculate or
// GetRankColumn reads it.
IMPLEMENT_DYNCREATE(CGridPhaseReport, CGridReportAnalysisBase)

BEGIN_MESSAGE_MAP(CGridPhaseReport, CGridReportAnalysisBase)
END_MESSAGE_MAP()

namespace {

const int DATE_MARKER = 0x7FFFFFFF;
const long BEGIN_DAYS_SECONDS = 2592000;   // 30 days before the end date

// The title is what the user sees, the key selects the compute function, and the flag tells
// whether the column gets a parameter object.
struct IntervalColumnDef
{
    const char* title;
    const char* key;
    bool parameter;
};
// The order here is the order of the columns after the ranking ones. The titles also serve as
// identifiers in INDICATOR_KIND_TITLES, IsDateTitle, GetTitleFlags, GetTitleFormat and
// GetRankColumn, so a title changed here must change there too.
const IntervalColumnDef COLUMN_DEFS[] = {
    {"开盘价", "BetweenOpen", true},          {"收盘价", "BetweenClose", false},
    {"最低价", "BetweenLow", true},           {"最高价", "BetweenHigh", true},
    {"成交量", "BetweenVol", true},           {"成交额", "BetweenAmount", true},
    {"涨跌(%)", "ZHANGDIEFUDU", true},        {"换手(%)", "HUANSHOULV", true},
    {"震荡幅度(%)", "ZHENGDANGFUDU", true},   {"市场比例(%)", "BetweenShiChangBiLi", true},
    {"相对强度(%)", "QIANGDU", true},         {"量比幅度", "LIANGBIFUDU", true},
    {"开始日期", "BETWEENBEGINDATE", true},   {"结束日期", "BETWEENENDDATE", true},
};

const char* const INDICATOR_KIND_TITLES[] = {"涨跌(%)", "换手(%)", "震荡幅度(%)", "相对强度(%)",
                                             "量比幅度", "开始日期", "结束日期"};

// Date columns are singled out because SortRows compares them as text and GetTitleFlags gives them
// flags of their own.
bool IsDateTitle(const CString& strTitle)
{
    return strTitle == "开始日期" || strTitle == "结束日期";
}

} // namespace

CGridPhaseReport::CGridPhaseReport()
{
    SetName("[区间分析报表]");
    // About one month up to the default end date.
    const CTime end = m_options.date1 > 0 ? DateToTime(m_options.date1) : CTime();
    // Takes 30 x 86400 seconds off the end date, so 31 January gives 1 January. Without an end
    // date the begin date becomes 0.
    m_options.date2 = end.GetTime() != 0 ? TimeToDateNumber(CTime(end.GetTime() - BEGIN_DAYS_SECONDS)) : 0;
}

// The definitions go first, since their userData points into the parameters.
CGridPhaseReport::~CGridPhaseReport()
{
    FreeColumnDefs();
    FreeParams();
}

void CGridPhaseReport::FreeParams()
{
    for (INT_PTR i = 0; i < m_params.GetSize(); ++i)
        delete m_params[i];
    m_params.RemoveAll();
}

// Rebuilds the definitions from COLUMN_DEFS. Each parameter object belongs to m_params and holds
// the single value 1.0.
void CGridPhaseReport::SetupColumns()
{
    FreeColumnDefs();
    FreeParams();
    for (const IntervalColumnDef& c : COLUMN_DEFS)
    {
        ReportColumnDef* pDef = new ReportColumnDef;
        pDef->title = c.title;
        pDef->compute = LookupIntervalColumn(c.key);
        if (c.parameter)
        {
            ReportColumnParams* pParams = new ReportColumnParams(1.0);
            m_params.Add(pParams);
            pDef->userData = pParams->GetList();
        }
        m_columnDefs.Add(pDef);
    }
}

// For a ranking kind in wParam, lParam selects the step: 0 asks for the run's options, -1
// recalculates, PHASE_MSG_RERANK arranges the columns, and other positive values are the address
// of a PhaseSortParam. Remaining negative values give 0.
LRESULT CGridPhaseReport::OnCalcMessage(WPARAM wParam, LPARAM lParam)
{
    if (!IsRankingKind(wParam))
        return CGridReportAnalysisBase::OnCalcMessage(wParam, lParam);
    switch (lParam)
    {
    case 0:
        ShowRange(&m_range, FALSE);
        ShowPeriod();
        GetReportTitle();
        SetCalculating(TRUE);
        m_columnRef.columns = &m_columnDefs;
        m_columnRef.indicators = &m_indicators;
        m_options.list = &m_columnRef;
        m_options.range = &m_range;
        // Keeps the CALC_READ_FLAG that ApplyPhaseParams set or cleared and drops other earlier
        // bits.
        m_options.flags = (WORD)((m_options.flags & CALC_READ_FLAG) | CALC_TECH_SORT | CALC_END_AT_OR_AFTER);
        return (LRESULT)&m_options;
    case -1:
        Recalculate();
        return CGridReportAnalysisBase::OnCalcMessage(wParam, lParam);
    case PHASE_MSG_RERANK:
        // Stored before arranging, because GetRankColumn picks the column from it.
        m_nReportParam = (long)wParam;
        ArrangeColumns();
        return CGridReportAnalysisBase::OnCalcMessage(wParam, lParam);
    default:
        // Only the dialog's parameter record is a pointer here.
        if (lParam < 0)
            return 0;
        return ApplyPhaseParams((const PhaseSortParam*)lParam);
    }
}

// Beyond the base class's part, a run needs a live frame window and a ranking kind. The 0 posted
// as lParam is the value for which OnCalcMessage hands out the options.
void CGridPhaseReport::Recalculate()
{
    CGridReportAnalysisBase::Recalculate();
    CFrameWnd* pFrame = GetKitPageLink()->GetActiveFrame();
    if (pFrame == NULL || !::IsWindow(pFrame->m_hWnd) || !IsRankingKind((WPARAM)m_nReportParam))
        return;
    pFrame->RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    pFrame->PostMessage(g_nMsgCompileData, (WPARAM)m_nReportParam, 0);
}

// Takes over the whole parameter record before the run is posted. The new range replaces the old
// one; a null pRange leaves it empty, and null entries are skipped.
int CGridPhaseReport::ApplyPhaseParams(const PhaseSortParam* pParam)
{
    m_nReportParam = pParam->lKind;
    SetCalcDates((int)pParam->lBeginDate, (int)pParam->lEndDate, DATE_MARKER);
    ClearRange();
    for (INT_PTR i = 0; pParam->pRange != NULL && i < pParam->pRange->GetSize(); ++i)
    {
        const TextIdPair* pEntry = (const TextIdPair*)pParam->pRange->GetAt(i);
        if (pEntry != NULL)
            AddRangeEntry(pEntry->strText, pEntry->nId);
    }
    if (pParam->lPreciseExRights)
        m_options.flags |= CALC_READ_FLAG;
    else
        m_options.flags &= (WORD)~CALC_READ_FLAG;
    // Earlier formulas are cleared so that the new one stands at index 0, where GetRankColumn
    // looks for it.
    ClearIndicators();
    AddIndicator(pParam->pFormula);
    Recalculate();
    return 1;
}

int CGridPhaseReport::CanChangeSettings(UINT nCommand)
{
    if (CGridReportAnalysisBase::CanChangeSettings(nCommand) == -1)
        return -1;
    if (nCommand == PHASE_CMD_PERIOD)
        OnSelectPeriod(nCommand, 0);
    return 1;
}

// --- Columns ------------------------------------------------------------------------------

void CGridPhaseReport::BuildColumnKinds()
{
    // The base class fills the kinds first and the listed titles then override it. A title without
    // a column yields a negative id and is skipped.
    CGridReportAnalysisBase::BuildColumnKinds();
    for (LPCSTR lpszTitle : INDICATOR_KIND_TITLES)
    {
        const long nId = FindColumnByTitle(lpszTitle);
        if (nId >= 0)
            m_columnKinds.SetAt(nId, CELL_KIND_INDICATOR);
    }
}

// Titles are matched whole. Three borrow the flags of a catalogue column, the ratio and date
// titles get fixed flags, and the rest go to the base class, as does a null title.
DWORD CGridPhaseReport::GetTitleFlags(LPCSTR lpszTitle)
{
    const CString strTitle = lpszTitle != NULL ? lpszTitle : "";
    WORD wId = 0;
    DWORD dwMissing = 0;
    if (strTitle == "涨跌(%)")
        wId = 10057, dwMissing = 0x60800;
    else if (strTitle == "换手(%)")
        wId = 10122, dwMissing = 0x10100;
    else if (strTitle == "量比幅度")
        wId = 10060, dwMissing = 0x60100;
    else if (strTitle == "市场比例(%)" || strTitle == "相对强度(%)")
        return COLPROP_DEFAULT_CELL_MASK | 0x60100;
    else if (IsDateTitle(strTitle))
        return COLPROP_DEFAULT_CELL_MASK | 0x10100;
    else
        return CGridReportAnalysisBase::GetTitleFlags(lpszTitle);
    // 涨跌(%) keeps its sign as 涨幅% does: a fall reads "-0.98".
    return CatalogueColumnFlags(wId, dwMissing);
}

long CGridPhaseReport::GetTitleFormat(LPCSTR lpszTitle)
{
    const CString strTitle = lpszTitle != NULL ? lpszTitle : "";
    WORD wId = 0;
    if (strTitle == "成交量")
        wId = 10051;
    else if (strTitle == "成交额")
        wId = 10067;
    else if (strTitle == "涨跌(%)")
        wId = 10057;
    else
        return CGridReportAnalysisBase::GetTitleFormat(lpszTitle);
    // The result is -1 when the catalogue has no property for the id.
    ColProperty* pProperty = GetColProperty(wId);
    return pProperty != NULL ? (long)pProperty->m_dwCellFormat : -1;
}

// Counts the columns before the first one a run added, told by an id of CALC_FIRST_RUN_COLUMN or
// above. ArrangeColumns leaves these in place and rebuilds what follows.
int CGridPhaseReport::GetLeadingColumnCount()
{
    int n = 0;
    while (n < GetColumnCount())
    {
        ColumnRecord* pRecord = GetColumnRecord(n);
        if (pRecord == NULL || pRecord->m_wColumnId >= CALC_FIRST_RUN_COLUMN)
            break;
        ++n;
    }
    return n;
}

// Gives a column id, not a position. A negative result means that there is nothing to rank by, and
// ArrangeColumns then falls back to the base class.
long CGridPhaseReport::GetRankColumn()
{
    switch (m_nReportParam)
    {
    case PHASE_KIND_CHANGE: return FindColumnByTitle("涨跌(%)");
    case PHASE_KIND_TURNOVER: return FindColumnByTitle("换手(%)");
    case PHASE_KIND_VOLUME_RATIO: return FindColumnByTitle("量比幅度");
    case PHASE_KIND_AMPLITUDE: return FindColumnByTitle("震荡幅度(%)");
    case PHASE_KIND_FORMULA:
    {
        // The formula's first output line: the first column the run
        // announced for it as "FORMULA.LINE".
        if (GetIndicatorCount() == 0)
            return -1;
        // The dot keeps formulas with a common beginning apart: "MA." matches "MA.LINE1" but not
        // "MACD.DIF". Case is ignored.
        const CString strPrefix = GetIndicator(0)->m_strFormulaName + ".";
        for (int i = GetLeadingColumnCount(); i < GetColumnCount(); ++i)
        {
            ColumnRecord* pRecord = GetColumnRecord(i);
            if (pRecord != NULL && pRecord->GetTitle().Left(strPrefix.GetLength()).CompareNoCase(strPrefix) == 0)
                return pRecord->m_wColumnId;
        }
        return -1;
    }
    default: return -1;
    }
}

void CGridPhaseReport::SortByLastColumn(int)
{
    ArrangeColumns();
}

// Rebuilds the columns behind the leading ones. Ranking by formula puts the formula's columns
// first and then the definitions; ranking by change gives 涨跌(%), 开盘价, 收盘价 and so on, without the
// formula columns.
void CGridPhaseReport::ArrangeColumns()
{
    const long nRank = GetRankColumn();
    if (nRank < 0)
    {
        // The explicit base call matters: the override of SortByLastColumn would lead straight
        // back here.
        CGridReportAnalysisBase::SortByLastColumn(0);
        return;
    }
    const bool bKeep = m_nReportParam == PHASE_KIND_FORMULA;
    const int nLead = GetLeadingColumnCount();
    auto isDefinition = [this](long nId) {
        for (INT_PTR i = 0; i < m_columnDefs.GetSize(); ++i)
            if (m_columnDefs[i]->id == nId)
                return true;
        return false;
    };
    // The formula's columns as they stand (their titles and ids).
    std::vector<ReportColumnHeader> formulaColumns;
    // Ids and titles must be copied now, because the loop below deletes these columns. Whatever is
    // not a definition counts as a formula column.
    for (int i = nLead; bKeep && i < GetColumnCount(); ++i)
    {
        ColumnRecord* pRecord = GetColumnRecord(i);
        if (pRecord != NULL && !isDefinition(pRecord->m_wColumnId))
            formulaColumns.push_back(ReportColumnHeader{(long)pRecord->m_wColumnId, pRecord->GetTitle()});
    }
    if (!bKeep)
        ClearIndicators();

    ReportColumnSet order;
    for (const ReportColumnHeader& header : formulaColumns)
        order.AddColumn(header.id, header.title);
    if (!bKeep)
        for (INT_PTR i = 0; i < m_columnDefs.GetSize(); ++i)
            if (m_columnDefs[i]->id == nRank)
                order.AddColumn(nRank, m_columnDefs[i]->title);
    // A negative id marks a definition that has no column to show. The ranking column is left out
    // if it was already added above.
    for (INT_PTR i = 0; i < m_columnDefs.GetSize(); ++i)
        if (m_columnDefs[i]->id >= 0 && (bKeep || m_columnDefs[i]->id != nRank))
            order.AddColumn(m_columnDefs[i]->id, m_columnDefs[i]->title);

    // Deleting from the right keeps the positions of the columns still to be deleted unchanged.
    for (int i = GetColumnCount() - 1; i >= nLead; --i)
        DeleteGridColumn(i, FALSE);
    ColumnNotice notice;
    notice.first = order.GetColumnCount() > 0 ? order.GetColumn(0).id : 0;
    notice.last = notice.first;
    // The set lives on the stack of this call, so the notice must not be kept after
    // ApplyColumnSet.
    notice.set = &order;
    ApplyColumnSet(&notice);
    // The columns have moved, so the index is rebuilt before the ranking column's position is
    // looked up. The sort direction stays as it was.
    RebuildColumnIndex();
    const int nRankIndex = GetColumnIndex((WORD)nRank);
    if (nRankIndex >= 0)
        SetSortColumn(nRankIndex, IsSortAscending());
    SortRows(nRank);
}

// --- Sorting ------------------------------------------------------------------------------

void CGridPhaseReport::SortRowsByText(long nColumnId)
{
    struct TextItem
    {
        StockEntry* stock;
        std::string text;
    };
    // Names and codes come from the stock entry, other texts from its row values. Null entries are
    // left out and so vanish from the list.
    std::vector<TextItem> items;
    for (INT_PTR i = GetFixedRowCount(); i < m_stocks.GetSize(); ++i)
    {
        StockEntry* pStock = (StockEntry*)m_stocks[i];
        if (pStock == NULL)
            continue;
        CString strText;
        if (nColumnId == REPORT_COL_NAME)
            strText = pStock->GetName();
        else if (nColumnId == REPORT_COL_CODE)
            strText = CString(pStock->m_key.szCode, (int)strnlen(pStock->m_key.szCode, sizeof(pStock->m_key.szCode)));
        else
            strText = GetCellText(FindRowValues(pStock), nColumnId);
        // Only the first 64 bytes count. Texts that agree that far are equal and keep their order.
        items.push_back(TextItem{pStock, std::string((LPCSTR)strText).substr(0, 64)});
    }
    const bool bAscending = IsSortAscending() != FALSE;
    // Descending swaps the operands instead of negating the result, so equal texts compare false
    // both ways, as stable_sort requires.
    std::stable_sort(items.begin(), items.end(), [bAscending](const TextItem& a, const TextItem& b) {
        return bAscending ? a.text < b.text : b.text < a.text;
    });
    // Rebuilds the list as null entries for the fixed rows followed by the sorted stocks. With one
    // fixed row, the entries NULL, B, NULL, A sorted ascending become NULL, A, B.
    m_stocks.SetSize(GetFixedRowCount());
    for (INT_PTR i = 0; i < m_stocks.GetSize(); ++i)
        m_stocks[i] = NULL;
    for (const TextItem& item : items)
        m_stocks.Add(item.stock);
}

// Takes a column id. An empty list or the number column returns early, without redrawing the page.
void CGridPhaseReport::SortRows(long nColumnId)
{
    if (m_stocks.GetSize() == 0 || nColumnId == REPORT_COL_NUMBER)
        return;
    // The range check comes before the cast, which would otherwise cut an id such as 0x10005 down
    // to 5 and find a different column.
    const ColumnRecord* pRecord = nColumnId >= 0 && nColumnId <= 0xFFFF ? GetColumnById((WORD)nColumnId) : NULL;
    const CString strTitle = pRecord != NULL ? const_cast<ColumnRecord*>(pRecord)->GetTitle() : CString();
    // Names, codes and dates sort by text; the other columns sort by cell value in the same way,
    // with null entries dropped and ties keeping their order.
    if (nColumnId == REPORT_COL_NAME || nColumnId == REPORT_COL_CODE || IsDateTitle(strTitle))
        SortRowsByText(nColumnId);
    else
    {
        struct ValueItem
        {
            StockEntry* stock;
            double value;
        };
        std::vector<ValueItem> items;
        for (INT_PTR i = GetFixedRowCount(); i < m_stocks.GetSize(); ++i)
            if (StockEntry* pStock = (StockEntry*)m_stocks[i])
                items.push_back(ValueItem{pStock, (double)GetCellValue(FindRowValues(pStock), nColumnId)});
        const bool bAscending = IsSortAscending() != FALSE;
        std::stable_sort(items.begin(), items.end(), [bAscending](const ValueItem& a, const ValueItem& b) {
            return bAscending ? a.value < b.value : b.value < a.value;
        });
        m_stocks.SetSize(GetFixedRowCount());
        for (INT_PTR i = 0; i < m_stocks.GetSize(); ++i)
            m_stocks[i] = NULL;
        for (const ValueItem& item : items)
            m_stocks.Add(item.stock);
    }
    // Shows the current page again, so that it reflects the new order of m_stocks.
    ShowPage(GetCurPageRange());
}
