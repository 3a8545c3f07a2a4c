// The pushes that wait for the program's window, merged: the latest entry
// of each security, every trade kept in its order, and what is no whole
// push left alone.
#include "market/PushCoalescer.h"
#include "base/RealTimeRecord.h"
#include <gtest/gtest.h>
#include <string.h>
#include <map>
#include <string>
#include <vector>

namespace {

const WORD SHARE = 0x1101;     // entries of 32 + 112 bytes
// This entry type is shorter than the share type, 128 bytes against 144, so code that steps
// through a mixed packet by one fixed size lands in the wrong place after the first futures entry.
const WORD FUTURE = 0x4101;    // entries of 32 + 96 bytes

// The fields a test sets on one entry; EntryBytes leaves the rest of the entry zero.
struct Entry
{
    WORD wType;
    // At most 6 characters: the code lies at offset 2 and the minute begins at offset 8.
    const char* pszCode;
    short nMinute;
    long lPrice;
    DWORD dwVolume;
    long lBid;   // a field no trade is told by
};

// The argument's type decides how many bytes are written, hence the casts at the calls: a plain
// int 0x0A01 at offset 0 would also cover the routing byte at offset 2. Nothing is resized, so the
// buffer must already reach nAt + sizeof(value).
template <class T> void Put(std::vector<BYTE>& bytes, size_t nAt, const T& value)
{
    memcpy(bytes.data() + nAt, &value, sizeof(value));
}

// Copies instead of casting the pointer, so the offset needs no alignment.
template <class T> T Get(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(value));
    return value;
}

std::vector<BYTE> EntryBytes(const Entry& entry)
{
    std::vector<BYTE> bytes(REALTIME_ENTRY_HEAD + GetRealTimeBodySize(entry.wType), 0);
    Put(bytes, 0, entry.wType);
    // No terminator is copied; a code shorter than 6 characters is followed by the zeros the
    // buffer was filled with.
    memcpy(bytes.data() + 2, entry.pszCode, strlen(entry.pszCode));
    Put(bytes, 8, entry.nMinute);
    Put(bytes, 44, entry.lPrice);
    Put(bytes, 48, entry.dwVolume);
    Put(bytes, 56, entry.lBid);
    return bytes;
}

// Builds a 20-byte head with the type at 0, the routing byte at 2 and the entry count at 16, then
// appends the entries back to back. One share entry makes 20 + 144 = 164 bytes.
std::vector<BYTE> Push(const std::vector<Entry>& entries, BYTE cRouting = 0)
{
    std::vector<BYTE> packet(20, 0);
    Put(packet, 0, (WORD)0x0A01);
    packet[2] = cRouting;
    Put(packet, 16, (short)entries.size());
    for (const Entry& entry : entries)
    {
        const std::vector<BYTE> bytes = EntryBytes(entry);
        packet.insert(packet.end(), bytes.begin(), bytes.end());
    }
    return packet;
}

// The record points into the caller's buffer, which must outlive it and must not be resized while
// it is in use. Total and received lengths both equal the buffer's size, so the push counts as
// complete unless a test changes the record.
CommEventRecord EventOf(std::vector<BYTE>& packet, long lLink = 1)
{
    CommEventRecord event = { (long)sizeof(CommEventRecord), lLink, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)packet.size(),
                              (long)packet.size(), packet.data() };
    return event;
}

// A merged packet as text: "code minute price volume bid; ..." in order.
std::string Describe(const CPushCoalescer::Packet& packet)
{
    const BYTE* p = packet.event.pPacket;
    std::string strText;
    const short nCount = Get<short>(p + 16);
    long lAt = 20;
    for (int i = 0; i < nCount; i++)
    {
        const BYTE* pEntry = p + lAt;
        char sz[96];
        // The precision in %.6s stops the read at the end of the code field, which has no
        // terminator of its own when the code fills all 6 bytes.
        sprintf(sz, "%s%.6s %d %ld %lu %ld", i == 0 ? "" : "; ", (const char*)pEntry + 2, Get<short>(pEntry + 8),
                (long)Get<long>(pEntry + 44), (unsigned long)Get<DWORD>(pEntry + 48), (long)Get<long>(pEntry + 56));
        strText += sz;
        // The step follows the entry's own type: with share, future, share the entries start at
        // 20, 164 and 292.
        lAt += REALTIME_ENTRY_HEAD + GetRealTimeBodySize(Get<WORD>(pEntry));
    }
    return strText;
}

// Empties the coalescer and checks the form of every packet before describing it. The result is
// text, so it stays valid after the packets are gone.
std::vector<std::string> TakeAll(CPushCoalescer& pushes)
{
    std::vector<CPushCoalescer::Packet> packets;
    pushes.Take(packets);
    std::vector<std::string> described;
    for (const CPushCoalescer::Packet& packet : packets)
    {
        EXPECT_EQ(packet.event.lTotal, packet.event.lReceived);
        // A packet with one share entry has lTotal 164 while its buffer holds 165 bytes, the last
        // one zero.
        EXPECT_EQ((long)packet.bytes.size() - 1, packet.event.lTotal) << "a terminator past the packet";
        EXPECT_EQ(0, packet.bytes.back());
        EXPECT_TRUE(CPushCoalescer::ReadsWhole(packet.event.pPacket, packet.event.lTotal));
        described.push_back(Describe(packet));
    }
    return described;
}

