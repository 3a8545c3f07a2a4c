// CInfoPushReader: reads a pushed information index (base/InfoPushIndex.h)
// from exactly the bytes given and groups its items by date and minute.
#pragma once
#include "base/InfoPushIndex.h"
#include <vector>

class CInfoPushReader
{
public:
    struct Group
    {
        long lDate;                  // yyyymmdd
        int nHhmm;                   // the minute
        std::vector<BYTE> items;     // 256-byte records in the order they came
    };

    // False, with no groups, for a packet that is short, longer than its
    // items, of another type, or holds an item whose date or time is no
    // day's or minute's.
    bool Read(const BYTE* pData, int nSize);
    const std::vector<Group>& GetGroups() const { return m_groups; }
    // Hands every group to the sink: 1 when each was taken.
    int HandTo(const InfoPushSink* pSink) const;

private:
    std::vector<Group> m_groups;
};
