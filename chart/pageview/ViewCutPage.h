// CViewCutPage: the base of every page view. Besides the chart host it
// holds a tree of two-way splits (each half a page view of its own), the
// report table windows of the page, a linked view, the automatic page
// turn, and it reads and writes its node of the page file (.qte). Its
// report table windows ask it what ReportTabHost names.
#pragma once
#include "chart/pageview/KqBaseView.h"
#include "grid/tablewnd/ReportTabHost.h"
#include "grid/ReportGridHost.h"
#include "grid/StockViewHost.h"
#include "pages/CommDataListeners.h"
#include "pages/PageDefine.h"

class CTableBaseWnd;
class CKqMinuteFigure;
class CKqGridTable;
class CKqChildFrame;
class ST_SplitterWnd;
class CKqSplitViewBase;
class CPimCoolTab;
struct DragDataParam;
struct FigureMenuRecord;
struct TipPrompt;
struct CoolTabItem;

enum
{
    SPLIT_NONE = 0,
    SPLIT_ROWS = 1,
    SPLIT_COLUMNS = 2,
    UNIT_ZOOM_COMMAND = 29987,   // 放大/缩小单元
    PAGE_SPLIT_DEPTH_LIMIT = 32,     // nested split nodes a page file may hold
    PAGE_TURN_TIMER = 29803,
    OPTION_AUTO_PAGE_TURN = 26165,   // "自动换页(秒)"
    SIDE_PANEL_WIDTH = 180,
    PAGE_TABLE_SLOTS = 5,
    VIEW_OPTION_NO_UNIT = 2048,
    UNIT_NUMBER_NONE = 0xFFFF,
    VIEW_OPTION_EVEN_SPLIT = 64,     // removed when the view is split evenly
    VIEW_OPTION_FLOATING_INDICATOR = 1, // removed when a press closes the floating indicator window
    WM_PAGE_UNSPLIT = WM_USER + 103,
    OPTION_MULTI_CHART_LAYOUT = 26187, // "rows*columns"
    DRAG_CODE_IGNORED = 0x100F,
    EXPORT_FORMAT_PICTURE = 2,
    DRAG_CODE_WIZARD_STOCK = 0x1007, // reaches the chart page as DRAG_CODE_STOCK
    VIEW_LAYOUT_TAB_BAR = 0x10,      // ShowTabBar: the bottom tab bar takes room
    TAB_BAR_STYLE = 0x88000,         // style flags of a page view's bottom tab bar
    WIZARD_KEY_DATA = 0x1000,        // key data of a key the keyboard wizard produced
    WIZARD_CHOICE_DECLINED = 0x1000, // OnWizardChoice: the page frame opens a fitting page
    PAGE_TAB_COMMAND = -2,           // a tab's id: its data is a command (or a menu)
    PAGE_TAB_FORMULA = -3,           // a tab's id: its data is a formula
    PAGE_TAB_MENU = 0x1000,          // a command tab's flag: its data is a menu resource
    PAGE_TAB_GROUP = -4,             // a tab's id: a formula group (also -5)
    PAGE_TAB_GROUP2 = -5,
    PANEL_COMMAND_FIRST = 29988,     // 中文经纪名, English Broker Name, 经纪代码
    PANEL_COMMAND_LAST = 29990,
};

// The wrapper in which a keyboard-wizard result reaches a chart page: the
// first word is 14 (its size in the 32-bit program), the last field the
// record's address.
#pragma pack(push, 1)
struct DragDataWrapper
{
    WORD wSize;
    BYTE reserved[8];
    const void* pRecord;
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(DragDataWrapper) == 14, "the wizard wrapper is 14 bytes");

