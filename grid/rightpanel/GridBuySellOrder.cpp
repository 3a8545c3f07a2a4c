// The order-book table: request, answers of the three layouts, pushes and
// the multi-line cells.
#include "grid/rightpanel/GridBuySellOrder.h"
#include "grid/rightpanel/BookCells.h"
#include "grid/rightpanel/DefRightBase.h"
#include "grid/rightpanel/RightPanelAnswers.h"
#include "grid/GridColors.h"
#include "grid/GridItemInfo.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/MarketHelpers.h"
#include "base/QuoteFormat.h"
#include "base/RunLog.h"
#include "market/HKStaticData.h"
#include "market/PacketHead.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"
#include "pages/CommDataListeners.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <string.h>

// Lists the trades of one security with the order book at each of them. MakeBookRequest clears the
// rows and builds the request; HandleAnswer passes a pushed record to ApplyPushRecord and an
// answer to FillFromAnswer, and both turn raw bytes into BookSnapshot items. m_snapshots has to
// stay in step with the data rows, because MakeRowCells finds a row's snapshot by its index. Rows
// of an answer get their texts on demand, pushed rows at once. A cell is one text of several
// lines, whose first characters serve as markers for the drawing.
IMPLEMENT_DYNCREATE(CGridBuySellOrder, CGridRightBase)

namespace {

// Copying the bytes allows any offset in a packet, where a cast pointer could be misaligned. The
// caller must know that sizeof(T) bytes are there.
template <class T> T Read(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(T));
    return value;
}

const WORD kColumns[] = {11082, 11083, 11084, 11085, 11086, 11087};

// Fields of a pushed real-time record (offsets from its key).
enum
{
    RT_MINUTE = 8,
    RT_CURRENT = 12,
    RT_PRICE = 44,
    RT_OPEN_INTEREST = 52,
    // From here on the layout depends on the market class. Offset 60 is the first bid volume of a
    // share (RT_BID + 4), RT_HK_ASK for Hong Kong and RT_FUTURES_BID_VOLUME for futures, so the
    // class must be known before a field is read.
    RT_BID = 56,
    RT_HK_ASK = 60,
    RT_HK_BID_VOLUMES = 68,
    RT_HK_ASK_VOLUMES = 88,
    RT_HK_LOT = 136,
    RT_ASK = 96,
    RT_FUTURES_BID_VOLUME = 60,
    RT_FUTURES_ASK = 64,
    RT_FUTURES_ASK_VOLUME = 68,
    RT_FUTURES_QUANTITIES = 108,
};

bool IsFuturesClass(WORD wClass)
{
    return wClass == MARKET_CLASS_FUTURES || wClass == MARKET_CLASS_OVERSEAS;
}

// The result is at least 1, also without a stock or with a unit of zero or less.
long PriceUnitOf(const StockEntry* pStock)
{
    const long lUnit = pStock != NULL ? GetPriceUnit(&pStock->m_key) : 1;
    return lUnit > 0 ? lUnit : 1;
}

const char* const kBadPacket[] = {"右小图\"盘\"收到不合法的BuySellOrderData数据包",
                                  "右小图\"盘\"收到不合法的HKBuySellOrderData数据包",
                                  "右小图\"盘\"收到不合法的FuturesBuySellOrderData数据包"};

} // namespace

CGridBuySellOrder::CGridBuySellOrder() : m_lLastInterest(0)
{
    SetRowsOnDemand(TRUE);
    // Clears from m_key to the end of the entry. Members lying before m_key keep what the
    // StockEntry constructor gave them, which a memset of the whole object would destroy.
    memset((void*)&m_requested.m_key, 0, sizeof(StockEntry) - ((BYTE*)&m_requested.m_key - (BYTE*)&m_requested));
    SetName("[个股-右小图盘]");
    AddCommDataListener(this, this);
}

CGridBuySellOrder::~CGridBuySellOrder()
{
    // The listener was registered with this object's address, so it has to go before the object
    // does.
    RemoveCommDataListener(this);
}

int CGridBuySellOrder::InitColumns(LPCSTR lpszColumnSet)
{
    // The old columns go first, so that a second call does not double them.
    RemoveColumns();
    for (WORD wId : kColumns)
        AddColumn(wId);
    SetFixedColumnCount(0);
    return CKqGridTable::InitColumns(lpszColumnSet);
}

// --- request ------------------------------------------------------------------------------------

