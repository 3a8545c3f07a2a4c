/*
 * Draws how much was traded at each price of the day: one level per price, buy volume to the left
 * of a centre axis and sell volume to the right. OnQuoteData passes packets to the Take methods,
 * which turn them into ticks; FeedTicks adds these to m_levels and AfterFeed finds the extremes
 * from which Draw derives its scales. The levels stay sorted from the highest price down, and the
 * cursor, the keys and the painted heights all use the index in that list. Mouse picking relies on
 * the scales that ComputeScales leaves behind, so these must exist before a height is turned into
 * a price.
 */
#include "chart/side/DrawRPriceLadder.h"
#include "base/CommEventRecord.h"
#include "base/MarketHelpers.h"
#include "base/PublicData.h"
#include "base/RealTimeRecord.h"
#include "base/StockEntry.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/side/DrawRDetailList.h"
#include "chart/side/RTableCell.h"
#include "chart/side/SideHistory.h"
#include "chart/viewhost/KqView.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include <algorithm>
#include <cmath>

namespace {
// LADDER_HISTORY chooses the request that is sent and the packets that are accepted. The other two
// flags are kept up to date here, by Draw and SetLadderStock.
enum : DWORD
{
    LADDER_HISTORY = 0x800000,   // a recalled day: only its history answers
    LADDER_EMPTY = 0x8,          // no level to paint
    LADDER_NOT_HK = 0x400,
};

enum
{
    COLOR_BORDER = 30,        // "图形边框线"
    COLOR_CURSOR = 40,        // "移动光标线"
    COLOR_TOP_TITLE = 39,     // "图元内顶部标题文本"
    FONT_FIXED = 8,           // "固定文本"
    FONT_AXIS = 22,           // "横向坐标"
    ROW_HEIGHT = 18,
    COLUMN_WIDTH = 36,
};

long ReadLong(const BYTE* p)
{
    long l;
    memcpy(&l, p, 4);
    return l;
}

// Stops at nine digits, as 10 to the 9th is the largest power of ten that a 32-bit long holds.
long Pow10(int n)
{
    long l = 1;
    for (int i = 0; i < n && i < 9; i++)
        l *= 10;
    return l;
}

// NULL when the place has no item or the item no font; DrawLabels then writes in the font already
// selected.
HFONT FontOf(int nPlace)
{
    FontStyleItem* pItem = GetDisplaySettings()->GetFontMember(nPlace);
    CFont* pFont = pItem != NULL ? pItem->GetFont() : NULL;
    return pFont != NULL ? (HFONT)*pFont : NULL;
}

// FillRect leaves out the right and bottom edges, so an empty or reversed box is widened to one
// pixel to stay visible.
void FillBox(HDC hDC, int l, int t, int r, int b, COLORREF cr)
{
    if (r <= l)
        r = l + 1;
    if (b <= t)
        b = t + 1;
    const RECT rect = {l, t, r, b};
    HBRUSH hBrush = ::CreateSolidBrush(cr);
    ::FillRect(hDC, &rect, hBrush);
    ::DeleteObject(hBrush);
}

void Line(HDC hDC, int x1, int y1, int x2, int y2)
{
    ::MoveToEx(hDC, x1, y1, NULL);
    ::LineTo(hDC, x2, y2);
}
} // namespace

// The units are placeholders until SetLadderStock reads those of the security. A step of 0 means
// that no scale has been computed yet, which YOfPrice and HitTestHandle test for.
CDrawRPriceLadder::CDrawRPriceLadder(int nLeft, int nTop, int nRight, int nBottom)
    : m_lTopPrice(0), m_lBottomPrice(0), m_lLargestVolume(0), m_lReference(0), m_lLargestDeviation(0), m_nRows(0),
      m_nColumns(0), m_nBarThickness(1), m_nLineWidth(1), m_lPriceUnit(1000), m_nDecimals(2), m_dwLastVolume(0),
      m_lVolumeUnit(100), m_dVolumePerColumn(0), m_dStep(0), m_bCursor(FALSE), m_nCursor(0)
{
    m_anMargins[0] = nLeft;
    m_anMargins[1] = nTop;
    m_anMargins[2] = nRight;
    m_anMargins[3] = nBottom;
    ::SetRectEmpty(&m_rectPlot);
    m_levels.reserve(100);
    SetName("[个股-右小图价]");
}

CDrawRPriceLadder::~CDrawRPriceLadder()
{
}

BOOL CDrawRPriceLadder::IsHK() const
{
    return m_pStock != NULL && MarketClassOf(m_pStock->m_key.wMarketType) == MARKET_CLASS_HK;
}

// Takes over a security and the units its prices and volumes are shown in. The levels are not
// touched here; a full tick answer replaces them.
void CDrawRPriceLadder::SetLadderStock(const StockEntry* pEntry)
{
    if (pEntry == NULL)
        return;
    CKqDrawObj::SetStock(pEntry);
    if (m_pStock == NULL)
        return;
    m_lPriceUnit = GetPriceUnit(&m_pStock->m_key);
    // Both units are divisors later on, so neither may fall below 1.
    if (m_lPriceUnit < 1)
        m_lPriceUnit = 1;
    m_nDecimals = GetDisplayDecimals(&m_pStock->m_key);
    m_lVolumeUnit = GetVolumeUnit(&m_pStock->m_key, 0);
    if (m_lVolumeUnit < 1)
        m_lVolumeUnit = 1;
    if (IsHK())
        RemoveStyle(LADDER_NOT_HK);
    else
        AddStyle(LADDER_NOT_HK);
}

