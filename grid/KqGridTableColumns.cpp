// The report grid's columns and column sets: adding catalogue columns with
// the key columns kept as fixed columns, applying a column set with its row
// count, the set remembered per report tab in the profile, and the tab-set
// menu.
#include "grid/KqGridTable.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "grid/ColumnSetFile.h"
#include "fw/Archive.h"
#include "fw/Menu.h"
#include "base/QuoteFormat.h"
#include "fw/WinApp.h"

namespace {

// Decides which columns the report shows and remembers the choice. A set name comes from the
// caller, the current set, the profile or a default for the market; SetColumnSet then stores it,
// clears the columns, has InitGrid set up the grid again and requests fresh data. The tab-set menu
// leads back to the same method: AppendTabMenu turns a position in the list of set names into a
// command id, and OnGridCommand turns the id back into a position.
const char kTabSection[] = "报表TAB对应的抬头";
const char kDefaultSetMark[] = "缺省";
const int kFirstRowsShown = 30;
const UINT kFirstTabSetCommand = 27448;
// Twenty sets take the ids 27448 to 27467. OnGridCommand handles 27470 as a fixed command before
// it looks at this range, so with a maximum above 22 a set would land on that id.
const int kTabSetMenuMax = 20;

} // namespace

BOOL CKqGridTable::IsKeyColumn(WORD wId)
{
    switch (wId)
    {
    case 10047: case 10058: case 10073: case 10075: case 10076:
    case 11000: case 11020: case 11040: case 11066: case 11082:
        return TRUE;
    default:
        return FALSE;
    }
}

// Inserts a catalogue column once; an unknown id or one already present gives -1. Key columns are
// placed at the front or beside another key column, so that they stay within the leading fixed
// columns, and each one inserted raises the fixed count by one. Other columns are passed with
// position -1.
int CKqGridTable::AddColumn(WORD wId)
{
    if (!IsCatalogueColumn(wId) || GetColumnById(wId) != NULL)
        return -1;
    if (wId == 10048 || wId == 10049)
        if (ColProperty* pProperty = ::GetColProperty(wId))
            pProperty->m_dwColumnMask |= 0x800000;
    int nPosition = -1;
    if (IsKeyColumn(wId))
    {
        // A position left at -1 means that the column is absent, and each case below falls through
        // to its next neighbour.
        int nSeq = -1, nMark = -1, nCode = -1, nName = -1;
        FindColumnById(10073, &nSeq);
        FindColumnById(10075, &nMark);
        FindColumnById(10058, &nCode);
        FindColumnById(10047, &nName);
        auto After = [](int n) { return n + 1; };
        switch (wId)
        {
        case 10047:
            nPosition = nCode >= 0 ? After(nCode) : nMark >= 0 ? After(nMark) : nSeq >= 0 ? After(nSeq) : 0;
            break;
        case 10058:
            // The code goes directly before the name if there is one: with the name at 2 it takes
            // 2 and the name moves to 3. Without a name it follows 10075, or else 10073.
            nPosition = nName >= 0 ? nName : nMark >= 0 ? After(nMark) : nSeq >= 0 ? After(nSeq) : 0;
            break;
        case 10075:
            nPosition = nSeq >= 0 ? After(nSeq) : nName >= 0 ? nName : nCode >= 0 ? nCode : 0;
            break;
        case 10076:
            nPosition = nName >= 0 ? After(nName) : nCode >= 0 ? nCode : nSeq >= 0 ? nSeq : 0;
            break;
        default:
            nPosition = 0;
            break;
        }
        // A place behind the last column is no existing position: with 10058 at 1 in a two-column
        // grid, 10047 would get 2, so -1 is passed instead.
        if (nPosition >= m_nCols)
            nPosition = -1;
    }
    const int nIndex = InsertGridColumn(wId, nPosition, FALSE);
    if (nIndex >= 0 && IsKeyColumn(wId))
        SetFixedColumnCount(m_nFixedCols + 1);
    return nIndex;
}

int CKqGridTable::InitColumns(LPCSTR)
{
    RebuildColumnIndex();
    return m_nCols;
}

