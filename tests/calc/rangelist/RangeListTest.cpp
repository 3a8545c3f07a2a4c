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