// Drops the levels together with everything that indexes them, so that no cursor or painted height
// outlives its level. The volume from which the next tick is counted stays as it is; a full feed
// resets that.
void CDrawRPriceLadder::ClearLevels()
{
    const bool bHad = !m_levels.empty();
    m_levels.clear();
    m_levelY.clear();
    m_bCursor = FALSE;
    m_nCursor = 0;
    m_lLargestVolume = 0;
    m_lLargestDeviation = 0;
    // An already empty ladder asks for no repaint.
    if (bHad)
        Repaint();
}

void CDrawRPriceLadder::Repaint()
{
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

int CDrawRPriceLadder::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const int nTaken = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    if (nTaken)
        LayoutGrid();
    return nTaken;
}

// Places the plot inside the margins and computes the grid lines. Row 0 is the bottom line and the
// row number grows upwards, while column 0 is the left edge. A plot 100 pixels high gives 100 / 18
// = 5 rows, made 6, of about 16.7 pixels each. Under 18 pixels of height or 36 of width the count
// is 0, and Draw then paints no grid.
void CDrawRPriceLadder::LayoutGrid()
{
    m_rectPlot.left = m_rect.left + m_anMargins[0];
    m_rectPlot.top = m_rect.top + m_anMargins[1];
    m_rectPlot.right = m_rect.right - m_anMargins[2];
    m_rectPlot.bottom = m_rect.bottom - m_anMargins[3];
    if (IsHK())
    {
        // A Hong Kong plot keeps a least size: the rectangle grows out.
        if (m_rectPlot.bottom - m_rectPlot.top < 54)
            m_rectPlot.bottom = m_rectPlot.top + 54;
        if (m_rectPlot.right - m_rectPlot.left < 72)
            m_rectPlot.right = m_rectPlot.left + 72;
    }
    const int nHeight = m_rectPlot.bottom - m_rectPlot.top;
    const int nWidth = m_rectPlot.right - m_rectPlot.left;
    // Rows of 18 pixels and columns of 36, both counts made even.
    m_nRows = nHeight > 0 ? nHeight / ROW_HEIGHT : 0;
    // An even count puts a line exactly in the middle: the reference price for the rows, the zero
    // axis for the columns.
    if (m_nRows % 2 != 0)
        m_nRows++;
    m_nColumns = nWidth > 0 ? nWidth / COLUMN_WIDTH : 0;
    if (m_nColumns % 2 != 0)
        m_nColumns++;
    m_rowY.assign(m_nRows + 1, m_rectPlot.bottom);
    m_columnX.assign(m_nColumns + 1, m_rectPlot.left);
    if (m_nRows > 0)
    {
        const float fStep = (float)nHeight / (float)m_nRows;
        // Each line is rounded from the edge and not from its neighbour, so rounding errors do not
        // add up; the last line is set to the exact opposite edge.
        for (int j = 1; j < m_nRows; j++)
            m_rowY[j] = m_rectPlot.bottom - (int)std::lround(j * fStep);
        m_rowY[m_nRows] = m_rectPlot.top;
    }
    if (m_nColumns > 0)
    {
        const float fStep = (float)nWidth / (float)m_nColumns;
        for (int i = 1; i < m_nColumns; i++)
            m_columnX[i] = m_rectPlot.left + (int)std::lround(i * fStep);
        m_columnX[m_nColumns] = m_rectPlot.right;
    }
}

int CDrawRPriceLadder::GetCentreX() const
{
    if (m_nColumns <= 0 || (int)m_columnX.size() <= m_nColumns / 2)
        return (m_rectPlot.left + m_rectPlot.right) / 2;
    return m_columnX[m_nColumns / 2];
}

// The heights come from the last DrawBars, so a level not painted yet, like an index out of range,
// gives -1.
int CDrawRPriceLadder::GetLevelY(int n) const
{
    return n >= 0 && n < (int)m_levelY.size() ? m_levelY[n] : -1;
}

// --- requests and answers ------------------------------------------------------------------

BYTE* CDrawRPriceLadder::MakeLadderRequest(BYTE cIndex, int* pnLength)
{
    *pnLength = 0;
    // Without a security there is no request: NULL, with the length left at 0.
    if (m_pStock == NULL)
        return NULL;
    const BOOL bHistory = IsStyle(LADDER_HISTORY) != 0;
    // The bars of the day shown before must not stand while the new day is being fetched.
    if (bHistory)
        ClearLevels();
    const int nSize = bHistory ? 44 : 28;
    // Allocated with new[] and handed to the caller along with its length; the ladder keeps no
    // pointer to it. Zeroing it first means that fields not set below go out as 0.
    BYTE* pPacket = new BYTE[nSize];
    memset(pPacket, 0, nSize);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->wType = bHistory ? 0x0604 : 0x0601;
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = RequesterFieldOf(this);
    pHead->key = m_pStock->m_key;
    pHead->nCount = bHistory ? 3 : 1;
    memcpy(pPacket + 20, &m_pStock->m_key, sizeof(StockKey));
    // Only the longer history request has room for these fields: 0xFFFF at offset 28 and the day
    // of the trend page at 32.
    if (bHistory)
    {
        const WORD wAll = 0xFFFF;
        memcpy(pPacket + 28, &wAll, 2);
        const long lDate = TrendPageDayOf(m_pView);
        memcpy(pPacket + 32, &lDate, 4);
    }
    *pnLength = nSize;
    return pPacket;
}

