// The hot block report: its columns, its refresh, snapshot and calculation
// road, its saved rows and its commands.
#include "grid/analysis/GridBlockReport.h"
#include "grid/analysis/ReportColumnCall.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColProperty.h"
#include "grid/ColumnRecord.h"
#include "calc/CalcFrame.h"
#include "calc/WaitProgressDlg.h"
#include "pages/KqChildFrame.h"
#include "pages/KqChildFrameNotify.h"
#include "pages/PageFrames.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/DateTimeHelpers.h"
#include "base/DragDataParam.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "formula/BuiltinFunctions.h"
#include "market/MarketInitQueue.h"
#include "market/CommDataManager.h"
#include "market/PimMain.h"
#include "market/MarketTable.h"
#include "market/StockLookup.h"
#include "fw/File.h"
#include <algorithm>
#include <string.h>
#include <vector>

// Runs the hot block report, one row per stock block of the chosen category. A recalculate command
// starts a worker thread that reads the block lists; the UI thread swaps them into the shared
// block universe, and DecideRefresh then either shows the saved rows or requests fresh quotes for
// the blocks' members. A complete answer clears the old results and posts the calculation, whose
// results arrive one block at a time and are saved when it ends. The worker and the window share
// g_nBusyWorkFlag and the wait dialog, and closing that dialog cancels the worker.
IMPLEMENT_DYNCREATE(CGridBlockReport, CGridReportAnalysisBase)

BEGIN_MESSAGE_MAP(CGridBlockReport, CGridReportAnalysisBase)
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

const char PROMPT_CAPTION[] = "报表分析提示";
// These three titles are lookup keys as well as captions: sorting, number kinds, cell flags and
// the open-leader commands find their column by the same text, so each must stay a single
// constant.
const char TITLE_RISER[] = "领涨股票";
const char TITLE_FALLER[] = "领跌股票";
const char TITLE_COUNT[] = "股票数";
const UINT DRAG_OPEN_STOCK = 4096;

struct BlockColumn
{
    const char* title;
    ReportColumnCompute compute;
};
// A column's place here fixes its id, BLOCK_FIRST_COLUMN plus the index, and the saved report
// stores cells by column id. Inserting or reordering entries would therefore put the cells of an
// earlier file under other titles. The titles are also matched by literal text in
// BuildColumnKinds, GetTitleFlags and GetTitleFormat, so a renamed column has to change there too.
const BlockColumn BLOCK_COLUMNS[BLOCK_COLUMN_COUNT] = {
    {"涨幅(%)", ReportColumnCall<FnBkZhangDieFuDu>},
    {"权涨幅(%)", ReportColumnCall<FnBkQZhangDieFuDu>},
    {"成交量", ReportColumnCall<FnBkVol>},
    {"成交金额", ReportColumnCall<FnBkAmount>},
    {"成交比率(%)", ReportColumnCall<FnBkDeal>},
    {"换手率(%)", ReportColumnCall<FnBkHuanShouLv>},
    {"市盈率(%)", ReportColumnCall<FnBkShiYing>},
    {TITLE_RISER, ReportColumnCall<FnBkLingZhang>},
    {TITLE_FALLER, ReportColumnCall<FnBkLingDie>},
    {TITLE_COUNT, ReportColumnCall<FnBkNum>},
};

// Online means a child frame, an existing comm manager and at least one connected link. The tests
// run in that order so the manager is not asked for before HasCommDataManager has confirmed it.
BOOL DefaultOnline()
{
    return GetActiveChildFrame() != NULL && HasCommDataManager() &&
           GetCommDataManager()->CountConnectedLinks(NULL) != 0;
}

// Called from the worker and from the UI thread. The window handle is tested as well as the
// pointer, because the dialog may be closed at any moment of a run; the step is then skipped. The
// whole run shares one scale: block files 0.05 to 0.70, sections to 0.85, grid setup to 0.90,
// stock list to 0.95, quotes to 1.
void MoveBar(float fPos)
{
    CWaitProgressDlg* pWait = GetPickingProgressWindow();
    if (pWait != NULL && ::IsWindow(pWait->m_hWnd))
        pWait->SetPos(fPos);
}

void ShowWaitText(LPCSTR lpszText)
{
    CWaitProgressDlg* pWait = GetPickingProgressWindow();
    if (pWait != NULL && ::IsWindow(pWait->m_hWnd))
        pWait->ShowMessage(lpszText);
}

// The worker reads a closed dialog as a request to cancel, so whatever destroys the dialog while
// block files are being read also ends the refresh.
bool WaitDialogAlive()
{
    CWaitProgressDlg* pWait = GetPickingProgressWindow();
    return pWait != NULL && ::IsWindow(pWait->m_hWnd);
}

void CloseWaitDialog()
{
    CWaitProgressDlg* pWait = GetPickingProgressWindow();
    if (pWait != NULL && ::IsWindow(pWait->m_hWnd))
        pWait->DestroyWindow();
}

CString BlockNameOf(const StockEntry* pEntry)
{
    return pEntry != NULL ? pEntry->GetName() : CString();
}

} // namespace

// Both hooks can be replaced from outside. A null online hook makes IsOnline answer offline, and a
// null chooser makes the category command do nothing.
BlockReportOnlineFn g_pfnBlockReportOnline = &DefaultOnline;
BlockCategoryChooserFn g_pfnChooseBlockCategory = NULL;

