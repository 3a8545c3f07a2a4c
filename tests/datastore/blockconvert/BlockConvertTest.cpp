// The system block package turned into block files: block.def as pushed
// (double quotes of names made apostrophes, refused names taken out), one
// .blk per block with its entries of the data file, names that would leave
// the block folder refused, ranges held to the table, and the package's
// road from two pushed file answers to the block files and the notice.
#include "base/BlockFile.h"
#include "base/SysPath.h"
#include "datastore/BlockFileConverter.h"
#include "datastore/DownloadedFiles.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "fw/afxwin.h"
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Feeds small block packages to the converter and compares the files it writes byte for byte with
// files built here from the same entries. Most fixture tests write the package into a temporary
// folder and call ConvertBlockFiles directly; the range and data parsers are also tested alone,
// and the last test sends the package through the download code. Notices reach a hidden window
// whose procedure counts them in globals, which SetUp sets back to zero. The expected bytes come
// from FiveEntries, cut into blocks by BlockOf.
CWinApp theApp("BlockConvertTest");

// Registering the same string gives the same number everywhere in the session, so the last test,
// where the download code fills in the job, can count its notices too.
const UINT g_nMessage = ::RegisterWindowMessageA("DOWNLOAD_KQ_MESSAGE");
int g_nNotices = 0;
WPARAM g_wLastNotice = 0;

// Has to answer sent messages: the tests look at the counters right after the conversion, without
// a message loop.
LRESULT CALLBACK NoticeProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == g_nMessage)
    {
        g_nNotices++;
        g_wLastNotice = wParam;
        return 0;
    }
    return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// A message-only window, never shown. Registering the class again in a later test fails without
// harm, as the first registration still serves.
HWND MakeNoticeWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = NoticeProc;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.lpszClassName = "BlockConvertNotice";
    ::RegisterClassA(&wc);
    return ::CreateWindowA("BlockConvertNotice", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
}

// A data file entry: the key, then 4 unused bytes.
std::string Entry(WORD wType, const char* pszCode)
{
    // The last four bytes keep 0x7f, so a converter that took them for part of a key would give a
    // wrong block.
    std::string s(12, '\x7f');
    memcpy(&s[0], &wType, 2);
    // A shorter code is padded with zeros; one of six characters fills the field and has no
    // terminator.
    char szCode[6] = {};
    memcpy(szCode, pszCode, std::min<size_t>(strlen(pszCode), 6));
    memcpy(&s[2], szCode, 6);
    return s;
}

// Five entries: 990001 .. 990005 of the market 0x1101.
std::string FiveEntries()
{
    std::string s;
    for (const char* psz : {"990001", "990002", "990003", "990004", "990005"})
        s += Entry(0x1101, psz);
    return s;
}

// A block file of the keys of these entries.
std::string BlockOf(const std::string& strEntries, size_t nFirst, size_t nCount)
{
    // Four bytes of mark, then 8 per key, while the source steps by 12: two entries give 20 bytes.
    // A count of zero gives the mark alone.
    long lMagic = BLOCK_FILE_MAGIC;
    std::string s((const char*)&lMagic, 4);
    for (size_t i = nFirst; i < nFirst + nCount; i++)
        s += strEntries.substr(i * 12, 8);
    return s;
}

class BlockConvertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strRoot = MakeTempFolder("blockconvert");
        // Only the name is set here. The folder does not exist yet, so the conversion has to make
        // it.
        m_strBlocks = m_strRoot + "Block\\";
        m_job.strBlockFolder = m_strBlocks.c_str();
        m_job.strIniPath = (m_strRoot + "sysblock.ini").c_str();
        m_job.strDataPath = (m_strRoot + "sysblock.dat").c_str();
        m_job.pDone = NULL;
        m_job.hNotifyWnd = m_hNotice = MakeNoticeWindow();
        m_job.nMessage = g_nMessage;
        g_nNotices = 0;
        g_wLastNotice = 0;
    }
    void TearDown() override
    {
        ::DestroyWindow(m_hNotice);
        // The profile cache must not keep the files of one test for the next.
        ::WritePrivateProfileStringA(NULL, NULL, NULL, (m_strBlocks + "block.def").c_str());
        ::WritePrivateProfileStringA(NULL, NULL, NULL, m_job.strIniPath);
        RemoveFolderTree(m_strRoot);
    }
    void Package(const std::string& strIni, const std::string& strData)
    {
        ASSERT_TRUE(WriteWholeFile((LPCSTR)m_job.strIniPath, strIni));
        ASSERT_TRUE(WriteWholeFile((LPCSTR)m_job.strDataPath, strData));
    }
    std::string Block(const std::string& strName)
    {
        return ReadWholeFile(m_strBlocks + strName + ".blk");
    }
    // Tells an empty block file from a missing one, which the text returned by Block need not do.
    bool HasBlock(const std::string& strName)
    {
        return PathExists(m_strBlocks + strName + ".blk");
    }
    // Reads the raw bytes, so quotes, spaces and line ends can be compared as they stand in the
    // file.
    std::string Definition() { return ReadWholeFile(m_strBlocks + "block.def"); }
    // The .blk files of the block folder.
    int BlockFileCount()
    {
        int n = 0;
        WIN32_FIND_DATAA fd;
        HANDLE h = ::FindFirstFileA((m_strBlocks + "*.blk").c_str(), &fd);
        // The search fails both for a folder without .blk files and for a folder that is not
        // there; either way the count is zero.
        if (h == INVALID_HANDLE_VALUE)
            return 0;
        do
            n++;
        while (::FindNextFileA(h, &fd));
        ::FindClose(h);
        return n;
    }
    // The log lies in the shared Setting folder and may hold older lines, so a test compares only
    // what was added after its own start.
    std::string RunLog() { return ReadWholeFile(std::string(GetSysPath(SYSPATH_SETTING)) + "runlog.dat"); }

    std::string m_strRoot, m_strBlocks;
    BlockConversionJob m_job;
    HWND m_hNotice = NULL;
};

} // namespace

TEST_F(BlockConvertTest, EveryBlockGetsItsEntriesAndTheDefinitionIsCopied)
{
    // Entries count from 0 through the whole data file and do not restart at a section. Ranges may
    // overlap: entry 4 belongs to both the second and the third block. Spaces around the numbers
    // are allowed.
    const std::string strIni = "[行业板块]\r\n甲板块=0,2\r\n乙板块= 3 , 2 \r\n[概念板块]\r\n丙板块=4,1\r\n";
    Package(strIni, FiveEntries());
    EXPECT_EQ(1, ConvertBlockFiles(&m_job));
    EXPECT_EQ(strIni, Definition());
    EXPECT_EQ(BlockOf(FiveEntries(), 0, 2), Block("甲板块"));
    EXPECT_EQ(4u + 16u, Block("甲板块").size());
    EXPECT_EQ(BlockOf(FiveEntries(), 3, 2), Block("乙板块"));
    EXPECT_EQ(BlockOf(FiveEntries(), 4, 1), Block("丙板块"));
    EXPECT_EQ(3, BlockFileCount());
    EXPECT_EQ(1, g_nNotices);
    EXPECT_EQ(2u, g_wLastNotice);
    // What the client's block readers see.
    CBlockFile file((m_strBlocks + "乙板块.blk").c_str());
    // Entry 3 is the first key of this block, hence 990004. The code has no terminator, so six
    // bytes are compared.
    ASSERT_EQ(BLOCKFILE_OK, file.Load());
    ASSERT_EQ(2, file.GetKeyCount());
    EXPECT_EQ(0, memcmp(file.GetKey(0).szCode, "990004", 6));
}

