/*
 * Turns tick records into rows of time, price and volume, and keeps the newest rows in view.
 * OnQuoteData sorts answers by packet type; day ticks, pushed ticks, real-time records and history
 * ticks each take their own path but meet in AppendTickRow, while index records go to
 * TakeRelatedRecords. Ticks carry running totals, so the m_lLast and m_dwLast fields hold the
 * previous tick, from which the next row's differences are taken. The stock and the columns must
 * be set before ticks arrive, or no rows are made.
 */
#include "chart/side/DrawRDetailList.h"
#include "base/CommEventRecord.h"
#include "base/MarketHelpers.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/side/SideHistory.h"
#include "chart/side/SideTexts.h"
#include "chart/viewhost/KqView.h"
#include "market/PacketHead.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"
#include "datastore/KqDisk.h"

namespace {
enum
{
    TICKS_OF_0305 = 18,
};

// Copies the bytes, so the offset need not be aligned; the caller must have checked that four
// bytes are there.
long ReadLong(const BYTE* p, int nOffset)
{
    long l;
    memcpy(&l, p + nOffset, 4);
    return l;
}

bool IsForex(WORD wType) { return wType >= 0x8000 && wType <= 0x8FFF; }
bool IsGroup230(WORD wType) { return (wType & 0xFFF0) == 0x2300; }
} // namespace

CDrawRDetailList::CDrawRDetailList()
    : m_dwLastVolume(0), m_lLastPrice(0), m_lPriceUnit(1000), m_nDecimals(2), m_lVolumeUnit(100), m_lLastTrade(0),
      m_lLastBid(0), m_lLastAsk(0), m_nLastMinute(-1), m_nColumnKind(-1), m_bTicksKnown(FALSE)
{
    AddStyle(KQSTYLE_INACTIVE);
    if (GetDisplaySettings()->TestPageStyle(1) == 0)
        RemoveStyle(RTABLE_BORDER_TOP);
    SetName("[个股-右小图明]");
}

int CDrawRDetailList::BuildColumns(CKqView* pView, int nColumnKind)
{
    // The kind starts at -1, so the first call with a real kind builds the table; repeating the
    // same kind returns 0 and leaves the rows alone.
    if (nColumnKind == m_nColumnKind)
        return 0;
    m_nColumnKind = nColumnKind;
    // Value colours: 1 "日期/时间", 2 "现手", 3 "固定文本", 0 by sign.
    struct Column
    {
        const char* pszText;
        WORD wFlags;
        WORD wAlign;
        int nColor;
    };
    static const Column s_kind0[] = {{"  时间", 0x8A00, 0, 1}, {"最新价", 0x0300, 2, 0}, {"    手数", 0x1A00, 2, 2}};
    static const Column s_kind1[] = {
        {"时间", 0x8A00, 0, 1}, {"最新", 0x0300, 2, 0}, {"    手", 0x1A00, 2, 2}, {"   笔", 0x8A00, 2, 3}};
    static const Column s_kind2[] = {{"时间       时间", 0x8A00, 0, 1}, {"最新价", 0x0A00, 2, 0},
                                     {"手数", 0x1A00, 2, 0}, {"增仓", 0x8200, 2, 0}, {"开平", 0x8300, 2, 3}};
    static const Column s_kind3[] = {{"  时间", 0x8300, 0, 1}, {"    最新价", 0x0A00, 2, 0}, {"    涨跌", 0x1A00, 2, 2}};
    static const Column s_kind4[] = {{"  时间", 0x8A00, 0, 1}, {"最新价", 0x0A00, 2, 2}};
    static const Column s_kind5[] = {{"  名称", 0x8300, 0, 1}, {"最新价", 0x0A00, 2, 0}, {"  涨跌", 0x1A00, 2, 2}};
    struct Kind
    {
        const Column* pColumns;
        int nCount;
    };
    static const Kind s_kinds[] = {{s_kind0, 3}, {s_kind1, 4}, {s_kind2, 5}, {s_kind3, 3}, {s_kind4, 2}, {s_kind5, 3}};
    // A kind outside 0 to 5 gets the columns of kind 0, though m_nColumnKind keeps the number
    // passed in.
    const Kind& kind = nColumnKind >= 0 && nColumnKind <= 5 ? s_kinds[nColumnKind] : s_kinds[0];
    // Column::nColor indexes this array, so its order must match the colour numbers in the tables
    // above.
    COLORREF* apColors[] = {NULL, SideColor(27), SideColor(22), SideColor(SIDE_COLOR_FIXED)};
    std::vector<RTableCell> cells;
    for (int i = 0; i < kind.nCount; i++)
    {
        const Column& c = kind.pColumns[i];
        RTableCell cell = MakeRTableCell(c.pszText, c.wFlags, apColors[c.nColor]);
        cell.wAlign = c.wAlign;
        cells.push_back(cell);
    }
    RTableCell row = MakeRTableCell("", 0);
    InitTable(0xFFFF, (int)cells.size(), 1, 1, GetDisplaySettings()->FindFontItem(2003), 6, 1, 1,
              SideColor(SIDE_COLOR_HLINE), SideColor(SIDE_COLOR_VLINE), cells.data(), (int)cells.size(), &row, 1,
              pView);
    // InitTable is given one pattern row; setting the count to zero afterwards makes the list
    // start empty.
    SetRowCount(0);
    return 1;
}

