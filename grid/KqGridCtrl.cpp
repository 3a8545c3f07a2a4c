// The grid object: construction, window creation, cells and items, fonts,
// the column-title map, shared resources and the self-selected block set.
#include "grid/KqGridCtrl.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "grid/GridRes.h"
#include "grid/GridColors.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "base/QuoteFormat.h"
#include "fw/ClientDC.h"
#include "fw/PaintDC.h"
#include "fw/WinApp.h"
#include "pages/KqChildFrame.h"

// Both constructors run Construct, which fills in the fields and makes sure the window class,
// column catalogue and shared bitmaps exist; Create then makes the window, and OnCreate reads the
// default sizes before Create spreads them over the rows and columns. Cell reads and writes go
// through GetCell and GetRow, so touching a cell may first make its whole row. Heading titles,
// formats and colours come from column records, which the base class answers with NULL and a
// report grid supplies by overriding GetColumnRecord. The bitmaps, the big-font value and the
// self-selected set are held once for the process and shared by every grid.
IMPLEMENT_DYNCREATE(CKqGridCtrl, CWnd)

BEGIN_MESSAGE_MAP(CKqGridCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEWHEEL()
    ON_WM_CAPTURECHANGED()
    ON_WM_RBUTTONUP()
    ON_WM_CHAR()
    ON_NOTIFY(GVN_ENDLABELEDIT, GRID_EDITOR_ID, OnEndLabelEdit)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopyCommand)
    ON_COMMAND(ID_EDIT_CUT, OnEditCutCommand)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPasteCommand)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAllCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateEditSelectAll)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_GETDLGCODE()
    ON_WM_SETTINGCHANGE()
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

const char GRID_CLASS_NAME[] = "PIMGridCtrl";
// Used as both the section and the key of the profile value.
const char BIG_FONT_KEY[] = "报价表大字体";

// The process-wide control id counter of Create.
UINT s_nCreateCounter = 0;

// One set serves the whole process. The grids hand out pointers into it, so no grid may release
// these handles.
struct SharedResources
{
    CBitmap sortArrow;
    CBitmap columnIcon;
    CFont messageFont;
    bool bMade = false;
    int nBigFont = -1;   // the cached profile value; -1 not read yet
};

// A local static is built at the first call, so the set is ready for a grid constructed at any
// moment, even during static initialisation.
SharedResources& Shared()
{
    static SharedResources s_shared;
    return s_shared;
}

// Runs for every grid constructed, so repeat calls must be cheap and must not attach a handle
// twice.
void MakeSharedResources()
{
    SharedResources& shared = Shared();
    // The icon is tried again with each new grid until it loads. The arrow and the font below get
    // one attempt, because bMade is set before they are loaded.
    if (shared.columnIcon.GetSafeHandle() == NULL)
        shared.columnIcon.Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_GRID_COLUMN_ICON)));
    if (shared.bMade)
        return;
    shared.bMade = true;
    shared.sortArrow.Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_GRID_SORT_ARROW)));
    NONCLIENTMETRICSA metrics;
    memset(&metrics, 0, sizeof(metrics));
    metrics.cbSize = sizeof(metrics);
    // If the query fails, the font simply stays without a handle.
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        shared.messageFont.CreateFontIndirect(&metrics.lfMessageFont);
}

// Must have run before CWnd::Create can use the class name. A second grid finds the class
// registered and returns early; a failed registration throws, and the exception leaves through the
// grid's constructor.
void RegisterGridClass()
{
    WNDCLASSA wc;
    HINSTANCE hInstance = AfxGetInstanceHandle();
    if (::GetClassInfoA(hInstance, GRID_CLASS_NAME, &wc))
        return;
    memset(&wc, 0, sizeof(wc));
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInstance;
    // The system expects a colour index plus one here. While OnEraseBkgnd answers the erase
    // message itself, this brush paints nothing in the grid.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = GRID_CLASS_NAME;
    if (!::RegisterClassA(&wc))
        AfxThrowResourceException();
}

// Without an application object the default is returned, so a grid can still be constructed.
int ReadProfileIntIn(LPCSTR lpszSection, LPCSTR lpszKey, int nDefault)
{
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL ? (int)pApp->GetProfileInt(lpszSection, lpszKey, nDefault) : nDefault;
}

int ReadSystemProfileInt(LPCSTR lpszKey, int nDefault)
{
    return ReadProfileIntIn("system", lpszKey, nDefault);
}

} // namespace

CKqGridCtrl::CKqGridCtrl()
{
    Construct();
}

