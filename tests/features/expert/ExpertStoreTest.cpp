// The question-and-answer store: keys and answers, list lines, the store's
// date, questions asked again, the store text, and the favourites that the
// answer list writes (record once, content appended).
#include <gtest/gtest.h>
#include "features/account/ExpertQaItem.h"
#include "base/InfoFavorites.h"
#include "base/SysPath.h"
#include "market/MarketTables.h"
#include "support/TestFiles.h"

using namespace testsupport;

namespace {

// The date SetUp's market table reports. A new item takes it as lDate, and Save writes it as the
// store's date.
const long TODAY = 20061211;

class ExpertStore : public testing::Test
{
protected:
    void SetUp() override
    {
        ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
        ::DeleteFileA(GetQaStorePath());
        ::WritePrivateProfileStringA(NULL, NULL, NULL, GetQaStorePath());   // the profile cache let go
        // Folders of an earlier run would add records and text, and the favourites test counts
        // both from zero.
        RemoveFolderTree(std::string(GetInfoFavoritesDir("我的专家")));
        MarketTable* pTable = new MarketTable;
        pTable->m_wMarketType = 0x1100;
        pTable->m_lDate = TODAY;
        // Items take their date from this table, so it must be in place before a test builds one.
        // TearDown removes it by the same type, 0x1100.
        ASSERT_EQ(1, AddMarketTable(pTable));
    }
    void TearDown() override { RemoveMarketTable(0x1100); }

