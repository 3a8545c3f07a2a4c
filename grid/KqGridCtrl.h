// CKqGridCtrl: the program's own table window. It keeps rows of cells under
// fixed heading rows and leading fixed columns, paints itself through an
// off-screen buffer, scrolls its data rows or shows them page by page, and
// offers the virtual operations through which report grids supply their
// columns, data and requests.
//
// Members are defined by source file: the object, cells, items and fonts
// (KqGridCtrl.cpp), rows, columns and sizes (KqGridCtrlRows.cpp), layout,
// hit testing and scroll bars (KqGridCtrlLayout.cpp), row paging
// (KqGridCtrlPaging.cpp), painting (KqGridCtrlPaint.cpp and
// KqGridCtrlCells.cpp), printing (KqGridCtrlPrint.cpp), the mouse buttons
// (KqGridCtrlInput.cpp), moves, wheel and drags (KqGridCtrlMouse.cpp), the
// keyboard (KqGridCtrlKeys.cpp), selection and notices
// (KqGridCtrlSelection.cpp), the clipboard (KqGridCtrlClipboard.cpp), files
// (KqGridCtrlFiles.cpp) and in-place editing (KqGridCtrlEdit.cpp).
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"
#include "fw/Map.h"
#include "base/NamedObj.h"
#include "controls/GridDragSource.h"
#include "grid/GridCell.h"
#include "grid/GridItemInfo.h"
#include "grid/GridRow.h"
#include "grid/GridHighlightStyle.h"
#include "grid/GridFontMetrics.h"
#include "grid/CellTextMeasure.h"
#include "fw/TextRunBatch.h"
#include <utility>
#include <vector>

struct ColumnRecord;
class StockEntry;
class CKqChildFrame;
class CScrollBar;
class CTableBaseWnd;
class CImageList;
class CPrintInfo;
class COleDataSource;
class COleDataObject;
class CCmdUI;
class CGridInPlaceEdit;

// Style flag bits.
enum : DWORD
{
    GVS_LINES_NONE = 0x1,
    GVS_LINES_HORZ = 0x2,
    GVS_LINES_VERT = 0x4,
    GVS_LINES_BOTH = 0x8,
    GVS_EDITABLE = 0x10,
    GVS_MODIFIED = 0x20,
    GVS_DRAG_SELECTION = 0x40,
    GVS_LIST_MODE = 0x80,
    GVS_DRAWING = 0x100,
    GVS_SELECTION = 0x200,
    GVS_SORT_MARKING = 0x400,
    GVS_WANT_TAB = 0x800,
    GVS_FIXED_FLAT = 0x4000,
    GVS_FIXED_RAISED = 0x8000,
    GVS_ROW_RESIZE = 0x10000,
    GVS_COLUMN_RESIZE = 0x20000,
    GVS_NOTIFY = 0x40000,
    GVS_STRETCH_COLUMNS = 0x80000,
    GVS_BIG_FONT = 0x100000,
    GVS_DEFAULT = 0x27FC1,
    GVS_LINE_BITS = 0x400F,
};

// Cell state bits.
enum : DWORD
{
    GVIS_SELECTED = 0x2,
    GVIS_FOCUSED = 0x4,
    GVIS_READONLY = 0x8,
    GVIS_HIGHLIGHT = 0x20,
    GVIS_BOXED = 0x40,
    GVIS_STRIP_SIGN = 0x100,
    GVIS_VALUE_MARK = 0x200,
    GVIS_LINK = 0x400,
    GVIS_KEEP_SIGN = 0x800,
    GVIS_OWN_TEXT_COLOR = 0x1000,
    GVIS_TWO_LEVEL = 0x10000000,
};

// The display settings' switch bit of the price flash (first switch word).
const DWORD PRICE_FLASH_SWITCH = 0x4000000;

// Notification codes the grid sends its owner (SendNotify).
const int GVN_ENDLABELEDIT = -106;
const int GVN_BEGINDRAG = -109;
// The control id of the in-place editor; the grid takes its end-of-edit
// notice only from this id.
const UINT GRID_EDITOR_ID = 8;
// Sent to the linked view when a row's stock is dropped outside the grid
// (wParam the grid window, lParam a GridStockDrag).
const UINT WM_GRID_STOCK_DROP = WM_USER + 101;
// The page frame's 返回 command, sent by Esc on a grid without a sort.
const UINT GRID_CMD_BACK = 30009;

// Font kinds of GetGridFont.
enum
{
    GRIDFONT_FIXED_ROWS = 0,
    GRIDFONT_FIXED_COLUMNS = 1,
    GRIDFONT_DATA = 2,
};

// Timers of the grid.
enum
{
    GRID_TIMER_AUTOSCROLL = 513,
    GRID_TIMER_FREE_ROWS = 4112,
    GRID_FREE_ROWS_DELAY = 2000,
    GRID_PAGE_DELAY = 50,
};

// Flag of BuildPages: build the list without showing a page.
const DWORD GRID_PAGES_NO_SELECT = 0x1000000;

#pragma pack(push, 1)
// One row page: data rows first to last, in the report's own numbering.
struct GridPageRange
{
    short first;
    short last;
};

