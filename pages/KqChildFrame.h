// CKqChildFrame: the page frame, an MDI child that hosts one page. It is
// also the page's main data object (CPimMain) and the receiver of the link
// events of the program's connections (CFrameLinkSink). So far: the page
// definition copy and the page-name registry, the active page view, view
// commands, the close rule, the relay handlers of the main frame's
// registered messages, and the one-time start of the program's links.
#pragma once
#include "fw/afxwin.h"
#include "market/FrameLinkSink.h"
#include "market/PimMain.h"
#include "pages/PageDefine.h"
#include "toolbars/DockBarHost.h"
#include <vector>

class CDocument;
struct DragDataParam;
class CWaitProgressDlg;
class CCommConnection;
class CKqChildFrame;
class CControlBar;
class CExpression;
class CMapStringToOb;

// The status bar's information page (navigates to an address); null until
// the main frame's status bar installs it.
typedef void (*InfoStatusPageFn)(LPCSTR lpszUrl);
extern InfoStatusPageFn g_pfnShowInfoStatusPage;
// The free-standing information browser: shows information items
// (InfoIndexRecord*) of the source key, section, entry and tree file in it,
// made on first use with the frame as owner; null until the information
// library installs it.
typedef void (*InfoItemsBrowseFn)(CWnd* pOwner, const CPtrArray& records, LPCSTR lpszSourceKey, LPCSTR lpszSection,
                                  LPCSTR lpszEntry, LPCSTR lpszTreeFile);
extern InfoItemsBrowseFn g_pfnBrowseInfoItems;
// The free-standing information browser's window while it exists (it also
// gets every complete answer); null until the information library installs it.
typedef CWnd* (*InfoBrowserWindowFn)();
extern InfoBrowserWindowFn g_pfnInfoBrowserWindow;

// Whether the link is the last one of the site to log in: with nCount not
// -1, whether the site uses that many servers; with -1, whether the link id
// is the last server's (258 for one server, 264 two, 267 three, 265 four,
// 263 five, 266 six). TRUE when the site settings cannot be read.
BOOL IsLastLoginLink(int nLinkId, short nCount);
// The login user id / password of the link's server block, or of the quote
// link without one; empty when there is none. Returns pOut.
CString* GetLoginUserId(CString* pOut, CCommConnection* pLink);
CString* GetLoginPassword(CString* pOut, CCommConnection* pLink);
#define ONLINE_HELP_NAME "网上帮助"
#define ONLINE_HELP_DEFAULT_PAGE "Help\\index.htm"
#define FORUM_NAME "论坛"
#define FORUM_DEFAULT_PAGE "Help\\forum.htm"
// The security code a page view shows (for the "%s" of information links);
// installed by the main frame's relay. FALSE when the view shows none.
typedef BOOL (*ViewStockCodeFn)(CWnd* pView, CString& strCode);
extern ViewStockCodeFn g_pfnGetViewStockCode;
// With [选项] 是否使用超文本状态条_资讯浏览 of Setting\FilterMenu.cfg set, the
// status bar's information page shows the option's _URL address. 0.
int ApplyInfoStatusBarOption();

enum
{
    RIGHT_PANEL_COMMAND = 29974,   // 显示/隐藏右边信息栏
    COMMAND_REPLAY = 30070,        // 历史播放器: the chart page view's dialog
    COMMAND_FORECAST = 30071,      // 未来预测: the K-line page view's dialog
    ZOOM_IN_KEYS = 28773,          // the chart page's zoom keys (VK_DOWN)
    ZOOM_OUT_KEYS = 28774,         // (VK_UP)
    INDICATOR_GROUP_FIRST = 28775, // 趋势指标, 摆动指标, 量仓指标
    INDICATOR_GROUP_LAST = 28777,
    COMMAND_HOME_PAGE = 28794,     // 主页
    COMMAND_PROGRAM_SETTINGS = 28901, // 外部程序设置(&E)...: the settings sheet's page of outside programs
    USER_PAGE_LIST = 29115,        // the place of the user-page list of 页面定制
    USER_PAGE_FIRST = 29116,
    USER_PAGE_LAST = 29156,
    PAGE_WINDOW_LIST = 29157,      // the place of the page-window list
    PAGE_WINDOW_FIRST = 29158,
    PAGE_WINDOW_LAST = 29178,
    CLASSIFICATION_FIRST = 28763,  // 沪深分类, 港股分类, 期货分类, 外盘报价, 外汇分类
    CLASSIFICATION_LAST = 28767,
    INFO_TREE_SIDE_COMMAND = 29251, // the information-tree bar shown or hidden
    PERIOD_POPUP_COMMAND = 29252,  // the period popup
    SPECIAL_INDICATOR_FIRST = 29253, // 红绿灯, 红白圈, 通道线, 薛斯通道, 彩虹线
    SPECIAL_INDICATOR_LAST = 29257,
    HK_INDEX_LIST = 40822,         // the place of the Hong Kong index list
    HK_INDEX_FIRST = 40831,
    HK_INDEX_LAST = 40930,
    HK_INDEX_ITEMS = HK_INDEX_LAST - HK_INDEX_FIRST + 1,
};

enum
{
    STARTUP_MODE_FORCED = 2,   // BuildStartupRequests: archives asked for in full
};

// The help download's wait window while it exists, else null; closed when
// the file answer of help.chm comes or a new download replaces it.
CWaitProgressDlg* GetHelpWaitWindow();
void CloseHelpWaitWindow();
// Whether a file answer (0x0505) carries help.chm.
BOOL IsHelpFileAnswer(const BYTE* pAnswer, long lReceived);

// The background link window's queue: the batch (packets made with
// new BYTE[]) merged and sent on the window's own link, the arrays emptied;
// FALSE (nothing taken) without the window or when the batch cannot be
// merged. Installed by the background link window when it is made.
typedef BOOL (*QueueBackgroundRequestsFn)(CPtrArray& packets, CDWordArray& lengths, int nOption);
extern QueueBackgroundRequestsFn g_pfnQueueBackgroundRequests;
enum { BACKGROUND_BATCH_OPTION = 4096 };

// The program's connection progress window while it exists, else null.
CWaitProgressDlg* GetConnectProgressWindow();
// Destroys it (sub-command 6 of "PIM_GET_PIMMAIN").
void CloseConnectProgressWindow();

