// Downloaded files and notices handed to the local link (0x0C11): where
// each file goes, its stamp, the refused names, the follow-ups of some
// names, the finance downloads and the commentary notices.
#include "datastore/LocalServiceFixture.h"
#include "datastore/TestMarkets.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "datastore/DownloadedFiles.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"
#include "datastore/NoticeStore.h"
#include "fw/afxwin.h"
#include "market/FileStamp.h"
#include "support/TestFiles.h"

using namespace localtest;

namespace {

// Packs files and notices as answers and hands them to the store code, mostly through the link of
// the fixture and directly where the return code matters. The results are then read from disk,
// from the finance and ex-rights maps, or by a request through the same link. Files that land in
// the program's own folders are listed with Clean or SettingFile, so that TearDown removes them. A
// recorder stands in for the block conversion, so storing the block pair converts nothing here.
CWinApp theApp("DownloadsTest");

std::string SettingDir()
{
    return std::string(GetSysPath(SYSPATH_SETTING));
}
std::string TempDir()
{
    return std::string(GetSysPath(SYSPATH_DOWNLOADTEMP));
}

// The stamp takes bytes 16 to 31 and counts up from the seed, by default 1 to 16. The name has 192
// bytes from 224 on, up to the length at 416; a longer one is cut and then has no zero at its end.
Bytes FileAnswer(WORD wType, const std::string& strName, const std::string& strContent, BYTE bStampSeed = 1)
{
    Bytes b(420 + strContent.size(), 0);
    Put<WORD>(b, 0, wType);
    for (int i = 0; i < 16; i++)
        b[16 + i] = (BYTE)(bStampSeed + i);
    memcpy(&b[224], strName.data(), std::min<size_t>(strName.size(), 192));
    Put<long>(b, 416, (long)strContent.size());
    memcpy(b.data() + 420, strContent.data(), strContent.size());
    return b;
}

// Globals, because the worker is a plain function without a test object. The job is copied, so the
// checks do not depend on how long the original lives.
int g_nConversions = 0;
BlockConversionJob g_lastJob;
void RecordConversion(BlockConversionJob* pJob)
{
    g_nConversions++;
    g_lastJob = *pJob;
}

class DownloadsTest : public LocalServiceFixture
{
protected:
    void SetUp() override
    {
        LocalServiceFixture::SetUp();
        // A half pair left by an earlier test would otherwise start a conversion with the first
        // matching file of this one.
        ResetSystemBlockMark();
        g_nConversions = 0;
        SetBlockConversionWorker(RecordConversion);
    }
    void TearDown() override
    {
        // The recorder is taken out before the base class closes the link and window.
        SetBlockConversionWorker(NULL);
        for (const std::string& s : m_cleanup)
            DeleteFileA(s.c_str());
        LocalServiceFixture::TearDown();
    }
    // A path to remove after the test.
    std::string Clean(const std::string& strPath)
    {
        // The path is listed before the file is written, so a test that ends early at a failed
        // ASSERT still has it removed.
        m_cleanup.push_back(strPath);
        return strPath;
    }
    // Goes through the link and drops the result; tests that need the return code call
    // StoreFileAnswer themselves.
    void StoreFile(const std::string& strName, const std::string& strContent)
    {
        Store(FileAnswer(0x0505, strName, strContent));
    }
    std::vector<std::string> m_cleanup;
};

} // namespace

TEST_F(DownloadsTest, PushedFilesGoWhereTheirNamesSay)
{
    const std::string strStampFile = Clean(SettingDir() + "DownLoadCfg.cfg");
    Clean(TempDir() + "DownLoadCfg.cfg");
    // Clean runs while the table is built, so the expected targets are on the list before the
    // first file is stored.
    struct Case
    {
        const char* pszName;
        std::string strStored;   // "" : stored nowhere
    } cases[] = {
        {"readme.HTM", Clean(SettingDir() + "readme.HTM")},
        {"a.cfg", Clean(SettingDir() + "a.cfg")},
        {"sysblock.dat", Clean(SettingDir() + "sysblock.dat")},
        {"hkstatic.dat", Clean(SettingDir() + "hkstatic.dat")},
        {"manual.chm", Clean(SettingDir() + "manual.chm")},     // stored, never opened
        {"data.bin", Clean(TempDir() + "data.bin")},
        {"welcome.htm", ""},
    };
    for (const Case& c : cases)
    {
        StoreFile(c.pszName, std::string("content of ") + c.pszName);
        if (c.strStored.empty())
        {
            EXPECT_FALSE(testsupport::PathExists(SettingDir() + c.pszName)) << c.pszName;
            EXPECT_FALSE(testsupport::PathExists(TempDir() + c.pszName)) << c.pszName;
            continue;
        }
        EXPECT_EQ(testsupport::ReadWholeFile(c.strStored), std::string("content of ") + c.pszName) << c.pszName;
        // The stamp: section = the full path, key "1" of 32 letters.
        const std::string strFolder = c.strStored.substr(0, c.strStored.rfind('\\') + 1);
        const CString strStamp = GetIniString(c.strStored.c_str(), "1", "", (strFolder + "DownLoadCfg.cfg").c_str());
        EXPECT_EQ(strStamp.GetLength(), 32) << c.pszName;
        BYTE stamp[16];
        // Reads the same stamp back through the program's reader: 32 letters become 16 bytes, here
        // 1 to 16 from the default seed.
        EXPECT_EQ(ReadFileStamp(stamp, strFolder.c_str(), c.pszName, "DownLoadCfg.cfg"), 32);
        EXPECT_EQ(stamp[0], 1);
        EXPECT_EQ(stamp[15], 16);
        // No temporary file stays beside it.
        EXPECT_FALSE(testsupport::PathExists(c.strStored + ".new~"));
    }
}

