// CPushCoalescer: the quote pushes (0x0A01) of a link that wait for the
// program's windows, merged into few packets. A push comes as a head and a
// run of real-time entries (the count at 16, the entries from 20, each as
// long as its market's entry); the pushes of one link with the same head
// share packets, one entry a security each:
//   - a security's newer entry replaces the one waiting when no trade lies
//     between them (the same minute, price and running volume): only the
//     latest quote of the security matters then;
//   - an entry that brings a trade goes to the next packet, so a window
//     that counts every trade (the tick list, the tick trend) still sees
//     each one, in its order.
// So the windows take the market's latest state, every trade, and one
// packet where there were thousands of pushes. A push whose entries do not
// fill it exactly is not taken: it goes on as it came.
#pragma once
#include "fw/afx.h"
#include "base/CommEventRecord.h"
#include <map>
#include <vector>

class CPushCoalescer
{
public:
    // A merged packet and the event that carries it (its packet address
    // is set by Take to the bytes, which end with a 0 past the packet).
    struct Packet
    {
        UINT nMessage;
        WPARAM wParam;
        CommEventRecord event;
        std::vector<BYTE> bytes;
    };

    // Takes the complete data event of a plain push; FALSE (nothing taken)
    // for any other event or a push that does not read whole.
    BOOL Add(UINT nMessage, WPARAM wParam, const CommEventRecord& event);
    BOOL IsEmpty() const { return m_packets.empty(); }
    // The bytes waiting, for a bound on what may wait.
    size_t WaitingBytes() const { return m_nBytes; }
    // The pushes taken since the last Take.
    int PushesTaken() const { return m_nPushes; }
    // Hands over the merged packets in the order they must be taken and
    // empties the coalescer.
    void Take(std::vector<Packet>& packets);

    // Whether a packet is a push whose entries fill it exactly; the number
    // of its entries.
    static BOOL ReadsWhole(const BYTE* pPacket, long lLength, int* pnEntries = NULL);

private:
    struct Group
    {
        // The key of each security waiting -> its latest packet (index in
        // m_packets) and the entry's offset in it.
        std::map<unsigned long long, std::pair<size_t, size_t>> latest;
        std::vector<size_t> packets;   // the group's packets in order
    };

    size_t PacketAfter(Group& group, size_t nPacket, const Packet& like);

    std::vector<Packet> m_packets;
    std::map<std::vector<BYTE>, Group> m_groups;
    size_t m_nBytes = 0;
    int m_nPushes = 0;
};