// The title bar's web panel (shows an address); null until the main
// frame's title bar installs it.
typedef void (*TitleWebPageFn)(LPCSTR lpszUrl);
extern TitleWebPageFn g_pfnShowTitleWebPage;
// The shell's bars follow each main-menu command the page frame takes (the
// title bar's current command, the status window's layout); null until the
// shell installs it.
typedef void (*MainMenuCommandSeenFn)(UINT nID);
extern MainMenuCommandSeenFn g_pfnMainMenuCommandSeen;
// The logged-in user's name, put into the title bar's web address.
extern CString g_strLoginUserName;
// The main window the start-up (sub-command 0) found; null before.
HWND GetStartupMainWindow();
// Whether the first sub-command 103 of the run armed the frame timers (8
// update check, 9 alarm start, 10 pushed-file requests); tests reset it.
BOOL AreLoginTimersArmed();
void ResetLoginTimersArmed();


class CKqChildFrame : public CMDIChildWnd, public CPimMain, public CFrameLinkSink, public DockBarHost
{
    DECLARE_DYNCREATE(CKqChildFrame)
public:
    CKqChildFrame();
    virtual ~CKqChildFrame();

    // --- page definition -------------------------------------------------
    // Name from the frame's page type (a system page), the type, then the
    // stored definition of that name, into define.
    void GetPageDefine(CPageDefine& define);
    // Copies the definition into the frame and registers its name; with
    // bTitle the frame's title (not its window text) becomes the page name.
    void SetPageDefine(const CPageDefine& define, BOOL bTitle);
    const CPageDefine& GetPageDefineRef() const { return m_pageDefine; }
    long GetPageType() const { return m_nPageType; }
    // Whether the frame is a split child frame (one pane of a split page);
    // a plain page frame is not.
    virtual BOOL IsSplitFrame() const { return FALSE; }

    // --- views and commands ----------------------------------------------
    // Makes the view the frame's current pane (remembered, active, focused).
    void ActivatePageView(CView* pView);
    // Runs a view command: the command the pointer names (null: nothing)
    // with the argument as its data, sent as WM_COMMAND to the active view
    // and then offered to the frame's command routing. 1 when taken.
    virtual int RunViewCommand(const UINT* pCommand, int nReserved1, int nReserved2, void* pArgument);
    // True while the program closes or when more than one page frame is open.
    BOOL CanClose();
    // Ctrl+Alt+Shift+Enter on the main frame: the page-setup mode toggles
    // (ToggleAutoPageSetup on the main frame's switches).
    void TogglePageSetupMode();
    // Called before a document close destroys the frame; 0 here.
    virtual int PrepareClose();
    // The main frame's page menu and toolbar for this page; nothing here.
    virtual void UpdateMainFrameBars();
    // The frame's document (the first view's), cached.
    virtual CDocument* GetActiveDocument();

    // --- program start ---------------------------------------------------
    // On the first call in the program: the six connection entries (notify
    // window: the main window), InitProgramDataOnce, the connection timers,
    // then the start-up of the main window ("PIM_GET_PIMMAIN" sub-command 0
    // sent to this frame). Later calls do nothing. TRUE on the first call.
    BOOL StartConnectionsOnce();
    // The program's one-time data initialisation, run by the first
    // StartConnectionsOnce before the connection timers start, in this
    // order: the pinyin initials, the block and former-names tables, the
    // formula data sources' main window, the local link ("行情站点信息",
    // "Socket/Http/Https"), the local stock lists, the block stocks, the
    // snapshot files of the market tables, the finance and ex-rights files
    // from their places, the list of market texts. The program's page frame
    // adds the objects of the libraries above.
    virtual void InitProgramDataOnce();

    // --- CPimMain --------------------------------------------------------
    virtual CWnd* GetFrameWnd();
    virtual CWnd* GetActiveView();
    // The security after (before) the code in its sub-market, in the
    // market table's order, wrapping at the ends and passing over empty
    // entries; null when the code is unknown or no other entry has a code.
    virtual StockEntry* GetNextStock(LPCSTR lpszCode, WORD wMarketType, int nFlags);
    virtual StockEntry* GetPrevStock(LPCSTR lpszCode, WORD wMarketType, int nFlags);
    // Requests of the chart and page code leave through the link road
    // (SendLinkRequest); 1 when handed on from the UI thread.
    virtual int SendPacket(const void* pPacket, int nLength, int nFlags, int nServerKind);
    // An information request (of the web dialog, the special page, the
    // charts) sent with flags 4 to the server its packet names (0 when it
    // names none); 0 for a packet shorter than its head or over 64 KB.
    int OnInfoDataRequest(const void* pPacket, int nLength, int nIgnored);

    // Commands the charts hand up (KqChildFrameChartCommands.cpp): a pane's
    // formula commands with its line record (28720 用法注释, 28721 调整参数,
    // 28723 修改公式, 28735 快速新建) open the formula library's window for
    // the formula (a name marked "-公式未定义" taken without the mark), 28719
    // answers 1 for a known formula; 3344 answers 1; any other command
    // without a record runs as a main command (0). 0 for an unknown formula.
    virtual int RunPageCommand(UINT nCommand, WPARAM wParam, LPARAM lParam);
    // The formula commands while the formula library is there; 3344.
    virtual BOOL CanRunPageCommand(UINT nCommand);

    // --- answers ----------------------------------------------------------
    // Link events; a data event first shows its transfer share.
    virtual int OnMarketLinkEvent(WPARAM wParam, CommEventRecord* pRecord);
    // The share received of an answer from a server (not the local link,
    // types 0x0100-0x8FFF, a total): on the progress window's bar (not for
    // 0x0A02, and not for quote answers of 512 bytes or less while the
    // window waits for quotes), else as the tray's transfer level.
    void ShowTransferProgress(const CommEventRecord& record);
    // The fan-out of one answer: the frame's views, the price-alarm list
    // while it is active, the free-standing information browser, then
    // every registered listener, with "PIM Comm Data". Those that take the
    // parts of a packet together (ICommDataBatchListener) get them when the
    // packet's bytes end (during a link event), else at once: the views of
    // the active document then, before the others.
    virtual void DistributeAnswer(const CommEventRecord& answer);
    // The fan-out of a run of answers of one link event, as DistributeAnswer
    // of each in order. While every taker of the frame's answers takes the
    // parts of a packet together (views, listeners, the price-alarm list or
    // one not active, the information browser or none), the run is held for
    // them at once.
    virtual void DistributeAnswerRun(const CommEventRecord* pParts, int nParts);
    // Short server notices: 0x0104 shows its text in the prompt; 0x010E
    // (a link to be moved to another server) is posted to the frame as
    // sub-command 105 of "PIM_GET_PIMMAIN"; others are ignored.
    virtual void OnServerNotice(const BYTE* pNotice, const CommEventRecord& answer);
    // Storage of a received answer through the local link (pushed files
    // and data answers); the local link's result, 0 when nothing stored.
    virtual int OnPushedFile(const BYTE* pAnswer, int nSize, long lValue);
    // TRUE when the answer came on the program's local link.
    static BOOL IsLocalLinkAnswer(const CommEventRecord& answer);
    // Sub-command 105: a server-switch record that OnServerNotice posted
    // (any other pointer is not touched: FALSE). Moves the link to the
    // server of its kind in Communication.ini with that address and port;
    // an address the site does not list is logged and ignored. The record
    // is freed.
    BOOL SwitchServerOfNotice(LPARAM lParam);