// What the grid tells its owner with WM_NOTIFY.
struct GridNotify
{
    NMHDR hdr;
    int row;
    int column;
};

// What the in-place editor tells the grid when it closes: the cell, its
// text, and in data the key that ended the edit (0 for a click elsewhere).
struct GridEditNotify
{
    NMHDR hdr;
    GridItemInfo item;
};

// Server-order sort data of the report grids.
struct GridSortCache
{
    int columnId;
    CPtrArray* items;
    void* entries;          // malloc'd by the sort, freed with the grid
    int entryCount;
    class CKqGridCtrl* owner;
    int skipped;
    int direction;
};
#pragma pack(pop)

// The record of message WM_GRID_STOCK_DROP: a message within the process,
// in the natural layout of its pointers.
struct GridStockDrag
{
    int kind;                  // 1
    class CKqGridCtrl* grid;
    StockEntry* stock;
};

typedef CMap<DWORD, DWORD, GridCellPos, const GridCellPos&> GridCellMap;

// The key of a cell in a GridCellMap: row and column in one word, turned
// by four bits so that the map's hash (the key without its low four bits)
// keeps the column apart and the cells of a row spread over the buckets.
inline DWORD GridCellKey(int nRow, int nCol)
{
    const DWORD dw = ((DWORD)nRow << 16) | (DWORD)(nCol & 0xFFFF);
    return (dw << 4) | (dw >> 28);
}
typedef CMap<WORD, WORD, CString, LPCSTR> GridTitleMap;

class CKqGridCtrl : public CWnd, public CNamedObj, public GridDragSource
{
    DECLARE_DYNCREATE(CKqGridCtrl)
public:
    CKqGridCtrl();
    CKqGridCtrl(int nRows, int nColumns, int nFixedRows, int nFixedColumns);
    virtual ~CKqGridCtrl();

