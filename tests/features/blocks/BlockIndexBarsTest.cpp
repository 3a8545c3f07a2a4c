// The block index arithmetic: the next free code of the index folder, the
// members an index takes, the definition file written and read back, the
// base record and the weighted bars of the members' histories.
#include "BlocksTestSupport.h"
#include "base/SysPath.h"
#include "features/blocks/BlockIndexBars.h"

using namespace blockstest;

namespace {

// Prices go in as open, high, low, close. The memset clears the fields no argument reaches, so
// records built here differ just in what a test names.
KLineRecord Bar(DWORD dwDate, long lOpen, long lHigh, long lLow, long lClose, long lAmount = 0, DWORD dwVolume = 0)
{
    KLineRecord r;
    memset(&r, 0, sizeof(r));
    r.dwTime = dwDate;
    r.lOpen = lOpen;
    r.lHigh = lHigh;
    r.lLow = lLow;
    r.lClose = lClose;
    r.lAmount = lAmount;
    r.dwVolume = dwVolume;
    return r;
}

std::string IndexFolder()
{
    std::string strFolder = std::string((LPCSTR)GetSysPath(SYSPATH_BLOCKINDEX));
    ::CreateDirectoryA(strFolder.c_str(), NULL);
    // The next code depends on what lies in the folder, so each caller starts from an empty one.
    testsupport::EmptyFolder(strFolder);
    return strFolder;
}

} // namespace

TEST(BlockIndexBars, TheNextCodeFollowsTheLargestDefinition)
{
    const std::string strFolder = IndexFolder();
    // With no definition there the numbering starts at 888001.
    EXPECT_EQ("888001", std::string((LPCSTR)NextBlockIndexCode(strFolder.c_str())));
    // 88801 has five characters and readme no digits, so neither can raise the number; 888003 and
    // 888007 can.
    for (const char* pszName : {"888003", "888007", "88801", "888999.txt", "readme"})
        testsupport::WriteWholeFile(strFolder + pszName, "x,20240101\r\n");
    // A title of six characters counts whatever its extension; after 999
    // no code is free.
    EXPECT_EQ("", std::string((LPCSTR)NextBlockIndexCode(strFolder.c_str())));
    ::DeleteFileA((strFolder + "888999.txt").c_str());
    // With 888999 gone the largest is 888007, which gives 888008. The gap at 888004 is not filled.
    EXPECT_EQ("888008", std::string((LPCSTR)NextBlockIndexCode(strFolder.c_str())));
    testsupport::EmptyFolder(strFolder);
}

