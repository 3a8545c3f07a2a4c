// The per-market index set store: the defaults of a set, the order of the
// listing, the positions of keys, its file (a second set of one market
// class dropped on reading, a damaged file refused) and that the index
// strip's file beside it is left alone.
#include "features/settings/IndexSetStore.h"
#include "base/ObjectFile.h"
#include "base/RunLog.h"
#include "base/IndexStripSettings.h"
#include "base/SerialFileHeader.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/StockLookup.h"
#include "support/TestFiles.h"
#include "fw/Archive.h"
#include "fw/File.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The key is zeroed as a whole before the type and the code go in, so bytes that SetStockCode may
// leave unwritten hold zero and not stack leftovers. The code is passed on as given, lower case
// included.
StockKey Key(WORD wType, LPCSTR lpszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    SetStockCode(key, lpszCode);
    return key;
}

// Builds one market block in memory and hands it to BuildMarketTable. The table pointer that comes
// back is dropped: the tests reach the stocks through FindStockByKey, which finds them once the
// table is built.
void AddTable(LPCSTR lpszName, WORD wType, const std::vector<SubMarketInfo>& subs,
              const std::vector<MarketStockRecord>& stocks)
{
    std::string strBlock = markettest::MakeMarketBlock(lpszName, wType, 20240305, 1, subs, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
}

// Shanghai indexes 1A0001 (kind 18) and 1B0007 (kind 16), Shenzhen 2A01
// (kind 27) and 399101 of type 0x1206, and a share of each exchange.
void AddIndexMarkets()
{
    // SetUp comes here before each test, but the tables stay for the life of the process. The flag
    // makes later calls return before a second table of the same market is built.
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    using markettest::MakeStock;
    using markettest::MakeSub;
    // The last two numbers of a sub-market are its first record and its record count, so the
    // stocks must be listed in that order. Here 0, 2 covers the two indexes and 2, 1 the share
    // behind them.
    AddTable("sh", 0x1100, {MakeSub("上证指数", 0x1100, 0, 2), MakeSub("上证A股", 0x1101, 2, 1)},
             {MakeStock("上证指数", 0x1100, "1A0001"), MakeStock("上证B指", 0x1100, "1B0007"),
              MakeStock("浦发银行", 0x1101, "600000")});
    AddTable("sz", 0x1200,
             {MakeSub("深证指数", 0x1200, 0, 1), MakeSub("深证A股", 0x1201, 1, 1), MakeSub("中小板指", 0x1206, 2, 1)},
             {MakeStock("深证成指", 0x1200, "2A01"), MakeStock("平安银行", 0x1201, "000001"),
              MakeStock("中小板综", 0x1206, "399101")});
}

// Gives the entry in the market tables, not a copy. The key must be one that AddIndexMarkets
// built, since the callers hand the result straight to CopyFrom or SetEntry.
StockEntry* Stock(WORD wType, LPCSTR lpszCode)
{
    StockKey key = Key(wType, lpszCode);
    return FindStockByKey(&key, FALSE);
}

// Writes a pointer array as text so that order and content are compared in one go: the type in
// four hex digits, a colon and the code, with a blank between entries, as in "1100:1A0001
// 1200:2A01".
std::string Describe(const CPtrArray& entries)
{
    std::string s;
    for (INT_PTR i = 0; i < entries.GetSize(); i++)
    {
        const StockEntry* p = (const StockEntry*)entries[i];
        char sz[32];
        sprintf(sz, "%s%04X:%s", i ? " " : "", p->m_key.wMarketType, (LPCSTR)p->GetCode());
        s += sz;
    }
    return s;
}

// The store's setters write its file, so the file is removed both before and after a test. A set
// saved by one test would otherwise be read by the next one's Load.
class IndexSetStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddIndexMarkets();
        ::DeleteFileA(IndexSetStore::GetFilePath());
    }
    void TearDown() override { ::DeleteFileA(IndexSetStore::GetFilePath()); }
};

