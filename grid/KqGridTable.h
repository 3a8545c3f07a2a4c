// CKqGridTable: the base of every report grid. It adds to the grid window a
// stock list indexed by grid row, one column record per column with an
// id-to-index hash, the ReportDataParam of the report, the request road to
// the quote servers and the answer road back into the rows, the cell writers
// and the row fillers by market class, and the local sort by name, code and
// finance columns.
//
// Members by source file: the object, stock list and columns
// (KqGridTable.cpp), requests (KqGridTableRequests.cpp), answers and timers
// (KqGridTableAnswers.cpp), cell writers and row dispatch
// (KqGridTableWriters.cpp), row fillers (KqGridTableFillers.cpp), local sort
// (KqGridTableSort.cpp), the column dialogs and column fitting
// (KqGridTableFormat.cpp), the right-button menus and the correlation tip
// (KqGridTableMenus.cpp), opening a row's security and the report's keys
// (KqGridTableInput.cpp), the block order (KqGridTableBlock.cpp), the
// stock drag out of the grid (KqGridTableDrag.cpp) and the text exports
// (KqGridTableExport.cpp).
#pragma once
#include "grid/KqGridCtrl.h"
#include "grid/ReportDataParam.h"
#include "base/KeyBitsHash.h"
#include "base/StockEntry.h"
#include <map>
#include <unordered_map>
#include <vector>

struct CommEventRecord;
class CMenu;
class CArchive;
class ReportGridHost;
class CGridBatchCalc;
struct BatchCalcItem;
struct BatchCalcRecord;

enum
{
    REPORT_CORRELATION_COLUMN = 11324,
    REPORT_LINKED_REPORT_FLAGS = 0x200,
};

// The stock of a row and the price read from one of its cells (GetRowPrice).
struct GridRowPrice
{
    StockEntry stock;
    double dPrice = 0.0;
};

// What SetRowCells collects.
enum
{
    ROWCELLS_IN_ORDER = 1,     // every stock in display order
    ROWCELLS_VISIBLE = 2,      // the stocks of the rows on screen
    ROWCELLS_SELECTED_KEEP = 5, // the selected rows, the selection kept
};

// What InitGrid does and with which counts (made by the owning report).
enum : DWORD
{
    GRIDINIT_COLUMNS = 0x10000,      // reset the state and apply the column set
    GRIDINIT_ROWS = 0x20000,         // the rows from the stock list
    GRIDINIT_FIXED_CELLS = 0x40000,  // the fixed columns of every data row
    GRIDINIT_CLEAR_ANY = 0x780000,   // the no-value text in the fixed columns of nRows rows
};

struct GridInitInfo
{
    DWORD dwFlags = GRIDINIT_COLUMNS;
    int nRows = 1;
    int nColumns = 1;        // written back: the columns after the set is applied
    int nFixedRows = 1;
    int nUnused1 = 3;
    int nUnused2 = 0;
    CString strColumnSet;
};

// The answer filter of the request road: nonzero when an answer belongs to
// the latest request cycle (pushed data always does). The request library
// above the grid installs it; until then every answer is refused.
typedef int (*GridAnswerFilterFn)(const void* pPacket);
extern GridAnswerFilterFn g_pfnGridAnswerFilter;

// Request and answer types of the road.
enum : WORD
{
    REPORT_REQ_REALTIME = 0x0201,
    REPORT_REQ_SORTED_PAGE = 0x0203,
    REPORT_ANS_LIST_0207 = 0x0207,
    REPORT_REQ_INFO = 0x0502,
    REPORT_ANS_STAT = 0x0509,
    REPORT_ANS_LIST_0606 = 0x0606,
    REPORT_ANS_LIST_0901 = 0x0901,
    REPORT_PUSH_REALTIME = 0x0A01,
    REPORT_PUSH_0AAA = 0x0AAA,
};

enum
{
    REPORT_TIMER_ROW_COUNT = 4096,
    REPORT_TIMER_AUTO_PAGE = 30030,
    REPORT_TIMER_SORTED_PAGE = 30033,   // a server-sorted page asks for its new order
    REPORT_TIMER_FLASH = 30034,         // the flashing rows whose time is up are drawn plain
    REPORT_SORTED_PAGE_DELAY_MS = 1000,
    REPORT_FLASH_MS = 500,
    REPORT_FLASH_LAST_ROW = 99,
    REPORT_REQUEST_OPTION = 6,
    REPORT_REALTIME_HEAD = 32,          // key and head of a real-time record
    REPORT_SORT_KEYS_OFFSET = 36,
};