TEST_F(DownloadsTest, HostileNamesAreRefusedAndLogged)
{
    const std::string strComm = SettingDir() + "Communication.ini";
    const std::string strHeld = testsupport::ReadWholeFile(strComm);
    // Kept apart from the content, because an empty file and a missing one may read alike but must
    // be restored differently.
    const bool bHadComm = testsupport::PathExists(strComm);
    testsupport::WriteWholeFile(strComm, std::string("[protected]\r\npassword=kept\r\n"));
    // Parent steps with either slash, a drive, the root, a device name, a trailing dot, and the
    // two protected names, one in another letter case.
    const char* const names[] = {"..\\x.ini", "C:\\x.ini", "\\x.ini", "sub\\..\\..\\x.ini", "NUL.ini",
                                 "x.ini.", "Communication.ini", "communication_default.INI", "a/../../x.ini"};
    for (const char* pszName : names)
    {
        // The packet has 427 bytes and only 425 are declared. The expected result is still a
        // refusal and not a failure, so the name has to be judged before the content length.
        EXPECT_EQ(StoreFileAnswer(FileAnswer(0x0505, pszName, "hostile").data(), 425), DOWNLOAD_REFUSED) << pszName;
        StoreFile(pszName, "hostile");
    }
    EXPECT_EQ(testsupport::ReadWholeFile(strComm), "[protected]\r\npassword=kept\r\n");
    EXPECT_FALSE(testsupport::PathExists(std::string(GetAppDir()) + "x.ini"));
    EXPECT_FALSE(testsupport::PathExists("C:\\x.ini"));
    EXPECT_FALSE(testsupport::PathExists(SettingDir() + "Communication_Default.ini"));
    const std::string strLog = testsupport::ReadWholeFile(SettingDir() + "runlog.dat");
    EXPECT_NE(strLog.find("..\\x.ini"), std::string::npos);
    if (bHadComm)
        testsupport::WriteWholeFile(strComm, strHeld);
    else
        DeleteFileA(strComm.c_str());

    // A short packet or a content that is not all there writes nothing.
    Bytes cut = FileAnswer(0x0505, "cut.ini", std::string(100, 'x'));
    // The head promises 100 bytes of content but only 30 are left after the cut; the second call
    // with 300 bytes does not even cover the head.
    cut.resize(450);
    EXPECT_EQ(StoreFileAnswer(cut.data(), (int)cut.size()), DOWNLOAD_FAILED);
    EXPECT_FALSE(testsupport::PathExists(SettingDir() + "cut.ini"));
    EXPECT_EQ(StoreFileAnswer(cut.data(), 300), DOWNLOAD_FAILED);
}