int CDrawRDetailList::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const int nResult = CDrawRTable::SetRect(pRect, pNotifyTarget);
    if (!nResult)
        return 0;
    // A new rectangle can change how many rows fit, so the list is scrolled again to end at its
    // newest row.
    ScrollTo(0, m_nRowCount - m_nRowsPerGroup);
    return nResult;
}

int CDrawRDetailList::OnKeyDown(UINT nKey, UINT, UINT, CKqView*)
{
    if (m_texts.GetSize() == 0 || m_nRowCount <= 0 || m_nFirstRow < 0)
        return 0;
    int nRow = m_nFirstRow;
    if (nKey == VK_UP)
    {
        if (nRow <= 0)
            return 0;
        nRow--;
    }
    else if (nKey == VK_DOWN)
    {
        // This is the cell just below the last row. If it overlaps the table, the end of the list
        // is already visible and scrolling further would only show blank space.
        RECT after;
        GetCellRect(0, m_nRowCount, &after);
        RECT common;
        if (::IntersectRect(&common, &after, &m_rect) || nRow + 1 >= m_nRowCount)
            return 0;
        nRow++;
    }
    else
        return 0;
    ScrollTo(m_nFirstColumn, nRow);
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return 1;
}

int CDrawRDetailList::OnMouseWheel(int nDelta, POINT point)
{
    if (!m_rect.PtInRect(point))
        return 0;
    // One key step per 120 units: 240 scrolls up two rows, -120 down one, and a delta below 120
    // none. The wheel counts as handled whenever the point is inside the table, even if nothing
    // moved.
    for (int n = nDelta / 120; n != 0; n += n > 0 ? -1 : 1)
        OnKeyDown(n > 0 ? VK_UP : VK_DOWN, 1, 0, m_pView);
    return 1;
}

void CDrawRDetailList::SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView)
{
    CDrawRTable::SetStocks(pStocks, nCount, pView);
    if (m_pStock == NULL)
        return;
    SetRowCount(0);
    m_lPriceUnit = GetPriceUnit(&m_pStock->m_key);
    m_nDecimals = GetDisplayDecimals(&m_pStock->m_key);
    // The totals of the previous stock must not be subtracted from those of the new one, and its
    // first push has to be treated as a starting total again.
    ResetTicks(NULL);
    m_bTicksKnown = FALSE;
}

// Point 31 at second 0 gives minute 31, but at second 15 it gives minute 30; a point below 1 gives
// 0.
int TickMinuteOfPoint(int nPoint, int nSeconds)
{
    if (nPoint < 1)
        return 0;
    // A trade on the minute itself ends its point; any other lies in the
    // minute before the point's end.
    return nSeconds == 0 ? nPoint : nPoint - 1;
}

// Clears the running totals and takes the starting bid and ask from the first tick, so that its
// trade side is judged against its own quotes. With null the quotes become zero, which
// AppendTickRow reads as unknown.
void CDrawRDetailList::ResetTicks(const TickRecord* pFirst)
{
    m_dwLastVolume = 0;
    m_lLastTrade = 0;
    m_lLastPrice = 0;
    m_lLastBid = pFirst != NULL ? pFirst->lBid : 0;
    m_lLastAsk = pFirst != NULL ? pFirst->lAsk : 0;
    m_nLastMinute = -1;
}

