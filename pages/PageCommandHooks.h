// What the page frame's main commands ask of its page views: the trend of
// the page's security, the report grid of a table page, the page's splits
// and panes, and a page switched to a record with a stock list. The page
// views live in the chart library above this one, which installs these
// operations; while an operation is null the frame treats the view as one
// that cannot do it.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"
#include "base/StockInfoRecord.h"
#include "base/IntervalStatData.h"

struct PageCommandHooks
{
    // The cut page shows the intraday trend of its security for a trend
    // command (29858, 29937-29947); 0 when nothing was shown.
    int (*pfnShowTrend)(CWnd* pView, UINT nCommand);
    // The report grid window of a table page, null for any other page.
    CWnd* (*pfnGetReportGrid)(CWnd* pView);
    // The table page's report grid fills its information-mark column (雷)
    // again for the rows of its current page; 0 without a grid.
    int (*pfnRefreshMarkerColumn)(CWnd* pView);
    // The table page's report grid pages automatically in the mode (-1 off,
    // 0 line up, 1 line down, 2 page up, 3 page down); 0 without a grid.
    int (*pfnSetAutoPageMode)(CWnd* pView, int nMode);
    // The table page's report grid writes its stocks to a text file the user
    // chooses; the grid's result, 0 without a grid.
    int (*pfnExportStocks)(CWnd* pView);
    // The table page's report grid takes its current stock out of its list
    // and out of the block it shows; the grid's result, 0 without a grid.
    int (*pfnRemoveCurrentStock)(CWnd* pView);
    // A page without split panes splits in two with a linked view in the new
    // pane (1 rows, 2 columns); 0 when it did not split.
    int (*pfnSplitPage)(CWnd* pView, int nKind);
    // The pane that holds the view is removed from its split; 0 when the
    // view is no pane of a split.
    int (*pfnClosePane)(CWnd* pView);
    // The unit menu on the analysis unit that holds the view: 左插入 (29982),
    // 右插入 (29984), 上插入 (29983) and 下插入 (29985) put a new empty unit
    // beside it, 放大/缩小单元 (29987) lets it fill its split or shows the
    // hidden pane again; 0 when the view lies in no unit that can.
    int (*pfnUnitCommand)(CWnd* pView, UINT nCommand);
    // What the unit menu can do there: UNIT_CAN_INSERT when a unit holds
    // the view and can take a unit beside it, UNIT_IN_SPLIT when that unit
    // is a pane of a split (it can close and zoom); 0 for neither.
    int (*pfnUnitState)(CWnd* pView);
    // 10%分时图坐标 (29881) in the frame's quote view (the active page view
    // when it is one, else the first of the frame's): its trend figure's
    // axis switches (bQueryOnly FALSE: 1 when switched) or tells whether it
    // is on (1) or off (0); -1 when the frame shows no trend figure.
    int (*pfnTenPercentAxis)(CWnd* pFrame, BOOL bQueryOnly);
    // Every page view that encloses the view gives its whole split area to
    // the pane holding the view; the number of splits changed.
    int (*pfnZoomPane)(CWnd* pView);
    // A copy of the page's stock list (the view host's) appended to the
    // array; the number appended.
    int (*pfnGetStockList)(CWnd* pView, CPtrArray& stocks);
    // The page's view host switches to the record (flags 1, 1), the page is
    // laid out in its whole client area and the host takes the record and
    // the stock list (null: none); 0 for a view that is no cut page.
    int (*pfnSwitchToRecord)(CWnd* pView, const StockInfoRecord* pRecord, CPtrArray* pStocks);
    // The multi-window page's top view shows the securities layout for the
    // record over the list (多股票组合); 0 for another view or no list.
    int (*pfnShowSecuritiesPage)(CWnd* pView, const StockInfoRecord* pRecord, CPtrArray* pStocks);
    // The same page in its periods layout (多周期组合) for the record's security.
    int (*pfnShowPeriodsPage)(CWnd* pView, const StockInfoRecord* pRecord);
    // The page is laid out in its whole client area; a report tab strip
    // selects its first tab and its table window hears of the change.
    void (*pfnResetPageLayout)(CWnd* pView);
    // The table page's report tab strip runs its operation on the selected
    // tab: the grid opens that tab's report again; 0 without a tab strip.
    int (*pfnRunSelectedTab)(CWnd* pView);
    // The menu page shows a level below its root (so 返回 has somewhere to
    // go); 0 at the root.
    int (*pfnIsMenuBelowRoot)(CWnd* pView);
    // 30040 导出文件: the page view's export (its file dialog, then the
    // file); 0 for a view that is no page view or when nothing was written.
    int (*pfnExportView)(CWnd* pView);
    // Whether the view's export writes something: a page view with a chart
    // page, or a table page whose grid is there.
    int (*pfnCanExportView)(CWnd* pView);
};