// Runs the stages chosen in dwFlags, in a fixed order, and returns 0 in every case. nRows is read
// in two ways: the column stage takes it as the total including fixed rows, the clearing stage as
// data rows only. Without paging, an empty stock list ends the method at the fixed-cells stage, so
// later stages don't run.
int CKqGridTable::InitGrid(GridInitInfo* pInfo)
{
    if (pInfo == NULL)
        return 0;
    if (pInfo->dwFlags & GRIDINIT_COLUMNS)
    {
        ResetState();
        m_nReportMode = -1;
        InitColumns(pInfo->strColumnSet);
        pInfo->nColumns = m_nCols;
        if (m_nCols > 0)
        {
            SetRowCount(pInfo->nRows > pInfo->nFixedRows ? pInfo->nRows : pInfo->nFixedRows);
            SetFixedRowCount(pInfo->nFixedRows);
            SetColumnWidthsFromRecords();
        }
    }
    const int n = GetStockCount();
    if (pInfo->dwFlags & GRIDINIT_FIXED_CELLS)
    {
        if (IsRowPaging())
            BuildPages(n + m_nFixedRows, -1, 0);
        else if (n < 1)
            return 0;
        else
        {
            // The new rows' fixed columns from their stocks (name, code, row
            // number); a missing stock ends the rows.
            const int nFormer = m_nRows > m_nFixedRows ? m_nRows : m_nFixedRows;
            SetRowCount(m_nFixedRows + n);
            for (int r = nFormer; r < m_nRows; r++)
            {
                StockEntry* pStock = GetStockAt(r);
                if (pStock == NULL)
                    break;
                for (int c = 0; c < m_nFixedCols && c < m_nCols; c++)
                    FillCell(r, c, pStock, -1, FALSE);
            }
        }
    }
    if ((pInfo->dwFlags & GRIDINIT_CLEAR_ANY) != 0 && pInfo->nRows >= 0)
    {
        if (IsRowPaging())
            BuildPages(m_nFixedRows + pInfo->nRows, -1, 0);
        else
        {
            SetRowCount(m_nFixedRows + pInfo->nRows);
            const CString strNone = GetNoValueText();
            for (int r = m_nFixedRows; r < m_nRows; r++)
                for (int c = 0; c < m_nFixedCols && c < m_nCols; c++)
                    if (CGridCell* pCell = GetCell(r, c))
                    {
                        pCell->m_strText = strNone;
                        pCell->m_strDisplay = strNone;
                    }
        }
    }
    if (pInfo->dwFlags & GRIDINIT_ROWS)
    {
        if (IsRowPaging())
            BuildPages(n + m_nFixedRows, -1, 0);
        else if (n < kFirstRowsShown)
            SetDataRowCount(n);
        else
        {
            // A long list shows its first screen at once and the rest after
            // the delayed row-count timer.
            SetDataRowCount(kFirstRowsShown);
            // ShowStockListAgain resets this count and the timer when it sets the full row count
            // itself. Exactly 30 stocks also take this path; without a window no timer starts and
            // the count just stays waiting.
            m_nWaitingRowCount = n;
            if (m_hWnd != NULL)
                m_nRowCountTimer = SetTimer(REPORT_TIMER_ROW_COUNT, 1000, NULL);
        }
    }
    return 0;
}

CString CKqGridTable::GetDefaultColumnSet(const ReportDataParam& param)
{
    const DWORD dwKind = param.dwFlags & REPORT_KIND_MASK;
    // A list can mix markets, so the market type in the key isn't consulted for it.
    if (dwKind == REPORT_KIND_LIST || dwKind == REPORT_KIND_MULTI_MARKET)
        return "股票";
    const WORD wType = param.key.wMarketType;
    switch (MarketClassOf(wType))
    {
    case MARKET_CLASS_FUTURES:
        return "期货";
    case MARKET_CLASS_OVERSEAS:
        return MarketTypeOf(wType) == 0x5100 ? "股票" : "期货";
    case MARKET_CLASS_HK:
        return "港股";
    case MARKET_CLASS_FOREX:
        return "外汇";
    case MARKET_CLASS_SHSZ:
        if (MarketKindOf(wType) == 4 || MarketKindOf(wType) == 8)
            return "基金";
        // Both low bits must be set: kinds 3 and 7 get the bond set, 1 and 2 fall through to
        // stocks.
        if ((MarketKindOf(wType) & 3) == 3)
            return "债券";
        return "股票";
    default:
        return "股票";
    }
}

