// infoDll.dll through its loader: a pushed information index (0x1103) of
// kind 257 comes out as groups of one minute each, and a short, long or
// damaged packet, another kind or a missing sink gives 0 with nothing
// handed over. A DLL that is missing answers 0.
#include "base/InfoConfig.h"
#include "base/InfoPushIndex.h"
#include "base/OutDataBuffer.h"
#include "base/OutDataDll.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One group as the callback received it. Titles are copied into strings, so the checks made after
// the call don't read the record array again.
struct Taken
{
    long lDate;
    int nHhmm;
    std::vector<std::string> titles;
};

struct Sink
{
    std::vector<Taken> groups;
    // Index of the group to refuse, compared with the number already taken. At -1 no group is
    // refused, since a size is never negative.
    int nRefuseAt = -1;
};

int __cdecl TakeGroup(void* pContext, long lDate, int nHhmm, const InfoIndexRecord* pItems, int nItems)
{
    Sink& sink = *static_cast<Sink*>(pContext);
    if ((int)sink.groups.size() == sink.nRefuseAt)
        return 0;
    Taken taken = {lDate, nHhmm, {}};
    // The length is bounded by the field, because a title that fills szTitle has no terminating
    // zero.
    for (int i = 0; i < nItems; ++i)
        taken.titles.push_back(std::string(pItems[i].szTitle, strnlen(pItems[i].szTitle, sizeof(pItems[i].szTitle))));
    sink.groups.push_back(taken);
    return 1;
}

InfoIndexRecord Item(long lDate, long lTime, const char* pszTitle)
{
    // Zeroed first, so fields not set here have fixed bytes when Push copies the record raw.
    InfoIndexRecord r = {};
    r.lDate = lDate;
    r.lSecondId = lTime;
    strncpy(r.szTitle, pszTitle, sizeof(r.szTitle));
    return r;
}

// Builds a 20-byte head (type at 0, market at 8, code at 10, count at 16) followed by the raw
// records. nCount is written as given and not taken from items, so a test can claim 7 records
// while sending 6.
std::string Push(const std::vector<InfoIndexRecord>& items, short nCount, WORD wType = 0x1103)
{
    std::string str(20, '\0');
    memcpy(&str[0], &wType, 2);
    const WORD wMarket = 0x1101;
    memcpy(&str[8], &wMarket, 2);
    memcpy(&str[10], "600000", 6);
    memcpy(&str[16], &nCount, 2);
    for (const InfoIndexRecord& r : items)
        str.append((const char*)&r, sizeof(r));
    return str;
}

int Hand(COutDataDll& dll, const std::string& strPacket, Sink& sink, int nKind = INFO_PUSH_KIND)
{
    COutDataBuffer buffer(TRUE);
    buffer.SetSize((int)strPacket.size());
    // A buffer of size 0 has no data pointer, so an empty packet skips the copy.
    if (!strPacket.empty())
        memcpy(buffer.GetData(), strPacket.data(), strPacket.size());
    // The sink parameter lives on this stack frame, so it is valid only until GetOutData returns.
    InfoPushSink param = {&sink, TakeGroup};
    return dll.GetOutData(&buffer, &param, nKind);
}

// Times read as HHMMSS: 100000 and 100030 fall in minute 1000, while 110500, 110512 and 110559
// fall in 1105. The last item shares minute 1000 but has another date, so it makes a third group.
const std::vector<InfoIndexRecord> s_day = {
    Item(20240305, 100000, "甲"), Item(20240305, 110500, "丙"), Item(20240305, 100030, "乙"),
    Item(20240305, 110512, "丁"), Item(20240305, 110559, "戊"), Item(20240304, 100000, "昨日")};

} // namespace

