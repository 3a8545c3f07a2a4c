// Reading received packets with every length checked: unpacking compressed
// answers (0x8001), splitting composites (0x8FFE) and handing each data
// answer they carry to a receiver. A short, over-claiming or otherwise
// malformed packet is dropped with a run-log report; nothing is read outside
// the bytes received.
#pragma once
#include "fw/afx.h"
#include "base/CommEventRecord.h"
#include "market/PacketHead.h"
#include <vector>

struct PacketPart
{
    const BYTE* pData;
    int nLength;
};

// Largest unpacked size accepted from a compressed answer, and the most
// that all the compressed answers inside one received packet may unpack to
// together (inflating it takes well under a second).
// Across packets, inflation is bounded by a rate: on average at most
// MAX_UNPACKED_PER_SECOND bytes a second, at most MAX_UNPACKED_BURST at once.
enum
{
    MAX_UNPACKED_ANSWER = 64 * 1024 * 1024,
    MAX_UNPACKED_PER_PACKET = 64 * 1024 * 1024,
    MAX_UNPACKED_PER_SECOND = 16 * 1024 * 1024,
    MAX_UNPACKED_BURST = 128 * 1024 * 1024,
};

// The clock of the inflation rate, in milliseconds (the tick count, which
// a test may replace); a clock that went back fills the allowance.
typedef ULONGLONG (*InflationClockFn)();
extern InflationClockFn g_pfnInflationClock;

// The parts of a composite of nLength bytes; an empty list for a composite
// of 0 or fewer parts. FALSE (and a run-log report) when the packet is
// shorter than its length table or its parts, or a part is shorter than a
// packet header.
BOOL SplitCompositePacket(const void* pPacket, int nLength, std::vector<PacketPart>& parts);

// Inflates a compressed answer of nLength bytes into a new buffer that the
// caller frees with delete[]; *pnUnpacked receives its size. NULL (and a
// run-log report) when a size is not above 0, the packed size runs past the
// packet, the unpacked size is too large (or more than deflate can make of
// the packed bytes), zlib fails or the inflated size differs from the
// stated one.
BYTE* UnpackCompressedAnswer(const void* pPacket, int nLength, int* pnUnpacked);

// Inflates the compressed packet of a complete data event ahead of its
// dispatch, on the thread that receives the link's events before the
// program's window does (CLinkReceiver): within the packet's budget and the
// rate, refusals reported as the dispatch reports them. The dispatch of
// the same event then takes the result instead of inflating on its own
// thread. Other events are left alone.
void InflateAhead(const CommEventRecord& event);
// Frees what was inflated ahead for the packet and not taken.
void ForgetInflatedAhead(const void* pPacket);

// Called for each data answer with an event record of its own: value 4,
// total and received the answer's length, packet the answer.
typedef void (*AnswerReceiverFn)(const CommEventRecord& event, void* pContext);

// The receiving road of a complete data event: unpacks a compressed answer,
// splits composites, ignores parts that are not data answers (types up to
// 0x00FF and above 0x8FFF) and hands the others to the receiver. A
// compressed answer directly inside another is refused; once the packet's
// compressed answers state more than MAX_UNPACKED_PER_PACKET bytes in all,
// or more than the rate across packets allows, the rest of the packet is
// dropped with one run-log line. Returns the
// number handed on, or -1 when the packet was dropped.
int DispatchAnswer(const CommEventRecord& event, AnswerReceiverFn pfnReceiver, void* pContext);

// Called before the bytes of an inflated answer are freed: the records
// handed on from it stop being valid then (a receiver that keeps them to
// pass on together passes them on here).
typedef void (*AnswerBytesEndFn)(void* pContext);
// DispatchAnswer, with pfnBytesEnd (may be NULL) called as said above.
int DispatchAnswer(const CommEventRecord& event, AnswerReceiverFn pfnReceiver, void* pContext,
                   AnswerBytesEndFn pfnBytesEnd);

// Called for a run of data answers that follow one another in the packet
// (the parts of a composite between those that need unpacking first), in
// their order, each with the record AnswerReceiverFn would get. The records
// are valid while the call lasts; the answers' bytes until the bytes end.
typedef void (*AnswerRunReceiverFn)(const CommEventRecord* pParts, int nParts, void* pContext);
// DispatchAnswer handing the answers on in runs: the same answers in the
// same order, a composite's in one call where it holds nothing to unpack.
int DispatchAnswerRuns(const CommEventRecord& event, AnswerRunReceiverFn pfnRun, void* pContext,
                       AnswerBytesEndFn pfnBytesEnd);
// While a run receiver is called with a whole run (pParts and nParts as it
// was handed), the receiver may take the run's records into an empty list
// of its own instead of copying them (its list's room goes to the
// dispatch in exchange); false, and nothing taken, for anything else. The
// records stay at pParts until the list that took them grows or goes.
// An empty list that took a run goes back as the room in which this
// thread's dispatches gather their runs, where that room is smaller and
// not in use (the list gets that room instead): the next runs are then
// gathered where the last ones were, not in a block of their own.
void GiveRunRoomBack(std::vector<CommEventRecord>& room);
bool TakeHandedRun(const CommEventRecord* pParts, int nParts, std::vector<CommEventRecord>& into);
