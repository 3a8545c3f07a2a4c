// CGridHisBuySellOrder: the bid and ask detail of one security for one day
// ("[买卖盘明细]"): one row per order-book snapshot with the trade (time,
// price, volume, "-卖" at the bid or "+买") and the five ask and bid levels
// in cells of four lines. It shows today's snapshots and appends pushed
// ones, or the snapshots of an earlier day (选择日期, 前一日, 后一日). It sends
// its request itself through the active page frame and asks nothing again
// for the same security and day. Hong Kong snapshots of the 84-byte layout
// carry level 1 only: the other levels follow by the price step. Futures
// show nothing.
#pragma once
#include "grid/detail/GridTrendDetail.h"
#include "pages/CommDataListeners.h"
#include <vector>

enum
{
    HIS_BOOK_REQUEST_SIZE = 36,
    HIS_BOOK_RECORD_SIZE = 96,
    HIS_BOOK_DEFAULT_ROW_HEIGHT = 70,
    HIS_BOOK_CHOOSE_DATE = 26217,
    HIS_BOOK_PREVIOUS_DAY = 26234,
    HIS_BOOK_NEXT_DAY = 26235,
};

#pragma pack(push, 1)
// One snapshot as the table keeps it (the 96-byte order-book record).
struct HisBookSnapshot
{
    short nMinute;          // minute offset of the trading day
    short nShares;          // shares per volume unit (100 when 0)
    DWORD dwVolume;         // cumulative volume
    INT32 lPrice;           // trade price
    INT32 lPrevClose;       // the reference of the price colours
    INT32 alBid[10];        // five {price, volume}
    INT32 alAsk[10];        // five {price, volume}
};
#pragma pack(pop)
static_assert(sizeof(HisBookSnapshot) == HIS_BOOK_RECORD_SIZE, "the snapshot record is 96 bytes");

class CGridHisBuySellOrder : public CGridTrendDetail, public ICommDataBatchListener
{
    DECLARE_DYNCREATE(CGridHisBuySellOrder)
public:
    // The parts of a packet together, each as "PIM Comm Data".
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
    explicit CGridHisBuySellOrder(CWnd* pOwner = NULL);
    ~CGridHisBuySellOrder() override;

    // --- Grid overrides -----------------------------------------------------------
    int InitColumns(LPCSTR lpszColumnSet) override;
    void ReloadRows() override;
    int GetDefaultRowHeight(int nRow) override;
    BOOL DrawCellText(CDC* pDC, int nRow, int nCol, RECT rect, GridItemInfo& item, COLORREF crText,
                      const GridHighlightStyle* pHighlight) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    // Sends the snapshot request unless the same security and day were
    // asked already; a request is remembered only when a page frame was
    // there to send it.
    void RequestData(int = 0, int = 0, int = 0, int = 0) override;
    BYTE* MakeRequest(int* pSecond, BYTE cIndex, short& nLength, int nInfoFlag, CPtrArray* pOutStocks,
                      CPtrArray* pPackets, CDWordArray* pLengths) override;
    void HandleAnswer(const CommEventRecord* pEvent) override;
    // The detail base's, then the day becomes the market's trading date.
    void SetReportDataParam(const ReportDataParam& param) override;
    void OnTableCommand(UINT nCommand) override;

    // --- Detail-base overrides ------------------------------------------------------
    int FillDetailRow(int nRow, int nPosition, CKqChildFrame* pFrame, long lPriceUnit, short nDecimals,
                      long lPrevClose) override;
    void ShowCurPage(int nColumnId) override;

    // --- The snapshots ----------------------------------------------------------------
    void ClearSnapshots();
    // The snapshots of a 0x0602 or 0x0607 answer (the count checked against
    // the bytes); FALSE, and nothing changed, for any other answer.
    BOOL TakeAnswer(const BYTE* pPacket, long lBytes);
    // A pushed real-time record (nSize bytes from its key): a snapshot
    // appended while today is shown, unless it repeats the last one.
    BOOL AppendPushed(const BYTE* pRecord, int nSize);
    // 11082 the minute, 11083-11087 the ask price of that level, else 0.
    double GetSnapshotSortValue(const HisBookSnapshot& snap, int nColumnId) const;
    // The market's trading date of the security (0 when unknown).
    long GetTradingDate() const;
    // Whether 后一日 is offered: the day lies before the trading date.
    BOOL CanGoForward() const;
    // The day commands of the page's context menu, inserted from position
    // nPos: 选择日期 and 前一日, and 后一日 while the day is before the
    // trading date, then a separator; the number of items inserted.
    int InsertDayMenuItems(CMenu* pMenu, int nPos) const;
    // "今日买卖盘明细" or "%d年%d月%d日买卖盘明细".
    CString GetDayTitle() const;
    // A new day (yyyymmdd): taken and asked for unless after the trading date.
    BOOL ChangeDay(long lDay);

    long GetDay() const { return m_lDay; }
    const std::vector<HisBookSnapshot>& GetSnapshots() const { return m_snapshots; }
    const BYTE* GetLastRequest() const { return m_pLastRequest; }

    // The date dialog of 26217 (swappable for tests): the chosen time in
    // the argument; TRUE when confirmed.
    static BOOL (*s_pfnAskDate)(CTime& time);

protected:
    // The base's, then rows four lines of the grid font high.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
    // The default row height becomes four lines of the grid font.
    void ApplyRowHeight();

    BYTE* m_pLastRequest;       // copy of the last request sent, null before the first
    long m_lDay;                // the day shown, yyyymmdd; 0 before the report parameter
    std::vector<HisBookSnapshot> m_snapshots;
    int m_nRowHeight;           // four lines of the grid font, 0 until measured
};
