/*
 * Builds two small market tables in memory and checks what the lookup code answers about them:
 * stock searches, pinyin initials, steps through a sub-market, trading-minute conversions and
 * command ids. The pinyin table is loaded once for the suite, before a market table is built,
 * because the builder stores the initials in the entries. The market tables are shared by the
 * whole program, so they are freed and built anew around each LookupTest case. The two tests at
 * the end work on index containers of their own and need none of that state.
 */
#include "market/IndexHashTable.h"
#include "market/MarketTestData.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"
#include "market/TextIndexTable.h"
#include "market/TradingTime.h"
#include <gtest/gtest.h>

using namespace markettest;

namespace {

// ASSERT_EQ leaves only this helper, so after a refused block SetUp still goes on to the next one.
void Build(const std::string& strBlock)
{
    ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
}

// Shanghai and Shenzhen tables with a pinyin table in which 行 reads H or X
// and 长 reads C or Z.
class LookupTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CString strPath = WritePinyinFile({ { 'A', "安" },
                                            { 'C', "长" },
                                            { 'D', "电" },
                                            { 'F', "发" },
                                            { 'H', "行,华" },
                                            { 'J', "江" },
                                            { 'K', "科" },
                                            { 'L', "力" },
                                            { 'P', "浦,平" },
                                            { 'W', "万" },
                                            { 'X', "行" },
                                            { 'Y', "银" },
                                            { 'Z', "长" } });
        ASSERT_TRUE(LoadPinyinTableFrom(strPath));
        DeleteFileA(strPath);
    }
    static void TearDownTestSuite() { FreePinyinMap(); }

    void SetUp() override
    {
        FreeMarketTables();
        // The last two numbers of MakeSub are the first index and the count. They must match the
        // stock list: 0x1101 starts at 1 with 3 entries, so it covers indexes 1 to 3, and the fund
        // at index 4 belongs to 0x1104. The two records without a name hold no stocks and are
        // there for the count and command id checks.
        Build(MakeMarketBlock("上海", 0x1100, 20240105, 1,
                              { MakeSub("指数", 0x1100, 0, 1), MakeSub("A股", 0x1101, 1, 3), MakeSub("", 0x1102, 4, 0),
                                MakeSub("", 0x1103, 4, 0), MakeSub("基金", 0x1104, 4, 1) },
                              { MakeStock("上证指数", 0x1100, "1A0001"), MakeStock("浦发银行", 0x1101, "600000"),
                                MakeStock("ST万科", 0x1101, "600001"), MakeStock("长江电力", 0x1101, "600900"),
                                MakeStock("长行", 0x1104, "500001") }));
        // One code is shorter than six characters and one is filled up with blanks, so that the
        // search cases can tell the two forms apart.
        Build(MakeMarketBlock("深圳", 0x1200, 20240105, 2, { MakeSub("指数", 0x1200, 0, 2), MakeSub("A股", 0x1201, 2, 1) },
                              { MakeStock("成份指数", 0x1200, "2A01"), MakeStock("深证综指", 0x1200, "2A02  "),
                                MakeStock("平安银行", 0x1201, "000001") }));
    }
    void TearDown() override { FreeMarketTables(); }

    // Gives a readable text for a missing entry, so that a failed search shows up as a text
    // mismatch and not as a crash.
    static CString CodeOf(const StockEntry* pEntry) { return pEntry != NULL ? pEntry->GetCode() : CString("(null)"); }
};

} // namespace

