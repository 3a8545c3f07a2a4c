/*
 * Asks for the index's minute data and turns answers and pushes into the per-minute arrays that
 * the two figures draw. OnQuoteData filters each event and routes it by the packet's type: a full
 * answer rewrites the arrays from index 0, a push changes or appends one minute. These paths meet
 * in UpdateFigures, which passes the figures pointers into the vectors. A push needs a full answer
 * first: it is dropped while m_nPointCount is 0, and its volume is measured against
 * m_dLastCumVolume.
 */
#include "chart/trend/CutMajorIndexTrend.h"
#include "chart/trend/PacketFields.h"
#include "base/CommEventRecord.h"
#include "base/StockEntry.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "chart/trend/IndexPageTools.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockRules.h"

namespace {

using packetfields::Long;
using packetfields::Short;

enum
{
    TREND_RECORD_SIZE = 8,       // 0x0703: price, cumulative volume
    LEADING_RECORD_SIZE = 16,    // 0x0702: + ratio, two counts, 2 bytes
};
} // namespace

BYTE* CCutMajorIndexTrend::MakeIndexRequest(BYTE cSerial, int* pnLength)
{
    if (pnLength != NULL)
        *pnLength = 0;
    if (m_pStock == NULL || pnLength == NULL)
        return NULL;
    *pnLength = INDEX_REQUEST_SIZE;
    // OnQuoteData goes by the type in the answer, not by the view kind, so an answer still parses
    // if the kind changes while it is under way.
    return NewIndexRequest(IsLeadingView() ? 0x0702 : 0x0703, cSerial, this, m_pStock->m_key);
}

void CCutMajorIndexTrend::RequestData()
{
    if (m_pView == NULL || m_pStock == NULL || m_nPointCapacity <= 0)
        return;
    CPimMain* pMain = GetPimMain(m_pView);
    if (pMain == NULL)
        return;
    const BYTE cSerial = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    int nLength = 0;
    BYTE* pPacket = MakeIndexRequest(cSerial, &nLength);
    if (pPacket == NULL)
        return;
    // The day's information index of the index, until it has come.
    if (!m_cInfoRequested)
    {
        // OnInfoIndexAnswer sets m_cInfoRequested once it accepts an answer, so a request sent
        // before that asks again.
        StockEntry* pStock = m_pStock;
        m_pView->AddInfoMineRequest(&pStock, 0, cSerial, 96, &packets, &lengths);
    }
    packets.Add(pPacket);
    lengths.Add((DWORD)nLength);
    stocks.Add(m_pStock);
    SubmitIndexBatch(m_pView, cSerial, packets, lengths, stocks, true, true);
}

// With a base of 3000000 and a ratio of 150 this gives 3000000 + 450000000 / 10000 = 3045000. The
// product needs long long: a ratio of 1000 already makes it 3000000000, more than a 32-bit long
// holds.
long CCutMajorIndexTrend::LeadingOf(int nRatio) const
{
    // In whole numbers: (1 + ratio / 10000) x base in floating point falls
    // a unit short of exact values (1.5% of 3000000 gave 3044999).
    return (long)(m_lBasePrice + (long long)m_lBasePrice * nRatio / 10000);
}

void CCutMajorIndexTrend::OnQuoteData(CommEventRecord* pEvent, CKqView* pHost)
{
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead) || m_pStock == NULL)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    const int nLength = (int)pEvent->lReceived;
    // This filter stands before the routing by type, so pushes and information answers have to
    // pass it too.
    if (!IsAnswerOfLastRequest(pPacket))
        return;
    if (pHost != NULL && m_pView == NULL)
        m_pView = pHost;
    WORD wType = 0;
    memcpy(&wType, pPacket, 2);
    if (wType == 0x0A01)
    {
        if (TakeRealtimePush(pPacket, nLength))
            MarkInfoMines();
        return;
    }
    // The information index is asked by the view for the page.
    if (wType == 0x0502)
    {
        OnInfoIndexAnswer(pEvent);
        return;
    }
    if (wType != 0x0702 && wType != 0x0703)
        return;
    if (!IsMyRequest(pPacket))
        return;
    const StockKey* pKey = &reinterpret_cast<const PacketHead*>(pPacket)->key;
    if (memcmp(pKey, &m_pStock->m_key, sizeof(StockKey)) != 0 &&
        memcmp(pKey, &m_indexEntry.m_key, sizeof(StockKey)) != 0)
        return;
    if (wType == 0x0703 ? TakeTrendAnswer(pPacket, nLength) : TakeLeadingAnswer(pPacket, nLength))
        MarkInfoMines();
}

