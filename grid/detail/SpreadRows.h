// CSpreadRows: the rows of the price distribution, one per traded price,
// each with the volume traded there and its split into trades at the ask
// (outer) and at the bid (inner). Built from the day's ticks, kept current
// from real-time records. The rows stay in descending price order until a
// user sort; a price is found in any order, so a sorted list never gets a
// second row for one price.
#pragma once
#include "fw/afx.h"

#include <vector>

#pragma pack(push, 1)
struct SpreadRow
{
    long lPrice;
    long lVolume;
    long lInner;
    long lOuter;
};
#pragma pack(pop)
static_assert(sizeof(SpreadRow) == 16, "a price row");

// The real-time fields the distribution takes, read from a 0x0A01 record.
struct SpreadQuote
{
    long lPrice;
    DWORD dwVolume;     // cumulative
    long lBid;
    long lAsk;
};

class CSpreadRows
{
public:
    CSpreadRows();

    void Clear();
    int GetCount() const { return (int)m_rows.size(); }
    const SpreadRow* GetRow(int nIndex) const;
    // Index of the row of a price, or -1.
    int FindPrice(long lPrice) const;

    // Adds the ticks of an answer (24-byte records): cumulative volumes, or
    // per-trade volumes (Hong Kong and overseas). nCloseMinute is the
    // minute offset of the close. FALSE when a row could not be made (the
    // rest of the ticks are not taken).
    BOOL AddTicks(const BYTE* pTicks, int nCount, BOOL bPerTrade, int nCloseMinute);

    // What a real-time record did.
    enum QuoteResult { QUOTE_NOTHING, QUOTE_ROW_CHANGED, QUOTE_ROW_ADDED };
    // Takes one real-time record; an index's trades are not split.
    QuoteResult AddQuote(const SpreadQuote& quote, BOOL bIndex);

    // Sorts the rows by a column (11066 price, 11067 volume, 11068 inner,
    // 11070 outer, 11069 share); another id leaves the order.
    void SortByColumn(int nColumnId, BOOL bAscending);

    // The share of a row's volume in all rows' volumes, in percent; FALSE
    // when the rows hold no volume at all.
    BOOL GetShare(int nIndex, double& dPercent) const;
    // The largest inner or outer volume in volume units (the bars' common
    // scale); FALSE when there is none to draw (all 0, or below one unit).
    BOOL GetBarMaximum(long lVolumeUnit, long& lMaximum) const;

    DWORD GetLastVolume() const { return m_dwLastVolume; }
    DWORD GetLastTotal() const { return m_dwLastTotal; }
    // Cumulative volume of the last quote (the last record, or the last tick
    // taken from an answer).
    DWORD GetQuoteVolume() const { return m_dwQuoteVolume; }

private:
    // Finds a price; the insertion place when it is not there.
    int Locate(long lPrice, int& nInsertAt) const;
    BOOL InsertRow(int nAt, const SpreadRow& row);
    void Classify(SpreadRow& row, long lVolume, long lPrice, long lBid, long lAsk);

    std::vector<SpreadRow> m_rows;
    // 1 descending price (the built order), -1 ascending price, 0 another
    int m_nPriceOrder;
    DWORD m_dwLastVolume;      // cumulative volume of the last tick or record taken
    DWORD m_dwLastTotal;       // the same, the day's total for the share sort
    LONGLONG m_llVolumeSum;    // sum of the rows' volumes
    DWORD m_dwQuoteVolume;
    long m_lLastTickPrice;     // the last tick taken from an answer
    DWORD m_dwLastTickVolume;
};
