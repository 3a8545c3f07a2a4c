// The analysis report base: the object, its columns, the title strip
// texts, the range list and the report commands.
#include "grid/analysis/GridReportAnalysisBase.h"
#include "grid/analysis/ReportBarColumns.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "toolbars/SuperTitle.h"
#include "controls/KitPageLink.h"
#include "controls/DlgSelDatetime.h"
#include "calc/DlgSelectRange.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SelectConditionItem.h"
#include "base/Expression.h"
#include "base/DateTimeHelpers.h"
#include "base/ZizeDavDll.h"
#include "base/FormulaDllMessage.h"
#include "market/MarketTables.h"
#include "market/MarketTable.h"
#include "fw/FrameWnd.h"

#include <cstdarg>

// Keeps the settings and column set of a multi-stock report and turns the page's commands into
// changes of them. The constructor points the request block at the object's own range, column and
// indicator lists, so later edits to those lists show through m_options without copying. Window
// creation adds the column definitions. A strip button arrives at OnTitleCommand and goes through
// OnReportCommand to a dialog or the formula chooser. An accepted range or period dialog updates
// the strip texts and then calls Recalculate, which empties the old rows before the grid is set up
// again.
IMPLEMENT_DYNCREATE(CGridReportAnalysisBase, CKqGridTable)

BEGIN_MESSAGE_MAP(CGridReportAnalysisBase, CKqGridTable)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_SUPERTITLE_OFFER_COMMAND, OnTitleCommand)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCompileData)
END_MESSAGE_MAP()

namespace {

// Ends the argument list of SetCalcDates, so this value can never be passed there as a date or a
// market word.
const int CALC_MARKER = 0x7FFFFFFF;
const WORD MARKET_TYPE_SHANGHAI = 0x1100;

// Report-calculation settings as the date dialog reads them: the flag
// word at byte 0, the end date at byte 18, the begin date at byte 22.
struct DateDialogSettings
{
    BYTE bytes[SELDATE_RECORD_MIN_SIZE];

    // The buffer is zeroed first, so the bytes outside the three copied fields reach the dialog as
    // zero. The names cross over: date1 is the end date and date2 the begin date.
    explicit DateDialogSettings(const GridCalcOptions& options)
    {
        memset(bytes, 0, sizeof(bytes));
        memcpy(bytes, &options.flags, sizeof(WORD));
        memcpy(bytes + SELDATE_END_OFFSET, &options.date1, sizeof(long));
        memcpy(bytes + SELDATE_START_OFFSET, &options.date2, sizeof(long));
    }
    // Takes back the same three fields and nothing else; whatever the dialog writes elsewhere in
    // the buffer is dropped.
    void CopyTo(GridCalcOptions& options) const
    {
        memcpy(&options.flags, bytes, sizeof(WORD));
        memcpy(&options.date1, bytes + SELDATE_END_OFFSET, sizeof(long));
        memcpy(&options.date2, bytes + SELDATE_START_OFFSET, sizeof(long));
    }
};

struct TitleColumn
{
    const char* title;
    WORD id;
};
// These titles must stay identical to those in SetupColumns. A title changed in one place only is
// no longer found here, and its column falls back to the default flags and format.
const TitleColumn TITLE_COLUMNS[] = {
    { "开盘价", 10048 }, { "收盘价", 10059 }, { "最低价", 10054 },
    { "最高价", 10053 }, { "成交量", 10051 }, { "成交额", 10067 },
};

// The match is exact, with no trimming or case folding, unlike FindColumnByTitle. 0 means the
// title is not in the table, so no entry may use 0 as its id. strcmp needs a real string, which is
// why the callers replace null with an empty one.
WORD CatalogueIdOfTitle(LPCSTR lpszTitle)
{
    for (const TitleColumn& c : TITLE_COLUMNS)
        if (strcmp(c.title, lpszTitle) == 0)
            return c.id;
    return 0;
}

} // namespace

CGridReportAnalysisBase::CGridReportAnalysisBase() : m_nReportParam(-1), m_bCalculating(0)
{
    // The order matters below: the pointers are set after Clear so that nothing it resets can undo
    // them, and SetCalcDates comes last because it writes to m_options and m_range.
    SetRowPaging(TRUE);
    m_bAutoDelete = FALSE;   // the owner deletes the report
    m_options.Clear();
    m_options.range = &m_range;
    m_columnRef.columns = &m_columnDefs;
    m_columnRef.indicators = &m_indicators;
    m_options.list = &m_columnRef;
    // Begin date 0 means no begin date, and -1 takes the end date from the Shanghai table. The
    // range starts with two entries, 0x1101 and 0x1201.
    SetCalcDates(0, -1, 0x1101, 0x1201, CALC_MARKER);
}

