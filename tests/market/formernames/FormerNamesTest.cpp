// The former-name table from Setting\oldname.ini: one entry per former name,
// a copy of its security's entry with the old name (cut at 16 bytes) and its
// initials, the last name of a value first; a load only when the file's
// stamp changed; files that list nothing clear the table. And the error
// list error.dat's records.
#include "base/ErrorList.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "market/FormerNames.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/Pinyin.h"
#include "support/TestFiles.h"
#include "fw/afxwin.h"
#include <gtest/gtest.h>

namespace {

CWinApp theApp("FormerNamesTest");

std::string IniPath()
{
    return std::string(GetSysPath(SYSPATH_SETTING)) + FORMER_NAMES_FILE;
}

// The one sub-market gets type wType + 1, so market 0x1100 holds stocks keyed 0x1101 and 0x4000
// holds 0x4001. Each stock is called "N" plus its code, which no former name in the tests equals.
void AddMarket(WORD wType, const std::vector<std::string>& codes)
{
    std::vector<SubMarketInfo> subs = {markettest::MakeSub("sub", (WORD)(wType + 1), 0, (short)codes.size())};
    std::vector<MarketStockRecord> stocks;
    for (const std::string& code : codes)
        stocks.push_back(markettest::MakeStock(("N" + code).c_str(), (WORD)(wType + 1), code.c_str()));
    std::string strBlock = markettest::MakeMarketBlock("mkt", wType, 20240102, 1, subs, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
}

// Sets the file's modification time to a minute of the year.
void Touch(int nMonth, int nDay, int nHour, int nMinute)
{
    // The third field is the day of the week, which the conversion to a file time ignores, so the
    // day comes fourth.
    SYSTEMTIME st = {2024, (WORD)nMonth, 0, (WORD)nDay, (WORD)nHour, (WORD)nMinute, 0, 0};
    FILETIME local, utc;
    SystemTimeToFileTime(&st, &local);
    // The stamp is meant as local time while files keep UTC. The date check in the first test
    // converts back the same way.
    LocalFileTimeToFileTime(&local, &utc);
    // The file must exist already, since OPEN_EXISTING creates nothing. FILE_WRITE_ATTRIBUTES is
    // the only right SetFileTime needs.
    HANDLE h = CreateFileA(IniPath().c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                           OPEN_EXISTING, 0, NULL);
    SetFileTime(h, NULL, NULL, &utc);
    CloseHandle(h);
}

class FormerNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: both markets must stand before a load looks up codes in them, and the
        // table pointer is fetched anew because the tables of the previous test are freed here.
        FreeMarketTables();
        CreateFixedMarketTables();
        AddMarket(0x1100, {"600000", "600001"});
        AddMarket(0x4000, {"IF0001"});
        LoadPinyinTable();
        m_pTable = FindMarketTable(MARKET_TYPE_FORMER_NAMES);
    }
    void TearDown() override
    {
        DeleteFileA(IniPath().c_str());
        // A call with all names null flushes the cached profile, so the next test does not read
        // the deleted file from memory.
        WritePrivateProfileStringA(NULL, NULL, NULL, IniPath().c_str());
    }
    // Writes the file stamped at a minute of its own (the profile cache
    // knows a file by its time), or at the given minute of 3 March 10:00.
    void WriteIni(const std::string& strText, int nMinute = -1)
    {
        // Static, so the count runs on through all tests of the process and two unstamped writes
        // do not share a minute.
        static int s_nNext = 0;
        WritePrivateProfileStringA(NULL, NULL, NULL, IniPath().c_str());
        testsupport::WriteWholeFile(IniPath(), strText);
        if (nMinute >= 0)
            Touch(3, 4, 10, nMinute);
        else
        {
            // Minutes run from 1 May 11:00. The 61st write has s_nNext 60 and gets 2 May 11:00,
            // which keeps the minute below 60.
            Touch(5, 1 + s_nNext / 60, 11, s_nNext % 60);
            s_nNext++;
        }
    }
    // A name may fill all 16 bytes without a NUL. The string is first bounded to 16 bytes, then
    // c_str() cuts it at the first NUL if there is one.
    std::string Name(int n) { return std::string(m_pTable->GetStockAt(n)->m_szName, 16).c_str(); }
    std::string Code(int n) { return (LPCSTR)m_pTable->GetStockAt(n)->GetCode(); }
    MarketTable* m_pTable = NULL;
};

} // namespace