CGridBlockReport::CGridBlockReport()
    : m_strCategory(BLOCK_ALL_CATEGORY), m_bAwaitingQuotes(0), m_bRequestOpen(0), m_cache(this),
      m_bCachePresent(0), m_bRefreshReady(0), m_nRefreshes(0)
{
    SetName("[热门板块分析报表]");
}

CGridBlockReport::~CGridBlockReport()
{
    // The requester field of its snapshot requests names it no more.
    ReleaseAddressField32(this);
    ClearCategories();
    // Frees lists a worker handed over but no recalculate message took.
    BlockUniverse::FreeList(m_refreshedBlocks);
    m_cache.ClearRows();
}

BOOL CGridBlockReport::IsOnline()
{
    return g_pfnBlockReportOnline != NULL && g_pfnBlockReportOnline();
}

CString CGridBlockReport::QuoteLogPath()
{
    CString strPath;
    strPath.Format("%sTextHq.dat", (LPCSTR)GetSysPath(SYSPATH_SETTING));
    return strPath;
}

CString CGridBlockReport::SavedReportPath()
{
    return GetSysPath(SYSPATH_SETTING) + "BlockReport.dat";
}

// Deletes the category objects and then the pointers. The block indexes held in them count into
// the current block universe, so this has to run whenever the universe's blocks are replaced.
void CGridBlockReport::ClearCategories()
{
    for (INT_PTR i = 0; i < m_categories.GetSize(); i++)
        delete m_categories[i];
    m_categories.RemoveAll();
}

// --- Columns ------------------------------------------------------------------------------

void CGridBlockReport::SetupColumns()
{
    FreeColumnDefs();
    m_columnIds.RemoveAll();
    for (int i = 0; i < BLOCK_COLUMN_COUNT; i++)
    {
        ReportColumnDef* pDef = new ReportColumnDef;
        pDef->id = BLOCK_FIRST_COLUMN + i;
        pDef->title = BLOCK_COLUMNS[i].title;
        pDef->compute = BLOCK_COLUMNS[i].compute;
        m_columnDefs.Add(pDef);
        m_columnIds.Add(pDef->id);
    }
}

// Number and name come first and are put back on each call, since RemoveColumns has just emptied
// the set. The call then goes to CKqGridTable directly, passing over the analysis base's own
// version.
int CGridBlockReport::InitColumns(LPCSTR lpszColumnSet)
{
    RemoveColumns();
    AddColumn(REPORT_COL_NUMBER);
    AddColumn(REPORT_COL_NAME);
    return CKqGridTable::InitColumns(lpszColumnSet);
}

void CGridBlockReport::BuildColumnKinds()
{
    m_columnKinds.RemoveAll();
    for (const char* pszTitle : {"涨幅(%)", "权涨幅(%)"})
    {
        const long nId = FindColumnByTitle(pszTitle);
        if (nId >= 0)
            m_columnKinds.SetAt(nId, CELL_KIND_INDICATOR);
    }
    const long nCount = FindColumnByTitle(TITLE_COUNT);
    if (nCount >= 0)
        m_columnKinds.SetAt(nCount, CELL_KIND_WHOLE);
}

// The kinds are built on the first question, not in SetupColumns, because they are looked up by
// title and need the column definitions to exist. A column without an entry is plain.
int CGridBlockReport::GetColumnKind(long nColumnId)
{
    long nKind = CELL_KIND_PLAIN;
    if (m_columnKinds.GetCount() == 0)
        BuildColumnKinds();
    return m_columnKinds.Lookup(nColumnId, nKind) ? (int)nKind : CELL_KIND_PLAIN;
}

// Titles with a catalogue id take that column's flags combined with the extra bits; those with 0
// take the default cell mask with the extra bits. For example 换手率(%) goes through 10122, while
// 成交比率(%) has no catalogue column and gets the mask with 0x10100. A null title is compared as
// empty text and falls to the base.
DWORD CGridBlockReport::GetTitleFlags(LPCSTR lpszTitle)
{
    const CString strTitle = lpszTitle != NULL ? lpszTitle : "";
    struct Mapping
    {
        const char* title;
        WORD catalogue;   // 0: no catalogue column
        DWORD extra;
    } const MAPPINGS[] = {
        {"涨幅(%)", 10057, 0x60800},   {"权涨幅(%)", 10057, 0x60800}, {"成交量", 10051, 0x10100},
        {"成交金额", 10067, 0x10100},  {"成交比率(%)", 0, 0x10100},   {"换手率(%)", 10122, 0x10100},
        {"市盈率(%)", 10124, 0x10800}, {TITLE_RISER, 0, 0x10100},     {TITLE_FALLER, 0, 0x10100},
        {TITLE_COUNT, 0, 0x10100},
    };
    for (const Mapping& m : MAPPINGS)
        if (strTitle == m.title)
        {
            // 涨幅(%) and 权涨幅(%) keep their sign: a fall reads "-0.09", not "0.09";
            // so does 市盈率(%): a block of losses reads "-559.91", not a green 559.91.
            return m.catalogue != 0 ? CatalogueColumnFlags(m.catalogue, m.extra)
                                    : (DWORD)COLPROP_DEFAULT_CELL_MASK | m.extra;
        }
    return CGridReportAnalysisBase::GetTitleFlags(lpszTitle);
}