    // Turns a NULL text into "", so a store without a file and a blank one compare alike. The
    // loaded buffer belongs to the caller and goes with delete[].
    static std::string StoreText()
    {
        int nSize = 0;
        char* pText = LoadQaStoreText(&nSize, NULL);
        std::string strText = pText != NULL ? pText : "";
        delete[] pText;
        return strText;
    }
    // The default "(none)" tells an absent key from one stored with an empty value, which comes
    // back as "".
    static std::string Profile(const char* pszSection, const char* pszKey)
    {
        char sz[512] = "";
        ::GetPrivateProfileStringA(pszSection, pszKey, "(none)", sz, sizeof(sz), GetQaStorePath());
        return sz;
    }
};

TEST_F(ExpertStore, KeysAnswersAndPostBody)
{
    ExpertQaItem item;
    EXPECT_EQ(TODAY, item.lDate);
    item.strAsker = "u1";
    item.strQuestion = "q";
    EXPECT_STREQ("u1 问: q", item.GetKeyText());
    EXPECT_STREQ("答:未回答", item.GetAnswerText());
    item.strCode = "600000";
    EXPECT_STREQ("u1 问: (600000)q", item.GetKeyText());
    EXPECT_STREQ("name=u1&specialname=%C8%AB%B2%BF%D7%A8%BC%D2&stockcode=600000&content=q&isfrom=2",
                 item.BuildPostBody());
    // Each reserved character must be escaped or it would split the form fields: & becomes %26, =
    // becomes %3D, the blank +, and 好 its two bytes %BA%C3.
    item.strQuestion = "a&b=c 好?";
    EXPECT_STREQ("name=u1&specialname=%C8%AB%B2%BF%D7%A8%BC%D2&stockcode=600000&content=a%26b%3Dc+%BA%C3%3F&isfrom=2",
                 item.BuildPostBody());
    item.strQuestion = "q";
    item.strExpert = "e1";
    item.strAnswer = "a<b>";
    EXPECT_STREQ("e1 答: a<b>", item.GetAnswerText());
    // The first argument filters by asker: "" lets any item through, "U1" matches u1 whatever the
    // case, "u2" yields nothing. TRUE asks for HTML, with <br> for line breaks and escaped angle
    // brackets.
    EXPECT_STREQ("u1 问: (600000)q\r\ne1 答: a<b>\r\n\r\n", item.GetLineText("", FALSE));
    EXPECT_STREQ("u1 问: (600000)q<br>e1 答: a&lt;b&gt;<br><br>", item.GetLineText("U1", TRUE));
    EXPECT_STREQ("", item.GetLineText("u2", TRUE));
}

TEST_F(ExpertStore, ListLines)
{
    struct Case
    {
        // Fields are split at "/": number, asker, question, expert, answer, time, and a code that
        // may be left out. Brackets in the question turn into parentheses, and 200612100905 gives
        // the date 20061210 and the unpadded "(9:5)". Five fields are too few, so nothing is taken
        // and lDate stays TODAY.
        const char* pszLine;
        const char* pszAsker;
        const char* pszQuestion;
        const char* pszCode;
        const char* pszAnswer;
        long lDate;
        BOOL bIncomplete;
    } cases[] = {
        {"7/u1/q[600000]/e1/a1/200612101530", "u1", "q(600000)", "", "a1 (15:30)", 20061210, FALSE},
        {"8/u2/q/e2/a2/200612100905/000001", "u2", "q", "000001", "a2 (9:5)", 20061210, FALSE},
        {"9/u3/q/e3/a3", "", "", "", "", TODAY, TRUE},
        {"", "", "", "", "", TODAY, TRUE},
    };
    for (const Case& c : cases)
    {
        ExpertQaItem item;
        item.ParseLine(c.pszLine);
        EXPECT_STREQ(c.pszAsker, item.strAsker) << c.pszLine;
        EXPECT_STREQ(c.pszQuestion, item.strQuestion) << c.pszLine;
        EXPECT_STREQ(c.pszCode, item.strCode) << c.pszLine;
        EXPECT_STREQ(c.pszAnswer, item.strAnswer) << c.pszLine;
        EXPECT_EQ(c.lDate, item.lDate) << c.pszLine;
        EXPECT_EQ(c.bIncomplete, item.IsIncomplete()) << c.pszLine;
    }
}

TEST_F(ExpertStore, SavesOneDateAndRefusesTheSameQuestion)
{
    ExpertQaItem item;
    ASSERT_EQ(1, item.PrepareNew("u1", "", "q"));
    // The state is 0 while the key has no answer text in the store, 1 once it is saved unanswered
    // and 2 after a real answer.
    EXPECT_EQ(0, item.GetStoreState());
    item.Save();
    EXPECT_EQ(std::to_string(TODAY), Profile("Setting", "Date"));
    EXPECT_EQ("答:未回答", Profile("Data", "u1 问: q"));
    EXPECT_EQ(1, item.GetStoreState());
    // the same question again is refused; with a code it is another one
    ExpertQaItem again;
    EXPECT_EQ(0, again.PrepareNew("u1", "", "q"));
    ASSERT_EQ(1, again.PrepareNew("u1", "600000", "q"));
    again.Save();
    EXPECT_EQ("u1 问: q\r\n答:未回答\r\n\r\nu1 问: (600000)q\r\n答:未回答\r\n\r\n", StoreText());

    // the answer list answers one of them
    CStringArray lines;
    // The line's date equals the store's, so [Data] is kept and only the matching key is
    // overwritten. The code is part of the key, so "u1 问: q" stays unanswered.
    lines.Add("1/u1/q/e1/a1/200612111030/600000");
    lines.Add("2/u9/five/fields/only");
    EXPECT_EQ(-1, WriteExpertFavourites(lines, NULL, NULL));   // no user: nothing for the favourites
    EXPECT_EQ(2, again.GetStoreState());
    EXPECT_EQ("e1 答: a1 (10:30)", Profile("Data", "u1 问: (600000)q"));
    EXPECT_EQ("(none)", Profile("Data", "u9 问: five"));

    // a new date empties [Data]
    lines.RemoveAll();
    lines.Add("3/u2/r/e2/b/200612121200/000001");
    WriteExpertFavourites(lines, NULL, NULL);
    EXPECT_EQ("20061212", Profile("Setting", "Date"));
    EXPECT_EQ("u2 问: (000001)r\r\ne2 答: b (12:0)\r\n\r\n", StoreText());
    long lDate = 0;
    int nSize = 0;
    char* pText = LoadQaStoreText(&nSize, &lDate);
    EXPECT_EQ(20061212, lDate);
    // The size counts the closing zero as well, hence strlen plus one.
    EXPECT_EQ((int)strlen(pText) + 1, nSize);
    delete[] pText;

    // a key holding "=" or a line break is stored as one line and found again
    ExpertQaItem odd;
    // In a profile file "=" ends the key and a line break ends the entry, so saving and looking up
    // must change such a key in the same way.
    ASSERT_EQ(1, odd.PrepareNew("u1", "", "a=b\r\nc"));
    odd.Save();
    EXPECT_EQ(1, odd.GetStoreState());
    EXPECT_EQ(0, odd.PrepareNew("u1", "", "a=b\r\nc"));
}

TEST_F(ExpertStore, AnEmptyValueReadsUnansweredAndAMissingFileIsEmpty)
{
    long lDate = 0;
    // Starts at 7 to show that the size is written even when NULL is returned: 1, for the closing
    // zero alone. The date then reads -2.
    int nSize = 7;
    EXPECT_EQ(NULL, LoadQaStoreText(&nSize, &lDate));
    EXPECT_EQ(1, nSize);
    EXPECT_EQ(-2, lDate);
    ::WritePrivateProfileStringA("Setting", "Date", "20061211", GetQaStorePath());
    ::WritePrivateProfileStringA("Data", "u1 问: q", "", GetQaStorePath());
    EXPECT_EQ("u1 问: q\r\n答:未回答\r\n\r\n", StoreText());
    ExpertQaItem item;
    item.strAsker = "u1";
    item.strQuestion = "q";
    EXPECT_EQ(0, item.GetStoreState());
}

TEST_F(ExpertStore, FavouritesRecordOnceContentAppended)
{
    CStringArray lines;
    lines.Add("1/u1/q<1>/e1/a&1/200612111030/600000");
    lines.Add("2/u2/other/e2/a2/200612111031/000001");
    lines.Add("3/U1/q2/e1/a3/200612111032");
    BYTE record[INFO_FAVORITE_RECORD_SIZE];
    // The 0xCC fill makes the zeros checked at bytes 0 and 256 proof that the call wrote them.
    memset(record, 0xCC, sizeof(record));
    EXPECT_EQ(1, WriteExpertFavourites(lines, record, "u1"));
    const InfoFavoriteRecord* pRecord = (const InfoFavoriteRecord*)record;
    EXPECT_EQ(20061211, pRecord->record.lDate);
    EXPECT_EQ(93001, pRecord->record.lSecondId);
    EXPECT_STREQ("我的专家", pRecord->record.szTitle);
    EXPECT_STREQ("20061211.cnt", pRecord->record.szFile);
    EXPECT_STREQ("%sF10资讯路径;我的专家;最近问答; ", pRecord->szSource);
    EXPECT_EQ(0, record[0]);
    EXPECT_EQ(0, record[256]);

    const CString strFolder = GetInfoFavoritesDir("我的专家");
    const std::string strContent = std::string(strFolder) + "我的专家\\20061211.cnt";
    const std::string strOnce = "u1 问: (600000)q&lt;1&gt;<br>e1 答: a&amp;1 (10:30)<br><br>"
                                "U1 问: q2<br>e1 答: a3 (10:32)<br><br>";
    EXPECT_EQ(strOnce, ReadWholeFile(strContent));
    // again the same date: the text again, no second record
    EXPECT_EQ(0, WriteExpertFavourites(lines, NULL, "u1"));
    EXPECT_EQ(strOnce + strOnce, ReadWholeFile(strContent));
    int nCount = 0;
    // The record list lies in the folder itself, the content one level down under the title. The
    // returned array is the caller's to delete[].
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strFolder + "最近问答.fav");
    EXPECT_EQ(1, nCount);
    delete[] pRecords;
    // lines of nobody of the user's give nothing to write
    EXPECT_EQ(-1, WriteExpertFavourites(lines, NULL, "u7"));
}

} // namespace
