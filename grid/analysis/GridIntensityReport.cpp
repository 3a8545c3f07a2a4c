// The strength report.
#include "grid/analysis/GridIntensityReport.h"
#include "grid/analysis/TableParamSetting.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "controls/KitPageLink.h"
#include "base/RegisteredMessages.h"
#include "fw/FrameWnd.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Computes and shows strength, change and turnover percentages per security for a list of day
// counts, and sorts the rows by what the cells show. The day counts in m_days drive everything:
// SetupColumns turns them into column definitions with their parameters, so it has to run again
// after the counts change and before a new calculation. Recalculate posts INTENSITY_CMD_RUN to the
// active frame, and OnCalcMessage answers that command with the address of m_options, which points
// at the definitions and the range. Sorting works on the finished cell texts and reorders m_stocks
// in place, without a new run.
IMPLEMENT_DYNCREATE(CGridIntensityReport, CGridReportAnalysisBase)

BEGIN_MESSAGE_MAP(CGridIntensityReport, CGridReportAnalysisBase)
END_MESSAGE_MAP()

namespace {

// The day counts in the interval-days dialog, modal over the report.
INT_PTR RunTableParamSetting(CGridIntensityReport* pReport, CDWordArray& days)
{
    CTableParamSetting dialog(pReport, &days);
    return dialog.DoModal();
}

const long DEFAULT_DAYS[INTENSITY_DAY_SLOTS] = { 3, 5, 10, 20, 60 };

// A value text as the sort compares it: the number it shows (text x unit)
// when it is one, else the text.
struct SortKey
{
    bool number;
    double value;
    CString text;

    // Splits off a trailing unit so that the rest can be tested as a number: "1.20万" becomes text
    // "1.20" with unit "万" and compares as 12000. A text consisting of the unit alone is left
    // whole and stays a text.
    explicit SortKey(const CString& strText) : number(false), value(0.0), text(strText)
    {
        ReportValueCell cell;
        cell.text = strText;
        for (LPCSTR lpszUnit : { "亿", "万", "千" })
        {
            const int nLength = (int)strlen(lpszUnit);
            if (strText.GetLength() > nLength && strText.Right(nLength) == lpszUnit)
            {
                cell.text = strText.Left(strText.GetLength() - nLength);
                cell.unit = lpszUnit;
                break;
            }
        }
        // The number must use up the whole text. "12x" stops at the x and an empty text stops at
        // its start, so both stay texts.
        char* pEnd = NULL;
        strtod(cell.text, &pEnd);
        number = pEnd != (LPCSTR)cell.text && *pEnd == '\0';
        if (number)
            value = cell.GetNumber();
    }
};

// Two numbers compare by value, so "9" comes before "10", which strcmp would put the other way
// round.
int CompareSortKeys(const SortKey& a, const SortKey& b)
{
    if (a.number && b.number)
        return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
    return strcmp(a.text, b.text);
}

} // namespace

IntensityDaysEditor g_pfnEditIntensityDays = &RunTableParamSetting;

CGridIntensityReport::CGridIntensityReport()
{
    SetName("[强弱分析报表]");
    DefaultDays(-1);
}

CGridIntensityReport::~CGridIntensityReport()
{
    FreeParams();
}

// Column definitions hold pointers into these parameters through userData, so they must not be
// used after this call. SetupColumns deletes the definitions first.
void CGridIntensityReport::FreeParams()
{
    for (INT_PTR i = 0; i < m_params.GetSize(); ++i)
        delete m_params[i];
    m_params.RemoveAll();
}

// Position 0 needs no case of its own, as its default is also the fallback value 3.
long CGridIntensityReport::DefaultDays(int nPosition)
{
    if (nPosition == -1)
    {
        m_days.RemoveAll();
        for (long nDays : DEFAULT_DAYS)
            m_days.Add((DWORD)nDays);
        return 3;
    }
    return nPosition >= 1 && nPosition < INTENSITY_DAY_SLOTS ? DEFAULT_DAYS[nPosition] : 3;
}

