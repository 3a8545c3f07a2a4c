// The requests of the stocks that the program's small windows watch (the
// price-alarm list, the scrolling ticker, the stock bar of the main frame),
// and the index-strip requests of the status bar. The windows and lists are
// made by other parts of the program; here they are only looked up.
#pragma once
#include "fw/afxwin.h"

// The program-wide windows that show watched stocks; null until they exist.
// Asked with "Compile Data" (wParam 7, lParam a CWordArray*), each appends
// the 8-byte stock keys it shows, four words a key.
extern CWnd* g_pAlarmListWnd;
extern CWnd* g_pNewsTickerWnd;
// The main frame's stock bar (dock bar 4103) while it is visible: appends
// its keys the same way. Null: no bar.
typedef void (*WatchedBarStocksFn)(CWordArray& keys);
extern WatchedBarStocksFn g_pfnStockBarStocks;
// The index strip of the status bar: appends the StockEntry* it shows
// (filling its list first when still empty). Null: no status bar.
typedef void (*IndexStripStocksFn)(CPtrArray& stocks);
extern IndexStripStocksFn g_pfnIndexStripStocks;
// The status bar's merge of an index-strip answer (0x0A02) of lLength
// bytes. Null: no status bar.
typedef void (*IndexStripAnswerFn)(const BYTE* pAnswer, long lLength);
extern IndexStripAnswerFn g_pfnIndexStripAnswer;
// The block whose stocks the news ticker shows: asked with "Compile Data"
// 80 (TICKER_BLOCK_QUERY_CODE), the page frame fills the stock array with
// the stocks of the block of that name.
struct TickerBlockQuery
{
    CString strName;
    CPtrArray stocks;   // StockEntry*, not owned
};
// Whether the news ticker exists and names any stock to watch.
bool NewsTickerWatchesStocks();
// The A/H comparison list (StockEntry*), filled while that dialog is open.
CPtrArray& AHCompareStockList();

enum
{
    WATCHED_STOCKS_CODE = 7,
    TICKER_BLOCK_QUERY_CODE = 80,
    WATCHED_REALTIME_TYPE = 0x0A03,
    WATCHED_QUOTE_TYPE = 0x0201,
    INDEX_STRIP_TYPE = 0x0A02,
    STOCK_LIST_REQUEST_TYPE = 0x0A01,
};

// For each server kind 1-6: the 0x0A03 request of the watched stocks of the
// kind, and when it names any, a 0x0201 copy. Packets (new[]) and lengths
// are appended. 0.
int BuildWatchedStockRequests(CPtrArray& packets, CDWordArray& lengths);
// Whether the last BuildWatchedStockRequests left out watched keys that no
// stock table knew yet: a market list that comes later brings them, and the
// requests are then made again.
bool WatchedStocksLeftOut();
// The index strip's 0x0A02 requests: kind 1, and with several servers
// kinds 2-6 as well; a kind without stocks gives none. The number of
// packets in the array; 0 when the strip shows nothing.
int BuildInitRequests(CPtrArray& packets, CDWordArray& lengths);
// Whether a batch built so far asked for the strip's stocks: a fresh client
// folder logs in before any market table holds the indexes the strip takes.
bool IndexStripRequested();