    // --- login ------------------------------------------------------------
    // Sub-command 112: the result of a login job this frame handed to the
    // login-answer worker (any other pointer: FALSE, nothing touched). Shows
    // "<server>:连接成功" for the link, posts sub-command 103 with the link
    // id in the high word and the status flags in the low word, frees the job.
    BOOL ApplyLoginResult(LPARAM lParam);
    // Sub-command 103: the start-up requests of the links whose bits are
    // set in the low five bits (0x01 quotes 0x102, 0x02 0x107, 0x04 0x10A,
    // 0x08 0x108, 0x10 0x109), or without any of them of the link in the
    // high word; the title bar's web address ([WebButton] Url of
    // TopTitleButton.cfg, "%username%" replaced); and on the first call of
    // the run the timers: 8 after 30 s unless the update worker runs, 9
    // after 3 s with [选项] 预警开关 of FilterMenu.cfg, 10 every
    // [选项] 定时请求间隔 seconds when positive.
    void OnAfterLogin(LPARAM lFlags);
    // Sub-command 0: the main window is kept for the formula data sources;
    // without one, a run-log line. 1.
    LRESULT OnMainWindowStartup();
    // Sub-commands 2 (bFull: with the report-information request first)
    // and 102: the index strip's requests and the page's gathered requests
    // submitted as one batch.
    void RefreshPageRequests(BOOL bFull);
    // Sub-command 100: the index strip's requests with the pages' gathered
    // requests, submitted with serial 0; nothing when the strip asks none.
    void SendInitRequests();
    // Timer 10: the scrolling-news and prompt files asked for again, through
    // the background link window when there is one.
    void RequestPushedFiles();
    // Sends the start-up batch of a link (258 quotes, 264 futures, 267
    // information, 265 foreign exchange, 263 Hong Kong, 266 overseas) when
    // that link is connected; the number of packets handed on.
    int RequestInitData(int nShowProgress, int nInitKind);
    // The batch, each packet with the server kind stamped (new[]): for the
    // quote link the report-information request (0x0502); the watched
    // stocks while the news ticker exists; the link's 28-byte start packet
    // (0x0103, not for 267); from the settings server the archive requests
    // 0x0806, 0x0803 and 0x0801 with the dates of the local copies (0 with
    // nMode STARTUP_MODE_FORCED or without the file); the market list
    // request (0x0101); the index strip's 0x0A02 requests. Returns the
    // number in the array.
    int BuildStartupRequests(int nIndex, int nInitKind, CPtrArray& packets, CDWordArray& lengths, int nMode = 0);
    // TRUE for the link of the site's main server, which serves the
    // client's settings files and archives.
    static BOOL ServesSettingsFiles(int nInitKind);

    // --- communication settings ----------------------------------------
    // The quote link's settings dialog (nothing without a quote link): the
    // timers stop and the server states clear while it runs; confirmed,
    // the links reconnect with the new settings; cancelled, the timers run
    // again only while the quote link is up.
    virtual void OnCommSettings();
    virtual void InvokeCommSettings();
    // Stops every connection timer and disconnects every link.
    virtual void DisconnectAll();
    // 29933: the quote link's library option 5 with the link's handle and
    // the local link's; "与服务器的连接已断开" without the library.
    void SetQuoteLinkOption();
    // 30055: the information site's download component runs an item of
    // flag word 0x800000 owned by this frame.
    void RunInfoSiteItem();
    // Clears *pOut; 0: the page's view host lays its page out through the
    // splitter and answers no layout query of its own.
    virtual int QueryLayout(int a, int b, short* pOut, int c, int d, int e, int f);
    // Disconnects a link that has a handle; errors are swallowed.
    void DisconnectLink(CCommConnection* pLink);
    // For a link without a handle: with bAskSettings the settings dialog
    // first (cancelled: nothing); then the link connects, and a failed
    // connect forgets the handle and shows the links as lost.
    void ReconnectIfIdle(BOOL bAskSettings, CCommConnection* pLink);

    // --- keyboard wizard -------------------------------------------------
    // "Compile Drag Data": which frame and which page view take a wizard
    // choice (code 4096 security or number, 4101 block, 4104 page, 4105 and
    // 4115 information, 4113 report parameter, 4114 period shortcut ...);
    // the frame's own actions. The result goes back to the sender.
    virtual int OnWizardSelection(int nCode, DragDataParam* pChoice);
    // "DOWNLOAD_KQ_MESSAGE" (wParam the sub-code, lParam its argument): 0
    // reloads the finance file, 1 the ex-rights file, 2 rebuilds the block
    // pseudo-securities after the blocks changed (the keyboard wizard's list
    // and the block market's snapshot file follow), 4 reloads the former
    // names first. NULL for every code.
    virtual void* InstallHisFinanceData(int nCode, void* pArgument);
    // Applies a choice to the active page view: 0 when nothing was done,
    // non-zero when handled, -1 for a refused choice.
    virtual int ShowWizardChoice(int nCode, DragDataParam* pChoice);
    // 1 the frame handles the choice, 0 the active page view, 29797 the
    // drawing-toolbar command.
    int ClassifyWizardChoice(int nCode, DragDataParam* pChoice);
    // Wizard number 15: asks the information server (0x0502) for the
    // exchange's information entry of InfoTree.ini (上证信息 or 深证信息) of
    // the frame's current security.
    void SendExchangeInfoRequest();
    // The period shortcut ",D7", ",M15", ",S10" ...: technical analysis,
    // then the period command of the active page frame (of the main frame
    // that holds this one).
    void RunPeriodShortcut(const DragDataParam* pChoice);
    // The frame's active page view, or null. While the right panel beside
    // the page is the active view (after a click in it), the page is the
    // frame's primary view (else the view the panel stands beside).
    CView* GetActivePageView();
    // The frame's data window, shared by its page views that do not work on
    // their own: made on first use by g_pfnMakeFrameDataWindow (a child
    // window of the frame) and kept until the frame goes; null without the
    // maker or the frame's window.
    CWnd* GetDataWindow();

