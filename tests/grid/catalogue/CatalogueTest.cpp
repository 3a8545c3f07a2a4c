// The column catalogue and its file Setting\ColProperty.cfg, built and saved
// without any grid (a grid's column records would write their computed
// heading masks into the entries).
#include "grid/ColumnCatalogue.h"
#include "base/SysPath.h"
#include "datastore/ProgramData.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <algorithm>
#include <string>

namespace {

// Returns the file's bytes unchanged. Binary mode keeps the \r\n that the searched texts contain.
// A file that cannot be opened gives an empty string, so a missing file and an empty one look
// alike; the release test relies on this to show that building alone writes nothing.
std::string ReadFile(const CString& strPath)
{
    std::string text;
    FILE* pFile = fopen(strPath, "rb");
    if (pFile == NULL)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pFile)) > 0)
        text.append(buffer, n);
    fclose(pFile);
    return text;
}

// The profile calls with three NULLs flush what Windows has cached for this path, once before the
// file is replaced and once after, so that later profile reads see the new bytes. The function
// returns void because ASSERT_TRUE needs that.
void WriteFile(const CString& strPath, const std::string& text)
{
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strPath);
    FILE* pFile = fopen(strPath, "wb");
    ASSERT_TRUE(pFile != NULL);
    fwrite(text.data(), 1, text.size(), pFile);
    fclose(pFile);
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strPath);
}

// The lines of one section of the text.
std::string SectionOf(const std::string& text, const std::string& name)
{
    size_t at = text.find("[" + name + "]\r\n");
    if (at == std::string::npos)
        return std::string();
    // Skips the heading: the name plus the four characters [, ], \r and \n. For "[A]\r\n" that is
    // 1 + 4 = 5.
    at += name.size() + 4;
    size_t end = text.find("\r\n[", at);
    // The two added characters keep the line end of the section's last line. In
    // "[A]\r\nk=1\r\n[B]" the text starts at 5 and end is 8, so 8 + 2 - 5 = 5 characters are
    // returned: "k=1\r\n".
    return text.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}

// Each test starts from a catalogue built from the given file text (none:
// no file).
class Catalogue : public testing::Test
{
protected:
    // Freeing saves the catalogue an earlier user left behind, so it has to come before the file
    // is deleted; the other way round the test would find that saved file. The application folder
    // is set before the path is asked for.
    void SetUp() override
    {
        InitAppDir();
        FreeColumnCatalogue();
        m_strFile = GetColPropertyFilePath();
        ::WritePrivateProfileStringA(NULL, NULL, NULL, m_strFile);
        ::DeleteFileA(m_strFile);
    }
    void TearDown() override { FreeColumnCatalogue(); }
    // The text must be on disk before the build, because the stored entries are taken over while
    // the catalogue is built.
    void BuildFrom(const std::string& text)
    {
        WriteFile(m_strFile, text);
        BuildColumnCatalogue();
    }
    CString m_strFile;
};

} // namespace

// No file exists at the start, so whatever is read here was written by FreeColumnCatalogue from
// the built-in values.
TEST_F(Catalogue, AFreshCatalogueSavedWritesEveryColumnInItsGroupsSection)
{
    BuildColumnCatalogue();
    FreeColumnCatalogue();
    const std::string text = ReadFile(m_strFile);
    const std::string quotes = SectionOf(text, "股票行情字段");
    // A value holds title, cell mask, cell format, two column values, colour and width, in that
    // order. Position 0 also shows that 10047 is the first key of its section.
    EXPECT_EQ(0u, quotes.find("10047=名称;117;39;-1;-1;-1;8\r\n")) << quotes.substr(0, 200);
    EXPECT_NE(std::string::npos, quotes.find("10076=10076;117;38;-1;-1;-1;8\r\n"));
    EXPECT_NE(std::string::npos, quotes.find("10075=雷;117;38;-1;-1;2;8\r\n"));
    // Every group has its section; user-defined slots are written too.
    EXPECT_NE(std::string::npos, SectionOf(text, "资讯/EMAIL字段").find("11726=读写标记;"));
    EXPECT_NE(std::string::npos, SectionOf(text, "自定义").find("11523=11523;117;38;373;38;-1;8\r\n"));
    EXPECT_NE(std::string::npos, SectionOf(text, "明细表").find("11068=内 盘;117;39;-1;0;-1;25\r\n"));
    // Fields written by the one pass read back the same through the profile.
    char szValue[128];
    ::GetPrivateProfileStringA("财务数据", "11199", "", szValue, sizeof(szValue), m_strFile);
    EXPECT_STREQ("净资收益率%;117;38;-1;-1;-1;8", szValue);
}

