// The information site: the address of its HTTP entry from Communication.ini
// [资讯站点], the download component (the Download.dll stand-in beside the
// test) told the site once, downloads from the test web responder reported
// to the owner window with "PIM_DOWNLOADDATA_MSG" (states 0, 4, 2; 9 after a
// setup program with its digest), refused and failed ones, the display name
// of a link and the temporary file writer; information request records
// turned into the download entries of the site by their type word and
// fetched through the component.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "base/DownloadDll.h"
#include "base/DownloadFileItem.h"
#include "base/FileSha256.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "fw/WinApp.h"
#include "market/CommSiteConfig.h"
#include "pages/InfoSite.h"
#include "pages/InfoHttpRequest.h"
#include "calc/LetterCoding.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// SetUpTestSuite hands this same path to the component through TORQU_DOWNLOAD_RECORD, so what the
// component writes and what RecordLines reads stay one file.
std::string RecordPath()
{
    return testsupport::ModuleFolder() + "download-record.txt";
}

// Splits the record at CR LF. A last line without an ending is still returned, and an empty text
// gives no lines. For "a\r\nb" the first line ends at 1, the next starts at 3 and runs to the
// size, 4.
std::vector<std::string> RecordLines()
{
    std::vector<std::string> lines;
    const std::string strText = testsupport::ReadWholeFile(RecordPath());
    size_t nAt = 0;
    while (nAt < strText.size())
    {
        size_t nEnd = strText.find("\r\n", nAt);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        lines.push_back(strText.substr(nAt, nEnd - nAt));
        // After an unended last line this goes two past the size, which is why the loop tests with
        // less-than rather than for equality.
        nAt = nEnd + 2;
    }
    return lines;
}

// The site's current server in Communication.ini; an empty address removes it.
void SetSite(const char* pszAddress, const char* pszVirtualPath)
{
    // Three values work together: the section names the current server, and the section of that
    // name holds the address and virtual path at index 0. Each call rewrites all of them, so
    // nothing from an earlier case shows through. The settings outlast the test that wrote them.
    CCommSiteConfig config;
    config.WriteProfileString(INFO_SITE_SECTION, "Socket/Http/Https_Cur_Server", "测试资讯站点");
    config.WriteProfileString("测试资讯站点", "Socket/Http/Https_Address0", pszAddress);
    config.WriteProfileString("测试资讯站点", "Socket/Http/Https_HttpVirtualPath0", pszVirtualPath);
}

// The SHA-256 of a file as lower-case hexadecimal digits.
std::string FileSha256Hex(const std::string& strPath)
{
    // A file that cannot be opened or digested gives an empty string, because szText starts empty
    // and is filled only after both steps succeed.
    HANDLE hFile = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    BYTE digest[32];
    // 32 digest bytes make 64 digits, plus one place for the closing zero.
    char szText[65] = "";
    if (hFile != INVALID_HANDLE_VALUE && Sha256OfOpenFile(hFile, digest))
        FormatSha256Text(digest, szText);
    if (hFile != INVALID_HANDLE_VALUE)
        CloseHandle(hFile);
    std::string strHex = szText;
    // The cast to unsigned char keeps the argument of tolower in its valid range where char is
    // signed.
    for (char& c : strHex)
        c = (char)tolower((unsigned char)c);
    return strHex;
}

// The owner window: every "PIM_DOWNLOADDATA_MSG" wParam 2 record it gets.
#pragma pack(push, 1)
struct ProgressRecord
{
    // The layout has to match the sender's byte for byte, since WindowProc casts lParam straight
    // to it. With packing 1 and four-byte longs the text begins at offset 12 and the record is 268
    // bytes.
    long lState;
    long lTotal;
    long lCurrent;
    char szText[256];
};
#pragma pack(pop)