// Flags of the cell writers.
enum : short
{
    CELLW_COLUMN_ID = 0x01,
    CELLW_REDRAW = 0x04,
    CELLW_COLUMN_INDEX = 0x08,
    CELLW_GROW = 0x10,
    CELLW_MARK_CHANGE = 0x40,
    // What a pushed quote hands the writers of a row that may flash: the
    // changed cells drawn at once, by column index, widening their column.
    REPORT_PUSH_CELL_FLAGS = 60,
};

class CKqGridTable : public CKqGridCtrl
{
    DECLARE_DYNCREATE(CKqGridTable)
public:
    CKqGridTable();
    ~CKqGridTable() override;

    // The three cursors shared by every report grid (28542, 28543, 28545),
    // loaded with the first grid; null when the program has none.
    static HCURSOR GetReportCursor(int n);

    // --- Stock list ---------------------------------------------------------
    void ResetStockList();
    virtual StockEntry* GetRowStock(int nRow);
    StockEntry* GetStockAt(int n) const;
    // Stocks of the list without the fixed rows' empty entries.
    int GetStockCount() const;
    virtual void AddStock(StockEntry* pEntry);
    virtual void ClearStockList();
    // Empty entries for the fixed rows, then the stocks; a count of 0 leaves
    // the list as it is.
    virtual void SetStocksFromKeys(StockEntry** ppEntries, int nCount);
    // Records copied in: the list points into pEntries, which the caller
    // keeps alive.
    virtual void SetStocksFromEntries(StockEntry* pEntries, int nCount);
    StockEntry* GetCurStock() override;
    // A double click on a data row, Enter and F5 (which arrive with the key
    // flags 13) open the row's security; Enter and F5 are turned into that
    // double click.
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    // The report's keys: a splitter, tab, right-panel table or dialog parent
    // sees them first ("PIM_PARENT_MSG"), then the grid control; then Enter
    // and F5 open the row, minus switches automatic paging, F3/F4 go to the
    // stock page, F6 to the quote board and F12 to the page frame (28912).
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // F10 opens the stock profile (30014); the other system keys keep their
    // default handling (Alt+F4 still closes the program).
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // Characters go to the active page frame, which opens the keyboard
    // wizard.
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    // Over the heading of the correlation column the hand cursor and the
    // column's explanation, then the grid control's handling.
    void OnMouseMove(UINT nFlags, CPoint point) override;
    // Appends the stocks in display order: the whole list when it is not
    // sorted (or sorted by its key column), else the rows on the page.
    virtual int CollectStocksInOrder(CPtrArray& stocks);
    // Collects stocks by mode (ROWCELLS_*; other modes the selected rows,
    // whose selection is cleared); the array's count.
    virtual int SetRowCells(CPtrArray& stocks, int nMode);
    // The first and end index of the stocks the last visible-row collection
    // took, and their count plus one (0 after ResetState).
    void GetCollectedRange(int& nFirst, int& nEnd, int& nCount) const
    {
        nFirst = m_nCollectFirst, nEnd = m_nCollectEnd, nCount = m_nCollectedCount;
    }
    // The row's stock and the price of a price column of it (else of 现价);
    // FALSE without a stock.
    virtual BOOL GetRowPrice(int nRow, int nCol, GridRowPrice* pPrice);
    static BOOL IsPriceColumn(WORD wId);
    // Inserts one data row (appends for a negative index); its index, or -1.
    virtual int InsertStockRow(int nIndex);
    // Reload: the hook first; when it declines, the rows.
    virtual int ReloadHook() { return 0; }
    virtual BOOL EndReload() { return TRUE; }
    virtual void ReloadRows() {}
    virtual void Reload();
    // Display settings changed: scroll bars and a repaint.
    virtual int OnSettingsChanged(const ReportDataParam* pParam);
    // The table's own reset: collected stocks, sort and report mode too.
    void ResetState() override;
    // Row of a key among the rows on screen, -1 when absent.
    int FindVisibleRowOfStock(const StockKey& key, StockEntry** ppEntry);
    // The rows on screen by their securities' keys (the first row of a key
    // where two show one), taken once for the records of an answer:
    // FindRowOfStock then answers as FindVisibleRowOfStock without a walk
    // over the rows per record. Valid while no row changes security. For an
    // answer of a few records the walks cost less: no index (NULL).
    typedef std::unordered_map<unsigned long long, int, KeyBitsHash> VisibleRowIndex;
    const VisibleRowIndex* IndexVisibleRows(int nRecords, VisibleRowIndex& index);
    int FindRowOfStock(const VisibleRowIndex* pIndex, const StockKey& key, StockEntry** ppEntry);