long CGridBlockReport::GetTitleFormat(LPCSTR lpszTitle)
{
    const CString strTitle = lpszTitle != NULL ? lpszTitle : "";
    WORD wId = 0;
    if (strTitle == "涨幅(%)" || strTitle == "权涨幅(%)")
        wId = 10057;
    else if (strTitle == "成交量")
        wId = 10051;
    else if (strTitle == "成交金额")
        wId = 10067;
    else if (strTitle == "成交比率(%)" || strTitle == "换手率(%)")
        wId = 10122;
    else if (strTitle == "市盈率(%)")
        wId = 10124;
    // A title without an id, or an id without a property record, falls back to the base's format.
    // 成交比率(%) borrows the format of 换手率(%) here, although its flags come from the default mask.
    ColProperty* pProperty = wId != 0 ? GetColProperty(wId) : NULL;
    return pProperty != NULL ? (long)pProperty->m_dwCellFormat : CGridReportAnalysisBase::GetTitleFormat(lpszTitle);
}

CString CGridBlockReport::GetRangeText()
{
    CString strText;
    strText.Format("股票:%s", m_strCategory.IsEmpty() ? BLOCK_ALL_CATEGORY : (LPCSTR)m_strCategory);
    return strText;
}

// --- Rows ------------------------------------------------------------------------------------

void CGridBlockReport::SetStocksFromKeys(StockEntry** ppEntries, int nCount)
{
    m_stocks.RemoveAll();
    if (ppEntries == NULL || nCount <= 0)
        return;
    // Null entries stand for the fixed rows so that an index into m_stocks is also a grid row.
    // With one fixed row and blocks a, b and c the array is NULL, a, b, c, and b sits at row 2. An
    // empty list gets no placeholders, which is why SortRows can test for size 0.
    for (int i = 0; i < GetFixedRowCount(); i++)
        m_stocks.Add(NULL);
    for (int i = 0; i < nCount; i++)
        m_stocks.Add(ppEntries[i]);
}

// Turns a category's block names into indexes of the block universe the first time the category is
// used. A non-null blockIndexes marks it as done even when no name was found, so an empty category
// is not read again until ClearCategories drops it.
void CGridBlockReport::ResolveCategory(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_categories.GetSize())
        return;
    BlockCategory* pCategory = m_categories[nIndex];
    if (pCategory->blockIndexes != NULL)
        return;
    pCategory->blockIndexes = new CUIntArray;
    CStringArray names;
    if (pCategory->name.CompareNoCase(BLOCK_ALL_CATEGORY) == 0)
        GetDisplaySettings()->GetBlockList(BLOCKLIST_SYSTEM, &names, NULL);
    else
        CPublicData::ReadSectionEntries(pCategory->name, names, GetSysPath(SYSPATH_BLOCK) + "block.def",
                                        GetSysPath(SYSPATH_BLOCK) + "UsrDefblock.def");
    const BlockUniverse& universe = GetBlockUniverse();
    for (INT_PTR i = 0; i < names.GetSize(); i++)
    {
        const int nBlock = universe.FindBlockByName(names[i]);
        // A name the universe does not hold is left out; storing -1 as an unsigned index would
        // give a huge number.
        if (nBlock != -1)
            pCategory->blockIndexes->Add((UINT)nBlock);
    }
}

// Matches the chosen name without regard to case and resolves it before returning, so a non-null
// result has its blockIndexes set. NULL means the list is empty, as before the first refresh, or
// lacks the name.
BlockCategory* CGridBlockReport::FindCurrentCategory()
{
    for (INT_PTR i = 0; i < m_categories.GetSize(); i++)
        if (m_categories[i]->name.CompareNoCase(m_strCategory) == 0)
        {
            ResolveCategory((int)i);
            return m_categories[i];
        }
    return NULL;
}

int CGridBlockReport::InitGrid(GridInitInfo* pInfo)
{
    BlockCategory* pCategory = FindCurrentCategory();
    CArray<StockEntry*, StockEntry*> entries;
    if (pCategory == NULL)
    {
        // A category the list lacks asks for one refresh only: once the
        // list exists, the report shows an empty grid for it.
        if (m_categories.GetSize() == 0 && IsOnline())
        {
            if (CKqChildFrame* pFrame = GetActiveChildFrame())
            {
                // Posted, not called, so this InitGrid returns before the refresh it asks for
                // begins and is not entered again from within itself.
                pFrame->PostMessage(WM_COMMAND, BLOCK_CMD_RECALCULATE, 0);
                return 1;
            }
        }
    }
    else
    {
        const BlockUniverse& universe = GetBlockUniverse();
        const int nBlocks = universe.GetBlockCount();
        for (INT_PTR i = 0; i < pCategory->blockIndexes->GetSize(); i++)
        {
            const int nBlock = (int)pCategory->blockIndexes->GetAt(i);
            // Guards against an index past the end of the universe. A block with no index entry in
            // the market tables is likewise passed over, so the report may have fewer rows than
            // the category has blocks.
            if (nBlock >= nBlocks)
                continue;
            if (StockEntry* pEntry = FindBlockStock(universe.GetBlock(nBlock)->name, TEXT_SEARCH_NAME))
                entries.Add(pEntry);
        }
    }
    SetStocksFromKeys(entries.GetData(), (int)entries.GetSize());
    // No block of the category: an empty report, not the rows shown before.
    if (entries.GetSize() == 0)
        DeleteDataRows();
    GridInitInfo info;
    if (pInfo == NULL)
        pInfo = &info;
    pInfo->dwFlags = 0x200000;
    // The count covers data rows only; the fixed rows' placeholders in m_stocks are not part of
    // it.
    pInfo->nRows = (int)entries.GetSize();
    return CKqGridTable::InitGrid(pInfo);
}

