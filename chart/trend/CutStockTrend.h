// CCutStockTrend: the intraday trend page of one security. It owns one set
// of per-point arrays (price points, minute volume, average price, volume
// ratio, buy and sell volumes, open interest, bars for the formula data
// source) and the figures that draw from them: the price pane, the volume
// pane and one sub-indicator pane (buy/sell strength, volume ratio or open
// interest), stacked with divider bars between them. It asks the server for
// the day's trend (and the series of its sub-indicator), takes the answers
// and the server's pushes into its arrays and hands each figure an update.
//
// Source files: construction, stock change, layout and page file
// (CutStockTrend.cpp), arrays (CutStockTrendData.cpp), requests
// (CutStockTrendRequests.cpp), answers and pushes (CutStockTrendAnswers.cpp).
#pragma once
#include "chart/trend/EtfLineSet.h"
#include "base/KLineRecord.h"
#include "base/StockEntry.h"
#include "chart/objects/CutBase.h"
#include "chart/trend/TrendInfoMine.h"
#include "chart/trend/TrendTypes.h"
#include "chart/viewhost/PageFactory.h"
#include "formula/KqDataSource.h"
#include <map>
#include <string>

class CDrawTStockTrend;
class CDrawTVolume;
class CDrawTVolumeRatio;
class CDrawTBuySellStrength;
class CDrawTOpenInterest;
class CDrawHorzDivider;
class CDrawTOverlayTrend;
class CDrawCursorLabel;
struct PageCreation;

#pragma pack(push, 1)
// What GetStockAndPriceAt hands over (the same bytes in both builds).
struct TrendStockPrice
{
    long lZero;
    BYTE abStock[48];
    float fPrice;
};
#pragma pack(pop)
static_assert(sizeof(TrendStockPrice) == 56, "stock and price record");

#pragma pack(push, 1)
// The interval-statistics dialog's record: the range asked for, then what
// the page fills in (times are calendar times in seconds).
struct TrendIntervalRecord
{
    long lFirstDate, lLastDate;   // yyyymmdd; -1/-1: the visible range
    long lFirstTime, lLastTime;   // hhmm; negative: the first (last) point
    StockKey key;
    long lCount;
    long lFirstPrice, lFirstAt;
    long lHigh, lHighAt;
    long lLow, lLowAt;
    long lLastPrice, lLastAt;
    long lPriceBefore;            // the previous point's, else the previous close
    double dAmount;               // sum of volume x price x 0.0001
    double dVolume;
    double dAverageSum;
    double dCapital100;
};
#pragma pack(pop)
static_assert(sizeof(TrendIntervalRecord) == 96, "interval record");

// The page's message boxes (the refusal of a fourth overlay, a failed
// export): owner, text, caption, type; the box's answer. A message box,
// unless a test put its own in.
typedef int (*TrendMessageBoxFn)(HWND hOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);
extern TrendMessageBoxFn g_pfnTrendMessageBox;


enum
{
    TREND_DIVIDER_FIRST_ID = 0x10000,   // under the price pane
    TREND_DIVIDER_SECOND_ID = 0x10001,  // under the volume pane
    TREND_REQUEST_DELAY_MS = 150,
    TREND_DEFAULT_POINTS = 241,
    TREND_BAR_RECORD_SIZE = 40,
    TREND_MAX_OVERLAYS = 3,
    TREND_OVERLAY_COLOR_FIRST = 7,      // colour item of overlay 0
    TREND_COMMAND_DELETE_OVERLAY = 28722,
    TREND_COMMAND_TODAY = 29858,        // "当日分时"
    TREND_COMMAND_DAYS_BASE = 29936,    // + days - 1: "最近%d日"
    TREND_COMMAND_DAYS_LAST = 29947,
    TREND_COMMAND_TEN_PERCENT = 29881,
    TREND_COMMAND_INTERVAL = 28716,     // "阶段统计"
    TREND_COMMAND_MAIN_SHIFT_ENTER = 29875,   // Shift+Enter: to the main window
    TREND_MENU = 24300,                 // stock menus by market class (+1..+5)
    TREND_MENU_EMBEDDED = 24310,        // in a view of an analysis unit
    TREND_MENU_MODE_ONE = 31901,        // in a view of mode 1
    TREND_HOLDER_BYTES = 124,
};

