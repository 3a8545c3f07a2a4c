// The quote board grid: loading a report's securities, its columns and
// column titles, server-side sorting, ranking and the immediate painting of
// changed cells.
#include "grid/reports/GridTableReport.h"
#include "grid/reports/RankingMenuItem.h"
#include "grid/reports/ReportStockList.h"
#include "grid/ColumnRecord.h"
#include "grid/ColumnSetFile.h"
#include "grid/GridColors.h"
#include "grid/GridRes.h"
#include "base/FontStyleItem.h"
#include "base/LineStyleItem.h"
#include "base/IniFile.h"
#include "fw/ProfileBatch.h"
#include "base/PictureList.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "market/StockLookup.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/ThemedPopupMenu.h"
#include <stdlib.h>
#include <string.h>

// Fills the quote board from a report parameter and keeps its columns, sort order and ranking in
// step. OnSettingsChanged collects and filters the stock list, reloads the rows and resets the
// sort state before handing over to the base class. Ranking rests on two shared fields:
// m_nReportMode holds the ranked column id and m_nSortColumn its position. Both must be set before
// InitColumns rebuilds the columns, because that is where the ranked column is put first after the
// fixed ones. Ranking commands and keys that find a column end in RankByColumn, heading clicks in
// OnSortColumn; both then request a sorted page.
IMPLEMENT_DYNCREATE(CGridTableReport, CKqGridTable)

BEGIN_MESSAGE_MAP(CGridTableReport, CKqGridTable)
    ON_WM_CREATE()
END_MESSAGE_MAP()

const WORD CGridTableReport::s_defaultColumns[DEFAULT_COLUMN_COUNT] = {
    10075, 10058, 10047, 10076, 10048, 10049, 10050, 10051, 10052, 10053,
    10054, 10055, 10056, 10057, 10067, 10122, 10070, 10059, 10060};
const WORD CGridTableReport::s_rankingColumns[BUILTIN_RANKING_COUNT] = {10057, 10070, 10051, 10060, 10067, 10071};

namespace {

const char kDefaultSet[] = "缺省";
const int kRankingReportKind = 272;
const int kSequenceColumn = 10073;
const int kSequenceImage = 9;

CString TableColMapPath()
{
    return GetSysPath(SYSPATH_SETTING) + "TableColMap.cfg";
}

// Such reports are identified by szName rather than by a market type, so they are matched to
// column titles by name and are reloaded even when the parameter is unchanged.
BOOL IsBlockParam(const ReportDataParam& param)
{
    const DWORD dwKind = param.dwFlags & REPORT_KIND_MASK;
    return dwKind == REPORT_KIND_LIST || dwKind == REPORT_KIND_MULTI_MARKET;
}

CString CodeOf(const StockEntry* pEntry)
{
    char szCode[7];
    return CString(StockCodeText(pEntry->m_key, szCode));
}

} // namespace

// --- Construction -------------------------------------------------------------------------------

CGridTableReport::CGridTableReport() : m_nResetMode(-1)
{
    // Zero marks an unused slot; FilterStockList skips it, so fewer than ten keys in the section
    // do no harm.
    memset(m_alDelCodeTypes, 0, sizeof(m_alDelCodeTypes));
    m_strSetInUse = kDefaultSet;
    SetRowPaging(TRUE);
    SetName("[报价分析报表]");
    CString strFilter;
    GetFilterMenuPath(strFilter);
    CStringArray keys;
    ReadIniSectionKeys("DelCode", keys, strFilter);
    // Keys beyond the tenth are ignored, as both arrays have DELCODE_ENTRIES slots.
    for (int k = 0; k < DELCODE_ENTRIES && k < keys.GetSize(); k++)
    {
        // The key is a market type in hex without a prefix: "1201" becomes 0x1201. Its value is a
        // comma-separated list of code prefixes, kept under the same index k.
        m_alDelCodeTypes[k] = strtol(keys[k], NULL, 16);
        const CString strValue = ReadIniValue("DelCode", keys[k], "", strFilter);
        SplitString(strValue, ",", m_aDelCodePrefixes[k]);
    }
}

