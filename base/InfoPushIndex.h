// The pushed information index of a security's day (type 0x1103) and what
// the information DLL (infoDll.dll, GetOutData kind 257) makes of it.
//
// The packet: the 20-byte packet head (type, request index at 2, requester
// at 4, the security's key at 8, int16 item count at 16), then count
// 256-byte information records (InfoIndexRecord: date yyyymmdd, time
// hhmmss, title ...). Its byte count is exactly 20 + 256 x count.
//
// GetOutData(buffer, sink, 257): the buffer holds the packet; the DLL hands
// the caller one group per minute of a date (items of one minute, in the
// order they came, the groups in the order of their first item) through
// the sink's function, which copies what it needs. 1 when the packet was
// whole and every group was taken; 0 for a short or damaged packet (no
// group is handed over then) or a refused group.
#pragma once
#include <windows.h>

enum
{
    INFO_PUSH_KIND = 257,          // the GetOutData kind of a pushed index
    INFO_PUSH_HEAD_SIZE = 20,
    INFO_PUSH_COUNT_OFFSET = 16,
    INFO_PUSH_RECORD_SIZE = 256,
};

struct InfoIndexRecord;

// Takes one group: its date (yyyymmdd), its minute (hhmm) and its items;
// nonzero when taken.
typedef int(__cdecl* InfoPushGroupFn)(void* pContext, long lDate, int nHhmm, const InfoIndexRecord* pItems,
                                      int nItems);

// The parameter record of kind 257.
struct InfoPushSink
{
    void* pContext;
    InfoPushGroupFn pfnTakeGroup;
};

// True for a type word of a pushed index: low nibble 3 and bits 8-11 equal
// to 1 (0x1103 and its kin).
inline bool IsInfoPushType(WORD wType)
{
    return (wType & 0x0F) == 3 && ((wType >> 8) & 0x0F) == 1;
}