int CCutMajorIndexTrend::TakeTrendAnswer(const BYTE* pPacket, int nLength)
{
    if (m_nPointCapacity <= 0 || m_points.empty())
        return 0;
    const int n = IndexAnswerCount(pPacket, nLength, TREND_RECORD_SIZE);
    // Nothing has been changed yet, so a dropped answer leaves the present curve alone. A count of
    // 0 is accepted and empties it.
    if (n < 0)
        return 0;
    m_nPointCount = std::min(m_nPointCapacity, n);
    m_dCumAmount = m_dLastCumVolume = 0.0;
    const long lOpen = Long(pPacket + INDEX_ANSWER_OPEN);
    // m_dLastCumVolume passes from one call to the next, starting at 0, so the records have to be
    // read in order. The base price stands in for an open price below 1.
    for (int i = 0; i < m_nPointCount; ++i)
        m_minuteVolume[i] = TakeIndexAnswerMinute(pPacket + INDEX_ANSWER_RECORDS + TREND_RECORD_SIZE * i, i,
                                                  m_points.data(), &m_dLastCumVolume, lOpen >= 1 ? lOpen : m_lBasePrice);
    UpdateFigures(0, m_lBasePrice, Long(pPacket + INDEX_ANSWER_HIGH), Long(pPacket + INDEX_ANSWER_LOW), false);
    return 1;
}

int CCutMajorIndexTrend::TakeLeadingAnswer(const BYTE* pPacket, int nLength)
{
    if (m_nPointCapacity <= 0 || m_points.empty())
        return 0;
    const int n = IndexAnswerCount(pPacket, nLength, LEADING_RECORD_SIZE);
    if (n < 0)
        return 0;
    if (m_leading.empty())
        m_leading.assign(m_nPointCapacity, 0);
    if (m_differences.empty())
        m_differences.assign(m_nPointCapacity, 0);
    // Clears what an earlier answer left, so minutes past the new count hold 0.
    std::fill(m_leading.begin(), m_leading.end(), 0);
    std::fill(m_differences.begin(), m_differences.end(), 0);
    m_nPointCount = std::min(m_nPointCapacity, n);
    m_dCumAmount = m_dLastCumVolume = 0.0;
    const long lOpen = Long(pPacket + INDEX_ANSWER_OPEN);
    int nRatio = 0;
    for (int i = 0; i < m_nPointCount; ++i)
    {
        const BYTE* pRecord = pPacket + INDEX_ANSWER_RECORDS + LEADING_RECORD_SIZE * i;
        m_minuteVolume[i] =
            TakeIndexAnswerMinute(pRecord, i, m_points.data(), &m_dLastCumVolume, lOpen >= 1 ? lOpen : m_lBasePrice);
        // A ratio of 0 repeats the previous record's.
        const int nOwn = Short(pRecord + 8);
        // With a base of 3000000, ratios of 150, 0, 200 give 3045000, 3045000, 3060000. The first
        // record has nothing to repeat, so its 0 is taken as it is and gives the base price.
        if (nOwn != 0 || i == 0)
            nRatio = nOwn;
        m_leading[i] = LeadingOf(nRatio);
        m_differences[i] = (long)Short(pRecord + 10) - (long)Short(pRecord + 12);
    }
    UpdateFigures(0, m_indexEntry.m_lRefPrice, Long(pPacket + INDEX_ANSWER_HIGH), Long(pPacket + INDEX_ANSWER_LOW), true);
    return 1;
}