    // --- Report -------------------------------------------------------------
    virtual void SetReportDataParam(const ReportDataParam& param) { m_param = param; }
    const ReportDataParam& GetReportDataParam() const { return m_param; }
    virtual BOOL IsSameReport(const ReportDataParam& param) const;
    virtual int GetReportMode() { return m_nReportMode; }
    // The report container that shows a stock's list report instead of
    // opening the stock (a derived report sets it); null when none.
    void SetLinkedReport(CTableBaseWnd* pContainer) { m_pLinkedReport = pContainer; }
    CTableBaseWnd* GetLinkedReport() const { return m_pLinkedReport; }
    // The current stock's list report in the linked container (kind 272,
    // flags 0x200, the code as its name). With bOnlyIfChanged a container
    // that already shows that code is left alone (0). 1 when the container
    // took the stock; 0 without a container or a current stock.
    int OpenLinkedReport(BOOL bOnlyIfChanged);
    // A command the report table window forwards (the ranking commands);
    // nothing in the base.
    virtual void OnTableCommand(UINT) {}
    virtual void SetReportMode(int nMode, BOOL bAscending);

    // --- Columns -----------------------------------------------------------
    // Adds a catalogue column: key columns become fixed columns in the order
    // 序, 雷, 代码, 名称; others are appended. Its index, or -1.
    virtual int AddColumn(WORD wId);
    virtual void RemoveColumns();
    int GetColumnIndex(WORD wId);
    // Index of a record among the columns, -1 when absent.
    int GetColumnIndexOf(const ColumnRecord* pRecord) const;
    // The indexes of the columns carrying an id; the count.
    int FindColumnsOfId(WORD wId, CDWordArray& indexes);
    // Identity columns (序, 雷, 代码, 名称, 10076) of the grid or of a set's
    // ids, at least 1.
    int CountIdentityColumns();
    static int CountIdentityColumnsOfSet(const CWordArray& ids);
    // Sizes the columns that texts were written into to those texts, with
    // the characters the grid's width leaves over shared out; a column is
    // never made narrower than the longest text its data rows show. Another
    // page in the same columns and width only widens a column too narrow.
    void FitColumnWidths();
    // Sizes a column (bSingle: the column at that index, 0 when outside) or
    // every column of an id to its widest text plus the margin. 1; -2 when
    // the grid shows no column of the id; 0 when it has no columns.
    int FitColumnToContent(int nColumnOrId, DWORD dwCellFlags, int nMargin, BOOL bSingle);
    // After the column format changed: each column's title, width and
    // text colour again from its catalogue entry, then a repaint.
    void RefreshColumnsFromCatalogue();
    // After a push: widens the columns whose written texts grew past their
    // width; no column is made narrower. Whether a column was widened.
    BOOL WidenColumnsToTexts();
    // Whether a text the column shows is wider, in its cell's font, than
    // the text box of its cells.
    bool ShowsTextWiderThanColumn(int nCol);
    // Widens a column's character width to a text of nLength characters
    // written into it (at least its heading + 1; the sort column keeps room
    // for its arrow).
    void GrowColumnCharWidth(int nCol, int nLength);
    // Characters of the longest text the column's data rows show.
    int LongestDataText(int nCol);
    // Rebuilds the column-id index with 1.2 buckets per column; a grid
    // without columns keeps its index as it is. The column count.
    int RebuildColumnIndex();
    // Single entries of the column-id index: SetColumnIndex adds one when the
    // id has none (FALSE when it has); RemoveColumnIndex removes one (FALSE
    // when there is none).
    BOOL SetColumnIndex(WORD wId, int nIndex);
    BOOL RemoveColumnIndex(WORD wId);
    ColumnRecord* FindColumnById(WORD wId, int* pIndex) override;
    ColumnRecord* GetColumnById(WORD wId) override;
    int GetColumnIndexById(WORD wId) override;
    ColumnRecord* GetColumnRecord(int nCol) override;
    INT_PTR GetItemData(int nRow, int nCol) override;
    int InsertColumn(WORD wId, int nIndex) override;
    int InsertColumnCopy(int nSource, int nIndex) override;
    int DeleteColumn(int nIndex) override;