// Keeps its own copy of every progress record, so the tests can compare the whole sequence of
// reports after the messages have been handled and need not rely on the sender's memory.
class OwnerWnd : public CWnd
{
public:
    struct Seen
    {
        long lState;
        long lTotal;
        long lCurrent;
        std::string strText;
    };
    // In order of arrival. The tests read it by index, so it has to be cleared before each
    // download whose reports are to be checked.
    std::vector<Seen> m_seen;
    DWORD m_dwSenderThread = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Windows gives the same number for the same registered name throughout a session, so the
        // window and the component agree on it without sharing a constant.
        static const UINT s_nMessage = RegisterWindowMessageA("PIM_DOWNLOADDATA_MSG");
        // Only wParam 2 carries a record in lParam. The same message with another wParam, such as
        // the 1 of the download manager, must not be read through the pointer and goes on to CWnd.
        if (message == s_nMessage && wParam == 2 && lParam != 0)
        {
            const ProgressRecord* p = (const ProgressRecord*)lParam;
            // strnlen stops at 256, so a text that fills the array without a closing zero is still
            // read within bounds.
            m_seen.push_back({p->lState, p->lTotal, p->lCurrent, std::string(p->szText, strnlen(p->szText, 256))});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class InfoSite : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The component is loaded once for the process and tells the site
        // then: its record is started anew once for the process too, not
        // for each round of a repeated run.
        static const bool s_bRecordStarted = ::DeleteFileA(RecordPath().c_str()) || true;
        (void)s_bRecordStarted;
        // The component is loaded into this process and sees its environment. The variable is set
        // before any test of the suite runs, since the first use of the site's downloader may load
        // the component.
        SetEnvironmentVariableA("TORQU_DOWNLOAD_RECORD", RecordPath().c_str());
        // MFC expects a single application object, so one is made only when the process has none
        // yet. The tests reach it through AfxGetApp to set the main window.
        if (AfxGetApp() == NULL)
            s_pApp.reset(new CWinApp("InfoSiteTest"));
    }
    // Static, so the application object lives across all tests of the suite and is not rebuilt for
    // each one.
    static std::unique_ptr<CWinApp> s_pApp;
};
std::unique_ptr<CWinApp> InfoSite::s_pApp;

TEST_F(InfoSite, TheEntryAddressFollowsTheSiteAndTheSiteIsToldOnce)
{
    // The rows show which part wins. Without an address a fixed local URL comes back and the given
    // command is ignored. A virtual path from the settings replaces the caller's path. An empty
    // command leaves out the "&" as well, and an empty path drops the command too, leaving the
    // bare host.
    struct Case
    {
        const char* pszAddress;
        const char* pszVirtualPath;
        const char* pszCommand;
        const char* pszPath;
        const char* pszUrl;
    } cases[] = {
        {"", "", "PimInfoCommand", "info/Info.dll?", "http://127.0.0.1/info/Info.dll?Info&"},
        {"127.0.0.1:8123", "vpath/x.dll?", "PimInfoCommand", "info/Info.dll?",
         "http://127.0.0.1:8123/vpath/x.dll?PimInfoCommand&"},
        {"127.0.0.1:8123", "", "PimInfoCommand", "info/Info.dll?", "http://127.0.0.1:8123/info/Info.dll?PimInfoCommand&"},
        {"127.0.0.1:8123", "", "", "info/Info.dll?", "http://127.0.0.1:8123/info/Info.dll?"},
        {"127.0.0.1:8123", "", "PimInfoCommand", "", "http://127.0.0.1:8123/"},
    };
    for (const Case& c : cases)
    {
        SetSite(c.pszAddress, c.pszVirtualPath);
        CString strOut;
        // The result is checked both as the return value and in the string passed in. With
        // std::string on the left the comparison is by text, not by pointer.
        EXPECT_EQ(std::string(c.pszUrl), (LPCSTR)GetInfoSiteUrl(strOut, c.pszCommand, c.pszPath)) << c.pszAddress;
        EXPECT_EQ(std::string(c.pszUrl), (LPCSTR)strOut);
    }
    // The component was loaded once and told the site once.
    ASSERT_TRUE(GetInfoSiteDownloader()->IsLoaded());
    int nSites = 0;
    // The whole record is searched, not just the lines of this test, because the telling happens
    // at the first load, which may have come in an earlier test or round.
    for (const std::string& strLine : RecordLines())
        if (strLine.rfind("OperatorA|site|", 0) == 0)
        {
            nSites++;
            EXPECT_EQ("OperatorA|site|资讯站点|资讯|" + std::string(GetAppProfilePath()), strLine);
        }
    EXPECT_EQ(1, nSites);
    // Two calls give the same object, which is what keeps the component from being loaded again
    // for each download.
    EXPECT_EQ(GetInfoSiteDownloader(), GetInfoSiteDownloader());
}

