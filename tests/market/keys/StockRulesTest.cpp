/*
 * Checks the rules that derive hashes, volume units, price decimals, price units and index kinds
 * from a stock's market type and code. The fixture builds Shanghai, Shenzhen and foreign exchange
 * tables in global state before each test, since several rules look at the stock's or sub-market's
 * record before falling back to the type or code. Keys made by a small helper are then passed to
 * the rule functions, and the results are compared with tables of expected numbers. A changed
 * record in the fixture can therefore change the expected result of a rule.
 */
#include "market/MarketTestData.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"
#include <functional>
#include <gtest/gtest.h>

using namespace markettest;

namespace {

// Makes a key from at most six characters of the code. Shorter codes such as "IF01" are padded
// with zero bytes, not blanks; a key that needs blanks has to spell them out, as "2C01  " does.
StockKey Key(WORD wType, LPCSTR lpszCode)
{
    StockKey key;
    key.wMarketType = wType;
    memset(key.szCode, 0, sizeof(key.szCode));
    memcpy(key.szCode, lpszCode, std::min<size_t>(6, strlen(lpszCode)));
    return key;
}

// The ASSERT ends only this helper: a table that fails to build is recorded as a failure, but
// SetUp still goes on to the next one.
void Build(const std::string& strBlock)
{
    ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
}

class StockRulesTest : public testing::Test
{
protected:
    // The two numbers after a sub-market's type are the index of its first stock and its stock
    // count, so they must match the order of the stock list: in Shanghai the indexes take 0 and 1,
    // the A shares 2 and 3, and the B shares start at 4 with none.
    void SetUp() override
    {
        FreeMarketTables();
        // Shanghai: indexes, A shares, B shares; no decimals of their own.
        Build(MakeMarketBlock("上海", 0x1100, 20240105, 1,
                              { MakeSub("指数", 0x1100, 0, 2), MakeSub("A股", 0x1101, 2, 2), MakeSub("B股", 0x1102, 4, 0) },
                              { MakeStock("上证指数", 0x1100, "1A0001"), MakeStock("A股指数", 0x1100, "1A0002"),
                                MakeStock("浦发银行", 0x1101, "600000"), MakeStock("基金金泰", 0x1101, "500001") }));
        // Shenzhen: A shares with two decimals in their record.
        Build(MakeMarketBlock("深圳", 0x1200, 20240105, 2,
                              { MakeSub("指数", 0x1200, 0, 1), MakeSub("A股", 0x1201, 1, 1, 100, 2) },
                              { MakeStock("成份指数", 0x120E, "2A01"), MakeStock("基金开元", 0x1201, "500001") }));
        // Foreign exchange in units of 1/10000.
        Build(MakeMarketBlock("外汇", 0x8100, 20240105, 3, { MakeSub("汇率", 0x8100, 0, 5, 10000) },
                              { MakeStock("A", 0x8100, "FX0000", 123456789), MakeStock("B", 0x8100, "FX1000", 12345678),
                                MakeStock("C", 0x8100, "FX0100", 1234567), MakeStock("D", 0x8100, "FX0010", 123456),
                                MakeStock("E", 0x8100, "FX0001", 50000) }));
    }
    void TearDown() override { FreeMarketTables(); }
};

} // namespace