CGridTableReport::~CGridTableReport() {}

int CGridTableReport::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CKqGridTable::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The table window supplies the scroll bars.
    SCROLLINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    // SIF_ALL applies the zeroed minimum, page and position together with the range.
    info.fMask = SIF_ALL;
    info.nMax = 2147483647;
    ::SetScrollInfo(m_hWnd, SB_HORZ, &info, FALSE);
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, FALSE);
    ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
    return 0;
}

CString CGridTableReport::GetTableTitle()
{
    switch (m_param.key.wMarketType)
    {
    case 0x1101: return "上海Ａ股报价表";
    case 0x1102: return "上海Ｂ股报价表";
    case 0x1103: return "上海国债报价表";
    case 0x1201: return "深圳Ａ股报价表";
    case 0x1202: return "深圳Ｂ股报价表";
    case 0x1203: return "深圳国债报价表";
    default: return CKqGridTable::GetTableTitle();
    }
}

// --- Loading a report -----------------------------------------------------------------------------

int CGridTableReport::OnSettingsChanged(const ReportDataParam* pParam)
{
    // An unchanged market report that already has stocks and rows below the fixed ones is left as
    // it is. The comparison must come before SetReportDataParam, which would make the two
    // parameters equal.
    if (pParam != NULL && !IsBlockParam(*pParam) && memcmp(&m_param, pParam, sizeof(m_param)) == 0 &&
        GetStockCount() > 0 && m_nRows != m_nFixedRows)
        return 3;
    if (pParam != NULL)
        SetReportDataParam(*pParam);
    if (GetActiveChildFrame() == NULL)
        return 1;
    ResetStockList();
    ApplyColumnTitles(pParam);
    CPtrArray stocks;
    GetReportStocks(&m_param, stocks);
    // A server-sorted Shenzhen board takes the 0x1206 securities along.
    const WORD wType = m_param.key.wMarketType;
    // The mask test wants all bits of 0x1201 set: 0x1201 passes, 0x1202 fails for its missing low
    // bit, and 0x1203 is excluded by the check for a last digit of 3. The sort column is tested
    // here before ResetState below sets it anew.
    if (m_nSortColumn >= 0 && GetColumnRecord(m_nSortColumn) != NULL && (wType & 0xF) != 3 &&
        (wType & 0x1201) == 0x1201)
    {
        ReportDataParam extra;
        memset(&extra, 0, sizeof(extra));
        extra.key.wMarketType = 0x1206;
        GetReportStocks(&extra, stocks);
    }
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
        m_stocks.Add(stocks[i]);
    if (GetStockCount() > 0)
        FilterStockList(wType);
    // The rows are built from m_stocks, so the list has to be complete and filtered by now.
    Reload();
    ResetState();
    return CKqGridTable::OnSettingsChanged(pParam);
}

int CGridTableReport::FilterStockList(WORD wMarketType)
{
    // The index 000300 is added before the filter loop, so it has to pass the prefixes for 0x4501
    // like the other entries.
    if (wMarketType == 0x4501)
        if (StockEntry* pIndex = FindStock("000300", 0, TEXT_SEARCH_CODE, FALSE))
            m_stocks.Add(pIndex);
    int nRemoved = 0;
    // Running from the end keeps the remaining indexes valid after RemoveAt.
    for (INT_PTR i = m_stocks.GetSize() - 1; i >= 0; i--)
    {
        const StockEntry* pEntry = static_cast<const StockEntry*>(m_stocks[i]);
        if (pEntry == NULL)
            continue;
        const CString strCode = CodeOf(pEntry);
        // Entries without a market type or a code are dropped whatever the filter says; null
        // entries were skipped above and stay in the list.
        BOOL bDrop = pEntry->m_key.wMarketType == 0 || strCode.IsEmpty();
        for (int k = 0; !bDrop && k < DELCODE_ENTRIES; k++)
        {
            if ((WORD)m_alDelCodeTypes[k] != wMarketType || m_alDelCodeTypes[k] == 0)
                continue;
            for (INT_PTR p = 0; !bDrop && p < m_aDelCodePrefixes[k].GetSize(); p++)
            {
                const CString& strPrefix = m_aDelCodePrefixes[k][p];
                // An empty prefix would match every code and clear the board, so it is passed
                // over. The prefix "30" drops "300001" but keeps "600030".
                bDrop = !strPrefix.IsEmpty() && strncmp(strCode, strPrefix, strPrefix.GetLength()) == 0;
            }
        }
        if (bDrop)
        {
            m_stocks.RemoveAt(i);
            nRemoved++;
        }
    }
    return nRemoved;
}