// Sorts the packets by type and by mode. A recalled day takes 0x0604 and nothing else, so live
// trades cannot mix into its bars; a live ladder takes 0x0601 and the pushes.
void CDrawRPriceLadder::OnQuoteData(CommEventRecord* pEvent, CKqView*)
{
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead) || m_pStock == NULL)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    const int nLength = (int)pEvent->lReceived;
    if (!IsAnswerOfLastRequest(pPacket))
        return;
    const BOOL bHistory = IsStyle(LADDER_HISTORY) != 0;
    WORD wType;
    memcpy(&wType, pPacket, 2);
    switch (wType)
    {
    case 0x0A01:
        // Hong Kong is left out because FeedTicks adds a Hong Kong tick's volume whole, while this
        // record holds the day's running total.
        if (!bHistory && !IsHK())
            TakeQuotePush(pPacket, nLength);
        return;
    case 0x0601:
    case 0x0604:
        if ((wType == 0x0604) == (bHistory != 0))
            TakeTickAnswer(pPacket, nLength, wType);
        return;
    case 0x0A06:
        if (!bHistory)
            TakeTickPush(pPacket, nLength);
        return;
    default:
        return;
    }
}

// Replaces the whole ladder with the ticks of an answer: a count at offset 16, the ticks from 20.
void CDrawRPriceLadder::TakeTickAnswer(const BYTE* pPacket, int nLength, WORD wType)
{
    if (!IsMyStockAnswer(pPacket, NULL) || GetPimMain(m_pView) == NULL || nLength < 20)
        return;
    long lCount = ReadLong(pPacket + 16);
    // A count that runs past the packet ends at its last whole tick.
    const long lFits = (nLength - 20) / (long)sizeof(TickRecord);
    if (lCount > lFits)
        lCount = lFits;
    if (lCount < 0)
        lCount = 0;
    std::vector<TickRecord> ticks((size_t)lCount);
    if (lCount > 0)
        memcpy(ticks.data(), pPacket + 20, (size_t)lCount * sizeof(TickRecord));
    // Comes before the feed because it also hides the cursor, whose index would otherwise point at
    // some unrelated level of the new list.
    ClearLevels();
    // The 0 of a live answer makes FeedTicks use the security's own reference price; a recalled
    // day needs the one of that day.
    FeedTicks(ticks.data(), (int)lCount, TRUE, wType == 0x0604 ? HistoryReferencePrice() : 0);
}

void CDrawRPriceLadder::TakeTickPush(const BYTE* pPacket, int nLength)
{
    if (nLength < 20)
        return;
    // A push may carry several securities (its head names none): the
    // block of this one is the answer. Blocks from offset 20: a key, a count and that many ticks. The walk
    // stays inside the packet: a count that runs past it ends the walk.
    const long lBlocks = ReadLong(pPacket + 16);
    // Kept in 64 bits, as a large count times the tick size could overflow a long and slip past
    // the length check.
    long long nAt = 20;
    for (long b = 0; b < lBlocks; b++)
    {
        if (nAt + 12 > nLength)
            return;
        StockKey key;
        memcpy(&key, pPacket + nAt, sizeof(key));
        const long lCount = ReadLong(pPacket + nAt + 8);
        if (lCount < 0 || nAt + 12 + (long long)lCount * (long long)sizeof(TickRecord) > nLength)
            return;
        // The first block with this key is used and the walk ends there. The feed is not a full
        // one, so its volumes continue from the ticks already taken.
        if (key == m_pStock->m_key)
        {
            std::vector<TickRecord> ticks((size_t)lCount);
            if (lCount > 0)
                memcpy(ticks.data(), pPacket + nAt + 12, (size_t)lCount * sizeof(TickRecord));
            FeedTicks(ticks.data(), (int)lCount, FALSE, 0);
            return;
        }
        nAt += 12 + (long long)lCount * sizeof(TickRecord);
    }
}

// Turns a quote record into a single tick, so that a price change outside the tick packets also
// reaches the ladder. Its volume is cumulative like that of the other ticks; a trade already
// counted gives a difference of 0 in FeedTicks and is dropped.
void CDrawRPriceLadder::TakeQuotePush(const BYTE* pPacket, int nLength)
{
    const BYTE* pRecord = NULL;
    if (FindQuoteRecordByKey(pPacket, nLength, &pRecord, &m_pStock->m_key) < 0 || pRecord == NULL)
        return;
    // Newest price, cumulative volume, best bid and best ask of the record.
    if (pRecord + 100 > pPacket + nLength)
        return;
    TickRecord tick;
    memset(&tick, 0, sizeof(tick));
    tick.lPrice = ReadLong(pRecord + 44);
    tick.dwVolume = (DWORD)ReadLong(pRecord + 48);
    tick.lBid = ReadLong(pRecord + 56);
    tick.lAsk = ReadLong(pRecord + 96);
    FeedTicks(&tick, 1, FALSE, 0);
}