TEST_F(LookupTest, FindsByCodeNameAndPinyin)
{
    const struct
    {
        const char* pszText;
        WORD wType;
        int nFlags;
        const char* pszCode; // NULL: not found
    } cases[] = {
        { "600000", 0, TEXT_SEARCH_CODE, "600000" },
        { "1a0001", 0, TEXT_SEARCH_CODE, "1A0001" },        // upper-case form
        { "1A0001", 0x1101, TEXT_SEARCH_CODE, "1A0001" },   // the kind does not matter
        { "600000", 0x1200, TEXT_SEARCH_CODE, NULL },        // another market
        { "2A01  ", 0x1200, TEXT_SEARCH_CODE, "2A01" },      // NUL-padded code, blank-padded text
        { "2a01", 0, TEXT_SEARCH_CODE, "2A01" },
        { "2A02", 0, TEXT_SEARCH_CODE, NULL },               // stored with trailing blanks
        { "2A02  ", 0, TEXT_SEARCH_CODE, NULL },
        { "60000012", 0, TEXT_SEARCH_CODE, "600000" },       // cut to six characters
        { "浦发银行", 0, TEXT_SEARCH_NAME, "600000" },
        { "ST万科", 0, TEXT_SEARCH_NAME, "600001" },
        { "wk", 0, TEXT_SEARCH_PINYIN, "600001" },            // ST is no pinyin
        { "WK", 0, TEXT_SEARCH_CODE | TEXT_SEARCH_PINYIN, "600001" },
        { "PFYH", 0, TEXT_SEARCH_PINYIN, NULL },             // 行 of two readings: an 8-letter key
        { "", 0, TEXT_SEARCH_CODE, NULL },
        { "600000", 0, 0, NULL },                            // no index chosen
    };
    for (const auto& c : cases)
    {
        // FALSE turns the default entry off, so a miss comes back as NULL.
        StockEntry* pEntry = FindStock(c.pszText, c.wType, c.nFlags, FALSE);
        if (c.pszCode == NULL)
        {
            EXPECT_EQ(NULL, pEntry) << c.pszText << " found " << CodeOf(pEntry);
        }
        else
        {
            EXPECT_STREQ(c.pszCode, CodeOf(pEntry)) << c.pszText;
        }
    }

    // The key's own table whatever the key's kind; the default entry for an
    // unknown code unless flag 0x10 says no.
    StockKey key = { 0x1105, { '6', '0', '0', '0', '0', '0' } };
    // The Shanghai table has no sub-market 0x1105, yet the key finds its stock at index 1, behind
    // the index entry at 0.
    EXPECT_STREQ("600000", CodeOf(FindStockByKey(&key, FALSE)));
    EXPECT_EQ(1, GetStockIndexOfKey(&key));
    StockEntry* pDefault = FindStock("999999", 0, TEXT_SEARCH_CODE, TRUE);
    ASSERT_EQ(GetDefaultStockEntry(), pDefault);
    // The default is an entry apart from the fixture's stocks: the only 000001 built above is of
    // kind 0x1201.
    EXPECT_EQ(0x1101, pDefault->m_key.wMarketType);
    EXPECT_STREQ("000001", pDefault->GetCode());
    // The flag wins over the TRUE in the last argument.
    EXPECT_EQ(NULL, FindStock("999999", 0, TEXT_SEARCH_CODE | TEXT_SEARCH_NO_DEFAULT, TRUE));
    EXPECT_EQ(GetDefaultStockEntry(), FindStockByKey(NULL, TRUE));
    EXPECT_EQ(-1, GetStockIndexOfKey(NULL));
    // There is no table for 0x4000 here, so the hit shows that the search goes on to the other
    // markets.
    EXPECT_STREQ("600900", CodeOf(FindStockAnyMarket("长江电力", 0x4000, TEXT_SEARCH_NAME)));
    EXPECT_EQ(NULL, FindBlockStock("600900", TEXT_SEARCH_CODE));
}

