/*
 * Keeps base-period bars from several answers as one clean, date-ordered list and derives the
 * displayed bars from it. Merge joins the new records with those held, sorts, filters and removes
 * repeated dates, then has MakeDisplay combine periods and add averages. A column sort touches
 * only the displayed bars, so the raw list stays ready for the next merge, and a display made
 * again is back in date order.
 */
#include "grid/detail/TechBarList.h"
#include "grid/detail/KeyOrder.h"
#include "datastore/PeriodConverter.h"

#include <algorithm>

namespace {

enum { BAR_RECORD_SIZE = 32 };

KLineRecord ReadBar(const BYTE* p)
{
    KLineRecord bar;
    // KLineRecord is 40 bytes, as the 48-byte display bar shows, and a wire record fills only 32;
    // the rest must not stay undefined.
    memset(&bar, 0, sizeof(bar));
    memcpy(&bar, p, BAR_RECORD_SIZE);
    return bar;
}

bool IsWhole(const KLineRecord& bar)
{
    // 0x7FFFFFFF and 0x80000000 mark an empty date
    const bool bDated = bar.dwTime != 0 && bar.dwTime != 0x7FFFFFFF && bar.dwTime != 0x80000000;
    return bDated && bar.lOpen > 0 && bar.lHigh > 0 && bar.lLow > 0 && bar.lClose > 0;
}

// The sort key of a display bar by column; 0 for another id.
double SortKey(const TechDisplayBar& d, int nColumnId)
{
    switch (nColumnId)
    {
    case 11020: return (double)d.bar.dwTime;
    // The change is measured from the bar's own open, in double so that the subtraction cannot
    // overflow.
    case 11021: return (double)d.bar.lClose - (double)d.bar.lOpen;
    case 11022: return d.bar.lOpen;
    case 11023: return d.bar.lHigh;
    case 11024: return d.bar.lLow;
    case 11025: return d.bar.lClose;
    case 11026: return (double)d.bar.dwVolume;
    case 11027: return d.lAverageClose;
    case 11028: return (double)d.dwAverageVolume;
    default: return 0;
    }
}

} // namespace

CTechBarList::CTechBarList()
{
    Reset();
}

void CTechBarList::Reset()
{
    m_raw.clear();
    m_display.clear();
    m_nKeptRow = -1;
}

const KLineRecord* CTechBarList::GetRaw(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetRawCount() ? &m_raw[(size_t)nIndex] : NULL;
}

const TechDisplayBar* CTechBarList::GetBar(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? &m_display[(size_t)nIndex] : NULL;
}

int CTechBarList::Merge(const BYTE* pRecords, int nCount, const PeriodRequest* pPeriod)
{
    std::vector<KLineRecord> all;
    try
    {
        all.reserve(m_raw.size() + (size_t)std::max(0, nCount));
        all = m_raw;
        for (int i = 0; pRecords != NULL && i < nCount; ++i)
            all.push_back(ReadBar(pRecords + (size_t)i * BAR_RECORD_SIZE));
    }
    catch (const std::bad_alloc&)
    {
        return 0;       // the bars held stay as they were
    }
    // held bars first: for one date the answer's bar comes after and wins
    std::stable_sort(all.begin(), all.end(),
                     [](const KLineRecord& a, const KLineRecord& b) { return a.dwTime < b.dwTime; });
    std::vector<KLineRecord> kept;
    kept.reserve(all.size());
    for (const KLineRecord& bar : all)
    {
        // Tested before the date comparison, so an incomplete bar in an answer cannot replace a
        // complete one already held for that date.
        if (!IsWhole(bar))
            continue;
        if (!kept.empty() && kept.back().dwTime == bar.dwTime)
            kept.back() = bar;
        else
            kept.push_back(bar);
    }
    m_raw.swap(kept);
    // Taken before MakeDisplay replaces the display, because the gain is counted in displayed
    // bars, not raw ones: with a multiplier, many raw bars may make one row.
    const int nBefore = GetCount();
    MakeDisplay(pPeriod);
    const int nGained = GetCount() - nBefore;
    // When 40 older rows arrive in front, kept row 0 becomes 40 and still names the same bar. The
    // gain is negative if the display shrank, so the row is held at 0 or above.
    if (m_nKeptRow >= 0)
        m_nKeptRow = std::max(0, m_nKeptRow + nGained);
    return nGained;
}

void CTechBarList::MakeDisplay(const PeriodRequest* pPeriod)
{
    const KLineRecord* pBars = m_raw.data();
    int nBars = (int)m_raw.size();
    if (pPeriod != NULL && pPeriod->wMultiplier > 1 && nBars > 0)
    {
        KLineRecordBuffer* pCombined = CombinePeriodData(pBars, nBars, pPeriod, 0, 0);
        // Merge then sees an unchanged count and leaves the kept row where it is.
        if (pCombined == NULL || pCombined->GetCount() <= 0)
            return;     // nothing to show in this period: the display stays
        pBars = pCombined->GetData();
        nBars = pCombined->GetCount();
    }
    std::vector<TechDisplayBar> display((size_t)nBars);
    // 64-bit sums, since five 32-bit volumes together can exceed 32 bits.
    LONGLONG llCloses = 0, llVolumes = 0;
    for (int i = 0; i < nBars; ++i)
    {
        TechDisplayBar& d = display[(size_t)i];
        d.bar = pBars[i];
        llCloses += d.bar.lClose;
        llVolumes += d.bar.dwVolume;
        // Drops the bar that left the five-bar window. Closes 10, 20, 30, 40, 50, 60 sum to 150 at
        // the fifth bar, average 30; the sixth makes 210 less 10, average 40.
        if (i >= 5)
        {
            llCloses -= pBars[i - 5].lClose;
            llVolumes -= pBars[i - 5].dwVolume;
        }
        d.lAverageClose = i >= 4 ? (long)(llCloses / 5) : d.bar.lClose;
        d.dwAverageVolume = i >= 4 ? (DWORD)(llVolumes / 5) : d.bar.dwVolume;
    }
    m_display.swap(display);
}

void CTechBarList::SortByColumn(int nColumnId, BOOL bAscending)
{
    if (nColumnId < 11020 || nColumnId > 11028 || m_display.size() < 2)
        return;
    std::vector<double> keys(m_display.size());
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = SortKey(m_display[i], nColumnId);
    // Averages move with their bars and are not computed again, so they still refer to neighbours
    // by date.
    ApplyOrder(m_display, OrderByKeys(keys, bAscending));
}

CString CTechBarList::FormatDate(DWORD dwDate, int nPeriodType)
{
    CString s;
    // Types 1-5 read the number as month, day, hour and minute in pairs of digits and ignore those
    // above: 2403051430 gives "03/05 14:30". Other types read 20240305 as "2024/03/05".
    if (nPeriodType >= 1 && nPeriodType <= 5)
        s.Format("%02d/%02d %02d:%02d", (int)(dwDate / 1000000 % 100), (int)(dwDate / 10000 % 100),
                 (int)(dwDate / 100 % 100), (int)(dwDate % 100));
    else
        s.Format("%04d/%02d/%02d", (int)(dwDate / 10000), (int)(dwDate / 100 % 100), (int)(dwDate % 100));
    return s;
}