// ClearResults is virtual, but from a destructor the call stops at this class's version. A derived
// report must free its own result data in its own destructor.
CGridReportAnalysisBase::~CGridReportAnalysisBase()
{
    ClearRange();
    ClearResults(FALSE, -1);
    FreeColumnDefs();
    ClearIndicators();
    m_columnKinds.RemoveAll();
}

// --- Window -----------------------------------------------------------------------

int CGridReportAnalysisBase::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CKqGridTable::OnCreate(lpcs) == -1)
        return -1;
    // Called here and not in the constructor, where the virtual call would reach only this class's
    // version and an override would be missed.
    SetupColumns();
    return 0;
}

BOOL CGridReportAnalysisBase::DestroyWindow()
{
    // While a run is on, the active frame is asked whether it may stop. An answer of 0 keeps the
    // window and returns FALSE, so callers must not take the destruction for granted. With no
    // frame window there is nobody to ask, and the window is destroyed.
    if (m_bCalculating)
    {
        CFrameWnd* pFrame = GetKitPageLink()->GetActiveFrame();
        if (pFrame != NULL && ::IsWindow(pFrame->m_hWnd)
            && pFrame->SendMessage(g_nMsgCompileData, REPORT_MSG_STOP_RUN, 0) == 0)
            return FALSE;
    }
    return CKqGridTable::DestroyWindow();
}

void CGridReportAnalysisBase::RequestData(int a, int b, int c, int d)
{
    const int nSort = GetSortColumn();
    ColumnRecord* pRecord = nSort >= 0 ? GetColumnRecord(nSort) : NULL;
    // The cached order belongs to another column than the one now sorted by, so the page is
    // requested anew for the sort column and the base request is skipped. With no sort column, or
    // when the cache matches, the base handles it.
    if (pRecord != NULL && (int)pRecord->m_wColumnId != m_sortCache.columnId)
    {
        RequestPageData(nSort, -1, 0);
        return;
    }
    CKqGridTable::RequestData(a, b, c, d);
}

int CGridReportAnalysisBase::InitColumns(LPCSTR lpszColumnSet)
{
    // The old columns go first, so a repeated call does not double the four fixed ones. These must
    // be added before the base call for the columns of the set to follow them.
    RemoveColumns();
    AddColumn(REPORT_COL_NUMBER);
    AddColumn(REPORT_COL_MARKER);
    AddColumn(REPORT_COL_CODE);
    AddColumn(REPORT_COL_NAME);
    return CKqGridTable::InitColumns(lpszColumnSet);
}

void CGridReportAnalysisBase::SetReportDataParam(const ReportDataParam& param)
{
    CKqGridTable::SetReportDataParam(param);
    // Reads the third long of the block by its position (byte 8, with 4-byte longs) and not by a
    // member name. A change to the layout of ReportDataParam would silently put another value
    // here.
    memcpy(&m_nReportParam, (const BYTE*)&param + 2 * sizeof(long), sizeof(long));
}

BOOL CGridReportAnalysisBase::MapColumnField(ReportDataParam&, WORD wId, int& nCount, short& nKind)
{
    // Only the row-count query (no column) is answered: the report's
    // columns map to no server field, so every column sorts locally.
    if (wId != 0)
        return FALSE;
    // m_stocks counts the fixed rows too, so they are taken off: 52 entries with 2 fixed rows give
    // 52 - 2 = 50.
    nCount = (int)m_stocks.GetSize() - GetFixedRowCount();
    nKind = -1;
    return TRUE;
}

// --- Columns -------------------------------------------------------------------------

void CGridReportAnalysisBase::FreeColumnDefs()
{
    for (INT_PTR i = 0; i < m_columnDefs.GetSize(); ++i)
        delete m_columnDefs[i];
    m_columnDefs.RemoveAll();
}

