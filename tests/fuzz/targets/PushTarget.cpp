// Quote pushes as they wait for the program's window: the input is taken
// as a push (and again, and with its first entry's trade moved), the merged
// packets are taken back; each must read whole and lie in its own bytes.
#include "FuzzHelpers.h"
#include "base/RealTimeRecord.h"
#include "market/PushCoalescer.h"

using namespace fuzz;

namespace {

Bytes Entry(WORD wType, const char* pszCode, long lPrice, DWORD dwVolume)
{
    Bytes b(REALTIME_ENTRY_HEAD + GetRealTimeBodySize(wType), 0);
    PutAt(b, 0, wType);
    memcpy(b.data() + 2, pszCode, 6);
    PutAt(b, 44, lPrice);
    PutAt(b, 48, dwVolume);
    return b;
}

Bytes Push(const std::vector<Bytes>& entries)
{
    Bytes b(20, 0);
    PutAt(b, 0, (WORD)0x0A01);
    PutAt(b, 16, (short)entries.size());
    for (const Bytes& entry : entries)
        Add(b, entry);
    return b;
}

void PushSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Push({Entry(0x1101, "600000", 1000, 50)}));
    seeds.push_back(Push({Entry(0x1101, "600000", 1000, 50), Entry(0x1101, "600001", 990, 7)}));
    seeds.push_back(Push({Entry(0x1100, "000001", 3000, 9), Entry(0x4101, "IF2412", 3800, 1),
                          Entry(0x8101, "USDCNY", 71000, 0), Entry(0x2101, "00700 ", 3500, 12)}));
    seeds.push_back(Push({Entry(0x1101, "600000", 1000, 50), Entry(0x1101, "600000", 1001, 60)}));
}

volatile unsigned g_nSum;

CommEventRecord EventOf(Bytes& packet)
{
    CommEventRecord event = {(long)sizeof(CommEventRecord), 7, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0,
                             (long)packet.size(), (long)packet.size(), packet.data()};
    return event;
}

void RunPushes(const BYTE* pData, size_t nSize)
{
    CPushCoalescer pushes;
    Bytes input(pData, pData + nSize);
    Bytes again = input;
    Bytes moved = input;
    if (moved.size() >= 20 + 52)
        moved[20 + 48] ^= 1;   // the first entry's running volume: a trade
    int nTaken = 0;
    for (Bytes* p : {&input, &again, &moved})
        nTaken += pushes.Add(0xC000, 0, EventOf(*p)) ? 1 : 0;
    if ((nTaken != 0) != (CPushCoalescer::ReadsWhole(pData, (long)nSize) != FALSE))
        RaiseException(0xE0F0F020, EXCEPTION_NONCONTINUABLE, 0, NULL);   // taken though it reads not whole
    std::vector<CPushCoalescer::Packet> packets;
    pushes.Take(packets);
    for (const CPushCoalescer::Packet& packet : packets)
    {
        if (packet.event.pPacket != packet.bytes.data() || packet.event.lTotal != (long)packet.bytes.size() - 1 ||
            !CPushCoalescer::ReadsWhole(packet.event.pPacket, packet.event.lTotal))
            RaiseException(0xE0F0F021, EXCEPTION_NONCONTINUABLE, 0, NULL);   // a merged packet that misleads
        unsigned nSum = 0;
        for (BYTE c : packet.bytes)
            nSum += c;
        g_nSum += nSum;
    }
}

} // namespace

FUZZ_TARGET(pushes, "packet.pushes", "packet", PushSeeds, RunPushes, NULL, NULL);