BYTE* CGridBuySellOrder::MakeBookRequest(StockEntry* pStock, BYTE cIndex, short& nLength)
{
    nLength = 0;
    if (pStock == NULL)
        return NULL;
    WORD wType = 0;
    switch (MarketClassOf(pStock->m_key.wMarketType))
    {
    case MARKET_CLASS_SHSZ: wType = ANSWER_BOOK_SHARE; break;
    case MARKET_CLASS_HK: wType = ANSWER_BOOK_HK; break;
    case MARKET_CLASS_FUTURES:
    case MARKET_CLASS_OVERSEAS: wType = ANSWER_BOOK_FUTURES; break;
    default: return NULL;
    }
    // The key, the name, the pinyin and two longs are compared as one block starting at m_key.
    // They must therefore follow one another in StockEntry; a member put between them would shift
    // what is compared.
    const size_t nCompared = sizeof(StockKey) + sizeof(m_requested.m_szName) + sizeof(m_requested.m_szPinyin) +
                             2 * sizeof(long);
    // An empty table asks again even for the same stock, so a request that brought no rows can be
    // repeated.
    if (GetDataRows() > 0 && memcmp(&m_requested.m_key, &pStock->m_key, nCompared) == 0)
    {
        ScrollToLastRow();
        return NULL;
    }
    // A request that goes nowhere is not remembered: the next call asks again.
    if (GetActiveChildFrame() != NULL)
        m_requested.CopyFrom(pStock);
    // The rows of the previous stock go at once, before the answer comes. The open interest is
    // reset with them, else the first futures push would be measured against another contract.
    DeleteDataRowsFrom(m_nFixedRows);
    m_lLastInterest = 0;

    // The packet passes to the caller, who has to release it with delete[].
    BYTE* pPacket = new BYTE[BOOK_REQUEST_SIZE];
    memset(pPacket, 0, BOOK_REQUEST_SIZE);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->wType = wType;
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = AddressToField32(this);
    pHead->key = pStock->m_key;
    pHead->nCount = 2;
    // The key starts at byte 20 and the row count at byte 30, so StockKey must fit into the 10
    // bytes between them.
    memcpy(pPacket + 20, &pStock->m_key, sizeof(StockKey));
    CRect rect;
    if (m_hWnd != NULL)
        GetClientRect(&rect);
    // One row more than fits whole covers a partly visible one: a height of 600 gives 600 / 86 + 1
    // = 7 rows. A height of 200 gives 3, which is raised to BOOK_MIN_ROWS.
    short nRows = (short)(rect.Height() / BOOK_ROW_HEIGHT + 1);
    if (nRows < BOOK_MIN_ROWS)
        nRows = BOOK_MIN_ROWS;
    memcpy(pPacket + 30, &nRows, 2);
    m_nRequestIndex = cIndex;
    nLength = BOOK_REQUEST_SIZE;
    return pPacket;
}

// --- answers ------------------------------------------------------------------------------------

void CGridBuySellOrder::HandleAnswer(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL)
        return;
    const long lBytes = GetAnswerBytes(pEvent);
    const BYTE* pPacket = pEvent->pPacket;
    // The length is tested first, so that the filter and the reads below only see packets with a
    // complete head. While no filter is set, nothing is accepted.
    if (lBytes < (long)sizeof(PacketHead) || g_pfnGridAnswerFilter == NULL || !g_pfnGridAnswerFilter(pPacket))
        return;
    const WORD wType = Read<WORD>(pPacket);
    if (wType == REPORT_PUSH_REALTIME)
    {
        if (IsMarketTickPush(pPacket, lBytes))
            return;
        CDefRightBase* pPanel = GetPanel();
        // A push is matched by its stock and not by IsMyAnswer, since it does not answer a request
        // of this table. The panel's stock counts; the grid's own is used only without a panel.
        StockEntry* pStock = pPanel != NULL ? pPanel->GetStock() : GetCurStock();
        const BYTE* pRecord = NULL;
        if (pStock != NULL && FindRowRecords(pEvent, &pRecord, pStock) >= 0 && pRecord != NULL)
            ApplyPushRecord(pRecord, pStock);
        return;
    }
    if ((wType == ANSWER_BOOK_SHARE || wType == ANSWER_BOOK_HK || wType == ANSWER_BOOK_FUTURES) &&
        IsMyAnswer(pPacket))
        FillFromAnswer(pPacket, lBytes);
}