extern PageCommandHooks g_pageCommandHooks;

enum
{
    UNIT_CAN_INSERT = 1,
    UNIT_IN_SPLIT = 2,
};

// 多股票组合 (the page type of the multi-window page as well).
enum : UINT
{
    // 导出文件(&E)...: the active page view's export.
    COMMAND_EXPORT_FILE = 30040,
    COMMAND_MULTI_SECURITIES = 29856,
    COMMAND_MULTI_PERIODS = 29857,
    // The multi-window page of the watch-list block (pfnShowSecuritiesPage).
    COMMAND_WATCH_LIST_PAGE = 30062,
    // 套利分析: the arbitrage dialog (FrameWindowHooks::pfnOpenArbitrage).
    COMMAND_ARBITRAGE = 30058,
    // 数据下载(&L)...: the data download dialog.
    COMMAND_DATA_DOWNLOAD = 30025,
    // 数据维护(&M)...: the data maintenance sheet "数据管理".
    COMMAND_DATA_MAINTENANCE = 30026,
    // The background link window shown (Ctrl+Alt+Shift+H).
    COMMAND_SHOW_BACKGROUND_LINK = 29930,
    // The version list Setting\HqVersion.dat written (Ctrl+Alt+Shift+F11).
    COMMAND_MAKE_VERSION_LIST = 26106,
    // 财务图示 (Ctrl+F5): the finance graphics page (page type 30649).
    COMMAND_FINANCE_GRAPHICS_PAGE = 30648,
    // 发送反馈意见(&S): the feedback dialog (FrameWindowHooks::pfnSendFeedback).
    COMMAND_SEND_FEEDBACK = 28793,
    // 港股经纪追踪...: the Hong Kong broker queue dialog.
    COMMAND_BROKER_LIST = 29991,
    // 10%分时图坐标: the trend figure's axis of ±10%.
    TEN_PERCENT_AXIS = 29881,
    // The Hong Kong options quote dialog "港股期权".
    COMMAND_OPTION_QUOTES = 30060,
    // The index strip dialog "指数条设置" (pfnShowIndexStripSettings).
    COMMAND_INDEX_STRIP_SETTINGS = 29992,
    // 备忘录(&M)...: the memo book (FrameWindowHooks::pfnOpenMemoBook).
    COMMAND_MEMO_BOOK = 29804,
    // 期货计算器(&C)... and 股市计算器(&C)...
    COMMAND_FUTURES_CALC = 29818,
    COMMAND_INVEST_CALC = 29815,
    // 浮动盈亏计算器(&U)...
    COMMAND_PROFIT_LOSS = 30059,
    // 区间统计 of the chart's general menu.
    COMMAND_INTERVAL_STATISTICS = 30065,
    // HA股价差比较: the A/H comparison window (pfnOpenStockToHongKong).
    COMMAND_STOCK_TO_HONG_KONG = 28792,
    // 联动分析: the linked analysis window (pfnOpenUniteAnalysis).
    COMMAND_UNITE_ANALYSIS = 29809,
    // 自动升级(&U)... and the update check that other windows ask for
    // (pfnStartUpdateCheck).
    COMMAND_AUTO_UPDATE = 30021,
    COMMAND_UPDATE_CHECK = 30016,
    // The keyboard wizard's choice of a broker seat.
    WIZARD_CHOICE_BROKER_SEAT = 0x100D,
    // "Compile Drag Data" to the page frame with a saved indicator
    // combination's name (a text, not a choice record), and on to the page
    // view with the combination's groups.
    WIZARD_COMBINATION_NAME = 0x1006,
    WIZARD_COMBINATION_GROUPS = 0x1007,
    // ... with a data tip (a record of its own, not a choice record).
    WIZARD_DATA_TIP = 0x100C,
};

