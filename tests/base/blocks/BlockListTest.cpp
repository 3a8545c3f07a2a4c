// Block files and lists: the lists by kind over a folder with mixed-case
// names, special blocks, a non-block file, a folder named like a block and a
// name with two dots; find by name in any case; key counts; a bad magic.
#include "base/blocks/BlockTestSupport.h"
#include "base/BlockDefConversion.h"
#include "base/IniFile.h"
#include "base/StockEntry.h"

using namespace blocktest;

namespace {

// Each test starts from an emptied Block folder, since the inherited SetUp clears it, and writes
// the files it needs before calling the settings object. SetUp skips the test outside a client
// child process, so the real run is the one started by the TEST at the end of the file.
class BlockListInClient : public BlockFolderTest
{
protected:
    // Seven entries, of which a file listing yields three: 自选板块, A and b. The others are 条件选股, a
    // .txt file, a name with a second dot and a folder whose name ends in .blk.
    void MakeFolder()
    {
        WriteBytes("A.blk", BlockImage({}));
        WriteBytes("b.BLK", BlockImage({}));
        WriteBytes("条件选股.blk", BlockImage({}));
        WriteBytes("自选板块.blk", BlockImage({}));
        WriteBytes("notes.txt", "text");
        WriteBytes("C.old.blk", BlockImage({}));
        CreateDirectoryA((FolderPath() + "x.blk").c_str(), NULL);
    }
};

TEST_F(BlockListInClient, BlockFilesAreListedByKindWithTheWatchListFirst)
{
    MakeFolder();
    CStringArray arrNames;
    EXPECT_EQ(3, Settings()->GetBlockList(BLOCKLIST_FILES, &arrNames, NULL));
    ASSERT_EQ(3, arrNames.GetSize());
    EXPECT_STREQ("自选板块", arrNames[0]);
    // The folder search decides the order of the rest.
    EXPECT_EQ("<A><b>", Sorted(Names(arrNames, 1)));
    // Names are appended to what the array holds.
    EXPECT_EQ(6, Settings()->GetBlockList(BLOCKLIST_FILES, &arrNames, NULL));
    // Without an array to fill the result is 0, although the folder still holds three listable
    // blocks, so this call cannot be used to count them.
    EXPECT_EQ(0, Settings()->GetBlockList(BLOCKLIST_FILES, NULL, NULL));
}

TEST_F(BlockListInClient, FindByNameIgnoresCaseAndPrecedesTheExclusions)
{
    MakeFolder();
    // 条件选股 is found here although the listing leaves it out. The folder x and the two-dot file
    // give 0, the latter under both C and C.old.
    struct Case { const char* pszFind; int nResult; } cases[] = {
        {"a", 1}, {"B", 1}, {"自选板块", 1}, {"条件选股", 1}, {"x", 0}, {"notes", 0}, {"C", 0}, {"C.old", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nResult, Settings()->GetBlockList(BLOCKLIST_FILES, NULL, NULL, c.pszFind)) << c.pszFind;
}

TEST_F(BlockListInClient, UserAndSystemListsFollowTheDefinitionFiles)
{
    // Only the keys under [自定义板块] count as user blocks, so 别的 is left out. The value after the
    // equals sign, "-" or nothing, makes no difference.
    WriteBytes(BLOCKDEF_USER_FILE, "[自定义板块]\r\n自选板块=-\r\n我的=\r\n科技=\r\n[其他]\r\n别的=\r\n");
    // The system list is the reverse: it passes over [自定义板块] and takes the other sections in file
    // order. 银行 stands in two sections and is listed twice.
    WriteBytes(BLOCKDEF_FILE, "[自定义板块]\r\n不算=\r\n[行业]\r\n银行=\r\n券商=\r\n[概念]\r\n银行=\r\n");
    CStringArray arrUser, arrSystem;
    EXPECT_EQ(3, Settings()->GetBlockList(BLOCKLIST_USER, &arrUser, NULL));
    ASSERT_EQ(3, arrUser.GetSize());
    EXPECT_STREQ("自选板块", arrUser[0]);
    EXPECT_STREQ("我的", arrUser[1]);
    EXPECT_STREQ("科技", arrUser[2]);
    EXPECT_EQ(3, Settings()->GetBlockList(BLOCKLIST_SYSTEM, &arrSystem, NULL));
    ASSERT_EQ(3, arrSystem.GetSize());
    EXPECT_STREQ("银行", arrSystem[0]);
    EXPECT_STREQ("券商", arrSystem[1]);
    EXPECT_STREQ("银行", arrSystem[2]);

    // This test writes no .blk file, so 科技 exists through its definition alone.
    EXPECT_TRUE(Settings()->BlockExists("科技"));
    EXPECT_FALSE(Settings()->BlockExists("别的"));
    EXPECT_FALSE(Settings()->BlockExists(""));
    DeleteFileA((FolderPath() + BLOCKDEF_USER_FILE).c_str());
    // 自选板块 still exists once the user definition file is gone.
    EXPECT_TRUE(Settings()->BlockExists("自选板块"));
}

TEST_F(BlockListInClient, SystemBlockCacheFillsOnceItHasNames)
{
    WriteBytes(BLOCKDEF_FILE, "[自定义板块]\r\n不算=\r\n");
    // An empty result is not kept, so the next call reads the file again and gets 1. The 0 needs a
    // cache that no earlier test in this process has filled.
    EXPECT_EQ(0, Settings()->GetSystemBlockCount());
    EXPECT_EQ(CString(), Settings()->GetSystemBlockName(0));
    WriteBytes(BLOCKDEF_FILE, "[行业]\r\n银行=\r\n");
    EXPECT_EQ(1, Settings()->GetSystemBlockCount());
    WriteBytes(BLOCKDEF_FILE, "[行业]\r\n银行=\r\n券商=\r\n");
    EXPECT_EQ(1, Settings()->GetSystemBlockCount());   // not refreshed once filled
    EXPECT_STREQ("银行", Settings()->GetSystemBlockName(0));
    EXPECT_EQ(CString(), Settings()->GetSystemBlockName(1));
    EXPECT_EQ(CString(), Settings()->GetSystemBlockName(-1));
}

TEST_F(BlockListInClient, KeysAreCountedWithoutATrailingPartKeyAndABadMagicReadsEmpty)
{
    std::vector<StockKey> keys = {Key(0x1101, "600000"), Key(0x1101, "600001"), Key(0x1201, "000001")};
    // 4 bytes of magic, 3 keys of 8 and 5 stray bytes: 29 bytes follow the magic, which makes 3
    // whole keys.
    WriteBytes("three.blk", BlockImage(keys) + "12345");
    WriteBytes("bad.blk", BlockImage(keys, 887));
    WriteBytes("short.blk", "88");
    WriteBytes("empty.blk", "");

    // Two bytes cannot hold the magic and count as damaged, while a file of no bytes is empty and
    // an absent one is missing.
    struct Case { const char* pszFile; BlockFileState state; int nKeys; } cases[] = {
        {"three.blk", BLOCKFILE_OK, 3}, {"bad.blk", BLOCKFILE_DAMAGED, 0}, {"short.blk", BLOCKFILE_DAMAGED, 0},
        {"empty.blk", BLOCKFILE_EMPTY, 0}, {"none.blk", BLOCKFILE_MISSING, 0},
    };
    for (const Case& c : cases)
    {
        CBlockFile file(CString(FolderPath().c_str()) + c.pszFile);
        EXPECT_EQ(c.state, file.Load()) << c.pszFile;
        EXPECT_EQ(c.nKeys, file.GetKeyCount()) << c.pszFile;
    }
    CBlockFile three(GetBlockFilePath("three"));
    three.Load();
    EXPECT_TRUE(three.GetKey(2) == keys[2]);

    // Membership: the whole 8 bytes; never in a file of a bad magic.
    EXPECT_EQ(1, Settings()->ReadBlockFile(NULL, " three ", true, &keys[1], NULL, NULL));
    // The market type of the third key with the code of the second: each half occurs in the file,
    // but never together.
    StockKey other = Key(0x1201, "600001");
    EXPECT_EQ(0, Settings()->ReadBlockFile(NULL, "three", true, &other, NULL, NULL));
    EXPECT_EQ(0, Settings()->ReadBlockFile(NULL, "bad", true, &keys[0], NULL, NULL));
    // The name is trimmed, so blanks alone leave no name.
    EXPECT_EQ(0, Settings()->ReadBlockFile(NULL, "   ", true, &keys[0], NULL, NULL));
    EXPECT_EQ(0, Settings()->ReadBlockFile(NULL, NULL, true, &keys[0], NULL, NULL));
    // A bad magic is left as it was.
    EXPECT_EQ(BlockImage(keys, 887), ReadBytes("bad.blk"));
}

TEST_F(BlockListInClient, ReadingFindsTheStocksOfTheTablesAndSkipsUnknownKeys)
{
    AddMarket(0x1100, {{1, {"600000", "600001"}}});
    AddMarket(0x1200, {{1, {"000001"}}});
    // 999999 is in no stock table, so three keys give two stocks, still in file order.
    WriteBytes("mix.blk", BlockImage({Key(0x1201, "000001"), Key(0x1101, "999999"), Key(0x1101, "600001")}));
    CPtrArray stocks;
    CStringArray names;
    EXPECT_EQ(2, Settings()->ReadBlockFile(&stocks, "mix", false, NULL, NULL, &names));
    ASSERT_EQ(2, stocks.GetSize());
    EXPECT_EQ("000001", std::string(static_cast<StockEntry*>(stocks[0])->GetCode()));
    EXPECT_EQ("600001", std::string(static_cast<StockEntry*>(stocks[1])->GetCode()));
    EXPECT_STREQ("N000001", names[0]);

    WriteBytes("other.blk", BlockImage({Key(0x1101, "600001")}));
    CStringArray found;
    EXPECT_EQ(2, Settings()->FindBlocksOfStock(static_cast<StockEntry*>(stocks[1]), &found, NULL));
    EXPECT_EQ("<mix><other>", Sorted(Names(found)));
    // With a category only the blocks listed under it are searched: mix holds the stock but is not
    // listed, and nofile has no file.
    WriteBytes(BLOCKDEF_USER_FILE, "[我的分类]\r\nother=\r\nnofile=\r\n");
    CString strCategory = "我的分类";
    CStringArray inCategory;
    EXPECT_EQ(1, Settings()->FindBlocksOfStock(static_cast<StockEntry*>(stocks[1]), &inCategory, &strCategory));
    EXPECT_STREQ("other", inCategory[0]);
}

} // namespace

// The Block folder belongs to the folder of the running executable, so the tests above run in a
// copy started elsewhere. The check also fails if a child test was skipped.
TEST(BlockList, RunsInAFreshClientFolder)
{
    ClientFolder client;
    EXPECT_CHILD_PASSES(client, "BlockListInClient.*");
}
