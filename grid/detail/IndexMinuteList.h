// CIndexMinuteList: the rows of the index minute detail, one per minute or
// per five minutes: the index value, the cumulative volume and amount, the
// advancing and declining members and the volume and amount since the row
// before. Made from a 0x0605 answer, grown by real-time pushes of new
// minutes. A push is compared with the newest row by time, whatever order
// a user sort left the rows in.
#pragma once
#include "fw/afx.h"

#include <vector>

#pragma pack(push, 1)
struct IndexMinuteRow
{
    long lValue;
    DWORD dwVolume;         // cumulative for the day
    float fAmount;          // cumulative for the day
    short nAdvancing;
    short nDeclining;
    short nMinute;          // minute offset of the trading day
    short nSpare;
    DWORD dwStepVolume;     // since the row before
    float fStepAmount;
};
#pragma pack(pop)
static_assert(sizeof(IndexMinuteRow) == 28, "an index minute row");

// The fields of a real-time record that a push brings.
struct IndexMinutePush
{
    short nMinute;
    long lValue;
    DWORD dwVolume;
    float fAmount;
    short nAdvancing;
    short nDeclining;
};

class CIndexMinuteList
{
public:
    // nStep 1 for a row per minute, 5 for a row per five minutes.
    explicit CIndexMinuteList(int nStep = 1);

    void Clear();
    int GetStep() const { return m_nStep; }
    int GetCount() const { return (int)m_rows.size(); }
    const IndexMinuteRow* GetRow(int nIndex) const;

    // Rebuilds the rows from the 16-byte minute records of an answer
    // (record i is minute i); records with no volume or no amount make no
    // row. The number of rows.
    int Build(const BYTE* pRecords, int nCount);
    // Takes a push: a new row for a new minute (on the table's step) whose
    // cumulative volume moved. TRUE when a row was added.
    BOOL TakePush(const IndexMinutePush& push);

    // The value a row shows: a 0 value takes the value of the row before,
    // or the previous close for the first, and keeps it.
    long ResolveValue(int nIndex, long lPrevClose);

    // Sorts by a column (11040-11049); another id leaves the order.
    void SortByColumn(int nColumnId, BOOL bAscending, long lPrevClose);

private:
    BOOL Append(const IndexMinuteRow& row);

    int m_nStep;
    std::vector<IndexMinuteRow> m_rows;
    DWORD m_dwLastVolume;
    float m_fLastAmount;
    int m_nNewestMinute;        // minute of the newest row; -1 without rows
};