// One point as a bar of the formula data source: time MMDDhhmm, the
// point's price as open, high, low and close, its minute volume.
typedef KLineRecord TrendBarRecord;
static_assert(sizeof(TrendBarRecord) == TREND_BAR_RECORD_SIZE, "bar record");

class CCutStockTrend : public CCutBase, public CChartPageOps
{
    DECLARE_SERIAL(CCutStockTrend)
public:
    CCutStockTrend();
    CCutStockTrend(CKqView* pView, StockEntry* pStock, DWORD dwFlags);
    virtual ~CCutStockTrend();

    // --- construction, stock, layout, page file ---
    virtual void Serialize(CArchive& ar);
    // The overlays go with the other figures.
    virtual void RemoveAll();
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual int LayoutChildren(const RECT* pRect, CKqView* pView, int bKeepProportions);
    virtual int ChangeStock(StockEntry* pEntry);
    virtual void Draw(CDC* pDC, int nA, int nB);
    // The price pane's selection mark follows the view's activity.
    virtual void OnActivate();
    // -1 without an entry; 0 for the same stock or without a market table;
    // else the result of ResetForStock.
    int SetPageStock(StockEntry* pEntry);
    int ResetForStock(StockEntry* pEntry);
    // Draws every visible figure and then the page with its bars, as the
    // view draws its hosted objects.
    void DrawFigures(CDC* pDC);

    // CChartPageOps: the view's code is the sub-indicator.
    virtual void ChangePeriod(int nPeriod, StockEntry* pEntry, CKqView* pHost, int nFlag);
    virtual void TakeStockInfo(const StockInfoRecord* pRecord) {}
    virtual void ClearRequestMode() { m_cRequestMode = 0; }

    // --- arrays ---
    void SetCapacity(int n);
    void Reallocate(int n);
    void GrowPoints(int nAdd, int nReserve, int nAt);
    void BuildBarRecords(int nCount, int nFrom);
    // The figures calculate their formula lines again over the data source.
    void RecalcIndicators();
    int GetMinuteIndex(int nHhmm) const;
    static int TrendWindowSize(const StockEntry* pStock);
    static bool IsIndexType(WORD wType);
    bool HasNoAverageLine(WORD wType) const;
    // "yyyy/mm/dd <weekday>" of a date; empty for a date out of range.
    static CString HistoryTitleOf(long lDate);

    // --- one past day (CutStockTrendHistory.cpp) ---
    // Without a record the held day is cleared to the market's trading date
    // and nothing else changes. With one, its first 124 bytes become the
    // held day, the title follows its date (negative: days back from the
    // market's trading date) and the page is reset for its stock; the
    // request then asks for that day.
    void OpenHistoryTrend(const TrendDataHolder* pRecord);
    // OpenHistoryTrend with a record that holds only the date (yyyymmdd).
    void OpenHistoryDate(long lDate);
    // The calendar date of a held date: a negative one counted back from
    // the market's trading date (left as it is without a market table).
    long ResolveHistoryDate(long lDate) const;
    // Page Up / Page Down of a page of a held date: the window that holds
    // the page (the history-recall window's frame) gets the key and pages
    // the days. 1 when a frame took it.
    int StepHistoryDay(UINT nKey);

    // --- requests ---
    virtual void RequestData();
    // One request of a type (0: the page's default) for the batch; further
    // packets go to the lists. Null (length 0) when there is none. 0x0302
    // asks for the overlay stock's trend (payload), its figure the requester.
    BYTE* MakeTrendRequest(int nType, BYTE cIndex, int* pnLength, CPtrArray* pPackets, CDWordArray* pLengths,
                           const StockEntry* pOverlayStock = NULL, const CKqBase* pOverlayFigure = NULL);
    // Restarts the 150 ms one-shot timer whose expiry requests.
    void ScheduleRequest();
    static void CALLBACK RequestTimerProc(HWND hWnd, UINT nMsg, UINT_PTR nIdEvent, DWORD dwTime);
    // Drops the page from the pages a timer may still name.
    void ForgetLivePage();

