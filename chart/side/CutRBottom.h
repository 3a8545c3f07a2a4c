// CCutRBottom: the small-figure page of the right pane of a security page:
// a title strip (outside split hosts), the quote table of the security's
// market and one small figure chosen by a command id 40000-40041 (a tick
// list, a small trend page, ...). It makes every table and figure on first
// use, keeps it, lays out what the id shows, makes the requests of what is
// shown and routes events to the part that is shown. Figures of other
// markets that are not built yet stay null and are skipped.
#pragma once
#include "chart/objects/CutBase.h"

class CDrawRTable;
class CDrawRStockTable;
class CDrawRIndexTable;
class CDrawRDetailList;
class CDrawRShareList;
class CDrawRTitleTable;
class CDrawRAverageTable;
class CDrawRPriceLadder;
class CDrawRFuturesQuoteTable;
class CDrawRFuturesTable;
class CCutStockTrend;
class CCutRCostDistribution;
class CDrawRHKTextQuote;
class CDrawRHKStaticData;
class CDrawRHKExtData;
class CDrawRHKStockTable;
class CDrawRHKBidAsk;
class CDrawRHKBrokerQueue;
class CDrawRHKRelated;
struct CommEventRecord;

enum
{
    SMALL_FIGURE_FIRST = 40000,
    SMALL_FIGURE_QUOTE = 40000,
    SMALL_FIGURE_TICKS = 40001,
    SMALL_FIGURE_LADDER = 40002,
    SMALL_FIGURE_TREND = 40003,
    SMALL_FIGURE_INDEX_TREND = 40004,
    SMALL_FIGURE_TITLE_ONLY = 40005,
    SMALL_FIGURE_HTML = 40007,
    SMALL_FIGURE_COST = 40008,
    SMALL_FIGURE_TICKS_ALONE = 40010,
    SMALL_FIGURE_HK_QUOTE = 40012,
    SMALL_FIGURE_HK_BID_ASK = 40013,
    SMALL_FIGURE_HK_BUY_CODES = 40014,
    SMALL_FIGURE_HK_SELL_CODES = 40015,
    SMALL_FIGURE_HK_BUY_NAMES = 40016,
    SMALL_FIGURE_HK_SELL_NAMES = 40017,
    SMALL_FIGURE_HK_RELATED = 40018,
    SMALL_FIGURE_HK_STATIC = 40019,
    SMALL_FIGURE_HK_VALUES = 40020,
    SMALL_FIGURE_HK_WARRANT_QUOTE = 40021,
    SMALL_FIGURE_HK_WARRANT_STATIC = 40022,
    SMALL_FIGURE_HK_WARRANT_VALUES = 40023,
    SMALL_FIGURE_AVERAGES = 40024,
    SMALL_FIGURE_FUTURES_TICKS = 40025,
    SMALL_FIGURE_FUTURES_POSITIONS = 40028,
    SMALL_FIGURE_TITLE = 40040,
    SMALL_FIGURE_COST_2 = 40041,
    SMALL_FIGURE_LAST = 40041,
};

struct PanelCommandInfo;

// What the page asks the view of its web window (the view's page command
// 40007 with one of these instead of a record); the window's control id.
enum
{
    HTML_WINDOW_SHOW_DEFAULT = 0,
    HTML_WINDOW_DESTROY = 1,
    HTML_WINDOW_CREATE = 2,
    HTML_WINDOW_SHOW = 3,
    HTML_WINDOW_HIDE = 4,
    HTML_WINDOW_ID = 10163,
};

// The record of a small-figure id handed to the view host's page command: a
// placement, or (pRequest) the request of the id's side table.
struct SmallFigureRecord
{
    RECT rect;
    StockEntry* pStock;
    PanelCommandInfo* pRequest = NULL;
};

class CCutRBottom : public CCutBase
{
    DECLARE_SERIAL(CCutRBottom)
public:
    CCutRBottom();
    CCutRBottom(StockEntry* pStock, CKqView* pView);
    virtual ~CCutRBottom();