BOOL CGridBuySellOrder::FillFromAnswer(const BYTE* pPacket, long lBytes)
{
    int nCount = 0, nSize = 0;
    const BYTE* pRecords = GetBookRecords(pPacket, lBytes, nCount, nSize);
    if (pRecords == NULL)
    {
        // The type picks the message: 0 for shares, 1 for Hong Kong, 2 for futures. A missing
        // packet, or one too short to hold a type, is reported as a share packet.
        const WORD wType = pPacket != NULL && lBytes >= 2 ? Read<WORD>(pPacket) : 0;
        const int nKind = wType == ANSWER_BOOK_HK ? 1 : wType == ANSWER_BOOK_FUTURES ? 2 : 0;
        static const int kLines[] = {995, 580, 784};
        WriteRunLog(FormatErrorReport("Velmoran", "GridBuySellOrder", kLines[nKind], kBadPacket[nKind]));
        return FALSE;
    }
    CDefRightBase* pPanel = GetPanel();
    StockEntry* pStock = pPanel != NULL ? pPanel->GetStock() : NULL;
    // The packet itself was well formed, so this is no failure: FALSE is kept for malformed ones.
    if (pStock == NULL || GetActiveChildFrame() == NULL)
        return TRUE;
    const WORD wType = Read<WORD>(pPacket);
    const WORD wClass = MarketClassOf(pStock->m_key.wMarketType);
    // The Hong Kong layout is read as such whatever the stock; futures
    // snapshots carry no book the table can show.
    if (wType == ANSWER_BOOK_FUTURES || (wType == ANSWER_BOOK_SHARE && wClass != MARKET_CLASS_SHSZ))
    {
        DeleteDataRowsFrom(m_nFixedRows);
        Refresh();
        return TRUE;
    }
    // The snapshots are kept; the rows come in one step and get their cells
    // when they are first reached (the last ones at once, scrolled into view).
    m_snapshots.clear();
    m_snapshots.reserve((size_t)nCount);
    DWORD dwPrevious = 0;
    for (int i = 0; i < nCount; i++)
    {
        const BYTE* p = pRecords + (size_t)i * nSize;
        BookSnapshot snap;
        snap.nMinute = Read<short>(p);
        const DWORD dwVolume = Read<DWORD>(p + 4);
        // The records carry a running total and the row shows the step: totals of 100, 250 and 400
        // give 100, 150 and 150. The difference is unsigned, so a total that fell is shown whole
        // instead of wrapping round to a huge number.
        snap.dwVolume = i > 0 && dwVolume > dwPrevious ? dwVolume - dwPrevious : dwVolume;
        dwPrevious = dwVolume;
        snap.lPrice = Read<long>(p + 8);
        if (wType == ANSWER_BOOK_SHARE)
            for (int k = 0; k < 5; k++)
            {
                // Price and volume alternate, 8 bytes a level: bids from 16, asks from 56. The
                // last read ends at byte 96, which a share record must reach.
                snap.alBid[k] = Read<long>(p + 16 + 8 * k);
                snap.alBidVolume[k] = Read<long>(p + 20 + 8 * k);
                snap.alAsk[k] = Read<long>(p + 56 + 8 * k);
                snap.alAskVolume[k] = Read<long>(p + 60 + 8 * k);
            }
        else
        {
            // Only the first bid and ask price are in the record; the call fills both price arrays
            // from them. The volumes do come for five levels, in two runs of 20 bytes at 24 and
            // 44.
            SpreadHKBookLevels(pStock, Read<long>(p + 16), Read<long>(p + 20), snap.alBid, snap.alAsk);
            for (int k = 0; k < 5; k++)
            {
                snap.alBidVolume[k] = Read<long>(p + 24 + 4 * k);
                snap.alAskVolume[k] = Read<long>(p + 44 + 4 * k);
            }
        }
        m_snapshots.push_back(snap);
    }
    // A copy: the rows may be written after the stock tables changed.
    m_rowStock.CopyFrom(pStock);
    // m_snapshots and m_rowStock are complete before the rows come, because MakeRowCells reads
    // both. The scroll is last, as it needs the last row to exist.
    SetRowCount(m_nFixedRows + nCount);
    RemakeRows(m_nFixedRows);
    ScrollToLastRow();
    return TRUE;
}