// The program's exit clean-up releases the program data: the catalogue is
// saved and freed with it, and a later grid builds it anew.
TEST_F(Catalogue, TheProgramDataReleaseSavesAndFreesTheCatalogue)
{
    BuildColumnCatalogue();
    ASSERT_STREQ("名称", GetColName(10047));
    // Building leaves the disk untouched; the file appears with the release.
    ASSERT_TRUE(ReadFile(m_strFile).empty());
    ReleaseProgramData();
    EXPECT_EQ(0u, SectionOf(ReadFile(m_strFile), "股票行情字段").find("10047=名称;117;39;-1;-1;-1;8\r\n"));
    EXPECT_EQ(nullptr, GetColProperty(10047));
    BuildColumnCatalogue();
    EXPECT_STREQ("名称", GetColName(10047));
}

TEST_F(Catalogue, SavingKeepsTheFilesOtherLinesAndReplacesOurKeysInPlace)
{
    // The input mixes a comment, a foreign section, a known key with a changed title and width,
    // and an unknown key 9999 in one of the catalogue's own sections.
    BuildFrom("; columns\r\n[别的]\r\nA=1\r\n[股票行情字段]\r\n10049=最新;117;38;-1;-1;-1;9\r\n"
              "9999=留下\r\n\r\n[内部使用]\r\n11700=x;1;2;3;4;5;6\r\n");
    FreeColumnCatalogue();
    const std::string text = ReadFile(m_strFile);
    // The match at position 0 covers the whole beginning of the file: 10049 stays on its line, and
    // the keys that were missing follow 9999 directly, ahead of the blank line that ended the
    // section.
    EXPECT_EQ(0u, text.find("; columns\r\n[别的]\r\nA=1\r\n[股票行情字段]\r\n10049=最新;117;38;-1;-1;-1;9\r\n"
                            "9999=留下\r\n10047=名称;"))
        << text.substr(0, 300);
    // An internal entry nobody asked for this run keeps its line.
    EXPECT_NE(std::string::npos, SectionOf(text, "内部使用").find("11700=x;1;2;3;4;5;6\r\n"));
    // 别的, 内部使用 and the nine groups that have entries: one section each.
    EXPECT_EQ(11, std::count(text.begin(), text.end(), '['));
}

TEST_F(Catalogue, AFileTooLargeToBeOursIsLeftAsItIs)
{
    std::string huge = "[股票行情字段]\r\n";
    // 9u << 20 is 9437184 bytes, which is over the size the catalogue accepts. The build then uses
    // its own values, and the equal length afterwards shows that the save did not rewrite the
    // file.
    huge.append(9u << 20, 'x');
    BuildFrom(huge);
    EXPECT_STREQ("名称", GetColName(10047));
    FreeColumnCatalogue();
    EXPECT_EQ(huge.size(), ReadFile(m_strFile).size());
}

TEST_F(Catalogue, BuildsTheTenGroupsOnceWithTheirColumnsInCatalogueOrder)
{
    BuildColumnCatalogue();
    ColProperty* pName = GetColProperty(10047);
    BuildColumnCatalogue();
    // The same pointer after a second build means that build changed nothing, so entries fetched
    // earlier stay valid.
    EXPECT_EQ(pName, GetColProperty(10047));
    CStringArray names;
    ASSERT_EQ(10, GetColGroupNames(names));
    EXPECT_STREQ("股票行情字段", names[0]);
    EXPECT_STREQ("内部使用", names[9]);
    const struct { const char* pszGroup; int nColumns; } counts[] = {
        {"股票行情字段", 31}, {"明细表", 47}, {"股票扩展行情", 45}, {"股本数据", 9}, {"财务数据", 28},
        {"期货行情", 32}, {"资讯/EMAIL字段", 23}, {"联动分析", 49}, {"自定义", 200}, {"内部使用", 0}};
    for (const auto& count : counts)
    {
        ColGroup* pGroup = FindColGroup(count.pszGroup);
        ASSERT_TRUE(pGroup != NULL) << count.pszGroup;
        EXPECT_EQ(count.nColumns, pGroup->m_ids.GetSize()) << count.pszGroup;
    }
    ColGroup* pQuotes = FindColGroup("股票行情字段");
    // The catalogue order is not the numeric one: 10058 stands between 10047 and 10048.
    EXPECT_EQ(10047, pQuotes->m_ids[0]);
    EXPECT_EQ(10058, pQuotes->m_ids[1]);
    EXPECT_EQ(10048, pQuotes->m_ids[2]);
    EXPECT_STREQ("日期", GetColName(11090));
    // 字段 and 数据 are registered without the file or the resources.
    EXPECT_STREQ("11080", GetColName(11080));
    EXPECT_EQ(0x24u, GetColProperty(11080)->m_dwCellFormat);
}