TEST_F(IndexSetStoreTest, DefaultsFillTheEmptyEntriesAndTheListingKeepsTheMarketOrder)
{
    IndexSetStore store;
    EXPECT_EQ(0x1000, store.GetCurrentMarket());
    CPtrArray one;
    // Asking for the current set also creates it when the market class has none yet, which is why
    // FillDefaults can write into it at once.
    IndexSetStore::IndexSet* pSet = store.GetCurrentSet();
    EXPECT_EQ(4, IndexSetStore::FillDefaults(pSet, one));
    EXPECT_EQ("1100:1A0001 1200:2A01 1100:1B0007 1206:399101", Describe(one));

    // A chosen entry stays; the others still get their defaults.
    IndexSetStore other;
    // Entry 1 would get 2A01 by default. Putting a share there first shows that filling touches
    // blank entries and leaves the others alone.
    other.GetCurrentSet()->entries[1].CopyFrom(Stock(0x1101, "600000"));
    CPtrArray all;
    // Five sets of four entries give 20. The listing creates the sets that are missing, so the
    // count is 5 afterwards although a single set was asked for before.
    EXPECT_EQ(20, other.ListAll(all));
    EXPECT_EQ(5, other.GetSetCount());
    // Each of the first four entries takes 11 characters and there are three blanks between them:
    // 4 * 11 + 3 = 47, the text of the first set.
    EXPECT_EQ("1100:1A0001 1101:600000 1100:1B0007 1206:399101", Describe(all).substr(0, 47));
    // The sets in the order 0x1000, 0x4000, 0x8000, 0x2000, 0x5000.
    const WORD order[] = {0x1000, 0x4000, 0x8000, 0x2000, 0x5000};
    // The listing holds pointers to the store's own entries, so set i starts at all[i * 4] with
    // the very address of its entries[0]. Such an array is good only while the store lives.
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(&other.FindSet(order[i])->entries[0], all[i * 4]) << i;
}

TEST_F(IndexSetStoreTest, KeysArePlacedByTheirEntry)
{
    IndexSetStore store;
    StockKey key = Key(0x1100, "1A0001");
    EXPECT_EQ(-1, store.PositionOf(&key)) << "no set for the current market";
    CPtrArray entries;
    // After this the current set holds its four defaults, and the positions below are the entry's
    // index times five: 0, 5, 10 and 15.
    IndexSetStore::FillDefaults(store.GetCurrentSet(), entries);
    const struct
    {
        WORD wType;
        const char* pszCode;
        // Lower-case codes are found too. The type must match as well as the code: 399101 stands
        // in the set as 0x1206, so the same code under 0x1201 gives -1.
        int nPosition;
    } cases[] = {
        {0x1100, "1A0001", 0}, {0x1200, "2a01", 5}, {0x1100, "1b0007", 10}, {0x1206, "399101", 15},
        {0x1201, "399101", -1}, {0x1101, "600000", -1},
    };
    for (const auto& c : cases)
    {
        key = Key(c.wType, c.pszCode);
        EXPECT_EQ(c.nPosition, store.PositionOf(&key)) << c.pszCode;
    }
    EXPECT_EQ(-1, store.PositionOf(NULL));
    // The set filled above belongs to 0x1000. With another class current the same key has no
    // position, as the search looks at the current market's set.
    store.SetCurrentMarket(0x2000);
    key = Key(0x1100, "1A0001");
    EXPECT_EQ(-1, store.PositionOf(&key));
    EXPECT_STREQ("港股", store.GetMarketName());
    // 0x3000 is none of the five market classes, so the name falls back to a general word.
    store.SetCurrentMarket(0x3000);
    EXPECT_STREQ("设置", store.GetMarketName());
}