TEST_F(InfoSite, DownloadsFromTheResponderAreReportedToTheOwner)
{
    // The responder picks its web port at run time and is asked for it with WEBPORT. The first
    // three characters of the reply stand before the number and are cut off.
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--web-port 0")) << strError;
    const std::string strPort = server.Command("WEBPORT").substr(3);
    ASSERT_NE("0", strPort);
    const std::string strBase = "http://127.0.0.1:" + strPort;

    OwnerWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    CWnd* pOldMain = AfxGetApp()->m_pMainWnd;
    // RunInfoSiteDownload is given no window. The check of item.hOwner below shows that it takes
    // the application's main window as the owner, so the test window has to be in that place
    // first.
    AfxGetApp()->m_pMainWnd = &owner;
    const std::string strData = (LPCSTR)GetSysPath(SYSPATH_DOWNLOADTEMP);
    const std::string strProgram = (LPCSTR)GetAppDir();
    ::DeleteFileA((strProgram + "Setup.EXE").c_str());
    // The record grows through the whole process, so only lines from this index on belong to the
    // downloads of this test.
    const size_t nRecordBefore = RecordLines().size();
    // States 0, 4, 2 mean a file was saved, and 0, 2 with an empty path mean it was not. The
    // second row is asked of the responder and fails there. The third names another host and the
    // fourth is no HTTP address, and both are refused before anything is sent. The last is a setup
    // program, which adds state 9.
    struct Case
    {
        std::string strAddress;
        std::vector<long> states;
        const char* pszContent;   // in the saved file, or null when nothing is saved
    } cases[] = {
        {strBase + "/info/Info.dll?PimInfoCommand&0A0B", {0, 4, 2}, "请求 PimInfoCommand&0A0B"},
        {strBase + "/info/Info.dll?Other", {0, 2}, NULL},
        {"http://192.0.2.1:" + strPort + "/info/Info.dll?PimInfoCommand", {0, 2}, NULL},
        {"file:///C:/windows/win.ini", {0, 2}, NULL},
        {strBase + "/setup/Setup.EXE", {0, 4, 2, 9}, "MZ"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strAddress);
        // The checks below use fixed indexes, so report 0 has to be the first one of this
        // download.
        owner.m_seen.clear();
        // Declared outside the call so that it lives through the wait for the last report, until
        // the end of the round.
        DownloadFileItem item;
        RunInfoSiteDownload(&item, c.strAddress.c_str());
        EXPECT_EQ(c.strAddress, (LPCSTR)item.strText1);
        EXPECT_EQ(strData, (LPCSTR)item.strText2);
        EXPECT_EQ(strProgram, (LPCSTR)item.strText3);
        EXPECT_EQ(strData, (LPCSTR)item.strText4);
        EXPECT_EQ(owner.GetSafeHwnd(), item.hOwner);
        EXPECT_EQ(1, item.nFlagA);
        EXPECT_EQ(1, item.nFlagB);
        const long lLast = c.states.back();
        // Reports reach the window while messages are pumped. The wait is for the last state of
        // the row, not simply for 2, because a setup program still sends 9 after it. It is an
        // assertion because the indexes below need the reports to be there.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !owner.m_seen.empty() && owner.m_seen.back().lState == lLast; },
                                           "the last report"));
        std::vector<long> states;
        for (const OwnerWnd::Seen& seen : owner.m_seen)
            states.push_back(seen.lState);
        EXPECT_EQ(c.states, states);
        EXPECT_EQ(c.strAddress, owner.m_seen[0].strText);
        // The report with state 2 carries the saved path. It is at index 2 when a state 4 report
        // comes before it and at index 1 when the download failed.
        const std::string strSaved = owner.m_seen[c.pszContent != NULL ? 2 : 1].strText;
        if (c.pszContent == NULL)
        {
            EXPECT_EQ("", strSaved) << "nothing saved";
            continue;
        }
        const std::string strFile = testsupport::ReadWholeFile(strSaved);
        EXPECT_NE(std::string::npos, strFile.find(c.pszContent));
        // Index 1 is the state 4 report here. Its total and current counts both equal the size of
        // the file on disk, so the progress had reached the end.
        EXPECT_EQ((long)strFile.size(), owner.m_seen[1].lTotal);
        EXPECT_EQ((long)strFile.size(), owner.m_seen[1].lCurrent);
        if (lLast == 9)
        {
            EXPECT_EQ(strProgram + "Setup.EXE", strSaved) << "a setup goes to the program folder";
            // The fourth report, state 9, carries the digest as text. It is compared with one
            // computed afresh from the saved file, in lower case.
            EXPECT_EQ(FileSha256Hex(strSaved), owner.m_seen[3].strText);
        }
        else
        {
            EXPECT_EQ(strData, strSaved.substr(0, strData.size())) << "other files to the download folder";
        }
    }
    ::DeleteFileA((strProgram + "Setup.EXE").c_str());
    // Every query reached the responder's log; the refused ones never left.
    int nQueries = 0;
    // Three of the five rows count: the two info queries and the setup program.
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        if (line.strEvent == "httpinfo")
            nQueries++;
    EXPECT_EQ(3, nQueries);
    int nFailed = 0;
    const std::vector<std::string> lines = RecordLines();
    // Three rows fail: the one the responder does not serve and the two refused ones. Refused
    // downloads are therefore written to the record as failures too.
    for (size_t i = nRecordBefore; i < lines.size(); i++)
        if (lines[i].rfind("failed|", 0) == 0)
            nFailed++;
    EXPECT_EQ(3, nFailed);
    // The old main window is put back before the local one is destroyed, so the application is not
    // left pointing at a window that is gone.
    AfxGetApp()->m_pMainWnd = pOldMain;
    owner.DestroyWindow();
}

