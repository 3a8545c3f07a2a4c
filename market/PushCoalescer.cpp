/*
 * Checks each push whole, sorts it into a group by everything but its packet address, lengths and
 * count, and merges its entries into that group's waiting packets. Each group remembers where a
 * security's latest entry lies, as packet index and byte offset; these hold because packets only
 * grow until Take empties packets and groups together. No lock is taken here, so calls from
 * several threads must be serialised outside.
 */
#include "market/PushCoalescer.h"
#include "base/RealTimeRecord.h"
#include <climits>
#include <string.h>

namespace
{
enum
{
    PUSH_TYPE = 0x0A01,
    PUSH_HEAD = 20,
    PUSH_COUNT_AT = 16,
    // What an entry says of its last trade: the minute of its head, and
    // the price and running volume of its body.
    ENTRY_MINUTE_AT = 8,
    ENTRY_MINUTE_SIZE = 2,
    ENTRY_TRADE_AT = REALTIME_ENTRY_HEAD + 12,
    ENTRY_TRADE_SIZE = 8,
    // The count in the head is a signed short, so a packet is full at 32767 entries.
    PACKET_MOST_ENTRIES = SHRT_MAX,
};

template <class T> T Read(const BYTE* p)
{
    // Entries follow one another without alignment, so values are copied out and not read through
    // a cast pointer.
    T value;
    memcpy(&value, p, sizeof(T));
    return value;
}

unsigned long long KeyOf(const BYTE* pEntry)
{
    return Read<unsigned long long>(pEntry);
}

int EntrySize(const BYTE* pEntry)
{
    // The entry's first word selects the body size; 0 tells the caller that the size is unknown.
    const int nBody = GetRealTimeBodySize(Read<WORD>(pEntry));
    return nBody > 0 ? REALTIME_ENTRY_HEAD + nBody : 0;
}

bool SameTrade(const BYTE* pOld, const BYTE* pNew, int nSize)
{
    // An entry too short to hold the trade fields counts as the same only when all its bytes are
    // equal.
    if (nSize < ENTRY_TRADE_AT + ENTRY_TRADE_SIZE)
        return memcmp(pOld, pNew, nSize) == 0;
    return memcmp(pOld + ENTRY_MINUTE_AT, pNew + ENTRY_MINUTE_AT, ENTRY_MINUTE_SIZE) == 0 &&
           memcmp(pOld + ENTRY_TRADE_AT, pNew + ENTRY_TRADE_AT, ENTRY_TRADE_SIZE) == 0;
}

template <class T> void AppendBytes(std::vector<BYTE>& bytes, const T& value)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

short CountOf(const std::vector<BYTE>& packet)
{
    return Read<short>(packet.data() + PUSH_COUNT_AT);
}

void SetCount(std::vector<BYTE>& packet, short nCount)
{
    memcpy(packet.data() + PUSH_COUNT_AT, &nCount, sizeof(nCount));
}
} // namespace

BOOL CPushCoalescer::ReadsWhole(const BYTE* pPacket, long lLength, int* pnEntries)
{
    if (pPacket == NULL || lLength < PUSH_HEAD || Read<WORD>(pPacket) != PUSH_TYPE)
        return FALSE;
    const short nCount = Read<short>(pPacket + PUSH_COUNT_AT);
    if (nCount < 1)
        return FALSE;
    long lAt = PUSH_HEAD;
    for (int i = 0; i < nCount; i++)
    {
        // The key's 8 bytes must be there before EntrySize reads from them. With two entries of 50
        // bytes only a length of 120 passes; 119 and 121 both fail.
        if (lLength - lAt < (long)sizeof(unsigned long long))
            return FALSE;
        const int nSize = EntrySize(pPacket + lAt);
        if (nSize <= 0 || lLength - lAt < nSize)
            return FALSE;
        lAt += nSize;
    }
    if (lAt != lLength)
        return FALSE;
    if (pnEntries != NULL)
        *pnEntries = nCount;
    return TRUE;
}