void CGridBlockReport::ClearResults(BOOL bClearStocks, int nWhich)
{
    CGridReportAnalysisBase::ClearResults(bClearStocks, nWhich);
    // The cached rows point at value cells that belong to the report, so they must go when the
    // results go. An emptied cache also stops counting as fresh, since freshness needs at least
    // one row.
    m_cache.ClearRows();
}

// Sorts the name, code and leading-stock columns as text and leaves the others to the base, which
// is given the numeric columns. The number column is not sortable. Text is compared byte by byte,
// not by a language's collation.
void CGridBlockReport::SortRows(long nColumnId)
{
    if (m_stocks.GetSize() == 0 || nColumnId == REPORT_COL_NUMBER)
        return;
    const long nRiser = FindColumnByTitle(TITLE_RISER);
    const long nFaller = FindColumnByTitle(TITLE_FALLER);
    const bool bText = nColumnId == nRiser || nColumnId == nFaller || nColumnId == REPORT_COL_NAME ||
                       nColumnId == REPORT_COL_CODE;
    if (!bText)
    {
        CGridReportAnalysisBase::SortRows(nColumnId);
        return;
    }
    struct TextItem
    {
        StockEntry* stock;
        char text[64];
    };
    std::vector<TextItem> items;
    const int nFixed = GetFixedRowCount();
    for (INT_PTR i = nFixed; i < m_stocks.GetSize(); i++)
    {
        StockEntry* pStock = (StockEntry*)m_stocks[i];
        if (pStock == NULL)
            continue;
        TextItem item;
        // Zeroing the item keeps the text terminated: strncpy copies at most 63 bytes, so the 64th
        // stays 0. Longer texts compare by their first 63 bytes.
        memset(&item, 0, sizeof(item));
        item.stock = pStock;
        CString strText;
        if (nColumnId == REPORT_COL_NAME)
            strText = BlockNameOf(pStock);
        else if (nColumnId == REPORT_COL_CODE)
            strText = CString(pStock->m_key.szCode, (int)strnlen(pStock->m_key.szCode, 6));
        else if (ReportRowCells* pCells = FindRowValues(pStock))
            strText = GetCellText(pCells, nColumnId);
        strncpy(item.text, strText, sizeof(item.text) - 1);
        items.push_back(item);
    }
    const bool bAscending = IsSortAscending();
    // A stable sort leaves blocks with equal text, such as two led by the same stock, in their
    // present order for either direction.
    std::stable_sort(items.begin(), items.end(), [bAscending](const TextItem& a, const TextItem& b) {
        const int n = strncmp(a.text, b.text, sizeof(a.text));
        return bAscending ? n < 0 : n > 0;
    });
    // Rebuilds the array with the placeholders for the fixed rows first, keeping index and grid
    // row equal as SetStocksFromKeys does.
    m_stocks.RemoveAll();
    for (int i = 0; i < nFixed; ++i)
        m_stocks.Add(NULL);
    for (const TextItem& item : items)
        m_stocks.Add(item.stock);
    ShowPage(GetCurPageRange());
}

// --- Commands -------------------------------------------------------------------------------

void CGridBlockReport::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // These keys are swallowed here; the rest go to CKqGridTable directly, passing over the
    // analysis base's handling.
    if (nChar == VK_F1 || nChar == VK_F2 || nChar == VK_F5 || nChar == VK_F10 ||
        (nChar == 'P' && (::GetKeyState(VK_CONTROL) & 0x8000) != 0))
        return;
    CKqGridTable::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Opens the stock named in the current block's riser or faller cell. The cell holds just the name,
// so the stock is looked up by name across markets. Nothing happens when there is no current
// block, no values, an empty cell or no match.
void CGridBlockReport::OpenLeadingStock(LPCSTR lpszTitle)
{
    const long nColumn = FindColumnByTitle(lpszTitle);
    StockEntry* pBlock = GetCurStock();
    ReportRowCells* pCells = pBlock != NULL ? FindRowValues(pBlock) : NULL;
    if (nColumn < 0 || pCells == NULL)
        return;
    const CString strName = GetCellText(pCells, nColumn);
    if (strName.IsEmpty())
        return;
    StockEntry* pStock = FindStockAnyMarket(strName, 0, TEXT_SEARCH_NAME);
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pStock == NULL || pFrame == NULL)
        return;
    DragDataParam param;
    param.key = pStock->m_key;
    // The parameter lives on this stack frame, so the message has to be sent and not posted; a
    // posted one would be read after the record is gone.
    pFrame->SendMessage(g_nMsgCompileDragData, DRAG_OPEN_STOCK, (LPARAM)&param);
}