// The download manager starts with the frame's parameter block: its title,
// the download-data folder twice, the program folder, and the frame as the
// window told with "PIM_DOWNLOADDATA_MSG" and 1. No block, or no frame
// window, starts nothing.
TEST_F(InfoSite, TheDownloadManagerStartsWithTheFramesBlock)
{
    OwnerWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    const std::string strData = (LPCSTR)GetSysPath(SYSPATH_DOWNLOADTEMP);
    const std::string strProgram = (LPCSTR)GetAppDir();
    // Marks where this test's part of the record begins, so that starts recorded in an earlier
    // round are not counted.
    const size_t nBefore = RecordLines().size();

    DownloadFileItem block;
    EXPECT_EQ(1, StartDownloadDll(&frame, &block, "数据下载管理"));
    EXPECT_EQ(std::string("数据下载管理"), (LPCSTR)block.strText1);
    EXPECT_EQ(strData, (LPCSTR)block.strText2);
    EXPECT_EQ(strProgram, (LPCSTR)block.strText3);
    EXPECT_EQ(strData, (LPCSTR)block.strText4);
    EXPECT_EQ(frame.GetSafeHwnd(), block.hOwner);
    // In this block nFlagA holds the number of the registered message, whereas RunInfoSiteDownload
    // puts 1 in the same field.
    EXPECT_EQ((int)RegisterWindowMessageA("PIM_DOWNLOADDATA_MSG"), block.nFlagA);
    EXPECT_EQ(1, block.nFlagB);

    // A CWnd that was never created has no window handle, so it tests a different condition from
    // the null pointer two calls further on.
    CWnd notAWindow;
    DownloadFileItem unused;
    EXPECT_EQ(0, StartDownloadDll(&frame, NULL, "数据下载管理"));
    EXPECT_EQ(0, StartDownloadDll(&notAWindow, &unused, "数据下载管理"));
    EXPECT_EQ(0, StartDownloadDll(NULL, &unused, "数据下载管理"));
    EXPECT_TRUE(unused.strText1.IsEmpty()) << "a block that does not start is left as it was";

    // The component read the block as it was handed over, once.
    std::vector<std::string> starts;
    const std::vector<std::string> lines = RecordLines();
    for (size_t i = nBefore; i < lines.size(); i++)
        if (lines[i].rfind("PimStart|", 0) == 0)
            starts.push_back(lines[i]);
    // The one line also shows that the three refused calls above never got as far as the
    // component. It is an assertion because starts[0] is read next.
    ASSERT_EQ(1u, starts.size());
    // The message number and the window handle can differ from run to run, so the record has the
    // words "progress message" and "owner" in their places, which keeps the line comparable.
    EXPECT_EQ("PimStart|数据下载管理|" + strData + "|progress message|owner|1|" + strProgram + "|" + strData, starts[0]);
    frame.DestroyWindow();
}