void CGridReportAnalysisBase::SetupColumns()
{
    static const char* const TITLES[] = { "开盘价", "收盘价", "最低价", "最高价", "成交量", "成交额" };
    static const char* const FUNCTIONS[] = { "OPEN", "CLOSE", "LOW", "HIGH", "VOL", "AMOUNT" };
    // TITLES and FUNCTIONS are paired by index, so both must keep the same order and length. The
    // definitions are appended to whatever the list holds; calling this again without
    // FreeColumnDefs would list each column twice. The list owns them.
    for (int i = 0; i < 6; ++i)
    {
        ReportColumnDef* pDef = new ReportColumnDef;
        pDef->title = TITLES[i];
        pDef->compute = LookupReportBarColumn(FUNCTIONS[i]);
        m_columnDefs.Add(pDef);
    }
}

// Searches the grid's present columns first and the definitions second, so a column already shown
// wins over a definition of the same title. Blanks around the wanted title and letter case do not
// count, and null is read as an empty title. -1 means not found.
long CGridReportAnalysisBase::FindColumnByTitle(LPCSTR lpszTitle)
{
    CString strTitle = lpszTitle != NULL ? lpszTitle : "";
    strTitle.Trim();
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i)
    {
        ColumnRecord* pRecord = (ColumnRecord*)m_columns[i];
        if (pRecord != NULL && pRecord->GetTitle().CompareNoCase(strTitle) == 0)
            return pRecord->m_wColumnId;
    }
    for (INT_PTR i = 0; i < m_columnDefs.GetSize(); ++i)
    {
        CString strDef;
        // Trimming works on this copy, so the definition keeps its title as it was.
        strDef.Format("%s", (LPCSTR)m_columnDefs[i]->title);
        strDef.Trim();
        if (strDef.CompareNoCase(strTitle) == 0)
            return m_columnDefs[i]->id;
    }
    return -1;
}

// An entry made by BuildColumnKinds decides first. Otherwise a column counts as an indicator
// column when its title contains the name of an added formula: with a formula "MACD", a title
// "MACD.DIF" matches. The rest give 0.
int CGridReportAnalysisBase::GetColumnKind(long nColumnId)
{
    long nKind = 0;
    if (m_columnKinds.Lookup(nColumnId, nKind))
        return (int)nKind;
    // The range test comes before the cast because a WORD keeps only the low 16 bits: id 65537
    // would turn into 1 and find a different column.
    ColumnRecord* pRecord = nColumnId >= 0 && nColumnId <= 0xFFFF ? GetColumnById((WORD)nColumnId) : NULL;
    if (pRecord == NULL)
        return 0;
    const CString strTitle = pRecord->GetTitle();
    for (INT_PTR i = 0; i < m_indicators.GetSize(); ++i)
    {
        const CString& strName = m_indicators[i]->m_strFormulaName;
        // Find with an empty name succeeds at position 0 in any title, so without the first test
        // one unnamed formula would make every column an indicator column.
        if (!strName.IsEmpty() && strTitle.Find(strName) >= 0)
            return CELL_KIND_INDICATOR;
    }
    return 0;
}

void CGridReportAnalysisBase::BuildColumnKinds()
{
    // The map is keyed by column id, so it has to be rebuilt when ids change; entries for old ids
    // would otherwise survive. Titles that are not found are skipped, since -1 is no usable key.
    m_columnKinds.RemoveAll();
    for (LPCSTR lpszTitle : { "开盘价", "收盘价", "最低价", "最高价" })
    {
        const long nId = FindColumnByTitle(lpszTitle);
        if (nId >= 0)
            m_columnKinds.SetAt(nId, CELL_KIND_PRICE);
    }
}

DWORD CGridReportAnalysisBase::GetTitleFlags(LPCSTR lpszTitle)
{
    const WORD wId = CatalogueIdOfTitle(lpszTitle != NULL ? lpszTitle : "");
    ColProperty* pProperty = wId != 0 ? GetColProperty(wId) : NULL;
    if (pProperty != NULL)
        return pProperty->m_dwCellMask | 0x800000;
    return COLPROP_DEFAULT_CELL_MASK | 0x60100;
}

DWORD CGridReportAnalysisBase::CatalogueColumnFlags(WORD wId, DWORD dwTitleFlags)
{
    ColProperty* pProperty = GetColProperty(wId);
    if (pProperty == NULL)
        return (DWORD)COLPROP_DEFAULT_CELL_MASK | dwTitleFlags;
    DWORD dwFlags = pProperty->m_dwCellMask;
    if ((dwFlags & COLMASK_SIGN_HANDLING) == 0)
        dwFlags |= dwTitleFlags & COLMASK_SIGN_HANDLING;
    return dwFlags;
}