// The two open-leader commands are carried out before the base is asked, so its refusal does not
// reach them. For other commands -1 from the base means refused and is passed on; 1 means
// accepted.
int CGridBlockReport::CanChangeSettings(UINT nCommand)
{
    if (nCommand == BLOCK_CMD_OPEN_RISER || nCommand == BLOCK_CMD_OPEN_FALLER)
    {
        OpenLeadingStock(nCommand == BLOCK_CMD_OPEN_RISER ? TITLE_RISER : TITLE_FALLER);
        return 1;
    }
    if (CGridReportAnalysisBase::CanChangeSettings(nCommand) == -1)
        return -1;
    if (nCommand == BLOCK_CMD_CATEGORY)
        OnCategoryCommand(nCommand, 0);
    return 1;
}

void CGridBlockReport::OnCategoryCommand(UINT, LPARAM)
{
    // The category dialog belongs to the blocks feature, above this layer:
    // the program installs it.
    if (g_pfnChooseBlockCategory == NULL)
        return;
    CString strChosen;
    if (g_pfnChooseBlockCategory(this, strChosen) == IDOK)
    {
        m_strCategory = strChosen;
        Recalculate();
    }
}

// --- The run --------------------------------------------------------------------------------

LRESULT CGridBlockReport::OnCalcMessage(WPARAM wParam, LPARAM lParam)
{
    switch (wParam)
    {
    case BLOCK_CMD_RECALCULATE:
    case BLOCK_CMD_HOT_BLOCKS:
        // A negative lParam is the user's command and starts a refresh. Otherwise the caller wants
        // the calculation's options and gets a pointer to m_options, which in turn points at this
        // object's column lists; the report has to outlive the use of them.
        if (lParam < 0)
        {
            m_nReportParam = (long)wParam;
            StartBlockRefresh();
            return 1;
        }
        SetTitleText(REPORT_TITLE_RANGE, GetRangeText());
        // Clears the flags of an earlier calculation except the read flag.
        m_options.flags = (WORD)(CALC_BLOCK_REPORT | (m_options.flags & CALC_READ_FLAG));
        m_options.range = NULL;
        m_options.groups = NULL;   // the worker reads the program-wide blocks and snapshot
        m_options.date1 = 0;
        m_options.date2 = 0;
        m_columnRef.columns = &m_columnDefs;
        m_columnRef.indicators = NULL;
        m_options.list = &m_columnRef;
        return (LRESULT)&m_options;
    case REPORT_MSG_RECALCULATE:
        // The new blocks must be in place before the base handles the recalculation, since the
        // grid's rows are taken from them.
        TakeRefreshedBlocks();
        return CGridReportAnalysisBase::OnCalcMessage(wParam, lParam);
    case CALC_MSG_RESULT:
    {
        const CalcResultRecord* pRecord = (const CalcResultRecord*)lParam;
        if (pRecord == NULL || pRecord->value == NULL)
            return CGridReportAnalysisBase::OnCalcMessage(wParam, lParam);
        StockEntry* pIndex = pRecord->value->security;
        if (pIndex == NULL)
            return 1;
        // Asked before the base runs, because the base stores the values and afterwards each block
        // would look known.
        const bool bKnown = FindRowValues(pIndex) != NULL;
        CGridReportAnalysisBase::OnCalcMessage(wParam, lParam);
        if (bKnown)
        {
            // One row per block: the base appended the block again.
            for (INT_PTR i = m_stocks.GetSize() - 1; i >= 0; i--)
                if (m_stocks[i] == pIndex)
                {
                    m_stocks.RemoveAt(i);
                    break;
                }
        }
        // The cells are looked up again because a block new to the report has none until the base
        // has taken the result.
        m_cache.Update(pIndex, FindRowValues(pIndex));
        return 1;
    }
    case CALC_MSG_END:
        CGridReportAnalysisBase::OnCalcMessage(wParam, lParam);
        SaveAs(NULL);
        return 1;
    case BLOCK_MSG_END_WAIT:
        CloseWaitDialog();
        // Lowering the flag lets the next refresh start; StartBlockRefresh returns at once while
        // it is up.
        InterlockedExchange(&g_nBusyWorkFlag, 0);
        return CGridReportAnalysisBase::OnCalcMessage(wParam, lParam);
    default:
        return CGridReportAnalysisBase::OnCalcMessage(wParam, lParam);
    }
}

void CGridBlockReport::StartBlockRefresh()
{
    if (InterlockedCompareExchange(&g_nBusyWorkFlag, 0, 0) != 0)
        return;
    CloseWaitDialog();
    CKqChildFrame* pFrame = GetActiveChildFrame();
    CWaitProgressDlg* pWait = ShowPickingProgressWindow(pFrame != NULL ? (CWnd*)pFrame : (CWnd*)this,
                                                        "正在刷新板块数据...", WAIT_KIND_BUSY_WORK);
    if (pWait != NULL)
        pWait->CenterWindow(AfxGetMainWnd());
    DWORD dwThread = 0;
    HANDLE hThread = ::CreateThread(NULL, 0, BlockRefreshThread, this, 0, &dwThread);
    if (hThread != NULL)
    {
        ::CloseHandle(hThread);
        // Waits for the worker to raise the flag, at most 10000 steps of 20 ms, or about 200
        // seconds. The worker's 40 ms pause after raising it spans about two steps, so that a very
        // short run is still noticed. Messages the worker sends to this window are handled after
        // the loop.
        for (int i = 0; i < 10000 && InterlockedCompareExchange(&g_nBusyWorkFlag, 0, 0) == 0; i++)
            ::Sleep(20);
    }
    if (hThread == NULL || InterlockedCompareExchange(&g_nBusyWorkFlag, 0, 0) == 0)
    {
        CloseWaitDialog();
        InterlockedExchange(&g_nBusyWorkFlag, 0);
        ::MessageBox(m_hWnd, "启动更新板块线程失败...", "板块分析提示", MB_ICONWARNING);
    }
}