TEST_F(LookupTest, PinyinInitialsOfCharactersWithSeveralReadings)
{
    // Returns all 16 bytes, NULs included, because the place of each variant matters. The buffer
    // starts uninitialised, so the expected zeros also prove that the unused rest is cleared.
    auto initials = [](const char* pszName) {
        char buf[16];
        MakePinyinInitials(pszName, buf, 16);
        return std::string(buf, 16);
    };
    // Each variant takes four bytes: four letters run straight on into the next variant (CJDL,
    // ZJDL), while two letters are followed by two NULs. Expected texts with NULs inside need an
    // explicit length, or std::string would stop at the first one.
    const struct
    {
        const char* pszName;
        std::string strInitials;
    } cases[] = {
        { "万科", std::string("WK") + std::string(14, '\0') },
        { "ST万科", std::string("WK") + std::string(14, '\0') },
        { "长江电力", std::string("CJDLZJDL") + std::string(8, '\0') },
        { "平安银行", std::string("PAYHPAYX") + std::string(8, '\0') },
        // Two characters of two readings: all four variants.
        { "长行", std::string("CH\0\0ZX\0\0CX\0\0ZH\0\0", 16) },
        { "", std::string(16, '\0') },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.strInitials, initials(c.pszName)) << c.pszName;

    CStringArray readings;
    LPCSTR p = "行x";
    // A running total over the calls, not the size of the last character: 2 after the double-byte
    // character, 3 after the x. The x has no reading, and the empty array shows that the readings
    // of the call before are dropped.
    int nBytes = 0;
    NextCharReadings(p, nBytes, readings);
    ASSERT_EQ(2, readings.GetSize());
    EXPECT_STREQ("H", readings[0]);
    EXPECT_STREQ("X", readings[1]);
    EXPECT_EQ(2, nBytes);
    NextCharReadings(p, nBytes, readings);
    EXPECT_EQ(0, readings.GetSize());
    EXPECT_EQ(3, nBytes);

    // The builder stored the same initials in the entry.
    StockEntry* pEntry = FindStock("600900", 0, TEXT_SEARCH_CODE, FALSE);
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(std::string("CJDLZJDL"), std::string(pEntry->GetPinyinInitials()));
}

TEST_F(LookupTest, StepsThroughASubMarketWithWrapping)
{
    // Sub-market 0x1101 covers indexes 1 to 3, so the step after 600900 at 3 wraps to 600000 at 1
    // and the step before 600000 wraps the other way. With a single entry wrapping would lead back
    // to the start, and the answer is NULL.
    EXPECT_STREQ("600001", CodeOf(NextStockInSubMarket("600000", 0x1101, TEXT_SEARCH_CODE)));
    EXPECT_STREQ("600000", CodeOf(NextStockInSubMarket("600900", 0x1101, TEXT_SEARCH_CODE)));
    EXPECT_STREQ("600900", CodeOf(PrevStockInSubMarket("600000", 0x1101, TEXT_SEARCH_CODE)));
    EXPECT_EQ(NULL, NextStockInSubMarket("500001", 0x1104, TEXT_SEARCH_CODE)); // one entry
    EXPECT_EQ(NULL, NextStockInSubMarket("999999", 0x1101, TEXT_SEARCH_CODE));

    EXPECT_EQ(5, GetSubMarketStockCount(0x110F)); // beyond the count: all
    // Record 2 has a count of 0 of its own; the 1 is the count of the fund record at the end.
    EXPECT_EQ(1, GetSubMarketStockCount(0x1102)); // no name: the last record's
    EXPECT_EQ(3, GetSubMarketStockCount(0x1101));
    EXPECT_EQ(4, GetFirstStockIndex(0x1102));
    EXPECT_EQ(0, GetSubMarketStockCount(0x5101)); // no table
}