#pragma pack(push, 1)
class CViewCutPage : public CKqBaseView,
                     public ReportTabHost,
                     public ReportGridHost,
                     public StockViewHost,
                     public ICommDataBatchListener
{
    DECLARE_DYNCREATE(CViewCutPage)
public:
    CViewCutPage();
    virtual ~CViewCutPage();

    // --- page file (one node per view) -------------------------------------
    virtual void Serialize(CArchive& ar);
    // The content record: chart page flag and record, box id, and from
    // version 4 the table flag and record.
    virtual void SerializeContent(CArchive& ar);
    // The chart-page flag and the page's own record. Written only for a
    // chart page that the node's record shows; read by showing the record
    // first (a flagged record without its page ends the read with an
    // archive error).
    virtual void SerializeCurrentPage(CArchive& ar);
    // Reading: the splitter and the two panes of a split node. 0 when the
    // view is already split or the kind is 0, else 1.
    int LoadSplitPanes(CArchive& ar, int nKind);
    // Reading: the class name of a pane node and the view it asks for
    // (null for an empty or unknown name, or the view's own class).
    virtual CViewCutPage* CreateViewFromArchive(CArchive& ar, int bNoSwitch);
    // CreateViewFromArchive after the class name: the view of that class
    // (null for an empty or unknown name, or the view's own class).
    CViewCutPage* CreateViewOfClass(const CString& strClass, int bNoSwitch);
    // The view whose class and content a single-pane node describes.
    virtual CViewCutPage* GetPaneContentView();
    // A quote board keeps its own record in the page file: its report's
    // market, not the security of a chart page it may hold.
    virtual BOOL IsQuoteReportView() { return FALSE; }
    // Creates a view of the class as a new tab; none in the base.
    virtual CViewCutPage* CreateTabView(CRuntimeClass* pClass, LPCSTR lpszCaption);

    // --- splits -------------------------------------------------------------
    // Splits off the side panel: kind 1 rows, 2 columns (column 1 180 px);
    // the panes are analysis units, as the page file reader makes them.
    // 0 when already split or for any other kind.
    virtual int Split(int nKind);
    // Removes this pane: its sibling takes the parent split's place.
    virtual int ClosePane();
    // Splits an empty single pane into two equal rows (1) or columns (2) of
    // analysis units and renumbers the frame's views; the second pane when
    // bSecond, else the first; null when the view is split or not empty.
    virtual CViewCutPage* SplitEvenly(int nKind, BOOL bSecond = TRUE);
    // The unit menu's 左插入 (1) and 右插入 (0): a new empty analysis unit
    // beside the enclosing unit, which keeps its content; with
    // UNIT_ZOOM_COMMAND (放大/缩小单元) the enclosing unit fills its split,
    // or the pane hidden for it shows again. 1 when done.
    virtual int SplitColumnsHere(int nArgument);
    // 上插入 (1) and 下插入 (0): the new unit above or below.
    virtual int SplitRowsHere(int nArgument);
    // A multi-chart layout of panes of the class by command (26227/27331
    // 3 x 3, 29856 from option 26187, 29857 2 x 4); 0 for other commands.
    virtual int CreateSplitPanes(CRuntimeClass* pClass, UINT nCommand, int nValue, int nParam);
    // Rows and columns of a multi-chart command and the pane style; FALSE
    // when the command makes no layout.
    static BOOL GetSplitPanesLayout(UINT nCommand, int& nRows, int& nCols, DWORD& dwStyle);
    // Called by CreateSplitPanes before the old splitter goes and once every
    // pane exists; nothing in the base.
    virtual void OnBeforeSplitPanes() {}
    virtual void OnSplitPanesCreated(UINT, int, UINT, int) {}
    // Features of multi-chart views (256: panes not set up one by one, 1024:
    // splitter style 4); the base page view has none.
    virtual BOOL HasViewFeature(DWORD) { return FALSE; }
    // Back to a single pane (message WM_USER+103).
    afx_msg LRESULT OnUnsplit(WPARAM wParam, LPARAM lParam);
    // The view neither shows a table nor hosts a chart page.
    BOOL IsEmptyPane();
    // The page frame holding the view (null outside one).
    class CKqChildFrame* GetChildFrame();

    // --- ReportTabHost: what the page's table windows ask ----------------------
    // The tab lines and current tab that the page file gave the view's
    // table window (null, index -1, until a page file gave some).
    virtual CStringArray* GetSavedTabLines(int* pnIndex);
    virtual void StoreSavedTabLines(const CStringArray& lines, int nIndex);
    // The chart host's option bits 0x1000000.
    virtual BOOL IsCompactTableLayout();
    virtual BOOL IsEmbeddedTableView();
    virtual StockInfoRecord* GetHostStockInfo();
    // The page's title bar (GetSuperTitle).
    virtual CWnd* GetTitleWidget();
    // OpenPageInPane with the page type of the view's current record.
    virtual int OnTableNotify(int nValue);

    // --- StockViewHost: a grid's F1, F2 and F10 ------------------------------
    // The view host's own record (not the table's report).
    virtual StockInfoRecord* GetHostStockRecord();
    // The record as the tick-detail table (page type 26023) or the
    // price-distribution table (the page-with-record road).
    virtual int ShowTickDetail(const StockInfoRecord* pRecord);
    virtual int ShowPriceDistribution(const StockInfoRecord* pRecord);
    // RunSecurityInfo.
    virtual int ShowStockInformation();
    // ChangeStock with flags 1.
    virtual int ShowStock(StockEntry* pEntry);

    // The page views of the frame: the panes of the top view's split tree,
    // numbered from 1 (RebuildViewList).
    void GetPageViews(CPtrArray& views);
    BOOL HasSplitPanes();
    ST_SplitterWnd* GetSplitter() const { return m_pSplitter; }
    CViewCutPage* GetFirstPane() const { return m_pFirstPane; }
    CViewCutPage* GetSecondPane() const { return m_pSecondPane; }
    // The page view directly below the frame that holds this view.
    CViewCutPage* GetTopPageView();
    // Numbers the panes of the top view's split tree from 1 (depth first)
    // and fills the array with them; a single view is the only entry.
    void RebuildViewList(CPtrArray* pViews = NULL);
    static void CollectPaneViews(CViewCutPage* pTop, CPtrArray& views);
    // The panes the page frame asks for their data and gives back their
    // securities, in order: those of the split tree while this view is
    // split, else none. A page that holds panes of its own names them.
    virtual void CollectFramePanes(CPtrArray& panes);

    // --- analysis units -----------------------------------------------------
    virtual CKqSplitViewBase* GetEnclosingUnit();
    virtual WORD GetUnitNumber();
    virtual void SetUnitNumber(WORD wNumber);
    virtual int IsUnitNumber(WORD wNumber) { return GetUnitNumber() == wNumber; }

    // --- links, answers, tables ---------------------------------------------
    static void LinkView(CViewCutPage* pView, CViewCutPage* pOther);
    CViewCutPage* GetLinkedView() const { return m_pLinkedView; }
    // Shows a panel page type for a security (null: this view's) in the
    // page's right-hand panel, the linked view: the page frame remembers
    // the pane (pView, else this view); an empty panel first opens the
    // side information panel for the security; a right pane manager is
    // switched to the type unless it shows it already for the security's
    // market class (without the frame's right dock bar the types 4 and 5
    // are passed as -1) and takes the security when it shows another; any
    // other panel page takes the security; then the frame's right dock bar
    // is told the page type and the security's market. 0 without a linked
    // view (or a panel page), else 1.
    virtual int OpenPageInPane(int nPageType, StockEntry* pStock, int nFlag, CViewCutPage* pView);
    // A chart page changed its security: a page with a linked right-hand
    // panel shows it there too (OpenPageInPane with the page's type).
    virtual void OnPageStockChanged(StockEntry* pEntry);
    CTableBaseWnd* GetTableBaseWnd() const { return m_pTable; }
    CTableBaseWnd* GetTableSlot(int n) const { return n >= 0 && n < PAGE_TABLE_SLOTS ? m_apTables[n] : NULL; }
    // Shows the record's table in its slot (made on first use); null when
    // the table cannot be made.
    CTableBaseWnd* ShowTable(const StockInfoRecord* pRecord);
    // The table operations' common road: inside a page frame, a view
    // without option 2 or 0x1000000 hands the table to the page frame of
    // the record's page type (26201, 26023, 26024) unless its own frame
    // shows the split page; outside a page frame, or while that page type's
    // view is no page view (a placeholder), the view shows it itself.
    // 1 when a table is shown.
    int ShowReportTable(const StockInfoRecord* pRecord);
    // The view that shows the record's table: this one, or the page view of
    // the page type's frame (opened when missing); null when that frame
    // cannot be opened. *pbDone when that view opened the record as its
    // own page instead (*pnResult its result).
    CViewCutPage* GetTableOwnerView(const StockInfoRecord* pRecord, BOOL* pbDone, int* pnResult);
    // Shows the record: report table kinds in their table, other kinds
    // through the chart host's page switch (flags 1, 1). 1 when the view
    // then shows a chart page or a table, else 0.
    int ShowRecord(const StockInfoRecord* pRecord);
    // The chart host's five table operations: the view's record in its table.
    virtual int ShowReportPage(StockEntry* pEntry);
    virtual int ShowRecordReportPage(StockEntry* pEntry);
    virtual int ShowDetailTablePage(StockEntry* pEntry);
    virtual int ShowRankingTablePage(StockEntry* pEntry);
    virtual int ShowSecondReportPage(StockEntry* pEntry);
    // Shows another security: the record's kind follows the current kind
    // (see ChangeRecordKind), the key is the entry's, the host switches and
    // lays out, reloads when nFlags is not 0 and takes the block list. 0 for
    // a table page or without an entry, else 1.
    virtual int ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList);
    // The kind and flags a record takes for a security of the market type
    // (H = the high half of the flags argument); FALSE when the record is
    // left unchanged.
    static BOOL ChangeRecordKind(StockInfoRecord& record, const StockKey& key, int nHigh);

    // Menus (ViewCutPageMenus.cpp). The position of the item whose text is
    // the text (case-insensitive), or without bExact also one whose text
    // holds it after its first character; -1 when absent. With bRecursive
    // the submenus are searched first and their result returned.
    static int FindMenuItem(CMenu* pMenu, LPCSTR lpszText, BOOL bRecursive, BOOL bExact);
    // The submenu of the item with that text, or NULL.
    static CMenu* FindSubMenu(CMenu* pMenu, LPCSTR lpszText);
    // Passes a security change to the analysis units linked with this one:
    // each (found by unit number among the frame's views without option
    // 2048) shows the entry unless the code is ')'; the block lists of the
    // other units (and for '"' and ')' the own one) are collected into
    // pLists when given. The number of units that took the entry.
    virtual int BroadcastStockChange(int nCode, StockEntry* pEntry, int bNotify, CPtrArray* pLists = NULL);
    // Passes a panel command to the analysis units linked with this one
    // (found as for a security change): each gives it to its right-hand
    // panel. The number of units whose panel took it.
    virtual int BroadcastPanelCommand(UINT nId);
    // 29988-29990 (the broker pages' names in Chinese or English, the
    // numbers) go to the right-hand panel of the chart host when it has
    // one: 1 then, else 0.
    virtual int OnPanelCommand(UINT nId);
    // 29988-29990 chosen on the page: to the linked units' panels (to its
    // own when no unit took it).
    afx_msg void OnBrokerNameCommand(UINT nID);
    // The unit numbers linked with this view's unit: all frame views
    // without option 2048 (the link registry of the units comes later).
    void GetLinkedUnitNumbers(CWordArray& numbers);
    // Keyboard-wizard results ("Compile Drag Data"): 4111 is ignored, a null
    // record repaints, else the active view's chart page gets the code
    // (4103 as 4096 with the record, others in a 14-byte wrapper).
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    // Repaints the table or the chart page, then the splitter.
    virtual void RefreshPage();
    // The chart's data under the cursor into the view's data window (made on
    // first use): value texts, security, data kind; no values hide it.
    void ShowCursorData(const CStringArray* pValues, const StockEntry* pStock, int nFlags) override;
    // Hides the data window the view uses (its own or its frame's).
    void HideCursorData();
    // The data window the view uses: its own for a view that works on its
    // own (of an analysis unit) or that has no page frame, else the page
    // frame's, shared by the frame's views. Made when bCreate asks for it;
    // else null until then.
    class CCutPageBox* GetDataBox(BOOL bCreate);
    // Export of the page to a file chosen in the data-output dialog: asks
    // "确定输出文件到：%s吗？" (or "文件：%s已存在，确定要覆盖吗？" for an existing
    // file); on Yes a table page's table window has its grid write the file
    // (format 2 a picture of the grid, else its cells as tab-separated
    // text), a chart page with format 2 writes a picture of the view and
    // with another format leaves the file to the chart page's own export. 1
    // when a file was written.
    int ExportPage(LPCSTR lpszPath, int nFormat);
    // The view's export (30040 导出文件): the file dialog with the text,
    // Excel and picture formats, then ExportPage in the format the chosen
    // name's extension gives. ExportPage's result, 0 when cancelled.
    virtual int ExportFile();
    // Whether ExportFile writes something: a chart page is shown, or a table
    // whose grid is there.
    virtual BOOL CanExportFile();
    // The export format of a file name: 0 text (.txt), 1 Excel (.xls),
    // EXPORT_FORMAT_PICTURE (.bmp); -1 for another extension.
    static int ExportFormatOf(LPCSTR lpszPath);
    class CCutPageBox* GetCursorBox() { return GetDataBox(FALSE); }
    // A page switch hides the data window.
    void BeforeSwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint) override;
    // The application profile's value of the section and key as an
    // indicator combination: a pane for every ";" part that is not empty,
    // its first name the pane's formula, the others drawn over it. The
    // number of panes.
    int ReadIndicatorSetting(CString strSection, CString strKey, CPtrArray* pGroups) override;
    // Hands an answer to the page; -2 for answers the page passes on. While
    // the view hands the parts of a packet on together, those its table
    // takes are held for it.
    virtual int DispatchData(WPARAM wParam, LPARAM lParam);
    // Whether DispatchData would do nothing with each of the parts but hold
    // it for the view's table: then the parts go to the table in one call
    // without being handed one by one. A class whose DispatchData does more
    // answers for its own parts; any other class derived from this one is
    // not asked (false), whether or not it declares a class of its own.
    virtual bool OnlyHoldsPartsForTable(const CommEventRecord* pParts, int nParts);
    // Automatic page turn on or off; 0 without a chart page.
    int SetRefreshTimer(int bOn);
    UINT GetRefreshInterval() const { return m_nTimerInterval; }
    int IsChartPageKind();

    // CKqView
    virtual StockInfoRecord* GetStockInfo();
    // A page view shows every page code itself (tables and chart pages).
    virtual int CanShowPageCode(const StockInfoRecord* pInfo);
    // The table's title on a table page, else the chart host's.
    virtual CString GetPageTitle();
    virtual void ReleasePages();
    // The client area less the view's bars (GetContentRect), in pixels.
    virtual void GetChartRect(RECT* pRect);
    // Lays the page out: a table page's table fills the content rectangle
    // (moved without repaint); a chart page takes the rectangle (pixels),
    // or the chart rectangle when it is empty, in logical units and the
    // view repaints. AfterLayout follows either. Nothing without a window,
    // or without a table and a chart page.
    virtual void LayoutPage(RECT rect, int nValue);
    // LayoutPage with an empty rectangle and -1.
    virtual void RelayoutPage(int nUnused);
    // The page's data again: a table page's grid asks for its rows, a chart
    // page for its data.
    virtual void ReloadData();
    // The view host of the side panel beside this view (chart pages add its
    // requests to theirs); null for a side panel or without one.
    virtual CKqView* GetLinkedViewHost();

    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    // The parts of a packet together, as the page frame hands them: each
    // goes in order through the window procedure as "PIM Comm Data" with
    // wParam would, until the view goes away.
    // The parts that reach the view's table meanwhile go to it together
    // once all are handed (its grid takes them in one call), unless the
    // view went.
    void OnViewCommDataParts(WPARAM wParam, const CommEventRecord* pParts, int nParts) override;
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override;
    // Whether DispatchData of this class holds each of the parts for the
    // view's table and does nothing else with it (none comes from the
    // quote link's own server kind, the table is a window).
    bool HoldsEveryPartForTable(const CommEventRecord* pParts, int nParts) const;

    // --- operations the page views replace (ViewCutPageTabBar.cpp) ----------
    // Gives the keyboard focus to the page's content; nothing here.
    virtual void FocusContent() {}
    // A keyboard-wizard choice offered to the view (kind, choice); 0 here.
    virtual int OnWizardChoice(int nKind, DragDataParam* pChoice);
    // A key or wheel message the page frame's hooks hand to the view; 0 here.
    virtual LRESULT RelayKeyMessage(UINT nMessage, WPARAM wParam, LPARAM lParam);
    // The page requests data for a stock (code, entry, submit); 0 here.
    virtual int RequestPageStock(int nCode, StockEntry* pEntry, int bSubmit);
    // Brings the page frame's title up to date with the page's title.
    virtual void UpdateFrameTitle(int nValue);
    // The page's title bar; none here (a page that has one keeps it in
    // m_pTitleBar, which the view owns).
    virtual CWnd* GetSuperTitle() { return NULL; }
    // The bottom tab bar shown now: the view's own bar (null until made).
    virtual CPimCoolTab* GetTabBar();
    // TRUE unless the view host's page kind is 2.
    virtual int UpdateTabBar();
    // Flag 0x10 shows and enables the bar (the view's own one, made on first
    // use, when none is given) and its list-box companion and gives it room
    // at the bottom; otherwise hides and disables them. Lays the page out
    // again. 1, or 0 when there is no bar.
    virtual int ShowTabBar(DWORD dwFlags, CPimCoolTab* pBar = NULL);
    // One tab per item of the menu resource: a command tab (-2) with the
    // item's id as its data. The number of tabs added.
    int AddTabsFromMenu(CPimCoolTab* pBar, UINT nMenuId, DWORD dwFlags);
    // A title tab (id 0, data 4096) for the first name of the list, a
    // formula tab per further name the formula table knows, then "更多..."
    // (command 29862). The number of tabs added.
    int AddTabsFromList(CPimCoolTab* pBar, LPCSTR lpszList, DWORD dwFlags);
    // A formula tab per known formula, then "其他指标..." (29862); the count.
    int AddFormulaTabs(CPimCoolTab* pBar, const CStringArray& formulas, DWORD dwFlags);
    // A formula tab (-3) for the indicator of that name; 0 when unknown.
    int AddFormulaTab(CPimCoolTab* pBar, const CString& strName, DWORD dwFlags);
    // The flags given, else 0x200B, or 0x300B for a text with "^" after its
    // first character (a tab drawn at the right).
    static DWORD GetTabFlags(const CString& strText, DWORD dwFlags);
    // A formula-group tab (-4, -5): it is selected, each formula of its
    // group ("Tab公式分组") goes to the active page frame ("Compile Drag
    // Data" 4098) and the tab of the last one is selected; 1 when done.
    int SelectFormulaGroup(CPimCoolTab* pBar, CoolTabItem* pItem);
    // A tab of the view's bar was chosen ("KQTM_ONCHANGE_ACTIVE_TAB", code
    // -1 with the tab's index): OnTabSelected with its item.
    afx_msg LRESULT OnTabChange(WPARAM wParam, LPARAM lParam);
    // A command tab sends its command to the page frame (a menu tab shows
    // its menu at the cursor, the choice going to the frame); a formula tab
    // sends its formula to the active page frame ("Compile Drag Data"
    // 4098). 1 when the tab did something.
    virtual int OnTabSelected(struct CoolTabItem* pItem);
    // 28403-28406 (分时走势, 量比指标, 买卖力道, 总持指标) on the view's
    // intraday trend page: its pane under the volume pane and the record's
    // flags become 48, 50, 49 or 51; a tick-by-tick trend refuses with a
    // message. Other pages ignore them.
    afx_msg void OnTrendSubFigure(UINT nID);
    afx_msg void OnMassData();   // 28408: the program's one 大单 window
    // Hides and disables a bar and its list-box companion.
    static void HideTabBar(CPimCoolTab* pBar);
    DWORD GetLayoutOptions() const { return m_dwLayoutOptions; }
    // The client area less the title bar along the top (GetSuperTitle, asked
    // here first) and the bottom tab bar while it takes room.
    virtual void GetContentRect(CRect& rect);
    // A live report table window is the page's content.
    virtual int HasReportTable();
    // The security of the report table's current row (a table page's
    // current security), null without a table or a row.
    StockEntry* GetReportStock() override;

    // --- keys, wheel and page commands (ViewCutPageInput.cpp) ---------------
    // The chart host's hot keys first, then the fixed key table (Enter the
    // typed command, paging keys, F1-F8, F10, '/', '*'); a changed record is
    // shown. Other keys go to the base view.
    virtual int ProcessKey(UINT nKey, UINT nRepeat, UINT nFlags);
    // A key changed the view's record: the chart host switches to it (flags
    // 1, 1), the page is laid out over the chart area, a chart page reloads,
    // and the host keeps the security list it pages through.
    void ShowChangedRecord();
    // Key actions 1-16 of the key table; 0 not handled, 1 record changed,
    // 1024 handled (another page opened), or a typed command's result.
    virtual int RunKeyAction(int nAction, CViewCutPage* pGiven = NULL);
    // Enter after typing: the wizard block's text read by its length.
    virtual int RunTypedCommand();
    // Esc once the chart page has not taken it: a shown cursor-data box
    // hides; a pane of an analysis unit or of a composite page stays; a
    // sorted table drops its sort; the only page, showing information
    // (kind 80, flags 96), opens the quote board of its market; otherwise
    // the page behind the active one comes forward and is laid out again.
    // 1 when something was done.
    virtual int OnCancel();
    // A page command (page-type range, WM_USER+100): the table window's
    // commands, then a record from the block and market commands or the
    // fixed commands (quote boards, rankings), opened as a quote page (a
    // star-field page keeps its kind). 0 when nothing was done.
    virtual int RunPageCommand(UINT nCommand);
    // A command of the information frame's range (30756-30956) offered to
    // the page, and its update; non-zero when the page took it. None here.
    virtual int OnInfoCommand(UINT) { return 0; }
    virtual int OnUpdateInfoCommand(CCmdUI*) { return 0; }
    // The view belongs to an analysis unit (host state 2 or option 0x1000000).
    BOOL IsAnalysisUnitView();
    // The wheel: 1 when handled (posted on or turned into paging keys).
    int HandleWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    // F10 arrives as a system key: the page takes it as its own key
    // (个股资料); other system keys (Alt+F4 and the like) as the base does.
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    // The release: a side panel's page hears it after the base view.
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    // The base view's move, then the chart page gets the point (its cursor,
    // labels, mark tips and data window).
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    // The figure menus of the chart page: an entry its page would not run
    // now is grey.
    afx_msg void OnUpdateChartPageCommand(CCmdUI* pCmdUI);
    // Commands that the chart page carries out when a menu of the page frame
    // or the main menu routes them here (the figure and stock menus' page
    // commands, the moving cost distribution's): run when the page would
    // run them, enabled and checked as the page says.
    afx_msg void OnChartPageMenuCommand(UINT nID);
    afx_msg void OnUpdateChartPageMenuCommand(CCmdUI* pCmdUI);
    // The context menu at a client point: the chart page's own menu; 1 when
    // it showed one.
    int ShowChartContextMenu(UINT nFlags, CPoint point);
    afx_msg LRESULT OnPageCommandKey(WPARAM wParam, LPARAM lParam);   // WM_USER+100
    afx_msg LRESULT OnPanMode(WPARAM wParam, LPARAM lParam);          // WM_USER+101
    // WM_USER+101 without the pan flag: a record {kind, view, item}; kinds
    // 11 to 13 (a formula or, for 13, a security chosen with Ctrl in the
    // keyboard wizard) naming this view go to its K-line page at the mouse.
    LRESULT OnChartItemEvent(LPARAM lParam);
    afx_msg LRESULT OnChartPageMessage(WPARAM wParam, LPARAM lParam); // WM_USER+102
    afx_msg LRESULT OnReloadPage(WPARAM wParam, LPARAM lParam);       // WM_USER+104
    afx_msg LRESULT OnIsActiveFrame(WPARAM wParam, LPARAM lParam);    // WM_USER+105
    afx_msg void OnIndexRanking(UINT nID);                            // 28464-28489
    // The page named by the box caption of the command (30012-30014) for
    // the security: 1 and its frame; 0 without a caption (an index); -1
    // when no page has that name ("页面文件 [%s] 不存在,请重新建立！" shown).
    int FindBoxPage(UINT nCommand, StockEntry* pEntry, CKqChildFrame** ppFrame);
    // F10: the security's entry of AdvanceFile.cfg ("%hx-F10", key = code,
    // "type|text") goes to the page frame as "Compile Drag Data" 4115;
    // without an entry the company-data page opens. 1 when done.
    int RunSecurityInfo();
    afx_msg void OnTechAnalysisBox();                                 // 30012
    afx_msg void OnTrendBox();                                        // 30013
    // The page's own commands (index rankings, box and trend pages) when
    // they reach the view as WM_COMMAND: the page frame hands them on.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // --- pages for a security (ViewCutPageCommands.cpp, ViewCutPagePages.cpp)
    // The block and market commands (the flag-1 menu variants mapped back)
    // fill the record; nRoute: 0 nothing opens, 1 the record opens as a
    // page, 2 it goes to the comprehensive ranking. 0 for other commands.
    int RunBlockOrMarketCommand(UINT nCommand, StockInfoRecord& record, int& nRoute);
    // 26236 (mode 8) and 26264 (mode 4): the block manager, then the table's
    // current tab as the block. FALSE when nothing more is to happen.
    BOOL RunBlockManagerCommand(UINT nCommand);
    // The page commands 26201-28401 that reach the view by command routing;
    // FALSE for those it does not know (routing goes on).
    afx_msg BOOL OnPageTypeCommand(UINT nID);
    // Opens the record in the view that shows the page type (0: 26201):
    // this view when it is of that page type's class or that page type has
    // no page view yet, else the main page view of that type's frame (an
    // existing one, else a new one). The view switches to the record
    // (flags 1, 1), lays out and with bReload reloads. 0 when no view
    // could take it.
    int OpenPageForStock(StockInfoRecord* pRecord, int nPageType, int bReload);
    // OpenPageOfType with the default page type 26023.
    int OpenPageWithRecord(StockInfoRecord* pRecord, int nPageType, int bReload);
    // The chart host's page opening: OpenPageForStock.
    virtual int OpenPageOfType(StockInfoRecord* pInfo, int nPageType, int bReload);
    // The security a box command acts on: the given entry, else the view's
    // current security (on the quote board its chosen row); null for none
    // (also "000001" without a name).
    StockEntry* GetBoxStock(StockEntry* pEntry);
    // Index ranking commands (28464-28489) of the quote board, or of any view
    // under page style bit 4, run in the quote page frame's page view when
    // that frame is another one; 1 when they were passed there.
    int PassIndexRanking(UINT nCommand);
    // Command 30012: the page of the box caption for the security, else this
    // view (a side panel: its main page view) switches to technical analysis
    // (kind 105, 36 for an index). 1 when a view took the security.
    int OpenTechAnalysisPage(StockEntry* pEntry);
    // Another window's 走势 and 技术 for a security: its intraday trend page
    // in the page that 30013 uses (a page frame opened when the view finds
    // none), and its technical-analysis page as 30012 shows it. 0 when
    // nothing is shown.
    int ShowStockTrend(StockEntry* pEntry, UINT nUnused = 0, CKqChildFrame* pUnused = NULL);
    int ShowStockTech(StockEntry* pEntry);
    // F10 without an entry of AdvanceFile.cfg: the page of the box caption
    // of 30014 takes the security (an index has none: the information
    // page's road comes with that page). 1 when a page took it.
    int OpenCompanyDataPage(StockEntry* pEntry);
    // Trend pages of a command (30013, 30024, 30038, 30074-30079, 29858,
    // 29937-29947) in the given frame, else the frame of page type -1.
    using CKqView::ShowTrendPage;
    int ShowTrendPage(StockEntry* pEntry, UINT nCommand, CKqChildFrame* pTarget);
    // The record kind and flags a trend command gives (F: the old flags);
    // FALSE for other commands.
    static BOOL GetTrendCommandRecord(UINT nCommand, const StockKey& key, StockInfoRecord& record);
    afx_msg void OnTrendCommand(UINT nID);                            // 30024, 30038, 30074-30079
    // The main page view a side panel forwards page commands to (itself
    // for any other view).
    CViewCutPage* GetMainPageView();
    // Notifications of the hosted chart page (code, object).
    virtual int OnPageCommand(int nCode, LPARAM lObject);
    // View command 40003 of a chart page (the K-line page's record: its
    // security and the bar): when the record's security is the page's, the
    // day of the page's last recall goes to the history-recall window as a
    // ViewCommandParam. 1 when handed over.
    int PassHistoryRecall(LPARAM lObject);
    virtual int OnPageNotify(int nCode, LPARAM lObject);
    // The popups of the notifications (ViewCutPageFigureMenus.cpp), each
    // tracked with its choice delivered to the view; 1 when shown.
    // --- page menus (ViewCutPageContextMenu.cpp, ViewCutPageBlockMenus.cpp,
    // ViewCutPageIndicatorMenus.cpp) ------------------------------------------
    // The page context menu at a screen point (kind 31906: the menu of a
    // page without rows): the page definition's own menu when it has one;
    // else the page's menu of the security's market with the user's blocks
    // under "加入到板块", the table's import, block and report items, the
    // watch-list item and the frame's layout entries; the choice is carried
    // out.
    virtual void BuildContextMenu(UINT nKind, int x, int y);
    // The stock menu of a chart page by its page code at a screen point (a
    // table page shows its context menu; the page definition's own menu
    // stands for it); the choice is carried out.
    virtual void BuildStockMenu(DWORD dwFlags, int x, int y, void* pAnswer);
    // The page frame's menu of the page definition, when it names one: TRUE
    // when it was shown.
    BOOL ShowFramePageMenu();
    // Loads the context menu of the page code (26070-26073) into the menu
    // and fills its block and indicator popups; 0 for other codes.
    int LoadPageContextMenu(CMenu* pMenu, CPtrArray* pOwned);
    // With a menu: fills it with block items (bases 26237/26258 the user's
    // blocks, 26265/26566/41223-41225 the categories of the block
    // definition file lpszFile, or the blocks of lpszCategory), the current
    // block checked; created popups go to pOwned (the menu owns their
    // handles, the caller deletes the wrappers after Detach). Without a
    // menu: the block of command nBase of list kind 241 (user blocks) or 242
    // (categories) fills the record's name and, from its definition, its
    // market type. The number of block items, or 1/0 for a mapping.
    static int CreateBlockMenu(StockInfoRecord* pRecord, CMenu* pMenu, UINT nBase, CPtrArray* pOwned, int nListKind,
                               LPCSTR lpszCurrent, int nFlag, LPCSTR lpszCategory, LPCSTR lpszFile);
    // The indicator popups of a chart page's menu: "常用指标", "均线组切换"
    // (29233 + i, or a grey "无均线"), "指标图选择" (28858 + j).
    void FillPageMenu(CMenu* pMenu);
    // The indicator combinations of the profile ("缺省" = "VOL;MACD" made
    // when missing) as items 28858 + j after a separator, a column of 15;
    // the number of items.
    static int AppendCombinations(CMenu* pMenu);
    // The common indicators as items 28827 + i, a column of 15; the count.
    int AppendCommonIndicators(CMenu* pMenu);
    // A moving-average group (29233-29243: "Compile Drag Data" 0x1002 with
    // the formula) or an indicator combination (28858-28877: 0x1006 with
    // the name) to the active page frame; FALSE for other commands.
    BOOL RunIndicatorMenuCommand(UINT nCommand);
    afx_msg void OnIndicatorMenuCommand(UINT nID);
    // Tracks a page menu for the page frame (else the view) and carries out
    // the choice; the command chosen, 0 for none.
    UINT TrackPageMenu(CMenu* pPopup, int x, int y);
    // On a Hong Kong broker page of the right pane, its menu 26011 (names
    // in Chinese or English, the numbers) for the pane; TRUE when shown.
    BOOL ShowBrokerPageMenu(int x, int y);
    // A "加入到板块" user block (26258 + i) takes the menu's security; 1
    // when added.
    int AddMenuStockToBlock(UINT nCommand);
    // The security the menus act on: a table page's current row, else the
    // page's security.
    StockEntry* GetMenuStock();
    // The market class of the menus: the security's, else the record's,
    // else Shanghai/Shenzhen (0x1000).
    int GetMenuMarketClass();
    // The block a table page shows (the frame's title when the table names
    // none; "自选板块" outside a frame).
    CString GetMenuBlockName();
    // The report kind's own items (by the grid's class) at position 1 of the
    // empty-page menu or 10 of the others.
    void AddReportKindItems(CMenu* pPopup, BOOL bEmptyMenu, CKqGridTable* pGrid);

    // The common indicators ("%s %s" name and description, 28827 on, a
    // column of 15) and last "选择其他指标..." (29862, for the page frame),
    // at the cursor.
    int ShowCommonIndicatorMenu();
    // The menu resource of a figure's kind at the record's page point; the
    // price figure's menu has the chart type radio-checked.
    int ShowFigureMenu(UINT nMenuId, const FigureMenuRecord* pRecord);
    // The chart type of the page's price figure (28724-28731), 0 without.
    int GetPriceChartType();
    // A chart object's tip: its key as the title and its text in the data
    // tip at the cursor; 0 for an empty text.
    int ShowObjectTip(const TipPrompt* pPrompt);
    // The Gann tools' parameter dialogs (112 square, 113 hexagon) over the
    // exchange record; 1 when confirmed.
    virtual int ShowGannParamDialog(int nKind, void* pRecord);
    // "画线列表" over a figure's line studies (command 30101 of a figure).
    virtual int ShowDrawnLineList(CKqMinuteFigure* pFigure);
    // "未来预测：" over the view's K-line figures (command 30071).
    void ShowForecastDialog();
    // "历史播放器：" over the page's K-line figures (command 30070).
    void ShowReplayDialog();
    // The cost distribution's requests: 27 its settings dialog (not in
    // five-band mode), 57/58/59 the five-band, 火焰山 or 活跃度 mode. 1.
    int RunCostDistributionRequest(int nCode);
    // The data maintenance window of the K-line page (28729): made once for
    // the view's K-line page; 1 when it is open.
    int OpenDataMaintenance();
    // A double click on the K-line page while the data maintenance window
    // shows: the cursor bar, else the main figure's bar under the point,
    // is shown in the window (TRUE), and the click does nothing else.
    BOOL ShowCursorBarForMaintenance(CPoint point);
    // " name-code word " for printing; the base view's title without a
    // security.
    virtual CString GetPrintTitle();