// An information request record of the given type word and length, with
// a title at 16 and another at 23.
std::vector<char> InfoRecord(WORD wType, int nLength)
{
    // Starts zero-filled, so a title followed by further bytes is ended by a zero. nLength must be
    // at least 2, because the type word is copied without a check.
    std::vector<char> record(nLength, 0);
    memcpy(record.data(), &wType, sizeof(wType));
    if (nLength >= 16 + 8)
        memcpy(record.data() + 16, "公告", 4);
    // The second title needs 23 + 8 = 31 bytes. A record of 24 therefore has only the first title,
    // while one of 40 has both, at 16 to 19 and 23 to 30, without overlap.
    if (nLength >= 23 + 8)
        memcpy(record.data() + 23, "研究报告", 8);
    return record;
}

TEST_F(InfoSite, TheEntryBuildersTitleTheirEntries)
{
    const std::string strPrefix = "http://127.0.0.1:1/info/Info.dll?PimInfoCommand&";
    CInfoHttpRequest request;
    // 24 bytes leave room for the title at 16, yet the formula builder is expected to give its own
    // fixed title and not that one.
    const std::vector<char> formula = InfoRecord(0x0009, 24);
    const std::vector<char> report = InfoRecord(0x00A0, 40);
    const std::vector<char> classB = InfoRecord(0x00B0, 40);
    EXPECT_EQ(1, AddFormulaDownloadEntry(&request, strPrefix.c_str(), formula.data(), (int)formula.size()));
    EXPECT_EQ(1, AddRecordDownloadEntry(&request, strPrefix.c_str(), report.data(), (int)report.size()));
    EXPECT_EQ(1, AddClassBDownloadEntry(&request, strPrefix.c_str(), classB.data(), (int)classB.size()));
    // The class B builder looks at the type word again; none takes an
    // empty record.
    EXPECT_EQ(0, AddClassBDownloadEntry(&request, strPrefix.c_str(), report.data(), (int)report.size()));
    // The refused calls must also add nothing, which the count of exactly three entries below
    // confirms.
    EXPECT_EQ(0, AddFormulaDownloadEntry(&request, strPrefix.c_str(), formula.data(), 0));
    EXPECT_EQ(0, AddRecordDownloadEntry(&request, strPrefix.c_str(), NULL, 40));
    EXPECT_EQ(0, AddRecordDownloadEntry(NULL, strPrefix.c_str(), report.data(), 40));
    ASSERT_EQ(3u, request.m_entries.size());
    EXPECT_EQ("下载公式", std::string(request.m_entries[0].strTitle));
    // Both records carry both titles, so these two checks tell the offsets apart: the record
    // builder reads its title at 16, the class B builder at 23.
    EXPECT_EQ("公告", std::string(request.m_entries[1].strTitle));
    EXPECT_EQ("研究报告", std::string(request.m_entries[2].strTitle));
    // The address is the prefix followed by the letter coding of the complete record, head
    // included, not just of its title.
    EXPECT_EQ(strPrefix + (LPCSTR)EncodeMarkedLetters(formula.data(), 24), (LPCSTR)request.m_entries[0].strAddress);
    EXPECT_EQ(strPrefix + (LPCSTR)EncodeMarkedLetters(classB.data(), 40), (LPCSTR)request.m_entries[2].strAddress);
}