    // --- Column sets and tabs ---------------------------------------------------
    // Derived reports build the set's columns here; the base rebuilds the
    // id index. The column count.
    virtual int InitColumns(LPCSTR lpszColumnSet);
    virtual int InitGrid(GridInitInfo* pInfo);
    // The set a report shows when nothing is remembered for its tab.
    static CString GetDefaultColumnSet(const ReportDataParam& param);
    // The tab's set (the grid's set, the remembered one); 0 with the default.
    virtual int LoadTabColumns(CString& strName);
    virtual void SaveTabColumns(LPCSTR lpszName);
    virtual CString GetTabSettingsTitle();
    // 0 when a default set has no stored rows.
    int SetColumnSet(LPCSTR lpszName) override;
    // The stored sets as items 27448..; the number of items.
    virtual int AppendTabMenu(CMenu* pMenu);
    virtual CString FormatColumnList(LPCSTR lpszName);
    // Storing writes the column-set and tab names; loading reads them and
    // applies a named set.
    virtual void SerializeTab(CArchive& ar);
    // Back to the first sortable column under a report mode: the last set's
    // columns again and a page request.
    virtual void ResetColumns(int nMode);
    CString GetColumnSetName() override;
    virtual void SetColumnSetName(LPCSTR lpszName) { m_strColumnSetName = lpszName; }
    virtual void SetTabName(LPCSTR lpszName) { m_strTabName = lpszName; }
    virtual CString GetTabName() { return m_strTabName; }
    // Whether the grid's stocks go to a page view (then it keeps no tab
    // choice): the linked view when it is set and still a window, else the
    // first page view among the ancestors that takes the grid's stocks,
    // which becomes the linked view.
    BOOL FindLinkedView() override;
    // The linked view's window and its menus, null when none.
    CWnd* GetLinkedViewWindow() const;
    ReportGridHost* GetLinkedViewHost() const;
    static BOOL IsKeyColumn(WORD wId);
    // A right click on a heading shows the column menu (nothing in the
    // base); elsewhere the linked page view's menu, else the context menu:
    // a grid in a right-panel table of a page view asks that view for its
    // security menu.
    virtual void ShowColumnMenu(LPCSTR lpszHeading, int x, int y);
    virtual void ShowContextMenu(int x, int y, GridCellPos cell);
    // Drags the security of a row out of the grid from a press on a fixed
    // cell of a data row (2 pixels inside it): a modal loop until a button
    // goes up, Esc or the capture is lost. A drag that moved sideways sends
    // the current stock to the linked page view (WM_USER+101, wParam the
    // grid's window, lParam the record {1, grid, stock}) and answers 1; 0
    // when nothing was dragged.
    virtual int DragStockOut(CPoint point);
    // The grid's own commands on the column under the last right click:
    // sort (27433, 27434), grid lines (27435-27438), alignment
    // (27439-27441), the column dialogs (27442, 27443), the stored column
    // sets (27448-27467) and printing (27470).
    virtual void OnGridCommand(UINT nId);
    // 设置显示字段 (27442): the field chooser; after 确认 the grid's set is
    // applied again. 设置列格式 (27443): the column format dialog for the
    // column under the last right click. The dialogs' results.
    virtual INT_PTR ChooseDisplayFields();
    virtual INT_PTR EditColumnFormat();
    // A shown catalogue column's record made anew at its index; the column
    // count, or -1 for an id the grid does not show.
    virtual int RenewColumn(int nUnused, WORD wId);
    // The stock list as block text, one "type code name" line per stock.
    CString FormatStockList(int* pCount = NULL);
    // Writes the stock list into a text file; the number of lines, -1 when
    // the file cannot be made.
    int WriteStockList(LPCSTR lpszPath);
    // Asks for a file and writes the list; -1 when cancelled or failed.
    virtual int ExportStocks();
    // --- Block order (KqGridTableBlock.cpp) ------------------------------------
    // A row drag dropped grid row nFromRow on nToRow: the stock moves there
    // in the stock list (one place less when it came from above); a list
    // report rewrites its block in the new order, whole or not at all (then
    // the list keeps its old order and 0 is answered). The rows show the new
    // order with the focus on the moved stock. 1 when moved.
    int MoveStockInList(int nFromRow, int nToRow, int nFlags) override;
    // Removes the selected rows' stocks from the stock list and from the
    // block, which keeps its order otherwise; the block is written whole or
    // not at all (then nothing changes and 0 is answered). 1 when removed;
    // 0 without selected rows; -1 for an empty block name.
    virtual int DeleteFromBlock(LPCSTR lpszBlock);
    // The block a list or block report shows, empty for other reports.
    CString GetReportBlockName() const;
    // The SaveGridInfo\ folder, and the name in it of the grid's text named
    // after a table title: characters a file name cannot hold become '_'.
    virtual CString GetSaveDir();
    static CString MakeSaveFileName(LPCSTR lpszTitle);
    // Saves the grid as comma-separated text in the SaveGridInfo\ folder,
    // named after the table title (asks before overwriting a file).
    BOOL SaveAsText();
    // Removes the stock (null: the current one) from the stock list; with
    // bWriteBlock the list or block report's block loses it too (-1, and
    // nothing removed, for a report that names no block). The rows are
    // built again and the page asked anew. 1, or 0 without a stock.
    virtual int RemoveStockFromReport(BOOL bWriteBlock, StockEntry* pStock = NULL);