TEST_F(DownloadsTest, ClientVersionPostsToTheMainWindowAndTheBlockPairConvertsOnce)
{
    Clean(SettingDir() + "clientversion.ini");
    Clean(SettingDir() + "sysblock.ini");
    Clean(SettingDir() + "sysblock.dat");
    Clean(SettingDir() + "DownLoadCfg.cfg");
    CWnd mainWnd;
    // Lends the fixture's window to the application as its main window, so that the posted message
    // can be found in this thread's queue.
    mainWnd.Attach(m_hWnd);
    theApp.m_pMainWnd = &mainWnd;
    StoreFile("clientversion.ini", "[version]\r\n");
    MSG msg;
    bool bPosted = false;
    // Empties the queue to the end; the flag keeps an earlier hit when other messages follow.
    while (PeekMessageA(&msg, m_hWnd, 0, 0, PM_REMOVE))
        bPosted = bPosted || (msg.message == g_nMsgDownloadData && msg.wParam == 9 && msg.lParam == 0);
    EXPECT_TRUE(bPosted);

    // The first file of the pair only sets a mark. The second one starts the conversion and uses
    // the mark up, which the third store below confirms.
    StoreFile("sysblock.ini", "[block]\r\n");
    EXPECT_EQ(g_nConversions, 0);
    StoreFile("sysblock.dat", "data");
    EXPECT_EQ(g_nConversions, 1);
    EXPECT_EQ(std::string(g_lastJob.strDataPath), SettingDir() + "sysblock.dat");
    EXPECT_EQ(std::string(g_lastJob.strIniPath), SettingDir() + "sysblock.ini");
    EXPECT_EQ(g_lastJob.hNotifyWnd, m_hWnd);
    EXPECT_EQ(g_lastJob.nMessage, g_nMsgDownloadKq);
    StoreFile("sysblock.ini", "[block]\r\n");    // alone again: it waits for its partner
    EXPECT_EQ(g_nConversions, 1);
    // mainWnd is a local, so the pointer to it is cleared first; Detach hands the window back for
    // TearDown to destroy.
    theApp.m_pMainWnd = NULL;
    mainWnd.Detach();
}

namespace {

// A head of 16 bytes with the key in the first 8, then 20 bytes per event, a date and four floats,
// then four bytes of 0xFF. Two events with the mark make 60 bytes. Each event needs four floats,
// and dates needs an entry for each event.
Bytes ExRightsBlock(WORD wMarket, const char* pszCode, const std::vector<std::vector<float>>& events,
                    const std::vector<DWORD>& dates, bool bEndMark = true)
{
    Bytes b(16, 0);
    StockKey key = MakeKey(wMarket, pszCode);
    memcpy(b.data(), &key, sizeof(key));
    for (size_t i = 0; i < events.size(); i++)
    {
        Bytes e(20, 0);
        Put<DWORD>(e, 0, dates[i]);
        memcpy(&e[4], events[i].data(), 16);
        Append(b, e);
    }
    if (bEndMark)
        Append(b, Bytes(4, 0xFF));
    return b;
}

// Year from bit 20, month from bit 16, day from bit 11: 2007-05-12 gives 0x7D756000. The month has
// four bits, so the invalid 13 used below still fits.
DWORD Packed(int y, int m, int d)
{
    return ((DWORD)y << 20) | ((DWORD)m << 16) | ((DWORD)d << 11);
}

} // namespace

TEST_F(DownloadsTest, ExRightsDownloadIsParsedWholeThenSwappedIn)
{
    const std::string strPwr = m_pFolder->SettingFile("default.PWR");
    // The date of this market is the one expected under LastUpdated after the download.
    testmarkets::AddMarket(0x1100, 1, 20240315, {{"600000", "浦发"}});
    Bytes content = ExRightsBlock(0x1101, "600000", {{0.1f, 0.2f, 5.0f, 0.3f}, {0, 0, 0, 0.5f}},
                                  {Packed(2007, 5, 12), Packed(2008, 6, 1)});
    // No table is added for this second market, yet its security has to be installed as well: the
    // file read back holds two.
    Append(content, ExRightsBlock(0x1201, "000002", {{0.5f, 0, 0, 0}}, {Packed(2010, 12, 31)}));
    Append(content, Bytes(4, 0xFF));
    Store(FileAnswer(0x0505, "exright.dat", std::string(content.begin(), content.end())));
    // The download itself is not kept; its content goes into the map and into default.PWR.
    EXPECT_FALSE(testsupport::PathExists(SettingDir() + "exright.dat"));
    EXPECT_EQ(std::string(GetIniString("LastUpdated", "exright.dat", "", GetAppProfilePath())), "20240315");

    // default.PWR read back: the packed dates became yyyymmdd; a = b = 0 gives 1.
    FreeExRightsData(FALSE);
    ASSERT_EQ(InstallExRightsFile(""), 2);
    CPtrArray events;
    StockKey key = MakeKey(0x1101, "600000");
    ASSERT_EQ(GetExRightsRecords(&key, events), 2);
    const ExRightsRecord* p0 = (const ExRightsRecord*)events[0];
    const ExRightsRecord* p1 = (const ExRightsRecord*)events[1];
    EXPECT_EQ(p0->lDate, 20070512);
    // For the first event 1 + 0.1 + 0.2 = 1.3, and the cash is 5.0 * 0.2 - 0.3 = 0.7.
    EXPECT_FLOAT_EQ(p0->fMultiplier, 1.3f);
    EXPECT_FLOAT_EQ(p0->fCash, 5.0f * 0.2f - 0.3f);
    EXPECT_EQ(p1->lDate, 20080601);
    EXPECT_FLOAT_EQ(p1->fMultiplier, 1.0f);

    // Damaged downloads change nothing: cut inside an event, a bad date.
    const std::string strBefore = testsupport::ReadWholeFile(strPwr);
    // Ends 14 bytes into the first event, which needs 20 after the head of 16.
    Bytes cut(content.begin(), content.begin() + 30);
    Bytes badDate = ExRightsBlock(0x1101, "600001", {{1, 1, 1, 1}}, {Packed(2007, 13, 1)});
    for (const Bytes& bad : {cut, badDate})
    {
        EXPECT_EQ(InstallDownloadedFinanceFile(bad.data(), (int)bad.size(), "exright.dat"), 0);
        EXPECT_EQ(testsupport::ReadWholeFile(strPwr), strBefore);
        EXPECT_EQ(GetExRightsRecords(&key, events), 2);
    }
    // TearDown of the base removes only MARKET, so the extra market is taken out here.
    RemoveMarketTable(0x1100);
}