// -1 means that the title has no catalogue format, either because it is not in the title table or
// because the catalogue lacks its id.
long CGridReportAnalysisBase::GetTitleFormat(LPCSTR lpszTitle)
{
    const WORD wId = CatalogueIdOfTitle(lpszTitle != NULL ? lpszTitle : "");
    ColProperty* pProperty = wId != 0 ? GetColProperty(wId) : NULL;
    return pProperty != NULL ? (long)pProperty->m_dwCellFormat : -1;
}

// --- Indicators ---------------------------------------------------------------------------

void CGridReportAnalysisBase::AddIndicator(const CExpression* pFormula)
{
    // A null formula is ignored. The name test keeps names unique, which matters because
    // HasIndicator and GetColumnKind tell formulas apart by name alone.
    if (pFormula == NULL || HasIndicator(pFormula->GetName()))
        return;
    SelectConditionItem* pItem = new SelectConditionItem;
    pItem->m_strFormulaName.Format("%s", (LPCSTR)pFormula->GetName());
    // Only the low byte of the kind is kept: 0x0102 is stored as 2.
    pItem->m_nFormulaKind = pFormula->GetKind() & 0xFF;
    m_indicators.Add(pItem);
}

int CGridReportAnalysisBase::HasIndicator(LPCSTR lpszName) const
{
    for (INT_PTR i = 0; i < m_indicators.GetSize(); ++i)
        if (m_indicators[i]->m_strFormulaName.CompareNoCase(lpszName) == 0)
            return 1;
    return 0;
}

void CGridReportAnalysisBase::ClearIndicators()
{
    for (INT_PTR i = 0; i < m_indicators.GetSize(); ++i)
        delete m_indicators[i];
    m_indicators.RemoveAll();
}

// --- Range and dates ----------------------------------------------------------------------

void CGridReportAnalysisBase::AddRangeEntry(LPCSTR lpszName, long nId)
{
    // The entry is created here and freed by ClearRange. Duplicates are not checked, so adding the
    // same market twice lists it twice.
    TextIdPair* pEntry = new TextIdPair;
    pEntry->strText.Format("%s", lpszName != NULL ? lpszName : "");
    pEntry->nId = nId;
    m_range.Add(pEntry);
}

void CGridReportAnalysisBase::ClearRange()
{
    for (INT_PTR i = 0; i < m_range.GetSize(); ++i)
        delete (TextIdPair*)m_range[i];
    m_range.RemoveAll();
}

// The arguments are read as int, and the closing marker must not be left out, since the loop has
// no other way to find the end. Range entries are appended; a caller that wants a fresh range
// calls ClearRange first.
void CGridReportAnalysisBase::SetCalcDates(int nFirst, ...)
{
    if (nFirst == CALC_MARKER)
        return;
    va_list args;
    va_start(args, nFirst);
    m_options.date2 = nFirst;
    int nValue = va_arg(args, int);
    if (nValue != CALC_MARKER)
    {
        if (nValue == -1)
        {
            MarketTable* pTable = GetMarketTableOfType(MARKET_TYPE_SHANGHAI);
            // Without a table or a trading date, date1 keeps its earlier value.
            if (pTable != NULL && pTable->m_lDate >= 1)
                m_options.date1 = GetPrevWeekday(pTable->m_lDate);
        }
        else
            m_options.date1 = nValue;
        for (nValue = va_arg(args, int); nValue != CALC_MARKER; nValue = va_arg(args, int))
        {
            // The word splits into market and sub-market: 0x1101 gives 0x1100 and 1 for the name
            // lookup, while the entry's id keeps the whole 0x1101.
            const WORD wType = (WORD)nValue;
            AddRangeEntry(GetDisplaySettings()->GetSubMarketName((WORD)(wType & 0xFFF0), (short)(wType & 0xF)),
                          wType);
        }
    }
    va_end(args);
}

CString CGridReportAnalysisBase::GetRangeText()
{
    CString strText = "股票:";
    for (INT_PTR i = 0; i < m_range.GetSize(); ++i)
    {
        if (i > 0)
            strText += ",";
        strText += ((TextIdPair*)m_range[i])->strText;
    }
    return strText;
}

