/*
 * Turns received quote packets into the points of an intraday trend and refreshes the figures
 * drawn from them. OnQuoteData filters a packet and picks a handler by its 16-bit type. The load
 * handlers check the record count against the bytes received, then mostly hand the records to
 * FullLoad, which refills the parallel per-point arrays and the running totals m_dLastCumVolume
 * and m_dCumAmount. The push handlers change or append points at the end of those arrays and carry
 * the same totals on, so they do nothing until a load has left points.
 */
#include "chart/trend/CutStockTrend.h"
#include "chart/trend/PacketFields.h"
#include "base/InfoPushIndex.h"
#include "base/CommEventRecord.h"
#include "base/StockEntry.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/trend/DrawTBuySellStrength.h"
#include "chart/trend/DrawTStockTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "datastore/KqDisk.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/StockKeyHelpers.h"
#include "market/StockRules.h"

namespace {

using packetfields::Long;
using packetfields::Dword;
using packetfields::Short;

// Offsets of the answers.
enum
{
    // The blocks follow one another: the header's six int32 take 24 bytes, so 20 + 24 = 44 starts
    // the body, and 44 + 112 = 156 starts the records.
    TREND_HEADER = 20,          // 0x0301: six int32 of the header block
    TREND_BODY = 44,            // 0x0301: the realtime body
    TREND_RECORDS = 156,        // 0x0301: minute records
    BODY_SIZE = 112,
    // The BODY_ offsets count from the start of a body, not of the packet: the high of a 0x0301 is
    // read at 44 + 4 = 48.
    BODY_FALLBACK = 0,
    BODY_HIGH = 4,
    BODY_LOW = 8,
    BODY_SETTLEMENT = 40,
    HISTORY_DATE = 16,
    HISTORY_PREV_CLOSE = 20,
    HISTORY_BODY = 24,
    HISTORY_COUNT = 136,
    HISTORY_RECORDS = 140,
    HISTORY_RECORD_SIZE = 20,
    // Counted from HISTORY_DATE, so one copy of bytes 16 to 139 takes the date, previous close,
    // body and count, and stops where the records begin.
    HISTORY_HOLDER_BYTES = 124,
    TICK_BODY = 40,
    TICK_COUNT = 152,
    TICK_RECORDS = 156,
    TICK_RECORD_SIZE = 24,
    // The PUSH_ offsets count from the start of a record. Its body starts at 32, after an 8-byte
    // key and 24 bytes of head, so PUSH_HIGH is 32 + BODY_HIGH = 36.
    PUSH_RECORD_SIZE = 144,     // 0x0A01: key, head, body
    PUSH_MINUTE = 8,
    PUSH_HIGH = 36,
    PUSH_LOW = 40,
    PUSH_PRICE = 44,
    PUSH_VOLUME = 48,
    PUSH_AMOUNT = 52,
    PUSH_RATIO = 74,
    PUSH_BIDS = 60,
    PUSH_ASKS = 100,
    MINUTE_ITEM_SIZE = 24,
    RECALLED_FALLBACK = 16,     // 0x0703
    RECALLED_COUNT = 96,
    RECALLED_RECORDS = 100,
};

// Sum of five volumes 8 bytes apart.
long SumOfFive(const BYTE* p)
{
    // The 4 bytes between two volumes are skipped. From PUSH_BIDS (60) the reads are at 60, 68,
    // 76, 84 and 92, which ends before PUSH_ASKS at 100.
    long lSum = 0;
    for (int i = 0; i < 5; ++i)
        lSum += Long(p + 8 * i);
    return lSum;
}
} // namespace

