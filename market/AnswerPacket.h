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
enum
{
    MAX_UNPACKED_ANSWER = 64 * 1024 * 1024,
    MAX_UNPACKED_PER_PACKET = 64 * 1024 * 1024,
};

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

// Called for each data answer with an event record of its own: value 4,
// total and received the answer's length, packet the answer.
typedef void (*AnswerReceiverFn)(const CommEventRecord& event, void* pContext);

// The receiving road of a complete data event: unpacks a compressed answer,
// splits composites, ignores parts that are not data answers (types up to
// 0x00FF and above 0x8FFF) and hands the others to the receiver. A
// compressed answer directly inside another is refused; once the packet's
// compressed answers state more than MAX_UNPACKED_PER_PACKET bytes in all,
// the rest of the packet is dropped with one run-log line. Returns the
// number handed on, or -1 when the packet was dropped.
int DispatchAnswer(const CommEventRecord& event, AnswerReceiverFn pfnReceiver, void* pContext);