// The setters run while the object is still a plain CKqGridCtrl, so any virtual hook they reach is
// the base version, even when a derived grid is being built. The final sizes come later, when
// Create has a window.
CKqGridCtrl::CKqGridCtrl(int nRows, int nColumns, int nFixedRows, int nFixedColumns)
{
    Construct();
    SetRowCount(nRows);
    SetColumnCount(nColumns);
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedColumns);
    m_selectedCells.RemoveAll();
    m_prevSelectedCells.RemoveAll();
}

void CKqGridCtrl::Construct()
{
    // GVS_DEFAULT lacks the big-font bit, so the stored setting decides it: 0x27FC1 becomes
    // 0x127FC1 with the big font on and stays as it is with it off.
    m_dwStyle = GVS_DEFAULT | IsBigFontSet();
    m_nRows = m_nFixedRows = m_nCols = m_nFixedCols = 0;
    m_nHeadingHeight = m_nDefaultColumnWidth = m_nDefaultRowHeight = 0;
    m_nVScrollMax = m_nHScrollMax = 0;
    m_nFreeFirst = m_nFreeEnd = 0;
    m_nMouseMode = 0;
    m_ptLeftClick.x = m_ptLeftClick.y = 0;
    m_ptLastMouse = m_ptLeftClick;
    // Row and column -1 stand for no cell; IsCellValid refuses them, so lookups with these
    // positions find nothing.
    m_clickedCell.row = m_clickedCell.col = -1;
    m_selectionStart = m_focusCell = m_clickedCell;
    m_nAutoScrollTimer = 0;
    m_nAutoScrollInterval = 25;
    m_nRowFreeTimer = 0;
    m_nResizeMargin = 3;
    m_nWheelLines = 1;
    m_selectedCells.InitHashTable(17);
    m_prevSelectedCells.InitHashTable(17);
    m_bAscending = 0;
    m_nSortColumn = -1;
    m_dwSortFormat = 0;
    m_pLinkedView = NULL;
    m_nColumnPages = 1;
    m_nRowPaging = 0;
    m_nRowsPerColumnPage = 0;
    m_nPageCount = 0;
    m_nCurrentPage = 0;
    m_nPendingFocusRow = -1;
    ::SetRectEmpty(&m_rcData);
    m_nTotalDataRows = 0;
    // The zeroed entries pointer lets the destructor call free even when no sort ever ran. A
    // columnId of -1 equals no WORD column id, so until the cache is filled IsSortedLocally counts
    // any sort column with a record as sorted locally.
    memset(&m_sortCache, 0, sizeof(m_sortCache));
    m_sortCache.columnId = -1;
    m_sortCache.direction = -1;
    m_sortCache.owner = this;
    // A grid with this flag set deletes itself when its window goes, so it must come from new. An
    // owner that holds the grid as a member or on the stack has to clear the flag first.
    m_bAutoDelete = 1;
    m_nPageTimer = 0;
    m_titleMap.InitHashTable(17);

    RegisterGridClass();
    BuildColumnCatalogue();
    MakeSharedResources();
}

// The cells go first, then a window that still exists. Rows parked for the row-free timer are
// freed last, since that timer can no longer reach this object.
CKqGridCtrl::~CKqGridCtrl()
{
    DeleteAllItems(FALSE);
    if (m_hWnd != NULL)
    {
        // Destroying the window leads to PostNcDestroy, which would delete the object a second
        // time if the flag were still set.
        m_bAutoDelete = 0;
        DestroyWindow();
    }
    FreeWaitingRows();
    free(m_sortCache.entries);
    m_sortCache.entries = NULL;
}

// The last call for the window. The flag is cleared before the delete, and nothing may touch the
// object afterwards.
void CKqGridCtrl::PostNcDestroy()
{
    if (m_bAutoDelete)
    {
        m_bAutoDelete = 0;
        delete this;
    }
}

// The counter advances on every call, not just for nID 0: a first call with id 700 followed by one
// with 0 gives the second grid id 2. The return value is the id in use, with 0 kept for failure.
UINT CKqGridCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    s_nCreateCounter++;
    if (nID == 0)
        nID = s_nCreateCounter;
    if (!CWnd::Create(GRID_CLASS_NAME, NULL, dwStyle, rect, pParentWnd, nID))
        return 0;
    try
    {
        // WM_CREATE has been handled inside CWnd::Create, so the default sizes are known by now.
        // Rows and columns counted before the window existed get their real sizes here.
        for (int i = 0; i < m_nRows; i++)
            m_rowHeights[i] = i < m_nFixedRows ? GetFixedRowHeight(i) : m_nDefaultRowHeight;
        for (int c = 0; c < m_nCols; c++)
            m_colWidths[c] = GetDefaultColumnWidth(c);
    }
    catch (CMemoryException* e)
    {
        e->Delete();
        return 0;
    }
    return nID;
}

