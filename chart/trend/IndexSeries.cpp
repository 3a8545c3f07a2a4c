/*
 * Keeps one index's minute line current from two sources: a full answer rewrites it from minute 0,
 * and a push amends or extends it at one minute. Allocate has to come first, and the base price
 * must be set before the answer, because a first minute without a price falls back on it. Minute
 * volumes are differences against a running maximum of the cumulative volume, which the answer
 * starts and the pushes carry on.
 */
#include "chart/trend/IndexSeries.h"
#include "chart/trend/PacketFields.h"
#include <algorithm>
#include <cstring>

IndexSeries::IndexSeries() : m_lBasePrice(0), m_nPointCount(0), m_dLastCumVolume(0.0)
{
}

void IndexSeries::Allocate(int nCapacity, bool bVolume)
{
    m_nPointCount = 0;
    m_dLastCumVolume = 0.0;
    if (nCapacity <= 0)
        return;
    // With an unchanged capacity the old points stay in place behind a count of 0, so readers must
    // stop at m_nPointCount. A changed capacity can move the arrays, and pointers taken from
    // Points() or MinuteVolume() earlier are then invalid.
    if ((int)m_points.size() != nCapacity)
    {
        m_points.assign(nCapacity, TrendPoint());
        memset(m_points.data(), 0, m_points.size() * sizeof(TrendPoint));
    }
    if (bVolume && (int)m_minuteVolume.size() != nCapacity)
        m_minuteVolume.assign(nCapacity, 0);
    else if (!bVolume)
        m_minuteVolume.clear();
}

long IndexSeries::GetLastPrice() const
{
    return m_nPointCount > 0 && m_nPointCount <= (int)m_points.size() ? m_points[m_nPointCount - 1].lPrice : 0;
}

void IndexSeries::TakeAnswer(const BYTE* pRecords, int nRecordSize, int nRecords)
{
    if (m_points.empty() || pRecords == NULL || nRecordSize < 8 || nRecords < 0)
        return;
    m_nPointCount = std::min((int)m_points.size(), nRecords);
    m_dLastCumVolume = 0.0;
    for (int i = 0; i < m_nPointCount; ++i)
    {
        const BYTE* pRecord = pRecords + (size_t)nRecordSize * i;
        const long lPrice = packetfields::Long(pRecord);
        DWORD dwCum;
        memcpy(&dwCum, pRecord + 4, 4);
        if (!m_minuteVolume.empty())
        {
            long lVolume = 0;
            if (dwCum != 0)
            {
                lVolume = dwCum > m_dLastCumVolume ? (long)(dwCum - m_dLastCumVolume) : 0;
                m_dLastCumVolume = std::max(m_dLastCumVolume, (double)dwCum);
            }
            m_minuteVolume[i] = lVolume;
        }
        // A minute without a price keeps the line where it was: minute 0 at
        // the previous close, later minutes at the previous point.
        if (lPrice > 0)
        {
            m_points[i].lPrice = lPrice;
            m_points[i].lExtra = 0;
        }
        else if (i == 0)
        {
            m_points[0].lPrice = m_lBasePrice;
            m_points[0].lExtra = 0;
        }
        else
            m_points[i] = m_points[i - 1];
        m_points[i].nFlags = 0;
    }
}

int IndexSeries::TakePush(int nMinute, long lPrice, DWORD dwCumVolume)
{
    if (m_points.empty() || m_nPointCount <= 0 || nMinute < 0 || nMinute >= (int)m_points.size())
        return -1;
    const int nOld = m_nPointCount;
    const long lVolume = dwCumVolume > m_dLastCumVolume ? (long)(dwCumVolume - m_dLastCumVolume) : 0;
    m_dLastCumVolume = std::max(m_dLastCumVolume, (double)dwCumVolume);
    // With 5 points and a cumulative volume of 1000, a push of 1200 for minute 7 repeats point 4
    // in minutes 5 to 7, books 200 on minute 7, raises the count to 8 and returns 5. A push for an
    // earlier minute leaves the count alone.
    if (nMinute >= m_nPointCount)
    {
        for (int i = m_nPointCount; i <= nMinute; ++i)
        {
            m_points[i] = m_points[i - 1];
            if (!m_minuteVolume.empty())
                m_minuteVolume[i] = 0;
        }
        m_nPointCount = nMinute + 1;
    }
    if (lPrice > 0)
        m_points[nMinute].lPrice = lPrice;
    // Added, not assigned, because several pushes can fall in one minute: after 1000, pushes of
    // 1200 and 1250 add 200 and then 50.
    if (!m_minuteVolume.empty())
        m_minuteVolume[nMinute] += lVolume;
    return nOld;
}

TrendSeriesUpdate IndexSeries::MakeUpdate(int nFirst, void** ppArrays, int nArrays) const
{
    TrendSeriesUpdate update = {m_nPointCount, std::max(0, nFirst), m_lBasePrice, 0, 0, nArrays, ppArrays};
    return update;
}