TEST_F(LookupTest, TradingTimeConversions)
{
    // Clock values here are minutes since midnight. The expected values describe two sessions, 570
    // to 690 (9:30 to 11:30) and 780 to 900 (13:00 to 15:00). So 800 gives 120 + (800 - 780) =
    // 140, a time in the break stays at 120, and times outside the day are held at 0 or 240.
    const struct
    {
        short nClock;
        short nMinute;
    } toMinute[] = { { 570, 0 }, { 500, 0 }, { 600, 30 }, { 690, 120 }, { 700, 120 }, { 800, 140 }, { 900, 240 }, { 901, 240 } };
    for (const auto& c : toMinute)
        EXPECT_EQ(c.nMinute, TimeToMinute(0x1101, c.nClock)) << c.nClock;

    // The way back: offset 150 is 30 minutes into the afternoon, 780 + 30 = 810. Offset 120
    // belongs to both sessions and answers the morning's end, 690, not 780.
    const struct
    {
        short nOffset;
        short nClock;
    } toClock[] = { { 0, 570 }, { 120, 690 }, { 150, 810 }, { 240, 900 }, { 500, 900 } };
    for (const auto& c : toClock)
        EXPECT_EQ(c.nClock, MinuteToClockTime(0x1101, c.nOffset, NULL)) << c.nOffset;

    // This function takes the clock as hours and minutes in decimal, so 1330 is 13:30. A time in
    // the break gives 0 here, where TimeToMinute gives 120.
    EXPECT_EQ(30, MinuteOffsetOfClock(0x1101, 1000));
    EXPECT_EQ(150, MinuteOffsetOfClock(0x1101, 1330));
    EXPECT_EQ(0, MinuteOffsetOfClock(0x1101, 1200));
    // 240 trading minutes have 241 points, as both ends count.
    EXPECT_EQ(241, GetTrendPointCount(0x1101));
    EXPECT_EQ(120, GetElapsedMinutes(0x1101));
    EXPECT_EQ(0, GetTrendPointCount(0x5101));

    CTime time;
    // The date comes from the table's 20240105. With TRUE the answer lies five minutes after the
    // offset: 235 alone would be 14:55. With FALSE offset 150 gives 13:30 itself, and an offset
    // past 240 is refused.
    ASSERT_EQ(1, GetTimeOfMinute(time, 0x1101, 240 - 5, TRUE));
    EXPECT_EQ(CTime(2024, 1, 5, 15, 0, 0), time);
    ASSERT_EQ(1, GetTimeOfMinute(time, 0x1101, 150, FALSE));
    EXPECT_EQ(CTime(2024, 1, 5, 13, 30, 0), time);
    EXPECT_EQ(0, GetTimeOfMinute(time, 0x1101, 300, FALSE));
    EXPECT_EQ(0, GetTimeOfMinute(time, 0x5101, 10, TRUE));
    // Year, month and day are each out of range and are replaced by the current year, 1 and 1; the
    // time of day is kept.
    EXPECT_EQ(CTime(CTime::GetCurrentTime().GetYear(), 1, 1, 9, 30, 0), MakeClampedTime(1900, 13, 0, 9, 30, 0));
}

TEST_F(LookupTest, SubMarketCommandIdsFollowTheMapOrder)
{
    {
        CMarketTablesLock lock;
        // The test does not delete the table: once added it stays in use after this block, and the
        // refused second add leaves it intact.
        MarketTable* pBlocks = new MarketTable;
        pBlocks->m_wMarketType = 0x1400;
        pBlocks->m_nSubMarketCount = 1;
        strcpy(pBlocks->m_szSubMarketNames[0], "板块");
        ASSERT_EQ(1, AddMarketTable(pBlocks));
        EXPECT_EQ(0, AddMarketTable(pBlocks)); // a table of that type exists
    }
    // Runs after the block above has released the lock. The buckets follow from the type shifted
    // right by four, modulo 17: 0x110 is 272 and gives 0, 0x140 is 320 and gives 14, 0x120 is 288
    // and gives 16. Ids then count up over the named records: three for 0x1100, one for 0x1400,
    // two for 0x1200.
    AssignSubMarketCommandIds(0x1000);
    // 0x1100 (bucket 0), then 0x1400 (bucket 14), then 0x1200 (bucket 16).
    EXPECT_EQ(26637, GetSubMarketCommandId(0x1100, 0));
    EXPECT_EQ(26638, GetSubMarketCommandId(0x1100, 1));
    EXPECT_EQ(26639, GetSubMarketCommandId(0x1100, 4)); // the record without name is skipped
    EXPECT_EQ(26640, GetMarketTableOfType(0x1400)->m_lCommandIds[0]);
    EXPECT_EQ(26641, GetSubMarketCommandId(0x1200, 0));
    EXPECT_EQ(0x1201, GetSubMarketOfCommand(26642));

    AddAllKindGroups();
    EXPECT_EQ(26637 + 71, GetSubMarketCommandId(0x1100, 0x41));
    EXPECT_EQ(0x1141, GetSubMarketOfCommand(26637 + 71));
    EXPECT_STREQ("所有基金 ", GetMarketTableOfType(0x1100)->m_szSubMarketNames[34]);

    CPtrArray tables;
    // Unlike the command ids, this list is sorted by type, so 0x1400 comes last and not second.
    EXPECT_EQ(3, GetMarketTablesOfClass(0x1000, tables));
    EXPECT_EQ(0x1100, static_cast<MarketTable*>(tables[0])->m_wMarketType);
    EXPECT_EQ(0x1400, static_cast<MarketTable*>(tables[2])->m_wMarketType);
    CDWordArray types;
    types.Add(0x1300); // an ascending array given stays ascending
    // The result counts the whole array, including the 0x1300 that was there before and has no
    // table.
    ASSERT_EQ(4, GetMarketTypesOfClass(0x1000, types));
    EXPECT_EQ(0x1100u, types[0]);
    EXPECT_EQ(0x1200u, types[1]);
    EXPECT_EQ(0x1300u, types[2]);
    EXPECT_EQ(0x1400u, types[3]);
    EXPECT_EQ(-1, GetSubMarketOfCommand(1));
    // Five Shanghai and three Shenzhen stocks; the table added above holds none.
    EXPECT_EQ(8, GetStocksOfClass(NULL, 0x1000));
}