protected:
    virtual void OnInitialUpdate();
    virtual CString GetEmptyText();
    // Takes the page frame's main data object into the chart host.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    // Makes the splitter (kind 1: 2 x 1, kind 2: 1 x 2); null on failure.
    ST_SplitterWnd* MakeSplitter(int nKind);
    // A static splitter of the size over the client area.
    ST_SplitterWnd* MakeGridSplitter(int nRows, int nCols, int nStyle);
    void DeleteSplitter();
    // The two panes of the splitter, as views of the class.
    BOOL MakePanes(CRuntimeClass* pClass);
    void ReadNodeBody(CArchive& ar, int nKind);
    void WriteSplitNode(CArchive& ar);
    // Replaces a pane pointer (after a pane closed).
    void ReplacePane(CViewCutPage* pOld, CViewCutPage* pNew);

public:
    DWORD m_adwGeometry[4];          // A, B, C, D of the last split written or read
    long m_nFrameKey;
    CViewCutPage* m_pFirstPane;
    CViewCutPage* m_pSecondPane;
    CViewCutPage* m_pLinkedView;
    CTableBaseWnd* m_pTable;
    ST_SplitterWnd* m_pSplitter;
    class CCutPageBox* m_pCursorBox;
    CTableBaseWnd* m_apTables[PAGE_TABLE_SLOTS];
    BYTE m_cAutoTurn;
    long m_nBoxId;
    UINT m_nTimerInterval;
    int m_nTicks;                    // automatic page turns done
    CPimCoolTab* m_pBottomTabBar;    // the view's own bottom tab bar, owned
    DWORD m_dwLayoutOptions;         // VIEW_LAYOUT_TAB_BAR
    CWnd* m_pTitleBar;               // the page's title bar, owned (null when none)
    CStringArray m_savedTabLines;    // the table window's tab lines from the page file
    short m_nSavedTab = -1;          // its current tab then
    BOOL m_bHasSavedTabs = FALSE;

