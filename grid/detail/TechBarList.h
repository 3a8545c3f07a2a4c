// CTechBarList: the bars of the daily-bar detail. Raw bars are the base
// period's bars as the answers bring them (date ascending, one per date,
// none with a zero price); display bars are the raw bars combined into the
// table's period, each with the five-bar average close and volume. Older
// bars merge in front; a kept row (the first row of the page the user was
// on) moves with them, so the page stays in view.
#pragma once
#include "base/KLineRecord.h"

#include <vector>

#pragma pack(push, 1)
struct TechDisplayBar
{
    KLineRecord bar;
    long lAverageClose;     // five-bar averages; the bar's own for the first four
    DWORD dwAverageVolume;
};
#pragma pack(pop)
static_assert(sizeof(TechDisplayBar) == 48, "a display bar");

class CTechBarList
{
public:
    CTechBarList();

    void Reset();
    int GetRawCount() const { return (int)m_raw.size(); }
    int GetCount() const { return (int)m_display.size(); }
    const KLineRecord* GetRaw(int nIndex) const;
    const TechDisplayBar* GetBar(int nIndex) const;

    // Merges the 32-byte bar records of an answer with the bars held:
    // sorted by date, bars with a date, open, high, low or close not above 0
    // dropped, a later bar of a date replacing the one before; then the
    // display bars are made again (combined by the period when one is given
    // with a multiplier above 1). The kept row moves by the display bars
    // gained. The number of display bars gained (may be 0).
    int Merge(const BYTE* pRecords, int nCount, const PeriodRequest* pPeriod);

    // The data row to keep in view after older bars arrive; -1 none.
    int GetKeptRow() const { return m_nKeptRow; }
    void SetKeptRow(int nRow) { m_nKeptRow = nRow; }

    // Sorts the display bars by a column (11020-11028); another id leaves
    // the order.
    void SortByColumn(int nColumnId, BOOL bAscending);

    // The date text of a bar: "%02d/%02d %02d:%02d" (month, day, hour,
    // minute) for period types 1-5, "%04d/%02d/%02d" for every other type.
    static CString FormatDate(DWORD dwDate, int nPeriodType);

private:
    void MakeDisplay(const PeriodRequest* pPeriod);

    std::vector<KLineRecord> m_raw;
    std::vector<TechDisplayBar> m_display;
    int m_nKeptRow;
};
