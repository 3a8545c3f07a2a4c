// The range securities of a calculation: markets, blocks and single codes
// in entry order, each security once, unknown entries adding nothing.
#include "calc/RangeStockList.h"
#include "calc/CalcFrame.h"
#include "base/blocks/BlockTestSupport.h"
#include "base/KeyedPairs.h"
#include "base/StockEntry.h"
#include "datastore/TestMarkets.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <algorithm>
#include <vector>

namespace {

std::vector<std::string> RangeCodes()
{
    std::vector<std::string> codes;
    const CArray<StockEntry*, StockEntry*>& range = GetCalcLibrary().range;
    for (INT_PTR i = 0; i < range.GetSize(); i++)
        codes.push_back(std::string(range[i]->m_key.szCode, 6));
    return codes;
}

class RangeList : public testing::Test
{
protected:
    void SetUp() override
    {
        testmarkets::AddMarket(0x1100, 1, 20240108, {{"600000", "甲"}, {"600001", "乙"}, {"600002", "丙"}});
        testmarkets::AddMarket(0x1200, 1, 20240108, {{"000001", "丁"}, {"000002", "戊"}});
        blocktest::WriteBytes("范围块.blk", blocktest::BlockImage({blocktest::Key(0x1201, "000002"),
                                                                    blocktest::Key(0x1101, "600001"),
                                                                    blocktest::Key(0x1101, "699999")}));
    }
    void TearDown() override
    {
        ::DeleteFileA((blocktest::FolderPath() + "范围块.blk").c_str());
        for (TextIdPair* p : m_entries)
            delete p;
        GetCalcLibrary().range.RemoveAll();
    }
    void Add(LPCSTR lpszName, long nId)
    {
        TextIdPair* p = new TextIdPair;
        p->strText = lpszName;
        p->nId = nId;
        m_entries.push_back(p);
        m_array.Add(p);
    }

    std::vector<TextIdPair*> m_entries;
    CPtrArray m_array;
};

} // namespace

TEST_F(RangeList, EntriesInOrderEachSecurityOnce)
{
    Add("上证A股", 0x1101);
    m_array.Add(NULL);
    Add("范围块", -1);       // 000002 joins; 600001 is there already
    Add("000001", -2);
    Add("600002", -2);       // listed already
    Add("999999", -2);       // unknown code
    Add("没有的块", -1);
    Add("", 0x5101);         // no such market
    EXPECT_EQ(5, BuildRangeStockList(&m_array));
    EXPECT_EQ(std::vector<std::string>({"600000", "600001", "600002", "000002", "000001"}), RangeCodes());

    // Each call replaces the securities; a null list leaves none.
    m_array.RemoveAll();
    Add("", 0x1201);
    EXPECT_EQ(2, BuildRangeStockList(&m_array));
    EXPECT_EQ(0, BuildRangeStockList(NULL));
    EXPECT_EQ(0, GetCalcLibrary().range.GetSize());
}

TEST_F(RangeList, OverlapsEmptyBlockNamesAndUnknownCodes)
{
    // The Shanghai index 000001 and the Shenzhen share 000001 are two
    // securities: both stay, each once.
    const std::string strBlock = markettest::MakeMarketBlock(
        "mkt", 0x1100, 20240108, 1,
        {markettest::MakeSub("上证指数", 0x1100, 0, 1), markettest::MakeSub("上证A股", 0x1101, 1, 3)},
        {markettest::MakeStock("上证指数", 0x1100, "000001"), markettest::MakeStock("甲", 0x1101, "600000"),
         markettest::MakeStock("乙", 0x1101, "600001"), markettest::MakeStock("丙", 0x1101, "600002")});
    MarketTable* pTable = NULL;
    ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 4, &pTable, NULL, NULL, FALSE));
    blocktest::WriteBytes("重叠块.blk", blocktest::BlockImage({blocktest::Key(0x1101, "600001"),
                                                                blocktest::Key(0x1201, "000001"),
                                                                blocktest::Key(0x1100, "000001")}));
    const struct
    {
        std::vector<std::pair<const char*, long>> entries;
        std::vector<std::string> codes;   // in any order
    } cases[] = {
        // a block and the sub-market holding it: every security once
        {{{"重叠块", -1}, {"", 0x1101}, {"", 0x1201}},
         {"000001", "000001", "000002", "600000", "600001", "600002"}},
        // a block entry with no name adds nothing
        {{{"", -1}}, {}},
        // a code that names no security adds nothing (not the default one)
        {{{"999999", -2}}, {}},
    };
    for (const auto& c : cases)
    {
        m_array.RemoveAll();
        for (const auto& e : c.entries)
            Add(e.first, e.second);
        BuildRangeStockList(&m_array);
        std::vector<std::string> codes = RangeCodes();
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(c.codes, codes) << c.entries.front().first << " " << c.entries.front().second;
    }
    ::DeleteFileA((blocktest::FolderPath() + "重叠块.blk").c_str());
}
