// RequestDesc: a request as the request road describes it before it is
// packed: the 20-byte packet head, the payload and the stock keys it names.
#pragma once
#include "fw/FwDefs.h"
#include "market/PacketHead.h"

#pragma pack(push, 1)
struct RequestDesc
{
    PacketHead head;
    void* pData;          // the payload; not owned
    StockKey* pKeys;      // the stock keys; not owned

    // Zeroes every field except the request serial, which keeps its value.
    void Clear();
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(RequestDesc) == 28, "RequestDesc is 28 bytes in the 32-bit program");