// Writes one tick as a row and returns 1, or returns 0 when the tick gets no row. A negative nRow
// appends, and a reference of zero or less means the stock's own reference price. Calls must
// follow tick order, because volumes, trade counts and sides are worked out against the tick
// before.
int CDrawRDetailList::AppendTickRow(const TickRecord& tick, int nRow, long lReference, BOOL bFirst)
{
    if (tick.lPrice < 1 || m_pStock == NULL || m_nColumns <= 0)
        return 0;
    const WORD wType = m_pStock->m_key.wMarketType;
    const WORD wClass = MarketClassOf(wType);
    // Kinds 3 and 4 list price changes, so a tick at the last price is dropped; the other kinds
    // drop ticks without volume, except kind 2 and the 0x230x types.
    if (m_nColumnKind == 3 || m_nColumnKind == 4)
    {
        if (tick.lPrice == m_lLastPrice)
            return 0;
        m_lLastPrice = tick.lPrice;
    }
    else if (tick.dwVolume == 0 && m_nColumnKind != 2 && !IsGroup230(wType))
        return 0;
    // The unit is used as a divisor below, so zero becomes one.
    long H = GetVolumeUnit(&m_pStock->m_key, 0);
    if (H == 0)
        H = 1;
    if (wClass != MARKET_CLASS_HK && wClass != MARKET_CLASS_OVERSEAS && m_nColumnKind != 4)
    {
        // An unchanged total means no new trade. A rise of less than one unit is skipped without
        // moving the stored total, so it is not lost: with unit 100 and a stored 1000, a tick at
        // 1060 is skipped and one at 1130 then shows 130 / 100 = 1.
        if (tick.dwVolume == m_dwLastVolume ||
            (wClass == MARKET_CLASS_SHSZ && tick.dwVolume > m_dwLastVolume && tick.dwVolume - m_dwLastVolume < (DWORD)H))
            return 0;
        // A falling total cannot be a trade, and the unsigned difference would wrap to a huge
        // number. The tick becomes the new starting point and gets no row.
        if (tick.dwVolume < m_dwLastVolume)
        {
            m_lLastTrade = tick.lTrade;
            m_lLastBid = tick.lBid;
            m_lLastAsk = tick.lAsk;
            m_lLastPrice = tick.lPrice;
            m_dwLastVolume = tick.dwVolume;
            return 0;
        }
    }
    if (nRow < 0)
        nRow = m_nRowCount;
    // m_texts is one flat list with m_nColumns strings per row. An empty list grows to 64 rows;
    // when row 64 is added, it grows to 64 * 2 + 64 = 192 rows.
    const int nNeeded = (nRow + 1) * m_nColumns;
    if (nNeeded > m_texts.GetSize())
    {
        // Grow by a block, so appends do not copy the list each time.
        const int nRows = std::max(nRow + 1, (int)(m_texts.GetSize() / m_nColumns) * 2 + 64);
        m_texts.SetSize(nRows * m_nColumns, nRows * m_nColumns);
    }
    m_nRowCount++;
    // The first overseas tick may already carry a large running total; starting from that total
    // makes its own difference 0 instead of the whole amount.
    if (wClass == MARKET_CLASS_OVERSEAS && bFirst && m_dwLastVolume == 0)
        m_dwLastVolume = tick.dwVolume;
    const long R = lReference > 0 ? lReference : m_pStock->m_lRefPrice;
    CString strTime;
    CTime time;
    // For Hong Kong ticks lTrade holds a character that is printed after the time, in place of the
    // seconds; zero and 'A' fall through to the form with seconds.
    if (wClass == MARKET_CLASS_HK && (char)tick.lTrade != 'A' && tick.lTrade != 0)
    {
        // The clock value counts minutes from midnight: 575 prints as 09:35.
        const short nClock = MinuteToClockTime(wType, tick.nMinute, NULL);
        strTime.Format("%02d:%02d%c", nClock / 60, nClock % 60, (char)tick.lTrade);
    }
    else if (GetTimeOfMinute(time, wType, tick.nMinute, FALSE))
        strTime.Format("%02d:%02d:%02d", time.GetHour(), time.GetMinute(), tick.cSeconds);
    SetCellText(0, nRow, strTime);
    SetCellText(1, nRow, QuoteText(tick.lPrice, R, m_lPriceUnit, m_nDecimals));
    // Kind 4 has no column after the price, so it ends here, without touching the volume, trade
    // count or quotes stored for the next tick.
    if (m_nColumnKind == 4)
    {
        m_lLastPrice = tick.lPrice;
        m_nLastMinute = tick.nMinute;
        return 1;
    }
    if (m_nColumnKind == 3)
    {
        // The change is scaled by the price unit: 10250 against 10200 at unit 1000 is 0.05. A
        // change smaller than 0.001, or a missing reference, shows the no-value text.
        const double dDiff = (double)(tick.lPrice - R) / (m_lPriceUnit > 0 ? m_lPriceUnit : 1);
        SetCellText(2, nRow, R > 0 && (dDiff >= 0.001 || dDiff <= -0.001) ? QuoteText(tick.lPrice - R, 0, m_lPriceUnit, m_nDecimals)
                                                                         : GetNoValueText());
    }
    else
    {
        // Hong Kong ticks show their volume as it stands, cut to whole thousands or millions, so
        // 12500 becomes 12K. Others show the rise since the last tick in units: from 12000 to
        // 12300 at unit 100 is 3. Futures and overseas ticks without an earlier total show the
        // no-value text, as the total itself is not one trade.
        CString strVolume;
        if (wClass == MARKET_CLASS_HK)
        {
            const DWORD v = tick.dwVolume;
            if (v >= 1000000)
                strVolume.Format(" %dM", (int)(v / 1000000));
            else if (v >= 1000)
                strVolume.Format(" %dK", (int)(v / 1000));
            else
                strVolume.Format(" %d", (int)v);
        }
        else if ((wClass == MARKET_CLASS_FUTURES || wClass == MARKET_CLASS_OVERSEAS) && m_dwLastVolume == 0)
            strVolume = GetNoValueText();
        else
            strVolume = QuoteText((long)((tick.dwVolume - m_dwLastVolume) / (DWORD)H), 0, 1, 0);
        if (strVolume != GetNoValueText() && !strVolume.IsEmpty())
        {
            // The price is compared with the quotes of the tick before, which stood when the trade
            // was made; this tick's quotes serve only when those are zero. With bid 1000 and ask
            // 1002, a trade at 1000 is marked '-', at 1002 '+', and at 1001 blank.
            const long B = m_lLastBid != 0 ? m_lLastBid : tick.lBid;
            const long A = m_lLastAsk != 0 ? m_lLastAsk : tick.lAsk;
            const char cSide = tick.lPrice <= B ? '-' : tick.lPrice >= A ? '+' : ' ';
            // The mark overwrites the first character, so the text needs a place for it there; the
            // Hong Kong formats begin with a blank for this.
            strVolume.SetAt(0, cSide);
        }
        SetCellText(2, nRow, strVolume);
        if (m_nColumnKind == 1)
        {
            // Here lTrade is a running count, and the column shows its rise: 120 after 115 gives
            // 5. A count that falls shows 0 rather than a negative number.
            const long lTrades = tick.lTrade > m_lLastTrade ? tick.lTrade - m_lLastTrade : 0;
            SetCellText(3, nRow, QuoteText(lTrades, 0, 1, 0, QUOTE_NO_PLUS | QUOTE_NO_MINUS));
        }
        else if (m_nColumnKind == 2)
        {
            // Without an earlier value the change is taken as 0, or the first row would show the
            // whole running figure.
            const long lChange = m_lLastTrade != 0 ? tick.lTrade - m_lLastTrade : 0;
            SetCellText(3, nRow, QuoteText(lChange, 0, 1, 0));
            // Unlike the volume mark, this tests the tick's own bid, not the previous one.
            const BYTE cAtBid = tick.lPrice == tick.lBid ? 1 : 0;
            CString strKind = GetFuturesTradeKindText((long)(tick.dwVolume - m_dwLastVolume), lChange, cAtBid);
            strKind.Replace("仓", "");
            SetCellText(4, nRow, " " + strKind);
        }
    }
    // The stored tick is replaced last, because the columns above still need the previous one.
    m_lLastTrade = tick.lTrade;
    m_dwLastVolume = tick.dwVolume;
    m_lLastBid = tick.lBid;
    m_lLastAsk = tick.lAsk;
    m_lLastPrice = tick.lPrice;
    m_nLastMinute = tick.nMinute;
    return 1;
}