// Replaces the zero sizes left by Construct with the user's profile values. This must happen here,
// because Create reads them as soon as CWnd::Create returns. Returning -1 makes the window
// creation fail.
int CKqGridCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_nDefaultRowHeight = ReadSystemProfileInt("表格行高度", 20);
    m_nDefaultColumnWidth = ReadSystemProfileInt("表格列宽度", 49);
    // Four pixels are added to the stored heading height, so the default of 23 gives 27.
    m_nHeadingHeight = ReadSystemProfileInt("表格头高度", 23) + 4;
    // The line bits are swapped as a group; the other style bits, the big font among them,
    // survive.
    m_dwStyle = (m_dwStyle & ~GVS_LINE_BITS) | GetGridLineStyle();
    return 0;
}

// Cells and page timer are dropped while the window handle is still valid. The destructor repeats
// DeleteAllItems, so that call has to cope with an already empty grid.
void CKqGridCtrl::OnDestroy()
{
    DeleteAllItems(FALSE);
    KillPageTimer();
    CWnd::OnDestroy();
}

void CKqGridCtrl::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

// Claims the background is erased without drawing anything. OnDraw covers the area itself, and a
// separate erase would flicker.
BOOL CKqGridCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

UINT CKqGridCtrl::OnGetDlgCode()
{
    UINT nCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // GetKeyState is negative while the key is down, so Tab is claimed only with Ctrl up; the grid
    // does not ask a dialog for Ctrl+Tab.
    if ((m_dwStyle & GVS_WANT_TAB) && ::GetKeyState(VK_CONTROL) >= 0)
        nCode |= DLGC_WANTTAB;
    return nCode;
}

void CKqGridCtrl::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CWnd::OnSettingChange(uFlags, lpszSection);
    // The wheel step stays at one line whatever the system setting says.
    m_nWheelLines = 1;
}