void CGridTableReport::ResetRows()
{
    GridInitInfo info;
    info.dwFlags = GRIDINIT_ROWS;
    CKqGridTable::InitGrid(&info);
}

void CGridTableReport::ResetState()
{
    CKqGridTable::ResetState();
    // A ranking report starts on column id 10057, descending. The id is also stored in
    // m_nResetMode so that InitColumns can restore it if the base class clears m_nReportMode in
    // between.
    if (m_param.lBoxKind == kRankingReportKind)
    {
        m_nSortColumn = (short)m_nFixedCols;
        m_nReportMode = 10057;
        m_bAscending = 0;
        m_nResetMode = 10057;
    }
    else
    {
        m_nSortColumn = -1;
        m_nReportMode = -1;
        m_nResetMode = -1;
    }
}

// --- Columns ----------------------------------------------------------------------------------------

int CGridTableReport::LoadTabColumns(CString& strName)
{
    if (CKqGridTable::LoadTabColumns(strName))
        return 1;
    // Nothing kept for the tab: the default set of the report's market (股票
    // for the Shanghai and Shenzhen boards), so that the board shows and the
    // field chooser edits one stored set; a set the column sets do not hold
    // shows the default columns. A grid without a tab has the default columns.
    if (strName.IsEmpty())
        strName = kDefaultSet;
    return 0;
}

// Rebuilds the columns from the given set, or from the tab's set when the name is null or empty.
// If a ranking is active, its column is then placed first after the fixed columns, where
// m_nSortColumn expects it.
int CGridTableReport::InitColumns(LPCSTR lpszColumnSet)
{
    RemoveColumns();
    // A reset that chose a ranking outlives the grid base's own reset of
    // the report mode until the columns take it.
    if (m_nReportMode < 0 && m_nResetMode >= 0 && m_nSortColumn >= 0)
        m_nReportMode = m_nResetMode;
    // The stored choice is used up here; otherwise a later rebuild could bring back a ranking that
    // had since been cleared.
    m_nResetMode = -1;
    // Without a sort column there is no ranking, even if m_nReportMode still holds an id.
    const int nRanking = m_nSortColumn >= 0 ? m_nReportMode : -1;
    CString strName = lpszColumnSet != NULL ? lpszColumnSet : "";
    if (strName.IsEmpty())
        LoadTabColumns(strName);
    m_strSetInUse = strName;
    CWordArray ids;
    // The default name is not looked up in the file. A named set that is missing or empty also
    // takes the other branch, which records the default set for the tab and adds the built-in
    // columns.
    if (strName != kDefaultSet && ReadColumnSet(strName, ids) > 0)
    {
        for (INT_PTR i = 0; i < ids.GetSize(); i++)
            AddColumn(ids[i]);
    }
    else
    {
        SaveTabColumns(kDefaultSet);
        for (WORD wId : s_defaultColumns)
            AddColumn(wId);
    }
    if (nRanking > 0)
    {
        // The ranked column may already belong to the set, so it is removed first to keep it from
        // appearing twice. In the default set 10057 stands at index 13 and moves from there to
        // index m_nFixedCols; -1 is passed when no column stands at that index.
        const int nOld = GetColumnIndex((WORD)nRanking);
        if (nOld >= 0)
            DeleteGridColumn(nOld, FALSE);
        InsertGridColumn((WORD)nRanking, m_nFixedCols < m_nCols ? m_nFixedCols : -1, FALSE);
    }
    return CKqGridTable::InitColumns(strName);
}