int CCutMajorIndexTrend::TakeRealtimePush(const BYTE* pPacket, int nLength)
{
    if (m_nPointCount <= 0 || m_points.empty())
        return 0;
    IndexPushRecord record;
    if (ReadIndexPush(this, pPacket, nLength, m_pStock->m_key, &record) < 0)
        return 0;
    const int m = record.nMinute;
    if (m >= m_nPointCapacity)
        return 0;
    const long lPrice = record.lPrice;
    const double dCum = record.dwCumVolume;
    const int nRatio = record.nRatio;
    const long lDifference = (long)record.nCount1 - (long)record.nCount2;
    // The push carries the day's total, so the minute gets the increase. After 5000, a push of
    // 5200 adds 200; a late 5100 adds 0 and leaves the total at 5200, so that a following 5250
    // adds 50 and nothing counts twice.
    double x = dCum - m_dLastCumVolume;
    if (x < 0)
        x = 0;
    else
        m_dLastCumVolume = dCum;
    const int nOldCount = m_nPointCount;
    const bool bLeading = !m_leading.empty() && !m_differences.empty();
    if (m < m_nPointCount)
    {
        m_points[m].lPrice = lPrice;
        m_minuteVolume[m] += (long)x;
        if (bLeading)
        {
            m_differences[m] = lDifference;
            if (nRatio != 0)
                m_leading[m] = LeadingOf(nRatio);
        }
    }
    else
    {
        // Fills the minutes without a push. With 30 points and a push for minute 33, minutes 30 to
        // 32 repeat point 29 with no volume, minute 33 gets the whole increase and the count
        // becomes 34. Index i - 1 exists because the count is at least 1 here.
        for (int i = m_nPointCount; i < m; ++i)
        {
            m_points[i] = m_points[i - 1];
            m_minuteVolume[i] = 0;
            if (bLeading)
            {
                m_differences[i] = 0;
                m_leading[i] = m_leading[i - 1];
            }
        }
        m_points[m] = m_points[m > 0 ? m - 1 : 0];
        m_points[m].lPrice = lPrice;
        m_minuteVolume[m] = (long)x;
        if (bLeading)
        {
            m_differences[m] = lDifference;
            m_leading[m] = nRatio != 0 ? LeadingOf(nRatio) : (m > 0 ? m_leading[m - 1] : m_lBasePrice);
        }
        m_nPointCount = m + 1;
    }
    // An estimate, volume increase times the pushed price; full answers reset it to 0, so it
    // covers the pushes since the last one.
    m_dCumAmount = std::max(0.0, m_dCumAmount + x * m_points[m].lPrice);
    m_lBasePrice = m_pStock->m_lRefPrice;
    // The leading arrays stay filled once they exist, so the view kind decides whether they are
    // drawn.
    UpdateFigures(nOldCount - 1, m_lBasePrice, record.lHigh, record.lLow,
                  bLeading && IsLeadingView());
    return 1;
}

void CCutMajorIndexTrend::UpdateFigures(int nFirstIndex, long lBase, long lHigh, long lLow, bool bLeadingArrays)
{
    void* apPrice[3] = {m_points.data(), bLeadingArrays ? m_leading.data() : NULL,
                        bLeadingArrays ? m_differences.data() : NULL};
    TrendSeriesUpdate update = {m_nPointCount, std::max(0, nFirstIndex), lBase, lHigh, lLow,
                                bLeadingArrays ? 3 : 1, apPrice};
    m_pPriceFigure->OnUpdate(&update, m_pView);
    void* apVolume[2] = {m_minuteVolume.data(), m_points.data()};
    // The struct is reused, so the count must change with the array list: a 3 left from the
    // leading view would reach past the two entries of apVolume.
    update.lArrayCount = 2;
    update.ppArrays = apVolume;
    m_pVolumeFigure->OnUpdate(&update, m_pView);
}