// Replaces the whole list with the given ticks, counting from a volume of zero. Forex, overseas
// and 0x230x types pass on ticks without volume too; for others those are left out.
void CDrawRDetailList::TakeTicks(const TickRecord* pTicks, int nCount)
{
    if (m_pStock == NULL || pTicks == NULL || nCount < 1)
        return;
    const WORD wType = m_pStock->m_key.wMarketType;
    const bool bEvery = IsForex(wType) || MarketClassOf(wType) == MARKET_CLASS_OVERSEAS || IsGroup230(wType);
    ResetTicks(&pTicks[0]);
    SetRowCount(0);
    for (int i = 0; i < nCount; i++)
    {
        if (bEvery)
        {
            // This type goes by volume alone: a tick that repeats the volume of the one before it
            // adds nothing.
            if (wType == 0x5900 && i > 0 && pTicks[i].dwVolume == pTicks[i - 1].dwVolume)
                continue;
        }
        else if (pTicks[i].dwVolume == 0)
            continue;
        AppendTickRow(pTicks[i], -1, 0, i == 0);
    }
    ScrollToEnd();
}

void CDrawRDetailList::ScrollToEnd()
{
    // With 20 rows and 8 visible, row 12 comes first; a list that fits starts at row 0.
    if (m_nRowCount > m_nRowsPerGroup)
        ScrollTo(0, m_nRowCount - m_nRowsPerGroup);
    else
        ScrollTo(0, 0);
    if (m_pView != NULL && IsVisible())
        m_pView->OnObjectChanged(this);
}