void CGridTableReport::OnColumnMoved()
{
    CKqGridTable::OnColumnMoved();
    SaveColumnSet();
}

void CGridTableReport::SaveColumnSet()
{
    CString strName;
    LoadTabColumns(strName);
    CWordArray ids;
    // A set that is not stored in the file is not created by a column move; the new order then
    // lasts only in the grid.
    if (strName.IsEmpty() || ReadColumnSet(strName, ids) == 0)
        return;
    const CString strFile = GetColumnSetFilePath();
    CProfileBatch batch;   // the column set written in one replacement of the file
    // A null key deletes the whole section. Without this, a set that shrank from 12 to 10 columns
    // would keep its old keys 10 and 11.
    WriteIniString(strName, NULL, NULL, strFile);
    for (int i = 0; i < m_nCols; i++)
        if (ColumnRecord* pRecord = GetColumnRecord(i))
        {
            CString strKey, strValue;
            // The key is the column's position and the value its id, so the section records the
            // order.
            strKey.Format("%i", i);
            strValue.Format("%i", (int)pRecord->m_wColumnId);
            WriteIniString(strName, strKey, strValue, strFile);
        }
    SaveTabColumns(strName);
}

void CGridTableReport::SetColumnTitleIfAbsent(WORD wId, LPCSTR lpszTitle)
{
    CString strOld;
    // Presence in the map decides, not the text: an id stored with an empty title still blocks a
    // new one.
    if (!m_titleMap.Lookup(wId, strOld))
        SetColumnTitle(wId, lpszTitle);
}

CString CGridTableReport::GetColumnTitleOverride(WORD wId) const
{
    CString strTitle;
    // A failed lookup leaves the string empty, which callers read as no override.
    m_titleMap.Lookup(wId, strTitle);
    return strTitle;
}

