// The store of pushed express items (PrompList.dat): where it lives, the
// ring of twenty slots in letter encoding, the order it is read back in,
// damaged slots; and how an express title splits into caption and body.
#include "info/popups/PromptListStore.h"
#include "calc/LetterCoding.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One number marks the index, path, date and title, so a test can tell from a field which record
// it got back: n = 21 gives the date 20240122.
InfoExpressRecord Express(int n)
{
    InfoExpressRecord r;
    // The tests compare encodings of the whole structure, so bytes that are not set here, padding
    // included, must be the same in two records built from one n.
    memset(&r, 0, sizeof(r));
    r.wType = INFO_EXPRESS_TYPE;
    r.lExpressIndex = n;
    sprintf(r.szPath, "express\\item%d.txt", n);
    r.item.lDate = 20240101 + n;
    sprintf(r.item.szTitle, "[速递]第%d条", n);
    return r;
}

class PromptListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The store has a fixed place for a user rather than a temporary folder, so a file left by
        // an earlier run is deleted before the test.
        m_strPath = GetPromptListPath("77");
        ASSERT_FALSE(m_strPath.IsEmpty());
        ::DeleteFileA(m_strPath);
    }
    // The write with NULL for section, key and value flushes the profile cache, so the file is
    // deleted after pending changes have reached it.
    void TearDown() override
    {
        ::WritePrivateProfileStringA(NULL, NULL, NULL, m_strPath);
        ::DeleteFileA(m_strPath);
    }
    // Keeps the order in which the records are read back, which is what the ring tests compare.
    std::vector<int> Indexes()
    {
        std::vector<InfoExpressRecord> records;
        LoadPromptRecords(m_strPath, records);
        std::vector<int> indexes;
        for (const InfoExpressRecord& r : records)
            indexes.push_back((int)r.lExpressIndex);
        return indexes;
    }
    std::string Value(const char* pszKey)
    {
        // Large enough for an encoded record of 680 letters. A missing key and an empty value both
        // come back as "".
        char sz[2048] = "";
        ::GetPrivateProfileStringA("PROMP", pszKey, "", sz, sizeof(sz), m_strPath);
        return sz;
    }
    CString m_strPath;
};

TEST_F(PromptListTest, PlaceOfTheStore)
{
    const std::string strPath = (LPCSTR)m_strPath;
    EXPECT_EQ(testsupport::ModuleFolder() + "Temp\\77\\2\\PrompList.dat", strPath);
    // Ids that are not plain digits give no path. With ".." or "7\8" accepted, the folder name
    // would lead somewhere else in the tree.
    for (const char* pszUser : {"", "7a", "..", "7\\8", "-1"})
        EXPECT_TRUE(GetPromptListPath(pszUser).IsEmpty()) << pszUser;
    // No user: nothing stored, and that is no failure.
    EXPECT_EQ(1, SavePromptRecord("", Express(1)));
}

TEST_F(PromptListTest, RingOfTwentySlots)
{
    ASSERT_EQ(1, SavePromptRecord(m_strPath, Express(1)));
    EXPECT_EQ("20", Value("LISTCOUNT"));
    // LIST is the slot to be written next: the first record went into slot 0.
    EXPECT_EQ("1", Value("LIST"));
    EXPECT_EQ(680u, Value("0").size());
    const InfoExpressRecord first = Express(1);
    EXPECT_EQ(std::string(EncodeLetters(&first, sizeof(first))), Value("0"));
    // Record n goes into slot (n - 1) mod 20. Record 20 fills slot 19 and LIST wraps to 0; record
    // 21 then replaces record 1 and LIST is 1 again.
    for (int n = 2; n <= 21; n++)
        ASSERT_EQ(1, SavePromptRecord(m_strPath, Express(n)));
    // The 21st record overwrote slot 0; slot 1 (the next to go) is not read.
    EXPECT_EQ("1", Value("LIST"));
    // Reading starts at slot 0, just before LIST, with record 21, then goes on from slot 19
    // (record 20) down to slot 2 (record 3). That is 19 records; record 2 in slot 1 is left out.
    std::vector<int> expected = {21};
    for (int n = 20; n >= 3; n--)
        expected.push_back(n);
    EXPECT_EQ(expected, Indexes());
    std::vector<InfoExpressRecord> records;
    LoadPromptRecords(m_strPath, records);
    ASSERT_FALSE(records.empty());
    EXPECT_STREQ("[速递]第21条", records[0].item.szTitle);
    EXPECT_EQ(20240122, records[0].item.lDate);
}

TEST_F(PromptListTest, ReadingOrderFromTheNextSlot)
{
    // Counting from 0 makes the index equal to the slot number, so the expected lists below can be
    // read as slots.
    for (int n = 0; n < 20; n++)
        ASSERT_EQ(1, SavePromptRecord(m_strPath, Express(n)));
    ::WritePrivateProfileStringA("PROMP", "LIST", "5", m_strPath);
    // With LIST at 5 the walk is 4 down to 0, then 19 down to 6, and slot 5 itself is left out.
    std::vector<int> expected = {4, 3, 2, 1, 0};
    for (int n = 19; n >= 6; n--)
        expected.push_back(n);
    EXPECT_EQ(expected, Indexes());
    // A slot cut short, or empty, is skipped.
    ::WritePrivateProfileStringA("PROMP", "3", Value("3").substr(0, 600).c_str(), m_strPath);
    ::WritePrivateProfileStringA("PROMP", "2", "", m_strPath);
    // Removes positions 1 and 2, which hold indexes 3 and 2. The readable slots around the damaged
    // ones keep their order.
    expected.erase(expected.begin() + 1, expected.begin() + 3);
    EXPECT_EQ(expected, Indexes());
}

TEST_F(PromptListTest, WithoutCapacityEveryRecordGoesToSlotZero)
{
    ::WritePrivateProfileStringA("PROMP", "LIST", "0", m_strPath);
    // The file holds LIST but no LISTCOUNT, so there is no ring to advance in: LIST stays 0 and
    // the third record is the one that remains.
    for (int n = 1; n <= 3; n++)
        ASSERT_EQ(1, SavePromptRecord(m_strPath, Express(n)));
    EXPECT_EQ("0", Value("LIST"));
    const InfoExpressRecord last = Express(3);
    EXPECT_EQ(std::string(EncodeLetters(&last, sizeof(last))), Value("0"));
}

TEST(ExpressTitle, CaptionAndBody)
{
    // A caption needs a "[" with a "]" after it. In "A]B[C" the brackets stand the wrong way
    // round, so the whole title is the body. "[]B" is a valid pair with an empty caption, and
    // outer spaces are dropped.
    const struct
    {
        const char* pszTitle;
        const char* pszCaption;
        const char* pszBody;
    } cases[] = {
        {"[A]B", "A", "B"},
        {"  [公告]今日停牌  ", "公告", "今日停牌"},
        {"没有括号", "", "没有括号"},
        {"A]B[C", "", "B[C"},
        {"[A", "", "[A"},
        {"[]B", "", "B"},
    };
    for (const auto& c : cases)
    {
        CString strCaption, strBody;
        SplitExpressTitle(c.pszTitle, strCaption, strBody);
        EXPECT_STREQ(c.pszCaption, (LPCSTR)strCaption) << c.pszTitle;
        EXPECT_STREQ(c.pszBody, (LPCSTR)strBody) << c.pszTitle;
    }
}

} // namespace
