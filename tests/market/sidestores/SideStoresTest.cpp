// The Hong Kong static store, the broker table and the fixed report texts
// per market: bounded reads of hkstatic.dat, exact seat-code records, plain
// file names in NegativeIndex.ini.
#include "base/SysPath.h"
#include "base/RunLog.h"
#include "market/BrokerTable.h"
#include "market/HKStaticData.h"
#include "market/MarketTexts.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks four groups of lookups against small files built on the spot: Hong Kong lot sizes, the
// refusal of damaged static files, brokers found by seat code or name, and report texts per
// market. HKFile makes the bytes of a static file from a list of records, and Setting puts files
// into the program's setting folder, where the stores that take no path look. TearDown deletes
// those files and frees the Hong Kong and report-text stores, which would otherwise carry over
// into the next test. A test therefore writes its files before it loads from them.
StockKey Key(WORD wType, const char* pszCode)
{
    StockKey key;
    key.wMarketType = wType;
    SetStockCode(key, pszCode);
    return key;
}

struct HKRecord
{
    const char* pszCode;
    // Reaches the file when nLength is at least 128; a shorter record has no room for it.
    long lLot;
    int nLength;        // record length
};

// hkstatic.dat with the records (lot size at 124 when the record is long
// enough); optionally one entry pointing outside the file.
std::string HKFile(const std::vector<HKRecord>& records, long lMagic = HKSTATIC_MAGIC, bool bBadEntry = false)
{
    // The header's count includes the bad entry, so a reader expects it in the index. With two
    // records and the bad entry n is 3, the first record starts at 16 + 16 * 3 = 64, and its 200
    // bytes put the second at 264.
    const int n = (int)records.size() + (bBadEntry ? 1 : 0);
    std::string index, body;
    const long lFirst = 16 + 16 * n;
    for (const HKRecord& r : records)
    {
        HKStaticIndexEntry e = {};
        e.key = Key(0x2001, r.pszCode);
        e.lOffset = lFirst + (long)body.size();
        e.lLength = r.nLength;
        index.append((const char*)&e, sizeof(e));
        std::string rec(r.nLength, 'r');
        // The lot size takes bytes 124 to 127, so 128 is the shortest length that holds it;
        // copying into a shorter record would write past the string.
        if (r.nLength >= 128)
            memcpy(&rec[124], &r.lLot, 4);
        body += rec;
    }
    if (bBadEntry)
    {
        HKStaticIndexEntry e = {};
        e.key = Key(0x2001, "09999");
        // Offset plus length gives 0x7FFFFFC8, still a positive 32-bit number, so the entry has to
        // be refused for lying past the end of the file and not because the sum overflowed.
        e.lOffset = 0x7FFFFF00;
        e.lLength = 200;
        index.append((const char*)&e, sizeof(e));
    }
    long header[4] = {lMagic, 0, 0, n};
    return std::string((const char*)header, 16) + index + body;
}

class SideStoresTest : public ::testing::Test
{
protected:
    void SetUp() override { m_strFolder = testsupport::MakeTempFolder("sidestores"); }
    void TearDown() override
    {
        testsupport::RemoveFolderTree(m_strFolder);
        for (const std::string& s : m_settings)
            DeleteFileA(s.c_str());
        FreeHKStaticData();
        FreeMarketTexts();
    }
    std::string Setting(const std::string& strName, const std::string& strContent)
    {
        const std::string strPath = std::string(GetSysPath(SYSPATH_SETTING)) + strName;
        // Noted before the write, so TearDown deletes the file even if writing fails part-way. A
        // name written twice in one test is listed twice; the second DeleteFileA then fails and
        // its result is ignored.
        m_settings.push_back(strPath);
        testsupport::WriteWholeFile(strPath, strContent);
        return strPath;
    }
    std::string m_strFolder;
    std::vector<std::string> m_settings;
};

} // namespace

