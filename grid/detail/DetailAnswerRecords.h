// Where the records of a detail table's answer lie in the packet, checked
// against the bytes the packet holds. An answer whose count claims more
// records than its bytes hold gives no records at all: nothing is read or
// allocated from such a count.
#pragma once
#include "fw/afx.h"

enum
{
    DETAIL_ANSWER_HEAD = 16,           // the PacketHead of every answer
    DETAIL_TICK_SIZE = 24,             // a tick record
    DETAIL_INDEX_MINUTE_SIZE = 16,     // a 0x0605 minute record
    DETAIL_BAR_SIZE = 32,              // a 0x0400 / 0x0402 bar record
    DETAIL_RECORDS_OFFSET = 20,        // the first record after the count
};

// The records of an answer: its first record and how many there are.
struct DetailAnswerRecords
{
    const BYTE* pFirst;
    int nCount;
};

// Answers with an int32 count at 16 and records of nRecordSize bytes from 20
// (ticks 0x0601, bars 0x0400 / 0x0402). FALSE (and no records) when the
// packet is shorter than its head and count, the count is negative, or the
// records it claims run past lBytes.
BOOL GetCountedRecords(const BYTE* pPacket, long lBytes, int nRecordSize, DetailAnswerRecords& records);
// The same with the int16 count of the 0x0605 index minutes.
BOOL GetShortCountedRecords(const BYTE* pPacket, long lBytes, int nRecordSize, DetailAnswerRecords& records);