void CGridTableReport::ApplyColumnTitles(const ReportDataParam* pParam)
{
    // Cleared before the null check, so titles of the previous report do not linger when there is
    // no parameter.
    m_titleMap.RemoveAll();
    if (pParam == NULL)
        return;
    CString strMarketKey;
    // The cast extends the sign, so 0x8101 prints as "ffff8101" and Right(4) brings it back to
    // "8101". A type below 0x1000 gives fewer than four digits and skips the market search below.
    strMarketKey.Format("%0x", (unsigned)(int)(short)pParam->key.wMarketType);
    strMarketKey = strMarketKey.Right(4);
    CString strNameKey;
    if (IsBlockParam(*pParam))
    {
        char szName[33];
        memcpy(szName, pParam->szName, 32);
        szName[32] = '\0';
        strNameKey = szName;
    }
    const CString strFile = TableColMapPath();
    CStringArray sections;
    if (ReadIniSectionKeys(NULL, sections, strFile) == FALSE || sections.GetSize() == 0)
        return;
    CString strChosen;
    if (strMarketKey.GetLength() > 3)
    {
        strMarketKey.MakeUpper();
        const CString strThree = strMarketKey.Left(3) + "*";
        const CString strOne = strMarketKey.Left(1) + "***";
        // The most specific section wins. For "1101" a name containing "1101" ends the search at
        // once, the last one containing "110*" replaces any earlier choice, and "1***" counts only
        // while nothing has been chosen.
        for (INT_PTR i = 0; i < sections.GetSize(); i++)
        {
            const CString& s = sections[i];
            if (s.Find(strMarketKey) >= 0)
            {
                strChosen = s;
                break;
            }
            if (s.Find(strThree) >= 0)
                strChosen = s;
            else if (s.Find(strOne) >= 0 && strChosen.IsEmpty())
                strChosen = s;
        }
    }
    // The block name is consulted only when the market type found no section.
    if (strChosen.IsEmpty() && !strNameKey.IsEmpty())
    {
        strNameKey.MakeUpper();
        for (INT_PTR i = 0; i < sections.GetSize() && strChosen.IsEmpty(); i++)
        {
            CStringArray parts;
            // A section name may list several patterns separated by commas; one match is enough to
            // choose the section.
            SplitString(sections[i], ",", parts);
            for (INT_PTR p = 0; p < parts.GetSize(); p++)
            {
                CString strPart = parts[p];
                const BOOL bLead = strPart.Left(1) == "*";
                const BOOL bTrail = strPart.Right(1) == "*";
                if (bLead)
                    strPart = strPart.Mid(1);
                if (bTrail && !strPart.IsEmpty())
                    strPart = strPart.Left(strPart.GetLength() - 1);
                if (strPart.IsEmpty())
                    continue;
                // A star demands at least one character on its side, while a missing star demands
                // nothing. "*AB" therefore matches "XAB" and also "XABY", but not "AB". Later
                // occurrences are tried too, so "ABAB" matches at its second "AB".
                BOOL bMatch = FALSE;
                for (int nAt = strNameKey.Find(strPart); nAt >= 0 && !bMatch; nAt = strNameKey.Find(strPart, nAt + 1))
                    bMatch = (!bLead || nAt >= 1) && (!bTrail || nAt + strPart.GetLength() < strNameKey.GetLength());
                if (bMatch)
                {
                    strChosen = sections[i];
                    break;
                }
            }
        }
    }
    if (strChosen.IsEmpty())
        return;
    CStringArray keys;
    ReadIniSectionKeys(strChosen, keys, strFile);
    for (INT_PTR i = 0; i < keys.GetSize(); i++)
    {
        const CString strValue = ReadIniValue(strChosen, keys[i], "", strFile);
        // Keys are column ids. An empty value leaves the usual title in place.
        if (!strValue.IsEmpty())
            SetColumnTitleIfAbsent((WORD)atoi(keys[i]), strValue);
    }
}

// --- Sorting and ranking ------------------------------------------------------------------------------

void CGridTableReport::RequestVisibleData()
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    // Pages of type 26043 take the base request even when a sort column is set; RequestData makes
    // no such exception.
    const BOOL bSplitPage = pFrame != NULL && pFrame->GetPageDefineRef().pageType == 26043;
    if (bSplitPage || m_nSortColumn < 0 || GetColumnRecord(m_nSortColumn) == NULL)
        CKqGridTable::RequestData(-1, -1, 1, 0);
    else
        RequestPageData(m_nSortColumn, -1, TRUE);
}

void CGridTableReport::RequestData(int a, int b, int c, int d)
{
    // With a valid sort column the four arguments are ignored and the sorted page is requested
    // instead.
    if (m_nSortColumn >= 0 && GetColumnRecord(m_nSortColumn) != NULL)
        RequestPageData(m_nSortColumn, -1, TRUE);
    else
        CKqGridTable::RequestData(a, b, c, d);
}

void CGridTableReport::OnSortColumn(int nCol, int nOrder)
{
    if (VetoSort(nCol))
        return;
    HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    if (nOrder == -1)
    {
        // Without an explicit order, the current sort column flips its direction and another
        // column starts ascending. Two clicks on a new column thus give ascending, then
        // descending.
        if (nCol == m_nSortColumn)
            m_bAscending = m_bAscending ? 0 : 1;
        else
        {
            m_nSortColumn = (short)nCol;
            m_bAscending = 1;
        }
    }
    else
        m_bAscending = nOrder != 0 ? 1 : 0;
    if (m_hWnd != NULL)
        Invalidate(FALSE);
    RequestPageData(m_nSortColumn, -1, TRUE);
    ::SetCursor(hOld);
}