size_t CPushCoalescer::PacketAfter(Group& group, size_t nPacket, const Packet& like)
{
    // The group's first packet after nPacket (any packet for SIZE_MAX)
    // with room for an entry; a new one when there is none.
    bool bAfter = nPacket == (size_t)-1;
    for (size_t nIndex : group.packets)
    {
        // Tested before bAfter is updated, so nPacket itself is not returned: with packets 0, 3, 5
        // and nPacket 3 the answer is 5, if it has room.
        if (bAfter && CountOf(m_packets[nIndex].bytes) < PACKET_MOST_ENTRIES)
            return nIndex;
        bAfter = bAfter || nIndex == nPacket;
    }
    Packet packet;
    packet.nMessage = like.nMessage;
    packet.wParam = like.wParam;
    packet.event = like.event;
    packet.bytes.assign(like.bytes.begin(), like.bytes.begin() + PUSH_HEAD);
    SetCount(packet.bytes, 0);
    // This may move the packets in memory, so Add takes its reference to the bytes only after this
    // call.
    m_packets.push_back(packet);
    m_nBytes += PUSH_HEAD;
    group.packets.push_back(m_packets.size() - 1);
    return m_packets.size() - 1;
}

BOOL CPushCoalescer::Add(UINT nMessage, WPARAM wParam, const CommEventRecord& event)
{
    if (event.lSize != (long)sizeof(CommEventRecord) || event.lEvent != COMM_EVENT_DATA ||
        event.lValue != COMM_DATA_COMPLETE || event.lTotal != event.lReceived)
        return FALSE;
    const BYTE* pPacket = event.pPacket;
    const long lLength = event.lReceived;
    // Refused before anything is changed; the loop below relies on this check and tests no bounds.
    if (!ReadsWhole(pPacket, lLength))
        return FALSE;

    // The group: the message, the event but its packet, and the head but
    // its count.
    CommEventRecord shape = event;
    // The address and lengths differ from push to push and would otherwise keep equal pushes in
    // separate groups.
    shape.pPacket = NULL;
    shape.lTotal = shape.lReceived = 0;
    std::vector<BYTE> key;
    AppendBytes(key, nMessage);
    AppendBytes(key, wParam);
    AppendBytes(key, shape);
    key.insert(key.end(), pPacket, pPacket + PUSH_COUNT_AT);
    key.insert(key.end(), pPacket + PUSH_COUNT_AT + 2, pPacket + PUSH_HEAD);
    Group& group = m_groups[key];

    Packet like;
    like.nMessage = nMessage;
    like.wParam = wParam;
    like.event = shape;
    like.bytes.assign(pPacket, pPacket + PUSH_HEAD);

    const short nCount = Read<short>(pPacket + PUSH_COUNT_AT);
    long lAt = PUSH_HEAD;
    for (int i = 0; i < nCount; i++)
    {
        const BYTE* pEntry = pPacket + lAt;
        const int nSize = EntrySize(pEntry);
        lAt += nSize;
        auto found = group.latest.find(KeyOf(pEntry));
        if (found != group.latest.end())
        {
            BYTE* pWaiting = m_packets[found->second.first].bytes.data() + found->second.second;
            if (SameTrade(pWaiting, pEntry, nSize))
            {
                // Equal keys share the first word and so the size: the entry fits its old place,
                // and count and waiting bytes stay as they are.
                memcpy(pWaiting, pEntry, nSize);
                continue;
            }
        }
        const size_t nPacket = PacketAfter(group, found != group.latest.end() ? found->second.first : (size_t)-1, like);
        std::vector<BYTE>& bytes = m_packets[nPacket].bytes;
        // The size before the insert is the new entry's offset, 20 for the first in a packet. The
        // older entry stays in its packet and is not updated again.
        group.latest[KeyOf(pEntry)] = std::make_pair(nPacket, bytes.size());
        bytes.insert(bytes.end(), pEntry, pEntry + nSize);
        SetCount(bytes, (short)(CountOf(bytes) + 1));
        m_nBytes += nSize;
    }
    m_nPushes++;
    return TRUE;
}

void CPushCoalescer::Take(std::vector<Packet>& packets)
{
    packets.clear();
    packets.swap(m_packets);
    for (Packet& packet : packets)
    {
        // Measured before the terminator is added, so the lengths leave it out. The address is
        // taken afterwards, as push_back may move the bytes.
        const long lLength = (long)packet.bytes.size();
        packet.bytes.push_back(0);   // a terminator past the packet, as the link gives it
        packet.event.lTotal = packet.event.lReceived = lLength;
        packet.event.pPacket = packet.bytes.data();
    }
    // The groups hold indexes into the packets just handed over and must go with them.
    m_groups.clear();
    m_nBytes = 0;
    m_nPushes = 0;
}