TEST_F(FormerNamesTest, EveryFormerNameIsAnEntryOfItsSecurity)
{
    ASSERT_NE(nullptr, m_pTable);
    // Blanks around a name are dropped and the empty piece between two commas is skipped, so
    // 600000 has three names. The empty value, the unknown 999999, the stock code among the
    // futures and the Hong Kong line add nothing: 3 + 1 = 4 entries.
    WriteIni("[股票曾用名]\r\n600000= 甲 , 乙 ,,丙\r\n600001=\r\n999999=丁\r\n"
             "[期货曾用名]\r\nIF0001=旧期货\r\n600001=戊\r\n"
             "[港股曾用名]\r\n600000=己\r\n");
    EXPECT_EQ(1, LoadFormerNames(0));
    ASSERT_EQ(4, m_pTable->GetStockCount());
    // The last name of a value first; the futures section finds only futures.
    EXPECT_EQ("丙", Name(0));
    EXPECT_EQ("乙", Name(1));
    EXPECT_EQ("甲", Name(2));
    EXPECT_EQ("旧期货", Name(3));
    EXPECT_EQ("600000", Code(0));
    // The key is that of the security itself, not of the former-name market, so an entry still
    // leads to its stock.
    EXPECT_EQ(0x1101, m_pTable->GetStockAt(2)->m_key.wMarketType);
    EXPECT_EQ("IF0001", Code(3));
    EXPECT_EQ(0x4001, m_pTable->GetStockAt(3)->m_key.wMarketType);
    // The initials are the former name's.
    char szPinyin[16] = {};
    // The expected initials come from the same function the other names use, applied to the old
    // name. The current name "N600000" would give something else.
    MakePinyinInitials("乙", szPinyin, MAKELONG(2, 8));
    EXPECT_EQ(std::string(szPinyin), std::string(m_pTable->GetStockAt(1)->m_szPinyin));
    // A single sub-market spans the whole table, from index 0 to the stock count.
    EXPECT_EQ(1, m_pTable->m_nSubMarketCount);
    EXPECT_EQ(FORMER_NAME_SUB_MARKET, m_pTable->m_subMarkets[0].wMarketType);
    EXPECT_EQ(0, m_pTable->m_subMarkets[0].nFirstIndex);
    EXPECT_EQ(4, m_pTable->m_subMarkets[0].nStockCount);
    EXPECT_STREQ(FORMER_NAMES_TITLE, m_pTable->m_szName);
    SYSTEMTIME st = {};
    WIN32_FILE_ATTRIBUTE_DATA data;
    FILETIME local;
    GetFileAttributesExA(IniPath().c_str(), GetFileExInfoStandard, &data);
    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    FileTimeToSystemTime(&local, &st);
    // The table's date packs month, day, hour and minute in decimal: 1 May 11:00 gives ((5 * 100 +
    // 1) * 100 + 11) * 100 + 0 = 5011100.
    EXPECT_EQ(((st.wMonth * 100L + st.wDay) * 100 + st.wHour) * 100 + st.wMinute, m_pTable->m_lDate);
    EXPECT_EQ(5, st.wMonth);
}

TEST_F(FormerNamesTest, SixNamesGetSixEntriesAndLongNamesAreCutAtSixteenBytes)
{
    // 17 bytes: the 16th is the lead byte of a double-byte character.
    WriteIni("[股票曾用名]\r\n600000=一,二,三,四,五,六\r\n600001=A一二三四五六七八\r\n");
    EXPECT_EQ(1, LoadFormerNames(1));
    ASSERT_EQ(7, m_pTable->GetStockCount());
    EXPECT_EQ(7, m_pTable->m_subMarkets[0].nStockCount);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ("600000", Code(i)) << i;
    // The reversal is within one value: 600000 fills indexes 0 to 5 from its last name to its
    // first, and 600001 follows at 6.
    EXPECT_EQ("六", Name(0));
    EXPECT_EQ("一", Name(5));
    const std::string strLong = "A一二三四五六七八";
    // Compared as raw bytes because the cut name has no terminator and ends in half a character.
    EXPECT_EQ(0, memcmp(m_pTable->GetStockAt(6)->m_szName, strLong.data(), 16));
    // Guards the literal itself: 1 + 8 * 2 = 17 bytes in a double-byte code page. In UTF-8 it
    // would be 1 + 8 * 3 = 25, and the cut would fall elsewhere.
    EXPECT_EQ(17u, strLong.size());
}

