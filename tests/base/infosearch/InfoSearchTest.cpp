// The local information search walk: the word and date filters, the walk
// over folders and sub-folders by extension, the result file that takes
// each identity once, damaged files and the stop word.
#include <gtest/gtest.h>
#include "base/InfoSearch.h"
#include "base/SysPath.h"
#include "support/TestFiles.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds a record in memory as it would stand in an index file. The record is zeroed first, which
// also ends the title, as strlen leaves its terminator out; the title must therefore be shorter
// than its field. The date goes to byte 3 and the second number to byte 7. Neither offset is
// aligned for a 4-byte value, hence memcpy.
InfoIndexRecord Record(const char* pszTitle, long lDate, long lSecond = 0)
{
    InfoIndexRecord record;
    memset(&record, 0, sizeof(record));
    memcpy(record.szTitle, pszTitle, strlen(pszTitle));
    memcpy((BYTE*)&record + 3, &lDate, 4);
    memcpy((BYTE*)&record + 7, &lSecond, 4);
    return record;
}

// An information index of plain 256-byte records.
void WriteIndex(const std::string& strPath, const std::vector<InfoIndexRecord>& records)
{
    testsupport::WriteWholeFile(strPath, records.data(), records.size() * sizeof(InfoIndexRecord));
}

// Refills the caller's array and returns the same one, so a call can stand inside an argument
// list. Words from an earlier call are dropped.
CStringArray& Words(CStringArray& words, std::initializer_list<const char*> list)
{
    words.RemoveAll();
    for (const char* p : list)
        words.Add(p);
    return words;
}

// Reads a result file back through the favorites loader. The loaded array belongs to the caller
// and is released here; a NULL result gives an empty list, and delete[] accepts NULL.
std::vector<std::string> Titles(const std::string& strResult)
{
    std::vector<std::string> titles;
    int nCount = 0;
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strResult.c_str());
    for (int i = 0; pRecords != NULL && i < nCount; ++i)
        titles.push_back(pRecords[i].record.szTitle);
    delete[] pRecords;
    return titles;
}

// Gives each test a folder of its own, with the result file inside it so that both go away
// together. Names are appended straight to m_strFolder, so it must end in a separator. The
// result's .fav extension keeps it out of searches for .idx files that start at this folder.
class InfoSearchWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strFolder = testsupport::MakeTempFolder("infosearch");
        m_strResult = m_strFolder + "result.fav";
    }
    void TearDown() override { testsupport::RemoveFolderTree(m_strFolder); }

    std::string m_strFolder;
    std::string m_strResult;
};

} // namespace

TEST(InfoSearchFilters, WordsMustAllOccurOnWholeCharacters)
{
    const std::vector<InfoIndexRecord> records = {Record("alpha beta", 1), Record("beta only", 2),
                                                  Record("beta and alpha", 3), Record("", 4)};
    CStringArray words;
    // Receives addresses inside the records vector, not copies, as the pointer comparisons below
    // show, so the vector must outlive it.
    CPtrArray out;
    EXPECT_EQ(2, FilterInfoRecordsByWords(records.data(), 4, out, Words(words, {"alpha", "beta"}), NULL, NULL));
    ASSERT_EQ(2, out.GetSize());
    EXPECT_EQ(&records[0], out[0]);
    EXPECT_EQ(&records[2], out[1]);
    // An empty word is in every title.
    out.RemoveAll();
    // All three titles with "beta" pass; the empty title holds the empty word but fails on "beta".
    EXPECT_EQ(3, FilterInfoRecordsByWords(records.data(), 4, out, Words(words, {"beta", ""}), NULL, NULL));
    // No words, no filter.
    out.RemoveAll();
    words.RemoveAll();
    EXPECT_EQ(0, FilterInfoRecordsByWords(records.data(), 4, out, words, NULL, NULL));
    // A match never starts on a trail byte: in 中国 (D6 D0 B9 FA) the bytes
    // D0 B9 are no character of the title.
    const std::string strTitle = "中国";
    const char szMiddle[] = {(char)0xD0, (char)0xB9, 0};
    EXPECT_FALSE(InfoTextHasWord(strTitle.c_str(), szMiddle));
    EXPECT_TRUE(InfoTextHasWord(strTitle.c_str(), "国"));
}

TEST(InfoSearchFilters, DatesIncludeBothEndsAndAStopEndsTheFilter)
{
    const std::vector<InfoIndexRecord> records = {Record("a", 20070228), Record("b", 20070301), Record("c", 20070315),
                                                  Record("d", 20070331), Record("e", 20070401)};
    CPtrArray out;
    // The first and last records lie one day outside the range, so an exclusive bound would give
    // fewer than 3 and a loose one more.
    EXPECT_EQ(3, FilterInfoRecordsByDate(records.data(), 5, out, 20070301, 20070331, NULL, NULL));
    out.RemoveAll();
    // Two zero bounds select nothing at this level, whereas SearchInfoFiles, given 0 and 0 in the
    // walk test, still returns the word matches.
    EXPECT_EQ(0, FilterInfoRecordsByDate(records.data(), 5, out, 0, 0, NULL, NULL));
    // The range in the call below covers all five records, so a result of 0 can only come from the
    // stop state.
    volatile LONG nState = INFO_SEARCH_STOP;
    out.RemoveAll();
    EXPECT_EQ(0, FilterInfoRecordsByDate(records.data(), 5, out, 20070101, 20071231, NULL, &nState));
}