void CGridTableReport::ClickFixedCell(GridCellPos cell, int nDirection)
{
    if (IsCellValid(cell))
        OnSortColumn(cell.col, nDirection);
}

// InitColumns reads both fields, so they are set first. Rebuilding from m_strSetInUse also drops a
// previous ranking column that was not part of the set. The direction in m_bAscending is left to
// the caller, and the request comes last because the sort position refers to the rebuilt columns.
void CGridTableReport::RankByColumn(int nColumnId)
{
    m_nReportMode = nColumnId;
    m_nSortColumn = (short)m_nFixedCols;
    InitColumns(m_strSetInUse);
    SetColumnWidthById((WORD)nColumnId);
    if (m_hWnd != NULL)
        Invalidate(FALSE);
    RequestPageData(m_nSortColumn, -1, TRUE);
}

void CGridTableReport::ApplyRankingItem(int nCommand)
{
    CStringArray keys;
    ReadRankingMenuKeys(keys);
    for (INT_PTR i = 0; i < keys.GetSize(); i++)
    {
        RankingMenuItem item;
        if (!ReadRankingMenuItem(keys[i], item))
            continue;
        // The first entry carrying the command decides: command1 ranks descending, command2
        // ascending. The search ends there even if the column cannot be sorted.
        if (nCommand == item.command1 || nCommand == item.command2)
        {
            m_bAscending = nCommand == item.command2 ? 1 : 0;
            if (CanSortColumn(m_nFixedCols, -1))
                RankByColumn(item.columnId);
            return;
        }
    }
}

void CGridTableReport::OnTableCommand(UINT nCommand)
{
    ApplyRankingItem((int)nCommand);
}

int CGridTableReport::NextRankingItem(int nDirection)
{
    CStringArray keys;
    ReadRankingMenuKeys(keys);
    CArray<long, long> columns;
    for (INT_PTR i = 0; i < keys.GetSize(); i++)
    {
        // The stored blocks carry the column id first, as the ranking
        // commands read them.
        RankingMenuItem item;
        if (ReadRankingMenuItem(keys[i], item))
            columns.Add(item.columnId);
    }
    const INT_PTR n = columns.GetSize();
    // Adding n before the modulo keeps the index from going negative. With three entries, stepping
    // back from index 0 gives (0 + 2) % 3 = 2, and stepping forward from 2 gives 0. A single entry
    // returns itself.
    for (INT_PTR i = 0; i < n; i++)
        if (columns[i] == m_nReportMode)
            return (int)columns[nDirection == 0 ? (i + n - 1) % n : (i + 1) % n];
    return -1;
}