    // --- answers ---
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);

    // --- keys, cursor, commands (CutStockTrendInput.cpp) ---
    // Page keys (Tab, paging, sub-indicator, multi-day); 1 when handled.
    virtual int OnKey(int nKey, int nRepeat, UINT nFlags);
    // Cursor keys first (Esc, End, Home, Left, Right, Delete, Ctrl/Shift+
    // Enter), then the page keys: the view hands a page its keys here.
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    // 1 handled, 2 an information window opened, 0 not handled.
    int OnCursorKey(UINT nKey, UINT nFlags);
    virtual int OnCommand(UINT nId, int nArgument);
    virtual int OnPageCommand(UINT nId) { return OnCommand(nId, 0); }
    virtual int IsPageCommandEnabled(UINT nId);
    void SetSubIndicator(int nCode, int bRequest);
    // Moves the cross-hair to a point (-1 hides it).
    void MoveCursor(int nIndex, int y);
    // Fills a menu's check marks: sub-indicator and day-count radio groups.
    virtual void CheckMenuItems(CMenu* pMenu);
    virtual int TrackPopupMenu(int nKind);
    // The value and pixel of point nIndex of a figure (0..241 below the
    // capacity only); 1 when computed.
    int GetFigurePoint(int nIndex, POINT* pOut, CKqBase* pFigure);
    int GetCursorMode() const { return (int)m_lCursorMode; }
    // The security and price under a point of the price pane: {int32 0,
    // the first 48 bytes of the page's stock entry, float price in whole
    // currency units (exact, not truncated)}; 0 with nothing written when
    // no filled point lies there.
    int GetStockAndPriceAt(POINT point, TrendStockPrice* pOut);
    // Fills the record's statistics over its range; 0 for an empty, reversed
    // or unfilled range (the record's output is then left as it was).
    int FillIntervalStatistics(TrendIntervalRecord* pRecord);

    // --- overlays and multi-day (CutStockTrendDays.cpp) ---
    CDrawTOverlayTrend* AddOverlay(StockEntry* pEntry);
    // Kind 13: a security handed over (the stock chooser's overlay) becomes
    // an overlay and the page asks for it; 1 when added.
    virtual int DropIndicator(int nKind, void* pObject);
    // which: -1 all, 1 the selected one, else the overlay of that entry.
    void RemoveOverlays(const StockEntry* pWhich, int nWhich, int bRequest);
    CDrawTOverlayTrend* FindOverlay(const StockEntry* pEntry) const;
    int HasOverlays() const { return m_overlays.empty() ? 0 : 1; }
    int GetOverlayCount() const { return (int)m_overlays.size(); }
    // Overlays in map order.
    CDrawTOverlayTrend* GetOverlay(int i) const;
    // 1 when the answer was an overlay's (0x0302 of an overlay, 0x0A01).
    int OnOverlayData(CommEventRecord* pEvent);
    void SetPendingOverlay(const StockEntry* pEntry);
    int AddPendingOverlay();
    // Multi-day mode with nExtraDays previous days (1..11); 0 today only.
    void ShowDays(int nExtraDays);
    void MergeDay(const BYTE* pPacket, int nLength, WORD wType);
    int GetExtraDays() const { return m_nExtraDays; }
    int GetHeldDayCount() const { return (int)m_dayHolders.GetSize(); }
    const TrendDataHolder* GetDayHolder(int i) const
    {
        return i >= 0 && i < m_dayHolders.GetSize() ? static_cast<const TrendDataHolder*>(m_dayHolders[i]) : NULL;
    }

    // --- texts (CutStockTrendTexts.cpp) ---
    // "名称 代码", "分时" / "最近%d日分时" / "TICK图" ...: the legend items'
    // texts in order.
    void GetTitleTexts(CStringArray& texts) const;
    virtual CString& FormatTimeLabel(CString& strOut, int nIndex, CString& strText, int nType);
    // The data window's lines for a point: an index its time, price,
    // change and volume (layout 1); foreign exchange the date, time, price,
    // change and volume (64); others the date, time, price, change, average
    // and volume, a future also the open interest (258, else 2). The
    // layout code; 0 without a stock or for a point out of range.
    int GetPointDataLines(int nIndex, CStringArray& lines);
    // The cursor point's values in the view's data window: time (no sign),
    // price, change, then average and volume (or the volume alone for
    // indexes and foreign exchange); the date line stays out, the box has
    // one time row. Hidden without a cursor point.
    void RefreshDataWindow();
    // Mode 0 and 1 write the text table, 2 the picture (base); 1 on success.
    virtual int ExportToFile(LPCSTR lpszPath, int nMode, CWnd* pWnd);

    // --- information mine (the items of the day's minutes) ---
    // An intraday information index (0x0502, "%s分时资讯路径") of the page's
    // security replaces the held items and marks their points: 1; 0 for
    // another answer (nothing changes).
    int OnInfoIndexAnswer(const CommEventRecord* pEvent);
    // A pushed information index (0x1103) of the latest request, outside
    // history, multi-day and tick mode and the view's other modes: the
    // information DLL (infoDll.dll, kind 257) turns it into item groups by
    // minute, which replace the held items and mark their points. 1 when
    // replaced; 0 when the DLL is missing or refuses the packet (nothing
    // changes then).
    int OnInfoPush(CommEventRecord* pEvent, CKqView* pHost);
    // Clears every point's mark and item group, then marks bit 0 of the
    // points whose minute and date (MMDD) an item names, their lExtra the
    // item's group number + 1.
    void MarkInfoMinePoints(TrendPoint* pPoints, int nCapacity);
    // How the information mine finds an item's point on this page.
    TrendInfoMine::MinuteOfClock InfoMinuteOf();
    int InfoPointsPerDay() const;
    // "%d、%s" (number from 1, title) of each item of the marked point's
    // minute; the count of lines (0: none, or an unmarked point).
    int GetInfoMineLines(int nIndex, CStringArray& lines);
    // The held items by date (InfoDateGroup*).
    const CPtrArray& GetInfoMine() const { return m_infoMine.GetGroups(); }
    // The marked point at the pixel of the price pane, else the first one
    // within three points around it; -1 when none.
    int FindInfoMinePoint(POINT point);
    // The lines of that point's items joined by "\r\n" (empty: none); the
    // view's text window shows them titled "个股信息地雷".
    CString GetInfoMineText(POINT point);
    // A click: the first item of that point's minute goes to the
    // information browser ("%s分时资讯路径", "infopath.ini"): 1; 0 none.
    int ShowInfoMine(POINT point);
    // The first item of a marked point's minute to the information browser:
    // 1; 0 for a point that is not marked.
    int OpenInfoMineItem(int nIndex);
    // --- mouse (CutStockTrendMouse.cpp) ---
    // The view's mouse move over the page: inside the panes the axis labels
    // follow the mouse (time along the bottom axis, price along the left
    // one), the cursor follows when it is on, and over a marked minute the
    // hover tip "个股信息地雷" is armed; outside the cursor goes and the
    // view is reset. 1 when the mouse is over the panes.
    virtual int OnMouseMove(int nA, int x, int y, int nB);
    // A press: the page's figures first, then the marked minute's item.
    virtual int TrackDrag(int nFlags, int x, int y, int nB);
    // The visible pane under the point becomes the active figure; its point
    // index (-1 none). With bMove and a point, the cursor moves there.
    int TrackMouse(POINT point, CKqView* pView, int bMove);
    // The whole day from point 0 again in every figure and overlay.
    void ResetView(CKqView* pView);
    // The hover tip of the marked minutes (null until first armed).
    CDrawCursorLabel* GetInfoTip() const { return m_pInfoTip; }
    CKqDrawObj* GetValueLabel() const { return m_pAuxFirst; }
    CKqDrawObj* GetTimeLabel() const { return m_pAuxSecond; }

    // --- state (read by the figures and tests) ---
    CDrawTStockTrend* GetTrendFigure() const { return m_pTrendFigure; }
    CDrawTVolume* GetVolumeFigure() const { return m_pVolumeFigure; }
    CDrawTVolumeRatio* GetVolumeRatioFigure() const { return m_pVolumeRatioFigure; }
    CDrawTBuySellStrength* GetBuySellFigure() const { return m_pBuySellFigure; }
    CDrawTOpenInterest* GetOpenInterestFigure() const { return m_pOpenInterestFigure; }
    CDrawTStockTrend* GetEtfFigure() const { return m_pEtfFigure; }
    CDrawHorzDivider* GetDivider(int n) const { return n == 0 ? m_pDivider1 : m_pDivider2; }
    CKqBase* GetBottomFigure() const { return m_pBottomFigure; }
    int GetSubIndicator() const { return m_nSubIndicator; }
    // The point under the cross-hair cursor, -1 for none.
    int GetCursorIndex() const { return m_nCursorIndex; }
    void SetCursorIndex(int nIndex) { m_nCursorIndex = nIndex < 0 ? -1 : nIndex; }
    int GetPointCapacity() const { return m_nPointCapacity; }
    int GetPointCount() const { return m_nPointCount; }
    int GetPointsPerDay() const { return m_nPointsPerDay; }
    const TrendPoint* GetPoints() const { return m_pPoints; }
    const long* GetMinuteVolume() const { return m_plMinuteVolume; }
    const long* GetAveragePrice() const { return m_plAveragePrice; }
    // The same averages unrounded, as the price pane draws its line.
    const double* GetExactAverage() const { return m_pdExactAverage; }
    const long* GetVolumeRatio() const { return m_plVolumeRatio; }
    const long* GetBuyVolume() const { return m_plBuyVolume; }
    const long* GetSellVolume() const { return m_plSellVolume; }
    const long* GetOpenInterest() const { return m_plOpenInterest; }
    const TrendBarRecord* GetBarRecords() const { return m_pBarRecords; }
    // The formula data source that holds the points as bars.
    CKqDataSource* GetDataSource() { return &m_dataSource; }
    double GetLastCumVolume() const { return m_dLastCumVolume; }
    long GetPrevClose() const { return m_lPrevClose; }
    const TrendDataHolder& GetTodayHolder() const { return m_todayHolder; }
    const CString& GetHistoryTitle() const { return m_strHistoryTitle; }
    BYTE GetIndexLeadingLine() const { return m_cIndexLeadingLine; }
    UINT_PTR GetRequestTimer() const { return m_nRequestTimer; }
    double* AxisRatio() { return &m_dAxisRatio; }
    BYTE* AxisMode() { return &m_cAxisMode; }
    // The page's ETF line ids (kept in page files; the ETF lines come later).
    CEtfLineSet& EtfLines() { return m_etfLines; }
    // The formula block of a page file: name and option per figure (trend,
    // open interest); empty names where no formula is attached.
    CString m_astrFormulaName[2];
    long m_alFormulaOption[2];