// The order of the tests matters: pushes are sent off before the request and stock checks, which
// are meant for answers, and the first handler to take a packet ends the work.
void CCutStockTrend::OnQuoteData(CommEventRecord* pEvent, CKqView* pHost)
{
    // Only a completely received packet with at least a whole PacketHead goes on, because the type
    // and head fields are read from it next.
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead) || m_pStock == NULL)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    const int nLength = (int)pEvent->lReceived;
    if (!IsAnswerOfLastRequest(pPacket))
        return;
    // The host becomes the view only when none is set; a view already held is kept.
    if (pHost != NULL && m_pView == NULL)
        m_pView = pHost;
    WORD wType = 0;
    memcpy(&wType, pPacket, 2);
    // A pushed information index goes to its own handler.
    if (IsInfoPushType(wType))
    {
        OnInfoPush(pEvent, pHost);
        return;
    }
    // The overlays take their trends and follow the pushes first.
    if (OnOverlayData(pEvent))
        return;
    // These pushes can carry records of several stocks, so their handlers search for the record
    // they need instead of relying on IsMyStockAnswer.
    switch (wType)
    {
    case 0x0A06: OnMinutePush(pPacket, nLength); return;
    case 0x0A01: OnRealtimePush(pPacket, nLength); return;
    default: break;
    }
    // The intraday information index is asked by the view for the page.
    if (wType == 0x0502)
    {
        OnInfoIndexAnswer(pEvent);
        return;
    }
    // The recalled day and the ETF answers are asked only for the stock.
    if ((wType != 0x0703 && wType != 0x0306 && wType != 0x0308 && !IsMyRequest(pPacket)) ||
        !IsMyStockAnswer(pPacket, NULL))
        return;
    switch (wType)
    {
    case 0x0301:
    // Both types share one layout, but the type is passed on because FullLoad reads their volumes
    // by different rules.
    case 0x0302: OnTrendAnswer(pPacket, nLength, wType); break;
    case 0x0303: OnBuySellAnswer(pPacket, nLength); break;
    case 0x060B: OnOpenInterestAnswer(pPacket, nLength); break;
    case 0x0305: OnTickAnswer(pPacket, nLength); break;
    case 0x0304:
    case 0x0309: OnHistoryAnswer(pPacket, nLength, wType); break;
    case 0x0703: OnRecalledDayAnswer(pPacket, nLength); break;
    default: break;   // ETF answers (0x0306, 0x0308) are accepted, not stored
    }
}

// Rebuilds points 0 to nCount - 1 from records nStride bytes apart, each with an int32 price and
// then a 32-bit volume. The arrays must already hold nCount entries, as no index is checked here.
// A negative nRatioOffset means the records carry no ratio.
void CCutStockTrend::FullLoad(const BYTE* pRecords, int nCount, int nStride, int nRatioOffset, WORD wAnswer,
                              long lFallback, long lAnswerPrevClose, const BYTE*)
{
    const WORD wType = StockType(), wClass = MarketClassOf(wType);
    const bool bForex = wClass == MARKET_CLASS_FOREX;
    const bool bHongKong = wClass == MARKET_CLASS_HK && !((wType & 0xFFF0) == 0x2300);
    const bool bShsz = wClass == MARKET_CLASS_SHSZ;
    const bool bSimple = wAnswer == 0x0302 || wAnswer == 0x0305 || wAnswer == 0x0703;
    const bool bRatio = wAnswer == 0x0301 || wAnswer == 0x0302 || wAnswer == 0x0305;
    // The load replaces the points, so the totals start again from zero. What they hold after the
    // last record is where the next push continues.
    m_dLastCumVolume = 0.0;
    m_dCumAmount = 0.0;
    for (int k = 0; k < nCount; ++k)
    {
        const BYTE* pRecord = pRecords + (size_t)k * nStride;
        const long p = Long(pRecord);
        const double c = (double)Dword(pRecord + 4);
        double v = 0.0;
        // These forex values are each minute's own and leave m_dLastCumVolume at 0, which sends
        // the average to the fallback prices below.
        if (bForex && (wAnswer == 0x0703 || !bSimple))
            v = c;
        else if (bSimple)
        {
            // The field is a running total, and the minute's volume is its growth: 500, 800, 800,
            // 1000 gives 500, 300, 0, 200.
            if (c > m_dLastCumVolume)
            {
                v = c - m_dLastCumVolume;
                m_dLastCumVolume = c;
            }
        }
        else if (bHongKong)
        {
            // Hong Kong records hold the volume of the minute itself, so the running total is
            // summed here: 200 and then 300 makes 500.
            v = c;
            m_dLastCumVolume += c;
        }
        else if (c > 0)
        {
            // A falling cumulative volume gives 0 and keeps the running
            // total (an equal one of a Shanghai/Shenzhen 0x0301 too).
            const bool bTakeEqual = wAnswer == 0x0301 && bShsz;
            // With totals 800, 700, 900 the minutes get 800, 0 and 100, since the third is still
            // measured from 800.
            if (c > m_dLastCumVolume || (bTakeEqual && c == m_dLastCumVolume))
            {
                v = c - m_dLastCumVolume;
                m_dLastCumVolume = c;
            }
        }
        m_plMinuteVolume[k] = (long)v;
        TrendPoint& point = m_pPoints[k];
        // A minute counts as traded when it has a price or, outside forex, volume. Otherwise it
        // repeats the point before it, so the line runs flat through quiet minutes.
        if ((v > 0 && !bForex) || p > 0)
        {
            point.lPrice = p;
            point.nFlags = 0;
            point.lExtra = 0;
            // A stock without a reference price takes the first positive price of the records.
            if (m_pStock->m_lRefPrice < 1)
                m_pStock->m_lRefPrice = p;
        }
        else if (k > 0)
            point = m_pPoints[k - 1];
        else
        {
            // The first minute has no point before it to repeat, so it starts from the fallback
            // or, without one, from the reference price.
            memset(&point, 0, sizeof(point));
            point.lPrice = lFallback > 0 ? lFallback : m_pStock->m_lRefPrice;
        }
        m_dCumAmount += v * point.lPrice;
        long lAverage;
        double dAverage;
        if (nRatioOffset >= 0 && m_cIndexLeadingLine)
        {
            // The ratio is in units of 1/10000 of the previous close: 50 on a close of 3000 gives
            // 1.005 * 3000 = 3015.
            float fRatio;
            memcpy(&fRatio, pRecord + nRatioOffset, 4);
            dAverage = (fRatio * 0.0001 + 1.0) * lAnswerPrevClose;
            lAverage = (long)dAverage;
        }
        else if (m_dLastCumVolume > 0 && !bForex)
        {
            // Volume-weighted average: 100 at price 10 and 300 at price 12 give 4600 / 400 = 11.5,
            // kept exactly as 11.5 and rounded to 12 in the whole-number array.
            dAverage = m_dCumAmount / m_dLastCumVolume;
            lAverage = (long)(dAverage + 0.5);
        }
        else
        {
            // With no volume to weigh by, a Shanghai/Shenzhen 0x0301 uses the point's own price;
            // the others use the fallback and then the previous close.
            lAverage = wAnswer == 0x0301 && bShsz && point.lPrice > 0 ? point.lPrice
                       : lFallback > 0                                ? lFallback
                                                                      : m_lPrevClose;
            dAverage = lAverage;
        }
        StoreAverage(k, lAverage, dAverage);
        if (bRatio)
            m_plVolumeRatio[k] = VolumeRatioAt(k);
    }
}

