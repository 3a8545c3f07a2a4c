// The detail kinds: what F1 and F2 lead to, the titles of the kinds and the
// one entry of the detail switch menu.
#include <gtest/gtest.h>
#include "base/StockInfoRecord.h"
#include "base/StockKey.h"
#include "grid/tablewnd/DetailKinds.h"

namespace {

// Checks three functions on detail kinds with tables of cases: NextDetailKind, which rewrites the
// kind in a record, DetailKindTitle and DetailSwitchEntry. In all three the market type decides
// along with the kind. Their results fit together: for a share, kind 0x61 offers 分价表 with F2, F2
// leads to 0x62, and 0x62 has that title.
StockInfoRecord Record(long lKind, WORD wType)
{
    StockInfoRecord record;
    record.lValue = lKind;
    record.key.wMarketType = wType;
    return record;
}

// The two types differ in one bit, yet kind 0x40 without a key becomes 0x61 for this one and 0x66
// for 0x1100.
const WORD kShare = 0x1101;
const WORD kIndex = 0x1100;

} // namespace

TEST(DetailKinds, F1AndF2LeadToTheKindsOfTheSecurity)
{
    const struct
    {
        long lKind;
        WORD wType;
        UINT nKey;
        BOOL bChanged;
        long lNext;
    } aCases[] = {
        {0x24, kShare, VK_F1, TRUE, 0x65},  {0x24, kIndex, VK_F2, TRUE, 0x67},  {0x61, kShare, VK_F2, TRUE, 0x62},
        {0x62, kShare, VK_F1, TRUE, 0x61},  {0x61, kIndex, VK_F1, TRUE, 0x66},  {0x65, kShare, VK_F2, TRUE, 0x62},
        {0x69, kIndex, VK_F1, TRUE, 0x65},  {0x90, kShare, VK_F1, FALSE, 0x90}, {0x66, kShare, 0, TRUE, 0x61},
        {0x67, kShare, 0, TRUE, 0x62},      {0x68, kShare, 0, TRUE, 0x68},      {0x62, kIndex, 0, TRUE, 0x67},
        {0x40, kIndex, 0, TRUE, 0x66},      {0x40, kShare, 0, TRUE, 0x61},
    };
    for (const auto& c : aCases)
    {
        StockInfoRecord record = Record(c.lKind, c.wType);
        // The result does not tell whether the kind changed: 0x68 with key 0 gives TRUE and stays
        // 0x68, while 0x90 with F1 gives FALSE and is left alone.
        EXPECT_EQ(c.bChanged, NextDetailKind(&record, c.nKey)) << std::hex << c.lKind << " " << c.nKey;
        EXPECT_EQ(c.lNext, record.lValue) << std::hex << c.lKind << " " << c.wType << " " << c.nKey;
    }
    EXPECT_FALSE(NextDetailKind(NULL, VK_F1));
}

TEST(DetailKinds, TitlesFollowTheKindAndTheMarket)
{
    const struct
    {
        long lKind;
        WORD wType;
        const char* pszTitle;
    } aCases[] = {
        {0x61, kShare, "成交明细"},          {0x62, kShare, "分价表"},  {0x65, kShare, "日线成交明细"},
        {0x65, 0x5900, "成交明细"},          {0x65, 0x5C01, "成交明细"}, {0x68, kShare, "买卖盘明细"},
        {0x61, kIndex, "大盘一分钟成交明细"}, {0x62, kIndex, "大盘五分钟成交明细"}, {0x64, kIndex, "大盘一分钟成交明细"},
    };
    // The kind alone does not settle the title: 0x65 is 日线成交明细 for 0x1101 but 成交明细 for 0x5900 and
    // 0x5C01.
    for (const auto& c : aCases)
        EXPECT_EQ(CString(c.pszTitle), DetailKindTitle(c.lKind, c.wType)) << std::hex << c.lKind << " " << c.wType;
}

TEST(DetailKinds, TheSwitchMenuOffersOneEntryOrNone)
{
    const struct
    {
        long lKind;
        WORD wType;
        const char* pszText;
        UINT nKey;
    } aCases[] = {
        {0x61, kShare, "分价表", VK_F2},     {0x63, kShare, "分价表", VK_F2},
        {0x62, kShare, "成交明细", VK_F1},   {0x65, kShare, "分价表", VK_F2},
        {0x65, kIndex, "大盘五分钟成交明细", VK_F2}, {0x66, kIndex, "大盘五分钟成交明细", VK_F2},
        {0x67, kIndex, "大盘一分钟成交明细", VK_F1}, {0x68, kShare, NULL, 0},
        {0x64, kShare, NULL, 0},
    };
    for (const auto& c : aCases)
    {
        // Both outputs start with values that no case expects, so a kind without an entry has to
        // clear the text and set the key to 0 itself.
        CString strText = "x";
        UINT nKey = 99;
        EXPECT_EQ(c.pszText != NULL, DetailSwitchEntry(c.lKind, c.wType, strText, nKey) != 0) << std::hex << c.lKind;
        EXPECT_EQ(CString(c.pszText != NULL ? c.pszText : ""), strText) << std::hex << c.lKind;
        EXPECT_EQ(c.nKey, nKey) << std::hex << c.lKind;
    }
}