protected:
    void InitMembers();
    void CreateFigures(StockEntry* pStock, CKqView* pView);
    void FreeArrays();
    bool AllocArrays(int n);
    void TellFiguresCount();
    // Sub-indicator of a view code for the page's stock.
    int SubIndicatorOfCode(int nCode) const;
    WORD StockType() const { return m_pStock != NULL ? m_pStock->m_key.wMarketType : 0; }
    // Updates of the figures after the arrays changed.
    void UpdateTrendFigure(int nFirst, long lHigh, long lLow, int nSlots, BYTE cLeadingFlag);
    void UpdateVolumeFigures(int nFirst);
    void UpdateBuySell(int nFirst);
    void UpdateOpenInterest(int nFirst);
    void UpdateAllEmpty();
    // Puts a sub-indicator pane's cursor back on the page's cursor point
    // when it is the page's sub-indicator and a cursor is set.
    void ReshowCursor(class CDrawTSubIndicator* pFigure, int nSubIndicator);

    // Answers.
    void OnTrendAnswer(const BYTE* pPacket, int nLength, WORD wType);
    void OnBuySellAnswer(const BYTE* pPacket, int nLength);
    void OnOpenInterestAnswer(const BYTE* pPacket, int nLength);
    void OnTickAnswer(const BYTE* pPacket, int nLength);
    void OnHistoryAnswer(const BYTE* pPacket, int nLength, WORD wType);
    void OnRecalledDayAnswer(const BYTE* pPacket, int nLength);
    void OnMinutePush(const BYTE* pPacket, int nLength);
    void OnRealtimePush(const BYTE* pPacket, int nLength);
    CDrawTOverlayTrend* AddOverlayOf(StockEntry* pEntry, bool bPendingOne);
    void OnOverlayTrend(CDrawTOverlayTrend* pOverlay, const BYTE* pPacket, int nLength);
    void OnOverlayPush(const BYTE* pPacket, int nLength);
    void PlaceOverlays();
    void RenumberOverlays();
    // Drops the oldest held day and its points from the front of the arrays.
    void DropOldestDay();
    void FreeDayHolders();
    // Pages of the neighbouring security (PageUp / PageDown).
    int StepStock(bool bForward);
    void RedrawView();
    // Walks minute records {price, cumulative volume} into the arrays from
    // point 0: nStride bytes per record, the ratio of the leading line at
    // nRatioOffset (or -1).
    void FullLoad(const BYTE* pRecords, int nCount, int nStride, int nRatioOffset, WORD wAnswer, long lFallback,
                  long lAnswerPrevClose, const BYTE* pBody);
    // Fills points n..m-1 from point n-1 (gap of a push).
    void FillGap(int nFrom, int nTo);
    // The average of point k: whole price units for the texts, the exact
    // value for the line; the copy takes point k - 1's.
    void StoreAverage(int k, long lWhole, double dExact);
    void CopyAverage(int k);
    // The volume ratio x 100 at point k: the day's lots so far against the
    // average day's lots (the stock entry's) for the same share of the day.
    long VolumeRatioAt(int k) const;
    // Shares per lot of the page's volumes: 1 for an index (its volumes are
    // lots already).
    int LotUnit() const;

