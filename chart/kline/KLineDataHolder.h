// KLineDataHolder: the bars of one security shown by a K-line page (the
// page's own security, overlay number 0, or an overlay, 1 to 3). The saved
// copy holds the merged bars as received in the base period; the working
// copy is derived from it (ex-rights, period multiple, merged runs) and is
// what the figures draw and the formulas compute on.
#pragma once
#include "base/KLineRecord.h"
#include "base/StockKey.h"
#include <vector>

class CKqBase;

// Mark word bits of a bar.
enum : WORD
{
    BAR_MARK_LOCAL = 0x0800,        // the bar came from the local files
};

// Bar modes of the page.
enum
{
    BAR_MODE_PLAIN = 28748,
    BAR_MODE_RUNS = 28749,
};

class KLineDataHolder
{
public:
    KLineDataHolder(CKqBase* pPage, int nOverlay, const StockKey& key);

    // Frees both copies; state word 0, counts and the cumulative volume 0.
    void Clear();
    void SaveCopy() { m_saved = m_working; }
    void RestoreCopy()
    {
        if (!m_saved.empty())
            m_working = m_saved;
    }
    bool HasSavedCopy() const { return !m_saved.empty(); }

    // Merges new bars into the saved copy: one sort of old and new bars by
    // date number (unsigned) and one pass. Bars with an open, high, low or
    // close of 0 or less are dropped; of two bars with one date the later
    // in the sorted block wins unless it is marked as from the local files.
    // A merge that keeps nothing leaves the saved copy. Returns the number
    // of saved bars.
    int MergeBars(const KLineRecord* pBars, int n);
    // Replaces the last working bar of the same date, or appends the bar.
    void AppendOrReplaceLast(const KLineRecord& bar);
    // One working bar per bar of the other holder: the own bar of that date
    // (binary search), or an empty bar dated 0x7FFFFFFF.
    void AlignTo(const KLineDataHolder& other);
    // Runs of same-direction bars become one bar each (bar mode 28749).
    void MergeBarRuns();
    // 1 when the working bar rises (close above open; on a flat bar the
    // first bar, or a close at or above the previous close).
    int IsRisingBar(int nIndex) const;

    // The inverse-rate display: every open, high, low and close p of the
    // working bars becomes unit * (1 / (p / unit)), truncated (0 stays 0).
    void InvertPrices(long lUnit);
    // Both copies freed, then the other holder's working bars merged in as
    // new data.
    void ReplaceData(const KLineDataHolder& other);

    int GetOverlay() const { return m_nOverlay; }
    const StockKey& GetKey() const { return m_key; }
    void SetKey(const StockKey& key) { m_key = key; }
    int GetWorkingCount() const { return (int)m_working.size(); }
    int GetSavedCount() const { return (int)m_saved.size(); }
    const KLineRecord* GetWorkingBars() const { return m_working.empty() ? NULL : m_working.data(); }
    const KLineRecord* GetSavedBars() const { return m_saved.empty() ? NULL : m_saved.data(); }
    std::vector<KLineRecord>& Working() { return m_working; }
    std::vector<KLineRecord>& Saved() { return m_saved; }

public:
    long m_lState;
    long m_lFirstRequest;
    long m_alRealTime[6];          // the quote record's values after the key
    long m_lLastVolume;
    float m_fLastAmount;
    CKqBase* m_pOwner;
    CKqBase* m_pMainFigure;
    // The start time of the running bar (seconds since 1970; 0 none), set
    // from the saved bars when data arrive.
    LONGLONG m_llBarStart;

private:
    int m_nOverlay;
    StockKey m_key;
    std::vector<KLineRecord> m_saved;
    std::vector<KLineRecord> m_working;
};
