/*
 * Keeps one security's bars in a saved and a working vector and reshapes them for drawing.
 * Received bars enter through MergeBars, which touches the saved vector alone; RestoreCopy then
 * carries them over, and AlignTo, MergeBarRuns, InvertPrices and AppendOrReplaceLast change the
 * working vector alone. The display can therefore be rebuilt from the saved bars after each
 * reshaping. The date search in AlignTo needs working bars in rising unsigned date order.
 */
#include "chart/kline/KLineDataHolder.h"
#include <algorithm>

namespace {

// The zeroed bars that AlignTo inserts fail this test, so MergeBars drops them when ReplaceData
// passes another holder's aligned bars on.
bool IsValidBar(const KLineRecord& bar)
{
    return bar.lOpen > 0 && bar.lHigh > 0 && bar.lLow > 0 && bar.lClose > 0;
}

} // namespace

KLineDataHolder::KLineDataHolder(CKqBase* pPage, int nOverlay, const StockKey& key)
    : m_lState(1), m_lFirstRequest(0), m_lLastVolume(0), m_fLastAmount(0.0f), m_pOwner(pPage), m_pMainFigure(NULL),
      m_llBarStart(0), m_nOverlay(nOverlay), m_key(key)
{
    memset(m_alRealTime, 0, sizeof(m_alRealTime));
}

void KLineDataHolder::Clear()
{
    m_saved.clear();
    m_working.clear();
    m_lState = 0;
    m_lFirstRequest = 0;
    m_lLastVolume = 0;
    m_llBarStart = 0;
}

int KLineDataHolder::MergeBars(const KLineRecord* pBars, int n)
{
    if (pBars == NULL || n <= 0)
        return (int)m_saved.size();
    if (m_saved.empty())
    {
        std::vector<KLineRecord> valid;
        valid.reserve((size_t)n);
        for (int i = 0; i < n; ++i)
            if (IsValidBar(pBars[i]))
                valid.push_back(pBars[i]);
        if (!valid.empty())
            m_saved.swap(valid);
        return (int)m_saved.size();
    }
    std::vector<KLineRecord> block;
    block.reserve(m_saved.size() + (size_t)n);
    block.insert(block.end(), m_saved.begin(), m_saved.end());
    block.insert(block.end(), pBars, pBars + n);
    // Date numbers compare unsigned (minute codes from 2012 on pass 2^31);
    // the stable sort keeps the new bars after the old ones of a date.
    std::stable_sort(block.begin(), block.end(),
                     [](const KLineRecord& a, const KLineRecord& b) { return a.dwTime < b.dwTime; });
    std::vector<KLineRecord> kept;
    kept.reserve(block.size());
    for (const KLineRecord& bar : block)
    {
        if (!IsValidBar(bar))
            continue;
        // The block is sorted, so a bar of the same date can only be the last one kept.
        if (!kept.empty() && kept.back().dwTime == bar.dwTime)
        {
            // A bar marked local fills a date that has none yet but does not displace one already
            // kept; an unmarked bar replaces whatever stands there.
            if ((bar.wFlags & BAR_MARK_LOCAL) == 0)
                kept.back() = bar;
            continue;
        }
        kept.push_back(bar);
    }
    if (!kept.empty())
        m_saved.swap(kept);
    return (int)m_saved.size();
}

void KLineDataHolder::AppendOrReplaceLast(const KLineRecord& bar)
{
    // Only the last bar is compared, so the caller must pass bars in date order; an older date
    // would be appended at the end and break the order that AlignTo searches by.
    if (!m_working.empty() && m_working.back().dwTime == bar.dwTime)
        m_working.back() = bar;
    else
        m_working.push_back(bar);
}

void KLineDataHolder::AlignTo(const KLineDataHolder& other)
{
    // Bars already aligned carry empty bars where the other holder has
    // dates of its own: those go first, so that aligning again (another
    // overlay's answer aligns every overlay) finds the same bars.
    m_working.erase(std::remove_if(m_working.begin(), m_working.end(),
                                   [](const KLineRecord& bar) { return bar.dwTime == 0x7FFFFFFF; }),
                    m_working.end());
    // The result has the other holder's length and dates. With dates 1, 2, 3 there and 1, 3, 4
    // here it becomes 1, empty, 3; the own bar of date 4 is dropped.
    std::vector<KLineRecord> aligned(other.m_working.size());
    for (size_t i = 0; i < other.m_working.size(); ++i)
    {
        const DWORD dwTime = other.m_working[i].dwTime;
        auto it = std::lower_bound(m_working.begin(), m_working.end(), dwTime,
                                   [](const KLineRecord& bar, DWORD t) { return bar.dwTime < t; });
        if (it != m_working.end() && it->dwTime == dwTime)
            aligned[i] = *it;
        else
        {
            memset(&aligned[i], 0, sizeof(KLineRecord));
            aligned[i].dwTime = 0x7FFFFFFF;
        }
    }
    m_working.swap(aligned);
}