// With levels 110, 105 and 100, a price of 107 gives index 1 and not found. Inserting there keeps
// the descending order that this search, SelectAtPrice and the keys depend on.
int CDrawRPriceLadder::FindLevel(long lPrice, BOOL* pbFound) const
{
    // Bisection of the descending list: the index of the price, or where
    // it would be inserted.
    int nLow = 0, nHigh = (int)m_levels.size();
    while (nLow < nHigh)
    {
        const int nMid = (nLow + nHigh) / 2;
        if (m_levels[nMid].lPrice > lPrice)
            nLow = nMid + 1;
        else
            nHigh = nMid;
    }
    *pbFound = nLow < (int)m_levels.size() && m_levels[nLow].lPrice == lPrice;
    return nLow;
}

// Adds ticks to the levels, each as a sell or a buy. Outside Hong Kong the volumes are running
// totals, so ticks must come in trading order: after 1000, a tick with 1500 adds 500. A full feed
// starts from 0, and its first tick counts with all of its volume. AfterFeed runs even when no
// tick was usable, so an empty answer clears the picture too.
void CDrawRPriceLadder::FeedTicks(const TickRecord* pTicks, int nCount, BOOL bFull, long lReference)
{
    if (m_pStock == NULL || GetPimMain(m_pView) == NULL)
        return;
    m_lPriceUnit = std::max(1L, (long)GetPriceUnit(&m_pStock->m_key));
    m_nDecimals = GetDisplayDecimals(&m_pStock->m_key);
    m_lReference = lReference != 0 ? lReference : m_pStock->m_lRefPrice;
    if (bFull)
    {
        m_dwLastVolume = 0;
        m_levels.clear();
    }
    const BOOL bHK = IsHK();
    for (int i = 0; i < nCount && pTicks != NULL; i++)
    {
        TickRecord t;
        memcpy(&t, &pTicks[i], sizeof(t));
        // Skipped before m_dwLastVolume is changed; storing a 0 there would make the next tick
        // count the whole day again.
        if (t.dwVolume == 0)
            continue;
        const long long llTraded = bHK ? (long long)t.dwVolume : (long long)t.dwVolume - (long long)m_dwLastVolume;
        // Stored even when the total went back, so that later ticks are counted from the new
        // total.
        m_dwLastVolume = t.dwVolume;
        if (llTraded <= 0)
            continue;
        // A level's volumes are longs, so a larger difference is cut to the greatest value one can
        // hold.
        const long lTraded = (long)std::min(llTraded, (long long)0x7FFFFFFF);
        BOOL bFound = FALSE;
        const int n = FindLevel(t.lPrice, &bFound);
        if (!bFound)
            m_levels.insert(m_levels.begin() + n, Level{t.lPrice, 0, 0});
        Level& level = m_levels[n];
        // A trade at the bid was sold into it, one at the ask was bought from it. In between the
        // nearer side decides: with bid 100 and ask 110, a trade at 103 is a sell. When bid and
        // ask are the same price, the bid is tested first and the trade counts as a sell.
        if (t.lPrice == t.lBid)
            level.lSell += lTraded;
        else if (t.lPrice == t.lAsk)
            level.lBuy += lTraded;
        else
        {
            const long long llToBid = std::llabs((long long)t.lPrice - t.lBid);
            const long long llToAsk = std::llabs((long long)t.lPrice - t.lAsk);
            if (llToBid == llToAsk)
            {
                // Halved between the sides; the odd share goes to the buy
                // side, so the bars add up to the traded volume.
                level.lSell += lTraded / 2;
                level.lBuy += lTraded - lTraded / 2;
            }
            else if (llToBid < llToAsk)
                level.lSell += lTraded;
            else
                level.lBuy += lTraded;
        }
    }
    AfterFeed();
}

// Recomputes what the scales are based on after the levels have changed: the largest distance from
// the reference price and the largest volume on either side. The whole list is scanned, so the
// order of feeding does not matter.
void CDrawRPriceLadder::AfterFeed()
{
    const long lHalfRows = m_nRows / 2;
    // The smallest price step that can be displayed, in raw price units: a unit of 1000 with 2
    // decimals gives 1000 / 100 = 10.
    const double dTick = (double)m_lPriceUnit / (double)Pow10(m_nDecimals);
    // The distance starts at one displayed step per row. With 8 rows and a step of 10 that is 40,
    // so a quiet day is not stretched until neighbouring rows show the same price.
    long lDeviation = (long)std::lround(dTick * lHalfRows);
    long lLargest = 0;
    for (const Level& level : m_levels)
    {
        // Subtracted in 64 bits, then cut back to the range of a long.
        const long lOff = (long)std::min(std::llabs((long long)level.lPrice - m_lReference), (long long)0x7FFFFFFF);
        lDeviation = std::max(lDeviation, lOff);
        lLargest = std::max(lLargest, std::max(level.lBuy, level.lSell));
    }
    m_lLargestDeviation = lDeviation;
    m_lLargestVolume = lLargest;
    // A shorter list must not leave the cursor past its end.
    if (m_nCursor >= (int)m_levels.size())
        m_nCursor = m_levels.empty() ? 0 : (int)m_levels.size() - 1;
    if (m_levels.empty())
        m_bCursor = FALSE;
    LayoutGrid();
    Repaint();
}

// --- scales and painting --------------------------------------------------------------------