TEST_F(BlockConvertTest, ValuesAndNamesOfThePackage)
{
    // With five entries, "3,10" is cut to entries 3 and 4, which makes 4 + 16 bytes, and the huge
    // count from 2 on to three entries. A start past the end leaves the mark alone, 4 bytes. A
    // value that is no valid range still gives a file, but one of zero bytes without the mark.
    struct Case
    {
        const char* pszKey;         // as pushed
        const char* pszValue;
        const char* pszFile;        // the block's file; null: none
        long lLength;               // its length, -1 for none
        size_t nFirst;              // and its entries
    } cases[] = {
        {"零一", "0,2", "零一", 20, 0},
        {"甲\"乙", "1,1", "甲'乙", 12, 1},
        {"无逗号", "12", "无逗号", 0, 0},
        {"空值", "", "空值", 0, 0},
        {"三段", "1,1,1", "三段", 0, 0},
        {"负起点", "-1,2", "负起点", 0, 0},
        {"负个数", "1,-2", "负个数", 0, 0},
        {"越界", "3,10", "越界", 4 + 16, 3},
        {"全越界", "9,2", "全越界", 4, 0},
        {"巨大", "2,99999999999999999999", "巨大", 4 + 24, 2},
        {"..\\x", "0,1", NULL, -1, 0},
        {"a:b", "0,1", NULL, -1, 0},
        {"CON", "0,1", NULL, -1, 0},
    };
    std::string strIni = "[板块]\r\n";
    for (const Case& c : cases)
        strIni += std::string(c.pszKey) + "=" + c.pszValue + "\r\n";
    Package(strIni, FiveEntries());
    const std::string strLogBefore = RunLog();
    EXPECT_EQ(1, ConvertBlockFiles(&m_job));
    int nFiles = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszKey);
        // Refused names have no file to look up; the count after the loop would show one that was
        // written into the folder after all.
        if (c.pszFile == NULL)
            continue;
        nFiles++;
        const std::string strBlock = Block(c.pszFile);
        ASSERT_TRUE(HasBlock(c.pszFile));
        ASSERT_EQ((size_t)c.lLength, strBlock.size());
        if (c.lLength > 0)
        {
            // The length gives the number of keys back: 28 bytes are (28 - 4) / 8 = 3.
            EXPECT_EQ(BlockOf(FiveEntries(), c.nFirst, (c.lLength - 4) / 8), strBlock);
        }
    }
    EXPECT_EQ(nFiles, BlockFileCount());
    // block.def: the apostrophe name with the value, no refused name.
    char szValue[64] = {};
    // The null call that follows drops the cached copy, so the lookup reads the file as it is on
    // disk.
    const std::string strDef = m_strBlocks + "block.def";
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strDef.c_str());
    ::GetPrivateProfileStringA("板块", "甲'乙", "?", szValue, sizeof(szValue),
                               strDef.c_str());
    EXPECT_STREQ("1,1", szValue);
    const std::string strDefinition = Definition();
    EXPECT_EQ(std::string::npos, strDefinition.find("甲\"乙"));
    EXPECT_EQ(std::string::npos, strDefinition.find("..\\x"));
    EXPECT_EQ(std::string::npos, strDefinition.find("a:b"));
    // The definition keeps the range as pushed, 3,10, although the block itself was cut to two
    // entries.
    EXPECT_NE(std::string::npos, strDefinition.find("越界=3,10"));
    // Nothing left the block folder, and each refusal was reported.
    EXPECT_FALSE(PathExists(m_strRoot + "x.blk"));
    // Cuts off what the log held before the conversion; this relies on the log only growing.
    const std::string strLog = RunLog().substr(strLogBefore.size());
    for (const char* psz : {"..\\x", "a:b", "CON"})
        EXPECT_NE(std::string::npos, strLog.find(std::string("Block name refused: ") + psz)) << psz;
    // One notice for the whole package, not one per block or refusal.
    EXPECT_EQ(1, g_nNotices);
}

TEST_F(BlockConvertTest, AnOldBlockFileIsReplacedWhole)
{
    ::CreateDirectoryA(m_strBlocks.c_str(), NULL);
    // The old file has 44 bytes and the new one 12, so writing over it without cutting it would
    // leave old keys at the end.
    ASSERT_TRUE(WriteWholeFile(m_strBlocks + "旧板块.blk", BlockOf(FiveEntries(), 0, 5)));
    ASSERT_TRUE(WriteWholeFile(m_strBlocks + "坏板块.blk", std::string("damaged")));
    Package("[板块]\r\n旧板块=1,1\r\n坏板块=2,1\r\n", FiveEntries());
    EXPECT_EQ(1, ConvertBlockFiles(&m_job));
    EXPECT_EQ(BlockOf(FiveEntries(), 1, 1), Block("旧板块"));
    EXPECT_EQ(BlockOf(FiveEntries(), 2, 1), Block("坏板块"));
    EXPECT_FALSE(PathExists(m_strBlocks + "旧板块" + ".blk.tmp"));
}