void CGridBlockReport::EndWait()
{
    SendMessage(g_nMsgCompileData, BLOCK_MSG_END_WAIT, 0);
}

// Reads the block files, then the category names, into local lists, checking for cancellation
// between items. Until the final hand-over the report's own lists are untouched, so a cancelled
// run leaves the previous blocks in use. The report must stay alive until the last SendMessage
// returns.
DWORD WINAPI CGridBlockReport::BlockRefreshThread(LPVOID pParam)
{
    CGridBlockReport* pReport = (CGridBlockReport*)pParam;
    if (pReport == NULL)
        return 0;
    InterlockedExchange(&g_nBusyWorkFlag, 1);
    ::Sleep(40);
    BlockListArray blocks;
    CStringArray categories;
    // Every early end after this point goes through here: the local blocks are freed, and EndWait
    // makes the UI thread close the dialog and lower the flag.
    auto stop = [&]() -> DWORD {
        BlockUniverse::FreeList(blocks);
        pReport->EndWait();
        return 0;
    };
    auto going = [&]() { return InterlockedCompareExchange(&g_nBusyWorkFlag, 0, 0) != 0 && WaitDialogAlive(); };
    // The blocks' members are found in the markets' code tables, which the
    // login's initialisation answers build one after another: a report
    // asked for meanwhile waits for them (read before, its blocks would
    // have no members and the report no rows).
    if (IsMarketInitPending())
    {
        ShowWaitText("正在等待市场初始化...");
        while (IsMarketInitPending())
        {
            if (!going())
                return stop();
            ::Sleep(BLOCK_MARKET_INIT_POLL_MS);
        }
        ShowWaitText("正在刷新板块数据...");
    }
    // The system blocks: those of block.def's categories (the list of
    // every block file would bring the watch list and the user's blocks,
    // and is never empty).
    CStringArray names;
    GetDisplaySettings()->GetBlockList(BLOCKLIST_SYSTEM, &names, NULL);
    if (!going())
        return stop();
    MoveBar(0.05f);
    if (names.GetSize() == 0)
    {
        ::MessageBox(pReport->m_hWnd, "对不起，没有板块定义文件。\n请用数据下载功能更新板块数据后再执行本功能！",
                     PROMPT_CAPTION, MB_ICONWARNING);
        return stop();
    }
    const INT_PTR n = names.GetSize();
    for (INT_PTR i = 0; i < n; i++)
    {
        if (!going())
            return stop();
        BlockStockList* pBlock = new BlockStockList;
        pBlock->name = names[i];
        // Added before its members are read, so that a later cancellation frees it together with
        // the others.
        blocks.Add(pBlock);
        CPtrArray members;
        GetDisplaySettings()->ReadBlockFile(&members, names[i], false, NULL, NULL, NULL);
        for (INT_PTR m = 0; m < members.GetSize(); m++)
            pBlock->members.Add((StockEntry*)members[m]);
        // Reading the files takes 0.65 of the bar. At block 100 of 200 it stands at 0.05 + 0.65 *
        // 0.5 = 0.375.
        MoveBar(0.05f + 0.65f * (float)i / (float)n);
    }
    CStringArray sections;
    CPublicData::ReadSectionEntries(NULL, sections, GetSysPath(SYSPATH_BLOCK) + "block.def",
                                    GetSysPath(SYSPATH_BLOCK) + "UsrDefblock.def");
    categories.Add(BLOCK_ALL_CATEGORY);
    for (INT_PTR i = 0; i < sections.GetSize(); i++)
    {
        if (!going())
            return stop();
        categories.Add(sections[i]);
        MoveBar(0.7f + 0.15f * (float)i / (float)sections.GetSize());
    }
    MoveBar(0.85f);
    // Handed over whole: the UI thread takes them on code 12.
    pReport->m_refreshedBlocks.Copy(blocks);
    // The pointers now belong to m_refreshedBlocks. The local array drops them without deleting,
    // or both lists would own the same blocks.
    blocks.RemoveAll();
    pReport->m_refreshedCategories.Copy(categories);
    // Raised after both lists are filled, since the UI thread takes them as soon as it sees the
    // flag. The interlocked write also keeps the list writes ahead of it.
    InterlockedExchange(&pReport->m_bRefreshReady, 1);
    InterlockedExchange(&g_nBusyWorkFlag, 0);
    pReport->SendMessage(g_nMsgCompileData, REPORT_MSG_RECALCULATE, 0);
    return 1;
}

