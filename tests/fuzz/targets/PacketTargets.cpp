// Answer packets as the communication library hands them over: composites,
// compressed answers and the receiving road that unpacks, splits and hands
// each data answer to a receiver.
#include "FuzzHelpers.h"
#include "market/AnswerPacket.h"
#include <zlib.h>

using namespace fuzz;

namespace {

Bytes Head(WORD wType, short nCount, short nOption = 0, long lRequester = 0x1234)
{
    PacketHead head = {};
    head.wType = wType;
    head.cRequestIndex = 3;
    head.lRequester = lRequester;
    head.key.wMarketType = 0x1101;
    memcpy(head.key.szCode, "600000", 6);
    head.nCount = nCount;
    head.nOption = nOption;
    Bytes b;
    Add(b, head);
    return b;
}

Bytes Answer(WORD wType, size_t nPayload)
{
    Bytes b = Head(wType, 1);
    for (size_t i = 0; i < nPayload; i++)
        b.push_back((BYTE)(i * 13 + wType));
    return b;
}

// Builds the head with the number of parts, then a table of one short per part, then the parts
// back to back. With three parts the first one starts 6 bytes after COMPOSITE_LENGTHS_OFFSET. A
// part must stay below 32768 bytes for its length to fit.
Bytes Composite(const std::vector<Bytes>& parts)
{
    Bytes b = Head(PACKET_COMPOSITE, (short)parts.size());
    // Brings the head to exactly the offset where the table of lengths begins.
    b.resize(COMPOSITE_LENGTHS_OFFSET);
    for (const Bytes& part : parts)
        Add(b, (short)part.size());
    for (const Bytes& part : parts)
        Add(b, part);
    return b;
}

Bytes Compressed(const Bytes& inner)
{
    uLongf nPacked = compressBound((uLong)inner.size());
    Bytes packed(nPacked);
    compress(packed.data(), &nPacked, inner.data(), (uLong)inner.size());
    // compressBound gave only the upper limit; compress has put the real size in nPacked. The
    // buffer is cut to it before the head records its length.
    packed.resize(nPacked);
    CompressedHead head = {PACKET_COMPRESSED, 0, (long)packed.size(), (long)inner.size()};
    Bytes b;
    Add(b, head);
    Add(b, packed);
    return b;
}

void PacketSeeds(std::vector<Bytes>& seeds)
{
    const Bytes trend = Answer(0x0301, 60), quote = Answer(0x0201, 112), tick = Answer(0x0302, 24);
    const Bytes notice = Answer(0x0010, 8), big = Answer(0x0402, 400);
    seeds.push_back(trend);
    seeds.push_back(Composite({trend, quote, tick}));
    seeds.push_back(Composite({notice, big}));
    // A count of 0: no lengths and no parts.
    seeds.push_back(Composite({}));
    seeds.push_back(Compressed(trend));
    seeds.push_back(Compressed(Composite({trend, quote, tick, notice})));
    seeds.push_back(Compressed(Compressed(quote)));
    seeds.push_back(Composite({Compressed(tick), Composite({quote})}));
    AddFixtureSeed(seeds, "app/formats/fixtures/answer_8001.bin");
    AddFixtureSeed(seeds, "app/formats/fixtures/answer_8001_unpacked.bin");
    AddFixtureSeed(seeds, "app/formats/fixtures/market_list_request.bin");
}

// Reads every byte it is given, so that a part or answer that reaches past
// its packet faults.
volatile unsigned g_nSum;
void Touch(const BYTE* p, size_t n)
{
    unsigned nSum = 0;
    for (size_t i = 0; i < n; i++)
        nSum += p[i];
    // The volatile store makes the sum count as used, so the compiler can't drop the loop that
    // reads the bytes.
    g_nSum += nSum;
}

void RunSplit(const BYTE* pData, size_t nSize)
{
    std::vector<PacketPart> parts;
    if (SplitCompositePacket(pData, (int)nSize, parts))
        for (const PacketPart& part : parts)
        {
            // The length is tested for being negative first, as the end test alone would let such
            // a part through. An empty part right at the end of the packet is allowed. Each check
            // in these targets raises its own code, so a crash tells which rule was broken.
            if (part.nLength < 0 || part.pData < pData || part.pData + part.nLength > pData + nSize)
                RaiseException(0xE0F0F010, EXCEPTION_NONCONTINUABLE, 0, NULL);   // a part outside the packet
            Touch(part.pData, (size_t)part.nLength);
        }
}

void RunUnpack(const BYTE* pData, size_t nSize)
{
    // If a buffer came back without its length being set, -1 would become a huge size and Touch
    // would run off the end and fault.
    int nUnpacked = -1;
    BYTE* p = UnpackCompressedAnswer(pData, (int)nSize, &nUnpacked);
    if (p != NULL)
    {
        Touch(p, (size_t)nUnpacked);
        // The unpacked answer belongs to the caller and is an array, hence delete[].
        delete[] p;
    }
}

void Receive(const CommEventRecord& event, void* pContext)
{
    // The size is cast to long so that a negative lTotal counts as too small; compared as unsigned
    // it would pass for a huge one.
    if (event.lTotal < (long)sizeof(PacketHead) || event.lReceived != event.lTotal || event.pPacket == NULL)
        RaiseException(0xE0F0F011, EXCEPTION_NONCONTINUABLE, 0, NULL);   // a receiver relies on these
    Touch(event.pPacket, (size_t)event.lTotal);
    ++*(int*)pContext;
}

void RunDispatch(const BYTE* pData, size_t nSize)
{
    CommEventRecord event = {36, 7, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)nSize, (long)nSize,
                             const_cast<BYTE*>(pData)};
    int nReceived = 0;
    const int nHanded = DispatchAnswer(event, Receive, &nReceived);
    // Unless the result is -1, it must equal the number of calls Receive counted through pContext:
    // a result of 3 needs three calls.
    if (nHanded != -1 && nHanded != nReceived)
        RaiseException(0xE0F0F012, EXCEPTION_NONCONTINUABLE, 0, NULL);
}

} // namespace

// The three targets share one set of seeds, so each also meets the packet forms meant for the
// others.
FUZZ_TARGET(split, "packet.split", "packet", PacketSeeds, RunSplit, NULL, NULL);
FUZZ_TARGET(unpack, "packet.unpack", "packet", PacketSeeds, RunUnpack, NULL, NULL);
FUZZ_TARGET(dispatch, "packet.dispatch", "packet", PacketSeeds, RunDispatch, NULL, NULL);