TEST_F(StockRulesTest, KeyRules)
{
    const StockKey k000001 = Key(0x1101, "000001"), kSz000001 = Key(0x1201, "000001");
    const StockKey k600000 = Key(0x1101, "600000"), kWarrant = Key(0x110A, "580001");
    const StockKey kHk = Key(0x2101, "00001"), kIndex = Key(0x1100, "1A0004"), kSzIndex = Key(0x120E, "2C01  ");
    // The same code in two markets separates the two sources of decimals: the Shanghai record has
    // none, so the code rule gives 3, while the Shenzhen record's own 2 wins.
    const StockKey kSh500 = Key(0x1101, "500001"), kSz500 = Key(0x1201, "500001");
    // Three different values, so that each result shows which field was picked.
    const QuoteVolumeUnits quote = { 5, 7, 9 };
    const StockKey kFut = Key(0x4001, "IF01");

    // Some expected values can be worked out by hand. "abc" gives (97 x 33 + 98) x 33 + 99 =
    // 108966, which leaves 966 modulo 1000. The byte 0x80 is sign-extended to 0xFFFFFF80 =
    // 4294967168 and leaves 168, where an unsigned byte would leave 128. A configured unit of
    // 0x10000 has zero in its low 16 bits, so it counts as not configured and the A share default
    // of 100 applies.
    const struct
    {
        const char* pszWhat;
        std::function<long long()> fn;
        long long nExpected;
    } cases[] = {
        { "hash 000001", [&] { return HashStockCode(&k000001); }, 203890 },
        { "hash ignores the market type", [&] { return HashStockCode(&kSz000001); }, 203890 },
        { "hash 600000", [&] { return HashStockCode(&k600000); }, 16482 },
        { "hash of NULL", [&] { return HashStockCode(NULL); }, 0 },
        { "text hash", [&] { return HashText("abc", 1000); }, 966 },
        { "text hash of a GBK byte is signed", [&] { return HashText("\x80", 1000); }, (long long)(0xFFFFFF80u % 1000) },
        { "volume unit of A shares", [&] { return GetVolumeUnitOfType(0x1101, 0); }, 100 },
        { "configured unit wins", [&] { return GetVolumeUnitOfType(0x1101, 10); }, 10 },
        { "configured unit read as int16", [&] { return GetVolumeUnitOfType(0x1101, 0x10000); }, 100 },
        { "government bonds", [&] { return GetVolumeUnitOfType(0x1103, 0); }, 1 },
        { "exchange index", [&] { return GetVolumeUnitOfType(0x110E, 0); }, 1 },
        { "futures", [&] { return GetVolumeUnitOfType(0x4001, 0); }, 1 },
        { "forex", [&] { return GetVolumeUnitOfType(0x8100, 0); }, 1 },
        { "Shanghai warrants ignore the configured unit", [&] { return GetVolumeUnit(&kWarrant, 50); }, 1 },
        { "Hong Kong", [&] { return GetVolumeUnit(&kHk, 50); }, 1 },
        { "NULL key", [&] { return GetVolumeUnit(NULL, 50); }, 1 },
        { "quote: index field", [&] { return GetVolumeUnitOfQuote(&kIndex, &quote); }, 5 },
        { "quote: stock field", [&] { return GetVolumeUnitOfQuote(&k600000, &quote); }, 7 },
        { "quote: futures field", [&] { return GetVolumeUnitOfQuote(&kFut, &quote); }, 9 },
        { "no quote record", [&] { return GetVolumeUnitOfQuote(&k600000, NULL); }, 100 },
        { "decimals of B shares", [&] { return GetPriceDecimalsOfType(0x1102); }, 3 },
        { "decimals of funds", [&] { return GetPriceDecimalsOfType(0x1104); }, 4 },
        { "decimals of A shares", [&] { return GetPriceDecimalsOfType(0x1101); }, 2 },
        { "decimals of futures", [&] { return GetPriceDecimalsOfType(0x4001); }, 0 },
        { "decimals of 0x5401", [&] { return GetPriceDecimalsOfType(0x5401); }, 3 },
        { "decimals of 0x5402", [&] { return GetPriceDecimalsOfType(0x5402); }, 4 },
        { "decimals of other overseas", [&] { return GetPriceDecimalsOfType(0x5100); }, 2 },
        { "decimals of Hong Kong", [&] { return GetPriceDecimalsOfType(0x2101); }, 3 },
        { "code rule: 500", [&] { return GetPriceDecimals(&kSh500); }, 3 },
        { "record decimals beat the code rule", [&] { return GetPriceDecimals(&kSz500); }, 2 },
        { "NULL key decimals", [&] { return GetPriceDecimals(NULL); }, 2 },
        { "price unit from the record", [&] { return GetPriceUnit(&k600000); }, 100 },
        { "price unit without a table", [&] { return GetPriceUnitOfType(0x5101); }, 1 },
        { "index kind 2a01 with blanks", [&] { return IndexKindOfCode("2a01  "); }, 27 },
        { "index kind 1a0001", [&] { return IndexKindOfCode("1a0001"); }, 18 },
        { "no index kind", [&] { return IndexKindOfCode("1A0004"); }, -1 },
        { "another index", [&] { return GetIndexKind(&kIndex); }, 40 },
        { "Shenzhen index kind", [&] { return GetIndexKind(&kSzIndex); }, 25 },
        { "an A share", [&] { return GetIndexKind(&k600000); }, 96 },
        { "index stock of kind 18", [&] { return FindIndexStock(18) == FindStock("1A0001", 0x1100, 1, FALSE); }, 1 },
        { "index stock of kind 35", [&] { return FindIndexStock(35) == NULL; }, 1 },
        { "NULL index stock when absent", [&] { return FindIndexStock(19) != NULL; }, 1 },
        { "command base of futures", [&] { return GetSubMarketCommandBase(0x4001); }, 26576 },
    };
    // The lambdas hold references to the keys above, so they have to run inside this test. EXPECT
    // lets the remaining rows run after a failure.
    for (const auto& c : cases)
        EXPECT_EQ(c.nExpected, c.fn()) << c.pszWhat;

    // The outputs start with other values to show that a failed lookup overwrites them, with
    // 0xFFFF and an empty string. Kind 25 gives back type 0x1200 although the key that produced it
    // above has 0x120E, and the code comes padded with blanks to six characters.
    WORD wType = 0;
    CString strCode = "x";
    EXPECT_FALSE(GetIndexCodeOfKind(35, wType, strCode));
    EXPECT_EQ(0xFFFF, wType);
    EXPECT_TRUE(strCode.IsEmpty());
    EXPECT_TRUE(GetIndexCodeOfKind(25, wType, strCode));
    EXPECT_EQ(0x1200, wType);
    EXPECT_STREQ("2C01  ", strCode);
}

TEST_F(StockRulesTest, ForeignExchangeDecimalsFollowTheReferencePrice)
{
    // The reference prices of the fixture are divided by the unit 10000, and the size of the whole
    // part decides: 123456789 gives 12345 and no decimals, 12345678 gives 1234 and one, 1234567
    // gives 123 and two, 123456 gives 12 and three, 50000 gives 5 and four.
    const struct
    {
        const char* pszCode;
        short nDecimals;
    } cases[] = {
        { "FX0000", 0 }, // 12345 units: above 9999
        { "FX1000", 1 },
        { "FX0100", 2 },
        { "FX0010", 3 },
        { "FX0001", 4 },
    };
    for (const auto& c : cases)
    {
        // The lookup by key and the one by table entry must agree for each pair.
        StockKey key = Key(0x8100, c.pszCode);
        EXPECT_EQ(c.nDecimals, GetPriceDecimals(&key)) << c.pszCode;
        EXPECT_EQ(c.nDecimals, GetPriceDecimalsOfEntry(FindStockByKey(&key, FALSE))) << c.pszCode;
    }
    // An unknown pair falls to the default entry (an A share): 2 decimals.
    StockKey unknown = Key(0x8100, "XXXXXX");
    EXPECT_EQ(2, GetPriceDecimals(&unknown));
}