void CGridTableReport::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The ranking keys work only while a ranking is active; otherwise the base class gets them.
    if (m_nReportMode == -1)
    {
        CKqGridTable::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // On a US layout Shift+8 types '*', so it is treated like the keypad key. If no ranking column
    // is found below, the base class receives the changed code.
    if (nChar == '8' && ::GetKeyState(VK_SHIFT) < 0)
        nChar = VK_MULTIPLY;
    int nDirection = -1;
    if (nChar == VK_MULTIPLY)
        nDirection = 0;
    else if (nChar == VK_DIVIDE || nChar == VK_OEM_2)
        nDirection = 1;
    if (nDirection < 0)
    {
        CKqGridTable::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    int nColumn = -1;
    int nBuiltin = -1;
    for (int i = 0; i < BUILTIN_RANKING_COUNT; i++)
        if (s_rankingColumns[i] == m_nReportMode)
            nBuiltin = i;
    // Ranking reports cycle through the built-in list: from 10057 at index 0, '*' wraps to 10071
    // at index 5 and '/' goes to 10070. A ranked column outside that list falls back to the user's
    // menu entries.
    if (m_param.lBoxKind == kRankingReportKind && nBuiltin >= 0)
        nColumn = s_rankingColumns[(nBuiltin + (nDirection == 0 ? BUILTIN_RANKING_COUNT - 1 : 1)) %
                                   BUILTIN_RANKING_COUNT];
    else
        nColumn = NextRankingItem(nDirection);
    if (nColumn == -1)
    {
        CKqGridTable::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    RankByColumn(nColumn);
}

// --- Painting -------------------------------------------------------------------------------------------

BOOL CGridTableReport::DrawFixedCell(CDC* pDC, int nRow, int nCol, RECT rect, BOOL bErase, int nMark, int nLimit)
{
    // Only the top left cell is special, and only while column 0 is the sequence column; it shows
    // a picture instead of a title.
    const ColumnRecord* pRecord = nRow == 0 && nCol == 0 ? GetColumnRecord(0) : NULL;
    if (pRecord == NULL || pRecord->m_wColumnId != kSequenceColumn)
        return CKqGridTable::DrawFixedCell(pDC, nRow, nCol, rect, bErase, nMark, nLimit);
    CPublicData* pData = GetDisplaySettings();
    CPictureList* pList = pData != NULL ? pData->GetPictureList() : NULL;
    // The picture is centred as a 16 by 16 image: a cell from 0 to 40 puts it at 12. Without a
    // picture list nothing is drawn, yet the cell counts as handled.
    if (pList != NULL && pList->GetSafeHandle() != NULL)
        pList->Draw(pDC, kSequenceImage,
                    CPoint((rect.left + rect.right - 16) / 2, (rect.top + rect.bottom - 16) / 2), ILD_TRANSPARENT);
    return TRUE;
}

int CGridTableReport::FlashChangedCell(int nRow, int nCol, LPCSTR lpszText, const GridHighlightStyle* pStyle)
{
    // The new text is compared with what the cell displays now, so this has to be called before
    // the cell takes the new text; afterwards nothing would be painted.
    if (pStyle == NULL || lpszText == NULL || m_hWnd == NULL || GetDisplayText(nRow, nCol) == lpszText)
        return 1;
    RECT rc;
    if (!GetCellRect(nRow, nCol, &rc))
        return 1;
    CDC* pDC = GetDC();
    if (pDC == NULL)
        return 1;
    // The width of the text with its signs, in the grid's current font.
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(pDC->GetSafeHdc(), lpszText, (int)strlen(lpszText), &size);
    CFont* pFont = pStyle->pFont != NULL ? pStyle->pFont->GetFont() : NULL;
    CFont* pOldFont = pFont != NULL ? pDC->SelectObject(pFont) : NULL;
    // Only a strip as wide as the text is filled, at the right edge; the rest of the cell keeps
    // its pixels.
    rc.left = rc.right - size.cx;
    CBrush brush(pStyle->pBack != NULL ? pStyle->pBack->m_crColor : GridColor(GRIDCOLOR_BACKGROUND));
    pDC->FillRect(&rc, &brush);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(pStyle->pText != NULL ? pStyle->pText->m_crColor : GridColor(GRIDCOLOR_FLAT));
    CString strShown(lpszText);
    // The signs are left out of the drawing: "+1.25" appears as "1.25".
    strShown.Remove('+');
    strShown.Remove('-');
    pDC->DrawText(strShown, &rc, DT_RIGHT | DT_SINGLELINE);
    // The style's font must not stay selected in the context when it is released.
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);
    ReleaseDC(pDC);
    return 1;
}

void CGridTableReport::ShowColumnMenu(LPCSTR, int, int)
{
    if (HasTitleRow() || !HasColumnSets())
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_GRID_COLUMN_MENU))
        return;
    // The popup belongs to the local menu object, which has to live until tracking has finished.
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return;
    AppendTabMenu(pPopup);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    TrackThemedPopupMenu(this, pPopup, cursor.x, cursor.y, THEMED_MENU_DELIVER);
}

void CGridTableReport::MarkChangedCell(int nRow, int nCol, LPCSTR lpszText, const GridHighlightStyle* pStyle)
{
    FlashChangedCell(nRow, nCol, lpszText, pStyle);
}
