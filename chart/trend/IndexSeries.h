// IndexSeries: the minute series of one index on the pages that show several
// indexes side by side: its previous close, one point per minute, the
// volume traded in each minute (when the page draws volume) and the
// cumulative volume of the last filled minute. Full answers and pushed
// minutes are taken here so that every page treats them alike.
#pragma once
#include "chart/trend/TrendTypes.h"
#include <vector>

class IndexSeries
{
public:
    IndexSeries();

    // Capacity n (the sub-market's minutes + 1); the arrays are made again,
    // zeroed, only when the capacity changes. bVolume keeps minute volumes.
    // The count and the cumulative volume start again at 0.
    void Allocate(int nCapacity, bool bVolume);
    bool IsAllocated() const { return !m_points.empty(); }

    // A full answer: nRecords records of nRecordSize bytes (int32 price,
    // uint32 cumulative volume) from pRecords. A minute without a price
    // takes the previous close (minute 0) or repeats the previous point; a
    // falling cumulative volume counts as 0. At most the capacity is taken.
    void TakeAnswer(const BYTE* pRecords, int nRecordSize, int nRecords);
    // A pushed minute. Missing minutes before it repeat the last point at
    // volume 0. Returns the point count before the push (the first changed
    // point is one before it), or -1 when the push is dropped: before the
    // first answer, or a minute at or past the capacity.
    int TakePush(int nMinute, long lPrice, DWORD dwCumVolume);

    // The update of the index figure: count, first changed point, base.
    TrendSeriesUpdate MakeUpdate(int nFirst, void** ppArrays, int nArrays) const;

    TrendPoint* Points() { return m_points.empty() ? NULL : m_points.data(); }
    long* MinuteVolume() { return m_minuteVolume.empty() ? NULL : m_minuteVolume.data(); }
    const TrendPoint* GetPoints() const { return m_points.empty() ? NULL : m_points.data(); }
    const long* GetMinuteVolume() const { return m_minuteVolume.empty() ? NULL : m_minuteVolume.data(); }
    int GetCapacity() const { return (int)m_points.size(); }
    // The price of the last filled minute; 0 without one.
    long GetLastPrice() const;

    long m_lBasePrice;
    int m_nPointCount;
    double m_dLastCumVolume;

private:
    std::vector<TrendPoint> m_points;
    std::vector<long> m_minuteVolume;
};