TEST_F(IndexSetStoreTest, SettersSaveAndTheFileReadsBack)
{
    IndexSetStore store;
    store.SetEntry(0, Stock(0x1101, "600000"));
    store.SetEntry(3, Stock(0x1201, "000001"));   // not an entry that can be set
    EXPECT_TRUE(store.FindSet(0x1000)->entries[3].IsBlank());
    const IndexSetPair first = {7, 8}, second = {9, 10};
    store.SetPairs(first, second);
    EXPECT_TRUE(store.IsFirstPair(&first));
    EXPECT_TRUE(store.IsSecondPair(&second));
    EXPECT_FALSE(store.IsFirstPair(&second));
    EXPECT_FALSE(store.IsFirstPair(NULL));
    // Changing the market last makes the file carry 0x4000 as the current class, while the set
    // that was edited stays filed under 0x1000. Both are checked after loading.
    store.SetCurrentMarket(0x4000);

    IndexSetStore loaded;
    ASSERT_EQ(1, loaded.Load());
    EXPECT_EQ(0x4000, loaded.GetCurrentMarket());
    ASSERT_NE(nullptr, loaded.FindSet(0x1000));
    EXPECT_STREQ("600000", loaded.FindSet(0x1000)->entries[0].GetCode());
    EXPECT_EQ(0x1101, loaded.FindSet(0x1000)->entries[0].m_key.wMarketType);
    EXPECT_STREQ("浦发银行", loaded.FindSet(0x1000)->entries[0].GetName());
    EXPECT_FALSE(loaded.IsFirstPair(&first)) << "the pairs are not stored";
}