TEST_F(DownloadsTest, FinanceDownloadFillsTheMapAndTheFile)
{
    const std::string strFin = m_pFolder->SettingFile("curfinance.fin");
    testmarkets::AddMarket(0x1100, 1, 20240316, {{"600000", "浦发"}});
    // A head of 16 bytes, then records of 168: the key, 4 bytes left zero, and 39 floats from
    // offset 12.
    Bytes content(16, 0);
    for (int r = 0; r < 3; r++)
    {
        Bytes rec(168, 0);
        // Records 0 and 1 share one code, record 2 has another. Value v of record r is r * 100 +
        // v, so a 5 in place 5 proves record 0, where record 1 would give 105.
        StockKey key = MakeKey(r == 2 ? 0x1201 : 0x1101, r == 2 ? "000001" : "600000");
        memcpy(rec.data(), &key, sizeof(key));
        for (int v = 0; v < 39; v++)
            Put<float>(rec, 12 + 4 * v, (float)(r * 100 + v));
        Append(content, rec);
    }
    Store(FileAnswer(0x0505, "curfinance.fin", std::string(content.begin(), content.end())));
    StockKey sh = MakeKey(0x1101, "600000"), sz = MakeKey(0x1201, "000001");
    ASSERT_TRUE(FindFinanceData(&sh) != NULL);
    EXPECT_FLOAT_EQ(FindFinanceData(&sh)->fValues[5], 5.0f);   // the first record of a code wins
    ASSERT_TRUE(FindFinanceData(&sz) != NULL);
    EXPECT_FLOAT_EQ(FindFinanceData(&sz)->fValues[0], 200.0f);
    EXPECT_EQ(std::string(GetIniString("LastUpdated", "curfinance.fin", "", GetAppProfilePath())), "20240316");
    // The map is emptied first, so the two securities counted next can only come from the file.
    FreeFinanceData(FALSE);
    EXPECT_EQ(InstallFinanceFile(""), 2);     // the file holds the two securities

    // A truncated download changes neither the map nor the file.
    const std::string strBefore = testsupport::ReadWholeFile(strFin);
    // Only the last record is short, but the whole download has to be dropped, the two complete
    // records included.
    Bytes cut(content.begin(), content.end() - 10);
    EXPECT_EQ(InstallDownloadedFinanceFile(cut.data(), (int)cut.size(), "curfinance.fin"), 0);
    EXPECT_EQ(testsupport::ReadWholeFile(strFin), strBefore);
    EXPECT_FLOAT_EQ(FindFinanceData(&sz)->fValues[0], 200.0f);
    RemoveMarketTable(0x1100);
}

namespace {

// Two numbers, a title of 64 bytes at 8, the kind at 72, the text length at 74 and the text from
// 76. The length is a WORD, so a text may have at most 65535 bytes.
Bytes NoticeItem(long lFirst, long lSecond, const char* pszTitle, WORD wKind, const std::string& strText)
{
    // an item without text still takes 77 bytes
    Bytes b(76 + std::max<size_t>(strText.size(), 1), 0);
    Put<long>(b, 0, lFirst);
    Put<long>(b, 4, lSecond);
    strncpy((char*)&b[8], pszTitle, 64);
    Put<WORD>(b, 72, wKind);
    Put<WORD>(b, 74, (WORD)strText.size());
    if (!strText.empty())
        memcpy(&b[76], strText.data(), strText.size());
    return b;
}

Bytes NoticeAnswer(const std::vector<Bytes>& items)
{
    // Bytes 16 and 17, where Packet puts its count, are overwritten with 7; the number of items
    // follows at 18.
    Bytes b = Packet(0x0A08, StockKey(), 0, 20);
    Put<WORD>(b, 16, 7);
    Put<WORD>(b, 18, (WORD)items.size());
    for (const Bytes& item : items)
        Append(b, item);
    return b;
}

} // namespace