// The windows of the page frame's commands that later libraries make: each
// operation is installed by the library that owns the window; while it is
// null the command does nothing and its menu item stays grey.
struct FrameWindowHooks
{
    // The system settings sheet "系统设置" on the start page (a page index
    // below the page count, else a page's resource id, else the first
    // page); its modal result.
    int (*pfnShowSystemSettings)(CWnd* pFrame, int nStartPage);
    // 29992: the index strip dialog "指数条设置", as the status bar opens it.
    void (*pfnShowIndexStripSettings)(CWnd* pFrame);
    // 27191 截图: the screen-capture dialog, modal.
    void (*pfnCaptureScreen)(CWnd* pFrame);
    // 27189: the single server-screening window, made on first use.
    void (*pfnOpenServerScreening)(CWnd* pFrame);
    // 27220 显示字段: the modal editor of the ranking menu's items.
    void (*pfnEditRankingItems)(CWnd* pFrame);
    // 28792: the single A-to-Hong-Kong comparison window, made on first use.
    void (*pfnOpenStockToHongKong)(CWnd* pFrame);
    // 28793 发送反馈意见: the feedback dialog.
    void (*pfnSendFeedback)(CWnd* pFrame);
    // 27331: the menu page's item ("272;74") opened.
    void (*pfnOpenMenuPageItem)(CWnd* pFrame, LPCSTR lpszItem);
    // 30058: the modal arbitrage dialog "套利分析".
    void (*pfnOpenArbitrage)(CWnd* pFrame);
    // 30025 数据下载: a new data download dialog in a thread of its own.
    void (*pfnOpenDataDownload)(CWnd* pFrame);
    // 30026 数据维护: the modal data maintenance sheet "数据管理".
    void (*pfnOpenDataMaintenance)(CWnd* pFrame);
    // 29930 (Ctrl+Alt+Shift+H): the background link window shown.
    void (*pfnShowBackgroundLink)(CWnd* pFrame);
    // 30648 财务图示 (Ctrl+F5): the finance graphics page for the current
    // security.
    void (*pfnOpenFinanceGraphics)(CWnd* pFrame);
    // The close prompt "关闭提示" with the text, counting down from the
    // time, modal over pParent; its result, and whether 下次不再提示。 was
    // ticked in *pnDontShowAgain.
    int (*pfnRunTimedPrompt)(CWnd* pParent, LPCSTR lpszText, int nTimeoutMs, int* pnDontShowAgain);
    // 29934: the icon tool "更改图标", modal.
    void (*pfnChangeIcon)(CWnd* pFrame);
    // 29991: the one broker queue dialog shown, made on first use.
    void (*pfnOpenBrokerList)(CWnd* pFrame);
    // 30060: the one options quote dialog focused, made on first use.
    void (*pfnOpenOptionQuotes)(CWnd* pFrame);
    // A broker seat chosen in the keyboard wizard: the broker dialog selects it.
    void (*pfnChooseBrokerSeat)(CWnd* pFrame, LPCSTR lpszSeat);
    // 29804 备忘录: the one memo book shown for the active page's security.
    void (*pfnOpenMemoBook)(CWnd* pFrame);
    // 29818 期货计算器: the futures calculator, modal.
    void (*pfnOpenFuturesCalc)(CWnd* pFrame);
    // 29815 股市计算器: the one stock calculator shown, made on first use.
    void (*pfnOpenInvestCalc)(CWnd* pFrame);
    // 30059 浮动盈亏计算器: the profit-and-loss calculator, modal.
    void (*pfnOpenProfitLoss)(CWnd* pFrame);
    // 30065 区间统计: the interval statistics of the active page's security,
    // modal; with bCheckOnly only whether it can open there.
    BOOL (*pfnOpenIntervalStatistics)(CWnd* pFrame, BOOL bCheckOnly);
    // 28716 阶段统计 of a chart page view: the interval statistics of the
    // view's security over the page's range, modal.
    BOOL (*pfnOpenRangeStatistics)(CWnd* pView, const IntervalStatData* pRange);
    // 29809: the one linked analysis window shown, made on first use.
    void (*pfnOpenUniteAnalysis)(CWnd* pFrame);
    // 30016 and 30021 自动升级, and the frame's timer 8: one update check
    // (a request during a check runs after it).
    void (*pfnStartUpdateCheck)();
    // 29802 页面管理条, after the display setting's switch turned: the main
    // frame closes its page management bar (the MDI tab bar) when it has one.
    void (*pfnCloseTabBar)(CWnd* pFrame);
    // A window style applied: the main frame stores the value as its
    // page-bar setting (the frame-mode flags) and closes its page
    // management bar when it has one.
    void (*pfnSetPageBarSetting)(CWnd* pFrame, WORD wValue);
};

extern FrameWindowHooks g_frameWindowHooks;