TEST(IndexTablesTest, TextIndexKeepsTheFirstValueAndNeedsCreate)
{
    CTextIndexTable index(TRUE);
    int nValue1 = 1, nValue2 = 2;
    EXPECT_EQ(0, index.Add("600000", &nValue1)); // no map yet
    ASSERT_EQ(1, index.Create(16));
    EXPECT_EQ(1, index.Add("600000", &nValue1));
    EXPECT_EQ(0, index.Add("600000", &nValue2));
    EXPECT_EQ(&nValue1, index.Lookup("600000"));
    // The six characters fill the code field and leave no terminator, so the lookup has to take
    // the code by its length.
    StockKey key = { 0x1101, { '6', '0', '0', '0', '0', '0' } };
    EXPECT_EQ(&nValue1, index.LookupByKey(&key));
    EXPECT_EQ(1, index.Remove(CString("600000")));
    EXPECT_EQ(NULL, index.Lookup("600000"));
    // Drops the map as well as the entries, which is why Add is refused again as it was before
    // Create.
    index.RemoveAll();
    EXPECT_EQ(0, index.Add("600000", &nValue1));
}

TEST(IndexTablesTest, DirectMappedSlotsRefuseCollisionsAndOutOfRangeKeys)
{
    CIndexHashTable table;
    EXPECT_EQ(0, table.Create(0));
    ASSERT_EQ(1, table.Create(100000));
    int nValue = 7, nOther = 8;
    EXPECT_EQ(1, table.SetAt(5, &nValue));
    EXPECT_EQ(0, table.SetAt(5, &nOther));
    ASSERT_NE(nullptr, table.GetAt(5));
    EXPECT_EQ(7, *table.GetAt(5));
    // Create(100000) gives slots 0 to 99999, so the size itself is already out of range.
    EXPECT_EQ(0, table.SetAt(100000, &nValue));
    EXPECT_EQ(nullptr, table.GetAt(-1));

    StockKey key = { 0x1101, { '0', '0', '0', '0', '0', '1' } }; // hash 203890
    // A hash beyond the size is refused and not folded back into the range; the larger table below
    // has room for it.
    EXPECT_EQ(0, table.SetAtKey(&key, &nValue));
    EXPECT_EQ(nullptr, table.GetAtKey(&key));
    ASSERT_EQ(1, table.Create(999999));
    EXPECT_EQ(1, table.SetAtKey(&key, &nValue));
    ASSERT_NE(nullptr, table.GetAtKey(&key));
    EXPECT_EQ(7, *table.GetAt(203890));
    EXPECT_EQ(1, table.SetAtText("abc", &nOther));
    EXPECT_EQ(8, *table.GetAtText("abc"));
}
