// The market list request: header, count of the known markets plus two,
// and entries only for the requesting link's market class.
#include "market/MarketListRequest.h"
#include "market/MarketTable.h"
#include "market/MarketTableMap.h"
#include "market/MarketTables.h"
#include "market/MarketTablesLock.h"
#include "market/MarketTestData.h"
#include "market/PacketHead.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace markettest;

namespace {

// Fills the global market tables before each test and frees them afterwards, so no test sees
// another's tables. Of the six tables built, four count as known: 0x2000 loses its date below, and
// 0x1400 is left out although it has one.
class MarketListRequestTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FreeMarketTables();
        // Four markets with a trading date, one without, and the block table.
        Build("上海", 0x1100, 20240105, 0x11AA);
        Build("深圳", 0x1200, 20240105, 0x12BB);
        Build("期货", 0x4000, 20240105, 0x4CC);
        Build("外汇", 0x8100, 20240105, 0x81DD);
        Build("港股", 0x2000, 20240105, 0x20EE);
        Build("板块", 0x1400, 20240105, 0x14FF);
        // A table without a trading date is not known.
        CMarketTablesLock lock;
        // The lock declared above is held until SetUp returns, so the table is looked up and
        // changed under it. Clearing the date after the build leaves a table that is in the map
        // but undated.
        MarketTable* pHongKong = GetMarketTableMap().Find(0x2000);
        ASSERT_TRUE(pHongKong != NULL);
        pHongKong->m_lDate = 0;
    }
    void TearDown() override { FreeMarketTables(); }

    // Builds a table with one sub-market and one stock. A failed ASSERT leaves only this helper,
    // so SetUp goes on with the failure recorded.
    static void Build(LPCSTR lpszName, WORD wType, long lDate, long lCrc)
    {
        std::string strBlock = MakeMarketBlock(lpszName, wType, lDate, lCrc, { MakeSub("A", wType, 0, 1) },
                                               { MakeStock("S", wType, "000001") });
        ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
    }

    struct Request
    {
        std::vector<BYTE> bytes;
        template <class T> T At(size_t nOffset) const
        {
            T value;
            bytes.at(nOffset + sizeof(T) - 1);   // throws past the end
            // Copying the bytes lets a field be read at an offset that is not aligned for T.
            memcpy(&value, bytes.data() + nOffset, sizeof(T));
            return value;
        }
    };
    static Request Make(int nSizeKind, int nLinkId)
    {
        short nSize = -1;
        // The builder hands over an array that the caller must free with delete[] and reports its
        // length through nSize; the bytes are copied out first.
        BYTE* p = BuildMarketListRequest(0x5151, 7, &nSize, nSizeKind, nLinkId);
        Request r;
        r.bytes.assign(p, p + nSize);
        delete[] p;
        return r;
    }
};

TEST_F(MarketListRequestTest, KnownMarketsSkipBlockTableAndUndatedOnes)
{
    CWordArray types;
    EXPECT_EQ(4, CollectKnownMarketTypes(&types));
    std::vector<WORD> seen(types.GetData(), types.GetData() + types.GetSize());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<WORD>{0x1100, 0x1200, 0x4000, 0x8100}));
    // NULL is accepted when just the count is wanted.
    EXPECT_EQ(4, CollectKnownMarketTypes(NULL));
}

TEST_F(MarketListRequestTest, EntriesForTheLinksMarketClassOnly)
{
    const struct
    {
        const char* what;
        int nSizeKind;
        int nLinkId;
        std::vector<std::pair<WORD, long>> entries;   // in any order
        bool bMarker;
    } cases[] = {
        {"quote link: Shanghai and Shenzhen", 0, 258, {{0x1100, 0x11AA}, {0x1200, 0x12BB}}, true},
        {"futures link", 0, 264, {{0x4000, 0x4CC}}, true},
        {"forex link", 1, 265, {{0x8100, 0x81DD}}, true},
        {"Hong Kong link: its market has no date", 0, 263, {}, true},
        {"information link: no class", 0, 267, {}, true},
        {"bare form", MARKET_LIST_REQUEST_BARE, 258, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Request r = Make(c.nSizeKind, c.nLinkId);
        // Four known markets: count 6, 20 + 6 x 8 bytes, whatever the entries.
        ASSERT_EQ(r.bytes.size(), 68u);
        EXPECT_EQ(r.At<WORD>(0), PACKET_MARKET_INIT);
        EXPECT_EQ(r.At<BYTE>(2), 7);
        EXPECT_EQ(r.At<BYTE>(3), 0);
        EXPECT_EQ(r.At<long>(4), 0x5151);
        EXPECT_EQ(r.At<short>(16), 6);
        EXPECT_EQ(r.At<short>(18), 0);
        // Offset 20 holds the number of entries, apart from the market count at 16. Entries start
        // at 24 and take 8 bytes each: type, a zero word, then the value passed to Build as lCrc.
        // Two entries end at 24 + 2 x 8 = 40, so bytes 40 to 67 must be zero.
        EXPECT_EQ(r.At<short>(20), (short)c.entries.size());
        EXPECT_EQ(r.At<WORD>(22), c.bMarker ? 0x2A09 : 0);
        std::vector<std::pair<WORD, long>> entries;
        for (size_t i = 0; i < c.entries.size(); i++)
        {
            EXPECT_EQ(r.At<WORD>(24 + i * 8 + 2), 0);
            entries.push_back({r.At<WORD>(24 + i * 8), r.At<long>(24 + i * 8 + 4)});
        }
        // What was read is sorted because the order of entries is free; the expected lists above
        // must therefore be written in ascending order.
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, c.entries);
        // The rest stays zero.
        for (size_t i = 24 + c.entries.size() * 8; i < r.bytes.size(); i++)
            ASSERT_EQ(r.bytes[i], 0) << "byte " << i;
    }
}

TEST_F(MarketListRequestTest, NoMarketsGivesCountTwo)
{
    // Drops the tables of SetUp. With no known market the count is 0 + 2 and the size 20 + 2 x 8 =
    // 36, yet the marker is still written.
    FreeMarketTables();
    Request r = Make(0, 258);
    ASSERT_EQ(r.bytes.size(), 36u);
    EXPECT_EQ(r.At<short>(16), 2);
    EXPECT_EQ(r.At<short>(20), 0);
    EXPECT_EQ(r.At<WORD>(22), 0x2A09);
}

} // namespace