struct MergeCase
{
    const char* pszName;
    std::vector<std::vector<Entry>> pushes;   // one push each, in order
    std::vector<std::string> expected;        // the packets handed over
};

} // namespace

TEST(PushCoalescer, MergesPushesIntoTheLatestEntriesAndKeepsEveryTrade)
{
    // In the third case the volume of 600000 goes from 50 to 60, so bid 2 opens a second packet
    // and bid 3 replaces it there. 600001 has nothing waiting and joins the first packet, although
    // it came last: order is kept for each security, not between securities.
    const MergeCase cases[] = {
        {"a newer quote without a trade replaces the older",
         {{{SHARE, "600000", 600, 1000, 50, 999}}, {{SHARE, "600000", 600, 1000, 50, 998}},
          {{SHARE, "600000", 600, 1000, 50, 997}}},
         {"600000 600 1000 50 997"}},
        {"securities share one packet in the order they came",
         {{{SHARE, "600001", 600, 1000, 50, 1}}, {{SHARE, "600000", 600, 2000, 70, 2}},
          {{SHARE, "600001", 600, 1000, 50, 3}}},
         {"600001 600 1000 50 3; 600000 600 2000 70 2"}},
        {"a trade goes to the next packet, the quote after it replaces it there",
         {{{SHARE, "600000", 600, 1000, 50, 1}}, {{SHARE, "600000", 600, 1001, 60, 2}},
          {{SHARE, "600000", 600, 1001, 60, 3}}, {{SHARE, "600001", 600, 500, 5, 4}}},
         {"600000 600 1000 50 1; 600001 600 500 5 4", "600000 600 1001 60 3"}},
        {"a new minute or price counts as a trade",
         {{{SHARE, "600000", 600, 1000, 50, 1}}, {{SHARE, "600000", 601, 1000, 50, 2}},
          {{SHARE, "600000", 601, 1002, 50, 3}}},
         {"600000 600 1000 50 1", "600000 601 1000 50 2", "600000 601 1002 50 3"}},
        {"a push of many entries and entries of other sizes",
         {{{SHARE, "600000", 600, 1000, 50, 1}, {FUTURE, "IF2412", 600, 3800, 9, 2}},
          {{FUTURE, "IF2412", 600, 3800, 9, 5}, {SHARE, "600002", 600, 700, 1, 6}}},
         {"600000 600 1000 50 1; IF2412 600 3800 9 5; 600002 600 700 1 6"}},
    };
    for (const MergeCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CPushCoalescer pushes;
        std::vector<std::vector<BYTE>> packets;
        for (const std::vector<Entry>& entries : c.pushes)
        {
            std::vector<BYTE> packet = Push(entries);
            EXPECT_TRUE(pushes.Add(0xC123, 0, EventOf(packet)));
            // Overwriting the buffer proves that Add copied the entries; a kept pointer would show
            // up as 0xEE bytes in the described text.
            memset(packet.data(), 0xEE, packet.size());   // the sender's bytes are its own again
        }
        // Counts pushes, not entries: the last case has four entries in two pushes and expects 2.
        // It has to be read before TakeAll, which sets it back to 0.
        EXPECT_EQ((int)c.pushes.size(), pushes.PushesTaken());
        EXPECT_EQ(c.expected, TakeAll(pushes));
        EXPECT_TRUE(pushes.IsEmpty());
        EXPECT_EQ(0u, pushes.WaitingBytes());
        EXPECT_EQ(0, pushes.PushesTaken());
    }
}

// All four pushes carry the same security, minute, price and volume, so their entries alone would
// merge into one. Each of b, c and d differs from a in one thing outside the entries, and the bids
// 1 to 4 tell which push a packet came from.
TEST(PushCoalescer, PushesOfOtherLinksHeadsOrMessagesKeepTheirOwnPackets)
{
    CPushCoalescer pushes;
    std::vector<BYTE> a = Push({{SHARE, "600000", 600, 1000, 50, 1}});
    std::vector<BYTE> b = Push({{SHARE, "600000", 600, 1000, 50, 2}}, 7);
    std::vector<BYTE> c = Push({{SHARE, "600000", 600, 1000, 50, 3}});
    std::vector<BYTE> d = Push({{SHARE, "600000", 600, 1000, 50, 4}});
    EXPECT_TRUE(pushes.Add(0xC123, 0, EventOf(a)));
    EXPECT_TRUE(pushes.Add(0xC123, 0, EventOf(b)));       // another routing byte
    EXPECT_TRUE(pushes.Add(0xC123, 0, EventOf(c, 2)));    // another link
    EXPECT_TRUE(pushes.Add(0xC124, 0, EventOf(d)));       // another message
    std::vector<CPushCoalescer::Packet> packets;
    pushes.Take(packets);
    // An assertion that ends the test, because the lines below index four packets.
    ASSERT_EQ(4u, packets.size());
    EXPECT_EQ(0, packets[0].event.pPacket[2]);
    EXPECT_EQ(7, packets[1].event.pPacket[2]);
    EXPECT_EQ(2, packets[2].event.lLink);
    EXPECT_EQ(0xC124u, packets[3].nMessage);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(std::string("600000 600 1000 50 ") + std::to_string(i + 1), Describe(packets[i]));
}