// Loads the whole day for 0x0301 and 0x0302. Only 0x0301 sets the capacity; a 0x0302 is dropped
// when no arrays exist yet.
void CCutStockTrend::OnTrendAnswer(const BYTE* pPacket, int nLength, WORD wType)
{
    const int nCount = Short(pPacket + 16);
    // An answer that claims more records than it holds is ignored whole.
    if (nCount < 0 || nLength < TREND_RECORDS || TREND_RECORDS + 8 * nCount > nLength)
        return;
    if (wType == 0x0301 && IsStyle(TREND_STYLE_HISTORY_DAY) && IsIndexType(StockType()))
        return;
    // The days of multi-day mode come as day answers; a day's trend would
    // replace them all.
    if (IsStyle(TREND_STYLE_MULTI_DAY))
        return;
    const BYTE* pRecords = pPacket + TREND_RECORDS;
    const int nExtra = nLength - (TREND_RECORDS + 8 * nCount);
    // If the surplus bytes make whole records, the last nCount are taken. With 3 records in 196
    // bytes, 156 + 24 = 180 leaves 16 over, so reading starts at 196 - 24 = 172.
    if (wType == 0x0301 && nExtra > 0 && nExtra % 8 == 0)
        pRecords = pPacket + nLength - 8 * nCount;
    if (wType == 0x0301)
        SetCapacity(m_nPointsPerDay);
    if (m_pPoints == NULL)
        return;
    const BYTE* pBody = pPacket + TREND_BODY;
    const WORD wStock = StockType();
    if (MarketClassOf(wStock) == MARKET_CLASS_FUTURES || (wStock & 0xFF00) == 0x5900)
    {
        // A positive settlement price replaces the reference price. This must come before
        // m_lPrevClose is copied from it, or the load would work with the old value.
        const long lSettlement = Long(pBody + BODY_SETTLEMENT);
        if (lSettlement > 0)
            m_pStock->m_lRefPrice = lSettlement;
    }
    m_lPrevClose = m_pStock->m_lRefPrice;
    memcpy(m_todayHolder.abRealtime, pBody, BODY_SIZE);
    memcpy(m_todayHolder.alHeader, pPacket + TREND_HEADER, sizeof(m_todayHolder.alHeader));
    // FullLoad writes without a bound, so the count is cut both to a day's points and to the
    // capacity.
    m_nPointCount = std::min(nCount, std::min(m_nPointsPerDay, m_nPointCapacity));
    m_nVolumeUnit = GetVolumeUnit(&m_pStock->m_key, 100);
    // The volume pane's axis reads in lots: shares over the stock's volume
    // unit (an index's volumes are lots already).
    const int nLotUnit = LotUnit();
    if (m_pVolumeFigure != NULL)
        m_pVolumeFigure->SetValueUnit(nLotUnit, 0, 0);
    if (m_pBuySellFigure != NULL)
        m_pBuySellFigure->SetValueUnit(nLotUnit, 0, 0);
    FullLoad(pRecords, m_nPointCount, 8, -1, wType, Long(pBody + BODY_FALLBACK), m_lPrevClose, pBody);
    m_nViewWindow = -1;
    UpdateTrendFigure(0, Long(pBody + BODY_HIGH), Long(pBody + BODY_LOW), 2, 0);
    UpdateVolumeFigures(0);
    MarkInfoMinePoints(m_pPoints, m_nPointCapacity);
    BuildBarRecords(m_nPointCount, 0);
    RecalcIndicators();
}

