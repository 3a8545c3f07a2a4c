// CGridBuySellOrder: the order-book table of the right-hand panel (盘): one
// row per snapshot of the day, newest last; column 0 the trade (time,
// price, volume, "-卖" at the bid or "+买"), columns 1-5 the five ask and bid
// levels. It asks once per security (0x0602 shares, 0x0607 Hong Kong,
// 0x0608 futures) and appends a row for every pushed quote of the security.
// Hong Kong snapshots carry only level 1: the other levels follow by the
// price step of the spread table. The table keeps its snapshots and writes a
// row's cells when the row is first reached (rows on demand), so a day of
// thousands of snapshots costs the rows in view.
#pragma once
#include "grid/rightpanel/GridRightBase.h"
#include <vector>

enum
{
    BOOK_ROW_HEIGHT = 86,
    BOOK_REQUEST_SIZE = 36,
    BOOK_MIN_ROWS = 5,
    BOOK_LINE_STYLE = 0x80002,
};

// One snapshot as the table shows it (prices in price units).
struct BookSnapshot
{
    short nMinute = 0;
    DWORD dwVolume = 0;       // the trade volume shown
    long lPrice = 0;
    long alBid[5] = {};
    long alBidVolume[5] = {};
    long alAsk[5] = {};
    long alAskVolume[5] = {};
    // futures: open interest, its change and the four quantities
    bool bFutures = false;
    long lOpenInterest = 0;
    long lInterestChange = 0;
    long alQuantities[4] = {};
};

class CGridBuySellOrder : public CGridRightBase
{
    DECLARE_DYNCREATE(CGridBuySellOrder)
public:
    CGridBuySellOrder();
    ~CGridBuySellOrder() override;

    int InitColumns(LPCSTR lpszColumnSet) override;
    int GetDefaultRowHeight(int) override { return BOOK_ROW_HEIGHT; }
    DWORD GetGridLineStyle(void* = NULL) override { return BOOK_LINE_STYLE; }
    void RequestData(int = 0, int = 0, int = 0, int = 0) override {}
    void HandleAnswer(const CommEventRecord* pEvent) override;
    void ShowColumnMenu(LPCSTR, int, int) override {}
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL DrawCellText(CDC* pDC, int nRow, int nCol, RECT rect, GridItemInfo& item, COLORREF crText,
                      const GridHighlightStyle* pHighlight) override;
    // A row reached for the first time: its snapshot's texts.
    void MakeRowCells(int nRow) override;

    // The panel's request for the stock: null (length 0) without a stock,
    // for a market without snapshots, or when the rows of the same stock
    // are there (then the last row is scrolled into view). A request is
    // remembered only while a page frame is active, so that the next call
    // asks again when it went nowhere.
    BYTE* MakeBookRequest(StockEntry* pStock, BYTE cIndex, short& nLength);
    // The answer's records into the rows (the panel's stock); FALSE for a
    // malformed answer.
    BOOL FillFromAnswer(const BYTE* pPacket, long lBytes);
    // A pushed real-time record of the stock: a new row unless its trade
    // text equals the last row's.
    void ApplyPushRecord(const BYTE* pRecord, StockEntry* pStock);

    // Draws the CR LF separated lines of a cell, each in its marker's
    // colour, as many as fit in the rectangle; their number.
    int DrawCellLines(CDC* pDC, const RECT& rect, LPCSTR lpszText, COLORREF crOwn);
    // The text of column 0 of a snapshot.
    CString TradeText(const BookSnapshot& snap, const StockEntry* pStock, BOOL bAtBid) const;

    // The trade text of the last data row ("" without rows).
    CString LastTradeText();
    int GetDataRows() const { return m_nRows - m_nFixedRows; }
    const StockEntry& GetRequestedStock() const { return m_requested; }

protected:
    // Writes a snapshot into row nRow (appending the row when missing).
    void WriteRow(int nRow, const BookSnapshot& snap, const StockEntry* pStock);
    void ScrollToLastRow();
    // The height the lines of a row need, for every row.
    void TakeRowHeight(int nHeight);
    void DeleteDataRowsFrom(int nRow);
    CString PriceText(long lPrice, const StockEntry* pStock) const;
    CString VolumeText(long lVolume, const StockEntry* pStock) const;
    CString CountText(long lValue, char cMarker) const;

    // Appends a snapshot and its row, written at once.
    void AppendSnapshot(const BookSnapshot& snap, const StockEntry* pStock);

    StockEntry m_requested;     // the stock last requested (all zero at first)
    std::vector<BookSnapshot> m_snapshots;   // one per data row, in row order
    StockEntry m_rowStock;                   // a copy of the security the rows show
    long m_lLastInterest;       // open interest of the last futures snapshot shown
};