// Returns 1 for a name from the current set or the profile, and 0 for the market's default.
// Without a tab name it also returns 0, but leaves strName as the caller passed it.
int CKqGridTable::LoadTabColumns(CString& strName)
{
    if (m_strTabName.IsEmpty())
        return 0;
    if (!m_strColumnSetName.IsEmpty())
    {
        strName = m_strColumnSetName;
        return 1;
    }
    // Without an application (a tool, a test) there is no profile to read.
    CWinApp* pApp = AfxGetApp();
    strName = pApp != NULL ? pApp->GetProfileString(kTabSection, m_strTabName, "") : CString();
    // The default mark stored as a whole name counts as no choice, so the market decides again.
    if (strName.CompareNoCase(kDefaultSetMark) == 0)
        strName.Empty();
    if (!strName.IsEmpty())
        return 1;
    strName = GetDefaultColumnSet(m_param);
    return 0;
}

CString CKqGridTable::GetColumnSetName()
{
    CString strName;
    LoadTabColumns(strName);
    return strName;
}

CString CKqGridTable::GetTabSettingsTitle()
{
    // The report's tab key: the market class of the report as "%hx".
    CString strTitle;
    strTitle.Format("%hx-报表标签设置", (unsigned short)MarketClassOf(m_param.key.wMarketType));
    return strTitle;
}

// Writes the choice twice: under the common section, which LoadTabColumns reads, and under one for
// the report's market class. Nothing is stored for a report without a tab name or with a linked
// view.
void CKqGridTable::SaveTabColumns(LPCSTR lpszName)
{
    CWinApp* pApp = AfxGetApp();
    if (m_strTabName.IsEmpty() || FindLinkedView() || pApp == NULL)
        return;
    pApp->WriteProfileString(kTabSection, m_strTabName, lpszName);
    pApp->WriteProfileString(GetTabSettingsTitle(), m_strTabName, lpszName);
}

int CKqGridTable::SetColumnSet(LPCSTR lpszName)
{
    CString strName = lpszName != NULL ? lpszName : "";
    if (strName.IsEmpty())
        LoadTabColumns(strName);
    // A name containing the default mark must be readable before anything changes; if it isn't,
    // the present columns and the profile stay as they are. Other names go on without this test.
    if (strName.Find(kDefaultSetMark) >= 0)
    {
        CWordArray ids;
        if (ReadColumnSet(strName, ids) == 0)
            return 0;
    }
    SetColumnSetName(strName);
    SaveTabColumns(strName);
    RemoveColumns();
    GridInitInfo info;
    info.dwFlags = GRIDINIT_COLUMNS;
    // The present row count, fixed rows included, is handed on so that the grid keeps its size
    // under the new columns.
    info.nRows = m_nRows > 0 ? m_nRows : 1;
    info.nFixedRows = m_nFixedRows > 0 ? m_nFixedRows : 1;
    info.strColumnSet = strName;
    InitGrid(&info);
    RebuildColumnIndex();
    if (GridPageRange* pPage = GetCurPageRange())
        ShowPage(pPage);
    RequestData(-1, -1, 1, 0);
    if (m_hWnd != NULL)
        Invalidate(FALSE);
    return 1;
}

void CKqGridTable::SerializeTab(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_strColumnSetName;
        ar << m_strTabName;
        return;
    }
    CString strSet, strTab;
    ar >> strSet;
    ar >> strTab;
    // Must be set before SetColumnSet, which saves the set in the profile under this tab name.
    m_strTabName = strTab;
    if (!strSet.IsEmpty())
        SetColumnSet(strSet);
}

void CKqGridTable::ResetColumns(int nMode)
{
    // Sorting returns to the first scrolling column, and the request below orders the page by it.
    m_nSortColumn = (short)m_nFixedCols;
    m_bAscending = 0;
    m_nReportMode = nMode;
    InitColumns(m_strLastSetName);
    if (m_hWnd != NULL)
        Invalidate(FALSE);
    RequestPageData(m_nSortColumn, -1, TRUE);
}