TEST_F(DownloadsTest, NoticesKeepSummariesInTheRecordAndTextsInFiles)
{
    const std::string strRoot = std::string(GetNoticeFavoritesDir());
    // The list grows from one answer to the next, so items left by an earlier run would spoil the
    // counts below.
    testsupport::RemoveFolderTree(strRoot);
    Store(NoticeAnswer({NoticeItem(20240101, 1, "早评", 1, "summary text"),
                        NoticeItem(20240101, 2, "空", 2, ""),
                        NoticeItem(20240101, 3, "午评", 2, "the whole text")}));
    // Without a name for the notice id the items go under "none".
    const std::string strList = testsupport::ReadWholeFile(strRoot + "none.fav");
    ASSERT_EQ(strList.size(), 3u * 520);
    EXPECT_EQ(std::string(&strList[75]), "summary text");      // kind 1: in the record
    EXPECT_FALSE(testsupport::PathExists(strRoot + "none\\202401011.cnt"));
    // The third record starts at 1040. For kind 2 it holds a file name instead of the text, made
    // of both numbers: 20240101 and 3 give 202401013.cnt. An empty text gets its file too.
    EXPECT_EQ(std::string(&strList[520 * 2 + 75]), "202401013.cnt");
    EXPECT_EQ(testsupport::ReadWholeFile(strRoot + "none\\202401013.cnt"), "the whole text");
    EXPECT_TRUE(testsupport::PathExists(strRoot + "none\\202401012.cnt"));

    // The same item again adds nothing; a new first id starts the list anew.
    Store(NoticeAnswer({NoticeItem(20240101, 3, "午评", 2, "the whole text")}));
    EXPECT_EQ(testsupport::ReadWholeFile(strRoot + "none.fav").size(), 3u * 520);
    Store(NoticeAnswer({NoticeItem(20240102, 1, "早评", 1, "next day")}));
    // The first number changed from 20240101 to 20240102, so the three old records are gone and
    // one remains.
    EXPECT_EQ(testsupport::ReadWholeFile(strRoot + "none.fav").size(), 520u);

    // A short item ends the answer.
    Bytes cut = NoticeAnswer({NoticeItem(20240102, 9, "x", 2, "abcdef")});
    // The item says 6 bytes of text but only 3 are left, so nothing is stored and the result is 0.
    cut.resize(cut.size() - 3);
    EXPECT_EQ(StoreNoticeAnswer(cut.data(), (int)cut.size()), 0);
    testsupport::RemoveFolderTree(strRoot);
}

TEST_F(DownloadsTest, InformationFilesGoWhereTheLocalServiceReadsThem)
{
    const std::string strFolder = std::string(GetSysPath(SYSPATH_INFODATA)) + "UsrDefInfo\\";
    Clean(strFolder + "DownLoadCfg.cfg");
    Clean(strFolder + "mine.txt");
    // The name is a whole address; only the part after its last slash names the stored file.
    Store(FileAnswer(0x0504, "http://host/path/mine.txt", "user information"));
    EXPECT_EQ(testsupport::ReadWholeFile(strFolder + "mine.txt"), "user information");
    Bytes request = Packet(0x0504, StockKey(), 0, 420);
    // The request carries the name at 228, not at 224 as the file answer does.
    strcpy((char*)&request[228], "mine.txt");
    Serve(request);
    std::vector<Bytes> answers = Answers();
    // Storing the file adds no complete answer of its own, so the only one comes from Serve; its
    // content starts at 420.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(std::string(answers[0].begin() + 420, answers[0].begin() + 420 + 16), "user information");

    // A name that would leave the folder is cut to its file-name part.
    Store(FileAnswer(0x0504, "..\\..\\mine.txt", "again"));
    EXPECT_EQ(testsupport::ReadWholeFile(strFolder + "mine.txt"), "again");
    // Nothing is left after the last backslash, so there is no file name to store under and the
    // answer is refused.
    EXPECT_EQ(StoreFileAnswer(FileAnswer(0x0504, "dir\\", "x").data(), 421), DOWNLOAD_REFUSED);
}