// Stores int32 pairs, buy and then sell, from byte 20 on: 2 pairs need 20 + 16 = 36 bytes.
void CCutStockTrend::OnBuySellAnswer(const BYTE* pPacket, int nLength)
{
    const int nCount = Short(pPacket + 16);
    if (nCount < 0 || 20 + 8 * nCount > nLength)
        return;
    SetCapacity(m_nPointsPerDay);
    if (m_plBuyVolume == NULL)
        return;
    const int n = std::min(nCount, m_nPointCapacity);
    for (int j = 0; j < n; ++j)
    {
        m_plBuyVolume[j] = Long(pPacket + 20 + 8 * j);
        m_plSellVolume[j] = Long(pPacket + 24 + 8 * j);
    }
    // The count is n while the figure updates, and a larger old count then comes back so the price
    // points are not cut short: 240 held and 200 received ends at 240, but 100 held and 200
    // received stays at 200.
    const int nSaved = m_nPointCount;
    m_nPointCount = n;
    UpdateBuySell(0);
    if (nSaved > n)
        m_nPointCount = nSaved;
}

void CCutStockTrend::OnOpenInterestAnswer(const BYTE* pPacket, int nLength)
{
    const int nCount = Short(pPacket + 16);
    if (nCount < 0 || 20 + 4 * nCount > nLength)
        return;
    SetCapacity(m_nPointsPerDay);
    if (m_plOpenInterest == NULL)
        return;
    const int n = std::min(nCount, m_nPointCapacity);
    long lFirstNonZero = 0;
    // Stops at the first value that is not zero; it stays 0 when there is none.
    for (int j = 0; j < n && lFirstNonZero == 0; ++j)
        lFirstNonZero = Long(pPacket + 20 + 4 * j);
    const bool b5900 = (StockType() & 0xFF00) == 0x5900;
    for (int j = 0; j < n; ++j)
    {
        // A zero repeats the value before it. 0, 0, 50, 0, 60 becomes 0, 0, 50, 50, 60, while for
        // a 0x5900 type the leading zeros are filled too: 50, 50, 50, 50, 60.
        long lValue = Long(pPacket + 20 + 4 * j);
        if (lValue == 0 && j > 0)
            lValue = m_plOpenInterest[j - 1];
        if (lValue == 0 && b5900)
            lValue = lFirstNonZero;
        m_plOpenInterest[j] = lValue;
    }
    const int nSaved = m_nPointCount;
    m_nPointCount = n;
    UpdateOpenInterest(0);
    if (nSaved > n)
        m_nPointCount = nSaved;
}