    // --- Pages and cells ------------------------------------------------------
    void ShowPage(GridPageRange* pPage) override;
    // Sets the data rows shown; the cells of the fixed columns are refilled.
    virtual void SetDataRowCount(int nRows);
    // The cells that do not come from quotes (name, code, previous close,
    // row number, marks, finance values); nRowNumber -1 numbers by row.
    virtual void FillCell(int nRow, int nCol, StockEntry* pStock, int nRowNumber, BOOL bRedraw);
    // FillCell for a cell whose row shows another security of the page (a
    // page answered or shown again): the focus and the row highlight stay
    // where they were, so that the focus row stays the highlighted row.
    void RefillCell(int nRow, int nCol, StockEntry* pStock, int nRowNumber);
    virtual void ResetRowCells(int nRow);
    // The rows of a page with only the marker column (雷) refilled.
    void RefreshMarkerColumn(const GridPageRange* pPage);
    virtual void ResetVisibleRows();
    // Rows on screen: the first data row and the count, cut to the rows.
    void GetScreenRows(int& nFirst, int& nCount);

    // --- Requests ---------------------------------------------------------------
    // The 0x0201 request of the stocks (null, length 0, for none or for more
    // than its int16 length can tell: 4,093 keys).
    static BYTE* MakeRealTimeRequest(CPtrArray& stocks, BYTE cIndex, short& nLength, long lRequester,
                                     CPtrArray* pOutStocks);
    virtual void RequestData(int = 0, int = 0, int = 0, int = 0);
    virtual BYTE* MakeRequest(int* pSecond, BYTE cIndex, short& nLength, int nInfoFlag, CPtrArray* pOutStocks,
                              CPtrArray* pPackets, CDWordArray* pLengths);
    virtual BYTE* RequestPageData(int nSortColumn, int nUnused, BOOL bRetry);
    // Whether the rows are ordered by the server (a sort column that is not
    // sorted locally).
    BOOL IsSortedOnServer();
    // The stocks of the rows shown, top to bottom: the securities whose
    // changes the server is to push while the page is on screen.
    int CollectShownStocks(CPtrArray& stocks);
    virtual BOOL MapColumnField(ReportDataParam& param, WORD wId, int& nCount, short& nKind);