// Builds the columns in display order: one strength per day count, the two figures of the last
// day, then a change and turnover pair per day count. Five counts give 5 + 2 + 10 = 17 columns.
void CGridIntensityReport::SetupColumns()
{
    for (INT_PTR i = 0; i < m_columnDefs.GetSize(); ++i)
        delete m_columnDefs[i];
    m_columnDefs.RemoveAll();
    FreeParams();
    std::vector<long> days;
    for (INT_PTR i = 0; i < m_days.GetSize(); ++i)
    {
        // A count below 1 is replaced by the default of its slot, so a 0 in the third slot (index
        // 2) becomes 10. m_days itself keeps the 0.
        const long n = (long)m_days[i];
        days.push_back(n >= 1 ? n : DefaultDays((int)i));
    }
    // Each column gets a parameter object of its own. m_params owns it, while the definition
    // merely points at its list.
    auto add = [this](LPCSTR lpszTitle, ReportColumnCompute compute, long nDays) {
        ReportColumnParams* pParams = new ReportColumnParams((double)nDays);
        m_params.Add(pParams);
        ReportColumnDef* pDef = new ReportColumnDef;
        pDef->title = lpszTitle;
        pDef->compute = compute;
        pDef->userData = pParams->GetList();
        m_columnDefs.Add(pDef);
    };
    CString strTitle;
    for (long n : days)
    {
        // GetTitleFlags and GetTitleFormat recognise the columns by the words after the count, so
        // "5日强度(%)" must keep its "日强度". The same goes for the titles below.
        strTitle.Format("%d日强度(%%)", (int)n);
        add(strTitle, ComputeIntensity, n);
    }
    add("当日涨跌(%)", ComputeChangePercent, 1);
    add("当日换手(%)", ComputeTurnoverPercent, 1);
    for (long n : days)
    {
        strTitle.Format("%d日涨跌(%%)", (int)n);
        add(strTitle, ComputeChangePercent, n);
        strTitle.Format("%d日换手(%%)", (int)n);
        add(strTitle, ComputeTurnoverPercent, n);
    }
}

// For the run command, lParam -1 starts a recalculation, lower values are swallowed, and the rest
// get the run's options. The result is then a pointer to a member, valid as long as the report
// exists.
LRESULT CGridIntensityReport::OnCalcMessage(WPARAM wParam, LPARAM lParam)
{
    if (wParam != INTENSITY_CMD_RUN)
        return CGridReportAnalysisBase::OnCalcMessage(wParam, lParam);
    if (lParam == -1)
    {
        Recalculate();
        return 1;
    }
    if (lParam < -1)
        return 1;
    SetCalculating(TRUE);
    ShowRange(&m_range, FALSE);
    ShowPeriod();
    m_columnRef.columns = &m_columnDefs;
    m_columnRef.indicators = NULL;
    m_options.list = &m_columnRef;
    m_options.range = &m_range;
    // CALC_READ_FLAG alone survives from the earlier flags; other bits left from a previous run
    // are cleared.
    m_options.flags = (WORD)((m_options.flags & CALC_READ_FLAG) | CALC_TECH_SORT);
    return (LRESULT)&m_options;
}

void CGridIntensityReport::Recalculate()
{
    CGridReportAnalysisBase::Recalculate();
    CFrameWnd* pFrame = GetKitPageLink()->GetActiveFrame();
    if (pFrame == NULL || !::IsWindow(pFrame->m_hWnd))
        return;
    // Paints at once, before the posted command is handled. Posting lets this method return before
    // the run begins.
    pFrame->RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    pFrame->PostMessage(g_nMsgCompileData, INTENSITY_CMD_RUN, 0);
}

// A -1 from the base class blocks the command; otherwise the result is 1, even when the dialog was
// cancelled.
int CGridIntensityReport::CanChangeSettings(UINT nCommand)
{
    if (CGridReportAnalysisBase::CanChangeSettings(nCommand) == -1)
        return -1;
    if (nCommand == INTENSITY_CMD_DAYS)
    {
        if (g_pfnEditIntensityDays != NULL && g_pfnEditIntensityDays(this, m_days) == IDOK)
        {
            // Titles and parameters carry the day counts, so the definitions must be rebuilt
            // before the run reads them.
            SetupColumns();
            Recalculate();
        }
    }
    else if (nCommand == INTENSITY_CMD_PERIOD)
        OnSelectPeriod(nCommand, 0);
    return 1;
}