// A record of stock keys: the packet head with the count at 16, then the
// keys (market type 0x1101, each code's six bytes as given).
std::vector<char> StockRecord(WORD wType, WORD wCount, const std::vector<std::string>& codes, int nLength = -1)
{
    // A head of 20 bytes, then 8 for each key: two of market type and six of code. Three codes
    // give 44 bytes. wCount is written as given and need not match the codes, which lets a case
    // claim more keys than the record holds.
    std::vector<char> record(20 + 8 * codes.size(), 0);
    memcpy(record.data(), &wType, sizeof(wType));
    memcpy(record.data() + 16, &wCount, sizeof(wCount));
    for (size_t i = 0; i < codes.size(); i++)
    {
        const WORD wMarket = 0x1101;
        memcpy(record.data() + 20 + 8 * i, &wMarket, sizeof(wMarket));
        // At most six bytes are copied. A shorter code keeps zeros after it, while a full one runs
        // straight into the market type of the next key with no zero between.
        memcpy(record.data() + 22 + 8 * i, codes[i].data(), codes[i].size() < 6 ? codes[i].size() : 6);
    }
    if (nLength >= 0)
        record.resize(nLength, 0);
    return record;
}

TEST_F(InfoSite, AStockRecordGivesOneEntryPerCode)
{
    const std::string strPrefix = "http://127.0.0.1:1/info/Info.dll?PimInfoCommand&";
    const std::string strFull("6000017", 7);   // six characters, then the next field
    // The length is given because the text contains a zero byte, at which a plain literal would be
    // cut and the bytes behind it lost.
    const std::string strCut("600\0xx", 6);    // the code ends at its first zero
    // The number of entries is bounded by both the count and the length. A count of 5 over 36
    // bytes gives (36 - 20) / 8 = 2 keys, and a length of 35 leaves 15 bytes, so only one whole
    // key. An empty code is passed over without ending the list, and trailing blanks are dropped
    // from a title.
    struct Case
    {
        const char* pszName;
        std::vector<char> record;
        int nLength;                      // given to the builder
        std::vector<std::string> titles;
    } cases[] = {
        {"three keys", StockRecord(0x0012, 3, {"600000", "000001", "1a0001"}), -1, {"600000", "000001", "1a0001"}},
        {"the count beyond the record", StockRecord(0x0022, 5, {"600000", "000001"}), -1, {"600000", "000001"}},
        {"a key cut by the length", StockRecord(0x0012, 2, {"600000", "000001"}), 35, {"600000"}},
        {"no keys counted", StockRecord(0x0012, 0, {"600000"}), -1, {}},
        {"an empty code and a padded one", StockRecord(0x0012, 3, {"", "abc   ", strCut}), -1, {"abc", "600"}},
        {"a code of six characters", StockRecord(0x0012, 2, {strFull, "000002"}), -1, {"600001", "000002"}},
        {"a head alone", StockRecord(0x0012, 1, {}), -1, {}},
        {"shorter than the head", StockRecord(0x0012, 1, {"600000"}), 19, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const int nLength = c.nLength < 0 ? (int)c.record.size() : c.nLength;
        CInfoHttpRequest request;
        EXPECT_EQ((int)c.titles.size(), AddStockCodeParameters(&request, strPrefix.c_str(), c.record.data(), nLength));
        ASSERT_EQ(c.titles.size(), request.m_entries.size());
        for (size_t i = 0; i < c.titles.size(); i++)
        {
            EXPECT_EQ(c.titles[i], std::string(request.m_entries[i].strTitle));
            // Every entry of one record has the same address, since the whole record is encoded
            // and not the single key. Only the titles differ.
            EXPECT_EQ(strPrefix + (LPCSTR)EncodeMarkedLetters(c.record.data(), nLength),
                      (LPCSTR)request.m_entries[i].strAddress);
        }
    }
    const std::vector<char> record = StockRecord(0x0012, 1, {"600000"});
    EXPECT_EQ(0, AddStockCodeParameters(NULL, strPrefix.c_str(), record.data(), (int)record.size()));
    CInfoHttpRequest request;
    EXPECT_EQ(0, AddStockCodeParameters(&request, strPrefix.c_str(), NULL, 28));
    EXPECT_EQ(0, AddStockCodeParameters(&request, strPrefix.c_str(), record.data(), 0));
    EXPECT_TRUE(request.m_entries.empty());
}

TEST_F(InfoSite, AnEntryIsFoundByItsCodeWithoutRegardToCase)
{
    CInfoHttpRequest request;
    const std::vector<char> record = StockRecord(0x0012, 2, {"1a0001", "600000"});
    ASSERT_EQ(2, AddStockCodeParameters(&request, "http://x/", record.data(), (int)record.size()));
    // An entry whose title is no stock code sits in the same list, and the lookup has to work with
    // it present.
    request.m_entries.push_back({"下载公式", "http://x/other"});
    const std::string strAddress = "http://x/" + std::string(EncodeMarkedLetters(record.data(), (int)record.size()));
    // The code must match in full: "60000" is shorter than a stored title and "6000001" longer,
    // and neither is found. An empty or null code finds nothing.
    struct Case
    {
        const char* pszCode;
        int nFound;
        const char* pszTitle;
    } cases[] = {
        {"1A0001", 1, "1a0001"},
        {"1a0001", 1, "1a0001"},
        {"600000", 1, "600000"},
        {"60000", 0, NULL},
        {"6000001", 0, NULL},
        {"", 0, NULL},
        {NULL, 0, NULL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszCode != NULL ? c.pszCode : "null");
        // Filled beforehand so that a miss can be seen to leave the caller's entry untouched.
        InfoDownloadEntry entry{"unchanged", "unchanged"};
        EXPECT_EQ(c.nFound, request.FindStockInInfoAnswer(c.pszCode, &entry));
        EXPECT_EQ(c.pszTitle != NULL ? c.pszTitle : "unchanged", std::string(entry.strTitle));
        EXPECT_EQ(c.pszTitle != NULL ? strAddress : "unchanged", std::string(entry.strAddress));
    }
    // The entry may be null when only the presence of a code is asked. The next test uses the
    // lookup in that way.
    EXPECT_EQ(1, request.FindStockInInfoAnswer("600000", NULL));
}

TEST_F(InfoSite, ARequestRecordIsFetchedFromTheSiteByItsTypeWord)
{
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--web-port 0")) << strError;
    const std::string strPort = server.Command("WEBPORT").substr(3);
    // Points the site at the responder. The virtual path stays empty, so the default path,
    // info/Info.dll, appears in the queries expected below.
    SetSite(("127.0.0.1:" + strPort).c_str(), "");
    // nLength is the length told to the builder. For stock records it is 20 + 8 per key, so two
    // keys make 36 and three make 44. nFetched is the expected return value, and stays 1 however
    // many keys the record holds.
    struct Case
    {
        WORD wType;
        int nLength;
        int nFetched;
        int nStocks;       // a record of this many stock keys, else -1
    } cases[] = {
        {0x0009, 24, 1, -1},   // a formula
        {0x0099, 40, 1, -1},   // the low nibble first
        {0x0090, 40, 1, -1},
        {0x00A2, 40, 1, -1},
        {0x00B0, 40, 1, -1},
        {0x0012, 36, 1, 2},    // stock keys: one fetch for the whole record
        {0x0522, 44, 1, 3},
        {0x0012, 20, 0, 0},    // no key, nothing to ask
        {0x0032, 36, 0, 2},    // other type words are no HTTP request
        {0x0013, 36, 0, 2},
        {0x00C0, 40, 0, -1},
        {0x0009, 1, 0, -1},    // no type word
    };
    const std::vector<std::string> codes = {"600000", "000001", "1A0001"};
    int nExpected = 0;
    std::vector<std::string> queries;
    for (const Case& c : cases)
    {
        // The row with length 1 still gets a record of two bytes, because InfoRecord writes the
        // whole type word. The builder is then told only 1, too short for a type word.
        const std::vector<char> record =
            c.nStocks >= 0
                ? StockRecord(c.wType, (WORD)c.nStocks, std::vector<std::string>(codes.begin(), codes.begin() + c.nStocks))
                : InfoRecord(c.wType, c.nLength < 2 ? 2 : c.nLength);
        CInfoHttpRequest request;
        EXPECT_EQ(c.nFetched, BuildInfoHttpRequest(record.data(), c.nLength, &request)) << std::hex << c.wType;
        // The request keeps an entry per code.
        for (int i = 0; i < c.nStocks && c.nFetched != 0; i++)
            EXPECT_EQ(1, request.FindStockInInfoAnswer(codes[i].c_str(), NULL)) << codes[i];
        // Adds up to seven over the table, the number of queries the wait below looks for.
        nExpected += c.nFetched;
        if (c.nFetched != 0)
            queries.push_back("/info/Info.dll?PimInfoCommand&" +
                              std::string(EncodeMarkedLetters(record.data(), c.nLength)));
    }
    // Each fetch reached the responder with the record in its query.
    std::vector<std::string> seen;
    // The fetches may still be under way when BuildInfoHttpRequest has returned, so the log is
    // polled while messages are pumped until enough queries have arrived.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] {
            // Each poll reads the whole log again, so the lines of the previous poll have to go
            // first or they would be counted twice.
            seen.clear();
            for (const linktest::QuoteServer::LogLine& line : server.Log())
                if (line.strEvent == "httpinfo")
                    seen.push_back(line.strNote);
            return (int)seen.size() >= nExpected;
        },
        "the fetches"));
    // Both lists are sorted because the order of arrival is not part of the check. Comparing whole
    // lists still catches a missing, doubled or extra query.
    std::sort(seen.begin(), seen.end());
    std::sort(queries.begin(), queries.end());
    EXPECT_EQ(queries, seen);
    // Communication.ini outlives the test, so the address of the responder, which ends with this
    // test, is taken out again.
    SetSite("", "");
}