void CKqGridCtrl::OnTimer(UINT_PTR nIDEvent)
{
    // m_nRowFreeTimer is 0 while no such timer runs, hence the test against 0. The timer is
    // stopped and its id cleared before the rows are freed, which makes it fire once per start.
    if (nIDEvent != 0 && nIDEvent == m_nRowFreeTimer)
    {
        KillTimer(m_nRowFreeTimer);
        m_nRowFreeTimer = 0;
        FreeWaitingRows();
        return;
    }
    if (nIDEvent == GRID_TIMER_AUTOSCROLL)
    {
        OnAutoScroll();
        return;
    }
    // The grid's own address serves as the id of the delayed page refresh. It is stopped first, so
    // one request leads to one refresh.
    if (nIDEvent == (UINT_PTR)this)
    {
        KillTimer(nIDEvent);
        RefreshPages(FALSE);
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

// --- Cells -------------------------------------------------------------------

BOOL CKqGridCtrl::IsCellValid(int nRow, int nCol) const
{
    return nRow >= 0 && nRow < m_nRows && nCol >= 0 && nCol < m_nCols;
}

// Both ends of the range are inclusive. The empty selection range, such as {10, 5, -1, -1} in a
// grid of 10 rows and 5 columns, fails here.
BOOL CKqGridCtrl::IsCellRangeValid(const GridCellRange& r) const
{
    return r.minRow >= 0 && r.minCol >= 0 && r.maxRow >= 0 && r.maxCol >= 0 && r.maxRow < m_nRows &&
           r.maxCol < m_nCols && r.maxRow >= r.minRow && r.maxCol >= r.minCol;
}

// May call the MakeRowCells hook through MakeRow, even though it is const. Slots past m_nRows are
// returned as they stand, NULL included. Use PeekRow to look at a row without making it.
CGridRow* CKqGridCtrl::GetRow(int nRow) const
{
    if (nRow < 0 || nRow >= m_rows.GetSize())
        return NULL;
    CGridRow* pRow = (CGridRow*)m_rows[nRow];
    // A row of the grid that waits for its cells gets them now: whoever
    // reaches a row sees it written.
    if (pRow == NULL && nRow < m_nRows)
        pRow = const_cast<CKqGridCtrl*>(this)->MakeRow(nRow);
    return pRow;
}

CGridCell* CKqGridCtrl::GetCell(int nRow, int nCol) const
{
    if (!IsCellValid(nRow, nCol))
        return NULL;
    CGridRow* pRow = GetRow(nRow);
    return pRow != NULL ? pRow->GetCellAt(nCol) : NULL;
}

// With a column record, a heading answers the record's title, not the cell's text. Titles set with
// SetColumnTitle are not consulted here; GetItemForDraw applies those.
CString CKqGridCtrl::GetItemText(int nRow, int nCol)
{
    if (nRow >= 0 && nRow < m_nFixedRows)
    {
        ColumnRecord* pRecord = GetColumnRecord(nCol);
        if (pRecord != NULL)
            return pRecord->GetTitle();
    }
    CGridCell* pCell = GetCell(nRow, nCol);
    return pCell != NULL ? pCell->m_strText : CString();
}

CString CKqGridCtrl::GetDisplayText(int nRow, int nCol)
{
    if (nRow >= 0 && nRow < m_nFixedRows)
    {
        ColumnRecord* pRecord = GetColumnRecord(nCol);
        if (pRecord != NULL)
            return pRecord->GetTitle();
    }
    CGridCell* pCell = GetCell(nRow, nCol);
    return pCell != NULL ? pCell->m_strDisplay : CString();
}

// Text and display text are set to the same string, and NULL counts as empty. Without flag 0x4
// nothing is redrawn, so the caller has to refresh the cell.
BOOL CKqGridCtrl::SetItemText(int nRow, int nCol, LPCSTR lpszText, DWORD dwFlags, const GridHighlightStyle* pStyle)
{
    CGridCell* pCell = GetCell(nRow, nCol);
    if (pCell == NULL)
        return FALSE;
    pCell->m_strText = lpszText != NULL ? lpszText : "";
    pCell->m_strDisplay = pCell->m_strText;
    if (dwFlags & 0x4)
    {
        RedrawCell(nRow, nCol, NULL, pStyle);
        // The row's fixed cells are redrawn without the highlight style; the cell itself is
        // skipped because it was drawn just above.
        for (int c = 0; c < m_nFixedCols && c < m_nCols; c++)
            if (c != nCol)
                RedrawCell(nRow, c);
    }
    return TRUE;
}

INT_PTR CKqGridCtrl::GetItemData(int nRow, int nCol)
{
    CGridCell* pCell = GetCell(nRow, nCol);
    return pCell != NULL ? pCell->m_nData : 0;
}

BOOL CKqGridCtrl::SetItemData(int nRow, int nCol, INT_PTR nData)
{
    CGridCell* pCell = GetCell(nRow, nCol);
    if (pCell == NULL)
        return FALSE;
    pCell->m_nData = nData;
    return TRUE;
}

DWORD CKqGridCtrl::GetItemState(int nRow, int nCol) const
{
    CGridCell* pCell = GetCell(nRow, nCol);
    return pCell != NULL ? pCell->m_dwState : 0;
}

BOOL CKqGridCtrl::SetItemState(int nRow, int nCol, DWORD dwState)
{
    CGridCell* pCell = GetCell(nRow, nCol);
    if (pCell == NULL)
        return FALSE;
    pCell->m_dwState = dwState;
    return TRUE;
}

DWORD* CKqGridCtrl::GetItemStatePtr(int nRow, int nCol)
{
    CGridCell* pCell = GetCell(nRow, nCol);
    return pCell != NULL ? &pCell->m_dwState : NULL;
}

// Copies only the fields named in the item's mask. Format and colours are not taken, since they
// belong to the column record rather than to the cell.
BOOL CKqGridCtrl::SetCellFromItem(int nRow, int nCol, const GridItemInfo& item)
{
    CGridCell* pCell = GetCell(nRow, nCol);
    if (pCell == NULL)
        return FALSE;
    const DWORD dwMask = item.GetMask();
    if (dwMask & GVIF_TEXT)
        pCell->m_strText = item.text;
    if (dwMask & GVIF_DATA)
        pCell->m_nData = item.data;
    if (dwMask & GVIF_STATE)
        pCell->m_dwState = item.state;
    return TRUE;
}

BOOL CKqGridCtrl::SetItem(const GridItemInfo& item)
{
    return SetCellFromItem(item.row, item.col, item);
}

// The caller fills in row, column and mask beforehand. Format and colours come back as pointers,
// not copies: a write through one taken from a column record changes the whole column.
BOOL CKqGridCtrl::GetItem(GridItemInfo& item)
{
    CGridCell* pCell = GetCell(item.row, item.col);
    if (pCell == NULL)
        return FALSE;
    const DWORD dwMask = item.GetMask();
    if (dwMask & GVIF_TEXT)
        item.text = GetItemText(item.row, item.col);
    if (dwMask & GVIF_DATA)
        item.data = pCell->m_nData;
    if (dwMask & GVIF_STATE)
        item.state = pCell->m_dwState;
    if (dwMask & GVIF_FORMAT)
        item.format = GetCellFormat(item.row, item.col);
    if (dwMask & GVIF_BKCLR)
        item.bkColor = GetCellBackColor(item.row, item.col);
    if (dwMask & GVIF_FGCLR)
        item.textColor = GetCellTextColor(item.row, item.col);
    return TRUE;
}

// The painting version of GetItem: the caller passes the column record and data format it already
// holds, so they are not looked up again for each cell.
BOOL CKqGridCtrl::GetItemForDraw(GridItemInfo& item, ColumnRecord* pRecord, DWORD* pFormat)
{
    CGridCell* pCell = GetCell(item.row, item.col);
    if (pCell == NULL)
        return FALSE;
    const DWORD dwMask = item.GetMask();
    const bool bFixedRow = item.row < m_nFixedRows;
    const bool bFixed = bFixedRow || item.col < m_nFixedCols;
    if (dwMask & GVIF_TEXT)
    {
        if (!bFixedRow)
            item.text = pCell->m_strText;
        else if (pRecord != NULL)
        {
            // A title set for this grid by column id wins over the record's own. The cell's text
            // is used for a heading when the column has no record.
            CString strTitle;
            item.text = m_titleMap.Lookup(pRecord->m_wColumnId, strTitle) ? strTitle : pRecord->GetTitle();
        }
        else
            item.text = pCell->m_strText;
    }
    if (dwMask & GVIF_DATA)
        item.data = pCell->m_nData;
    if (dwMask & GVIF_STATE)
        item.state = pCell->m_dwState;
    if (dwMask & GVIF_FORMAT)
    {
        // A heading takes its record's format and a data cell takes pFormat; whichever is missing
        // falls back to the shared default word. A heading without a record ignores pFormat.
        if (pRecord == NULL)
            item.format = pFormat != NULL && !bFixedRow ? pFormat : GridDefaultFormatWord();
        else if (bFixedRow)
            item.format = pRecord->format != NULL ? pRecord->format : GridDefaultFormatWord();
        else
            item.format = pFormat != NULL ? pFormat : GridDefaultFormatWord();
    }
    // Both colour pointers are written whatever the mask says. Data cells, and columns without a
    // colour of their own, get the no-colour word, so no pointer from an earlier cell is left in a
    // reused item.
    item.bkColor = (dwMask & GVIF_BKCLR) && bFixed && pRecord != NULL && pRecord->bkColor != NULL
                       ? pRecord->bkColor : GridNoColorWord();
    item.textColor = (dwMask & GVIF_FGCLR) && bFixed && pRecord != NULL && pRecord->textColor != NULL
                         ? pRecord->textColor : GridNoColorWord();
    return TRUE;
}

// Compares addresses, not contents, and skips the heading rows. GetCell makes waiting rows along
// the way, so in a grid with rows on demand a long search fills every row it passes.
int CKqGridCtrl::FindRowOfCell(const CGridCell* pCell, int nCol) const
{
    for (int r = m_nFixedRows; r < m_nRows; r++)
        if (GetCell(r, nCol) == pCell)
            return r;
    return -1;
}

DWORD* CKqGridCtrl::GetCellFormat(int nRow, int nCol)
{
    ColumnRecord* pRecord = GetColumnRecord(nCol);
    if (pRecord == NULL)
        return GridDefaultFormatWord();
    if (nRow < m_nFixedRows)
        return pRecord->format != NULL ? pRecord->format : GridDefaultFormatWord();
    return pRecord->GetCellFormatPtr();
}

// The row only chooses between the heading format and the data format; the write then holds for
// all data cells of the column. The default word is shared between columns and is not written.
BOOL CKqGridCtrl::SetCellFormat(int nRow, int nCol, DWORD dwFormat)
{
    ColumnRecord* pRecord = GetColumnRecord(nCol);
    if (pRecord == NULL)
        return FALSE;
    if (nRow >= m_nFixedRows)
        *pRecord->GetCellFormatPtr() = dwFormat;
    else if (pRecord->format != NULL)
        *pRecord->format = dwFormat;
    return TRUE;
}

// Column colours apply to heading rows and fixed columns. For a data cell the record is not even
// looked up.
COLORREF* CKqGridCtrl::GetCellBackColor(int nRow, int nCol)
{
    ColumnRecord* pRecord = (nRow < m_nFixedRows || nCol < m_nFixedCols) ? GetColumnRecord(nCol) : NULL;
    return pRecord != NULL && pRecord->bkColor != NULL ? pRecord->bkColor : GridNoColorWord();
}

COLORREF* CKqGridCtrl::GetCellTextColor(int nRow, int nCol)
{
    ColumnRecord* pRecord = (nRow < m_nFixedRows || nCol < m_nFixedCols) ? GetColumnRecord(nCol) : NULL;
    return pRecord != NULL && pRecord->textColor != NULL ? pRecord->textColor : GridNoColorWord();
}

// --- Style, colours, fonts ---------------------------------------------------------

void CKqGridCtrl::AddStyleFlags(DWORD dwBits, BOOL bRedraw)
{
    m_dwStyle |= dwBits;
    if (bRedraw && m_hWnd != NULL)
        Invalidate(FALSE);
}

COLORREF CKqGridCtrl::GetGridBackColor() const
{
    return GridColor(GRIDCOLOR_BACKGROUND);
}

// An override that returns a font wins over every other choice in GetGridFont and GetCellFont, the
// big font included.
CFont* CKqGridCtrl::GetOwnFont()
{
    return NULL;
}

CFont* CKqGridCtrl::GetGridFont(int nKind)
{
    CFont* pFont = GetOwnFont();
    if (pFont != NULL)
        return pFont;
    if (m_dwStyle & GVS_BIG_FONT)
        return GridFont(GRIDFONT_ITEM_BIG);
    switch (nKind)
    {
    case GRIDFONT_FIXED_ROWS: return GridFont(GRIDFONT_ITEM_FIXED_ROWS);
    case GRIDFONT_FIXED_COLUMNS: return GridFont(GRIDFONT_ITEM_FIXED_COLUMNS);
    default: return GridFont(GRIDFONT_ITEM_DATA);
    }
}

// The first match wins: own font, big font, heading row, fixed column, data. A cell in both a
// heading row and a fixed column therefore takes the heading font.
CFont* CKqGridCtrl::GetCellFont(int nRow, int nCol)
{
    CFont* pFont = GetOwnFont();
    if (pFont != NULL)
        return pFont;
    if (m_dwStyle & GVS_BIG_FONT)
        return GridFont(GRIDFONT_ITEM_BIG);
    if (nRow < m_nFixedRows)
        return GridFont(GRIDFONT_ITEM_FIXED_ROWS);
    if (nCol < m_nFixedCols)
    {
        ColumnRecord* pRecord = GetColumnRecord(nCol);
        if (pRecord != NULL && pRecord->m_wColumnId == 10058)
            return GridFont(GRIDFONT_ITEM_CODE);
        return GridFont(GRIDFONT_ITEM_FIXED_COLUMNS);
    }
    return GridFont(GRIDFONT_ITEM_DATA);
}

// With 0 this is a plain query; any other value is also stored. The result is just the big-font
// bit: a stored 0x127FC1 gives 0x100000, while 0x27FC1 or 1 gives 0.
DWORD CKqGridCtrl::IsBigFontSet(int nValue)
{
    SharedResources& shared = Shared();
    if (shared.nBigFont == -1)
    {
        int nRead = ReadProfileIntIn(BIG_FONT_KEY, BIG_FONT_KEY, 0);
        // A stored -1 is turned into 0, because -1 in the cache means the profile has not been
        // read yet.
        shared.nBigFont = nRead == -1 ? 0 : nRead;
    }
    if (nValue != 0)
    {
        if (CWinApp* pApp = AfxGetApp())
            pApp->WriteProfileInt(BIG_FONT_KEY, BIG_FONT_KEY, nValue);
        shared.nBigFont = nValue;
    }
    return (DWORD)shared.nBigFont & GVS_BIG_FONT;
}

// Saves the whole style word, not a yes or no; IsBigFontSet later picks the one bit out of it.
// Saving and caching come before the layout work, so grids constructed later start with the new
// font.
void CKqGridCtrl::ToggleBigFont()
{
    m_dwStyle ^= GVS_BIG_FONT;
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(BIG_FONT_KEY, BIG_FONT_KEY, (int)m_dwStyle);
    Shared().nBigFont = (int)m_dwStyle;
    if (m_hWnd != NULL)
    {
        CClientDC dc(this);
        // The style bit has already changed, so this measures the new font. The old font must go
        // back into the DC before it is released.
        CFont* pOld = dc.SelectObject(GetGridFont(GRIDFONT_DATA));
        CSize size = dc.GetTextExtent("A", 1);
        dc.SelectObject(pOld);
        // Two pixels above and below the text, for example: a 16-pixel font gives rows of 20.
        m_nDefaultRowHeight = size.cy + 4;
        SetRowHeights(m_nDefaultRowHeight);
    }
    SetColumnWidthsFromRecords();
    // New row heights change how many rows fit on a page, so the pages are rebuilt around the data
    // row that has the focus. The scroll bars follow last, when heights, widths and pages are
    // settled.
    if (m_nRowPaging && UpdateDataRect())
    {
        BuildPages(m_nTotalDataRows, GetFocusDataIndex(), 0);
        OnPageChanged(0, 0);
    }
    UpdateScrollBars();
}

int CKqGridCtrl::DrawSignedText(CDC* pDC, CString strText, WORD wColumnId, CRect rect, UINT nFormat)
{
    ColProperty* pProperty = GetColProperty(wColumnId);
    if (pProperty == NULL)
        return 0;
    // Guarantees a first character for the sign tests below.
    if (strText.IsEmpty())
        strText = GetNoValueText();
    COLORREF crText = GridColor(GRIDCOLOR_FLAT);
    if (strText[0] == '+')
        crText = GridColor(GRIDCOLOR_RISE);
    else if (strText[0] == '-')
        crText = GridColor(GRIDCOLOR_FALL);
    // A colour set for the column replaces the one chosen by sign; -1 means it has none.
    if (pProperty->m_nColorId != -1)
        if (LineStyleItem* pItem = GetDisplaySettings()->FindColorItem((short)pProperty->m_nColorId))
            crText = pItem->GetColor();
    // The sign has done its work in the colour and is dropped: "+1.25" is drawn as "1.25" in the
    // rise colour. This has to follow the colour choice.
    if (strText[0] == '-' || strText[0] == '+' || strText[0] == ' ')
        strText = strText.Mid(1);
    pDC->SetTextColor(crText);
    pDC->DrawText(strText, &rect, nFormat | DT_VCENTER | DT_SINGLELINE);
    return rect.right;
}

// --- Focus and sort (the parts painting and paging need) ---------------------------

void CKqGridCtrl::ClearSelection()
{
    // Walks the map of selected cells instead of the whole grid. A cell that no longer exists
    // yields NULL and is passed over. Nothing is redrawn here.
    POSITION pos = m_selectedCells.GetStartPosition();
    while (pos != NULL)
    {
        DWORD dwKey;
        GridCellPos cell;
        m_selectedCells.GetNextAssoc(pos, dwKey, cell);
        if (DWORD* pState = GetItemStatePtr(cell.row, cell.col))
            *pState &= ~GVIS_SELECTED;
    }
    m_selectedCells.RemoveAll();
    m_prevSelectedCells.RemoveAll();
}

// Records the sort column and direction only; the rows are not reordered.
void CKqGridCtrl::SetSortColumn(int nCol, BOOL bAscending)
{
    m_nSortColumn = (short)nCol;
    m_bAscending = bAscending ? 1 : 0;
}

void CKqGridCtrl::ClearSort()
{
    // The direction is left alone; a negative column alone means unsorted.
    m_nSortColumn = -1;
}

BOOL CKqGridCtrl::CanSortColumn(int, int nCol)
{
    ColumnRecord* pRecord = GetColumnRecord(nCol);
    if (pRecord == NULL)
        return TRUE;
    return pRecord->m_wColumnId != 10073 && pRecord->m_wColumnId != 10075 && pRecord->m_wColumnId != 10076;
}

// True when the sort column is not the one the sort cache holds, so its order does not come from
// the server.
BOOL CKqGridCtrl::IsSortedLocally()
{
    if (m_nSortColumn < 0)
        return FALSE;
    ColumnRecord* pRecord = GetColumnRecord(m_nSortColumn);
    return pRecord != NULL && (int)pRecord->m_wColumnId != m_sortCache.columnId;
}

// --- Hooks with a fixed base behaviour ---------------------------------------------

ColumnRecord* CKqGridCtrl::FindColumnById(WORD, int* pIndex)
{
    // The index is set even on a miss, so callers need not initialise it.
    if (pIndex != NULL)
        *pIndex = -1;
    return NULL;
}

ColumnRecord* CKqGridCtrl::GetColumnById(WORD)
{
    return NULL;
}

int CKqGridCtrl::GetColumnIndexById(WORD)
{
    return -1;
}

void CKqGridCtrl::UpdateRowNumbers()
{
}

int CKqGridCtrl::InsertColumn(WORD, int)
{
    return 0;
}

int CKqGridCtrl::InsertColumnCopy(int, int)
{
    return 0;
}

// The base grid has no column records. Its headings therefore show their cell text, with the
// default format and no column colours.
ColumnRecord* CKqGridCtrl::GetColumnRecord(int)
{
    return NULL;
}

void CKqGridCtrl::ShowPage(GridPageRange*)
{
}

int CKqGridCtrl::DeleteColumn(int)
{
    return 0;
}

CGridCell* CKqGridCtrl::CreateCell(int, int)
{
    return new CGridCell;
}

// Clears state and text; the item data and the display text keep their values.
void CKqGridCtrl::ResetCellState(CGridCell* pCell, int, int)
{
    if (pCell == NULL)
        return;
    pCell->m_dwState = 0;
    pCell->m_strText.Empty();
}

void CKqGridCtrl::OnPageChanged(WPARAM, LPARAM)
{
}

BOOL CKqGridCtrl::ShowVertScrollBar()
{
    return TRUE;
}

BOOL CKqGridCtrl::ShowHorzScrollBar()
{
    return TRUE;
}

void CKqGridCtrl::OnColumnMoved()
{
}

BOOL CKqGridCtrl::IsPageRebuildHeld()
{
    return FALSE;
}

CString CKqGridCtrl::GetTableTitle()
{
    return "报价表";
}

CWnd* CKqGridCtrl::GetOwnerView()
{
    return GetPageView();
}

void CKqGridCtrl::RefreshStyle(int nMode, int)
{
    if (nMode != 0)
        m_dwStyle = (m_dwStyle & ~GVS_LINE_BITS) | GetGridLineStyle();
}

// --- Frames and views ----------------------------------------------------------------

CKqChildFrame* CKqGridCtrl::GetChildFrame()
{
    for (CWnd* pWnd = m_hWnd != NULL ? CWnd::FromHandlePermanent(::GetParent(m_hWnd)) : NULL; pWnd != NULL;
         pWnd = CWnd::FromHandlePermanent(::GetParent(pWnd->m_hWnd)))
        if (pWnd->IsKindOf(RUNTIME_CLASS(CKqChildFrame)))
            return (CKqChildFrame*)pWnd;
    return NULL;
}

// Following each window's class chain to its root also finds views derived from the named class.
CWnd* CKqGridCtrl::GetPageView()
{
    // The page view class lives with the chart pages, above the grid: it is
    // found by its run-time class name.
    for (CWnd* pWnd = m_hWnd != NULL ? CWnd::FromHandlePermanent(::GetParent(m_hWnd)) : NULL; pWnd != NULL;
         pWnd = CWnd::FromHandlePermanent(::GetParent(pWnd->m_hWnd)))
        for (CRuntimeClass* pClass = pWnd->GetRuntimeClass(); pClass != NULL; pClass = pClass->m_pBaseClass)
            if (strcmp(pClass->m_lpszClassName, "CViewCutPage") == 0)
                return pWnd;
    return NULL;
}

BOOL CKqGridCtrl::ActivateInFrame(CView* pView)
{
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame == NULL)
        return FALSE;
    pFrame->SetActiveView(pView);
    return TRUE;
}

// --- Shared resources ------------------------------------------------------------------

CBitmap* CKqGridCtrl::GetSortArrowBitmap()
{
    // NULL when the bitmap could not be loaded, so callers must test before drawing.
    return Shared().sortArrow.GetSafeHandle() != NULL ? &Shared().sortArrow : NULL;
}

CBitmap* CKqGridCtrl::GetColumnIconBitmap()
{
    return Shared().columnIcon.GetSafeHandle() != NULL ? &Shared().columnIcon : NULL;
}

// Used as a set: the keys are stock codes and the values are all NULL.
CMapStringToPtr& CKqGridCtrl::SelfBlockSet()
{
    static CMapStringToPtr s_set;
    return s_set;
}

// Rebuilds the set from the block file, so codes removed from the block disappear. A code listed
// twice ends up as one key. An unnamed block falls back to SELF_BLOCK_NAME.
void CKqGridCtrl::RefreshSelfBlockSet()
{
    CMapStringToPtr& set = SelfBlockSet();
    set.RemoveAll();
    CPublicData* pSettings = GetDisplaySettings();
    CString strName;
    strName.Format("%s", (LPCSTR)pSettings->GetSelfBlockName());
    if (strName.IsEmpty())
        strName = SELF_BLOCK_NAME;
    CPtrArray stocks;
    pSettings->ReadBlockFile(&stocks, strName, false, NULL, NULL, NULL);
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
        set.SetAt(((StockEntry*)stocks[i])->GetCode(), NULL);
}

BOOL CKqGridCtrl::IsInSelfBlock(LPCSTR lpszCode)
{
    void* p;
    // The result of Lookup is the answer; the value handed back is NULL for members too. Until
    // RefreshSelfBlockSet has run, no code is found.
    return lpszCode != NULL && SelfBlockSet().Lookup(lpszCode, p);
}