TEST_F(FormerNamesTest, AnUnchangedFileLoadsOnceAndATouchedOneAgain)
{
    WriteIni("[股票曾用名]\r\n600000=甲\r\n", 1);
    EXPECT_EQ(1, LoadFormerNames(0));
    ASSERT_EQ(1, m_pTable->GetStockCount());
    // Changed content under the same stamp: not read.
    WriteIni("[股票曾用名]\r\n600000=甲,乙\r\n", 1);
    // The result is 1 for a skipped load too, so only the stock count tells whether the file was
    // read.
    EXPECT_EQ(1, LoadFormerNames(0));
    EXPECT_EQ(1, m_pTable->GetStockCount());
    // Touched: read again.
    Touch(3, 4, 10, 2);
    EXPECT_EQ(1, LoadFormerNames(0));
    EXPECT_EQ(2, m_pTable->GetStockCount());
    // Forced: read whatever the stamp.
    WriteIni("[股票曾用名]\r\n600000=甲,乙,丙\r\n");
    EXPECT_EQ(1, LoadFormerNames(1));
    EXPECT_EQ(3, m_pTable->GetStockCount());
}

TEST_F(FormerNamesTest, FilesThatListNothingClearTheTable)
{
    WriteIni("[股票曾用名]\r\n600000=甲\r\n");
    // Starts with one entry, so that the clearing can be seen.
    ASSERT_EQ(1, LoadFormerNames(1));
    ASSERT_EQ(1, m_pTable->GetStockCount());
    struct Case
    {
        const char* pszWhat;
        const char* pszIni;
        // In these cases 1 means that a section held at least one line, even if no entry came of
        // it, and 0 that there was none.
        int nResult;
    } cases[] = {
        {"sections all empty", "[股票曾用名]\r\n[期货曾用名]\r\n", 0},
        {"no sections", "", 0},
        {"only unknown codes", "[股票曾用名]\r\n999999=甲\r\n", 1},
        {"only empty values", "[股票曾用名]\r\n600000=\r\n600001= , \r\n", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        WriteIni(c.pszIni);
        // Not forced: each write has a minute of its own, so the changed stamp alone makes the
        // load read the file.
        EXPECT_EQ(c.nResult, LoadFormerNames(0));
        EXPECT_EQ(0, m_pTable->GetStockCount());
        EXPECT_EQ(0, m_pTable->m_subMarkets[0].nStockCount);
    }
    DeleteFileA(IniPath().c_str());
    EXPECT_EQ(0, LoadFormerNames(1));
    // Without its table even a forced load of a good file gives 0. m_pTable is not used from here
    // on, and SetUp builds the tables again.
    RemoveMarketTable(MARKET_TYPE_FORMER_NAMES);
    WriteIni("[股票曾用名]\r\n600000=甲\r\n");
    EXPECT_EQ(0, LoadFormerNames(1));
}

TEST(ErrorListTest, RecordsFollowEachOtherWithTheirMarkers)
{
    const std::string strPath = testsupport::MakeTempFolder("errorlist") + "error.dat";
    SYSTEMTIME st = {2024, 3, 0, 3, 9, 5, 7, 0};
    // The length counts, not the terminator: 5 bytes of "Draw1xyz" write "Draw1".
    AppendErrorRecordTo(strPath.c_str(), "Draw1xyz", 5, &st);
    // The stamp is day, hour, minute and second in two digits each, so the 3rd at 09:05:07 gives
    // 03090507. The record ends in the four characters backslash, r, backslash, n, not in a line
    // break.
    EXPECT_EQ("***03090507***Draw1\\r\\n", testsupport::ReadWholeFile(strPath));
    st.wDay = 28;
    st.wHour = 23;
    AppendErrorRecordTo(strPath.c_str(), "B", 1, &st);
    AppendErrorRecordTo(strPath.c_str(), "none", 0, &st);
    // Without a time the day is written as 00 and hour, minute and second as -1 each. The record
    // before it, of length 0, leaves no trace in the file.
    AppendErrorRecordTo(strPath.c_str(), "C", 1, NULL);
    EXPECT_EQ("***03090507***Draw1\\r\\n***28230507***B\\r\\n***00-1-1-1***C\\r\\n",
              testsupport::ReadWholeFile(strPath));
    // Cuts the path after its last backslash, which leaves the temporary folder.
    testsupport::RemoveFolderTree(strPath.substr(0, strPath.rfind('\\') + 1));
}