TEST(BlockIndexBars, OnlySharesOfShanghaiAndShenzhenAreMembers)
{
    // 0x1100 and 0x1200 are the indexes of the two markets. 0x120E is the type a generated index
    // keeps its own day data under, so one block index cannot become a member of another.
    struct Case
    {
        WORD wType;
        bool bMember;
    } cases[] = {
        {0x1101, true}, {0x1201, true}, {0x1100, false}, {0x1200, false}, {0x120E, false},
        {0x2001, false}, {0x4101, false}, {0x1001, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bMember, IsBlockIndexMemberType(c.wType)) << std::hex << c.wType;
    for (const char* psz : {"888001", "000000"})
        EXPECT_TRUE(IsBlockIndexCode(psz)) << psz;
    // The last three have the right length of six, so it takes the digit check to refuse them.
    // 000000 above passes: the 888 prefix is not required.
    for (const char* psz : {"", "88800", "8880011", "..\\abc", "88800a", "888 01"})
        EXPECT_FALSE(IsBlockIndexCode(psz)) << psz;
}

TEST(BlockIndexBars, ADefinitionReadsBackWithTheSameMembers)
{
    BlockIndexDefinition definition;
    definition.strName = "银行指数";
    definition.lBaseDate = 20240102;
    definition.members.push_back({"600000", 10000, 100.0, 0x1101});
    definition.members.push_back({"000001", 0, 2500.5, 0x1201});
    const std::string strText = FormatBlockIndexDefinition(definition);
    // The market type is written in decimal: 0x1101 is 4353 and 0x1201 is 4609. Shares carry six
    // decimals, and a base close of 0 is written like any other.
    EXPECT_EQ("银行指数,20240102\r\n600000,10000,100.000000,4353\r\n000001,0,2500.500000,4609\r\n", strText);

    BlockIndexDefinition back;
    ASSERT_TRUE(ParseBlockIndexDefinition(strText.data(), strText.size(), back));
    EXPECT_EQ("银行指数", std::string((LPCSTR)back.strName));
    EXPECT_EQ(20240102, back.lBaseDate);
    ASSERT_EQ(2u, back.members.size());
    EXPECT_EQ("000001", std::string((LPCSTR)back.members[1].strCode));
    EXPECT_EQ(0x1201, back.members[1].wMarketType);
    EXPECT_DOUBLE_EQ(2500.5, back.members[1].dShares);
    EXPECT_EQ(10000, back.members[0].lBaseClose);

    // Damaged text: no head line, or short member lines passed over.
    EXPECT_FALSE(ParseBlockIndexDefinition("", 0, back));
    EXPECT_FALSE(ParseBlockIndexDefinition("name only", 9, back));
    // 600000,1 has too few fields and the next line an empty code. The last line is taken although
    // no line break ends it, and a bare \n separates lines as well as \r\n does.
    const char szShort[] = "甲,20240101\n600000,1\n,1,2,3\n600036,5,6,4353";
    ASSERT_TRUE(ParseBlockIndexDefinition(szShort, sizeof(szShort) - 1, back));
    // The same object held two members earlier; one now means a parse replaces the old members.
    ASSERT_EQ(1u, back.members.size());
    EXPECT_EQ("600036", std::string((LPCSTR)back.members[0].strCode));
}

TEST(BlockIndexBars, TheBaseRecordIsTheSecondOnOrAfterTheBaseDate)
{
    const KLineRecord history[] = {Bar(20240101, 1, 1, 1, 9000), Bar(20240103, 1, 1, 1, 9500),
                                   Bar(20240104, 1, 1, 1, 10000)};
    // The base date has no record of its own here. The first one after it is index 1 (20240103),
    // so the second is index 2.
    EXPECT_EQ(2, FindBlockIndexBaseRecord(history, 3, 20240102));
    EXPECT_EQ(1, FindBlockIndexBaseRecord(history, 3, 20240101));
    // One record is left from this date on, so there is no second and the answer is -1.
    EXPECT_EQ(-1, FindBlockIndexBaseRecord(history, 3, 20240104));
}

TEST(BlockIndexBars, MembersAreWeightedByTheirShares)
{
    // Shares 100 and 300, base closes 10000 and 20000, closes 11000 and 20000.
    const KLineRecord a[] = {Bar(20240102, 10000, 11500, 9800, 11000, 70, 1000)};
    const KLineRecord b[] = {Bar(20240102, 20000, 20000, 20000, 20000, 30, 3000),
                             Bar(20240104, 20000, 20000, 20000, 21000, 30, 3000)};
    // Just the dates of the calendar matter; its prices of 1 show up in none of the results.
    const KLineRecord calendar[] = {Bar(20240101, 1, 1, 1, 1), Bar(20240102, 1, 1, 1, 1), Bar(20240103, 1, 1, 1, 1),
                                    Bar(20240104, 1, 1, 1, 1)};
    // Each entry gives shares, base close, the history and its record count. The arrays are handed
    // over as pointers and have to outlive the call.
    std::vector<BlockIndexSeries> members = {{100, 10000, a, 1}, {300, 20000, b, 2}};
    std::vector<KLineRecord> bars;
    ComputeBlockIndexBars(members, calendar, 4, bars);
    ASSERT_EQ(2u, bars.size()) << "days without a contributing member write nothing";
    EXPECT_EQ(20240102u, bars[0].dwTime);
    // (100 x 11000 + 300 x 20000) / 7,000,000 x 100000 = 101428.57, cut down to a whole number and
    // not rounded.
    EXPECT_EQ(101428, bars[0].lClose);
    EXPECT_EQ(100000, bars[0].lOpen);
    EXPECT_EQ(102142, bars[0].lHigh);   // (1,150,000 + 6,000,000) / 7,000,000
    EXPECT_EQ(99714, bars[0].lLow);     // (980,000 + 6,000,000) / 7,000,000
    EXPECT_EQ(100, bars[0].lAmount);
    EXPECT_EQ(4000u, bars[0].dwVolume);
    EXPECT_EQ(20240104u, bars[1].dwTime);
    // The missing member leaves the divisor too: 300 x 21000 / (300 x 20000) = 1.05. With its base
    // of 1,000,000 still counted the close would be 90000.
    EXPECT_EQ(105000, bars[1].lClose) << "only the member of that day counts";

    // A member without shares or base close, or a record without prices,
    // contributes nothing.
    const KLineRecord zero[] = {Bar(20240103, 0, 0, 0, 0)};
    members = {{0, 10000, a, 1}, {300, 0, b, 2}, {100, 100, zero, 1}};
    ComputeBlockIndexBars(members, calendar, 4, bars);
    // bars still held two records from the call before, so the computation also has to clear its
    // output.
    EXPECT_TRUE(bars.empty());
}