// Builds a tick from the stock's record in a real-time packet and appends it. The caller must have
// checked that m_pStock is set, as it is used here without a test.
void CDrawRDetailList::OnRealTimePush(const BYTE* pPacket, int nLength)
{
    const BYTE* pRecord = NULL;
    if (FindQuoteRecordByKey(pPacket, nLength, &pRecord, &m_pStock->m_key) < 0 || pRecord == NULL)
        return;
    const WORD wType = m_pStock->m_key.wMarketType;
    const int nBody = GetRealTimeBodySize(wType);
    // A record is a 32-byte head followed by a body whose size depends on the market; one that
    // runs past the packet is ignored.
    if (pRecord + 32 + nBody > pPacket + nLength)
        return;
    const BYTE* pBody = pRecord + 32;
    TickRecord tick;
    // Fields that a market's body does not supply, such as the forex volume, stay zero.
    memset(&tick, 0, sizeof(tick));
    WORD wPoint = 0;
    memcpy(&wPoint, pRecord + 8, 2);
    tick.cSeconds = pRecord[10];
    tick.nMinute = (short)TickMinuteOfPoint(wPoint, tick.cSeconds);
    const WORD wClass = MarketClassOf(wType);
    // The three branches read different body layouts, each after checking that the body reaches
    // its last field: ask at offset 32 needs 36 bytes, at 20 needs 24, at 64 needs 68. In the last
    // layout lTrade comes from the record head instead of the body.
    if (wClass == MARKET_CLASS_FUTURES || wClass == MARKET_CLASS_OVERSEAS)
    {
        if (nBody < 36)
            return;
        tick.lPrice = ReadLong(pBody, 12);
        tick.dwVolume = (DWORD)ReadLong(pBody, 16);
        tick.lBid = ReadLong(pBody, 24);
        tick.lAsk = ReadLong(pBody, 32);
        tick.lTrade = ReadLong(pBody, 20);
    }
    else if (IsForex(wType))
    {
        if (nBody < 24)
            return;
        tick.lPrice = ReadLong(pBody, 12);
        tick.lBid = ReadLong(pBody, 16);
        tick.lAsk = ReadLong(pBody, 20);
    }
    else
    {
        if (nBody < 68)
            return;
        tick.lPrice = ReadLong(pBody, 12);
        tick.dwVolume = (DWORD)ReadLong(pBody, 16);
        tick.lBid = ReadLong(pBody, 24);
        tick.lAsk = ReadLong(pBody, 64);
        tick.lTrade = ReadLong(pRecord, 24);
    }
    if (wType == 0x5900)
    {
        // For this type only a growing total is a new trade; the others are dropped when both
        // price and total repeat.
        if (tick.dwVolume <= m_dwLastVolume)
            return;
    }
    else if (tick.lPrice == m_lLastPrice && tick.dwVolume == m_dwLastVolume)
        return;
    if (TakeRunningVolume(tick))
        return;
    AppendTickRow(tick, -1, 0, FALSE);
    ScrollToEnd();
}