// A new run starts where the close turns. Closes 10, 11, 12, 11, 10 give the runs 10 / 11, 12 /
// 11, 10: the first bar has no direction yet, so the first move closes it as a run of its own.
void KLineDataHolder::MergeBarRuns()
{
    const size_t n = m_working.size();
    if (n == 0)
        return;
    size_t nRuns = 0;
    int nLastDirection = 0;
    size_t nRunStart = 0;
    // Merges the bars from nRunStart up to but not including nEnd: open of the first, close and
    // date of the last, extreme prices, summed amount and volume. The result is written in place;
    // this is sound because nRuns never passes nRunStart, so no bar still to be read is
    // overwritten.
    auto closeRun = [&](size_t nEnd) {
        KLineRecord bar = m_working[nRunStart];
        const KLineRecord& last = m_working[nEnd - 1];
        bar.dwTime = last.dwTime;
        bar.lClose = last.lClose;
        long long llAmount = 0, llVolume = 0;
        for (size_t k = nRunStart; k < nEnd; ++k)
        {
            const KLineRecord& b = m_working[k];
            if (b.lHigh > bar.lHigh)
                bar.lHigh = b.lHigh;
            if (b.lLow < bar.lLow)
                bar.lLow = b.lLow;
            llAmount += b.lAmount;
            llVolume += b.dwVolume;
        }
        bar.lAmount = (long)llAmount;
        bar.dwVolume = (DWORD)llVolume;
        m_working[nRuns++] = bar;
    };
    for (size_t i = 1; i < n; ++i)
    {
        const long lPrev = m_working[i - 1].lClose, lClose = m_working[i].lClose;
        int nDirection = 0;
        // An unchanged close, or a zero close on either side, gives no direction, and the bar
        // stays in the current run.
        if (lPrev != 0 && lClose != 0)
            nDirection = lClose > lPrev ? 1 : lClose < lPrev ? -1 : 0;
        if (nDirection != 0 && nDirection != nLastDirection)
        {
            closeRun(i);
            nRunStart = i;
        }
        if (nDirection != 0)
            nLastDirection = nDirection;
    }
    // The last run has no turn after it and must be closed here, before the vector is cut to the
    // merged bars.
    closeRun(n);
    m_working.resize(nRuns);
}

int KLineDataHolder::IsRisingBar(int nIndex) const
{
    if (nIndex < 0 || nIndex >= (int)m_working.size())
        return 0;
    const KLineRecord& bar = m_working[(size_t)nIndex];
    if (bar.lClose != bar.lOpen)
        return bar.lClose > bar.lOpen ? 1 : 0;
    if (nIndex == 0)
        return 1;
    return bar.lClose >= m_working[(size_t)nIndex - 1].lClose ? 1 : 0;
}

void KLineDataHolder::InvertPrices(long lUnit)
{
    if (lUnit == 0)
        return;
    // With a unit of 10000 a price of 20000 (2.0) becomes 5000 (0.5). Zero is skipped, as it would
    // be a division by zero.
    auto invert = [lUnit](long& lPrice) {
        if (lPrice != 0)
            lPrice = (long)((double)lUnit * (1.0 / ((double)lPrice / (double)lUnit)));
    };
    for (KLineRecord& bar : m_working)
    {
        invert(bar.lOpen);
        invert(bar.lHigh);
        invert(bar.lLow);
        invert(bar.lClose);
    }
}

void KLineDataHolder::ReplaceData(const KLineDataHolder& other)
{
    // A copy first: the other holder may be this one.
    const std::vector<KLineRecord> bars = other.m_working;
    m_saved.clear();
    m_working.clear();
    // The bars go to the saved vector only; the working one stays empty until RestoreCopy is
    // called.
    if (!bars.empty())
        MergeBars(bars.data(), (int)bars.size());
}
