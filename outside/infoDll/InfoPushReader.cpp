// Reading a pushed information index into groups of items by minute.
#include "InfoPushReader.h"
#include <cstring>

namespace {
// Offsets 3 and 7 leave both fields unaligned, so they are read through ReadLong and not through a
// cast pointer.
enum
{
    RECORD_DATE = 3,    // int32 yyyymmdd
    RECORD_TIME = 7,    // int32 hhmmss
};

// Copies four bytes, the full width of a long on Windows, from an address of any alignment.
long ReadLong(const BYTE* p)
{
    long l = 0;
    memcpy(&l, p, 4);
    return l;
}

// 20240315 splits into 2024, 3 and 15. The month test has to stand before the table lookup,
// because lMonth - 1 is the index.
bool IsDay(long lDate)
{
    static const int s_days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const long lYear = lDate / 10000, lMonth = lDate / 100 % 100, lDay = lDate % 100;
    return lYear >= 1900 && lYear <= 2999 && lMonth >= 1 && lMonth <= 12 && lDay >= 1 &&
           lDay <= s_days[lMonth - 1];
}

// 93015 splits into 9, 30 and 15. Negative values are refused first, since their negative
// remainders would pass the upper limits.
bool IsTimeOfDay(long lTime)
{
    return lTime >= 0 && lTime / 10000 < 24 && lTime / 100 % 100 < 60 && lTime % 100 < 60;
}
} // namespace

// The groups are built in a local vector and swapped in at the end, so a bad item anywhere leaves
// the reader empty and not half filled.
bool CInfoPushReader::Read(const BYTE* pData, int nSize)
{
    m_groups.clear();
    if (pData == NULL || nSize < INFO_PUSH_HEAD_SIZE)
        return false;
    WORD wType = 0;
    memcpy(&wType, pData, 2);
    short nCount = 0;
    memcpy(&nCount, pData + INFO_PUSH_COUNT_OFFSET, 2);
    // The size must match the count exactly. The product is taken in 64 bits so that it can't
    // overflow; a count of zero with the bare head is valid and gives no groups.
    if (!IsInfoPushType(wType) || nCount < 0 ||
        (long long)nSize != INFO_PUSH_HEAD_SIZE + (long long)nCount * INFO_PUSH_RECORD_SIZE)
        return false;
    std::vector<Group> groups;
    for (int i = 0; i < nCount; ++i)
    {
        const BYTE* pRecord = pData + INFO_PUSH_HEAD_SIZE + (size_t)i * INFO_PUSH_RECORD_SIZE;
        const long lDate = ReadLong(pRecord + RECORD_DATE), lTime = ReadLong(pRecord + RECORD_TIME);
        if (!IsDay(lDate) || !IsTimeOfDay(lTime))
            return false;
        // Dropping the seconds makes the minute: 93015 and 93059 both become 930 and share a
        // group.
        const int nHhmm = (int)(lTime / 100);
        Group* pGroup = NULL;
        // Groups keep the order in which their minute first appeared, and items of one minute need
        // not be adjacent in the packet.
        for (Group& g : groups)
            if (g.lDate == lDate && g.nHhmm == nHhmm)
                pGroup = &g;
        if (pGroup == NULL)
        {
            groups.push_back(Group{lDate, nHhmm, std::vector<BYTE>()});
            pGroup = &groups.back();
        }
        pGroup->items.insert(pGroup->items.end(), pRecord, pRecord + INFO_PUSH_RECORD_SIZE);
    }
    m_groups.swap(groups);
    return true;
}

// Stops at the first group the sink refuses; groups taken before it are not withdrawn. No groups
// at all counts as success. The item pointer belongs to the reader.
int CInfoPushReader::HandTo(const InfoPushSink* pSink) const
{
    if (pSink == NULL || pSink->pfnTakeGroup == NULL)
        return 0;
    for (const Group& g : m_groups)
        if (!pSink->pfnTakeGroup(pSink->pContext, g.lDate, g.nHhmm,
                                 reinterpret_cast<const InfoIndexRecord*>(g.items.data()),
                                 (int)(g.items.size() / INFO_PUSH_RECORD_SIZE)))
            return 0;
    return 1;
}