    // --- main commands ---------------------------------------------------
    // The main command range 29794-30294: TRUE when the frame ran the
    // command or handed it to the active cut page.
    BOOL OnMainMenuCommand(UINT nID);
    // The active view when it is a cut page, else null.
    CView* GetActiveCutPage();
    // "Compile Update Data" (a, b): the page views the active cut page
    // lists (but itself) are refreshed, then the cut page; 0.
    virtual int NotifyPageViews(int a, int b);
    // Every page view of the active cut page is refreshed and the active
    // view repainted.
    virtual void RefreshAllPanes();
    // The page view (null: the active one) becomes the frame's current
    // pane; 0 and nothing else when it is no cut page. The flag is not used.
    int SelectPageView(CView* pView, BOOL bFlag);
    // 29844-29853: the period (index nID - 29843) as F8 to the cut page; a
    // table page first opens the technical-analysis page of its stock.
    void RunPeriodCommand(UINT nID);
    // 29925 forward (a second time: off), 29926 backward, 29928 off.
    // The ex-rights list of the active page's security: mode 0 the
    // modeless 高级复权 window, 1 the modal 财务/除权数据 window.
    void OpenExRightsList(int nMode);
    void SetExRightsMode(UINT nID);
    // 29997: the cut page's stock into the watch-list block, or out of it.
    void ToggleWatchList();
    // 29894: InitDat\ emptied, the links' start-up batches sent again.
    void ReinitialiseData();
    // The commands on the page views (KqChildFramePageCommands.cpp): the
    // trend commands (29858, 29937-29947), the report grid's automatic
    // paging (30027-30032), field chooser (30033), stock export (30064) and
    // the current stock taken out of the report and its block (30044),
    // splitting the page (30002, 30003), closing (29986) and zooming (30001)
    // its pane, the unit menu's inserts and unit zoom (29982-29985, 29987), the comparison page (29899) and the search page (30054).
    // FALSE for other commands.
    BOOL RunPageViewCommand(UINT nID);
    // The commands RunPageViewCommand runs.
    static BOOL IsPageViewCommand(UINT nID);
    // Whether a main command (29794-30294) that no message map entry takes
    // does something now: the frame's own commands whose windows, dialogs
    // and libraries exist, and the page commands the page views run. The
    // others stay grey in menus and bars until they are built.
    BOOL HasMainCommandAction(UINT nID);
    // The menu state of the main commands that no message map entry takes:
    // enabled as HasMainCommandAction says, then the state rules (断开连接
    // only with a connected link, 个股资料 not on a Shanghai or Shenzhen
    // index, 全屏显示's text, 返回 on a menu page); 29797 is the main
    // frame's. TRUE when the item was set.
    BOOL OnUpdateMainMenuCommand(CCmdUI* pCmdUI);
    // 29974 (右边信息栏) on a cut page: option 0x80 (and 0x20000000 with it)
    // toggles, and the right panel is shown when it is now on, else hidden;
    // with a right bar the new state is the bar's other one (as the entry's
    // text says), whatever the option said.
    void ToggleRightInfoPanel();
    // 29798 (跑马灯): with the ticker window and the status dock bar, the
    // ticker is shown when hidden and hidden when shown, the status bar laid
    // out again and [system] 滚动条是否显示 written (5 shown, 0 hidden).
    void ToggleNewsTicker();
    // The right panel of the page (KqChildFrameRightPanel.cpp): mode 0
    // hides it, 1 shows it (both remembered), 2 applies the remembered
    // state; a panel already so is left alone. The right dock bar when the
    // frame has one, else column 1 of the page's two-column splitter (200
    // pixels shown, 0 hidden).
    void ShowRightPanel(int nMode);
    // The page definition's own context menu (its menu id; the first popup
    // of that menu, without 26151) at the cursor, the frame taking the
    // choice (KqChildFramePageMenu.cpp). 0 when the page has none.
    int ShowPageContextMenu();
    // The frame's right dock bar (kind 4096) while its window exists.
    CControlBar* GetRightDockBar();
    // The system settings sheet "系统设置" on the start page (a page index
    // below the page count, else a page's resource id, else the first
    // page); its modal result, IDCANCEL while the settings library is not
    // installed.
    int ShowSystemSettings(int nStartPage);
    // --- page types (KqChildFramePageTypes.cpp) ---------------------------
    // The page-type commands the frame runs itself: 27190 (the stock pool),
    // 26227 (nothing), the block commands 26257-26262 and 26565-26575, and
    // 27331, 27191, 27189 and 27220 (the ranking items' editor) while the
    // library of their window is installed.
    BOOL IsFramePageTypeCommand(UINT nID);
    // The menu state rules of the page types on a cut page: 26233 grey on
    // a block, 26263 gives its place to the categories' block lists of
    // block.def (from 26265), 27332 checked while the report grid shows the
    // big quote font, 27321-27331 radio on the menu page of their value,
    // 27818-27868 checked on a kind-15 page for the last page type given.
    // FALSE for the others (the framework's default).
    BOOL OnUpdatePageTypeCommand(CCmdUI* pCmdUI);
    // Runs one of those; FALSE for any other command.
    BOOL RunFramePageTypeCommand(UINT nID);
    // A page type (26201-28401) that the active page cannot take (no cut
    // page, or an information page): the quote board opens and its page
    // takes it. FALSE when the frame's own page takes it.
    BOOL RunPageTypeOnQuoteBoard(UINT nID);
    // 27190: the request 0x0408 for "系统股票池" (requester 27190) through
    // the active frame; then the pool's block page opens (code 0x1005).
    void RequestStockPool();
    // 26258-26262: the common block of that number (section 常用板块 of
    // UsrDefblock.def, then of block.def); 26566-26575: the block of that
    // command in the categories' menu of block.def numbered from 26566. The
    // block takes the selection of the active page (the quote board's when
    // this frame has no cut page); 26257, 26565 and numbers beyond the
    // lists do nothing.
    void AddSelectionToBlock(UINT nID);
    // 41223-41437, the block lists of the menus: choosing one does nothing
    // here. Update: 41223, 41224 and 41225 in a menu give their place to
    // the block lists of Block\block.1, block.2 and block.3 (counted from
    // 41237) when those hold blocks. FALSE for other commands.
    static BOOL IsBlockListCommand(UINT nID);
    BOOL OnUpdateBlockListCommand(CCmdUI* pCmdUI);
    // 30066 (从文件导入...): the stocks of a text file the user chooses
    // added to the block (empty: "自选股"; a table page showing a block:
    // that block). The number of stocks found.
    int ImportBlockFromText(CString strBlock);
    // The import of one file: "导入板块失败, 请重试!" when it cannot be
    // read; the stocks of its lines that the stock tables know are added
    // to the block, in file order. The number added to the list.
    int ImportBlockFile(const CString& strBlock, const CString& strPath);
    // 29899: the comparison page opened for the active cut page's security
    // (36 for an index, else 105) with its stock list, activated and
    // reloaded. The new frame, null when none opened.
    CKqChildFrame* OpenComparePage();
    // 27192: the default page opened by name; the active frame's page is
    // laid out again, its report strip back on the first tab, and reloads.
    // FALSE when the page could not be opened.
    BOOL OpenDefaultPageByName();
    // 28508 (资讯树): the main frame's information-tree bar shown when
    // hidden (made when missing) and hidden when shown; shown, it brings its
    // information page forward and is asked to open the current item.
    BOOL ToggleInfoTreeBar();
    // Whether the main frame's information-tree bar shows.
    BOOL IsInfoTreeBarShown();