// Writes the names of the given list to the strip and, with bAppend, also copies its entries into
// the report's own range. Passing &m_range with FALSE, as the dialogs do, only refreshes the text.
// A null list shows the bare label.
void CGridReportAnalysisBase::ShowRange(CPtrArray* pRange, BOOL bAppend)
{
    CString strText = "股票:";
    if (pRange != NULL)
    {
        // Appending the report's own list to itself would never end.
        const INT_PTR nCount = pRange->GetSize();
        for (INT_PTR i = 0; i < nCount; ++i)
        {
            TextIdPair* pEntry = (TextIdPair*)pRange->GetAt(i);
            if (pEntry == NULL)
                continue;
            if (i > 0)
                strText += ",";
            strText += pEntry->strText;
            if (bAppend)
                AddRangeEntry(pEntry->strText, pEntry->nId);
        }
    }
    SetTitleText(REPORT_TITLE_RANGE, strText);
}

void CGridReportAnalysisBase::ShowPeriod()
{
    const long nEnd = m_options.date1;
    // Dates are packed as year * 10000 + month * 100 + day: 20240315 / 10000 = 2024, 20240315 /
    // 100 % 100 = 3 and 20240315 % 100 = 15. An end date outside the limits tested next leaves the
    // strip text unchanged.
    const int nYear = nEnd / 10000, nMonth = nEnd / 100 % 100, nDay = nEnd % 100;
    if (nYear < 1970 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31)
        return;
    CString strPrefix = "时间：";
    // A begin date of 0, as set by the constructor, leaves out the "from ... to" part and shows
    // the end date alone.
    if (m_options.date2 >= 1)
        strPrefix.Format("时间：从%d年%d月%d日 到 ", m_options.date2 / 10000, m_options.date2 / 100 % 100,
                         m_options.date2 % 100);
    CString strText;
    strText.Format("%s%04d年%02d月%02d日", (LPCSTR)strPrefix, nYear, nMonth, nDay);
    SetTitleText(REPORT_TITLE_PERIOD, strText);
}

void CGridReportAnalysisBase::GetReportTitle()
{
    // Returns nothing, whatever its name suggests: it blanks the title field of the strip.
    SetTitleText(REPORT_TITLE_TEXT, "");
}

// --- Title strip --------------------------------------------------------------------------

CSuperTitle* CGridReportAnalysisBase::FindActiveTitleStrip()
{
    CKitPageLink* pLink = GetKitPageLink();
    CFrameWnd* pFrame = pLink->GetActiveFrame();
    CWnd* pView = pFrame != NULL ? pLink->GetActivePageView(pFrame) : NULL;
    if (pView == NULL || !::IsWindow(pView->m_hWnd))
        return NULL;
    // Looks at the direct children of the page view only. FromHandlePermanent gives null for a
    // window that has no lasting CWnd object, and the downcast passes null through, so foreign
    // child windows are simply skipped.
    for (HWND hChild = ::GetWindow(pView->m_hWnd, GW_CHILD); hChild != NULL;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        CSuperTitle* pTitle = DYNAMIC_DOWNCAST(CSuperTitle, CWnd::FromHandlePermanent(hChild));
        if (pTitle != NULL)
            return pTitle;
    }
    return NULL;
}

void CGridReportAnalysisBase::SetTitleText(UINT nControlId, LPCSTR lpszText)
{
    // The strip is looked up on each call and not stored, because the active page can change. With
    // no strip the text is dropped, not kept for later.
    CSuperTitle* pTitle = FindActiveTitleStrip();
    if (pTitle != NULL)
        pTitle->SetItemText(nControlId, lpszText != NULL ? lpszText : "");
}

// --- Commands -----------------------------------------------------------------------------------

LRESULT CGridReportAnalysisBase::OnTitleCommand(WPARAM wParam, LPARAM lParam)
{
    return OnReportCommand((UINT)wParam, lParam);
}

int CGridReportAnalysisBase::OnReportCommand(UINT nId, LPARAM lParam)
{
    switch (nId)
    {
    case 10095:
        OnCategoryCommand(nId, lParam);
        break;
    case 10220:
        OnSelectRange(nId, lParam);
        break;
    case 10222:
        OnSelectPeriod(nId, lParam);
        break;
    case 10224:
    case 10228:
        OnIndicatorCommand(nId, lParam);
        break;
    case 10229:
        OnBenchmarkCommand(nId, lParam);
        break;
    case 10237:
        OnChooseFormula(nId, lParam);
        break;
    default:
        // Other ids go to the chooser, which returns at once for commands it does not know, so an
        // unknown id has no effect.
        OpenFormulaChooser(nId);
        break;
    }
    return 0;
}