// Builds the menu hint from at most three column titles: a set of five gives three titles and
// "...", a set of three gives no dots, and an unreadable one gives an empty text.
CString CKqGridTable::FormatColumnList(LPCSTR lpszName)
{
    CWordArray ids;
    const int n = ReadColumnSet(lpszName, ids);
    CString strList;
    for (int i = 0; i < n && i < 3; i++)
    {
        if (i > 0)
            strList += ",";
        strList += GetColName(ids[i]);
    }
    if (n > 3)
        strList += "...";
    return strList;
}

int CKqGridTable::AppendTabMenu(CMenu* pMenu)
{
    if (pMenu == NULL)
        return 0;
    CStringArray names;
    ReadColumnSetNames(names);
    int nItems = 0;
    const CString strCurrent = m_strColumnSetName;
    for (INT_PTR i = 0; i < names.GetSize() && i < kTabSetMenuMax; i++)
    {
        CString strText;
        strText.Format("%s:%s", (LPCSTR)names[i], (LPCSTR)FormatColumnList(names[i]));
        // The id carries the position in the name list, so OnGridCommand must read the names in
        // the same order.
        pMenu->AppendMenu(MF_STRING, kFirstTabSetCommand + (UINT)i, strText);
        if (names[i].CompareNoCase(strCurrent) == 0)
            pMenu->CheckMenuRadioItem(kFirstTabSetCommand, kFirstTabSetCommand + kTabSetMenuMax,
                                      kFirstTabSetCommand + (UINT)i, MF_BYCOMMAND);
        nItems++;
    }
    return nItems;
}

void CKqGridTable::OnGridCommand(UINT nId)
{
    struct LineChoice
    {
        UINT nId;
        DWORD dwStyle;
        const char* pszOption;
    };
    static const LineChoice kLines[] = {{27435, GVS_LINES_HORZ, "1,横向表格线"},
                                        {27436, GVS_LINES_VERT, "2,纵向表格线"},
                                        {27437, GVS_LINES_BOTH, "3,纵横表格线"},
                                        {27438, GVS_LINES_NONE | GVS_FIXED_FLAT, "4,无表格线"}};
    for (const LineChoice& choice : kLines)
        if (choice.nId == nId)
        {
            // All line bits go first, so that the four choices exclude each other.
            RemoveStyleFlags(GVS_LINE_BITS);
            AddStyleFlags(choice.dwStyle);
            if (m_hWnd != NULL)
                Invalidate(FALSE);
            SaveGridOption(choice.pszOption);
            return;
        }
    // The menu's column may no longer exist, so each use below checks it against the column count.
    const int nCol = m_nMenuColumn;
    switch (nId)
    {
    case 27433:
    case 27434:
        // The server or the local sort orders the page by the column.
        if (nCol >= 0 && nCol < m_nCols)
        {
            SetSortColumn(nCol, nId == 27433);
            RequestPageData(nCol, -1, TRUE);
        }
        return;
    case 27439:
    case 27440:
    case 27441:
        // Both alignment bits are cleared first; 27439 then sets none, which means left, as
        // DT_LEFT is 0.
        if (DWORD* pFormat = nCol >= 0 && nCol < m_nCols ? GetCellFormat(m_nFixedRows, nCol) : NULL)
        {
            *pFormat &= ~(DWORD)(DT_CENTER | DT_RIGHT);
            if (nId == 27440)
                *pFormat |= DT_RIGHT;
            else if (nId == 27441)
                *pFormat |= DT_CENTER;
            if (m_hWnd != NULL)
                Invalidate(FALSE);
        }
        return;
    case 27442:
        ChooseDisplayFields();
        return;
    case 27443:
        EditColumnFormat();
        return;
    case 27470:
        PrintGrid();
        return;
    default:
        break;
    }
    if (nId >= kFirstTabSetCommand && nId < kFirstTabSetCommand + kTabSetMenuMax)
    {
        CStringArray names;
        ReadColumnSetNames(names);
        const INT_PTR n = (INT_PTR)(nId - kFirstTabSetCommand);
        // The list is read again and may have become shorter since the menu was built; a position
        // past its end does nothing.
        if (n < names.GetSize())
            SetColumnSet(names[n]);
    }
}