// Row m_nFixedRows shows snapshot 0. Fixed rows and rows beyond the snapshots are left alone.
void CGridBuySellOrder::MakeRowCells(int nRow)
{
    const int nIndex = nRow - m_nFixedRows;
    if (nIndex >= 0 && nIndex < (int)m_snapshots.size())
        WriteRow(nRow, m_snapshots[(size_t)nIndex], &m_rowStock);
}

void CGridBuySellOrder::AppendSnapshot(const BookSnapshot& snap, const StockEntry* pStock)
{
    // Rows and snapshots go together: rows beyond the snapshots (none, as
    // the table keeps them) would be written from no record.
    if ((int)m_snapshots.size() != GetDataRows())
        m_snapshots.resize((size_t)(GetDataRows() > 0 ? GetDataRows() : 0));
    // The record goes in before its row, so that MakeRowCells finds it should the grid ask for the
    // new row.
    m_snapshots.push_back(snap);
    if (pStock != NULL)
        m_rowStock.CopyFrom(pStock);
    // m_nRows is the index just past the last row, so WriteRow appends exactly one row.
    WriteRow(m_nRows, snap, pStock);
}

void CGridBuySellOrder::ApplyPushRecord(const BYTE* pRecord, StockEntry* pStock)
{
    if (pRecord == NULL || pStock == NULL)
        return;
    const DWORD dwCurrent = Read<DWORD>(pRecord + RT_CURRENT);
    // Without a current volume there was no trade, and a row stands for a trade.
    if (dwCurrent == 0)
        return;
    const WORD wClass = MarketClassOf(pStock->m_key.wMarketType);
    BookSnapshot snap;
    snap.nMinute = (short)Read<WORD>(pRecord + RT_MINUTE);
    snap.dwVolume = dwCurrent;
    snap.lPrice = Read<long>(pRecord + RT_PRICE);
    const long lBid1 = Read<long>(pRecord + RT_BID);
    // alBid is not filled yet, so the side is decided with lBid1. A push with the same minute,
    // price, volume and side as the last row is dropped here, before the open interest or the lot
    // size is touched.
    const CString strTrade = TradeText(snap, pStock, snap.lPrice == lBid1);
    if (GetDataRows() > 0 && strTrade == LastTradeText())
        return;
    if (wClass == MARKET_CLASS_HK)
    {
        SpreadHKBookLevels(pStock, lBid1, Read<long>(pRecord + RT_HK_ASK), snap.alBid, snap.alAsk);
        for (int k = 0; k < 5; k++)
        {
            snap.alBidVolume[k] = Read<long>(pRecord + RT_HK_BID_VOLUMES + 4 * k);
            snap.alAskVolume[k] = Read<long>(pRecord + RT_HK_ASK_VOLUMES + 4 * k);
        }
        SetHKLotSize(&pStock->m_key, Read<long>(pRecord + RT_HK_LOT));
    }
    else if (IsFuturesClass(wClass))
    {
        // WriteRow picks the futures cells by this flag. Only level 1 is filled; the other levels
        // keep their zeros.
        snap.bFutures = true;
        snap.alBid[0] = lBid1;
        snap.alBidVolume[0] = Read<long>(pRecord + RT_FUTURES_BID_VOLUME);
        snap.alAsk[0] = Read<long>(pRecord + RT_FUTURES_ASK);
        snap.alAskVolume[0] = Read<long>(pRecord + RT_FUTURES_ASK_VOLUME);
        snap.lOpenInterest = Read<long>(pRecord + RT_OPEN_INTEREST);
        // Only a rise is shown: from 1000 to 1200 gives 200, from 1000 to 900 gives 0. The stored
        // value is replaced in both cases, so the next change counts from this record.
        snap.lInterestChange = snap.lOpenInterest > m_lLastInterest ? snap.lOpenInterest - m_lLastInterest : 0;
        m_lLastInterest = snap.lOpenInterest;
        for (int k = 0; k < 4; k++)
            snap.alQuantities[k] = Read<long>(pRecord + RT_FUTURES_QUANTITIES + 4 * k);
    }
    else
        for (int k = 0; k < 5; k++)
        {
            // Five pairs of 8 bytes run from 56 to 95, which is why the asks begin at RT_ASK = 96.
            snap.alBid[k] = Read<long>(pRecord + RT_BID + 8 * k);
            snap.alBidVolume[k] = Read<long>(pRecord + RT_BID + 4 + 8 * k);
            snap.alAsk[k] = Read<long>(pRecord + RT_ASK + 8 * k);
            snap.alAskVolume[k] = Read<long>(pRecord + RT_ASK + 4 + 8 * k);
        }
    AppendSnapshot(snap, pStock);
    ScrollToLastRow();
}