// A file with two sets of market class 0x1000: the first is kept.
TEST_F(IndexSetStoreTest, ASecondSetOfOneMarketClassIsDroppedOnReading)
{
    const CString strPath = IndexSetStore::GetFilePath();
    {
        CFile file;
        ASSERT_TRUE(file.Open(strPath, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        SerialFileHeader header;
        header.Serialize(ar);
        // The current market class comes first and then the number of sets. 0x2000 differs from
        // the class of both sets, so the checks can tell the two values apart.
        ar << (WORD)0x2000 << (LONG)2;
        for (const char* pszCode : {"600000", "000001"})
        {
            IndexSetStore::IndexSet set;
            set.entries[0].CopyFrom(pszCode[0] == '6' ? Stock(0x1101, pszCode) : Stock(0x1201, pszCode));
            ar << (WORD)0x1000;
            set.Serialize(ar);
        }
        // The archive buffers what is written, so it has to be closed, and thereby flushed, before
        // the file under it is closed.
        ar.Close();
        file.Close();
    }
    IndexSetStore store;
    // A second set of the same class does not count as damage: loading succeeds and the set count
    // drops from the 2 in the file to 1.
    ASSERT_EQ(1, store.Load());
    EXPECT_EQ(1, store.GetSetCount());
    EXPECT_EQ(0x2000, store.GetCurrentMarket());
    EXPECT_STREQ("600000", store.FindSet(0x1000)->entries[0].GetCode());
}

// The file's 16-byte header: written as 0, 1, 0, 0; read without a look.
TEST_F(IndexSetStoreTest, TheHeaderIsWrittenAsZeroAndOneAndNotExaminedOnReading)
{
    IndexSetStore store;
    store.SetCurrentMarket(0x5000);
    const std::string strPath = (LPCSTR)IndexSetStore::GetFilePath();
    std::string strBytes = testsupport::ReadWholeFile(strPath);
    ASSERT_EQ(16u + 2 + 4, strBytes.size()) << "header, market class, no sets";
    // The length 22 is given because the bytes contain zeros, at which a plain literal would end.
    // After the 16 header bytes, 00 50 is 0x5000 with the low byte first, then comes a zero count
    // of four bytes.
    EXPECT_EQ(std::string("\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0\x50\0\0\0\0", 22), strBytes);
    strBytes.replace(0, 16, std::string("\7\0\0\0\x08\0\0\0\x09\0\0\0\x0A\0\0\0", 16));
    testsupport::WriteWholeFile(strPath, strBytes);
    IndexSetStore loaded;
    EXPECT_EQ(1, loaded.Load());
    EXPECT_EQ(0x5000, loaded.GetCurrentMarket());
    EXPECT_STREQ("外盘", loaded.GetMarketName());
}

TEST_F(IndexSetStoreTest, DamagedFilesAreRefused)
{
    const std::string strPath = (LPCSTR)IndexSetStore::GetFilePath();
    const std::string strHeader("\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0", 16);
    // After the header, 00 10 is market class 0x1000. The last case promises one set and gives its
    // class, but breaks off after three bytes of the set itself.
    const struct
    {
        const char* pszWhat;
        std::string strBytes;
    } cases[] = {
        {"shorter than the header", std::string("\0\0\0\0\1\0", 6)},
        {"no set count", strHeader + std::string("\0\x10", 2)},
        {"a negative count", strHeader + std::string("\0\x10\xFF\xFF\xFF\xFF", 6)},
        {"a set cut short", strHeader + std::string("\0\x10\1\0\0\0\0\x10\x01\x11\x06", 11)},
    };
    // Each is set aside, the run log saying what the program does instead
    // (the run log counts a repeat of its last line instead of writing it).
    static std::string s_strLog;
    // The sink is a plain function pointer, so it is a static member of a local struct. Such a
    // function cannot use the test's local variables, hence the static log string.
    struct Sink
    {
        static void Take(const CString& strLine) { s_strLog += (LPCSTR)strLine; }
    };
    const std::string strSaid = "文件已损坏: " + strPath + ",已改名为 " + strPath + ".bad;指数组合改为空";
    RunLogSinkFn pfnBefore = SetRunLogSink(&Sink::Take);
    for (const auto& c : cases)
    {
        // The file is written anew in each round because loading renames it. Comparing the .bad
        // file with this round's bytes also shows that the one from the round before is replaced.
        testsupport::WriteWholeFile(strPath, c.strBytes);
        IndexSetStore store;
        EXPECT_EQ(0, store.Load()) << c.pszWhat;
        EXPECT_EQ(0, store.GetSetCount()) << c.pszWhat;
        EXPECT_EQ(c.strBytes, testsupport::ReadWholeFile(strPath + ".bad")) << c.pszWhat;
    }
    EXPECT_NE(s_strLog.find(strSaid), std::string::npos) << s_strLog;
    // A file longer than any object kept this way is set aside unread.
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER at;
    // One byte over the limit. Moving the file pointer and setting the end of file there gives the
    // length without writing any data.
    at.QuadPart = (LONGLONG)OBJECT_FILE_MAX_BYTES + 1;
    ASSERT_TRUE(SetFilePointerEx(h, at, NULL, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));
    // The handle was opened without sharing, so Load could neither open nor rename the file while
    // it is held.
    CloseHandle(h);
    IndexSetStore store;
    EXPECT_EQ(0, store.Load());
    EXPECT_FALSE(testsupport::PathExists(strPath));
    EXPECT_TRUE(testsupport::PathExists(strPath + ".bad"));
    SetRunLogSink(pfnBefore);
    ::DeleteFileA((strPath + ".bad").c_str());
}

TEST_F(IndexSetStoreTest, TheIndexStripFileIsLeftAlone)
{
    const CString strStrip = IndexStripSettings::GetFilePath();
    // Bytes that neither store would write. Both setters and a Load follow, so a store that used
    // the strip's path for writing or setting aside would change them.
    testsupport::WriteWholeFile((LPCSTR)strStrip, "strip bytes");
    EXPECT_NE(strStrip, IndexSetStore::GetFilePath());
    IndexSetStore store;
    store.SetCurrentMarket(0x2000);
    store.SetEntry(0, Stock(0x1101, "600000"));
    EXPECT_EQ(1, store.Load());
    EXPECT_EQ("strip bytes", testsupport::ReadWholeFile((LPCSTR)strStrip));
    ::DeleteFileA(strStrip);
}

} // namespace