void CCutStockTrend::OnTickAnswer(const BYTE* pPacket, int nLength)
{
    if (!IsStyle(TREND_STYLE_TICK) || nLength < TICK_RECORDS)
        return;
    const long lCount = Long(pPacket + TICK_COUNT);
    // Dividing the room left, instead of multiplying the count, keeps a huge count from
    // overflowing the test.
    if (lCount <= 0 || lCount > (nLength - TICK_RECORDS) / TICK_RECORD_SIZE)
        return;
    // In tick mode there is one point per trade record, so the capacity follows the answer and not
    // the minutes of a day.
    SetCapacity((int)lCount);
    if (m_pPoints == NULL)
        return;
    m_nPointCount = (int)lCount;
    const BYTE* pRecords = pPacket + TICK_RECORDS;
    // A tick record begins with a 4-byte field, so the start is moved by 4 to put price and volume
    // where FullLoad reads them.
    FullLoad(pRecords + 4, m_nPointCount, TICK_RECORD_SIZE, -1, 0x0305, Long(pPacket + TICK_BODY), m_lPrevClose,
             pPacket + TICK_BODY);
    // This has to follow FullLoad, which clears lExtra or copies it from the point before.
    for (int k = 0; k < m_nPointCount; ++k)
        m_pPoints[k].lExtra = Long(pRecords + (size_t)k * TICK_RECORD_SIZE);
    m_nViewWindow = -1;
    UpdateTrendFigure(0, 0, 0, 2, 0);
    UpdateVolumeFigures(0);
}

