/*
 * Gathers traded volume by price from a day's ticks and then from real-time records. AddTicks and
 * AddQuote turn volumes into gains, look the price up with Locate, change or insert its row, and
 * let Classify split the gain into inner and outer. The stored price order tells Locate how to
 * search and must match the real order of the rows. AddTicks restarts its volume counting but
 * keeps the rows, so Clear has to come first when a full answer is loaded again.
 */
#include "grid/detail/SpreadRows.h"
#include "grid/detail/TickRecord.h"
#include "base/RecordSort.h"
#include "base/RunLog.h"

#include <new>

namespace {

TickRecord ReadTick(const BYTE* p)
{
    TickRecord t;
    memcpy(&t, p, sizeof(t));
    return t;
}

LONGLONG Distance(long a, long b)
{
    // Widened to 64 bits because the difference of two 32-bit prices may not fit in 32.
    const LONGLONG d = (LONGLONG)a - b;
    return d < 0 ? -d : d;
}

// The volume gained since a cumulative volume, as a signed 32-bit step.
long Gain(DWORD dwNow, DWORD dwBefore)
{
    // The unsigned subtraction survives a wrap of the counter: from 0xFFFFFFF0 to 0x10 is a gain
    // of 32. A volume that fell gives a negative gain.
    return (long)(dwNow - dwBefore);
}

} // namespace

CSpreadRows::CSpreadRows()
{
    m_rows.reserve(100);
    Clear();
}

void CSpreadRows::Clear()
{
    m_rows.clear();
    // An empty list counts as descending, so the rows inserted next are placed in that order.
    m_nPriceOrder = 1;
    m_dwLastVolume = 0;
    m_dwLastTotal = 0;
    m_llVolumeSum = 0;
    m_dwQuoteVolume = 0;
    m_lLastTickPrice = 0;
    m_dwLastTickVolume = 0;
}

const SpreadRow* CSpreadRows::GetRow(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? &m_rows[(size_t)nIndex] : NULL;
}

int CSpreadRows::Locate(long lPrice, int& nInsertAt) const
{
    const int nCount = GetCount();
    nInsertAt = nCount;
    // After a sort by another column prices have no order to search by, so each row is checked and
    // a new price goes to the end.
    if (m_nPriceOrder == 0)
    {
        for (int i = 0; i < nCount; ++i)
            if (m_rows[(size_t)i].lPrice == lPrice)
                return i;
        return -1;
    }
    // binary search in the price order
    int lo = 0, hi = nCount;
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        const long p = m_rows[(size_t)mid].lPrice;
        if (p == lPrice)
            return mid;
        // Rows 30, 20, 10 and price 15: 20 comes before it, 10 does not, so the search ends at 2,
        // the place between them.
        const bool bBefore = m_nPriceOrder > 0 ? p > lPrice : p < lPrice;
        if (bBefore)
            lo = mid + 1;
        else
            hi = mid;
    }
    nInsertAt = lo;
    return -1;
}

int CSpreadRows::FindPrice(long lPrice) const
{
    int nAt;
    return Locate(lPrice, nAt);
}

BOOL CSpreadRows::InsertRow(int nAt, const SpreadRow& row)
{
    try
    {
        // Room grows by 100 rows at a time, so that not every new price moves the whole list.
        if (m_rows.size() == m_rows.capacity())
            m_rows.reserve(m_rows.size() + 100);
        m_rows.insert(m_rows.begin() + nAt, row);
    }
    catch (const std::bad_alloc&)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "GridSpread", __LINE__, "malloc memory fail..."));
        return FALSE;
    }
    // A new row's volume enters the sum here; callers add to the sum themselves only when the row
    // already exists. GetShare relies on the sum matching the rows.
    m_llVolumeSum += row.lVolume;
    return TRUE;
}

void CSpreadRows::Classify(SpreadRow& row, long lVolume, long lPrice, long lBid, long lAsk)
{
    if (lVolume <= 0)
        return;
    const LONGLONG da = Distance(lPrice, lAsk);
    const LONGLONG db = Distance(lPrice, lBid);
    // At equal distance the volume is halved and the odd share goes to outer: 7 becomes 3 inner
    // and 4 outer. Otherwise the nearer quote decides: price 1001 with bid 1000 and ask 1003 is
    // inner.
    if (da == db)
    {
        row.lInner += lVolume / 2;
        row.lOuter += lVolume - lVolume / 2;
    }
    else if (da < db)
        row.lOuter += lVolume;
    else
        row.lInner += lVolume;
}

