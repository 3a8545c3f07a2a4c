/*
 * Turns minute records and real-time pushes into rows that also carry the volume and amount gained
 * since the row before. Build and TakePush both add rows through Append, which moves the stored
 * volume, amount and minute on to the row just added. The next row's step figures are measured
 * from these, so they must be computed before Append runs. Sorting reorders the rows but leaves
 * the stored figures alone.
 */
#include "grid/detail/IndexMinuteList.h"
#include "grid/detail/KeyOrder.h"

#include <new>

namespace {

enum { MINUTE_RECORD_SIZE = 16 };

double SortKey(const IndexMinuteRow& r, int nColumnId, long lPrevClose)
{
    switch (nColumnId)
    {
    case 11040: return r.nMinute;
    case 11041: return r.lValue;
    // With a previous close of 3000, a value of 3050 gives 50 here and 5000 for 11043. That key
    // leaves out the division by the previous close, which is the same for every row.
    case 11042: return (double)r.lValue - lPrevClose;
    case 11043: return ((double)r.lValue - lPrevClose) * 100.0;
    case 11044: return r.nAdvancing;
    case 11045: return r.nDeclining;
    case 11046: return r.fAmount;
    case 11047: return r.fStepAmount;
    case 11048: return (double)r.dwVolume;
    case 11049: return (double)r.dwStepVolume;
    default: return 0;
    }
}

} // namespace

// A step below 1 becomes 1, so the modulo tests in Build and TakePush never divide by zero.
CIndexMinuteList::CIndexMinuteList(int nStep) : m_nStep(nStep > 1 ? nStep : 1)
{
    Clear();
}

void CIndexMinuteList::Clear()
{
    m_rows.clear();
    m_dwLastVolume = 0;
    m_fLastAmount = 0;
    // No minute offset of a record is -1, so a first push for minute 0 is not taken for a repeat.
    m_nNewestMinute = -1;
}

const IndexMinuteRow* CIndexMinuteList::GetRow(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? &m_rows[(size_t)nIndex] : NULL;
}

BOOL CIndexMinuteList::Append(const IndexMinuteRow& row)
{
    try
    {
        m_rows.push_back(row);
    }
    catch (const std::bad_alloc&)
    {
        return FALSE;
    }
    // These move only once the row is stored; after a failed allocation they still describe the
    // last row held.
    m_dwLastVolume = row.dwVolume;
    m_fLastAmount = row.fAmount;
    m_nNewestMinute = row.nMinute;
    return TRUE;
}

int CIndexMinuteList::Build(const BYTE* pRecords, int nCount)
{
    Clear();
    if (pRecords == NULL || nCount <= 0)
        return 0;
    // a minute offset is an int16: later records have no minute of their own
    if (nCount > 0x7FFF)
        nCount = 0x7FFF;
    m_rows.reserve((size_t)(nCount / m_nStep + 1));
    for (int i = 0; i < nCount; ++i)
    {
        // The last record makes a row even off the step: with step 5 and 242 records, minutes 0, 5
        // up to 240 and then 241 are read.
        if (i % m_nStep != 0 && i != nCount - 1)
            continue;
        const BYTE* p = pRecords + (size_t)i * MINUTE_RECORD_SIZE;
        IndexMinuteRow row;
        memset(&row, 0, sizeof(row));
        memcpy(&row.lValue, p, 4);
        memcpy(&row.dwVolume, p + 4, 4);
        memcpy(&row.fAmount, p + 8, 4);
        memcpy(&row.nAdvancing, p + 12, 2);
        memcpy(&row.nDeclining, p + 14, 2);
        // A skipped record leaves the stored totals alone, so the next row covers the gap: volumes
        // 1000, 0, 1500 give steps of 1000 and 500.
        if (row.dwVolume == 0 || row.fAmount == 0)
            continue;
        row.nMinute = (short)i;
        row.dwStepVolume = row.dwVolume - m_dwLastVolume;
        row.fStepAmount = row.fAmount - m_fLastAmount;
        if (!Append(row))
            break;
    }
    return GetCount();
}

BOOL CIndexMinuteList::TakePush(const IndexMinutePush& push)
{
    // With step 5 a push for minute 7 is refused and one for minute 10 is taken. Refused pushes
    // change nothing, so their volume falls into the next row's step.
    if (push.dwVolume == m_dwLastVolume || push.nMinute == m_nNewestMinute || push.nMinute % m_nStep != 0)
        return FALSE;
    IndexMinuteRow row;
    memset(&row, 0, sizeof(row));
    row.lValue = push.lValue;
    row.dwVolume = push.dwVolume;
    row.fAmount = push.fAmount;
    row.nAdvancing = push.nAdvancing;
    row.nDeclining = push.nDeclining;
    row.nMinute = push.nMinute;
    row.dwStepVolume = push.dwVolume - m_dwLastVolume;
    row.fStepAmount = push.fAmount - m_fLastAmount;
    return Append(row);
}

long CIndexMinuteList::ResolveValue(int nIndex, long lPrevClose)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return 0;
    IndexMinuteRow& row = m_rows[(size_t)nIndex];
    // The row before is read as it stands, so a run of zeros fills up only when rows are resolved
    // from the front.
    if (row.lValue == 0)
        row.lValue = nIndex > 0 ? m_rows[(size_t)nIndex - 1].lValue : lPrevClose;
    return row.lValue;
}

void CIndexMinuteList::SortByColumn(int nColumnId, BOOL bAscending, long lPrevClose)
{
    if (nColumnId < 11040 || nColumnId > 11049 || m_rows.size() < 2)
        return;
    std::vector<double> keys(m_rows.size());
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = SortKey(m_rows[i], nColumnId, lPrevClose);
    ApplyOrder(m_rows, OrderByKeys(keys, bAscending));
}