TEST_F(Catalogue, IdsOutsideEveryRangeHaveNoEntry)
{
    BuildColumnCatalogue();
    // These ids lie between or outside the groups' ranges. Callers still get a usable name and
    // pointers to default cell values, while the entry itself and the column mask are NULL and
    // have to be checked.
    for (WORD wId : {10100, 10151, 11171, 11222, 11323, 11524, 11725, 9999, 12000})
    {
        EXPECT_TRUE(GetColGroupName(wId).IsEmpty()) << wId;
        EXPECT_TRUE(GetColProperty(wId) == NULL) << wId;
        EXPECT_STREQ("无", GetColName(wId)) << wId;
        EXPECT_EQ(0x75u, *GetColCellMask(wId));
        EXPECT_EQ(0x26u, *GetColCellFormat(wId));
        EXPECT_TRUE(GetColColumnMask(wId) == NULL);
    }
}

TEST_F(Catalogue, AStoredValueOfFewerThanSevenFieldsIsIgnoredAndAnEighthFieldToo)
{
    // 10051 has three fields and keeps its built-in values. 10052 has nine, of which the first
    // seven count: title 手, then 1 to 6. 10053 becomes 高;1;2;3;4;5;6;12 without its empty pieces,
    // so colour is 5, width is 6 and the 12 is ignored.
    BuildFrom("[股票行情字段]\r\n10051=x;1;2\r\n10052=手;1;2;3;4;5;6;7;8\r\n10053=;;高;1;2;;3;4;5;6;12\r\n");
    EXPECT_STREQ("总手", GetColName(10051));
    EXPECT_EQ(0x75u, GetColProperty(10051)->m_dwCellMask);
    ColProperty* pHand = GetColProperty(10052);
    EXPECT_STREQ("手", pHand->m_strTitle);
    EXPECT_EQ(1u, pHand->m_dwCellMask);
    EXPECT_EQ(5, pHand->m_nColorId);
    EXPECT_EQ(6, pHand->m_cWidth);
    // Empty pieces are dropped before the fields are counted.
    ColProperty* pHigh = GetColProperty(10053);
    EXPECT_STREQ("高", pHigh->m_strTitle);
    EXPECT_EQ(5, pHigh->m_nColorId);
    EXPECT_EQ(6, pHigh->m_cWidth);
}

TEST_F(Catalogue, AStoredWidthKeepsItsLowEightBitsAndOneBelowOneTakesTheBuiltInWidth)
{
    // 300 - 256 leaves 44. 200 read as a signed eight-bit number is -56, which is below one, so it
    // falls back to the built-in 8 just as 0 does.
    BuildFrom("[股票行情字段]\r\n10049=现价;117;38;-1;-1;-1;300\r\n10050=涨跌;117;38;-1;-1;-1;200\r\n"
              "10051=总手;117;38;-1;-1;-1;0\r\n");
    EXPECT_EQ(44, GetColProperty(10049)->m_cWidth);
    EXPECT_EQ(44, GetColProperty(10049)->m_cSavedWidth);
    EXPECT_EQ(8, GetColProperty(10050)->m_cWidth);
    EXPECT_EQ(8, GetColProperty(10051)->m_cWidth);
    FreeColumnCatalogue();
    EXPECT_NE(std::string::npos, ReadFile(m_strFile).find("10049=现价;117;38;-1;-1;-1;44\r\n"));
}