TEST(PushCoalescer, WhatIsNoWholePushIsNotTaken)
{
    // Two share entries, 20 + 2 * 144 = 308 bytes. Each refused case changes this push or its
    // record in one respect, so a wrong result points to one check.
    const std::vector<BYTE> good = Push({{SHARE, "600000", 600, 1000, 50, 1}, {SHARE, "600001", 600, 1, 1, 1}});
    struct Case
    {
        const char* pszName;
        std::vector<BYTE> packet;
        long lEvent, lValue;
        long lReceivedLess;   // bytes not yet received
    };
    std::vector<Case> cases;
    cases.push_back({"whole", good, COMM_EVENT_DATA, COMM_DATA_COMPLETE, 0});
    cases.push_back({"still arriving", good, COMM_EVENT_DATA, COMM_DATA_RECEIVING, 0});
    cases.push_back({"received in part", good, COMM_EVENT_DATA, COMM_DATA_COMPLETE, 10});
    cases.push_back({"another event", good, COMM_EVENT_CONNECTED, COMM_DATA_COMPLETE, 0});
    std::vector<BYTE> other = good;
    Put(other, 0, (WORD)0x0201);
    cases.push_back({"an answer, not a push", other, COMM_EVENT_DATA, COMM_DATA_COMPLETE, 0});
    std::vector<BYTE> longer = good;
    longer.push_back(0);
    cases.push_back({"a byte past the entries", longer, COMM_EVENT_DATA, COMM_DATA_COMPLETE, 0});
    std::vector<BYTE> cut(good.begin(), good.end() - 1);
    cases.push_back({"the last entry cut", cut, COMM_EVENT_DATA, COMM_DATA_COMPLETE, 0});
    std::vector<BYTE> more = good;
    // Three share entries would need 452 bytes and only 308 are there.
    Put(more, 16, (short)3);
    cases.push_back({"a count past the entries", more, COMM_EVENT_DATA, COMM_DATA_COMPLETE, 0});
    std::vector<BYTE> none = good;
    Put(none, 16, (short)0);
    // Cut to the bare head so that length and count agree; the push is refused for having no
    // entry, not for a wrong length.
    none.resize(20);
    cases.push_back({"no entry", none, COMM_EVENT_DATA, COMM_DATA_COMPLETE, 0});
    std::vector<BYTE> negative = good;
    Put(negative, 16, (short)-2);
    cases.push_back({"a count below 0", negative, COMM_EVENT_DATA, COMM_DATA_COMPLETE, 0});
    std::vector<BYTE> unknown = good;
    // Offset 20 is the type of the first entry; without a size for it the start of the second
    // entry cannot be found.
    Put(unknown, 20, (WORD)0x3101);
    cases.push_back({"a market of no entry size", unknown, COMM_EVENT_DATA, COMM_DATA_COMPLETE, 0});
    std::vector<BYTE> head(good.begin(), good.begin() + 19);
    cases.push_back({"less than a head", head, COMM_EVENT_DATA, COMM_DATA_COMPLETE, 0});

    for (Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CPushCoalescer pushes;
        CommEventRecord event = EventOf(c.packet);
        event.lEvent = c.lEvent;
        event.lValue = c.lValue;
        // Only the received length shrinks, here to 298 of 308; the total still names the whole
        // packet.
        event.lReceived -= c.lReceivedLess;
        const bool bWhole = std::string(c.pszName) == "whole";
        EXPECT_EQ(bWhole, pushes.Add(0xC123, 0, event) != FALSE);
        // A refused push must leave nothing waiting, not even the entries that were readable.
        EXPECT_EQ(!bWhole, pushes.IsEmpty() != FALSE);
    }
    CPushCoalescer pushes;
    CommEventRecord event = {(long)sizeof(CommEventRecord), 1, COMM_EVENT_DATA, 0, COMM_DATA_COMPLETE, 0, 0, 0, NULL};
    EXPECT_FALSE(pushes.Add(0xC123, 0, event)) << "no packet";
    std::vector<BYTE> packet = good;
    event = EventOf(packet);
    // The packet and its lengths are those of an acceptable push, so the record's own size field
    // is the sole reason for the refusal.
    event.lSize = 0;
    EXPECT_FALSE(pushes.Add(0xC123, 0, event)) << "a record that is no event record";
    EXPECT_TRUE(pushes.IsEmpty());
}