// --- rows -----------------------------------------------------------------------------------------

CString CGridBuySellOrder::PriceText(long lPrice, const StockEntry* pStock) const
{
    char szText[64];
    FormatQuoteValue(lPrice, pStock != NULL ? pStock->m_lRefPrice : 0, PriceUnitOf(pStock),
                     GetPriceDecimalsOfEntry(pStock), szText, 0);
    return szText;
}

CString CGridBuySellOrder::VolumeText(long lVolume, const StockEntry* pStock) const
{
    long lUnit = 1;
    // Futures volumes are shown as they come; other classes are scaled by the volume unit of the
    // security.
    if (pStock != NULL && !IsFuturesClass(MarketClassOf(pStock->m_key.wMarketType)))
        lUnit = ::GetVolumeUnit(&pStock->m_key, 0);
    char szText[64];
    FormatQuoteTextU((unsigned long)lVolume, 0, lUnit > 0 ? lUnit : 1, 0, szText, 0);
    // The first character is the line's marker, from which the drawing takes the colour. It
    // replaces a character of the text, so the figure has to start at the second one.
    szText[0] = '?';
    return szText;
}

CString CGridBuySellOrder::CountText(long lValue, char cMarker) const
{
    char szText[64];
    FormatQuoteValue(lValue, 0, 1, 0, szText, 0);
    if (cMarker != 0)
        szText[0] = cMarker;
    return szText;
}

CString CGridBuySellOrder::TradeText(const BookSnapshot& snap, const StockEntry* pStock, BOOL bAtBid) const
{
    char szTime[16];
    const short nClock = pStock != NULL ? MinuteToClockTime(pStock->m_key.wMarketType, snap.nMinute, NULL) : 0;
    // The clock time counts minutes from midnight: 570 gives 09:30. Without a stock it stays 0 and
    // shows 00:00.
    sprintf(szTime, "%02d:%02d", nClock / 60, nClock % 60);
    // The blank fills the marker's place in the time line.
    CString strText = CString(" ") + szTime;
    strText += "\r\n" + PriceText(snap.lPrice, pStock);
    strText += "\r\n" + VolumeText((long)snap.dwVolume, pStock);
    strText += bAtBid ? "\r\n-卖" : "\r\n+买";
    return strText;
}

void CGridBuySellOrder::WriteRow(int nRow, const BookSnapshot& snap, const StockEntry* pStock)
{
    // Appends rows until nRow exists; an existing row is simply overwritten.
    while (nRow >= m_nRows)
        InsertRow("", -1);
    SetItemText(nRow, 0, TradeText(snap, pStock, snap.lPrice == snap.alBid[0]));
    for (int k = 0; k < 5 && k + 1 < m_nCols; k++)
    {
        // A future has one price level, so only k = 0 reaches the price branch at the end. k = 1
        // shows the open interest and its change, k = 2 the four quantities, k = 3 and 4 zeros.
        // Every variant makes four lines, because all rows share one height.
        CString strText;
        if (snap.bFutures && k == 1)
            strText = CountText(snap.lOpenInterest, 0) + "\r\n" + CountText(snap.lInterestChange, '?') + "\r\n" +
                      CountText(0, 0) + "\r\n" + CountText(0, '?');
        else if (snap.bFutures && k == 2)
            strText = CountText(snap.alQuantities[0], 0) + "\r\n" + CountText(snap.alQuantities[1], '?') + "\r\n" +
                      CountText(snap.alQuantities[2], 0) + "\r\n" + CountText(snap.alQuantities[3], '?');
        else if (snap.bFutures && k > 2)
            strText = CountText(0, 0) + "\r\n" + CountText(0, '?') + "\r\n" + CountText(0, 0) + "\r\n" +
                      CountText(0, '?');
        else
            strText = PriceText(snap.alAsk[k], pStock) + "\r\n" + VolumeText(snap.alAskVolume[k], pStock) + "\r\n" +
                      PriceText(snap.alBid[k], pStock) + "\r\n" + VolumeText(snap.alBidVolume[k], pStock);
        SetItemText(nRow, k + 1, strText);
        SetCellFormat(nRow, k + 1, 9);
    }
    SetCellFormat(nRow, 0, 9);
}