public:
    CDrawTStockTrend* m_pTrendFigure;
    CDrawTVolume* m_pVolumeFigure;
    CDrawTVolumeRatio* m_pVolumeRatioFigure;
    CDrawTBuySellStrength* m_pBuySellFigure;
    CDrawTOpenInterest* m_pOpenInterestFigure;
    CDrawTStockTrend* m_pEtfFigure;   // the ETF pane (its lines come later)
    CKqBase* m_pTopFigure;
    CKqBase* m_pBottomFigure;
    CDrawHorzDivider* m_pDivider1;
    CDrawHorzDivider* m_pDivider2;

private:
    int m_nPointCapacity;
    TrendPoint* m_pPoints;
    long* m_plMinuteVolume;
    long* m_plAveragePrice;
    double* m_pdExactAverage;    // the averages before rounding to price units
    long* m_plVolumeRatio;
    long* m_plBuyVolume;
    long* m_plSellVolume;
    long* m_plOpenInterest;
    TrendBarRecord* m_pBarRecords;
    int m_nPointCount;
    long m_lPrevClose;
    double m_dLastCumVolume;
    double m_dCumAmount;
    int m_nCursorIndex;
    int m_nViewWindow;
    int m_nPointsPerDay;
    int m_nVolumeUnit;
    float m_fPriceUnit;
    int m_nDisplayDecimals;
    int m_nSubIndicator;
    int m_nSavedSubIndicator;
    CString m_strHistoryTitle;
    int m_bBuySellLoaded;
    int m_bOpenInterestLoaded;
    TrendDataHolder m_todayHolder;
    BYTE m_cInfoMineLoaded;
    TrendInfoMine m_infoMine;
    double m_dAxisRatio;
    BYTE m_cAxisMode;
    BYTE m_cIndexLeadingLine;
    UINT_PTR m_nRequestTimer;
    HWND m_hTimerWnd;
    BYTE m_cRequestMode;
    bool m_bLayoutKnown;
    CRect m_rectClient;
    CEtfLineSet m_etfLines;
    CKqDataSource m_dataSource;
    // Overlays keyed by code text; the security waiting to become one.
    std::map<std::string, CDrawTOverlayTrend*> m_overlays;
    StockEntry* m_pPendingOverlay;
    // Multi-day: previous days shown, their holders (ascending dates).
    int m_nExtraDays;
    bool m_bEverMultiDay;
    bool m_bLoadTodayWithDays;
    CPtrArray m_dayHolders;
    int m_nCursorY;
    CDrawCursorLabel* m_pInfoTip;
    void PlaceCursorLabels(int x, int y, int nIndex);
    void HideCursorLabels();
    void ArmInfoTip(POINT point);
    void DropInfoTip();
};

// The page factory's creator of the stock trend page (page type 3).
CCutBase* CreateStockTrendPage(const PageCreation& creation);
