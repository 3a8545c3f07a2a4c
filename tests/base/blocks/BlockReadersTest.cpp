// The block file readers of the local data and the formula source: keys,
// stocks, names and codes; a file of the old format converted on the spot
// (no code lost), short and foreign files read as nothing and left alone,
// unknown keys passed over; the blocks holding a security by category or
// over the folder's block files.
#include "base/blocks/BlockTestSupport.h"
#include "base/BlockDefConversion.h"
#include "base/GlobalBlock.h"
#include "base/StockEntry.h"
#include "market/BlockFileReaders.h"

using namespace blocktest;

namespace {

// An old block file: the 16-bit 165, two bytes, then the 12-byte records.
std::string OldImage(const std::vector<StockKey>& keys)
{
    std::string str("\xA5\0\x12\x34", 4);
    for (const StockKey& key : keys)
        str += KeyBytes(key) + std::string("\x01\x02\x03\x04", 4);
    return str;
}

class BlockReadersInClient : public BlockFolderTest
{
protected:
    void SetUp() override
    {
        BlockFolderTest::SetUp();
        if (IsSkipped())
            return;
        AddMarket(0x1100, {{1, {"600000", "600001", "600002"}}});
        AddMarket(0x1200, {{1, {"000002"}}});
    }
    static std::vector<std::string> Codes(const CPtrArray& stocks)
    {
        std::vector<std::string> codes;
        for (INT_PTR i = 0; i < stocks.GetSize(); i++)
            codes.push_back((LPCSTR)((StockEntry*)stocks[i])->GetCode());
        return codes;
    }
};

TEST_F(BlockReadersInClient, ShortForeignAndOddFilesReadAsNothingAndStayAsTheyAre)
{
    struct Case
    {
        const char* pszWhat;
        std::string strBytes;
    } cases[] = {
        {"the magic alone", BlockImage({})},
        {"two bytes", std::string("\x78\x03", 2)},
        {"an empty file", ""},
        {"another first number", BlockImage({Key(0x1101, "600000")}, 777)},
        {"165 in the high half only", BlockImage({Key(0x1101, "600000")}, 165 << 16)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        WriteBytes("x.blk", c.strBytes);
        CPtrArray stocks;
        EXPECT_EQ(0, ReadBlockStocks(&stocks, "x"));
        EXPECT_EQ(0, stocks.GetSize());
        const StockKey key = Key(0x1101, "600000");
        EXPECT_EQ(0, ReadBlockStocksEx(NULL, "x", TRUE, &key, NULL, NULL));
        GlobalBlock block;
        EXPECT_EQ(0, ReadBlockKeys(block, "x"));
        EXPECT_EQ(c.strBytes, ReadBytes("x.blk"));
    }
    CPtrArray stocks;
    EXPECT_EQ(0, ReadBlockStocks(&stocks, "missing"));
}

TEST_F(BlockReadersInClient, AnOldFileBecomesCurrentAndKeepsAnUnknownCode)
{
    // 600000 under another market type in the old record: found by its code.
    WriteBytes("old.blk", OldImage({Key(0x1000, "600000"), Key(0x1101, "999999")}));
    GlobalBlock block;
    EXPECT_EQ(0, ReadBlockKeys(block, "old"));       // keys only: never converted
    CPtrArray stocks;
    EXPECT_EQ(1, ReadBlockStocks(&stocks, "old"));
    EXPECT_EQ(std::vector<std::string>{"600000"}, Codes(stocks));
    EXPECT_EQ(BlockImage({Key(0x1101, "600000"), Key(0x1101, "999999")}), ReadBytes("old.blk"));
    EXPECT_FALSE(Exists("old.blk.tmp"));
    // Now current: the keys reader sees both keys.
    EXPECT_EQ(2, ReadBlockKeys(block, "old"));
    ASSERT_NE(nullptr, block.GetData());
    EXPECT_EQ(KeyBytes(Key(0x1101, "999999")), std::string((const char*)block.GetData() + 8, 8));
}

// The readers' steps over bytes in memory (what the fuzzer feeds) give the
// stocks that the readers give for the same bytes in the block folder.
TEST_F(BlockReadersInClient, StepsInMemoryAgreeWithTheFileReaders)
{
    struct Case
    {
        const char* pszWhat;
        std::string strBytes;
        bool bRead;
        bool bOld;
        size_t nKeys;
    } cases[] = {
        {"current", BlockImage({Key(0x1201, "000002"), Key(0x1101, "777777"), Key(0x1101, "600001")}), true, false, 3},
        {"current, a key twice", BlockImage({Key(0x1101, "600001"), Key(0x1101, "600001")}), true, false, 2},
        {"the magic alone", BlockImage({}), true, false, 0},
        {"old, a code twice", OldImage({Key(0x1000, "600000"), Key(0x1101, "999999"), Key(0x1200, "600000")}), true,
         true, 2},
        {"two bytes", std::string("\x78\x03", 2), false, false, 0},
        {"an empty file", "", false, false, 0},
        {"another first number", BlockImage({Key(0x1101, "600000")}, 777), false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        std::vector<StockKey> keys;
        bool bOld = !c.bOld;
        EXPECT_EQ(c.bRead, BlockKeysForStocks((const BYTE*)c.strBytes.data(), c.strBytes.size(), keys, &bOld));
        EXPECT_EQ(c.bOld, bOld);
        EXPECT_EQ(c.nKeys, keys.size());
        CPtrArray inMemory, fromFile;
        const int nInMemory = ListBlockStocks(keys, &inMemory, FALSE, NULL, NULL, NULL);
        WriteBytes("m.blk", c.strBytes);
        EXPECT_EQ(ReadBlockStocks(&fromFile, "m"), nInMemory);
        EXPECT_EQ(Codes(fromFile), Codes(inMemory));
    }
}

TEST_F(BlockReadersInClient, StocksNamesAndCodesInFileOrderWithoutUnknownKeys)
{
    WriteBytes("甲.blk", BlockImage({Key(0x1201, "000002"), Key(0x1101, "777777"), Key(0x1101, "600001")}));
    CPtrArray stocks;
    CStringArray names, codes;
    EXPECT_EQ(2, ReadBlockStocksEx(&stocks, " 甲 ", FALSE, NULL, &names, &codes));
    EXPECT_EQ((std::vector<std::string>{"000002", "600001"}), Codes(stocks));
    EXPECT_EQ((std::vector<std::string>{"N000002", "N600001"}), Names(names));
    EXPECT_EQ((std::vector<std::string>{"000002", "600001"}), Names(codes));
    // Appended to what the array holds.
    EXPECT_EQ(2, ReadBlockStocks(&stocks, "甲"));
    EXPECT_EQ(4, stocks.GetSize());
    EXPECT_EQ(2, ReadBlockStocks(NULL, "甲"));
    // Find mode compares all 8 bytes, unknown keys too.
    const StockKey unknown = Key(0x1101, "777777"), other = Key(0x1201, "600001");
    EXPECT_EQ(1, ReadBlockStocksEx(NULL, "甲", TRUE, &unknown, NULL, NULL));
    EXPECT_EQ(0, ReadBlockStocksEx(NULL, "甲", TRUE, &other, NULL, NULL));
    GlobalBlock block;
    EXPECT_EQ(3, ReadBlockKeys(block, "甲"));
    // Names that would leave the folder read nothing.
    for (const char* psz : {"..\\甲", "a:b", "", "  "})
        EXPECT_EQ(0, ReadBlockStocks(&stocks, psz)) << psz;
}

TEST_F(BlockReadersInClient, BlocksHoldingASecurityByFolderAndByCategory)
{
    const StockKey key = Key(0x1101, "600000");
    WriteBytes("a.blk", BlockImage({key}));
    WriteBytes("b.BLK", BlockImage({Key(0x1101, "600001"), key}));
    WriteBytes("条件选股.blk", BlockImage({key}));
    WriteBytes("c.old.blk", BlockImage({key}));
    WriteBytes("a.txt", BlockImage({key}));
    WriteBytes("d.blk", BlockImage({Key(0x1101, "600002")}));
    CreateDirectoryA((FolderPath() + "x.blk").c_str(), NULL);
    CStringArray names;
    names.Add("before");
    EXPECT_EQ(3, FindBlocksContainingStock(key, names, NULL));
    EXPECT_EQ("<a><b>", Sorted(Names(names, 1)));

    WriteBytes(BLOCKDEF_FILE, "[行业]\r\nd=\r\nb=\r\n[概念]\r\na=\r\n");
    WriteBytes(BLOCKDEF_USER_FILE, "[行业]\r\na=\r\n..\\a=\r\n");
    CStringArray byCategory;
    EXPECT_EQ(2, FindBlocksContainingStock(key, byCategory, "行业"));
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), Names(byCategory));

    // The first block's stocks, in a kept array.
    CPtrArray* pFirst = GetFirstBlockStocksContaining("行业", &key);
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ((std::vector<std::string>{"600001", "600000"}), Codes(*pFirst));
    const StockKey nowhere = Key(0x1201, "000002");
    EXPECT_EQ(nullptr, GetFirstBlockStocksContaining("行业", &nowhere));
    EXPECT_EQ(nullptr, GetFirstBlockStocksContaining("行业", NULL));
    EXPECT_EQ(pFirst, GetFirstBlockStocksContaining("概念", &key));
    EXPECT_EQ((std::vector<std::string>{"600000"}), Codes(*pFirst));
}

} // namespace

TEST(BlockReaders, RunsInAFreshClientFolder)
{
    ClientFolder client;
    EXPECT_CHILD_PASSES(client, "BlockReadersInClient.*");
}