DWORD CGridIntensityReport::GetTitleFlags(LPCSTR lpszTitle)
{
    // Titles are matched by a fragment because the front varies: "20日涨跌(%)" and "当日涨跌(%)" both
    // contain "日涨跌". A null title counts as empty and goes to the base class.
    const CString strTitle = lpszTitle != NULL ? lpszTitle : "";
    // Strengths and changes as 涨幅% (a fall keeps its minus), turnovers as 换手率.
    if (strTitle.Find("日强度") >= 0 || strTitle.Find("日涨跌") >= 0)
        return CatalogueColumnFlags(10057, 0x60800);
    if (strTitle.Find("日换手") >= 0)
        return CatalogueColumnFlags(10122, 0x10100);
    return CGridReportAnalysisBase::GetTitleFlags(lpszTitle);
}

long CGridIntensityReport::GetTitleFormat(LPCSTR lpszTitle)
{
    const CString strTitle = lpszTitle != NULL ? lpszTitle : "";
    WORD wId = 0;
    if (strTitle.Find("日强度") >= 0 || strTitle.Find("日涨跌") >= 0)
        wId = 10057;
    else if (strTitle.Find("日换手") >= 0)
        wId = 10122;
    if (wId == 0)
        return CGridReportAnalysisBase::GetTitleFormat(lpszTitle);
    ColProperty* pProperty = GetColProperty(wId);
    return pProperty != NULL ? (long)pProperty->m_dwCellFormat : -1;
}

// --- Sorting ------------------------------------------------------------------------------

BOOL CGridIntensityReport::CanSortColumn(int nRow, int nCol)
{
    return nCol != 0 ? TRUE : CGridReportAnalysisBase::CanSortColumn(nRow, nCol);
}

// Cells are found by column id, not by position, hence the way through the column record.
CString CGridIntensityReport::GetValueText(int nIndex, int nCol)
{
    StockEntry* pStock = GetStockAt(nIndex);
    ReportRowCells* pCells = FindRowValues(pStock);
    ColumnRecord* pRecord = GetColumnRecord(nCol);
    const ReportValueCell* pCell = pCells != NULL && pRecord != NULL ? pCells->Find(pRecord->m_wColumnId) : NULL;
    return pCell != NULL ? pCell->GetDisplayText() : CString("0");
}

int CGridIntensityReport::SortTextItems(int nCol, BOOL bAscending, int nLow, int nHigh)
{
    if (nCol >= GetColumnCount() || nCol < 0)
        return 0;
    // The last index is resolved before the range check. An empty list gives -1 here and leaves
    // below with 1, as nothing needs sorting.
    if (nHigh == -1)
        nHigh = (int)m_stocks.GetSize() - 1;
    if (nLow < 0 || nHigh >= m_stocks.GetSize() || nLow >= nHigh)
        return 1;
    // Each entry's text is read once; a stable sort ends on any number of
    // equal texts and keeps their order.
    struct Entry
    {
        void* stock;
        SortKey key;
    };
    // The texts are collected before the list is written, because GetValueText looks stocks up by
    // their current index.
    std::vector<Entry> entries;
    entries.reserve((size_t)(nHigh - nLow + 1));
    for (int i = nLow; i <= nHigh; ++i)
        entries.push_back(Entry{m_stocks[i], SortKey(GetValueText(i, nCol))});
    // Descending tests n > 0 rather than negating the ascending test. Equal keys thus compare
    // false both ways, as stable_sort requires.
    std::stable_sort(entries.begin(), entries.end(), [bAscending](const Entry& a, const Entry& b) {
        const int n = CompareSortKeys(a.key, b.key);
        return bAscending ? n < 0 : n > 0;
    });
    for (int i = nLow; i <= nHigh; ++i)
        m_stocks[i] = entries[(size_t)(i - nLow)].stock;
    return 1;
}

// Direction 1 sorts ascending and other values descending, except -1, which flips the order on the
// current sort column and starts ascending on a new one.
void CGridIntensityReport::OnSortColumn(int nRow, int nCol, int nDirection)
{
    if (nCol < 0 || nCol >= GetColumnCount() || nRow < 0)
        return;
    if (!CanSortColumn(nRow, nCol))
        return;
    BeginWaitCursor();
    BOOL bAscending = TRUE;
    if (nDirection != -1)
        bAscending = nDirection == 1;
    else if (nCol == GetSortColumn())
        bAscending = !IsSortAscending();
    SetSortColumn(nCol, bAscending);
    // Starting at the fixed row count keeps the entries of the fixed rows in place.
    SortTextItems(nCol, bAscending, GetFixedRowCount(), -1);
    ShowPage(GetCurPageRange());
    UpdateRowNumbers();
    Refresh();
    EndWaitCursor();
}