void CCutStockTrend::OnHistoryAnswer(const BYTE* pPacket, int nLength, WORD wType)
{
    if (!IsStyle(TREND_STYLE_HISTORY_DAY | TREND_STYLE_HELD_DATE | TREND_STYLE_MULTI_DAY) ||
        nLength < HISTORY_RECORDS)
        return;
    const int nCount = Short(pPacket + HISTORY_COUNT);
    if (nCount < 0 || HISTORY_RECORDS + HISTORY_RECORD_SIZE * nCount > nLength)
        return;
    // Days of several days are merged with the days held.
    if (IsStyle(TREND_STYLE_MULTI_DAY))
    {
        MergeDay(pPacket, nLength, wType);
        return;
    }
    if (m_pPoints == NULL)
        return;
    // Copies straight over the start of the holder, so its first members must keep the order and
    // sizes of the packet's fields.
    memcpy(&m_todayHolder, pPacket + HISTORY_DATE, HISTORY_HOLDER_BYTES);
    long lDate = m_todayHolder.lDate;
    // A date of zero or less counts days back from the market's date: -1 on 20240301 gives
    // 20240229.
    if (lDate <= 0)
    {
        MarketTable* pTable = GetMarketTableOfType(StockType());
        if (pTable != NULL && pTable->m_lDate > 19700101)
        {
            const long d = pTable->m_lDate;
            // Noon keeps an hour's shift for daylight saving from moving the result to another
            // day. The year test above is needed because CTime starts at 1970.
            CTime time((int)(d / 10000), (int)(d / 100 % 100), (int)(d % 100), 12, 0, 0);
            time -= CTimeSpan(-lDate, 0, 0, 0);
            lDate = time.GetYear() * 10000L + time.GetMonth() * 100L + time.GetDay();
        }
    }
    m_strHistoryTitle = HistoryTitleOf(lDate);
    m_nPointCount = std::min(nCount, m_nPointCapacity);
    m_nVolumeUnit = GetVolumeUnit(&m_pStock->m_key, 100);
    // The full capacity is cleared, not just the new count, so a shorter day leaves nothing of the
    // previous one behind it.
    memset(m_pPoints, 0, (size_t)m_nPointCapacity * sizeof(TrendPoint));
    memset(m_plMinuteVolume, 0, (size_t)m_nPointCapacity * sizeof(long));
    memset(m_plAveragePrice, 0, (size_t)m_nPointCapacity * sizeof(long));
    memset(m_pdExactAverage, 0, (size_t)m_nPointCapacity * sizeof(double));
    const long lAnswerPrev = Long(pPacket + HISTORY_PREV_CLOSE);
    const long lBodyFallback = Long(pPacket + HISTORY_BODY + BODY_FALLBACK);
    // Must be set before FullLoad, which takes the average from the records' ratio only when it is
    // on. OnRealtimePush reads it later for the same choice.
    m_cIndexLeadingLine = wType == 0x0309 ? 1 : 0;
    FullLoad(pPacket + HISTORY_RECORDS, m_nPointCount, HISTORY_RECORD_SIZE, wType == 0x0309 ? 8 : -1, wType,
             lBodyFallback > 0 ? lBodyFallback : lAnswerPrev, lAnswerPrev, pPacket + HISTORY_BODY);
    // An answer without a previous close falls back to the stock's reference price.
    m_lPrevClose = lAnswerPrev >= 1 ? lAnswerPrev : m_pStock->m_lRefPrice;
    UpdateTrendFigure(0, 0, 0, 4, m_cIndexLeadingLine);
    UpdateVolumeFigures(0);
    UpdateBuySell(0);
    m_nViewWindow = -1;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

// Loads a recalled day into arrays that must already exist; the previous close is kept, as only a
// fallback price is taken from this answer.
void CCutStockTrend::OnRecalledDayAnswer(const BYTE* pPacket, int nLength)
{
    if (!IsStyle(TREND_STYLE_RECALLED | TREND_STYLE_HISTORY_DAY | TREND_STYLE_MULTI_DAY) || nLength < RECALLED_RECORDS)
        return;
    const int nCount = Short(pPacket + RECALLED_COUNT);
    if (nCount < 0 || RECALLED_RECORDS + 8 * nCount > nLength || m_pPoints == NULL)
        return;
    m_nPointCount = std::min(nCount, m_nPointCapacity);
    memset(m_pPoints, 0, (size_t)m_nPointCapacity * sizeof(TrendPoint));
    memset(m_plMinuteVolume, 0, (size_t)m_nPointCapacity * sizeof(long));
    memset(m_plAveragePrice, 0, (size_t)m_nPointCapacity * sizeof(long));
    memset(m_pdExactAverage, 0, (size_t)m_nPointCapacity * sizeof(double));
    FullLoad(pPacket + RECALLED_RECORDS, m_nPointCount, 8, -1, 0x0703, Long(pPacket + RECALLED_FALLBACK),
             m_lPrevClose, NULL);
    UpdateTrendFigure(0, 0, 0, 1, 0);
    // The update and its pointer array live on the stack, so they are valid only until OnUpdate
    // returns.
    void* apVolume[2] = {m_plMinuteVolume, m_pPoints};
    TrendSeriesUpdate update = {m_nPointCount, 0, m_lPrevClose, 0, 0, 2, apVolume};
    if (m_pVolumeFigure != NULL)
        m_pVolumeFigure->OnUpdate(&update, m_pView);
}

// Fills nFrom up to, but not including, nTo with the last known point and no volume. It starts at
// 1 at the earliest because each step reads the entry before it.
void CCutStockTrend::FillGap(int nFrom, int nTo)
{
    for (int k = std::max(nFrom, 1); k < nTo && k < m_nPointCapacity; ++k)
    {
        m_pPoints[k] = m_pPoints[k - 1];
        m_plMinuteVolume[k] = 0;
        m_plVolumeRatio[k] = VolumeRatioAt(k);
        CopyAverage(k);
    }
}

// The rounded and the exact average are written together so the two arrays never disagree about a
// point.
void CCutStockTrend::StoreAverage(int k, long lWhole, double dExact)
{
    m_plAveragePrice[k] = lWhole;
    m_pdExactAverage[k] = dExact;
}

// k must be at least 1, since the entry before it is read.
void CCutStockTrend::CopyAverage(int k)
{
    StoreAverage(k, m_plAveragePrice[k - 1], m_pdExactAverage[k - 1]);
}

void CCutStockTrend::OnMinutePush(const BYTE* pPacket, int nLength)
{
    if (m_pPoints == NULL || m_nPointCount <= 0)
        return;
    // Records {key, int32 count, count x 24 bytes}; the walk is bounded by
    // the head's count and the bytes received.
    const int nOffset = FindTickRecord(pPacket, nLength, NULL);
    // Past the 20-byte packet head, a record has its count at 8 and its items at 12. Only the
    // first item is used.
    if (nOffset < 0 || Long(pPacket + 20 + nOffset + 8) < 1)
        return;
    const BYTE* pItem = pPacket + 20 + nOffset + 12;
    const int m = Short(pItem);
    const long lPrice = Long(pItem + 4);
    const DWORD dwVolume = Dword(pItem + 8);
    if (m < 0 || m >= m_nPointCapacity)
        return;
    const int n = m_nPointCount;
    // A minute already covered changes the last point, not its own: with 10 points, minute 7 goes
    // to index 9. Minute 12 fills 10 to 12 and makes the count 13.
    int a = n - 1;
    if (m >= n)
    {
        FillGap(n, m + 1);
        m_plBuyVolume[m] = m_plSellVolume[m] = 0;
        a = m;
        m_nPointCount = m + 1;
    }
    if (lPrice > 0)
    {
        m_pPoints[a].lPrice = lPrice;
        m_pPoints[a].nFlags = 0;
        double dIncrement = dwVolume;
        // Overseas items carry the cumulative volume, so the growth is taken and a falling total
        // adds nothing; for other markets the item is itself the increment.
        if (MarketClassOf(StockType()) == MARKET_CLASS_OVERSEAS)
        {
            dIncrement = 0.0;
            if (dwVolume != 0 && dwVolume >= m_dLastCumVolume)
            {
                dIncrement = dwVolume - m_dLastCumVolume;
                m_dLastCumVolume = dwVolume;
            }
        }
        else
            m_dLastCumVolume += dIncrement;
        m_dCumAmount += lPrice * dIncrement;
        m_plMinuteVolume[a] += (long)dIncrement;
    }
    // Without any volume so far, a new point takes the reference price as its average and an old
    // one takes that of the point before.
    if (m_dLastCumVolume > 0)
        StoreAverage(a, (long)(m_dCumAmount / m_dLastCumVolume + 0.5), m_dCumAmount / m_dLastCumVolume);
    else if (a >= n)
        StoreAverage(a, m_pStock->m_lRefPrice, m_pStock->m_lRefPrice);
    else if (a > 0)
        CopyAverage(a);
    m_lPrevClose = m_pStock->m_lRefPrice;
    // Redrawing starts at n - 1, the last point before the push, because that point may have
    // changed and any new ones follow it.
    UpdateTrendFigure(n - 1, 0, 0, 2, 0);
    UpdateVolumeFigures(n - 1);
    UpdateOpenInterest(n - 1);
    UpdateBuySell(n - 1);
}

// Applies one realtime record to the last point, or appends points up to its minute; in tick mode
// it appends a point for each rise in volume.
void CCutStockTrend::OnRealtimePush(const BYTE* pPacket, int nLength)
{
    if (IsStyle(TREND_STYLE_HELD_DATE) || m_nPointCount <= 0 || m_pPoints == NULL)
        return;
    if (IsStyle(TREND_STYLE_HISTORY_DAY))
    {
        // A displayed history day follows pushes only if its date is the market's current one or
        // is 0.
        MarketTable* pTable = GetMarketTableOfType(StockType());
        if (m_todayHolder.lDate != 0 && (pTable == NULL || m_todayHolder.lDate != pTable->m_lDate))
            return;
    }
    const BYTE* pRecord = NULL;
    if (FindQuoteRecord(pPacket, nLength, &pRecord, NULL, NULL, 0) < 0 || pRecord == NULL)
        return;
    // Fields beyond the record of this market (index bodies are shorter)
    // read as 0; the record lies within the bytes received.
    const int nRecordSize = 32 + std::min(GetRealTimeBodySize(StockType()), (int)BODY_SIZE);
    // The record must reach at least through the volume field, 48 + 4 = 52 bytes, and must end
    // inside the packet.
    if (nRecordSize < PUSH_VOLUME + 4 || pRecord + nRecordSize > pPacket + nLength)
        return;
    // The zero-filled copy lets the fixed offsets and the full 112-byte body copy below work for
    // short records too.
    BYTE abRecord[PUSH_RECORD_SIZE] = {};
    memcpy(abRecord, pRecord, nRecordSize);
    pRecord = abRecord;
    memcpy(m_todayHolder.alHeader, pRecord + 8, sizeof(m_todayHolder.alHeader));
    memcpy(m_todayHolder.abRealtime, pRecord + 32, BODY_SIZE);
    const WORD wClass = MarketClassOf(StockType());
    const bool bForex = wClass == MARKET_CLASS_FOREX;
    const bool bOpenInterest = wClass == MARKET_CLASS_FUTURES || (StockType() & 0xFF00) == 0x5900;
    const long lPrice = Long(pRecord + PUSH_PRICE);
    const double dCum = Dword(pRecord + PUSH_VOLUME);
    const int n = m_nPointCount;
    int a;
    if (IsStyle(TREND_STYLE_TICK))
    {
        if (dCum <= m_dLastCumVolume)
            return;
        GrowPoints(100, 3, -1);
        a = m_nPointCount;
        if (a >= m_nPointCapacity)
            return;
        // Starting from the previous point keeps its price when the push has none. The index a - 1
        // exists because an empty trend returned at the top.
        m_pPoints[a] = m_pPoints[a - 1];
        m_pPoints[a].lExtra = (WORD)Short(pRecord + PUSH_MINUTE);
        m_plMinuteVolume[a] = 0;
        m_nPointCount = a + 1;
    }
    else
    {
        a = (WORD)Short(pRecord + PUSH_MINUTE);
        // Today's points are the last day of several.
        if (IsStyle(TREND_STYLE_MULTI_DAY))
            a += m_nPointCapacity - m_nPointsPerDay;
        if (a < 0 || a >= m_nPointCapacity)
            return;
        if (a < n)
            a = n - 1;
        else
        {
            FillGap(n, a + 1);
            m_plMinuteVolume[a] = 0;
            m_nPointCount = a + 1;
        }
    }
    const bool bNewPoint = a >= n;
    // Read before the new price is stored, because the forex count below compares the two.
    const long lOldPrice = m_pPoints[a].lPrice;
    if (lPrice > 0)
    {
        m_pPoints[a].lPrice = lPrice;
        m_pPoints[a].nFlags = 0;
    }
    // A cumulative volume below the running total adds nothing.
    double dIncrement = 0.0;
    if (dCum >= m_dLastCumVolume)
    {
        dIncrement = bForex ? 0.0 : dCum - m_dLastCumVolume;
        m_dLastCumVolume = dCum;
    }
    m_dCumAmount += m_pPoints[a].lPrice * dIncrement;
    // Forex volume counts price moves: a new point starts with 1, and an existing one gains 1 when
    // a positive price differs from the last.
    if (bForex)
        m_plMinuteVolume[a] += (bNewPoint ? 1 : 0) + (lPrice > 0 && lPrice != lOldPrice && !bNewPoint ? 1 : 0);
    else
        m_plMinuteVolume[a] += (long)dIncrement;
    if (m_cIndexLeadingLine)
    {
        // Here the ratio is a 16-bit integer, not the float of a history record, in the same
        // 1/10000 units.
        const double dLeading = (Short(pRecord + PUSH_RATIO) * 0.0001 + 1.0) * m_lPrevClose;
        StoreAverage(a, (long)dLeading, dLeading);
    }
    else if (m_dLastCumVolume > 0 && !bForex)
        StoreAverage(a, (long)(m_dCumAmount / m_dLastCumVolume + 0.5), m_dCumAmount / m_dLastCumVolume);
    else
        StoreAverage(a, m_lPrevClose, m_lPrevClose);
    if (wClass != MARKET_CLASS_FUTURES)
    {
        m_plBuyVolume[a] = SumOfFive(pRecord + PUSH_BIDS);
        m_plSellVolume[a] = SumOfFive(pRecord + PUSH_ASKS);
    }
    m_plVolumeRatio[a] = VolumeRatioAt(a);
    if (bOpenInterest || IsStyle(TREND_STYLE_TICK))
    {
        long lValue = Long(pRecord + PUSH_AMOUNT);
        // The same 4 bytes are an integer open interest for futures and 0x5900 types, but a float
        // in tick mode for the rest.
        if (IsStyle(TREND_STYLE_TICK) && !bOpenInterest)
        {
            float fAmount;
            memcpy(&fAmount, pRecord + PUSH_AMOUNT, 4);
            lValue = (long)fAmount;
        }
        // A zero keeps the value of the point before, as in OnOpenInterestAnswer.
        m_plOpenInterest[a] = lValue == 0 && a > 0 ? m_plOpenInterest[a - 1] : lValue;
    }
    // Earlier bars are unchanged, so rebuilding starts at the last old point; a full load starts
    // at 0.
    BuildBarRecords(m_nPointCount, n - 1);
    RecalcIndicators();
    m_lPrevClose = m_pStock->m_lRefPrice;
    const long lHigh = Long(pRecord + PUSH_HIGH), lLow = Long(pRecord + PUSH_LOW);
    UpdateTrendFigure(n - 1, lHigh, lLow, 2, 0);
    UpdateVolumeFigures(n - 1);
    UpdateOpenInterest(n - 1);
    UpdateBuySell(n - 1);
}