void CGridBlockReport::TakeRefreshedBlocks()
{
    // Reads and clears the flag in one step, so each hand-over is taken once. A recalculation that
    // follows no refresh leaves the blocks and categories as they are.
    if (InterlockedExchange(&m_bRefreshReady, 0) == 0)
        return;
    m_nRefreshes++;
    GetBlockUniverse().SwapIn(m_refreshedBlocks);
    // The old categories hold indexes into the blocks just replaced. The new ones start unresolved
    // and are looked up when first needed.
    ClearCategories();
    for (INT_PTR i = 0; i < m_refreshedCategories.GetSize(); i++)
    {
        BlockCategory* pCategory = new BlockCategory;
        pCategory->name = m_refreshedCategories[i];
        m_categories.Add(pCategory);
    }
    m_refreshedCategories.RemoveAll();
}

void CGridBlockReport::Recalculate()
{
    SetTitleText(REPORT_TITLE_RANGE, GetRangeText());
    if (CWaitProgressDlg* pWait = GetPickingProgressWindow())
    {
        pWait->ShowMessage("正在初始化表格...");
        pWait->SetPos(0.8667f);
    }
    DeleteDataRows();
    MoveBar(0.8833f);
    GridInitInfo info;
    info.dwFlags = 0x10000;
    CKqGridTable::InitGrid(&info);
    MoveBar(0.9f);
    ApplyColumnSet(NULL);
    DecideRefresh();
}

// Chooses between saved rows and new quotes. The recalculate command fetches whenever online;
// otherwise rows less than an hour old are shown and stale ones are fetched again if online.
// Offline, the grid is set up without a request. Returns 1 when a request was made, 0 without a
// frame, else InitGrid's result.
int CGridBlockReport::DecideRefresh()
{
    const BOOL bOnline = IsOnline();
    bool bFetch = false;
    if (m_nReportParam == BLOCK_CMD_RECALCULATE)
    {
        if (bOnline)
            bFetch = true;
        else
            ::MessageBox(m_hWnd, "对不起，只有在线的情况下才能运行此功能！", PROMPT_CAPTION, MB_ICONWARNING);
    }
    else
    {
        // The file is loaded when no rows are held yet. If it loads but is stale, OpenFrom has
        // already set m_bCachePresent, so the next test checks freshness again, fails, and the
        // last branch decides by the connection.
        if (!m_bCachePresent && OpenFrom(NULL) && m_cache.IsFresh())
            bFetch = false;
        else if (m_bCachePresent && m_cache.IsFresh())
            bFetch = false;
        else
            bFetch = bOnline != FALSE;
    }
    if (bFetch)
    {
        // Once a fetch has begun the report counts as the hot block kind, so a later recalculation
        // may use the saved rows instead of fetching again.
        m_nReportParam = BLOCK_CMD_HOT_BLOCKS;
        CArray<StockEntry*, StockEntry*>* pList = GetExclusiveStock();
        if (GetActiveChildFrame() == NULL)
        {
            EndWait();
            return 0;
        }
        m_bAwaitingQuotes = 1;
        SendSnapshotRequest(pList);
        return 1;
    }
    EndWait();
    GridInitInfo info;
    info.dwFlags = 0x10000;
    return InitGrid(&info);
}

// Collects the members of all blocks, each stock once, at the place where it first appears. A
// stock in three blocks is thus requested a single time. The list is the calculation library's
// shared range: its former content is lost, and the returned pointer is not the caller's to
// delete.
CArray<StockEntry*, StockEntry*>* CGridBlockReport::GetExclusiveStock()
{
    CalcLibraryState& lib = GetCalcLibrary();
    lib.range.RemoveAll();
    const BlockUniverse& universe = GetBlockUniverse();
    CMap<StockEntry*, StockEntry*, int, int> seen;
    const int nCount = universe.GetBlockCount();
    for (int i = 0; i < nCount; i++)
    {
        const BlockStockList* pBlock = universe.GetBlock(i);
        for (INT_PTR m = 0; pBlock != NULL && m < pBlock->members.GetSize(); m++)
        {
            StockEntry* pStock = pBlock->members[m];
            int nDummy = 0;
            if (pStock == NULL || seen.Lookup(pStock, nDummy))
                continue;
            seen.SetAt(pStock, 1);
            lib.range.Add(pStock);
        }
        MoveBar(0.9f + 0.05f * (float)i / (float)nCount);
    }
    return &lib.range;
}

void CGridBlockReport::SendSnapshotRequest(CArray<StockEntry*, StockEntry*>* pList)
{
    m_bRequestOpen = 1;
    int nLength = 0;
    BYTE* pPacket = NULL;
    // The report's address field travels in the request, and HandleAnswer compares it to tell this
    // report's answers from those of another. An empty list builds no packet and leaves the length
    // 0.
    if (pList != NULL && pList->GetSize() > 0)
        pPacket = BlockSnapshotMap::BuildRequest(*pList, AdvanceRequestIndex(1), AddressToField32(this), &nLength);
    m_bRequestOpen = 0;
    if (CWaitProgressDlg* pWait = GetPickingProgressWindow())
        pWait->ShowMessage("正在刷新行情数据...");
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (nLength > 0 && pFrame != NULL)
        pFrame->SendPacket(pPacket, nLength, 0, 1);
    delete[] pPacket;
    // Started even when nothing was sent, so that the wait dialog is closed by OnTimer if no
    // answer comes.
    SetTimer(TimerId(), BLOCK_SNAPSHOT_TIMEOUT_MS, NULL);
}

