/*
 * Checks stock keys, the market list and the archive form of long-named entries. The table tests
 * share process-wide tables, which the fixture rebuilds from two small blocks, Shanghai 0x1100 and
 * Shenzhen 0x1200, so that lookups and removals start from known content. The comparison test
 * needs no tables and works on keys built in place. The archive tests write one entry to a memory
 * file, then read it back whole, as a plain entry, or from cut copies of its bytes.
 */
#include "market/LongNameStockEntry.h"
#include "market/MarketList.h"
#include "market/MarketTestData.h"
#include "market/StockKeyHelpers.h"
#include "market/StockLookup.h"
#include <gtest/gtest.h>

using namespace markettest;

namespace {

StockKey MakeKey(WORD wType, LPCSTR lpszCode)
{
    StockKey key;
    key.wMarketType = wType;
    SetStockCode(key, lpszCode);
    return key;
}

// The tables and the market list outlive a single test, so both are emptied before the build and
// again afterwards. The tests that count list entries rely on starting from an empty list.
class StockTablesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FreeMarketTables();
        ClearMarketList();
        Build(MakeMarketBlock("上海", 0x1100, 20240105, 1, { MakeSub("指数", 0x1100, 0, 1), MakeSub("A股", 0x1101, 1, 1) },
                              { MakeStock("上证指数", 0x1100, "1A0001"), MakeStock("浦发银行", 0x1101, "600000") }));
        Build(MakeMarketBlock("深圳", 0x1200, 20240105, 2, { MakeSub("A股", 0x1201, 0, 1) },
                              { MakeStock("平安银行", 0x1201, "000001") }));
    }
    void TearDown() override
    {
        FreeMarketTables();
        ClearMarketList();
    }
    static void Build(const std::string& strBlock)
    {
        // A failed ASSERT returns from Build only, so SetUp would still go on to the next block.
        ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
    }
};

} // namespace

TEST_F(StockTablesTest, KeyFromAndToStockEntries)
{
    // The market 0x1100 is enough to find an entry whose own type is 0x1101.
    StockEntry* pEntry = FindStock("600000", 0x1100, TEXT_SEARCH_CODE, FALSE);
    ASSERT_NE(nullptr, pEntry);
    // The key starts with a wrong type and code, so a field that SetFromStock left alone would
    // show in the comparison.
    StockKey key = MakeKey(0x9999, "XXXXXX");
    key.SetFromStock(pEntry);
    EXPECT_TRUE(key == MakeKey(0x1101, "600000"));
    EXPECT_EQ(pEntry, key.FindStock());

    key.SetFromStock(NULL);
    EXPECT_EQ(0, key.wMarketType);
    EXPECT_EQ(0, memcmp(key.szCode, "\0\0\0\0\0\0", 6));

    // A key no entry has gives the default entry.
    StockKey unknown = MakeKey(0x1101, "699999");
    EXPECT_EQ(GetDefaultStockEntry(), unknown.FindStock());
}

TEST(StockKeyCompare, ByteWiseUnsignedOverTheWholeKey)
{
    const StockKey a = MakeKey(0x1101, "600000");
    // nResult is the sign for a against other. On this little-endian platform 0x1101 is stored as
    // 01 11 and 0x1200 as 00 12, so a sorts after 0x1200 although its number is smaller.
    const struct
    {
        StockKey other;
        int nResult;
    } cases[] = {
        { MakeKey(0x1101, "600000"), 0 },
        { MakeKey(0x1101, "600001"), -1 },
        { MakeKey(0x1101, "500000"), 1 },
        // The type word is compared as stored: low byte 0x01 first.
        { MakeKey(0x1002, "000000"), -1 },
        { MakeKey(0x1200, "999999"), 1 },
        // Bytes above 0x7F sort after ASCII.
        { MakeKey(0x1101, "60000\xB0"), -1 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.nResult, CompareStockKeys(&a, &c.other)) << c.other.szCode;
        EXPECT_EQ(-c.nResult, CompareStockKeys(&c.other, &a)) << c.other.szCode;
        StockEntry entry;
        entry.m_key = c.other;
        EXPECT_EQ(c.nResult, CompareStockKeyToEntry(&a, &entry)) << c.other.szCode;
    }
    // A NULL second argument also gives 0, so a result of 0 alone does not prove that two keys are
    // equal.
    EXPECT_EQ(0, CompareStockKeys(&a, NULL));
    EXPECT_EQ(0, CompareStockKeyToEntry(&a, NULL));
}

TEST_F(StockTablesTest, MarketListMembership)
{
    StockEntry shanghai, shenzhen;
    shanghai.m_key = MakeKey(0x1101, "600000");
    shenzhen.m_key = MakeKey(0x1201, "000001");
    EXPECT_TRUE(IsInMarketList(NULL));
    EXPECT_FALSE(IsInMarketList(&shanghai));   // empty list

    AddToMarketList(0x1100);
    AddToMarketList(0x1100);
    EXPECT_EQ(1, GetMarketListSize());
    // The lowest hex digit does not count in the match: 0x1101 belongs to the listed 0x1100, and
    // below 0x1201 belongs to 0x1203, while 0x1211 differs in the next digit and stays out.
    EXPECT_TRUE(IsInMarketList(&shanghai));    // same market, other kind
    EXPECT_FALSE(IsInMarketList(&shenzhen));
    EXPECT_TRUE(IsInMarketList(NULL));

    AddToMarketList(0x1203);
    EXPECT_TRUE(IsInMarketList(&shenzhen));
    StockEntry otherGroup;
    otherGroup.m_key = MakeKey(0x1211, "000002");   // differs beyond the kind
    EXPECT_FALSE(IsInMarketList(&otherGroup));
}