    virtual void Serialize(CArchive& ar);
    virtual void RemoveAll();
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual int LayoutChildren(const RECT* pRect, CKqView* pView, int nFlag);
    virtual int OnMouseMove(int nA, int x, int y, int nB);
    virtual int OnMouseButton(int nA, int x, int y, int nB);
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    // 29988 中文经纪名, 29989 English Broker Name, 29990 经纪代码: the broker
    // pages' name mode and the switch between numbers and names. 0.
    virtual int OnCommand(UINT nId, int nA);
    // The release: for 40014 to 40017 the broker page's; else 0.
    int OnLButtonUp(int nFlags, POINT point);
    // The wheel goes to the figure of the current id; 1 when taken.
    int OnMouseWheel(int nDelta, POINT point);
    // A press: the title strip first (with the current id as its flags).
    int OnLButtonDown(int nFlags, POINT point);
    virtual StockEntry* GetStock();
    virtual void RequestData() {}
    virtual void SetStock(const StockEntry* pEntry);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    virtual void Draw(CDC* pDC, int nA, int nB);

    // Switches to the small figure of the id; 0.
    int ShowFigure(int nId);
    void SetPanelType(int nType);
    BOOL IsPanelType(int nType) const { return m_nPanelType == nType; }
    int GetPanelType() const { return m_nPanelType; }
    int GetCurrentId() const { return m_nCurrentId; }
    CKqBase* GetFigureForCommand(int nId);

    // A new[] packet of the page's requests for a code (40000: what the
    // current id shows; other packets go to the lists); null for none.
    BYTE* MakePageRequest(BYTE cIndex, int* pnLength, int nCode, CPtrArray* pPackets, CDWordArray* pLengths);
    // The tick request of the lower list (0x0603, or 0x0604 for a recalled
    // day); a Hong Kong stock adds its 0x0A06 registration to the lists.
    BYTE* MakeTickRequest(BYTE cIndex, int* pnLength, CPtrArray* pPackets, CDWordArray* pLengths);
    // The request of the side table of an id (盘, 单, 值), asked of the view
    // host's page command; null when the table asks nothing.
    BYTE* MakeSideTableRequest(int nId, BYTE cIndex, int* pnLength, CPtrArray* pPackets, CDWordArray* pLengths);
    // Gathers the requests of what is shown and submits them; 0 when none
    // went out.
    int SubmitPageRequests();
    // The requests of the quote table and the figure shown, added to a
    // chart page's batch (CCutRMainManager::AddCompanionRequests).
    void AddQuoteRequests(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths);