// Items of one minute of one date make one group, in the order they came,
// even when other items lie between them.
TEST(InfoDll, APushedIndexComesOutAsGroupsByMinute)
{
    COutDataDll dll("infoDll.dll");
    ASSERT_TRUE(dll.IsLoaded());
    Sink sink;
    EXPECT_EQ(1, Hand(dll, Push(s_day, 6), sink));
    ASSERT_EQ(3u, sink.groups.size());
    EXPECT_EQ(20240305, sink.groups[0].lDate);
    EXPECT_EQ(1000, sink.groups[0].nHhmm);
    EXPECT_EQ((std::vector<std::string>{"甲", "乙"}), sink.groups[0].titles);
    EXPECT_EQ(1105, sink.groups[1].nHhmm);
    EXPECT_EQ((std::vector<std::string>{"丙", "丁", "戊"}), sink.groups[1].titles);
    // Groups follow the first appearance of their minute, so the earlier date comes last.
    EXPECT_EQ(20240304, sink.groups[2].lDate);
    EXPECT_EQ(1000, sink.groups[2].nHhmm);

    // No items: whole, and nothing to hand over.
    Sink empty;
    EXPECT_EQ(1, Hand(dll, Push({}, 0), empty));
    EXPECT_TRUE(empty.groups.empty());
}

TEST(InfoDll, AShortLongOrDamagedPacketGivesZeroAndNoGroup)
{
    COutDataDll dll("infoDll.dll");
    // Needed here because a missing DLL also answers 0, which would let every case below pass.
    ASSERT_TRUE(dll.IsLoaded());
    const std::string strWhole = Push(s_day, 6);
    // Where a bad date (30 February) or time (minute 60) follows a good item, the empty sink shows
    // that the whole packet is checked before a group is handed over.
    struct Case
    {
        const char* pszWhat;
        std::string strPacket;
        int nKind;
    } cases[] = {
        {"one byte short", strWhole.substr(0, strWhole.size() - 1), INFO_PUSH_KIND},
        {"one byte over", strWhole + std::string(1, '\0'), INFO_PUSH_KIND},
        {"a record more than it holds", Push(s_day, 7), INFO_PUSH_KIND},
        {"a negative count", Push({}, -1), INFO_PUSH_KIND},
        {"the head cut", strWhole.substr(0, 19), INFO_PUSH_KIND},
        {"empty", std::string(), INFO_PUSH_KIND},
        {"another type", Push(s_day, 6, 0x0502), INFO_PUSH_KIND},
        {"no day", Push({Item(20240305, 100000, "a"), Item(20240230, 100000, "b")}, 2), INFO_PUSH_KIND},
        {"no time of day", Push({Item(20240305, 100000, "a"), Item(20240305, 106000, "b")}, 2), INFO_PUSH_KIND},
        {"a negative time", Push({Item(20240305, -100, "a")}, 1), INFO_PUSH_KIND},
        {"another kind", strWhole, 256},
    };
    for (const Case& c : cases)
    {
        Sink sink;
        EXPECT_EQ(0, Hand(dll, c.strPacket, sink, c.nKind)) << c.pszWhat;
        EXPECT_TRUE(sink.groups.empty()) << c.pszWhat;
    }
    // Without a sink, or with one that refuses a group.
    COutDataBuffer buffer(TRUE);
    // Filled by hand because Hand always passes a sink.
    buffer.SetSize((int)strWhole.size());
    memcpy(buffer.GetData(), strWhole.data(), strWhole.size());
    EXPECT_EQ(0, dll.GetOutData(&buffer, NULL, INFO_PUSH_KIND));
    Sink refusing;
    // The first group is taken and the second refused, which must turn the whole result into 0.
    refusing.nRefuseAt = 1;
    EXPECT_EQ(0, Hand(dll, strWhole, refusing));
}

TEST(InfoDll, AMissingDllAnswersZero)
{
    COutDataDll dll("noSuchInfo.dll");
    EXPECT_FALSE(dll.IsLoaded());
    Sink sink;
    // Called although nothing is loaded, to show that GetOutData itself copes with that.
    EXPECT_EQ(0, Hand(dll, Push(s_day, 6), sink));
    EXPECT_TRUE(sink.groups.empty());
}
