// The 20-byte header of every request and answer, and the wrappers that
// carry packets inside packets: composite (0x8FFE), compressed (0x8001),
// timed part (0x0904) and the local link's wrappers (0x0C11, 0x0C12).
// All fields little-endian, back to back.
#pragma once
#include "base/StockKey.h"

enum : WORD
{
    PACKET_COMPRESSED   = 0x8001,
    PACKET_COMPOSITE    = 0x8FFE,
    PACKET_TIMED_PART   = 0x0904,
    PACKET_LOCAL_STORE  = 0x0C11,
    PACKET_LOCAL_REQUEST = 0x0C12,
    PACKET_LOCAL_IGNORED = 0x0C13,
    PACKET_MARKET_INIT  = 0x0101,
};

#pragma pack(push, 1)
struct PacketHead
{
    WORD wType;          // high byte the family, low byte the item
    BYTE cRequestIndex;  // echoed by answers
    BYTE cRouting;       // bits 2-7 server kind (0: not stated), bits 0-1 builder's flags
    long lRequester;     // identity of the requesting object, echoed
    StockKey key;        // all zero when the payload names the securities
    short nCount;        // payload items; a composite's number of parts
    short nOption;       // a composite's first part length sits here
};

// Compressed answer: zlib stream of lPackedSize bytes from offset 12.
struct CompressedHead
{
    WORD wType;          // 0x8001
    WORD wUnused;
    long lPackedSize;
    long lUnpackedSize;
};

// Prefix of a timed part of a composite request.
struct TimedPartHead
{
    WORD wType;          // 0x0904
    WORD wZero;
    long lLength;        // length of the wrapped part
    DWORD dwTickCount;   // when the composite was built
    DWORD dwZero;
};

// Wrappers handed to the local link with a stated length of 4.
struct LocalRequestWrapper
{
    WORD wType;          // 0x0C12
    long lZero;
    long lLength;        // length of the wrapped request
    DWORD dwAddress;     // the request, in the caller's memory (AddressToField32)
    long lServiceMode;   // option 26209, or 1 when no live link took it
};

struct LocalStoreWrapper
{
    WORD wType;          // 0x0C11
    long lTradingDate;   // of tables 0x1100 and 0x1200 when they agree, else 0
    long lLength;
    DWORD dwAddress;     // the answer, in the caller's memory (AddressToField32)
    long lLengthAgain;   // stored only when both lengths agree and are above 0
};
#pragma pack(pop)

static_assert(sizeof(PacketHead) == 20, "wire record");
static_assert(sizeof(CompressedHead) == 12, "wire record");
static_assert(sizeof(TimedPartHead) == 16, "wire record");
static_assert(sizeof(LocalRequestWrapper) == 18, "wire record");
static_assert(sizeof(LocalStoreWrapper) == 18, "wire record");

enum
{
    COMPOSITE_LENGTHS_OFFSET = 18,   // the part lengths start where nOption sits
};

// Only these types are data answers: above 0x00FF, not above 0x8FFF.
inline bool IsDataAnswerType(WORD wType)
{
    return wType > 0x00FF && wType <= 0x8FFF;
}