void CGridReportAnalysisBase::OnSelectRange(UINT nId, LPARAM)
{
    // The range dialog asks the report for its entries ("Compile Data" 3)
    // and hands the chosen ones back (1); a running calculation keeps its
    // range.
    if (CanChangeSettings(nId) < 0)
        return;
    INT_PTR nAnswer = IDCANCEL;
    {
        // The inner block destroys the dialog object before Recalculate starts.
        CDlgSelectRange dialog(this);
        nAnswer = dialog.DoModal();
    }
    if (nAnswer == IDOK)
    {
        ShowRange(&m_range, FALSE);
        Recalculate();
    }
}

void CGridReportAnalysisBase::OnSelectPeriod(UINT, LPARAM)
{
    // The dialog works on copies of the settings and of the range entries, so cancelling leaves
    // m_options and m_range as they were.
    DateDialogSettings settings(m_options);
    CPtrArray items;
    for (INT_PTR i = 0; i < m_range.GetSize(); ++i)
    {
        TextIdPair* pItem = new TextIdPair;
        pItem->strText = ((TextIdPair*)m_range[i])->strText;
        pItem->nId = ((TextIdPair*)m_range[i])->nId;
        items.Add(pItem);
    }
    INT_PTR nAnswer = IDCANCEL;
    {
        CDlgSelDatetime dialog(this, settings.bytes, &items);
        nAnswer = dialog.DoModal();
    }
    if (nAnswer == IDOK)
    {
        settings.CopyTo(m_options);
        // The old entries are removed before the edited ones are added, as AddRangeEntry only
        // appends. It makes its own copies, so the temporary items are still owned here and are
        // deleted below on OK and on cancel alike.
        ClearRange();
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
        {
            TextIdPair* pItem = (TextIdPair*)items[i];
            if (pItem != NULL)
                AddRangeEntry(pItem->strText, pItem->nId);
        }
    }
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        delete (TextIdPair*)items[i];
    if (nAnswer == IDOK)
    {
        ShowPeriod();
        ShowRange(&m_range, FALSE);
        Recalculate();
    }
}

void CGridReportAnalysisBase::OnIndicatorCommand(UINT nId, LPARAM)
{
    OpenFormulaChooser(nId == 10224 ? REPORT_CMD_ADD_INDICATOR : REPORT_CMD_CHANGE_INDICATOR);
}

void CGridReportAnalysisBase::OnChooseFormula(UINT, LPARAM)
{
    OpenFormulaChooser(REPORT_CMD_SELECT_CONDITION);
}

void CGridReportAnalysisBase::OpenFormulaChooser(UINT nCommand)
{
    WORD wOperation = 0;
    // Static because the message carries its address: the string still exists after this function
    // returns. All reports share it, and the next indicator command overwrites the text.
    static CString s_strPrompt;
    switch (nCommand)
    {
    case 29864: wOperation = 0x900; break;
    case 29865: wOperation = 0x910; break;
    case 29866: wOperation = 0x920; break;
    case 29867: wOperation = 0x930; break;
    case REPORT_CMD_CHANGE_INDICATOR:
        wOperation = 0x721;
        s_strPrompt = "请选择技术指标";
        break;
    case REPORT_CMD_ADD_INDICATOR:
        wOperation = 0x731;
        s_strPrompt = "请选择添加技术指标";
        break;
    default:
        return;
    }
    CZizeDavDll* pDll = GetZizeDavDll();
    if (pDll == NULL)
        return;   // without the library there is no chooser
    FormulaDllMessage message(wOperation);
    // The two indicator operations pass the prompt, the four others the parent window as owner.
    if (wOperation == 0x721 || wOperation == 0x731)
        message.pParam = &s_strPrompt;
    else
        message.pOwner = GetParent();
    pDll->OpenExpress(0, &message);
}

int CGridReportAnalysisBase::CanChangeSettings(UINT)
{
    if (!m_bCalculating)
        return 1;
    ::MessageBoxA(m_hWnd, "对不起，只有在停止当前运行的计算才可更改设置！", "报表分析提示", MB_OK | MB_ICONWARNING);
    // Callers test for a negative result, so an override must keep -1 for refusal and a value of 0
    // or more for consent.
    return -1;
}

void CGridReportAnalysisBase::Recalculate()
{
    DeleteDataRows();
    // TRUE also clears the stocks, unlike the FALSE passed by the destructor, so the grid is set
    // up again with neither old rows nor old values.
    ClearResults(TRUE, -1);
    GridInitInfo info;
    info.dwFlags = GRIDINIT_COLUMNS;
    InitGrid(&info);
}