void CGridBlockReport::HandleAnswer(const CommEventRecord* pEvent)
{
    // At least 16 bytes are required, which covers the type at offset 0 and the requester at
    // offset 4 read below.
    if (pEvent == NULL || pEvent->lReceived <= 15 || pEvent->pPacket == NULL)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    WORD wType = 0;
    DWORD dwRequester = 0;
    memcpy(&wType, pPacket, 2);
    memcpy(&dwRequester, pPacket + 4, 4);
    if (wType != SNAPSHOT_PACKET_TYPE)
    {
        CGridReportAnalysisBase::HandleAnswer(pEvent);
        return;
    }
    if (dwRequester != AddressToField32(this))
        return;
    // With 3000 of 12000 bytes received the bar stands at 0.95 + 0.05 * 0.25 = 0.9625.
    if (pEvent->lTotal > 0)
        MoveBar(0.95f + 0.05f * (float)pEvent->lReceived / (float)pEvent->lTotal);
    KillTimer(TimerId());
    if (pEvent->lValue != COMM_DATA_COMPLETE)
    {
        // Each partial answer starts the timeout afresh, so it measures silence between parts and
        // not the length of the whole transfer.
        SetTimer(TimerId(), BLOCK_SNAPSHOT_TIMEOUT_MS, NULL);
        return;
    }
    CloseWaitDialog();
    // After a timeout the flag is 0, and an answer completed later is dropped instead of replacing
    // the rows.
    if (m_bAwaitingQuotes)
    {
        // Takes the smaller of received and total when a total is known: 1210 received of 1200
        // gives 1200 bytes, so trailing bytes are not parsed as quotes.
        const long lBytes = pEvent->lTotal > 0 && pEvent->lReceived > pEvent->lTotal ? pEvent->lTotal
                                                                                      : pEvent->lReceived;
        OnSnapshotAnswer(pPacket, (size_t)lBytes);
    }
}

int CGridBlockReport::OnSnapshotAnswer(const BYTE* pPacket, size_t nLength)
{
    m_bAwaitingQuotes = 0;
    // The quotes are stored before the calculation is posted, because the worker reads them from
    // the program-wide snapshot.
    CopyNowData(pPacket, nLength);
    ClearResults(TRUE, -1);
    if (CKqChildFrame* pFrame = GetActiveChildFrame())
        pFrame->PostMessage(g_nMsgCompileData, BLOCK_CMD_HOT_BLOCKS, 0);
    SetCalculating(TRUE);
    return 1;
}

int CGridBlockReport::CopyNowData(const BYTE* pPacket, size_t nLength)
{
    CString strLog;
    GetBlockUniverse().GetSnapshots().CopyFromAnswer(pPacket, nLength, &strLog);
    CFile file;
    // The log is created anew for each answer and so holds the last one. The quotes are already
    // copied by now, so a log that cannot be opened is reported and the calculation still goes on.
    if (!file.Open(QuoteLogPath(), CFile::modeCreate | CFile::modeReadWrite))
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "GridBlockReport", 1, "打开热门板块行情日志文件错误"));
        return 1;
    }
    if (!strLog.IsEmpty())
        file.Write((LPCSTR)strLog, (UINT)strLog.GetLength());
    file.Close();
    return 1;
}

void CGridBlockReport::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TimerId())
    {
        CKqGridTable::OnTimer(nIDEvent);
        return;
    }
    // Timer, dialog and flag are settled before the message box, which keeps dispatching messages
    // while open: the timer would otherwise fire again behind it, and a late answer would still be
    // taken.
    KillTimer(nIDEvent);
    CloseWaitDialog();
    m_bAwaitingQuotes = 0;
    if (GetActiveChildFrame() != NULL && IsOnline())
        ::MessageBox(m_hWnd, "对不起，网络等待超时。请检查网络连接状态！", PROMPT_CAPTION, MB_ICONWARNING);
    else
        ::MessageBox(m_hWnd, "对不起，与服务器的连接断开。请连接成功后再使用本功能！", PROMPT_CAPTION,
                     MB_ICONWARNING);
}

// --- Saved rows -------------------------------------------------------------------------------

int CGridBlockReport::SaveAs(LPCSTR lpszPath)
{
    // The rows in memory count as present even if the file cannot be written; the result reports
    // the file alone. The stamp comes before Save so that the file carries the new date and time.
    m_bCachePresent = 1;
    m_cache.Stamp(GetTodayDate(), GetNowTimeNumber());
    const CString strPath = lpszPath != NULL ? CString(lpszPath) : SavedReportPath();
    return m_cache.Save(strPath);
}

int CGridBlockReport::OpenFrom(LPCSTR lpszPath)
{
    const CString strPath = lpszPath != NULL ? CString(lpszPath) : SavedReportPath();
    // A failed load leaves the cache empty and m_bCachePresent unchanged, so DecideRefresh can try
    // the file again next time. Success says the file was whole, not that its rows are still
    // fresh.
    if (!m_cache.Load(strPath))
        return 0;
    m_bCachePresent = 1;
    return 1;
}