// Returns TRUE when the tick was used up as the starting point and must not become a row. If the
// first push has a total of 500000 and the next 500300, the list shows only a trade of 300, which
// is 3 at unit 100.
BOOL CDrawRDetailList::TakeRunningVolume(const TickRecord& tick)
{
    // Before the list knows the day's ticks a pushed share's volume is the
    // day's running total, no trade of its own: it becomes the volume the
    // next trades count from.
    if (m_bTicksKnown || m_pStock == NULL || MarketClassOf(m_pStock->m_key.wMarketType) != MARKET_CLASS_SHSZ)
        return FALSE;
    m_dwLastVolume = tick.dwVolume;
    m_lLastPrice = tick.lPrice;
    m_lLastBid = tick.lBid;
    m_lLastAsk = tick.lAsk;
    m_lLastTrade = tick.lTrade;
    m_nLastMinute = tick.nMinute;
    m_bTicksKnown = TRUE;
    return TRUE;
}

// Walks blocks that start at offset 20, each a key, a tick count at 8 and the ticks at 12, until
// it meets the current stock. A block that does not fit in the packet ends the walk, since the
// place of the next one depends on its count.
void CDrawRDetailList::OnTickPush(const BYTE* pPacket, int nLength)
{
    long lBlocks = 0;
    memcpy(&lBlocks, pPacket + 16, 4);
    // The position is 64 bits wide, so a large count times the record size cannot overflow before
    // it is compared with the length.
    long long nAt = 20;
    for (long b = 0; b < lBlocks; b++)
    {
        if (nAt + 12 > nLength)
            return;
        StockKey key;
        memcpy(&key, pPacket + nAt, sizeof(key));
        long lCount = 0;
        memcpy(&lCount, pPacket + nAt + 8, 4);
        if (lCount < 0 || nAt + 12 + (long long)lCount * (long long)sizeof(TickRecord) > nLength)
            return;
        if (key == m_pStock->m_key)
        {
            if (lCount < 1)
                return;
            const TickRecord* pTicks = reinterpret_cast<const TickRecord*>(pPacket + nAt + 12);
            const WORD wType = key.wMarketType;
            // Hong Kong ticks without volume are let through here, which TakeTicks does not do;
            // AppendTickRow still applies its own filter.
            const bool bEvery = IsForex(wType) || MarketClassOf(wType) == MARKET_CLASS_OVERSEAS ||
                                MarketClassOf(wType) == MARKET_CLASS_HK || IsGroup230(wType);
            // Without earlier quotes the packet's first tick supplies them, so its trades can be
            // given a side.
            if (m_lLastBid == 0 && m_lLastAsk == 0)
            {
                m_lLastBid = pTicks[0].lBid;
                m_lLastAsk = pTicks[0].lAsk;
            }
            for (long i = 0; i < lCount; i++)
            {
                TickRecord tick;
                memcpy(&tick, &pTicks[i], sizeof(tick));
                if ((bEvery || tick.dwVolume != 0) && !TakeRunningVolume(tick))
                    AppendTickRow(tick, -1, 0, FALSE);
            }
            ScrollToEnd();
            return;
        }
        nAt += 12 + (long long)lCount * sizeof(TickRecord);
    }
}