TEST_F(BlockConvertTest, APackageThatCannotBeConvertedWritesNoBlockAndSendsNothing)
{
    // The flag shows the order of the steps. A missing data file stops the work before block.def
    // is written, while a size that is no multiple of 12, such as 13 or 11, stops it only
    // afterwards.
    struct Case
    {
        const char* pszWhat;
        const char* pszIni;         // null: no definition file
        std::string strData;        // "-": no data file
        bool bDefinitionWritten;
    } cases[] = {
        {"definition file without sections", "甲=0,1\r\n", FiveEntries(), false},
        {"empty definition file", "", FiveEntries(), false},
        {"no definition file", NULL, FiveEntries(), false},
        {"no data file", "[板块]\r\n甲=0,1\r\n", "-", false},
        {"data file of 13 bytes", "[板块]\r\n甲=0,1\r\n", FiveEntries().substr(0, 13), true},
        {"data file of 11 bytes", "[板块]\r\n甲=0,1\r\n", FiveEntries().substr(0, 11), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // Each case starts without the files of the one before; the profile cache is dropped too,
        // because the same path comes back with other contents.
        RemoveFolderTree(m_strBlocks);
        ::DeleteFileA(m_job.strIniPath);
        ::DeleteFileA(m_job.strDataPath);
        ::WritePrivateProfileStringA(NULL, NULL, NULL, m_job.strIniPath);
        if (c.pszIni != NULL)
        {
            ASSERT_TRUE(WriteWholeFile((LPCSTR)m_job.strIniPath, c.pszIni));
        }
        if (c.strData != "-")
        {
            ASSERT_TRUE(WriteWholeFile((LPCSTR)m_job.strDataPath, c.strData));
        }
        g_nNotices = 0;
        EXPECT_EQ(0, ConvertBlockFiles(&m_job));
        EXPECT_EQ(c.bDefinitionWritten, PathExists(m_strBlocks + "block.def"));
        EXPECT_EQ(0, BlockFileCount());
        EXPECT_EQ(0, g_nNotices);
    }
}

TEST_F(BlockConvertTest, AnEmptyDataFileGivesBlocksWithoutStocks)
{
    // No data is a valid table of no entries: "0,3" is cut to nothing and leaves the mark, while
    // "1" is no range and leaves a file of zero bytes.
    Package("[板块]\r\n甲=0,3\r\n乙=1\r\n", "");
    EXPECT_EQ(1, ConvertBlockFiles(&m_job));
    EXPECT_EQ(BlockOf("", 0, 0), Block("甲"));
    EXPECT_EQ("", Block("乙"));
    EXPECT_TRUE(HasBlock("乙"));
}

TEST(BlockRangeTest, RangesAreHeldToTheTable)
{
    // Exactly one comma is needed and negative numbers fail. Text without digits counts as 0, and
    // letters after digits are ignored. A start at or past the end succeeds with 0, 0. 4294967297
    // is one more than 2 to the 32nd; wrapped it would become 1, but the expected results treat it
    // as a number beyond the table.
    struct Case
    {
        const char* pszValue;
        size_t nTable;
        BOOL bResult;
        size_t nFirst, nCount;
    } cases[] = {
        {"0,2", 5, TRUE, 0, 2},       {" 3 , 2 ", 5, TRUE, 3, 2},  {"3,2", 4, TRUE, 3, 1},
        {"5,1", 5, TRUE, 0, 0},       {"0,0", 5, TRUE, 0, 0},      {"x,2", 5, TRUE, 0, 2},
        {"2,3abc", 5, TRUE, 2, 3},    {"-0,1", 5, TRUE, 0, 1},     {"1", 5, FALSE, 0, 0},
        {"", 5, FALSE, 0, 0},         {",", 5, TRUE, 0, 0},        {"1,2,3", 5, FALSE, 0, 0},
        {"-1,1", 5, FALSE, 0, 0},     {"1,-1", 5, FALSE, 0, 0},
        {"4294967297,1", 5, TRUE, 0, 0}, {"1,4294967297", 5, TRUE, 1, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszValue);
        // Starting at 99 shows that both results are set to 0 even when the value is refused.
        size_t nFirst = 99, nCount = 99;
        EXPECT_EQ(c.bResult, ParseSysBlockRange(c.pszValue, c.nTable, nFirst, nCount));
        EXPECT_EQ(c.nFirst, nFirst);
        EXPECT_EQ(c.nCount, nCount);
    }
}

TEST(BlockDataTest, TheTableIsTheKeysOfWholeEntries)
{
    std::vector<StockKey> keys;
    const std::string strData = FiveEntries();
    ASSERT_TRUE(ParseSysBlockData((const BYTE*)strData.data(), strData.size(), keys));
    ASSERT_EQ(5u, keys.size());
    EXPECT_EQ(0x1101, keys[4].wMarketType);
    EXPECT_EQ(0, memcmp(keys[4].szCode, "990005", 6));
    // A failed parse must also empty the list, which still holds the five keys of the call before.
    EXPECT_FALSE(ParseSysBlockData((const BYTE*)strData.data(), 13, keys));
    EXPECT_TRUE(keys.empty());
    // A null pointer is accepted with length 0 as an empty table, but not with a length that
    // promises data.
    EXPECT_TRUE(ParseSysBlockData(NULL, 0, keys));
    EXPECT_FALSE(ParseSysBlockData(NULL, 12, keys));
}

// The road of the program: two pushed file answers (0x0505) stored in
// Setting\, the conversion on its worker thread into Block\, the notice
// to the notify window while this thread waits.
TEST_F(BlockConvertTest, APushedPackageBecomesTheClientsBlocks)
{
    const std::string strSetting = std::string(GetSysPath(SYSPATH_SETTING));
    const std::string strBlock = std::string(GetSysPath(SYSPATH_BLOCK));
    const std::string strIni = "[推送板块]\r\n推一=1,2\r\n推\"二=0,1\r\n";
    // The head takes 420 bytes: type at 0, name at 224, content length at 416. The zero fill ends
    // the name, and the content follows the head.
    auto Answer = [](const char* pszName, const std::string& strContent) {
        std::string b(420, '\0');
        const WORD wType = 0x0505;
        memcpy(&b[0], &wType, 2);
        memcpy(&b[224], pszName, strlen(pszName));
        const long lLength = (long)strContent.size();
        memcpy(&b[416], &lLength, 4);
        return b + strContent;
    };
    InstallBlockFileConverter();
    SetDownloadNotifyWindow(m_hNotice);
    // Forgets a half package stored earlier, so that only the two answers below form a pair.
    ResetSystemBlockMark();
    const std::string strIniAnswer = Answer("sysblock.ini", strIni);
    const std::string strDataAnswer = Answer("sysblock.dat", FiveEntries());
    EXPECT_EQ(DOWNLOAD_STORED, StoreFileAnswer(strIniAnswer.data(), (int)strIniAnswer.size()));
    EXPECT_FALSE(PathExists(strBlock + "推一.blk"));     // it waits for its partner
    EXPECT_EQ(DOWNLOAD_STORED, StoreFileAnswer(strDataAnswer.data(), (int)strDataAnswer.size()));
    // The worker is taken out before the notify window, and both before the checks, which need the
    // finished files and the delivered notice.
    SetBlockConversionWorker(NULL);
    SetDownloadNotifyWindow(NULL);
    EXPECT_EQ(BlockOf(FiveEntries(), 1, 2), ReadWholeFile(strBlock + "推一.blk"));
    EXPECT_EQ(BlockOf(FiveEntries(), 0, 1), ReadWholeFile(strBlock + "推'二.blk"));
    // The stored package keeps its double quote; only block.def and the file name get the
    // apostrophe.
    EXPECT_EQ(strIni, ReadWholeFile(strSetting + "sysblock.ini"));
    ::WritePrivateProfileStringA(NULL, NULL, NULL, (strBlock + "block.def").c_str());
    EXPECT_EQ("[推送板块]\r\n推一=1,2\r\n推'二=0,1\r\n", ReadWholeFile(strBlock + "block.def"));
    EXPECT_EQ(1, g_nNotices);
    EXPECT_EQ(2u, g_wLastNotice);
    RemoveFolderTree(strBlock);
    ::DeleteFileA((strSetting + "sysblock.ini").c_str());
    ::DeleteFileA((strSetting + "sysblock.dat").c_str());
}