    // --- Answers ------------------------------------------------------------------
    virtual void HandleAnswer(const CommEventRecord* pEvent);
    // Whether the answer's key (at +8) names the stock (null: the current
    // stock); FALSE without a stock.
    virtual BOOL IsAnswerForRow(const BYTE* pPacket, StockEntry* pStock = NULL);
    // The stock's (null: the current stock's) real-time record in a push
    // (int32 count at +16, records from +20): its index, and in *ppRecord
    // its start; -1 when absent or when the records run past the event's
    // bytes.
    virtual int FindRowRecords(const CommEventRecord* pEvent, const BYTE** ppRecord, StockEntry* pStock = NULL);
    // The offset of the stock's block in a list answer of blocks {StockKey,
    // int32 n, n 24-byte records} from +20 (int32 block count at +16); -1
    // when absent, or when any block claims more than the event's bytes
    // hold (the answer is then ignored whole).
    virtual int FindRowRecordOffset(const CommEventRecord* pEvent, StockEntry* pStock = NULL);
    // The bytes of the event's packet that may be read (its received part).
    static long GetAnswerBytes(const CommEventRecord* pEvent);
    virtual BOOL IsMyAnswer(const BYTE* pPacket);
    virtual BOOL AcceptAnswer(BYTE cIndex, WORD wType);
    virtual BOOL IsOwnRequestIndex(short nIndex) { return nIndex == m_nRequestIndex; }
    virtual void UpdateRowsFromRealTime(const BYTE* pPacket, const BYTE* pRecords, int nCount,
                                        const CommEventRecord* pEvent);
    virtual void UpdatePageFromAnswer(const CommEventRecord* pEvent, const BYTE* pPacket);
    virtual void ApplyAnswerRecords(const BYTE* pPacket, const BYTE* pRecords, int nCount,
                                    const CommEventRecord* pEvent);
    virtual void OnStatAnswer(const CommEventRecord* pEvent);
    virtual void FillStatColumns(int nRow, const BYTE* pRecord, int nSubType);
    void SetAutoPageMode(int nMode);
    int GetAutoPageMode() const { return m_nAutoPageMode; }
    // The colour of the last price move of a flashing row (its changed
    // prices are drawn in it for half a second), GRID_NO_COLOR when none.
    COLORREF GetRowFlashColor(int nRow) const;
    // The highlight style of a pushed price that moved in the colour: the
    // display settings' report data-tip background and font (the big quote
    // font on a grid with the big font), the text in the move's colour (the
    // rise or fall item, white for an equal price).
    GridHighlightStyle GetFlashStyle(COLORREF crMove) const;

    // --- Cell writers and fillers ------------------------------------------------------
    virtual int SetCellNumber(int nRow, int nCol, long lValue, long lReference, long lUnit, short nDecimals,
                              short nFlags, const GridHighlightStyle* pStyle = NULL);
    virtual int SetCellDouble(int nRow, int nCol, const double* pValue, long lReference, long lUnit,
                              short nDecimals, short nFlags, const GridHighlightStyle* pStyle = NULL);
    virtual int SetCellText(int nRow, int nCol, LPCSTR lpszText, short nFlags,
                            const GridHighlightStyle* pStyle = NULL);
    // Flag 0x40 of the writers: a changed cell is marked before it is
    // written (the quote board paints it at once); nothing in the base.
    virtual void MarkChangedCell(int, int, LPCSTR, const GridHighlightStyle*) {}
    virtual int FillRow(int nRow, StockEntry* pStock, long lUnit, short nDecimals, long lPrevClose, const BYTE* pBody,
                        const BYTE* pHead, const GridHighlightStyle* pStyle, short nFlags);
    virtual void FillStockRow(int nRow, StockEntry* pStock, long lUnit, short nDecimals, long lPrevClose,
                              const BYTE* pBody, const BYTE* pHead, const GridHighlightStyle* pStyle, short nFlags);
    virtual void FillIndexRow(int nRow, StockEntry* pStock, long lUnit, short nDecimals, long lPrevClose,
                              const BYTE* pBody, const BYTE* pHead, const GridHighlightStyle* pStyle, short nFlags);
    virtual void FillFuturesRow(int nRow, StockEntry* pStock, long lUnit, short nDecimals, long lPrevClose,
                                const BYTE* pBody, const BYTE* pHead, const GridHighlightStyle* pStyle, short nFlags);
    virtual void FillForexRow(int nRow, StockEntry* pStock, long lUnit, short nDecimals, long lPrevClose,
                              const BYTE* pBody, const BYTE* pHead, const GridHighlightStyle* pStyle, short nFlags);
    virtual void FillHKRow(int nRow, StockEntry* pStock, long lUnit, short nDecimals, long lPrevClose,
                           const BYTE* pBody, const BYTE* pHead, const GridHighlightStyle* pStyle, short nFlags);
    // The column index of an id (-1 when the grid does not show it) and the
    // text the market's fixed report texts give that column for the stock
    // (its code, "-", the column id), empty when none.
    virtual int GetCustomColumnText(WORD wId, const StockEntry* pStock, CString& strText);
    // "%02d:%02d" of a minute offset of the trading day.
    static void FormatMinuteTime(char* pszBuffer, int nOffset, int nMorningLength, int nAfternoonStart,
                                 int nMorningStart);