TEST_F(StockTablesTest, RemoveListedMarketTablesCountsTheRemovals)
{
    EXPECT_EQ(0, RemoveListedMarketTables());   // empty list
    AddToMarketList(0x1101);   // the table 0x1100
    AddToMarketList(0x8100);   // no such table
    EXPECT_EQ(1, RemoveListedMarketTables());
    EXPECT_EQ(nullptr, GetMarketTableMap().Find(0x1100));
    EXPECT_NE(nullptr, GetMarketTableMap().Find(0x1200));
    EXPECT_EQ(nullptr, FindStock("600000", 0x1100, TEXT_SEARCH_CODE, FALSE));
    EXPECT_EQ(0, RemoveListedMarketTables());   // already gone; the list stays
    EXPECT_EQ(2, GetMarketListSize());
}

namespace {

// The long name has 16 double-byte characters and so fills its 32 bytes, which makes readers work
// without a terminator. The negative volume shows whether the sign survives.
LongNameStockEntry MakeBlockEntry()
{
    LongNameStockEntry entry;
    entry.m_key = MakeKey(0x1401, "BK0001");
    StockEntry::CopyTextField(entry.m_szPinyin, 16, "YHBK");
    entry.SetLongName("银行板块与保险及多元金融服务合计");   // 32 bytes exactly
    entry.m_lRefPrice = 1234;
    entry.m_lAvgVolume5 = -1;
    return entry;
}

void Store(CMemFile& file, StockEntry& entry)
{
    // The archive buffers its output; its destructor flushes, so the file is complete once this
    // function returns.
    CArchive ar(&file, CArchive::store);
    entry.Serialize(ar);
}

} // namespace

TEST(LongNameStockEntry, ArchiveRoundTripKeepsEveryField)
{
    LongNameStockEntry entry = MakeBlockEntry();
    ASSERT_EQ(nullptr, memchr(entry.m_szLongName, 0, 32));   // full, no terminator
    CMemFile file;
    Store(file, entry);
    file.SeekToBegin();
    LongNameStockEntry loaded;
    {
        // The inner scope closes the archive before the file position is checked. Closing a
        // loading archive moves the file back over buffered bytes it did not use, so the position
        // then tells what was really consumed.
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    // The whole 84-byte image after the table pointer is the same.
    EXPECT_EQ(0, memcmp(&loaded.m_key, &entry.m_key, sizeof(LongNameStockEntry) - offsetof(LongNameStockEntry, m_key)));
    EXPECT_STREQ(entry.GetName(), loaded.GetName());
    EXPECT_EQ(file.GetLength(), file.GetPosition());   // nothing left unread

    // The copy helper takes the same fields.
    LongNameStockEntry copy;
    copy.CopyFrom(&entry);
    EXPECT_EQ(0, memcmp(&copy.m_key, &entry.m_key, sizeof(LongNameStockEntry) - offsetof(LongNameStockEntry, m_key)));
}

TEST(LongNameStockEntry, LongNameFollowsThePlainEntry)
{
    // A plain entry's reader stops before the long name; the long name is
    // one more archive string.
    LongNameStockEntry entry = MakeBlockEntry();
    StockEntry::CopyTextField(entry.m_szName, 16, "短名");
    CMemFile file;
    Store(file, entry);
    file.SeekToBegin();
    // Both reads must go through this one archive, because it may already have buffered the bytes
    // that follow the plain entry.
    CArchive ar(&file, CArchive::load);
    StockEntry plain;
    plain.Serialize(ar);
    EXPECT_STREQ("短名", plain.GetName());
    CString strLongName;
    ar >> strLongName;
    EXPECT_STREQ("银行板块与保险及多元金融服务合计", strLongName);
}

TEST(LongNameStockEntry, ShortArchiveThrowsAndLeavesTheEntry)
{
    LongNameStockEntry source = MakeBlockEntry();
    CMemFile full;
    Store(full, source);
    const ULONGLONG nLength = full.GetLength();
    // Detach passes the buffer to the test, which frees it at the end. The length is taken first
    // because the file is empty afterwards.
    BYTE* pBytes = full.Detach();
    // The last two cuts fall inside the 32 bytes of the long name, after the plain fields. The key
    // must still be KEEP01 then, so loading may not store fields as it goes.
    for (UINT nCut : { 0u, 1u, 5u, (UINT)nLength - 20, (UINT)nLength - 1 })
    {
        CMemFile file(pBytes, nCut);
        LongNameStockEntry loaded;
        loaded.m_key = MakeKey(0x1402, "KEEP01");
        // No archive exception has the cause -1, so a load that fails to throw is reported too.
        int nCause = -1;
        try
        {
            CArchive ar(&file, CArchive::load);
            loaded.Serialize(ar);
        }
        catch (CArchiveException* e)
        {
            nCause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(CArchiveException::endOfFile, nCause) << nCut;
        EXPECT_TRUE(loaded.m_key == MakeKey(0x1402, "KEEP01")) << nCut;
        EXPECT_EQ(0, loaded.m_szLongName[0]) << nCut;
    }
    free(pBytes);
}
