// Block pseudo-stocks: the watch list first as BK0001 with its type and the
// sub-market name, long names cut at 32 bytes, the 10,000th code, a
// non-forced build on block.def's date that only appends, and the display
// names of market types.
#include "base/blocks/BlockTestSupport.h"
#include "base/BlockDefConversion.h"
#include "base/IniFile.h"
#include "market/BlockStocks.h"
#include "market/LongNameStockEntry.h"
#include "market/PimMain.h"
#include "base/StockInfoRecord.h"
#include "market/StockLookup.h"
#include <sys/stat.h>
#include <time.h>

using namespace blocktest;

namespace {

// Builds the block market table from files written into a client folder and checks its order,
// codes, names, date and counts. SetUp puts a new block table in place; the build tests then write
// .blk and definition files, call BuildBlockStocks and read the result through Entry and Code. The
// last test of the file starts the fixture's tests in a child process.
class BlockStocksInClient : public BlockFolderTest
{
protected:
    void SetUp() override
    {
        BlockFolderTest::SetUp();
        if (IsSkipped())
            return;
        RemoveMarketTable(MARKET_TYPE_BLOCK);
        CreateFixedMarketTables();
        m_pTable = FindMarketTable(MARKET_TYPE_BLOCK);
    }
    LongNameStockEntry* Entry(int n) { return dynamic_cast<LongNameStockEntry*>(m_pTable->GetStockAt(n)); }
    std::string Code(int n) { return std::string(Entry(n)->GetCode()); }
    // Turns block.def's modification time, taken as local time, into the yyyymmdd number that the
    // table keeps as its date: tm_year 99, tm_mon 0 and tm_mday 1 give 19990101. block.def has to
    // exist by the time this is called.
    long DefinitionDate()
    {
        struct _stat st;
        _stat((FolderPath() + BLOCKDEF_FILE).c_str(), &st);
        time_t t = st.st_mtime;
        struct tm* p = localtime(&t);
        return (p->tm_year + 1900) * 10000L + (p->tm_mon + 1) * 100L + p->tm_mday;
    }
    MarketTable* m_pTable = NULL;
};

TEST_F(BlockStocksInClient, TheWatchListComesFirstAndTheTableIsTitled)
{
    WriteBytes("半导体.blk", BlockImage({}));
    WriteBytes("银行.blk", BlockImage({}));
    WriteBytes("自选板块.blk", BlockImage({}));
    ASSERT_NE(nullptr, m_pTable);
    EXPECT_EQ(1, BuildBlockStocks(true));
    ASSERT_EQ(3, m_pTable->GetStockCount());
    ASSERT_NE(nullptr, Entry(0));
    EXPECT_EQ("BK0001", Code(0));
    EXPECT_EQ(0x1401, Entry(0)->m_key.wMarketType);
    EXPECT_EQ(CString("自选板块"), Entry(0)->GetName());
    EXPECT_EQ(0, Entry(0)->m_szName[0]);   // the short name stays empty
    // Only the watch list has a fixed place; the other two names are sorted before the comparison,
    // so either may hold BK0002.
    EXPECT_EQ("<半导体><银行>", Sorted({(LPCSTR)Entry(1)->GetName(), (LPCSTR)Entry(2)->GetName()}));
    EXPECT_EQ("BK0003", Code(2));
    EXPECT_EQ(1, m_pTable->m_nSubMarketCount);
    EXPECT_EQ(0x1401, m_pTable->m_subMarkets[0].wMarketType);
    EXPECT_EQ(3, m_pTable->m_subMarkets[0].nStockCount);
    EXPECT_STREQ("热门板块报价表", m_pTable->m_szSubMarketNames[0]);
    // The watch list key is made sure of.
    EXPECT_EQ(CString("-"), ReadIniValue("自定义板块", "自选板块", "", (FolderPath() + BLOCKDEF_USER_FILE).c_str()));
    // Found by code and by name among the block stocks.
    EXPECT_EQ(Entry(2), FindBlockStock("BK0003", TEXT_SEARCH_CODE));
    EXPECT_EQ(Entry(0), FindBlockStock("自选板块", TEXT_SEARCH_NAME));
    // A missing block market gives 0.
    RemoveMarketTable(MARKET_TYPE_BLOCK);
    EXPECT_EQ(0, BuildBlockStocks(true));
}

TEST_F(BlockStocksInClient, LongNamesAreCutAt32BytesOnACharacterBoundary)
{
    std::string strLong = "x" + std::string(20, 'a');
    for (int i = 0; i < 10; i++)
        strLong += "板";   // 21 + 20 bytes
    WriteBytes((strLong + ".blk").c_str(), BlockImage({}));
    ASSERT_EQ(1, BuildBlockStocks(true));
    // One .blk file gives two entries, because the watch list gets its entry even without a file
    // of its own.
    ASSERT_EQ(2, m_pTable->GetStockCount());
    std::string strName = (LPCSTR)Entry(1)->GetName();
    // 32 - 21 leaves 11 bytes, enough for five two-byte characters; a sixth would be split, so the
    // name ends at 31 bytes.
    EXPECT_EQ(strLong.substr(0, 31), strName);   // 21 + 5 whole characters
    LongNameStockEntry probe;
    std::string str40(40, 'b');
    probe.SetLongName(str40.c_str());
    EXPECT_EQ(str40.substr(0, 32), std::string(probe.GetName()));
}

TEST_F(BlockStocksInClient, TheTenThousandthBlockIsBK0000)
{
    for (int i = 1; i < 10001; i++)
        WriteBytes(("b" + std::to_string(i) + ".blk").c_str(), "");
    ASSERT_EQ(1, BuildBlockStocks(true));
    ASSERT_EQ(10001, m_pTable->GetStockCount());
    EXPECT_EQ("BK9999", Code(9998));
    // The code holds the last four digits of the index plus one: index 9999 gives 10000, hence
    // 0000, and index 10000 gives 0001. Codes therefore repeat in a table this large.
    EXPECT_EQ("BK0000", Code(9999));
    EXPECT_EQ("BK0001", Code(10000));
}

TEST_F(BlockStocksInClient, ANonForcedBuildOnTheSameDateOnlyAppendsUserBlocks)
{
    WriteBytes(BLOCKDEF_FILE, "[行业]\r\n银行=\r\n");
    WriteBytes("银行.blk", "");
    ASSERT_EQ(1, BuildBlockStocks(false));
    ASSERT_EQ(2, m_pTable->GetStockCount());
    EXPECT_EQ(DefinitionDate(), m_pTable->m_lDate);
    // The addresses are kept because an appending build must leave the existing entries in place,
    // not replace them with equal ones.
    StockEntry* pFirst = Entry(0);
    StockEntry* pSecond = Entry(1);

    WriteBytes(BLOCKDEF_USER_FILE, "[自定义板块]\r\n自选板块=-\r\n新块=\r\n");
    WriteBytes("另一个.blk", "");   // a block file alone is not appended
    EXPECT_EQ(1, BuildBlockStocks(false));
    // The watch list named in the user file is already in the table, so only 新块 is added: 2 + 1 =
    // 3.
    ASSERT_EQ(3, m_pTable->GetStockCount());
    EXPECT_EQ(pFirst, Entry(0));
    EXPECT_EQ(pSecond, Entry(1));
    EXPECT_EQ(CString("新块"), Entry(2)->GetName());
    EXPECT_EQ("BK0003", Code(2));
    EXPECT_EQ(3, m_pTable->m_subMarkets[0].nStockCount);
    EXPECT_EQ(Entry(2), FindBlockStock("新块", TEXT_SEARCH_NAME));
    EXPECT_EQ(Entry(0), FindBlockStock("BK0001", TEXT_SEARCH_CODE));
    // Nothing new: kept as it is.
    EXPECT_EQ(1, BuildBlockStocks(false));
    EXPECT_EQ(3, m_pTable->GetStockCount());

    // Another date: rebuilt from the block files.
    m_pTable->m_lDate = 19990101;
    EXPECT_EQ(1, BuildBlockStocks(false));
    // 3 again, but from another sum: the watch list, 银行 and 另一个, which now counts because its
    // block file is read.
    EXPECT_EQ(3, m_pTable->GetStockCount());
    EXPECT_EQ(DefinitionDate(), m_pTable->m_lDate);
}

TEST_F(BlockStocksInClient, MarketTypeNames)
{
    // The added market has sub-markets 0 and 1 only, so 0x1101 gets a name from the table while
    // 0x1103 gets none; 0x1301 belongs to a market that was not added. The 0x114x names are fixed
    // texts.
    AddMarket(0x1100, {{0, {"000001"}}, {1, {"600000"}}});
    CPimMain main;
    struct Case { WORD wType; const char* pszName; } cases[] = {
        {0x1140, "所有指数"}, {0x1141, "所有A股"}, {0x1143, "所有债券"}, {0x114A, "所有权证"}, {0x1145, ""},
        {0x1101, "sub"}, {0x1103, ""}, {0x1301, ""},
    };
    for (const Case& c : cases)
    {
        StockInfoRecord record;
        record.key.wMarketType = c.wType;
        EXPECT_EQ(CString(c.pszName), Settings()->GetMarketTypeName(&record)) << std::hex << c.wType;
    }
    EXPECT_EQ(CString(), Settings()->GetMarketTypeName(NULL));
}

} // namespace

TEST(BlockStocks, RunsInAFreshClientFolder)
{
    ClientFolder client;
    EXPECT_CHILD_PASSES(client, "BlockStocksInClient.*");
}
