// Answers of the quote server made by hand: a plain answer of a type, a
// composite of parts (each part's length in the table after the head) and
// a compressed answer (0x8001) holding another.
#pragma once
#include "market/PacketHead.h"
#include <zlib.h>
#include <string.h>
#include <vector>

namespace testsupport {

// An answer of nLength bytes whose head holds the type and the count.
inline std::vector<BYTE> Answer(WORD wType, int nLength, short nCount = 0)
{
    std::vector<BYTE> packet((size_t)nLength, 0);
    PacketHead head = {};
    head.wType = wType;
    head.nCount = nCount;
    memcpy(packet.data(), &head, sizeof(head) <= (size_t)nLength ? sizeof(head) : (size_t)nLength);
    return packet;
}

inline std::vector<BYTE> Composite(const std::vector<std::vector<BYTE>>& parts)
{
    std::vector<BYTE> packet(COMPOSITE_LENGTHS_OFFSET + 2 * parts.size(), 0);
    const WORD wType = PACKET_COMPOSITE;
    const short nParts = (short)parts.size();
    memcpy(&packet[0], &wType, 2);
    memcpy(&packet[16], &nParts, 2);
    for (size_t i = 0; i < parts.size(); i++)
    {
        const short nLength = (short)parts[i].size();
        memcpy(&packet[COMPOSITE_LENGTHS_OFFSET + 2 * i], &nLength, 2);
    }
    for (const std::vector<BYTE>& part : parts)
        packet.insert(packet.end(), part.begin(), part.end());
    return packet;
}

// The packet compressed into a 0x8001 answer; lStated, where given, is the
// unpacked size its head states.
inline std::vector<BYTE> Compressed(const std::vector<BYTE>& inner, long lStated = -1)
{
    uLongf nPacked = compressBound((uLong)inner.size());
    std::vector<BYTE> packed(nPacked);
    compress(packed.data(), &nPacked, inner.data(), (uLong)inner.size());
    std::vector<BYTE> packet(sizeof(CompressedHead) + nPacked);
    CompressedHead head = {};
    head.wType = PACKET_COMPRESSED;
    head.lPackedSize = (long)nPacked;
    head.lUnpackedSize = lStated >= 0 ? lStated : (long)inner.size();
    memcpy(packet.data(), &head, sizeof(head));
    memcpy(&packet[sizeof(head)], packed.data(), nPacked);
    return packet;
}

} // namespace testsupport