// The last row has its text by now: FillFromAnswer scrolls to it and AppendSnapshot writes its row
// at once.
CString CGridBuySellOrder::LastTradeText()
{
    return GetDataRows() > 0 ? GetItemText(m_nRows - 1, 0) : CString();
}

void CGridBuySellOrder::DeleteDataRowsFrom(int nRow)
{
    // Fixed rows are never removed. With one fixed row, nRow = 4 leaves data rows 1 to 3, and the
    // snapshots are cut to the same three.
    if (nRow < m_nFixedRows)
        nRow = m_nFixedRows;
    if (nRow < m_nRows)
        SetRowCount(nRow);
    if (m_snapshots.size() > (size_t)(nRow - m_nFixedRows))
        m_snapshots.resize((size_t)(nRow - m_nFixedRows));
}

void CGridBuySellOrder::ScrollToLastRow()
{
    // Without data rows m_nRows - 1 would be a fixed row or -1.
    if (GetDataRows() <= 0)
        return;
    SetFocusCell(m_nRows - 1, 0);
    ScrollToCell(m_nRows - 1, 0);
    Refresh();
}

void CGridBuySellOrder::OnLButtonDblClk(UINT, CPoint)
{
    // The click becomes a command for the active page frame and does nothing without one.
    if (CKqChildFrame* pFrame = GetActiveChildFrame())
        pFrame->SendMessage(WM_COMMAND, 26233, 0);
}

// --- drawing ------------------------------------------------------------------------------------

int CGridBuySellOrder::DrawCellLines(CDC* pDC, const RECT& rect, LPCSTR lpszText, COLORREF crOwn)
{
    return DrawBookCellLines(pDC, rect, lpszText, crOwn);
}

BOOL CGridBuySellOrder::DrawCellText(CDC* pDC, int nRow, int nCol, RECT rect, GridItemInfo& item, COLORREF,
                                     const GridHighlightStyle*)
{
    // The given colour and highlight are not used in data rows: there each line is coloured by its
    // own marker.
    if (nRow < m_nFixedRows)
        return CGridRightBase::DrawCellText(pDC, nRow, nCol, rect, item, GRID_NO_COLOR, NULL);
    const CString strText = GetItemText(nRow, nCol);
    CFont* pOld = pDC->SelectObject(GetGridFont(0));
    DrawCellLines(pDC, rect, strText, GRID_NO_COLOR);
    // The row takes the height its lines need.
    int nLines = 1;
    // Three separators make four lines; with a text height of 20 the row needs 4 * 20 + 4 = 84.
    for (int i = 0; i + 1 < strText.GetLength(); i++)
        if (strText[i] == '\r' && strText[i + 1] == '\n')
            ++nLines;
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    pDC->SelectObject(pOld);
    const int nNeeded = nLines * (tm.tmHeight > 0 ? tm.tmHeight : 12) + 4;
    // TakeRowHeight invalidates the window and so causes another paint. Asking only when the
    // height differs ends that cycle, and testing only column 0 does the work once a row.
    if (nCol == 0 && nNeeded != GetRowHeight(nRow))
        TakeRowHeight(nNeeded);
    return TRUE;
}

void CGridBuySellOrder::TakeRowHeight(int nHeight)
{
    // Every row holds four lines: the rows take the height together, so
    // that the grid's rows keep one height and its scroll positions count
    // whole rows. A view at the last row stays there (the newest snapshot
    // in view); else the top row stays the top row.
    GridCellRange range;
    GetVisibleDataRange(range, NULL);
    // The end and the top row are taken before the heights change, as the new heights move what is
    // visible.
    const bool bAtEnd = range.maxRow >= m_nRows - 1;
    const int nTop = GetTopLeftNonFixedCell().row;
    // Rows appended later take this height too.
    m_nDefaultRowHeight = nHeight;
    if (m_nRows > m_nFixedRows)
        SetRowHeights(nHeight, m_nFixedRows, m_nRows);
    // The range is recalculated first, so that m_nVScrollMax belongs to the new height. Positions
    // are in pixels: top row 11 with one fixed row and a height of 84 gives 840.
    UpdateScrollBars();
    SetScrollPos32(SB_VERT, bAtEnd ? m_nVScrollMax : (nTop - m_nFixedRows) * nHeight);
    Invalidate(FALSE);
}