TEST_F(InfoSearchWalk, FindsMatchesInFilesOfTheExtensionDownTheFolders)
{
    ::CreateDirectoryA((m_strFolder + "tree").c_str(), NULL);
    ::CreateDirectoryA((m_strFolder + "tree\\deeper").c_str(), NULL);
    WriteIndex(m_strFolder + "tree\\one.idx", {Record("a and b", 20070301), Record("a only", 20070302)});
    // The upper-case extension must match ".idx", and the title has the words in the opposite
    // order.
    WriteIndex(m_strFolder + "tree\\deeper\\two.IDX", {Record("b then a", 20070303)});
    // Another extension, a damaged file and an empty one are not read.
    WriteIndex(m_strFolder + "tree\\other.txt", {Record("a b elsewhere", 20070304)});
    // 300 bytes are neither whole 256-byte records (44 left over) nor a 16-byte header with whole
    // records (28 left over).
    testsupport::WriteWholeFile(m_strFolder + "tree\\broken.idx", std::string(300, 'x'));
    testsupport::WriteWholeFile(m_strFolder + "tree\\empty.idx", std::string());
    CStringArray words;
    Words(words, {"a", "b"});
    SearchInfoFiles((m_strFolder + "tree/").c_str(), words, 0, 0, "模拟资讯", "焦点", "InfoTree.ini",
                    m_strResult.c_str(), ".idx", NULL, NULL);
    std::vector<std::string> titles = Titles(m_strResult);
    // Sorted because the order in which the walk meets files and folders is not part of the
    // expectation.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ((std::vector<std::string>{"a and b", "b then a"}), titles);
    int nCount = 0;
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, m_strResult.c_str());
    ASSERT_NE((InfoFavoriteRecord*)NULL, pRecords);
    EXPECT_STREQ("%s特色资讯路径;模拟资讯;焦点;InfoTree.ini", pRecords[0].szSource);
    // The search has no stock to attach to an item, so the key's market type stays 0.
    EXPECT_EQ(0, pRecords[0].key.wMarketType);
    delete[] pRecords;
    // The same search again adds nothing; a record added since is added.
    WriteIndex(m_strFolder + "tree\\three.idx", {Record("A AND B", 20070301), Record("new a b", 20070305)});
    // This walk starts one level higher and names another source, yet the items already stored are
    // recognised. "A AND B" has the date and second number of "a and b" and differs only in case,
    // so only "new a b" is added: 2 + 1 = 3.
    SearchInfoFiles(m_strFolder.c_str(), words, 0, 0, "p", "k", "f", m_strResult.c_str(), ".idx", NULL, NULL);
    EXPECT_EQ(3u, Titles(m_strResult).size());
    // A missing folder and a stopped search find nothing and make no file.
    const std::string strOther = m_strFolder + "other.fav";
    SearchInfoFiles((m_strFolder + "missing").c_str(), words, 0, 0, "p", "k", "f", strOther.c_str(), ".idx", NULL,
                    NULL);
    volatile LONG nState = INFO_SEARCH_STOP_CLOSE;
    SearchInfoFiles(m_strFolder.c_str(), words, 0, 0, "p", "k", "f", strOther.c_str(), ".idx", NULL, &nState);
    EXPECT_FALSE(testsupport::PathExists(strOther));
}

TEST_F(InfoSearchWalk, TheResultFileReadsItsIdentitiesOnce)
{
    const InfoIndexRecord first = Record("Market Notes", 20070315, 93000);
    // Written before the result object exists, so the first case below is matched against an
    // identity from the file, not against one the object added itself.
    ASSERT_EQ(1, AddInfoToFavorites(&first, NULL, "%s", "a", "b", "c", m_strResult.c_str()));
    CInfoSearchResultFile result(m_strResult.c_str());
    const struct
    {
        const char* pszWhat;
        InfoIndexRecord record;
        int nAdded;
    } cases[] = {
        {"the item already in the file", Record("market NOTES", 20070315, 93000), 0},
        {"another field at 7", Record("Market Notes", 20070315, 93001), 1},
        {"that one again", Record("Market Notes", 20070315, 93001), 0},
        {"another date", Record("Market Notes", 20070316, 93000), 1},
    };
    // The cases depend on their order: the third repeats what the second has just added. Title
    // case is ignored, while the date and the number at byte 7 both count.
    for (const auto& c : cases)
        EXPECT_EQ(c.nAdded, result.Add(c.record, "p", "k", "f")) << c.pszWhat;
    // Only what this object added is counted; the file also holds the earlier item, which makes 3.
    EXPECT_EQ(2, result.GetAddedCount());
    EXPECT_EQ(3u, Titles(m_strResult).size());
}
