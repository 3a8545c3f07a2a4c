// SeatQueueAnswer: the walk over a seat queue answer (0x0805): a 20-byte
// head, the group count at 16 and from 20 the groups of 8 + 12 m bytes
// {4-character seat, int32 m, m entries {stock key, side byte (non-zero
// buying), level byte, count byte, spare}}. The walk stops at the first
// group that does not fit in the bytes that came; nothing is sized from a
// count.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"
#include <functional>

enum
{
    SEAT_QUEUE_ANSWER = 0x0805,
    SEAT_QUEUE_PUSH = 0x0A05,
    SEAT_QUEUE_HEAD = 20,
    SEAT_GROUP_HEAD = 8,
    SEAT_ENTRY_SIZE = 12,
};

#pragma pack(push, 1)
struct SeatQueueEntry
{
    StockKey key;
    BYTE bySide;      // non-zero: the buying queue
    BYTE byLevel;
    BYTE byCount;
    BYTE bySpare;
};
#pragma pack(pop)
static_assert(sizeof(SeatQueueEntry) == SEAT_ENTRY_SIZE, "a queue entry is 12 bytes");

class SeatQueueAnswer
{
public:
    // Called per whole group: its seat (4 characters) and its entries.
    typedef std::function<void(const char* pSeat, const SeatQueueEntry* pEntries, int nEntries)> GroupFn;

    // The number of whole groups walked; -1 for a packet too short for its
    // head or with a count of 0 or less.
    static int Walk(const BYTE* pPacket, int nLength, const GroupFn& onGroup);
};