BOOL CSpreadRows::AddTicks(const BYTE* pTicks, int nCount, BOOL bPerTrade, int nCloseMinute)
{
    m_dwLastVolume = 0;
    m_lLastTickPrice = 0;
    m_dwLastTickVolume = 0;
    if (pTicks == NULL)
        return TRUE;
    for (int i = 0; i < nCount; ++i)
    {
        const TickRecord t = ReadTick(pTicks + (size_t)i * sizeof(TickRecord));
        // Skipped before the stored volumes move, so with cumulative volumes the next priced tick
        // takes in this one's volume.
        if (t.lPrice == 0)
            continue;
        // With the earlier volumes at zero, Gain returns the trade's own volume, and two trades of
        // 300 in a row both count.
        if (bPerTrade)
        {
            m_dwLastTickVolume = 0;
            m_dwLastVolume = 0;
        }
        // A cumulative volume that did not move means no trade. From the close minute on, a
        // changed price is still taken; its gain is then 0, which may make a row without volume.
        const bool bTake = t.dwVolume != m_dwLastTickVolume ||
                           (t.nMinute >= nCloseMinute && t.lPrice != m_lLastTickPrice);
        if (!bTake)
            continue;
        const long lGain = Gain(t.dwVolume, m_dwLastVolume);
        int nAt;
        int nRow = Locate(t.lPrice, nAt);
        if (nRow >= 0)
        {
            m_rows[(size_t)nRow].lVolume += lGain;
            m_llVolumeSum += lGain;
        }
        else
        {
            const SpreadRow row = {t.lPrice, lGain, 0, 0};
            if (!InsertRow(nAt, row))
                return FALSE;
            nRow = nAt;
        }
        // Must come before the stored volumes move below, since the split is measured from the
        // previous tick taken.
        Classify(m_rows[(size_t)nRow], Gain(t.dwVolume, m_dwLastTickVolume), t.lPrice, t.lBid, t.lAsk);
        m_lLastTickPrice = t.lPrice;
        m_dwLastTickVolume = t.dwVolume;
        // AddQuote continues from here: after a last cumulative tick of 1000, a record with 1200
        // adds 200.
        m_dwQuoteVolume = t.dwVolume;
        m_dwLastVolume = t.dwVolume;
        m_dwLastTotal = t.dwVolume;
    }
    return TRUE;
}

CSpreadRows::QuoteResult CSpreadRows::AddQuote(const SpreadQuote& quote, BOOL bIndex)
{
    const long lGain = Gain(quote.dwVolume, m_dwLastVolume);
    int nAt;
    int nRow = Locate(quote.lPrice, nAt);
    QuoteResult result = QUOTE_ROW_CHANGED;
    if (nRow >= 0)
    {
        m_rows[(size_t)nRow].lVolume += lGain;
        m_llVolumeSum += lGain;
    }
    else
    {
        // A new price without a gain makes no row and leaves the stored volumes as they were. An
        // existing row is reported as changed even when the gain is 0.
        if (lGain <= 0)
            return QUOTE_NOTHING;
        const SpreadRow row = {quote.lPrice, lGain, 0, 0};
        if (!InsertRow(nAt, row))
            return QUOTE_NOTHING;
        nRow = nAt;
        result = QUOTE_ROW_ADDED;
    }
    if (!bIndex)
        Classify(m_rows[(size_t)nRow], Gain(quote.dwVolume, m_dwQuoteVolume), quote.lPrice, quote.lBid, quote.lAsk);
    m_dwQuoteVolume = quote.dwVolume;
    m_dwLastVolume = quote.dwVolume;
    m_dwLastTotal = quote.dwVolume;
    return result;
}

void CSpreadRows::SortByColumn(int nColumnId, BOOL bAscending)
{
    short nOffset;
    switch (nColumnId)
    {
    case 11066: nOffset = offsetof(SpreadRow, lPrice); break;
    case 11067: nOffset = offsetof(SpreadRow, lVolume); break;
    case 11068: nOffset = offsetof(SpreadRow, lInner); break;
    case 11070: nOffset = offsetof(SpreadRow, lOuter); break;
    // the share rises with the volume; without a day's total every share is 0
    case 11069:
        if (m_dwLastTotal == 0)
            return;
        nOffset = offsetof(SpreadRow, lVolume);
        break;
    default:
        return;
    }
    if (m_rows.size() < 2)
        return;
    SortRecordParam param = {m_rows.data(), (short)sizeof(SpreadRow), nOffset, RECORD_KEY_INT32, 0,
                             (long)m_rows.size() - 1};
    if (bAscending)
        SortRecordsAscending(&param);
    else
        SortRecordsDescending(&param);
    // Locate depends on this: a price sort keeps the binary search usable in either direction, any
    // other column forces the full scan. The early returns above leave the order value alone
    // because the rows did not move.
    m_nPriceOrder = nColumnId != 11066 ? 0 : (bAscending ? -1 : 1);
}

BOOL CSpreadRows::GetShare(int nIndex, double& dPercent) const
{
    dPercent = 0;
    const SpreadRow* pRow = GetRow(nIndex);
    if (pRow == NULL || m_llVolumeSum == 0)
        return FALSE;
    // A row of 250 in a sum of 1000 gives 25. Working in double keeps the multiplication by 100
    // from overflowing.
    dPercent = (double)pRow->lVolume * 100.0 / (double)m_llVolumeSum;
    return TRUE;
}

BOOL CSpreadRows::GetBarMaximum(long lVolumeUnit, long& lMaximum) const
{
    long lMost = 0;
    for (const SpreadRow& row : m_rows)
    {
        lMost = std::max(lMost, std::max(row.lInner, row.lOuter));
    }
    // Whole units only: with a unit of 100, a largest volume of 250 gives 2 and one of 80 gives 0,
    // hence FALSE. A unit of 0 or less counts as 1.
    lMaximum = lMost / (lVolumeUnit > 0 ? lVolumeUnit : 1);
    return lMaximum > 0;
}