TEST_F(InfoSite, LinkNamesAndTheTemporaryFile)
{
    EXPECT_EQ("未知", std::string(GetLinkDisplayName(300)));
    EXPECT_EQ("未知", std::string(GetLinkDisplayName(258))) << "no connection";
    // An empty path makes WriteTempFile choose temp.txt in the settings folder. The returned path
    // is how the caller learns where the text went.
    const std::string strTemp = std::string(GetSysPath(SYSPATH_SETTING)) + "temp.txt";
    EXPECT_EQ(strTemp, std::string(WriteTempFile("abc", 3, "")));
    EXPECT_EQ("abc", testsupport::ReadWholeFile(strTemp));
    // A file that cannot be created is reported by an empty path, the same answer that null data
    // or a length of zero gives.
    EXPECT_EQ("", std::string(WriteTempFile("x", 1, "Z:\\no such folder\\x.txt")));
    EXPECT_EQ("", std::string(WriteTempFile(NULL, 3, "")));
    EXPECT_EQ("", std::string(WriteTempFile("abc", 0, "")));
    // The two refused calls named the default file as well, so the old text shows that the
    // arguments are checked before the file is opened for writing.
    EXPECT_EQ("abc", testsupport::ReadWholeFile(strTemp)) << "unchanged";
}

} // namespace