TEST_F(SideStoresTest, HongKongLotSizesAreReadOnceAndBoundedByTheFile)
{
    Setting("hkstatic.dat", HKFile({{"00001", 500, 200}, {"00005", 400, 100}}, HKSTATIC_MAGIC, true));
    const StockKey a = Key(0x2001, "00001"), b = Key(0x2001, "00005"), missing = Key(0x2001, "00700");
    CHKStaticData* pStore = GetHKStaticData();
    ASSERT_TRUE(pStore != NULL);
    EXPECT_EQ(pStore->GetCodeCount(), 2);           // the entry outside the file is not indexed
    EXPECT_EQ(GetHKLotSize(&a), 500);
    EXPECT_EQ(GetHKLotSize(&a), 500);
    EXPECT_EQ(pStore->GetReadCount(), 1);           // the second asks the cache
    // The row asks for 400, but its 100 bytes end before offset 124, so the lot size falls back to
    // 1.
    EXPECT_EQ(GetHKLotSize(&b), 1);                 // a record under 128 bytes
    EXPECT_EQ(GetHKLotSize(&missing), 1);
    EXPECT_EQ(GetHKLotSize(NULL), 1);
    const StockKey bad = Key(0x2001, "09999");
    EXPECT_TRUE(LoadHKStaticRecord(&bad) == NULL);
    // A code absent from the file can still be given a lot size. It lives in memory: the reload
    // below drops it and the code is back at 1.
    EXPECT_EQ(SetHKLotSize(&missing, 2000), 1);
    EXPECT_EQ(GetHKLotSize(&missing), 2000);

    // A newly pushed file replaces the one read.
    Setting("hkstatic.dat", HKFile({{"00001", 1000, 150}}));
    ReloadHKStaticData();
    EXPECT_EQ(GetHKLotSize(&a), 1000);
    EXPECT_EQ(GetHKLotSize(&missing), 1);
}

TEST_F(SideStoresTest, DamagedHongKongFilesDoNotOpen)
{
    struct Case
    {
        // The three inputs fail at successive stages: a whole header with another magic number, 10
        // bytes where the header needs 16, and 20 bytes, which hold the header but just 4 of the
        // 16 bytes of the one index entry.
        std::string strBytes;
        const char* pszError;
    } cases[] = {
        {HKFile({{"00001", 500, 200}}, 4711), "非法的港股静态文件"},
        {std::string(10, 'x'), "读港股静态文件头失败"},
        {HKFile({{"00001", 500, 200}}).substr(0, 20), "读港股静态文件记录索引失败"},
    };
    for (const Case& c : cases)
    {
        const std::string strPath = m_strFolder + "hk.dat";
        testsupport::WriteWholeFile(strPath, c.strBytes);
        CHKStaticData store;
        EXPECT_EQ(store.Open(strPath.c_str()), -1);
        EXPECT_EQ(std::string(store.GetLastErrorText()), c.pszError);
        EXPECT_FALSE(store.IsOpen());
        const StockKey a = Key(0x2001, "00001");
        // A store that failed to open still answers a lookup, with the default of 1.
        EXPECT_EQ(store.GetLotSize(a), 1);
    }
    CHKStaticData store;
    EXPECT_EQ(store.Open((m_strFolder + "none.dat").c_str()), -1);
    EXPECT_EQ(std::string(store.GetLastErrorText()), "打开港股静态文件失败");
    const std::string strLog = testsupport::ReadWholeFile(std::string(GetSysPath(SYSPATH_SETTING)) + "runlog.dat");
    EXPECT_NE(strLog.find("非法的港股静态文件"), std::string::npos);
}

TEST_F(SideStoresTest, BrokersHoldExactlyTheirSeatCodes)
{
    const std::string strIni = m_strFolder + "broker.ini";
    // Three of the six rows survive. Row 0 gets 1000 to 1003 plus two listed codes, six in all;
    // row 1 keeps its list of three; row 5 keeps 6000. Rows 2 and 3 end up without codes, and row
    // 4 repeats the name of row 0.
    testsupport::WriteWholeFile(strIni, std::string(
        "[BROKER]\r\nNUM=6\r\n[DETAIL]\r\n"
        "NC0=甲证券\r\nNE0=Alpha\r\nCS0=1000\r\nCE0=1003\r\nCO0=1200,1300\r\nTEL0=12345\r\n"
        "NC1=乙证券\r\nNE1=Beta\r\nCS1=2005\r\nCE1=2001\r\nCO1=2100,21234567,2200\r\n"    // CE below CS
        "NC2=丙证券\r\nCS2=3005\r\nCE2=3001\r\n"                                         // nothing left
        "NC3=丁证券\r\nCS3=4000\r\nCE3=4300\r\n"                                         // more than 200
        "NC4=甲证券\r\nCS4=5000\r\nCE4=5000\r\n"                                         // a name already there
        "NC5=戊证券\r\nCS5=99999\r\nCE5=100001\r\nCO5=6000\r\n"));                       // no 4-digit range
    BrokerTable table;
    EXPECT_EQ(table.Load(strIni.c_str()), 3);
    BrokerRecord* pAlpha = table.Find("1002");
    ASSERT_TRUE(pAlpha != NULL);
    ASSERT_EQ(pAlpha->nCodes, 6);
    const char* const codes[] = {"1000", "1001", "1002", "1003", "1200", "1300"};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(std::string(pAlpha->GetCode(i)), codes[i]);
    // One lookup serves seat codes, the NE name and the NC name; comparing pointers shows that
    // they lead to the same record, not to equal copies.
    EXPECT_EQ(table.Find("Alpha"), pAlpha);
    EXPECT_EQ(table.Find("甲证券"), pAlpha);
    EXPECT_EQ(std::string(pAlpha->szTelephone), "12345");
    BrokerRecord* pBeta = table.Find("乙证券");
    ASSERT_TRUE(pBeta != NULL);
    ASSERT_EQ(pBeta->nCodes, 3);                    // only the list; codes cut to four characters
    EXPECT_EQ(std::string(pBeta->GetCode(1)), "2123");
    // The code of the row with the repeated name is dropped with it, not merged into the first
    // broker.
    EXPECT_TRUE(table.Find("5000") == NULL);
    EXPECT_TRUE(table.Find("4000") == NULL);
    EXPECT_TRUE(table.Find("") == NULL);
    EXPECT_EQ(table.Find("6000"), table.Find("戊证券"));

    // Without NUM the load reports -1, which a caller can tell from a count of brokers.
    testsupport::WriteWholeFile(strIni, std::string("[DETAIL]\r\nNC0=x\r\n"));
    BrokerTable none;
    EXPECT_EQ(none.Load(strIni.c_str()), -1);
}