void CDrawRPriceLadder::ComputeScales()
{
    const double dTick = (double)m_lPriceUnit / (double)Pow10(m_nDecimals);
    // A largest distance of 120 over 8 rows gives 2 * 120 / 8 = 30 per row, four rows each way
    // reaching exactly 120.
    m_dStep = m_nRows > 0 ? 2.0 * m_lLargestDeviation / m_nRows : dTick;
    if (m_dStep < dTick)
        m_dStep = dTick;
    const double dHalf = m_nRows / 2 * m_dStep;
    m_lTopPrice = (long)std::lround(m_lReference + dHalf);
    m_lBottomPrice = (long)std::lround(m_lReference - dHalf);
    m_rowPrices.assign(m_nRows + 1, 0);
    // Each row price is computed from the reference and not from the row before, so rounding does
    // not accumulate.
    for (int i = 0; i <= m_nRows; i++)
        m_rowPrices[i] = (long)std::lround(m_lReference - m_nRows * m_dStep / 2 + i * m_dStep);
    const int nHeight = m_rectPlot.bottom - m_rectPlot.top;
    // The thickness grows with the plot and is raised to the next listed step: 600 pixels give 600
    // / 140 = 4, raised to 5. Above 7 the value is kept as it is.
    int nThick = std::max(1, nHeight / 140);
    static const int s_anSteps[] = {1, 2, 3, 5, 7};
    for (int n : s_anSteps)
        if (nThick <= n)
        {
            nThick = n;
            break;
        }
    m_nBarThickness = nThick;
    // Both sides share the columns: a largest volume of 6000 over 6 columns gives 2000 a column.
    m_dVolumePerColumn = m_nColumns > 0 ? 2.0 * m_lLargestVolume / m_nColumns : 0;
}

int CDrawRPriceLadder::YOfPrice(long lPrice) const
{
    if (m_nRows <= 0 || m_dStep <= 0)
        return m_rectPlot.bottom;
    // Along the rows: between the two rows that hold the price.
    const double dRow = (lPrice - (double)m_rowPrices[0]) / m_dStep;
    int k = (int)std::floor(dRow);
    // Keeps k + 1 a valid line. The topmost price would otherwise pick the row above the last; it
    // now gets the last row with a fraction of 1.
    k = std::max(0, std::min(k, m_nRows - 1));
    const double dFrac = dRow - k;
    int y = m_rowY[k] + (int)std::lround((m_rowY[k + 1] - m_rowY[k]) * dFrac);
    // A price outside the scale is drawn just inside the edge it passed.
    if (y < m_rectPlot.top)
        y = m_rectPlot.top + m_nLineWidth;
    if (y > m_rectPlot.bottom)
        y = m_rectPlot.bottom - m_nLineWidth;
    return y;
}

// Writes a raw price with the security's decimals, cutting off further digits without rounding.
// With a unit of 1000 and 2 decimals, 12345 leaves 345, divided by 10 is 34, giving 12.34. With a
// unit of 10 the remainder is scaled up instead: 123 gives 12.30.
CString CDrawRPriceLadder::PriceText(long lPrice) const
{
    CString str;
    if (m_nDecimals <= 0)
    {
        str.Format("%ld", lPrice / m_lPriceUnit);
        return str;
    }
    const long lScale = Pow10(m_nDecimals);
    const long lAbs = lPrice < 0 ? -lPrice : lPrice;
    long lFraction;
    if (m_lPriceUnit < lScale)
        lFraction = (lAbs % m_lPriceUnit) * (lScale / m_lPriceUnit);
    else
        lFraction = (lAbs % m_lPriceUnit) / (m_lPriceUnit / lScale);
    str.Format("%ld.%0*ld", lPrice / m_lPriceUnit, m_nDecimals, lFraction);
    return str;
}

// Needs at least one column, as it reads the centre line; Draw checks this first. The verticals
// run 9 pixels past the plot at both ends to meet two extra horizontal lines.
void CDrawRPriceLadder::DrawGrid(HDC hDC)
{
    HPEN hSolid = ::CreatePen(PS_SOLID, m_nLineWidth, *SideColor(SIDE_COLOR_HLINE));
    HPEN hDotted = ::CreatePen(PS_DOT, 1, *SideColor(SIDE_COLOR_HLINE));
    HGDIOBJ hOld = ::SelectObject(hDC, hSolid);
    const RECT& p = m_rectPlot;
    for (int j = 0; j <= m_nRows; j++)
        Line(hDC, p.left, m_rowY[j], p.right, m_rowY[j]);
    Line(hDC, p.left, p.top - 9, p.right, p.top - 9);
    Line(hDC, p.left, p.bottom + 9, p.right, p.bottom + 9);
    const int nCentre = m_nColumns / 2;
    // Solid lines mark the columns that DrawLabels gives a number, and the centre is solid in any
    // case.
    for (int i = 0; i <= m_nColumns; i++)
    {
        ::SelectObject(hDC, (i % 2 == 0 || i == nCentre) ? hSolid : hDotted);
        Line(hDC, m_columnX[i], p.top - 9, m_columnX[i], p.bottom + 9);
    }
    // The zero axis is three pixels wide.
    ::SelectObject(hDC, hSolid);
    const int x = m_columnX[nCentre];
    Line(hDC, x - m_nLineWidth, p.top - 9, x - m_nLineWidth, p.bottom + 9);
    Line(hDC, x + m_nLineWidth, p.top - 9, x + m_nLineWidth, p.bottom + 9);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hSolid);
    ::DeleteObject(hDotted);
}