protected:
    // Puts the tab bar that takes room along the bottom of the client area.
    void PlaceTabBar();
    // The visible title bar's height (0 without one) and its place across
    // the top of the client area at that height.
    int GetTitleBarHeight();
    void PlaceTitleBar();
};
#pragma pack(pop)

// The block manager dialog of the block library (mode 8 user blocks, 4
// system blocks) for the page commands 26236 and 26264; the dialog's
// result. The block library installs it; null: the commands are cancelled.
typedef int (*RunBlockManagerFn)(int nMode, CWnd* pParent);
extern RunBlockManagerFn g_pfnRunBlockManager;

// Asks a Yes/No question with the caption: a message box, unless a test put
// its own in. TRUE for Yes.
typedef BOOL (*ViewQuestionFn)(LPCSTR lpszText, LPCSTR lpszCaption);
extern ViewQuestionFn g_pfnViewQuestion;

// Shows a prompt the user may suppress (keyed by lpszKey): the message box
// with "下次不再提示!", unless a test put its own in.
typedef void (*ViewAgainPromptFn)(LPCSTR lpszText, LPCSTR lpszCaption, LPCSTR lpszKey);
extern ViewAgainPromptFn g_pfnViewAgainPrompt;

// The security kinds a page shows in a report table, and their slot (-1: none).
int GetTableSlotOfKind(long nKind);
// The page type whose frame shows the table of a kind: 26201 quote board,
// 26023 detail table, 26024 analysis report; 0 for other kinds.
long GetTablePageTypeOfKind(long nKind);

enum
{
    VIEW_OPTION_OWN_TABLES = 0x1000000,   // with option 2: tables shown in place
};