    CDrawRTable* GetUpperTable() const { return m_pUpper; }
    CDrawRDetailList* GetLowerList() const { return m_pLower; }
    CDrawRTitleTable* GetTitleStrip() const { return m_pTitle; }
    CCutStockTrend* GetTrendPage() const { return m_pTrend; }
    CCutStockTrend* GetIndexTrendPage() const { return m_pIndexTrend; }
    CCutRCostDistribution* GetCostPage() const { return m_pCost; }
    CCutRCostDistribution* GetSecondCostPage() const { return m_pCost2; }
    // The view's web window of 40007 (null until it is made).
    HWND GetHtmlWindow() const { return m_hHtml; }
    CDrawRAverageTable* GetAverageTable() const { return m_pAverages; }
    CDrawRPriceLadder* GetPriceLadder() const { return m_pLadder; }
    CDrawRFuturesQuoteTable* GetFuturesTable(int n) const { return n >= 0 && n < 3 ? m_apFutures[n] : NULL; }
    CDrawRFuturesTable* GetFuturesTableD() const { return m_pFuturesD; }
    CDrawRHKStockTable* GetHKQuoteTable() const { return m_pHKQuote; }
    CDrawRHKBidAsk* GetHKBidAsk() const { return m_pHKBidAsk; }
    CDrawRHKRelated* GetHKRelated() const { return m_pHKRelated; }
    // The broker page of an id 40014-40017, or null.
    CDrawRHKBrokerQueue* GetBrokerPage(int nId) const;
    // The Hong Kong table of a small-figure id (40012, 40019 to 40023), or
    // null when it is not made yet.
    CDrawRTable* GetHKFigure(int nId) const;
    const CPtrArray& GetCreated() const { return m_created; }
    BOOL IsMaximised(int nId) const;

protected:
    void InitFields();
    void SelectTables();
    void AddCreated(CKqBase* pObject);
    template <class Table>
    Table* Adopt(Table* pTable);
    CDrawRStockTable* MakeStockTable(CDrawRStockTable*& pSlot, int nKind);
    CDrawRIndexTable* MakeIndexTable();
    CDrawRDetailList* MakeTickList(CDrawRDetailList*& pSlot, int nColumnKind);
    // The futures tick list, set again for the market type each time.
    CDrawRDetailList* MakeFuturesTicks(WORD wMarketType);
    CDrawRTitleTable* MakeTitle();
    CDrawRAverageTable* MakeAverages();
    CDrawRPriceLadder* MakeLadder();
    // The futures quote table of the market type (A, B or C).
    CDrawRTable* MakeFuturesTable(WORD wType);
    CDrawRTable* MakeForexTable();
    CDrawRFuturesTable* MakeFuturesTableD();
    CDrawRHKStockTable* MakeHKQuoteTable();
    CDrawRHKTextQuote* MakeHKTextQuote(int nVariant);
    // The Hong Kong table of a small-figure id, made when missing; null for
    // ids without one here.
    CDrawRTable* MakeHKFigure(int nId);
    CDrawRHKBrokerQueue* MakeBrokerPage(int nId);
    // Switches to an id as ShowFigure does after the broker commands.
    void SwitchAfterCommand(int nId);
    // Places a figure below the upper table (or in its own height).
    void PlaceFigure(int nId, CKqDrawObj* pFigure, RECT rectWork, BOOL bOwnHeight);
    // The place of a lower figure: under the upper table, or alone from
    // just below the title (one pixel in from the left with bIndent); its
    // bottom three pixels above the work rectangle's. Returns the upper
    // table to show with it, null when the figure stands alone.
    CKqBase* PlaceLowerFigure(RECT& rectWork, int nTitleBottom, BOOL bAlone, BOOL bIndent) const;
    CCutStockTrend* MakeTrendPage();
    // The trend of the market's index (17 for Shanghai, else 26; the page's
    // own stock when there is none), for 40004.
    CCutStockTrend* MakeIndexTrendPage();
    StockEntry* IndexStockOfMarket() const;
    CCutStockTrend* NewTrendPage(StockEntry* pStock, DWORD dwFlags, LPCSTR lpszName);
    // The cost page of the mode (0: 40008, 1: 40041), made on first use.
    CCutRCostDistribution* MakeCostPage(int nMode);
    // The trend and cost pages, which show and hide with their figures.
    bool IsHostedPage(const CKqBase* pObject) const;
    // The view's web window, asked for once (HTML_WINDOW_CREATE).
    HWND MakeHtmlWindow();
    void ShowChildren(CKqBase* pUpper, CKqBase* pFigure, int nId, const RECT& rectWork);
    BOOL IsSplitHost() const;
    int MaximisedBit(int nId) const;

public:
    CDrawRTitleTable* m_pTitle;
    CDrawRStockTable* m_pStockTable;
    CDrawRStockTable* m_pBondTable;
    CDrawRStockTable* m_pFundTable;
    CDrawRIndexTable* m_pIndexTable;
    CDrawRTable* m_pUpper;
    CDrawRDetailList* m_pTicksA;
    CDrawRDetailList* m_pTicksB;
    CDrawRShareList* m_pFuturesTicks;
    CDrawRDetailList* m_pLower;
    CCutStockTrend* m_pTrend;
    CCutStockTrend* m_pIndexTrend;
    CCutRCostDistribution* m_pCost;
    CCutRCostDistribution* m_pCost2;  // the second cost page (40041)
    HWND m_hHtml;                     // the view's web window (40007), made by the view
    CDrawRAverageTable* m_pAverages;
    CDrawRPriceLadder* m_pLadder;
    CDrawRFuturesQuoteTable* m_apFutures[3];   // futures tables A, B, C
    CDrawRFuturesTable* m_pFuturesD;
    CDrawRHKStaticData* m_pHKStaticStock;
    CDrawRHKTextQuote* m_pHKTextStock;
    CDrawRHKTextQuote* m_pHKTextWarrant;
    CDrawRHKStaticData* m_pHKStaticWarrant;
    CDrawRHKExtData* m_pHKExtWarrant;
    CDrawRHKStockTable* m_pHKQuote;
    CDrawRHKExtData* m_pHKExtStock;
    CDrawRHKBidAsk* m_pHKBidAsk;
    CDrawRHKRelated* m_pHKRelated;
    CDrawRHKBrokerQueue* m_apBrokers[4];     // ids 40014 to 40017
    CDrawRTable* m_pForex;
    CDrawRDetailList* m_pForexTicks;
    CKqBase* m_pExtra;
    WORD m_wMaximised;
    int m_nPanelType;
    int m_nCurrentId;
    CPtrArray m_created;
};