void CDrawRPriceLadder::DrawLabels(HDC hDC)
{
    HFONT hFont = FontOf(FONT_AXIS);
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
    // Without a reference price the row prices mean nothing, so the price labels are left out and
    // only the volumes are written.
    if (m_lReference > 0)
    {
        const int nGap = m_nDecimals > 0 ? 3 : 2;
        for (int i = 0; i <= m_nRows; i++)
        {
            // A low reference price with a wide scale can push the bottom rows below zero, where
            // no price exists.
            if (m_rowPrices[i] < 0)
                continue;
            const int nPlace = i < m_nRows / 2 ? SIDE_COLOR_FALL : i == m_nRows / 2 ? SIDE_COLOR_FLAT : SIDE_COLOR_RISE;
            ::SetTextColor(hDC, *SideColor(nPlace));
            RECT r = {m_rect.left, m_rowY[i] - 8, m_rectPlot.left - nGap, m_rowY[i] + 8};
            const CString str = PriceText(m_rowPrices[i]);
            ::DrawTextA(hDC, str, str.GetLength(), &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        }
    }
    // With 8 columns the labels include the centre, which shows 0 in white. With 6 they fall on 0,
    // 2, 4 and 6, so the centre column 3 has none.
    for (int i = 0; i <= m_nColumns; i += 2)
    {
        double dValue;
        // The outer columns use the largest volume itself, free of the rounding in the volume per
        // column. An inner one, with 2000 a column and a largest volume of 6000, gives |2 * 2000 -
        // 6000| / 100 = 20 at column 2.
        if (i == 0 || i == m_nColumns)
            dValue = (double)m_lLargestVolume / m_lVolumeUnit;
        else
            dValue = std::fabs(i * m_dVolumePerColumn - m_lLargestVolume) / m_lVolumeUnit;
        CString str;
        str.Format("%ld", (long)std::lround(dValue));
        ::SetTextColor(hDC, i == m_nColumns / 2 ? RGB(255, 255, 255) : *SideColor(COLOR_TOP_TITLE));
        RECT r = {m_columnX[i] - 30, m_rectPlot.bottom + 13 - 8, m_columnX[i] + 30, m_rectPlot.bottom + 13 + 8};
        ::DrawTextA(hDC, str, str.GetLength(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    }
    if (hOld != NULL)
        ::SelectObject(hDC, hOld);
}

// Paints the bars and records the height of each level in m_levelY, which the cursor line below
// and GetLevelY read.
void CDrawRPriceLadder::DrawBars(HDC hDC)
{
    m_levelY.assign(m_levels.size(), -1);
    const int x = GetCentreX();
    const double dWidth = m_rectPlot.right - m_rectPlot.left;
    // The largest volume fills half the plot: 360 pixels and 6000 give 0.03 pixels per unit, so
    // 2000 becomes 60 pixels.
    const double dScale = m_lLargestVolume > 0 ? dWidth / (2.0 * m_lLargestVolume) : 0;
    for (size_t n = 0; n < m_levels.size(); n++)
    {
        const Level& level = m_levels[n];
        const int y = YOfPrice(level.lPrice);
        m_levelY[n] = y;
        const int nTop = y - m_nBarThickness / 2;
        const int nBottom = nTop + m_nBarThickness;
        if (level.lSell != 0)
        {
            const int nLength = (int)std::lround(level.lSell * dScale);
            // Starts at x + 2 to clear the three-pixel axis, and the maximum keeps even a tiny
            // volume one pixel long. The buy bar mirrors this, ending before x - 1.
            FillBox(hDC, x + 2, nTop, std::max(x + nLength, x + 3), nBottom, *SideColor(SIDE_COLOR_FALL));
        }
        if (level.lBuy != 0)
        {
            const int nLength = (int)std::lround(level.lBuy * dScale);
            FillBox(hDC, std::min(x - nLength, x - 3), nTop, x - 1, nBottom, *SideColor(SIDE_COLOR_RISE));
        }
    }
    if (m_bCursor && !m_levels.empty())
    {
        const int nAt = std::min(m_nCursor, (int)m_levels.size() - 1);
        // The user's cursor line style applies where it is set; otherwise a plain grey line one
        // pixel wide is used.
        LineStyleItem* pItem = GetDisplaySettings()->GetColorMember(COLOR_CURSOR);
        const COLORREF cr = pItem != NULL ? pItem->m_crColor : RGB(128, 128, 128);
        const int nStyle = pItem != NULL && pItem->m_nPenStyle >= 0 ? pItem->m_nPenStyle : PS_SOLID;
        const int nWidth = pItem != NULL && pItem->m_nPenWidth > 0 ? pItem->m_nPenWidth : 1;
        HPEN hPen = ::CreatePen(nStyle, nWidth, cr);
        HGDIOBJ hOld = ::SelectObject(hDC, hPen);
        // XOR lets the line stay visible across bars of any colour. The old mode has to be
        // restored, as the device context is shared with the other drawing.
        const int nOldRop = ::SetROP2(hDC, R2_XORPEN);
        Line(hDC, m_rectPlot.left + 1, m_levelY[nAt], m_rectPlot.right - 1, m_levelY[nAt]);
        ::SetROP2(hDC, nOldRop);
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hPen);
    }
}

// In a cell from 0 to 100 with a label of 30, a value of 64 just fits, since 32 <= 32; a value of
// 65 drops the label.
BOOL CDrawRPriceLadder::HeaderLabelFits(int nCellLeft, int nCellRight, int nLabelWidth, int nValueWidth)
{
    // The label from the cell's left, the value ending 4 pixels before its
    // right, and a gap of 2 between them.
    return nCellLeft + nLabelWidth + 2 <= nCellRight - 4 - nValueWidth;
}

// Fills the strip above the grid with three equal cells, the first being the price of the cursor
// level. Without a cursor the labels stand alone. A market with no label set shows the values
// only.
void CDrawRPriceLadder::DrawHeader(HDC hDC)
{
    const BOOL bHK = IsHK();
    const BOOL bShSz = m_pStock != NULL && MarketClassOf(m_pStock->m_key.wMarketType) == MARKET_CLASS_SHSZ;
    const int nLeft = bHK ? m_rect.left + 10 : m_rectPlot.left;
    const int nRight = bHK ? m_rect.right : m_rectPlot.right;
    const int nTop = m_rect.top;
    const int nBottom = m_rectPlot.top - 9;
    if (nBottom <= nTop || nRight <= nLeft)
        return;
    const int nCell = (nRight - nLeft) / 3;
    static const char* const s_apszShSz[] = {"价位:", "买量:", "卖量:"};
    static const char* const s_apszHK[] = {"价:", "卖:", "买:"};
    HFONT hFixed = FontOf(FONT_FIXED);
    HFONT hAxis = FontOf(FONT_AXIS);
    HGDIOBJ hOld = hFixed != NULL ? ::SelectObject(hDC, hFixed) : NULL;
    for (int c = 0; c < 3; c++)
    {
        RECT r = {nLeft + c * nCell, nTop, nLeft + (c + 1) * nCell, nBottom};
        const char* pszLabel = bHK ? s_apszHK[c] : bShSz ? s_apszShSz[c] : NULL;
        // The cursor level's value, right-aligned 4 pixels before the cell's end.
        CString str;
        COLORREF cr = 0;
        HFONT hValueFont = hAxis;
        const BOOL bValue = m_bCursor && !m_levels.empty();
        if (bValue)
        {
            const Level& level = m_levels[std::min(m_nCursor, (int)m_levels.size() - 1)];
            if (c == 0)
            {
                str = PriceText(level.lPrice);
                const double dTick = (double)m_lPriceUnit / (double)Pow10(m_nDecimals);
                // Compares in displayed steps, so the colour agrees with the digits: with a step
                // of 10, 12344 and a reference of 12340 both round to 1234 and count as unchanged.
                const long lAt = (long)std::lround(level.lPrice / dTick);
                const long lRef = (long)std::lround(m_lReference / dTick);
                cr = *SideColor(lAt > lRef ? SIDE_COLOR_RISE : lAt < lRef ? SIDE_COLOR_FALL : SIDE_COLOR_FLAT);
                hValueFont = m_nDecimals > 0 ? hFixed : hAxis;
            }
            else
            {
                str.Format("%ld", (c == 1 ? level.lBuy : level.lSell) / m_lVolumeUnit);
                cr = *SideColor(c == 1 ? SIDE_COLOR_RISE : SIDE_COLOR_FALL);
            }
        }
        // A cell too narrow for its label and its value shows the value only.
        BOOL bLabel = pszLabel != NULL;
        if (bLabel && bValue)
        {
            // Label and value may use different fonts, so each is measured in its own, and the
            // label's font is selected again before drawing.
            SIZE label = {0, 0}, value = {0, 0};
            ::GetTextExtentPoint32A(hDC, pszLabel, (int)strlen(pszLabel), &label);
            ::SelectObject(hDC, hValueFont);
            ::GetTextExtentPoint32A(hDC, str, str.GetLength(), &value);
            ::SelectObject(hDC, hFixed);
            bLabel = HeaderLabelFits(r.left, r.right, label.cx, value.cx);
        }
        if (bLabel)
        {
            ::SetTextColor(hDC, *SideColor(SIDE_COLOR_FIXED));
            ::DrawTextA(hDC, pszLabel, (int)strlen(pszLabel), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        }
        if (!bValue)
            continue;
        // The same 4 pixels that HeaderLabelFits allows for.
        r.right -= 4;
        ::SelectObject(hDC, hValueFont);
        ::SetTextColor(hDC, cr);
        ::DrawTextA(hDC, str, str.GetLength(), &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        ::SelectObject(hDC, hFixed);
    }
    if (hOld != NULL)
        ::SelectObject(hDC, hOld);
}

// Lays out the grid anew, computes the scales and paints from the back to the front: background,
// grid, labels, bars, header. The text colour and background mode are put back at the end for
// whoever draws next.
void CDrawRPriceLadder::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL || !IsVisible())
        return;
    HDC hDC = pDC->m_hDC;
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF crOld = ::GetTextColor(hDC);
    LayoutGrid();
    const BOOL bHK = IsHK();
    const BOOL bShSz = m_pStock != NULL && MarketClassOf(m_pStock->m_key.wMarketType) == MARKET_CLASS_SHSZ;
    // A Hong Kong panel gets its background even with no levels; the Shanghai and Shenzhen one
    // gets background and border only when there is something to show.
    if (bHK)
        FillBox(hDC, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, *SideColor(SIDE_COLOR_BACK));
    if (m_levels.empty())
        AddStyle(LADDER_EMPTY);
    else
        RemoveStyle(LADDER_EMPTY);
    RECT clip;
    const bool bClip = ::GetClipBox(hDC, &clip) != NULLREGION && ::GetClipBox(hDC, &clip) != ERROR;
    RECT common;
    // Painting is skipped only if the clip box is known and lies wholly outside the panel.
    if (!m_levels.empty() && !(bClip && !::IntersectRect(&common, &clip, &m_rect)))
    {
        if (bShSz)
        {
            FillBox(hDC, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, *SideColor(SIDE_COLOR_BACK));
            HPEN hPen = ::CreatePen(PS_SOLID, 2, *SideColor(COLOR_BORDER));
            HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
            HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(NULL_BRUSH));
            ::Rectangle(hDC, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
            ::SelectObject(hDC, hOldBrush);
            ::SelectObject(hDC, hOldPen);
            ::DeleteObject(hPen);
        }
        ComputeScales();
        // A plot too small for one row or column has no grid lines for the drawing methods to
        // index.
        if (m_nRows > 0 && m_nColumns > 0)
        {
            DrawGrid(hDC);
            DrawLabels(hDC);
            DrawBars(hDC);
            DrawHeader(hDC);
        }
    }
    ::SetTextColor(hDC, crOld);
    ::SetBkMode(hDC, nOldMode);
}

// --- cursor -----------------------------------------------------------------------------------

long CDrawRPriceLadder::PriceAt(int y) const
{
    const int nHeight = m_rectPlot.bottom - m_rectPlot.top;
    if (nHeight <= 0)
        return m_lBottomPrice;
    return (long)std::lround(m_lBottomPrice +
                             (double)(m_rectPlot.bottom - y) / nHeight * (double)(m_lTopPrice - m_lBottomPrice));
}

// Moves the cursor to the level nearest to a price. A price above the highest level leaves the
// cursor as it was; one below the lowest picks the lowest, the starting value of nPick.
void CDrawRPriceLadder::SelectAtPrice(long lPrice)
{
    const int nLast = (int)m_levels.size() - 1;
    if (nLast < 1)
        return;    // a single level takes no cursor
    if (lPrice > m_levels[0].lPrice)
        return;
    int nPick = nLast;
    for (int i = 0; i < nLast; i++)
    {
        if (m_levels[i].lPrice >= lPrice && lPrice >= m_levels[i + 1].lPrice)
        {
            // The nearer of the two; a tie goes to the lower price.
            nPick = (m_levels[i].lPrice - lPrice < lPrice - m_levels[i + 1].lPrice) ? i : i + 1;
            break;
        }
    }
    m_bCursor = TRUE;
    m_nCursor = nPick;
    Repaint();
}

// Resize handles come first, so grabbing one does not move the cursor. A click on the ladder sets
// the cursor but still returns 0, as no handle was hit.
int CDrawRPriceLadder::HitTestHandle(int x, int y, CKqView* pView, int nClick, int nExtra)
{
    const int nHandle = CKqDrawObj::HitTestHandle(x, y, pView, 0, nExtra);
    if (nHandle >= 1 && nHandle <= 8)
        return nHandle;
    const POINT point = {x, y};
    if (nClick && ::PtInRect(&m_rect, point) && !m_levels.empty())
    {
        // A click may come before the first painting, when PriceAt would have no scale to work
        // with.
        if (m_dStep <= 0)
        {
            LayoutGrid();
            ComputeScales();
        }
        SelectAtPrice(PriceAt(y));
    }
    return 0;
}

// Moves the cursor through the levels. Index 0 is the highest price, so Up lowers the index, and
// both directions wrap round at the ends. A key not taken here goes on to the base class.
int CDrawRPriceLadder::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost)
{
    const int nLast = (int)m_levels.size() - 1;
    int nTaken = 0;
    switch (nKey)
    {
    case VK_ESCAPE:
        // Escape counts as taken only when there was a cursor to hide, so that a second press
        // reaches the base.
        nTaken = m_bCursor ? 1 : 0;
        m_bCursor = FALSE;
        break;
    case VK_END:
    case VK_HOME:
        if (m_bCursor && nLast >= 0)
        {
            m_nCursor = nKey == VK_END ? nLast : 0;
            nTaken = 1;
        }
        break;
    case VK_UP:
    case VK_DOWN:
        // Taken even if nothing can move, which keeps the arrows from the base class.
        nTaken = 1;
        if (nLast < 1)
            break;    // a single level takes no cursor
        // With no cursor yet, Up enters at the lowest price and Down at the highest, so the first
        // press already heads in its direction.
        if (!m_bCursor)
            m_nCursor = nKey == VK_UP ? nLast : 0;
        else if (nKey == VK_UP)
            m_nCursor = m_nCursor <= 0 ? nLast : m_nCursor - 1;
        else
            m_nCursor = m_nCursor >= nLast ? 0 : m_nCursor + 1;
        m_bCursor = TRUE;
        break;
    default:
        break;
    }
    Repaint();
    if (!nTaken)
        return CKqDrawObj::OnKeyDown(nKey, nRepeat, nFlags, pViewHost);
    return nTaken;
}

// Turns each whole notch into an arrow key: a delta of 240 makes two steps up. A smaller turn than
// one notch moves nothing, but is still reported as taken while the pointer is over the ladder.
int CDrawRPriceLadder::OnMouseWheel(int nDelta, POINT point)
{
    if (!::PtInRect(&m_rect, point))
        return 0;
    const int nNotches = (nDelta < 0 ? -nDelta : nDelta) / WHEEL_DELTA;
    for (int i = 0; i < nNotches; i++)
        OnKeyDown(nDelta > 0 ? VK_UP : VK_DOWN, 1, 0, m_pView);
    return 1;
}