    // --- Local sort -------------------------------------------------------------------
    // Whether the server cannot sort the column and the grid sorts it itself.
    static BOOL IsLocalSortColumn(WORD wId);
    // Sorts the stock list rows first..last (grid rows) by the column.
    void SortStockRows(WORD wId, int nFirst, int nLast, BOOL bAscending);
    BOOL FillSortCacheValues(WORD wId);
    // The cached value of a stock, 0 when the cache does not hold it.
    double GetSortValue(const StockEntry* pStock);
    // Unsorts the grid: the page is shown once more in code order.
    void ClearSort() override;
    BOOL CanSortColumn(int nRow, int nCol) override;
    // The row numbers of 序 (10073) counted from the current page's first
    // row, the column widened to the longest.
    void UpdateRowNumbers() override;

    // --- Batch calculator (KqGridTableBatch.cpp) -------------------------------
    // The grid's own calculator (made on first use, one per grid); its
    // hooks act on this grid.
    CGridBatchCalc* GetBatchCalc();
    // With items: the calculation columns of the last formula go and every
    // drawn item gets a column, ids from 11324 in item order, titled with
    // the line's name. Without: the data rows, the stock list and the
    // calculation columns go.
    virtual void OnCalcColumns(CPtrArray* pItems);
    // Begin: the window is hidden and its drawing (scroll bars included)
    // stopped unless a worker thread runs the batch. End: the calculation
    // columns take the widths their texts need, row numbers, heading and
    // scroll bars are brought up to date and the window shows again.
    virtual void OnCalcBoundary(BOOL bEnd, DWORD dwFlags, BOOL bWorker);
    // Writes an item's values into its column: in a batch over securities
    // into rows appended for the security (*pRow its first row, 0 until
    // made), with its code and name and the stock added to the stock list;
    // in a single run into the data rows, the newest value first. A paging
    // grid only rebuilds its pages.
    virtual void FillCalcRows(int nIndex, BatchCalcItem* pItem, const BatchCalcRecord* pRecord, int* pRow,
                              int nUnused, DWORD dwFlags);
    // Calculation columns shown now (ids 11324 on).
    int GetCalcColumnCount() const { return m_nCalcColumns; }

    BOOL DrawCellText(CDC* pDC, int nRow, int nCol, RECT rect, GridItemInfo& item, COLORREF crText,
                      const GridHighlightStyle* pHighlight) override;
    void OnDestroy() override;