TEST_F(Catalogue, ARemovedUserColumnStaysGoneAfterExitAndARebuild)
{
    BuildFrom("[自定义]\r\n11330=我的指标;117;38;373;38;-1;10\r\n");
    ASSERT_STREQ("我的指标", GetColName(11330));
    RemoveColProperty(11330);
    EXPECT_FALSE(IsCatalogueColumn(11330));
    // The id keeps its place in the group's order.
    ColGroup* pUser = FindColGroup("自定义");
    EXPECT_EQ(200, pUser->m_ids.GetSize());
    FreeColumnCatalogue();
    // Saving also has to take the removed key out of the file, otherwise the next build would
    // bring back the old title and the width 10.
    EXPECT_EQ(std::string::npos, ReadFile(m_strFile).find("11330="));
    BuildColumnCatalogue();
    // The rebuilt slot has its built-in values again, with the id as title.
    EXPECT_STREQ("11330", GetColName(11330));
    EXPECT_EQ(8, GetColProperty(11330)->m_cWidth);
    // Columns of other groups keep their own file entries.
    EXPECT_TRUE(IsCatalogueColumn(10047));
}

TEST_F(Catalogue, ExtendedQuoteColumnsCarryTheirSpanCaptions)
{
    BuildColumnCatalogue();
    ColProperty* pYellow = GetColProperty(10129);
    EXPECT_STREQ("飘红天数", pYellow->m_strSpanCaption);
    ASSERT_EQ(1, pYellow->m_spanMembers.GetSize());
    // The caption sits on one column of the span, and its members are pointers to the catalogue's
    // own entries, not copies. With two members the nearer id comes first: 10133, then 10132.
    EXPECT_EQ(GetColProperty(10128), pYellow->m_spanMembers[0]);
    EXPECT_TRUE(GetColProperty(10128)->m_strSpanCaption.IsEmpty());
    ColProperty* pAdd = GetColProperty(10134);
    EXPECT_STREQ("增仓天数", pAdd->m_strSpanCaption);
    ASSERT_EQ(2, pAdd->m_spanMembers.GetSize());
    EXPECT_EQ(GetColProperty(10133), pAdd->m_spanMembers[0]);
    EXPECT_EQ(GetColProperty(10132), pAdd->m_spanMembers[1]);
    EXPECT_EQ(0x27u, GetColProperty(10140)->m_dwCellFormat);
}

TEST_F(Catalogue, InternalEntriesAreMadeOnRequestAndKeepTheirBuiltInTitles)
{
    BuildFrom("[内部使用]\r\n11600=别名;1;2;3;4;5;20\r\n");
    // The stored line alone makes no entry; the first GetColProperty call does, and a second call
    // returns the same one. The width 20 is taken from the file but the title 别名 is not.
    EXPECT_FALSE(IsCatalogueColumn(11600));
    ColProperty* pEntry = GetColProperty(11600);
    ASSERT_TRUE(pEntry != NULL);
    EXPECT_EQ(pEntry, GetColProperty(11600));
    EXPECT_STREQ("11600", pEntry->m_strTitle);
    EXPECT_EQ(20, pEntry->m_cWidth);
    ColProperty* pOther = GetColProperty(11601);
    EXPECT_EQ(12, pOther->m_cWidth);
    EXPECT_EQ(0x75u, pOther->m_dwCellMask);
}

TEST_F(Catalogue, WriteColPropertyWritesOneLineAndAFileMissingNothingElse)
{
    BuildColumnCatalogue();
    ColProperty* pPrice = GetColProperty(10049);
    pPrice->m_strTitle = "最新";
    pPrice->m_cWidth = 10;
    // The line is written at once, without waiting for the catalogue to be freed, and the saved
    // width follows the current one.
    WriteColProperty(10049, pPrice);
    EXPECT_EQ(10, pPrice->m_cSavedWidth);
    char szValue[128];
    ::GetPrivateProfileStringA("股票行情字段", "10049", "", szValue, sizeof(szValue), m_strFile);
    EXPECT_STREQ("最新;117;38;-1;-1;-1;10", szValue);
    // A user column made by the settings: its given values, colour none.
    ColPropertyInit init = {"公式A", -1, -1, 0x175, 0x26, 9};
    // This entry is not part of the catalogue, so the test deletes it. 0x175 is printed as 373 and
    // 0x26 as 38.
    ColProperty* pNew = new ColProperty(init);
    EXPECT_STREQ("公式A;117;38;373;38;-1;9", FormatColProperty(pNew));
    delete pNew;
}