// Sends each answer to the reader for its type after the common checks. RTABLE_NO_MOUSE marks a
// list showing a past day: it takes 0x0604 answers and ignores the live types, while a live list
// does the opposite.
void CDrawRDetailList::OnQuoteData(CommEventRecord* pEvent, CKqView*)
{
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead) || m_pStock == NULL)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    const int nLength = (int)pEvent->lReceived;
    if (!IsAnswerOfLastRequest(pPacket))
        return;
    const bool bHistory = IsStyle(RTABLE_NO_MOUSE) != 0;
    const bool bIndex = IsExchangeIndex(m_pStock->m_key.wMarketType);
    WORD wType;
    memcpy(&wType, pPacket, 2);
    if (wType == 0x0A01)
    {
        if (bHistory)
            return;
        // An index lists the records of related securities instead of trades of its own.
        if (!bIndex)
            OnRealTimePush(pPacket, nLength);
        else if (TakeRelatedRecords(pPacket, nLength, TRUE) > 0)
            ScrollToEnd();
        return;
    }
    if (wType == 0x0A06)
    {
        if (!bHistory)
            OnTickPush(pPacket, nLength);
        return;
    }
    if (wType == 0x0201)
    {
        if (bHistory || !bIndex || !IsMyStockAnswer(pPacket, NULL))
            return;
        // The count is cleared so the new records fill from the top; if none were taken, the old
        // rows come back into view.
        const int nOldRows = m_nRowCount;
        m_nRowCount = 0;
        if (TakeRelatedRecords(pPacket, nLength, FALSE) == 0)
            m_nRowCount = nOldRows;
        ScrollToEnd();
        return;
    }
    if (wType != 0x0601 && wType != 0x0603 && wType != 0x0305 && wType != 0x0604)
        return;
    if ((wType == 0x0604) != bHistory)
        return;
    if (!IsMyStockAnswer(pPacket, NULL))
        return;
    // Type 0x0305 has its count at 152 and ticks at 156; the other types have them at 16 and 20.
    const int nCountAt = wType == 0x0305 ? 152 : 16;
    const int nTicksAt = nCountAt + 4;
    if (nLength < nTicksAt)
        return;
    long lCount = 0;
    memcpy(&lCount, pPacket + nCountAt, 4);
    // Set before the empty test: an answer without ticks also settles the day so far, so the next
    // push is listed as a trade and not taken as a starting total.
    if (wType != 0x0604)
        m_bTicksKnown = TRUE;
    if (lCount < 1)
        return;
    // A count that runs past the packet ends at its last whole tick.
    const long lFits = (nLength - nTicksAt) / (long)sizeof(TickRecord);
    if (lCount > lFits)
        lCount = lFits;
    // Only the newest ticks of this type are kept: of 50, the first 32 are skipped and 18 remain.
    int nFirst = 0;
    if (wType == 0x0305 && lCount > TICKS_OF_0305)
        nFirst = lCount - TICKS_OF_0305;
    std::vector<TickRecord> ticks(lCount - nFirst);
    if (!ticks.empty())
        memcpy(ticks.data(), pPacket + nTicksAt + nFirst * sizeof(TickRecord), ticks.size() * sizeof(TickRecord));
    if (wType == 0x0604)
        TakeHistoryTicks(ticks.data(), (int)ticks.size());
    else
        TakeTicks(ticks.data(), (int)ticks.size());
}

// Replaces the list with a past day's ticks, coloured and compared against that day's reference
// price in place of the stock's current one.
void CDrawRDetailList::TakeHistoryTicks(const TickRecord* pTicks, int nCount)
{
    if (pTicks == NULL || nCount < 1 || m_pStock == NULL)
        return;
    m_lVolumeUnit = GetVolumeUnit(&m_pStock->m_key, 0);
    if (m_lVolumeUnit < 1)
        m_lVolumeUnit = 1;
    // If the last tick has volume, counting starts from the first tick's total. With totals of
    // 1000 and 1300 in a Shanghai or Shenzhen list of kind 1, the first tick equals the start and
    // gets no row, and the second shows 3 at unit 100.
    m_dwLastVolume = pTicks[nCount - 1].dwVolume != 0 ? pTicks[0].dwVolume : 0;
    m_lLastBid = pTicks[0].lBid;
    m_lLastAsk = pTicks[0].lAsk;
    m_lLastTrade = pTicks[0].lTrade;
    m_nRowCount = 0;
    const bool bEvery = IsForex(m_pStock->m_key.wMarketType);
    for (int i = 0; i < nCount; i++)
        if (bEvery || pTicks[i].dwVolume != 0)
            AppendTickRow(pTicks[i], -1, HistoryReferencePrice(), i == 0);
    ScrollToEnd();
}