    short m_nRequestIndex;
    CPtrArray m_stocks;          // StockEntry*, not owned, one per grid row
    CPtrArray m_columns;         // ColumnRecord*, owned
    CMap<WORD, WORD, int, int> m_columnIndex;
    ReportDataParam m_param;
    int m_nAutoPageMode;
    UINT_PTR m_nRowCountTimer;
    UINT_PTR m_nSortedPageTimer = 0;     // armed by a push on a server-sorted page
    int m_nWaitingRowCount;
    CString m_strTabName;
    CString m_strLastSetName;
    CString m_strColumnSetName;
    int m_nReportMode;
    CTableBaseWnd* m_pLinkedReport = NULL;
    short m_nMenuColumn = -1;            // column under the last right click
    int m_nCollectedCount = 0;
    int m_nCollectFirst = 0;
    int m_nCollectEnd = 0;
    int m_nCellsTouched = 0;             // cells whose text a writer changed
    // A flashing row: the colour of its move, and when it is drawn plain
    // again (tick count). One timer serves them all: it is set for the
    // first row to end, and then again for the next.
    struct RowFlash
    {
        COLORREF crColor;
        DWORD dwUntil;
    };
    std::map<int, RowFlash> m_flash;     // flashing row -> its flash
    HWND m_hFlashTimerWnd = NULL;        // the window whose flash timer is set
    // The rows whose flash is over drawn plain; the timer set for the next.
    void EndFlashes();
    // While a push is applied the writers note the cells whose text they
    // changed, so that only those are redrawn.
    bool m_bNoteChangedCells = false;
    std::vector<GridCellPos> m_changedCells;
    // A push whose texts widened a column leaves the grid to be repainted
    // whole: its changed cells (sorted) and the styles of their flashing
    // rows, which that repaint draws them in, as a push that widens nothing
    // draws them at once. The next paint forgets them.
    std::vector<GridCellPos> m_repaintFlashCells;
    std::map<int, GridHighlightStyle> m_repaintFlashStyles;
    void OnDraw(CDC* pDC) override;
    BOOL DrawNormalCell(CDC* pDC, int nRow, int nCol, RECT rect, BOOL bErase, int nMark,
                        const GridHighlightStyle* pHighlight = NULL) override;
    CGridBatchCalc* m_pBatchCalc = NULL;   // owned, made by GetBatchCalc
    int m_nCalcColumns = 0;
    bool m_bCalcStoppedDrawing = false;   // the batch turned GVS_DRAWING off
    // The width of a column block, the data font's "0" and the column ids
    // of the last full fit of the column widths (0 and none until one, and
    // after ResetState).
    int m_nFittedWidth = 0;
    int m_nFittedCharWidth = 0;
    std::vector<WORD> m_fittedColumns;
    // The number that stands for this grid in its requests' address field
    // (AddressToField32), taken once: it holds while the grid lives, and
    // the table of numbers is looked up under a lock.
    DWORD m_dwAddressField = 0;
    // While the parts of a packet are taken (TakeAnswerParts): how deep, and
    // whether an answer wrote texts to fit the columns to and whether one
    // asked for a repaint, both done once after the parts.
    int m_nAnswerBatch = 0;
    bool m_bFitAfterAnswers = false;
    bool m_bRepaintAfterAnswers = false;
    // After an answer wrote into the cells: the columns fitted to the texts
    // (bFit) and the grid invalidated, at once or after the parts taken.
    void RepaintAfterAnswer(bool bFit);
    void EndAnswerBatch();

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg LRESULT OnPageMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

public:
    // The parts of a packet one by one as "PIM Comm Data" with wParam would
    // reach the grid (TakeCommDataPartsByEntry), while it is the same
    // window; the number taken. The columns are fitted to the answers' texts
    // and the grid is invalidated once, after the last part.
    int TakeAnswerParts(WPARAM wParam, const CommEventRecord* pParts, int nParts);

protected:

    // Whether a whole real-time record starts at p before pEnd: its key and
    // size; the combined overseas record is applied on the way.
    BOOL TakeRecord(const BYTE* p, const BYTE* pEnd, StockKey& key, int& nSize);
    // The combined overseas record (code "XGX").
    void ApplyOverseasRecord(const BYTE* pRecord, int nSize);
    // Size of one real-time record of a key, 0 when its market has none.
    static int RealTimeRecordSize(const StockKey& key);
    void ShowFlash(int nRow, COLORREF crColor);
    // Notes a cell whose text a writer changed (while a push is applied).
    void NoteChangedCell(int nRow, int nCol);
    // The market's fixed text of the column for the stock replaces strText.
    void ReplaceByCustomText(WORD wId, const StockEntry* pStock, CString& strText);
    // The writer flags handed on to SetItemText.
    DWORD ItemFlags(short nFlags) const;
    // Writes the stock list's stocks, in order, as the whole block; FALSE
    // (the block file untouched) when it cannot be written.
    BOOL WriteBlockFromList(const CString& strBlock);
    // The rows show the stock list again with the focus on the stock at
    // nFocusIndex (an index of the list), then the quotes are asked anew.
    void ShowStockListAgain(int nFocusIndex);
    // The stock-list index of a data row (its stock's, else its place on
    // the current page); -1 for a row that is no data row.
    int StockIndexOfRow(int nRow);
    // Sends a key to a splitter, tab, right-panel table or dialog parent;
    // nonzero when it took the key (the key may be replaced).
    LRESULT OfferKeyToParent(UINT& nChar);
};