    // --- price alarms (KqChildFrameAlarm.cpp) ---------------------------
    // "Compile Data" codes 40 (alarms on/off, written to [选项] 预警开关), 41
    // (the alarm list, shown for lParam 1 or with the popup switch), 42 (the
    // settings sheet, parent lParam or this frame), 43 (the watched stocks'
    // requests 0x0A03 and 0x0201 with the page's gathered requests, one
    // batch): TRUE and lResult for these codes.
    BOOL OnAlarmFrameCode(WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    void RequestAlarmStocks();
    afx_msg void OnAlarmCommand(UINT nID);
    afx_msg void OnUpdateAlarmSwitch(CCmdUI* pCmdUI);
    // The block dialogs' commands (KqChildFrameBlocks.cpp): FALSE lets the
    // command go on when the block dialogs are not installed.
    afx_msg BOOL OnBlockCommand(UINT nID);

    // --- market boards (KqChildFrameMarketBoards.cpp) ----------------------
    // 28752-28792: 沪深排名 (28768), 香港股市 (28769), 国内期货 (28770),
    // 国际市场 (28771), 外汇市场 (28772) and 股指期货 (28790) send the
    // command of one sub-market of their market's table (the sub-market's
    // quote board) to the frame, the active cut page's record losing its
    // twelve extra values first; a missing table or too few sub-markets
    // write "出错了" to the run log. 28773/28774 post the zoom keys to a
    // chart page, 28775-28777 pop up their indicator group; 28901 opens the
    // settings sheet at its outside programs. The other commands of the
    // range do nothing.
    afx_msg void OnAnalysisCommand(UINT nID);

    // --- market popups (KqChildFrameMarketPopups.cpp) ----------------------
    // 28763-28767 in a menu: their popup (the item's own, or the one the
    // placeholder stands first in) lists the sub-markets of the market
    // class, and again at each later walk over the filled popup. FALSE for
    // other commands and popups.
    BOOL FillClassificationPopup(CCmdUI* pCmdUI);
    // 30036 the futures menu, 30037 the market menus, and the popups of
    // 30047 (the ranking items), 30048 and 30049 (the comprehensive rankings
    // of Shanghai and Shenzhen, of Hong Kong); 30049 as an item of its own
    // is enabled while Hong Kong has sub-markets. FALSE for other commands.
    BOOL FillMarketPopup(CCmdUI* pCmdUI);
    // Whether the Hong Kong tables name a sub-market.
    BOOL HasHkSubMarkets();
    // 30049: the Hong Kong sub-markets at the cursor; the chosen one's
    // quote board opens.
    void PopUpHkSubMarkets();
    // 40822: the Hong Kong index list (market 0x2300) in place of the
    // menu's items, ids 40831 and up ("无" without a security); the menu is
    // left alone while the list cannot be read.
    afx_msg void OnUpdateHkIndexList(CCmdUI* pCmdUI);
    // 40831-40930: the security of that item opens ("Compile Drag Data" 4096).
    afx_msg void OnHkIndexCommand(UINT nID);

    // --- lists and indicator groups (KqChildFrameFrameLists.cpp) -----------
    // 28775-28777: the group's indicators of Setting\TechList.ini (key: the
    // text, value: the formula) in a popup at the cursor; the chosen one goes
    // to technical analysis of the current page's security.
    void RunIndicatorGroup(UINT nID);
    // The indicator onto a chart: with bOpenChart the current page's
    // security first opens in technical analysis; then the formula goes to
    // the active page frame ("Compile Drag Data" 0x1002).
    void PutIndicatorOnChart(CExpression* pFormula, BOOL bOpenChart);
    // 28773/28774: VK_DOWN or VK_UP posted to a chart page of kind 96 or 105
    // (its record's page code), the pages that take the keys.
    BOOL TakesZoomKeys();
    void SendZoomKey(UINT nID);
    // 29251 the information-tree bar shown or hidden (checked while shown);
    // 29252 the period popup (menu 26033, 180分钟线 only for foreign
    // exchange) at the cursor; 29253-29257 the 特殊指标 entries 红绿灯,
    // 红白圈, 通道线, 薛斯通道 and 彩虹线 of the formula table onto the
    // active page's chart ("Compile Drag Data" 0x1002), from a page without
    // a chart (the board) onto the chart of its current security as the
    // indicator groups do; grey while the table lacks them.
    afx_msg void OnSideCommand(UINT nID);
    afx_msg void OnUpdateSideCommand(CCmdUI* pCmdUI);
    void PopUpPeriods();
    // 28794 主页: the address of string 26111 opened by the shell.
    afx_msg void OnHomePage();
    // 29116-29156: the n-th stored user page shown in the main menu opens.
    afx_msg void OnUserPageCommand(UINT nID);
    // 29115-29156: the list of those pages ("%i、%s\t%s": number, name,
    // hot key) in place of the list's items; without a page the place and
    // the separator after it go.
    afx_msg void OnUpdateUserPageList(CCmdUI* pCmdUI);
    // 29158-29178: the n-th open page frame of the page-name registry is
    // activated and reloads its page data.
    afx_msg void OnPageWindowCommand(UINT nID);
    // 29157-29178: one item per open page frame ("%i、[%s]%s" with the two
    // halves of a title with "-", else "%i、%s" with the page name), the
    // active frame's checked.
    afx_msg void OnUpdatePageWindowList(CCmdUI* pCmdUI);
    // An item's text: "%i、[%s]%s" with the two halves of a title with "-",
    // else "%i、%s" with the page name.
    static CString PageWindowItemText(int nNumber, const CString& strTitle, const CString& strName);
    // The information menu's entries 28514-28690 (InfoTree.ini entry
    // InfoMenuEntryOfCommand(id); 28574-28586 the profile's link sections,
    // 28585 the settings sheet, which no entry takes), the custom menu's (its entry id -
    // CUSTOM_MENU_FIRST_COMMAND) and, as -71 to -76, the wizard shortcuts
    // to the entries 上证信息 .. 紧急公告 ("无此信息!" when missing).
    afx_msg void OnInfoMenuCommand(UINT nID);
    // The update of 28513-28691: 外部超连接设置 (28574) and 外部委托设置
    // (28580) in a menu give their place to the keys of their profile
    // section (ids 28575 and 28581 up, four at most), at the end of the
    // popup.
    afx_msg void OnUpdateInfoMenuCommand(CCmdUI* pCmdUI);
    // Menu items 41237-41437 of the menu library's records open the page
    // their text names ("Compile Drag Data" 0x1005); others are ignored.
    afx_msg LRESULT OnAllMenuMsg(WPARAM wParam, LPARAM lParam);
    // "PIM_DOWNLOADDATA_Other_MSG" and "CKqStatusBarMsgWnd_Send_Parent".
    afx_msg LRESULT OnDownloadDataOther(WPARAM wParam, LPARAM lParam);
    // "PIM_ZiXun_Data_Request" (wParam the size, lParam the packet):
    // OnInfoDataRequest; answers 0.
    afx_msg LRESULT OnZiXunDataRequest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAcceptedMessage(WPARAM wParam, LPARAM lParam);
    // "PIM_DOWNLOADDATA_MSG": wParam 2 the progress of a data job in the
    // shared progress window (0 opens it with "准备..." and answers the
    // job's continue flag, 1 "进行中...", 2 "终止..." and closes it, 4 and 5
    // "进行中: current / total" and the bar) and, with state 9, the
    // downloaded Setup.EXE when it matches the digest in the record's text
    // (RunDownloadedSetup); 4 and 5 start the data worker on an import or
    // export record, 10 on a file list record; 8 shows the text in the
    // prompt window; 9 sends the update check 30016; 6 and 7 do nothing.
    afx_msg LRESULT OnDownloadDataMsg(WPARAM wParam, LPARAM lParam);
    // 30449: the information link 网上帮助 of InfoTree.ini, else the one
    // [system] 网上帮助 of the profile names, else the client's own help
    // page, opened as an information link.
    afx_msg void OnOnlineHelp();
    CString FindOnlineHelpLink();
    // 30448 帮助主题: Setting\help.chm opened; without it the question
    // "帮助文件不存在，是否下载？" and, on Yes with a connected link, its
    // request and a wait window until it comes (else the warning that the
    // server is not connected).
    afx_msg void OnHelpTopics();
    // 网上帮助 (30449) in a menu reads as [system] 网上帮助 of the profile
    // names it (indented by two blanks before a Chinese name, else three).
    afx_msg void OnUpdateOnlineHelp(CCmdUI* pCmdUI);
    // 57669 上下文相关帮助: the what's-this mode switched; switched on with
    // Shift held, the report grid (else the page) under the cursor explains
    // itself at once.
    afx_msg void OnContextHelp();
    // The menu item of 57669 carries a check mark while the mode is on.
    afx_msg void OnUpdateContextHelp(CCmdUI* pCmdUI);
    // 57606-57609 (printing): grey on a multi-chart or menu page; on other
    // page views as their print handlers say; untouched without a page.
    afx_msg void OnUpdatePrint(CCmdUI* pCmdUI);
    // 30450: the forum link of InfoTree.ini, else the client's own forum
    // page, opened with the shell when it is a web address or a file.
    afx_msg void OnForum();
    // 28793 发送反馈意见: the feedback dialog (grey while none is installed).
    afx_msg void OnSendFeedback();
    afx_msg void OnUpdateSendFeedback(CCmdUI* pCmdUI);
    // 29934: the icon tool (grey while none is installed).
    afx_msg void OnChangeIcon();
    afx_msg void OnUpdateChangeIcon(CCmdUI* pCmdUI);
    // 26106: writes Setting\HqVersion.dat (MakeVersionList) and says where.
    afx_msg void OnMakeVersionList();
    void RunInfoMenuCommand(int nId);
    // Opens an information link "target;type;..." of the section's key:
    // "EXE"/"Extern" programs inside the client folder (then the entry's
    // request), types 1, 2 and 5 as "Compile Drag Data" 4105 (4115 for 5)
    // to the active frame with the placeholders filled, type 3 as 4105 and
    // the entry's request; anything else asks the information server.
    void OpenInfoLink(CString strValue, CString strSection, CString strKey);
    // A "xiadan" link's trading program (name, type, path, parameters, kind
    // text, folder, number): a path without a drive or folder is placed
    // under the client folder; only programs inside the client folder run.
    // FALSE when nothing was started.
    BOOL RunTradingLink(const CStringArray& fields);
    // The information page (28491) that shows the web pages of a security:
    // found, else opened; null when there is none.
    virtual CKqChildFrame* FindStockInfoPageFrame();
    // The link target with the login's user id and password and the active
    // view's security code filled in.
    CString FillLinkTarget(const CString& strTarget);
    // The information server's request (0x0502) of a settings entry, sent
    // through the active frame; a non-zero requester replaces this frame's.
    void SendInfoEntryRequest(const CString& strSection, const CString& strKey, LPCSTR lpszFile, long lRequester);
    // --- service links and information tools (KqChildFrameServiceLinks.cpp)
    // Opens a service link "target;type;...": types 1 to 5 as "Compile Drag
    // Data" 4105 to the active frame (placeholders filled); "express" on a
    // page showing a security: technical analysis, then "Tech" adds the
    // formula found (4099), "Select" hands it to the formula manager, no
    // third field opens the manager; "info" shows the real-time commentary
    // favourites of the folder of the target; anything else asks the
    // information server (ServiceTree.ini). No ";": nothing.
    void OpenServiceLink(CString strValue, CString strSection, CString strKey);
    // 41122-41222: ServiceTree.ini entry id - 41122 ("无此信息!" when missing).
    afx_msg void OnServiceMenuCommand(UINT nID);
    // 28694 the information sending dialog; 28696 网上F10: a pop-up of the
    // entries of the InfoTree.ini sections named 网上个股资料 at the cursor,
    // the chosen one opened as an information link of that section; grey
    // while those sections hold no entry (the pop-up would be empty).
    afx_msg void OnInfoToolCommand(UINT nID);
    // 28490 浏览器 and, on a cut page, 28497 (论坛资讯浏览: the blank split
    // page of that type), 28500 (the trading bar), 28502, 28509, 28510
    // (资讯收藏夹), 28512 (实时解盘) and 28503-28505 (聊天精灵).
    afx_msg void OnInfoPageCommand(UINT nID);
    BOOL RunInfoPageCommand(UINT nID);
    // The built ones of 28490-28512 and 28692-28712 are enabled, the others grey.
    afx_msg void OnUpdateInfoPageCommand(CCmdUI* pCmdUI);
    // The market boards are enabled while their market's table exists; the
    // other commands of the range stay grey.
    afx_msg void OnUpdateAnalysisCommand(CCmdUI* pCmdUI);
    // The sub-market command a market board opens; -1 with the reason in
    // ppszFailure (null when the command is no market board).
    static long MarketBoardSubCommand(UINT nID, LPCSTR* ppszFailure);

    // --- page data (KqChildFrameReload.cpp) ------------------------------
    // The requests of the page's views for a cycle (nIndex -1: the current
    // request index): on a split page the panes in order (the top view when
    // it has none), else the top page view and the view linked to it. The
    // views' packets and lengths are appended to the arrays, their stocks
    // to pStocks when given. The number of packets in the array.
    // The requests of one page view for the cycle, appended the same way.
    int GatherViewRequests(CWnd* pView, BYTE cIndex, CPtrArray& packets, CDWordArray& lengths, CPtrArray* pStocks);
    // A view given as pSkip is left out (its requests are in the batch
    // already).
    virtual int GatherPageRequests(CPtrArray& packets, CDWordArray& lengths, int nIndex, CPtrArray* pStocks,
                                   CWnd* pSkip = NULL);
    // The page asks its data again (nothing while requests are switched
    // off): a split page's active cut page reloads its stock, or without
    // one the panes' requests go out as one cycle; any other page's top
    // view reloads.
    virtual void ReloadPageData();
    // Sub-command 4: the report grid of the active page frame's active cut
    // page resets its columns with the value; 1 when there was a grid.
    int ResetActiveGridColumns(int nValue);
    // The right panel's page view: the view of the right dock bar when the
    // frame has one, else the view linked to the page's top view; null when
    // there is none.
    CView* GetRightPanelView();
    // The right panel view and the active cut page take their security
    // again (page-view notification 28704). 0.
    virtual int RefreshStockViews();
    // The state word of the page's top view (0 without one).
    int GetPageViewState();
    // Every page view of the page: the top view, the panes of its split
    // tree, and the views linked to these; each once.
    void GetPageViews(CPtrArray& views);
    // The market tables grew: every view of the page that could not show
    // its security shows it now and asks for its data. The number of views
    // that took their security.
    int RetakePageStocks();
    // A user-service table answer (0x0C0A): the open grade wizard gets it;
    // one that this frame asked for posts sub-command 110 to the frame.
    // TRUE when it was this frame's.
    BOOL OnUserServiceAnswer(const CommEventRecord& answer);
    // The left information page (Setting\<prefix>leftinfo.htm from the
    // templates), InfoTree.ini [_系统信息_] and the service tables rebuilt
    // from a service table (KqChildFrameLeftInfo.cpp); nothing without an
    // answer, nothing more for the version "-1". Columns added for missing
    // ones go into the caller's table.
    void BuildLeftInfoPage(CMapStringToOb* pTable, const CommEventRecord* pAnswer);

    // --- notifications (KqChildFrameNotify.cpp) ---------------------------
    // "Compile Data" codes of the progress windows (13, 14, 17, 18, 36, 72),
    // the alarm hits and sound (27, 28, 29), window registration (22), the
    // keyboard wizard for a dialog's key (23) and
    // the data services (19, 39, 68, 69, 0x10001-0x10008: among them 0x10004
    // the local bars of a data request record and 0x10007 the live quote
    // record of a code): TRUE and lResult for these codes.
    BOOL OnFrameNotifyCode(WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    // Block statistics (10 the block list, 11 the start of a block, 12 the
    // cleanup, 15 a security's results) and the exchange calculation (66):
    // TRUE and lResult for these codes (KqChildFrameStatistics.cpp).
    BOOL OnStatisticsFrameCode(WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    // Code 13: "板块统计..." (100 and more) or "单股计算..." at the percent.
    void ShowStatisticsProgress(int nValue);
    // Code 27: the engine's answer steers sound and notice; answer & 8.
    LRESULT OnAlarmHit(const class AlarmTime* pHit);
    // --- frame-level answers (KqChildFrameFrameAnswers.cpp) ----------------
    // Finance (0x0801), ex-rights (0x0803), stock status (0x0105), block
    // (0x0408) and formula (0x0708) files, finance and ex-rights archives
    // (0x0811, 0x0813), read within the received bytes.
    void OnFrameDataAnswer(const CommEventRecord& answer);
    // Whether OnFrameDataAnswer takes answers of the type.
    static bool IsFrameDataAnswerType(WORD wType);
    // An information index answer (0x0502) of the current request index:
    // its items are shown in the free-standing information browser.
    void OnInfoIndexAnswer(const CommEventRecord& answer);
    // 0x0105: a found stock whose stored values both differ takes A and B;
    // any change tells the stock list. 1.
    int ApplyStockStatus(const CommEventRecord& answer);
    // 0x0408 from 0x6A36: Block\<name>.BLK, then the block shown through
    // "Compile Drag Data" 4101. FALSE for a name that is not plain.
    BOOL SaveReceivedBlockFile(const CommEventRecord& answer);
    // 0x0708 into ExternDll\: ".fun" to the formula manager and removed;
    // other data files split around the answer's head; no program files.
    BOOL SaveReceivedFormulaFile(const CommEventRecord& answer);
    // 0x0808: the settings package of the answer's folder kind is written
    // to Setting\, unpacked into that kind's folder and, only then, its
    // version (the count field) becomes [LastUpdated] <package>. FALSE for
    // a name that is not the package of its kind, the ExternDll\ package
    // (no program files reach that folder), or a failed step.
    BOOL SaveReceivedPackage(const CommEventRecord& answer);

    // Relay handlers: the main frame sends its registered messages here.
    // Public so that the main frame's tests can reach them.
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompileUpdateData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetPimMain(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDownloadKq(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPassToActiveView(WPARAM wParam, LPARAM lParam);

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // Complete answers go to every view of the frame with "PIM Comm Data".
    virtual void OnLinkAnswer(CommThreadData* pEntry, const CommEventRecord& answer);
    // A run of a packet's answers: those that the frame only hands on go
    // to DistributeAnswerRun in runs; an answer the frame takes itself (or
    // stores, or that a progress window counts) goes to OnLinkAnswer alone.
    virtual void OnLinkAnswerRun(CommThreadData* pEntry, const CommEventRecord* pParts, int nParts);
    // Hands the parts held for the views, then those held for the
    // listeners, that take them together.
    virtual void OnLinkAnswersEnd();
    // The parts held for the views in runs of one wParam: where each run
    // ends in the parts, and the wParam its answers carry to the views.
    struct ViewPartRun
    {
        int nEnd;
        WPARAM wParam;
    };
    // The parts, run by run, to the active document's views that take
    // them together.
    void HandPartsToViews(const CommEventRecord* pParts, const ViewPartRun* pRuns, int nRuns);
    // Notes that the answers last added to the views' parts carry wParam.
    void NoteViewPartRun(WPARAM wParam);
    // Gives the listeners a list of their own of the parts held for them
    // (see m_bListenersTakeViewParts).
    void SeparateListenerParts();
    // What the frame does with an answer besides handing it on, as it
    // stands for a run (see OnLinkAnswerRun).
    struct AnswerRoadState
    {
        bool bProgressCounts;   // a progress window counts complete answers
        bool bAccountHook;      // password-change answers are taken
        bool bStoresFiles;      // the local link may store file answers
    };
    AnswerRoadState CurrentAnswerRoad() const;
    // Whether the frame does nothing with the answer but hand it on.
    bool IsHandedOnOnly(const CommEventRecord& answer, const AnswerRoadState& road) const;
    // Whether some taker of the frame's answers takes them one at a time
    // (then a run is handed on answer by answer).
    bool HasSingleAnswerTakers();
    // An accepted login with a settings text goes to the login-answer worker.
    virtual void OnLoginAccepted(CommThreadData* pEntry, const BYTE* pAnswer, int nLength);
    // The connection progress window: made by the first connecting link,
    // given status texts, failures ("登陆失败,服务器...") and, while it
    // exists, the login's success ("<server>:连接成功").
    virtual void ShowWaitPrompt(CommThreadData* pEntry, LPCSTR lpszText);
    virtual void ShowWaitStatus(CommThreadData* pEntry, LPCSTR lpszText);
    virtual void ShowLoginFailure(CommThreadData* pEntry, LPCSTR lpszMessage);
    virtual void ShowConnectResult(LPCSTR lpszText);
    // Server notices (0x0104), login refusals and alarm notices: the
    // program's notice window (g_pfnShowNoticePrompt).
    virtual void ShowPrompt(LPCSTR lpszText);
    // After each complete answer: "<server>:初始化传输完成", and the window
    // closes when no link waits to connect (not for index-strip answers,
    // not while it is kept open or waits for quotes).
    virtual void OnAnswerComplete(CommThreadData* pEntry, WORD wType);

    // The close goes on only while the program exits or the frame may close
    // (so the user cannot close the last page: Ctrl+F4, the system menu).
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    // A typed character opens the keyboard wizard at the frame's bottom edge
    // (not Backspace, Tab, Enter, Esc, '*', '+', '-', '.', '/', nor with
    // Shift or Ctrl; with Alt it goes to the menu).
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnCommSettingsCommand();
    DECLARE_MESSAGE_MAP()

    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

private:
    void ReconnectWithNewSettings(CCommConnection* pLink);
    BOOL RunMainCommand(UINT nID);
    // 多股票组合 (29856): the page's record, current security and stock list
    // open the multi-window page in its securities layout; 多周期组合 (29857)
    // in its periods layout. The new frame, or null.
    CKqChildFrame* OpenSecuritiesPage(UINT nCommand);
    // 30062: the multi-window page (29856) in its securities layout for the
    // watch-list block "自选板块" (selection kind 0x300) with the page's
    // record and current security. The new frame, or null.
    CKqChildFrame* OpenWatchListPage();

public:
    long m_nPageType;          // the page type the frame shows
    long m_nSwitch;            // cleared by home and information-tree pages
    long m_nDefaultToolbarId;
    CPageDefine m_pageDefine;  // the frame's copy of its page definition
    CDocument* m_pPageDocument;
    CWnd* m_pRightDockBar;
    CView* m_pCreatedView;
    CView* m_pRememberedPane;
    int m_nRightPanelMode;     // ShowRightPanel's remembered choice (1 shown)
    UINT m_nLastPageTypeCommand;   // the last page-type command the frame took
    StockKey m_currentStockKey = {};   // the active cut page's security, kept while there is none
    CWnd* m_pDataWindow;       // owned, made by GetDataWindow
    // The answers of the link event being taken, held for the listeners
    // that take them together, and how deep link events nest.
    std::vector<CommEventRecord> m_listenerParts;
    int m_nLinkEventDepth = 0;
    // The same for the views that take them together, in runs of the
    // wParam the answers carry to the views.
    std::vector<CommEventRecord> m_viewParts;
    std::vector<ViewPartRun> m_viewPartRuns;
    // The listeners' parts are the views' while this is set (then
    // m_listenerParts is empty): a run held for both is held once.
    bool m_bListenersTakeViewParts = true;
    // While the views are handed parts that the listeners take after them,
    // those parts: the listeners' come first of all held for them, else NULL.
    const std::vector<CommEventRecord>* m_pListenerPartsAhead = NULL;
};

// Makes a page frame's data window (a child window of the frame); installed
// by the chart library with its data window, null until then.
typedef CWnd* (*MakeFrameDataWindowFn)(CKqChildFrame* pFrame);
extern MakeFrameDataWindowFn g_pfnMakeFrameDataWindow;


// The number of live page frames.
int CountPageFrames();
// The live page frames, in the order they were made.
void GetLivePageFrames(CPtrArray& frames);
// Sub-command of "PIM_GET_PIMMAIN" posted to the program's main window when
// the market-initialisation worker has built market tables: every page
// frame's views take their security again (RetakePageStocks).
enum { SUBCOMMAND_MARKET_TABLES_BUILT = 113 };
// Installed as the worker's hook by the program's data initialisation;
// posts that sub-command to the window (any thread).
void SetMarketTablesNoticeWindow(HWND hWnd);
void PostMarketTablesBuilt();