TEST_F(SideStoresTest, ReportTextsComeOnlyFromListedMarkets)
{
    // The key is the market in hexadecimal with its low byte cleared, so 0x1101 and 0x1100 share
    // one set of texts.
    EXPECT_EQ(std::string(GetMarketTextKey(0x1101)), "1100");
    EXPECT_EQ(std::string(GetMarketTextKey(0x8000)), "8000");
    // An empty value stands for the file named after the key, here 1200.ini. The entry for 2000 is
    // a path and the one for 5000 a Windows device name.
    Setting("NegativeIndex.ini", "[SHOWVALUE]\r\n1100=sh.ini\r\n1200=\r\n2000=..\\evil.ini\r\n5000=CON\r\n");
    // The fields are separated by the character 2. The literal is split after the first \x02
    // because the digits of 10057 would otherwise be read as part of the hex escape. The last two
    // fields lack an equals sign or an id and yield no text, hence the failed lookup of "600000-"
    // below.
    Setting("sh.ini", "[INFO]\r\n600000=10051=停牌\x02" "10057=--\x02noequals\x02=x\r\n");
    Setting("1200.ini", "[INFO]\r\n000001=10049=new\r\n");
    Setting("4000.ini", "[INFO]\r\n000001=10049=unlisted\r\n");
    LoadMarketTextList();
    for (WORD w : {0x1101, 0x1200, 0x4000, 0x2000, 0x5000})
        LoadMarketTexts(w, TRUE);
    CString strText;
    EXPECT_TRUE(GetMarketText("600000-10051", 0x1101, strText));
    EXPECT_EQ(std::string(strText), "停牌");
    EXPECT_TRUE(GetMarketText("600000-10057", 0x1101, strText));
    EXPECT_EQ(std::string(strText), "--");
    EXPECT_FALSE(GetMarketText("600000-", 0x1101, strText));
    EXPECT_TRUE(GetMarketText("000001-10049", 0x1201, strText));
    EXPECT_EQ(std::string(strText), "new");
    EXPECT_FALSE(GetMarketText("000001-10049", 0x4000, strText));   // a file, but not listed
    // The failed lookup also empties the string, which still held "new" from the lookup before.
    EXPECT_TRUE(strText.IsEmpty());
    EXPECT_FALSE(GetMarketText("x", 0x2000, strText));               // a path is no file name

    // Loading again does nothing; unloading and loading reads the file again.
    WritePrivateProfileStringA("INFO", "000001", "10049=newer",
                               (std::string(GetSysPath(SYSPATH_SETTING)) + "1200.ini").c_str());
    LoadMarketTexts(0x1200, TRUE);
    GetMarketText("000001-10049", 0x1200, strText);
    EXPECT_EQ(std::string(strText), "new");
    LoadMarketTexts(0x1200, FALSE);
    // Unloading takes the texts away at once; the changed file is not consulted until the next
    // load.
    EXPECT_FALSE(GetMarketText("000001-10049", 0x1200, strText));
    LoadMarketTexts(0x1200, TRUE);
    GetMarketText("000001-10049", 0x1200, strText);
    EXPECT_EQ(std::string(strText), "newer");
}