    // The control id used (a process-wide counter value for 0), 0 on failure.
    UINT Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle = WS_CHILD | WS_VISIBLE);

    // --- Cells -------------------------------------------------------------
    BOOL IsCellValid(int nRow, int nCol) const;
    BOOL IsCellValid(const GridCellPos& cell) const { return IsCellValid(cell.row, cell.col); }
    BOOL IsCellRangeValid(const GridCellRange& range) const;
    CGridCell* GetCell(int nRow, int nCol) const;
    CGridRow* GetRow(int nRow) const;
    // With flag 0x4 the cell (drawn in pStyle when given) and the fixed
    // cells of its row are redrawn at once.
    BOOL SetItemText(int nRow, int nCol, LPCSTR lpszText, DWORD dwFlags = 0,
                     const GridHighlightStyle* pStyle = NULL);
    DWORD GetItemState(int nRow, int nCol) const;
    BOOL SetItemState(int nRow, int nCol, DWORD dwState);
    DWORD* GetItemStatePtr(int nRow, int nCol);
    BOOL SetItemData(int nRow, int nCol, INT_PTR nData);
    BOOL SetCellFromItem(int nRow, int nCol, const GridItemInfo& item);
    BOOL GetItem(GridItemInfo& item);
    BOOL GetItemForDraw(GridItemInfo& item, ColumnRecord* pRecord, DWORD* pFormat);
    BOOL SetItem(const GridItemInfo& item);
    int FindRowOfCell(const CGridCell* pCell, int nCol) const;
    DWORD* GetCellFormat(int nRow, int nCol);
    BOOL SetCellFormat(int nRow, int nCol, DWORD dwFormat);
    COLORREF* GetCellBackColor(int nRow, int nCol);
    COLORREF* GetCellTextColor(int nRow, int nCol);

    // --- Style, colours, titles, fonts --------------------------------------
    DWORD GetStyleFlags() const { return m_dwStyle; }
    void AddStyleFlags(DWORD dwBits, BOOL bRedraw = FALSE);
    void RemoveStyleFlags(DWORD dwBits) { m_dwStyle &= ~dwBits; }
    COLORREF GetGridBackColor() const;
    // Per-grid heading titles by column id.
    void SetColumnTitle(WORD wId, LPCSTR lpszTitle) { m_titleMap.SetAt(wId, lpszTitle); }
    void ToggleBigFont();
    static DWORD IsBigFontSet(int nValue = 0);
    // The signed text of a header in the rise, fall or level colour; the
    // right edge of the rectangle, 0 for a column the catalogue does not know.
    int DrawSignedText(CDC* pDC, CString strText, WORD wColumnId, CRect rect, UINT nFormat);

    // --- Rows, columns, sizes -------------------------------------------------
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    BOOL SetRowCount(int nRows);
    BOOL SetColumnCount(int nCols);
    BOOL SetFixedRowCount(int nFixedRows);
    BOOL SetFixedColumnCount(int nFixedCols);
    int InsertRow(LPCSTR lpszHeading, int nIndex = -1);
    BOOL DeleteRow(int nIndex);
    BOOL DeleteDataRows();
    BOOL DeleteAllItems(BOOL bRedraw = TRUE);
    int InsertGridColumn(WORD wColumnId, int nIndex = -1, BOOL bRedraw = TRUE);
    int CopyGridColumn(int nSource, int nIndex = -1, BOOL bRedraw = TRUE);
    int DeleteGridColumn(int nIndex, BOOL bRedraw = TRUE);
    int GetRowHeight(int nRow) const;
    int GetColumnWidth(int nCol) const;
    BOOL SetRowHeight(int nRow, int nHeight);
    BOOL SetRowHeights(int nHeight, int nFirst = -1, int nEnd = -1);
    BOOL SetColumnWidth(int nCol, int nWidth);
    int GetFixedRowsHeight() const;
    int GetFixedColumnsWidth() const;
    int GetTotalRowsHeight() const;
    int GetTotalColumnsWidth() const;
    void SetColumnWidthsFromRecords();
    void SetColumnWidthById(WORD wColumnId);
    void SetColumnWidthFromRecord(int nCol);
    int GetColumnWidthForId(WORD wColumnId);
    BOOL AutoSizeColumn(int nCol, BOOL bUpdate = TRUE);
    BOOL AutoSizeRow(int nRow, BOOL bUpdate = TRUE);
    void FitColumnsToText(BOOL bUpdate = TRUE);
    void StretchColumnsToWidth();
    // Pixels of one character of a column's font ("0").
    int GetCharWidth(int nCol);
    // The rows cut off by the last shrink that wait for the row-free timer.
    void GetRowsToFree(int& nFirst, int& nEnd) const { nFirst = m_nFreeFirst; nEnd = m_nFreeEnd; }
    UINT_PTR GetRowFreeTimer() const { return m_nRowFreeTimer; }

    // --- Rows made on demand (KqGridCtrlRows.cpp) -------------------------------
    // With rows on demand, the data rows that SetRowCount adds, and the rows
    // RemakeRows gives back, get their cells only when something first
    // reaches them (painting the row, reading or writing one of its cells):
    // the grid then makes the row's cells and calls MakeRowCells, where a
    // table writes the row's texts from its own records. A large answer so
    // costs the rows in view, not every row.
    void SetRowsOnDemand(BOOL bOn) { m_bRowsOnDemand = bOn != FALSE; }
    BOOL HasRowsOnDemand() const { return m_bRowsOnDemand; }
    // Whether the row has its cells (a row outside the grid has none).
    BOOL IsRowMade(int nRow) const;
    // Drops the cells of the data rows nFirst to nEnd - 1 (-1: to the last
    // row): they are made again, from the table's records of that moment,
    // when next reached. Only with rows on demand; clears the selection.
    void RemakeRows(int nFirst, int nEnd = -1);
    // The lazy cell hook: the row's cells exist and are empty; the base
    // writes nothing. It may write the row's cells and nothing else: no
    // rows added or removed, no scrolling.
    virtual void MakeRowCells(int nRow);

    // --- Focus, sort ----------------------------------------------------------
    GridCellPos GetFocusCell() const { return m_focusCell; }
    // The focus cell before (no redraw: callers redraw the rows).
    GridCellPos SetFocusCell(int nRow, int nCol);
    void ClearSelection();

    // --- Selection, editing rule, notifications (KqGridCtrlSelection.cpp) ---
    // All of these need selection on (GVS_SELECTION). The cells of the
    // range (and those of the previous selection a Ctrl press keeps) carry
    // the selected bit and make the selected-cell map; what changed is
    // redrawn at once through one DC (bRedrawNow) or invalidated as one area.
    void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bRedrawNow = FALSE);
    void SetSelectedRange(const GridCellRange& range, BOOL bRedrawNow = FALSE)
    {
        SetSelectedRange(range.minRow, range.minCol, range.maxRow, range.maxCol, bRedrawNow);
    }
    // No selection and no focus cell.
    void ResetSelectedRange();
    void SelectAllCells();
    // From the selection start cell to the cell: whole columns, whole rows,
    // or the rectangle of cells.
    void SelectColumns(GridCellPos cell);
    void SelectRows(GridCellPos cell);
    void SelectCells(GridCellPos cell);
    // Selects by the mouse mode: 1 all, 2 columns, 3 rows, 4 cells.
    void OnSelecting(const GridCellPos& cell);
    // The mouse mode from the cell (1 on a fixed row, else 3), then OnSelecting.
    virtual void SelectFromCell(GridCellPos cell);
    // The smallest range holding every selected cell; {rows, columns, -1,
    // -1} (invalid) without any.
    GridCellRange GetSelectedCellRange() const;
    // Editing on (GVS_EDITABLE) and the cell not read-only (a missing cell
    // may be edited).
    BOOL IsCellEditable(int nRow, int nCol) const;
    // Empties every selected cell that may be edited; marks the grid modified.
    virtual void ClearSelectedCells();
    // WM_NOTIFY with a GridNotify to the owner (else the parent), only with
    // GVS_NOTIFY; the answer, else 0.
    LRESULT SendNotify(int nRow, int nCol, int nCode);
    // The selection as data (GVS_DRAG_SELECTION): the owner hears -109 for
    // the selection's top-left cell and the mouse mode becomes 12.
    void OnBeginDrag();
    // One tick of the auto-scroll timer (GRID_TIMER_AUTOSCROLL).
    void OnAutoScroll();
    void StartAutoScroll();
    void StopAutoScroll();
    // What's-this mode (CONTEXT_HELP_SWITCH) is on.
    static BOOL IsContextHelpMode();

    // --- Clipboard and files (KqGridCtrlClipboard.cpp, KqGridCtrlFiles.cpp) ---
    // 2 a bitmap (0 saved, -1 failed after "保存失败"); other kinds the
    // tab-separated text of every cell (1 saved, 0 not).
    virtual int SaveToFile(LPCSTR lpszPath, int nKind);
    // The current stock's 8-byte key offered as CF_TEXT; null without a stock.
    virtual COleDataSource* MakeClipboardData();
    // Delimited text into the cells from (row, column) on; cells outside the
    // grid are skipped. 1 when pasted.
    virtual BOOL PasteText(int nRow, int nCol, COleDataObject* pDataObject);
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    virtual BOOL SaveAsBitmap(LPCSTR lpszPath, CWnd* pWnd);
    // Comma-separated lines of every row, texts as they are; an existing
    // file is overwritten only after the user said yes.
    BOOL SaveToCsvFile(LPCSTR lpszPath);
    // A comma-separated list: headings, then one row per line (its first
    // field the row heading). Lines longer than 1023 characters go on as
    // the next line.
    BOOL LoadFromFile(LPCSTR lpszPath);

    // --- In-place editing (KqGridCtrlEdit.cpp) -----------------------------------
    // The edited text into the cell, drawn at once.
    virtual void ApplyCellEdit(int nRow, int nCol, LPCSTR lpszText);
    // An editor over the cell (it deletes itself when it closes).
    virtual CGridInPlaceEdit* CreateCellEditor(CWnd* pParent, const RECT& rect, DWORD dwStyle, UINT nID, int nRow,
                                               int nCol, LPCSTR lpszText, UINT nFirstChar);
    int GetSortColumn() const { return m_nSortColumn; }
    BOOL IsSortAscending() const { return m_bAscending != 0; }
    void SetSortColumn(int nCol, BOOL bAscending);

    // --- Layout and scrolling ------------------------------------------------
    void GetGridRect(LPRECT lpRect) const;
    GridCellPos GetTopLeftNonFixedCell() const;
    int GetFirstVisibleDataRow() const { return GetTopLeftNonFixedCell().row - 1; }
    int GetVisibleRowCount();
    BOOL GetCellOrigin(int nRow, int nCol, LPPOINT lpPoint) const;
    BOOL GetCellRect(int nRow, int nCol, LPRECT lpRect) const;
    GridCellPos GetCellFromPt(int x, int y, BOOL bAllowFixed = TRUE) const;
    BOOL IsCellVisible(int nRow, int nCol) const;
    BOOL InvalidateCell(const GridCellPos& cell);
    void Refresh();
    void InvalidateGridRect(LPCRECT lpRect, BOOL bErase);
    CDC* GetGridDC();
    void SetColumnPageCount(int nCount);
    int GetColumnPageCount() const { return m_nColumnPages; }
    void UpdateHorzScrollBarDouble();
    // The report table window that hosts the grid (its parent), or null;
    // its scroll bars for this grid, or null.
    CTableBaseWnd* GetTableWindow() const;
    CScrollBar* GetTableVertScrollBar() const;
    CScrollBar* GetTableHorzScrollBar() const;
    // Lays the hosting table window out again (its WM_SIZE handling).
    void LayOutTableWindow();
    BOOL GetVertScrollRange(SCROLLINFO& info);
    BOOL RedrawRow(int nRow);
    void RedrawFixedRows();
    int GetScrollPos32(int nBar, BOOL bTrack = FALSE);
    void SetScrollPos32(int nBar, int nPos, BOOL bRedraw = TRUE);
    void ScrollToCell(int nRow, int nCol, int nColsLeft = -1, int nColsRight = -1);
    void ScrollToRow(int nRow, int nOffset);
    int GetVertScrollLimit() const { return m_nVScrollMax; }
    int GetHorzScrollLimit() const { return m_nHScrollMax; }
    const RECT& GetDataRect() const { return m_rcData; }

    // --- Row paging -----------------------------------------------------------
    void SetRowPaging(BOOL bOn) { m_nRowPaging = bOn ? 1 : 0; }
    BOOL IsRowPaging() const { return m_nRowPaging != 0; }
    int GetPageCountFor(int nTotalRows, int& nRowsPerColumnPage);
    BOOL BuildPages(int nTotalRows, int nFocusDataIndex, DWORD dwFlags);
    void SelectPage(int nDataRow, BOOL bFind);
    void ShowCurrentPage(BOOL bKeepPages);
    GridPageRange* GetCurPageRange() const;
    GridPageRange* GetPageAt(int nPage) const;
    int GetFocusDataIndex() const;
    void FindPageOfRow(int nDataRow);
    void ResizePageList(int nCount);
    BOOL AppendPageRows(int nCount);
    void RefreshPages(BOOL bNotify);
    int GetPageCount() const { return m_nPageCount; }
    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetRowsPerColumnPage() const { return m_nRowsPerColumnPage; }
    int GetTotalDataRows() const { return m_nTotalDataRows; }
    void SetPendingFocusRow(int nRow) { m_nPendingFocusRow = nRow; }
    // Whether building the pages without a focus row opens the page that
    // holds the last row (the newest records of a detail table) instead of
    // the first; 0 in the base.
    virtual BOOL StartsAtLastPage() { return FALSE; }

    // --- Painting -------------------------------------------------------------
    BOOL RedrawCell(int nRow, int nCol, CDC* pDC = NULL, const GridHighlightStyle* pHighlight = NULL);
    CSize MeasureHeaderText(LPCSTR lpszText, BOOL bBold);
    BOOL CopyCellFromItem(int nRow, int nCol, const GridItemInfo& item);
    // The heading row's height from the titles of the column records; 0 when
    // no column has a record.
    int MeasureHeadingRow();
    // Value-bar cells: the bounds of a column's first nRows texts read as
    // numbers (both start from 1.0), and the bar of one cell. A value above
    // the maximum, or a maximum equal to the minimum, draws no bar.
    float GetColumnMaxValue(int nCol, int nRows);
    float GetColumnMinValue(int nCol, int nRows);
    virtual BOOL DrawCellBar(CDC* pDC, int nRow, int nCol, RECT rect, GridItemInfo& item, float fMax, float fMin);
    // Whether a point lies on the drawn text of a price cell (the cell under
    // it is handed back either way).
    virtual BOOL HitTestPriceText(POINT point, GridCellPos* pCell);

    // --- Shared resources -------------------------------------------------------
    static CBitmap* GetSortArrowBitmap();
    static CBitmap* GetColumnIconBitmap();
    // The self-selected block codes.
    static void RefreshSelfBlockSet();
    static BOOL IsInSelfBlock(LPCSTR lpszCode);
    static CMapStringToPtr& SelfBlockSet();

    // --- Virtual operations ------------------------------------------------------
    virtual ColumnRecord* FindColumnById(WORD wId, int* pIndex);
    virtual ColumnRecord* GetColumnById(WORD wId);
    virtual int GetColumnIndexById(WORD wId);
    virtual CString GetItemText(int nRow, int nCol);
    virtual CString GetDisplayText(int nRow, int nCol);
    virtual INT_PTR GetItemData(int nRow, int nCol);
    virtual CFont* GetGridFont(int nKind);
    virtual CFont* GetCellFont(int nRow, int nCol);
    virtual CFont* GetOwnFont();
    virtual void UpdateRowNumbers();
    virtual int InsertColumn(WORD wId, int nIndex);
    virtual int InsertColumnCopy(int nSource, int nIndex);
    virtual ColumnRecord* GetColumnRecord(int nCol);
    virtual BOOL IsSortedLocally();
    virtual void ShowPage(GridPageRange* pPage);
    virtual int DeleteColumn(int nIndex);
    virtual void GetVisibleDataRange(GridCellRange& range, LPRECT lpRect);
    // The picture of the focus cell for dragging (the caller owns it); null
    // without a DC or a visible focus cell.
    virtual CImageList* CreateDragImage(CSize* pSize);
    virtual CSize MeasureCell(int nRow, int nCol, LPCSTR lpszText, CDC* pDC);
    virtual CSize MeasureChars(int nRow, int nCol, int nCount, CDC* pDC);
    virtual CSize GetCellExtent(int nRow, int nCol, CDC* pDC);
    virtual void OnDraw(CDC* pDC);
    virtual BOOL DrawTitleRow(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom, CFont* pFont);
    virtual BOOL HasTitleRow();
    // Whether the grid offers its column sets (heading menu, Tab switch); 1.
    virtual BOOL HasColumnSets();

    // --- What the report grids answer (the base grid has no stocks) ---------------
    // The security of the focus row; null in the base grid.
    virtual StockEntry* GetCurStock();
    // A row drag dropped the stock of grid row nFromRow on grid row nToRow:
    // the stock list (and the block it shows) takes the new order. 1 when
    // the stock moved; the base grid moves nothing and answers 0.
    virtual int MoveStockInList(int nFromRow, int nToRow, int nFlags);
    // Whether the grid has a page view that takes dragged stocks (kept in
    // m_pLinkedView); the base grid has none.
    virtual BOOL FindLinkedView();
    // The column set shown ("股票", "财务" ...) and the switch to another one
    // (Tab); the base grid shows no set.
    virtual CString GetColumnSetName();
    virtual int SetColumnSet(LPCSTR lpszName);
    virtual BOOL SuppressCellText(CDC* pDC, int nRow, int nCol, const RECT& rect, GridItemInfo& item,
                                  ColumnRecord* pRecord);
    virtual BOOL DrawGroupedHeader(CDC* pDC, int nRow, int nCol, const RECT& rect, GridItemInfo& item,
                                   ColumnRecord* pRecord);
    virtual BOOL DrawFixedCell(CDC* pDC, int nRow, int nCol, RECT rect, BOOL bErase, int nMark, int nLimit = 0);
    virtual BOOL DrawNormalCell(CDC* pDC, int nRow, int nCol, RECT rect, BOOL bErase, int nMark,
                                const GridHighlightStyle* pHighlight = NULL);
    // The item a data cell is drawn with as its template, or null (the
    // base): its text colour, when set, is the cell's.
    virtual GridItemInfo* GetCellTemplateItem(int nRow, int nCol);
    // A data cell. pHighlight, when given, is the highlight style of a
    // changed price; with the price-flash switch on, the price columns are
    // drawn in it. A cell whose state has GVIS_LINK (not the no-value text)
    // is underlined.
    virtual BOOL DrawCellText(CDC* pDC, int nRow, int nCol, RECT rect, GridItemInfo& item, COLORREF crText,
                              const GridHighlightStyle* pHighlight);
    // Whether a cell of the column is drawn in the highlight style.
    static BOOL IsPriceFlashCell(const ColumnRecord* pRecord, const GridHighlightStyle* pHighlight);
    virtual CGridCell* CreateCell(int nRow, int nCol);
    virtual void ResetCellState(CGridCell* pCell, int nRow, int nCol);
    virtual long GetGridLineOptionId();
    virtual DWORD GetGridLineStyle(void* pOptionOwner = NULL);
    virtual void SaveGridOption(LPCSTR lpszValue);
    virtual int GetFixedRowHeight(int nRow);
    virtual int GetDefaultColumnWidth(int nCol);
    virtual int GetDefaultRowHeight(int nRow);
    virtual BOOL CanSortColumn(int nRow, int nCol);
    // A click on a fixed cell: in a list-mode grid with sort marking the
    // heading's column becomes the sort column (nDirection -1 toggles the
    // order of the sort column, a new column starts ascending; 0 or 1 sets
    // it) and the rows are sorted by its texts.
    virtual void ClickFixedCell(GridCellPos cell, int nDirection);
    // Nonzero stops a heading click before it selects or sorts; 0 in the base.
    virtual BOOL VetoHeadingClick(GridCellPos /*cell*/) { return FALSE; }
    // -1, 0 or 1 as the first text sorts before, with or after the second:
    // bytes for text columns; numbers, in the opposite sense, for value
    // columns (the sort format of the sorted column's mask word).
    virtual int CompareCellTexts(LPCSTR lpszFirst, LPCSTR lpszSecond);
    // Quicksort of the rows nLow..nHigh (-1: the last row) by a column.
    virtual BOOL SortTextItems(int nCol, BOOL bAscending, int nLow, int nHigh);
    // Sorts the data rows by a column; with bKeepFocus the focus stays with
    // its cell. FALSE for a column without record, a hidden grid or a column
    // that refuses sorting.
    BOOL SortByColumn(int nCol, BOOL bAscending, BOOL bKeepFocus);
    void SwapRows(int nFirst, int nSecond);
    virtual void OnPageChanged(WPARAM wParam, LPARAM lParam);
    virtual CWnd* GetOwnerView();
    virtual void ResetState();
    virtual void RefreshStyle(int nMode, int nIgnored = 0);
    virtual int SetRowsHighlight(CDC* pDC, int nFirst, int nLast, BOOL bOn, DWORD dwFlags);
    virtual void RepaintCell(int nRow, int nCol, BOOL bClearBox);
    virtual void UpdateScrollBars();
    virtual BOOL ShowVertScrollBar();
    virtual BOOL ShowHorzScrollBar();
    virtual BOOL MoveColumn(int nFrom, int nTo);
    virtual void OnColumnMoved();
    virtual void DrawGridPage(CDC* pDC, int nOffsetX, int nPage);
    virtual void ClearSort();
    virtual CKqChildFrame* GetChildFrame();
    virtual CWnd* GetPageView();
    virtual BOOL UpdateDataRect();
    virtual void OnPageKey(UINT nChar, UINT nRepeat, UINT nFlags);
    virtual void RedrawVisibleCells();
    virtual BOOL ActivateInFrame(CView* pView);
    // Nonzero when the page list may not be rebuilt after a size change (the
    // tab-manager view's query of the page view); the base asks nobody.
    virtual BOOL IsPageRebuildHeld();
    virtual CString GetTableTitle();

    // --- Mouse (KqGridCtrlInput.cpp, KqGridCtrlMouse.cpp) -------------------------
    // Whether a heading cell's column may be resized or dragged.
    virtual BOOL CanResizeColumn(int nRow, int nCol);
    // Whether a real double click may open the row (Enter and F5 always may).
    virtual BOOL CanOpenOnDblClk(UINT nFlags, CPoint point);
    // Where in-place editing would start; the base edits nothing.
    virtual void BeginCellEdit(int nRow, int nCol, UINT nChar);
    // The drag of a heading (mouse mode 14) from the press point: a release
    // over another column moves the column there. TRUE when the mouse moved
    // sideways (a drag, not a click).
    virtual BOOL DragCellOut(UINT nFlags, CPoint point);
    // GridDragSource: the dragged cell as the drag picture shows it (mark 3).
    virtual BOOL PaintDraggedCell(CDC* pDC, int nRow, int nColumn, const RECT& rect);
    // The drop column of a heading drag for the dragged picture's rectangle
    // (client coordinates), with its marker line drawn; the marker's
    // rectangle is kept in rcMarker.
    virtual int DrawDragMarker(RECT& rcMarker, const RECT& rcDragged);
    // The two shortcut buttons of the icon column: TRUE when a command went
    // to the active page frame.
    virtual BOOL OnMarkerClick(UINT nFlags, CPoint point);
    // The column or row whose edge lies under a point (within the resize
    // margin), -1 for none; the previous one when the point is at a left or
    // top edge.
    int HitColumnEdge(CPoint point);
    int HitRowEdge(CPoint point);

    // --- Printing (KqGridCtrlPrint.cpp) ------------------------------------------
    // The columns visible on screen and every data row, page by page, with a
    // page header, the heading rows on each page and a footer. The metrics
    // that OnBeginPrinting measures are shared by every grid.
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void EndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintHeadingRows(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintPageTop(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintPageBottom(CDC* pDC, CPrintInfo* pInfo);
    virtual CString GetPrintHeaderText();
    // Prints through the print dialog; "装入打印机失败！" without a printer DC.
    void PrintGrid();
    // Prints every page into the DC (a printer or a metafile); the pages
    // printed, -1 when the document was aborted.
    int PrintPages(CDC* pDC, CPrintInfo* pInfo, UINT nFrom, UINT nTo);
    struct PrintMetrics
    {
        int nCharWidth;
        int nCharHeight;
        int nDeviceWidth;
        int nDeviceHeight;
        int nPageWidth;
        int nPageHeight;
        int nRowsArea;
    };
    static PrintMetrics& GetPrintMetrics();
    // The first data row of a page (1-based), -1 past the last page; the
    // page count for nPage 0.
    int FindPageStartRow(int nPage);

    // Message handlers (virtual, so report grids override single ones).
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnDestroy();
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

    BYTE m_bAutoDelete;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnEndLabelEdit(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditCut(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditSelectAll(CCmdUI* pCmdUI);
    afx_msg void OnEditCutCommand() { OnEditCut(); }
    afx_msg void OnEditCopyCommand() { OnEditCopy(); }
    afx_msg void OnEditPasteCommand() { OnEditPaste(); }
    afx_msg void OnEditSelectAllCommand() { OnEditSelectAll(); }
    // Keys of OnKeyDown's table (KqGridCtrlKeys.cpp). Esc: TRUE when it
    // cleared a sort, FALSE when it went back to the page frame (a grid
    // with its own Esc handling answers TRUE for both).
    void OnTabKey();
    virtual BOOL OnEscapeKey();
    void OnDeleteKey();
    // F1, F2, F10: the active cut page shows the current stock's tick
    // detail, price distribution, or its own security's information.
    void OnStockViewKey(UINT nChar);
    // The row drag (mouse mode 13) of DragCellOut: its drop.
    BOOL DropDraggedRow(POINT ptClient, int nDraggedRow, StockEntry* pStock);
    // The drag picture of DragCellOut (KqGridCtrlDragPicture.cpp): a hidden
    // window over the clicked cell's box (a heading keeps the cursor in its
    // row; a row's stock may leave the grid), moved so that the cursor is
    // its centre and shown once the cursor has left the press point, and
    // destroyed at the end of the drag.
    HWND CreateDragPicture(int nMode, const RECT& rcCell);
    void MoveDragPicture(POINT ptClient, POINT ptPress);
    void DestroyDragPicture();
    virtual void PostNcDestroy();
    // The 2-pixel tracking line of a row or column resize, inverted.
    void InvertTrackLine(int nPos, BOOL bVertical);
    void EndResize(CPoint point);
    // The horizontal bar's range and page from the column widths.
    void UpdateHorzScrollRange();
    DECLARE_MESSAGE_MAP()

    void Construct();
    void FreeWaitingRows();
    // The row's cells made now, and the lazy cell hook called (rows on demand).
    CGridRow* MakeRow(int nRow);
    // The row as it is: null for a row that waits for its cells.
    CGridRow* PeekRow(int nRow) const
    {
        return nRow >= 0 && nRow < m_rows.GetSize() ? (CGridRow*)m_rows[nRow] : NULL;
    }
    // Scrolls the data rows by nRows (down when positive) in one step: the
    // scroll position the same number of line scrolls would reach.
    void ScrollRowsAtOnce(int nRows);
    // A grid that shows no scroll bar of a direction and has no table
    // window's bar for it keeps that scroll position itself: a bar that is
    // never given a range could not hold a position past its default one.
    BOOL KeepsOwnScrollPos(int nBar);
    // The own position within the range of its direction, as a bar keeps
    // its position within its range less its page.
    int ClampOwnScrollPos(int nBar, int nPos);
    void KillPageTimer();
    void StartPageTimer();
    static void CALLBACK PageTimerProc(HWND hWnd, UINT uMsg, UINT_PTR nIDEvent, DWORD dwTime);
    int FontCharWidth(CFont* pFont);
    // Draw batches: while a page, a row or a push is drawn into one DC, the
    // layout (scroll position and client size) is read once, and the cells
    // select their font only when the DC holds another one and leave it there
    // for the next cell; the outermost EndDrawBatch puts back the font the DC
    // held before. Outside a batch SelectCellFont selects the font and returns
    // the one to put back, as CDC::SelectObject does (null inside a batch:
    // nothing to put back). Nothing drawn inside a batch may scroll or size
    // the grid.
    void BeginDrawBatch(CDC* pDC);
    void EndDrawBatch();
    CFont* SelectCellFont(CDC* pDC, CFont* pFont);
    // Inside a batch, the metrics of the cell font the DC holds, kept for
    // the batch; null when the DC holds another font or outside a batch.
    const GridFontMetrics* GetBatchFontMetrics(CDC* pDC);
    // Inside a batch on pDC, the batch's text runs: the cells' one-line
    // texts are put out together when the batch ends (or before a cell is
    // drawn over one of them); null outside a batch or on another DC.
    CTextRunBatch* GetBatchTextRuns(CDC* pDC);
    // Puts out the batch's texts that a cell drawn in rect would cover.
    void FlushTextsOver(const RECT& rect);
    // Fills a cell's box in a solid colour: inside a batch with a brush kept
    // for the batch (a brush fill costs the system a fraction of an opaque
    // empty text, FillSolidRect's way), else by FillSolidRect.
    void FillCellColor(CDC* pDC, const RECT& rect, COLORREF crColor);
    // The fill box, pens and sort heading of DrawFixedCell.
    void DrawCellLines(CDC* pDC, int nRow, int nCol, const RECT& rect, int nMark, DWORD dwState, ColumnRecord* pRecord);
    void FillCellBox(CDC* pDC, const RECT& rect, COLORREF crColor, int nMark);
    BOOL SetVertScroll(SCROLLINFO& info, BOOL bRedraw);
    // Sets a scroll bar's range, page or position (nBar SB_CTL for a bar
    // control) only when it differs from what the bar holds: setting it
    // redraws the bar, which is slow enough to count on every push.
    static BOOL SetScrollInfoIfChanged(HWND hWnd, int nBar, const SCROLLINFO& info, BOOL bRedraw);

public:
    DWORD m_dwStyle;
    int m_nRows;
    int m_nFixedRows;
    int m_nCols;
    int m_nFixedCols;
    CUIntArray m_rowHeights;
    CUIntArray m_colWidths;
    int m_nHeadingHeight;
    int m_nDefaultColumnWidth;
    int m_nDefaultRowHeight;
    int m_nVScrollMax;
    int m_nHScrollMax;
    CPtrArray m_rows;          // CGridRow*, not owned by the array
    int m_nFreeFirst;
    int m_nFreeEnd;
    CPtrArray m_rowsToFree;
    int m_nMouseMode;
    POINT m_ptLeftClick;
    POINT m_ptLastMouse;
    GridCellPos m_clickedCell;
    GridCellPos m_selectionStart;
    GridCellPos m_focusCell;
    UINT_PTR m_nAutoScrollTimer;
    int m_nAutoScrollInterval;
    UINT_PTR m_nRowFreeTimer;
    int m_nResizeMargin;
    int m_nWheelLines;
    // Cells come and go by the thousand (a selected column, select-all):
    // the maps take their associations in blocks of 256.
    GridCellMap m_selectedCells{256};
    GridCellMap m_prevSelectedCells{256};
    BYTE m_bAscending;
    short m_nSortColumn;
    DWORD m_dwSortFormat;
    CWnd* m_pLinkedView;
    short m_nColumnPages;
    int m_nRowPaging;
    CPtrArray m_pages;         // GridPageRange*, owned
    int m_nRowsPerColumnPage;
    int m_nPageCount;
    int m_nCurrentPage;
    int m_nPendingFocusRow;
    RECT m_rcData;
    int m_nTotalDataRows;
    GridSortCache m_sortCache;
    UINT_PTR m_nPageTimer;
    GridTitleMap m_titleMap;
    HDC m_hFontBatchDC = NULL;         // the DC of the font batch, null outside one
    HGDIOBJ m_hFontBatchOld = NULL;    // its font before the batch
    HGDIOBJ m_hBatchCellFont = NULL;   // the cell font the batch selected last
    std::vector<std::pair<HGDIOBJ, GridFontMetrics>> m_batchFontMetrics;   // of the batch's cell fonts
    std::vector<std::pair<COLORREF, HBRUSH>> m_batchBrushes;               // made for the batch's fills
    CTextRunBatch m_textRuns;          // the batch's cell texts not yet put out
    CCellTextMeasure m_textMeasure;    // their characters and advances
    int m_nDrawBatchDepth = 0;
    bool m_bBatchLayout = false;       // the two below hold the layout of the batch
    GridCellPos m_batchTopLeft = {0, 0};
    RECT m_rcBatchClient = {0, 0, 0, 0};
    int m_nResizeIndex = -1;           // the row or column being resized
    int m_nTrackPos = 0;               // where its tracking line is drawn
    RECT m_rcDragMarker = {0, 0, 0, 0};
    int m_nDragColumn = -1;            // the heading being dragged
    int m_nDragRow = -1;               // the row being dragged
    HWND m_hDragPicture = NULL;        // the drag picture window while a drag runs
    BOOL m_bDragReleaseTaken = FALSE;  // the drag loop took the button's release
    bool m_bRowsOnDemand = false;      // new data rows get their cells when reached
    int m_anOwnScrollPos[2] = {0, 0};  // SB_HORZ, SB_VERT positions of a grid without those bars
};
