// The data generation from source trees written here (shase\day, sznse\day,
// shase\min, sznse\min): the .qel it writes (header, blocks, end mark),
// the round trip through the data installer into an empty client folder,
// the refusals (cancel, no data, no days), the whole history that holds a
// single date, and the same bytes as a run that scans every file once per
// day of the list.
#include "datastore/DataTestFolder.h"
#include "datastore/TestMarkets.h"
#include "base/IniFile.h"
#include "base/KeyedPairs.h"
#include "base/KLineRecord.h"
#include "base/RegisteredMessages.h"
#include "calc/DataGenerator.h"
#include "calc/RangeStockList.h"
#include "datastore/BarFile.h"
#include "datastore/DataPaths.h"
#include "datastore/InstallLocalData.h"
#include "datastore/ProgressRecord.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the progress window was told; it cancels at the given step.
struct Progress
{
    // Copies, because lParam is only read while its message is being handled and the tests look at
    // the records after Generate has returned.
    std::vector<ProgressRecord> records;
    // The generator is given the address of this flag, not its value: 1 lets the run go on, 0 asks
    // it to stop. Volatile because it changes behind the reader's back, inside the window
    // procedure.
    volatile LONG lContinue = 1;
    // Compared with lCurrent of the state 5 messages, which reaches 3 after three files; -1
    // therefore cancels nothing.
    int nCancelAtStep = -1;
};
// A window procedure has no access to the fixture, so it reaches the running test's m_progress
// through this pointer. While it is NULL, messages go to DefWindowProcA.
Progress* g_pProgress = NULL;

// Answers the state 0 message with the address of lContinue and cancels later by writing 0 there;
// the replies to later messages carry no decision.
LRESULT CALLBACK ProgressProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == g_nMsgDownloadData && wParam == PROGRESS_WPARAM && g_pProgress != NULL)
    {
        const ProgressRecord* p = (const ProgressRecord*)lParam;
        g_pProgress->records.push_back(*p);
        if (p->lState == 0)
            return (LRESULT)&g_pProgress->lContinue;
        // With nCancelAtStep 1 the flag drops while the first file is being reported, so a run
        // over two files is stopped between them.
        if (p->lState == 5 && p->lCurrent == g_pProgress->nCancelAtStep)
            g_pProgress->lContinue = 0;
        return 0;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// Derives the prices, amount and volume from the close by different rules, so that swapped or
// shifted fields show up in a comparison. A close of 10000 gives open 9997, high 10005, low 9993,
// amount 110000 and volume 130000.
KLineRecord Bar(DWORD dwStamp, long lClose)
{
    KLineRecord bar = {};
    bar.dwTime = dwStamp;
    bar.lOpen = lClose - 3;
    bar.lHigh = lClose + 5;
    bar.lLow = lClose - 7;
    bar.lClose = lClose;
    bar.lAmount = lClose * 11;
    bar.dwVolume = (DWORD)lClose * 13;
    bar.lValue = 0x00120034 + lClose;
    bar.wFlags = 0x55;
    return bar;
}

// A source file is the plain memory image of its records. ScanPerDay walks the same bytes in steps
// of 40, so the two agree only while sizeof(KLineRecord) is 40.
std::string Bytes(const std::vector<KLineRecord>& bars)
{
    return std::string((const char*)bars.data(), bars.size() * sizeof(KLineRecord));
}

// Has no bounds check of its own: the caller must know that four bytes follow nOffset.
long Long(const std::string& s, size_t nOffset)
{
    long l = 0;
    // Copied instead of read through a cast pointer, because offsets after 30-byte records need
    // not be aligned: a block with one record at 16 puts the next one at 74.
    memcpy(&l, s.data() + nOffset, 4);
    return l;
}

// The blocks of a generated file after its header as (type, code, records).
struct Block
{
    // The market without its sub-market, for example 0x1100 for a stock whose key type is 0x1101.
    WORD wType;
    std::string strCode;
    std::string records;
};
// A block is a 28-byte head and its records: -1 at 0, the type at 4, the code at 6, the byte
// length of the records at 24. Six bars give 180 bytes, so a first block at 16 is followed by the
// next at 224.
std::vector<Block> BlocksOf(const std::string& file)
{
    std::vector<Block> blocks;
    size_t n = 16;
    // A block and the end mark both begin with -1. The end mark is told apart by being the last
    // eight bytes with a zero in its second half. The size test comes first so that neither Long
    // reads past the end.
    while (n + 8 <= file.size() && Long(file, n) == -1 && !(n + 8 == file.size() && Long(file, n + 4) == 0))
    {
        Block b;
        memcpy(&b.wType, file.data() + n + 4, 2);
        // The limit of 6 ends a code that fills its whole field, such as 600000, without relying
        // on a zero behind it.
        b.strCode = std::string(file.data() + n + 6, strnlen(file.data() + n + 6, 6));
        const long lLength = Long(file, n + 24);
        b.records = file.substr(n + 28, (size_t)lLength);
        blocks.push_back(b);
        n += 28 + (size_t)lLength;
    }
    return blocks;
}

// The generation as written down: every file is scanned once per day of the
// list, the whole history appending the dates it meets.
std::string ScanPerDay(const std::vector<std::pair<WORD, std::string>>& files, std::vector<long> days, bool bAllHistory,
                       long lMode)
{
    std::string out;
    // The day list is a private copy but is shared by all files of the call: dates appended while
    // scanning one file stay in the list for the files after it.
    for (const auto& f : files)
    {
        const std::string bytes = testsupport::ReadWholeFile(f.second);
        const size_t nCount = bytes.size() / 40;
        std::string block;
        // The size is read again on each pass, because the scan below may append days that then
        // get their own pass over this file.
        for (size_t d = 0; d < days.size(); d++)
        {
            // Held by value, since push_back below may move the storage of the list.
            const long lDay = days[d];
            bool bTaken = false;
            for (size_t i = 0; i < nCount; i++)
            {
                const long lStamp = Long(bytes, i * 40);
                // Appending before comparing fixes the order of the records. With the list
                // 20240108, 20240103, 20240105, a file dated 0102 to 0105 adds 0102 and 0104 at
                // the end, and its block runs 0103, 0105, 0102, 0104.
                if (bAllHistory && std::find(days.begin(), days.end(), lStamp) == days.end())
                    days.push_back(lStamp);
                // Day records match on the full date, and only the first bar of a date is taken.
                // Minute stamps have no year: 1020935 / 10000 is 102, which equals 20240102 %
                // 10000, and all bars of that day are taken.
                if (lMode == 0 ? (!bTaken && lStamp == lDay) : (lStamp / 10000 == lDay % 10000))
                {
                    // Only the first 30 bytes of a 40-byte source record go into the output.
                    block.append(bytes, i * 40, 30);
                    bTaken = true;
                }
            }
        }
        // A file without a matching bar leaves no trace, not even a head with length 0.
        if (block.empty())
            continue;
        // Starts out as zeros, so the bytes between the code and the length, 12 to 23, stay zero.
        std::string head(28, '\0');
        memset(&head[0], 0xFF, 4);
        memcpy(&head[4], &f.first, 2);
        std::string strName = f.second.substr(f.second.rfind('\\') + 1);
        // At most six characters, so the name cannot run out of the code field; the minimum also
        // covers a name without a dot, where find returns npos.
        strName = strName.substr(0, std::min(strName.find('.'), (size_t)6));
        memcpy(&head[6], strName.data(), strName.size());
        // Counts the records alone, without the 28 bytes of the head.
        const long lLength = (long)block.size();
        memcpy(&head[24], &lLength, 4);
        out += head + block;
    }
    return out;
}

class DataGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        InitDataPaths();
        // Must exist before m_strRoot is formed, since the source tree lies inside it.
        m_pFolder.reset(new DataTestFolder);
        m_strRoot = *m_pFolder / "source";
        ::WritePrivateProfileStringA("数据读取路径", "盘后数据", m_strRoot.c_str(), GetAppProfilePath());
        for (const char* pszSub : {"\\shase\\day\\", "\\sznse\\day\\", "\\shase\\min\\", "\\sznse\\min\\"})
            ASSERT_TRUE(MakeDir((m_strRoot + pszSub).c_str(), TRUE));
        // 000002 is in neither market table, so a source file of that name stays outside a range
        // built from these markets.
        testmarkets::AddMarket(0x1100, 1, 20240115, {{"600000", "浦发银行"}, {"600001", "邯郸钢铁"}});
        testmarkets::AddMarket(0x1200, 1, 20240115, {{"000001", "平安银行"}});
        BuildRangeStockList(NULL);
        // The class is never unregistered. When a later test of the same process registers it
        // again the call fails, and CreateWindowA uses the first registration, which has the same
        // procedure.
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ProgressProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "GenerationProgress";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowA("GenerationProgress", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        g_pProgress = &m_progress;
    }
    void TearDown() override
    {
        // Cleared before the window goes, so that a message arriving during the teardown cannot
        // write into m_progress.
        g_pProgress = NULL;
        DestroyWindow(m_hWnd);
        BuildRangeStockList(NULL);
        RemoveMarketTable(0x1100);
        RemoveMarketTable(0x1200);
        ::WritePrivateProfileStringA("数据读取路径", "盘后数据", "", GetAppProfilePath());
        m_pFolder.reset();
    }
    // pszPath is appended to the root as it is and has to begin with a backslash.
    void Source(const char* pszPath, const std::vector<KLineRecord>& bars)
    {
        testsupport::WriteWholeFile(m_strRoot + pszPath, Bytes(bars));
    }
    // The range of two sub-markets: Shanghai and Shenzhen A shares.
    void RangeOfTwoSubMarkets()
    {
        TextIdPair sh, sz;
        sh.nId = 0x1101;
        sz.nId = 0x1201;
        // The array holds only the addresses of sh and sz, so both must live until
        // BuildRangeStockList has returned.
        CPtrArray entries;
        entries.Add(&sh);
        entries.Add(&sz);
        // Two Shanghai stocks and one from Shenzhen. A failure here leaves only this helper; the
        // calling test goes on.
        ASSERT_EQ(BuildRangeStockList(&entries), 3);
    }
    // lDays has three meanings in these tests: 0 asks for the whole history, a small number such
    // as 6 is a count of days, and a number such as 20240108 is the end date. lKind switches the
    // record mode and the source folder together, 0 for day and 1 for min.
    CString Generate(long lStart, long lDays, long lKind = 0)
    {
        DataGenerationRequest request;
        request.lStartDate = lStart;
        request.lDays = lDays;
        request.strOutputPath = m_strOutput.c_str();
        request.lRecordMode = lKind;
        request.lFolderKind = lKind;
        CDataGenerator generator;
        generator.SetProgressTarget(m_hWnd, g_nMsgDownloadData);
        CString strResult;
        const CString strReturned = generator.Generate(strResult, request);
        EXPECT_EQ(std::string(strReturned), std::string(strResult));
        return strResult;
    }

    std::unique_ptr<DataTestFolder> m_pFolder;
    std::string m_strRoot;
    // In a temporary folder of its own, so the result is still there when the install test
    // replaces the client folder.
    std::string m_strOutput = testsupport::MakeTempFolder("datagen") + "market.qel";
    Progress m_progress;
    HWND m_hWnd = NULL;
};

// Dates are counted up as plain numbers without a calendar, so twelve bars from 20231228 carry
// stamps up to 20231239.
std::vector<KLineRecord> DayBars(long lFirstDay, int nCount, long lClose)
{
    std::vector<KLineRecord> bars;
    for (int i = 0; i < nCount; i++)
        bars.push_back(Bar((DWORD)(lFirstDay + i), lClose + i * 10));
    return bars;
}

} // namespace

TEST_F(DataGeneratorTest, TwoSubMarketsGiveAQelThatInstallsTheSameBarsIntoAnEmptyClientFolder)
{
    // The ranges are staggered around the request 20240103 to 20240108: a starts a day early and
    // ends two days late, b lies fully inside, and c ends a day late.
    const std::vector<KLineRecord> a = DayBars(20240102, 9, 10000), b = DayBars(20240103, 5, 20000),
                                   c = DayBars(20240104, 6, 3000);
    Source("\\shase\\day\\600000.day", a);
    Source("\\shase\\day\\600001.day", b);
    Source("\\sznse\\day\\000001.day", c);
    Source("\\sznse\\day\\000002.day", DayBars(20240102, 3, 1));   // not in the range
    RangeOfTwoSubMarkets();
    const CString strResult = Generate(20240103, 20240108);
    EXPECT_EQ("^_^ 数据生成成功,结果文件:" + m_strOutput + "\r\n\r\n", std::string(strResult));
    const std::string file = testsupport::ReadWholeFile(m_strOutput);
    // 16 bytes of header and 8 of end mark, the least that the reads below need.
    ASSERT_GE(file.size(), 24u);
    EXPECT_EQ(12344321, Long(file, 0));
    EXPECT_EQ(3, Long(file, 8)) << "the source files found";
    EXPECT_EQ(4000, Long(file, 12));
    EXPECT_EQ(-1, Long(file, file.size() - 8));
    EXPECT_EQ(0, Long(file, file.size() - 4));
    const std::vector<Block> blocks = BlocksOf(file);
    ASSERT_EQ(3u, blocks.size());
    // The file names the market only; after the install the bars are looked up under the
    // sub-market, 0x1101 or 0x1201.
    EXPECT_EQ(0x1100, blocks[0].wType);
    EXPECT_EQ("600000", blocks[0].strCode);
    EXPECT_EQ(0x1200, blocks[2].wType);
    EXPECT_EQ("000001", blocks[2].strCode);
    // 600000: 20240103 to 20240108, the first 30 bytes of each bar.
    ASSERT_EQ(6u * 30, blocks[0].records.size());
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(Bytes({a[1 + i]}).substr(0, 30), blocks[0].records.substr(i * 30, 30)) << i;
    // Progress: the start, then one step per file.
    ASSERT_EQ(4u, m_progress.records.size());
    EXPECT_EQ(0, m_progress.records[0].lState);
    EXPECT_EQ(5, m_progress.records[3].lState);
    EXPECT_EQ(3, m_progress.records[3].lTotal);
    EXPECT_EQ(3, m_progress.records[3].lCurrent);

    // 安装数据 of the file into an empty client folder.
    m_pFolder.reset(new DataTestFolder);
    InstallOrder order;
    order.wFlags = INSTALL_FLAG_INSTALL;
    order.hNotifyWnd = NULL;
    order.strSource = m_strOutput.c_str();
    order.pJob = NULL;
    InstallLocalData(&order);
    struct
    {
        WORD wType;
        const char* pszCode;
        const std::vector<KLineRecord>* pSource;
        // The slice of the source that falls into the requested range: c has six bars from
        // 20240104, of which the one of 20240109 is left out.
        size_t nFirst, nCount;
    } expected[] = {{0x1101, "600000", &a, 1, 6}, {0x1101, "600001", &b, 0, 5}, {0x1201, "000001", &c, 0, 5}};
    for (const auto& e : expected)
    {
        StockKey key = MakeKey(e.wType, e.pszCode);
        CString strPath;
        GetLocalDataFilePath(strPath, &key, PERIOD_CODE_DAY, DATA_PATH_ORDINARY, "", NULL);
        CBarFile bars;
        ASSERT_TRUE(bars.Open(strPath)) << e.pszCode;
        // Fatal on a mismatch, because the read below asks for exactly this many bars.
        ASSERT_EQ((int)e.nCount, bars.GetCount()) << e.pszCode;
        std::vector<KLineRecord> got(e.nCount);
        bars.Read(0, (int)e.nCount, got.data());
        for (size_t i = 0; i < e.nCount; i++)
        {
            // lValue and wFlags are not compared, since 30 of a record's 40 bytes travel through
            // the .qel.
            const KLineRecord& s = (*e.pSource)[e.nFirst + i];
            EXPECT_EQ(s.dwTime, got[i].dwTime);
            EXPECT_EQ(s.lOpen, got[i].lOpen);
            EXPECT_EQ(s.lHigh, got[i].lHigh);
            EXPECT_EQ(s.lLow, got[i].lLow);
            EXPECT_EQ(s.lClose, got[i].lClose);
            EXPECT_EQ(s.lAmount, got[i].lAmount);
            EXPECT_EQ(s.dwVolume, got[i].dwVolume);
        }
    }
}

TEST_F(DataGeneratorTest, ACancelNoDataAndNoDaysLeaveNoFile)
{
    Source("\\shase\\day\\600000.day", DayBars(20240102, 9, 10000));
    Source("\\sznse\\day\\000001.day", DayBars(20240102, 9, 10000));
    const std::string strNoDays = "^_^ 请您告诉我您要将结果输出到何处?\r\n\r\n或者您指定的日期为无效日期\r\n\r\n";
    struct
    {
        const char* pszWhat;
        long lStart, lDays;
        int nCancelAtStep;
        std::string strResult;
    } cases[] = {
        {"cancelled after the first file", 20240102, 20240105, 1, "O_O 用户终止生成" + m_strOutput + "\r\n\r\n"},
        {"no bar in the range", 20230102, 20230110, -1, ":-( 没有找到任何数据,生成 " + m_strOutput + " 失败!\r\n\r\n"},
        {"end before start", 20240110, 20240102, -1, strNoDays},
        {"end after today", 20240102, 20991231, -1, strNoDays},
        {"a start before 1971", 19600101, 5, -1, strNoDays},
    };
    for (const auto& c : cases)
    {
        // An older result is planted so that a refused run has something it could wrongly replace.
        testsupport::WriteWholeFile(m_strOutput, std::string("old"));
        // Sets lContinue back to 1, without which the runs after the cancelled one would stop as
        // well. Assigning in place keeps g_pProgress valid.
        m_progress = Progress();
        m_progress.nCancelAtStep = c.nCancelAtStep;
        EXPECT_EQ(c.strResult, std::string(Generate(c.lStart, c.lDays))) << c.pszWhat;
        // Accepts both outcomes of a refusal, the old file removed or left as it was; only new
        // content fails.
        EXPECT_FALSE(testsupport::PathExists(m_strOutput) && testsupport::ReadWholeFile(m_strOutput) != "old")
            << c.pszWhat;
        ::DeleteFileA(m_strOutput.c_str());
    }
}

// The whole history of files that hold a single date is a one-day run of
// that date (not of a fixed date).
TEST_F(DataGeneratorTest, TheWholeHistoryOfASingleDateIsTheRunOfThatDate)
{
    Source("\\shase\\day\\600000.day", {Bar(20240105, 100)});
    // The first file supplies the date of the run, so the bar of 20240104 must not appear in the
    // second block.
    Source("\\sznse\\day\\000001.day", {Bar(20240104, 50), Bar(20240105, 200)});
    // A one-day run words its success differently from a run over several days, so the text also
    // shows which way was taken.
    EXPECT_EQ("^_^ 数据生成成功!\r\n\r\n^_^ 结果文件:" + m_strOutput + "!\r\n\r\n",
              std::string(Generate(20240301, 0)));
    const std::vector<Block> blocks = BlocksOf(testsupport::ReadWholeFile(m_strOutput));
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ(Bytes({Bar(20240105, 100)}).substr(0, 30), blocks[0].records);
    EXPECT_EQ(Bytes({Bar(20240105, 200)}).substr(0, 30), blocks[1].records);
}

// Reading each file once gives the bytes of scanning it once per day: the
// whole history whose list grows with the dates of later files, a number of
// days, a range, repeated dates, and five-minute records by month and day.
TEST_F(DataGeneratorTest, EachFileReadOnceGivesTheBytesOfTheScanPerDay)
{
    std::vector<KLineRecord> repeated = DayBars(20240102, 4, 500);
    repeated.push_back(Bar(20240103, 999));     // a second bar of a date: the first counts
    // Out of date order on purpose: the records must follow the order in which the dates are met,
    // not the calendar.
    Source("\\shase\\day\\600000.day", {Bar(20240108, 1), Bar(20240103, 2), Bar(20240105, 3)});
    Source("\\shase\\day\\600001.day", repeated);
    Source("\\sznse\\day\\000001.day", DayBars(20231228, 12, 40));
    Source("\\sznse\\day\\000002.day", std::vector<KLineRecord>());
    std::vector<KLineRecord> minutes;
    // Gives stamps of month, day, hour and minute, for example 102 * 10000 + 935 = 1020935, three
    // for each of three days.
    for (DWORD dwDay : {1230u, 102u, 103u})
        for (DWORD dwMinute : {935u, 940u, 1455u})
            minutes.push_back(Bar(dwDay * 10000 + dwMinute, (long)(dwDay + dwMinute)));
    Source("\\shase\\min\\600000.day", minutes);
    // Reversed, so that the bars of a day stand as 1455, 940, 935. The days follow the list, but
    // within a day the order of the file is kept.
    Source("\\sznse\\min\\000001.day", std::vector<KLineRecord>(minutes.rbegin(), minutes.rend()));
    // The range gives the files in its order (a folder listing has none).
    RangeOfTwoSubMarkets();
    // Lists the files in the order of the range, since the comparison is byte for byte; names
    // without a file, such as 600001 under min, are skipped.
    auto files = [&](const char* pszKind) {
        std::vector<std::pair<WORD, std::string>> list;
        for (const char* pszName : {"600000.day", "600001.day"})
            if (testsupport::PathExists(m_strRoot + "\\shase\\" + pszKind + "\\" + pszName))
                list.push_back({0x1100, m_strRoot + "\\shase\\" + pszKind + "\\" + pszName});
        for (const char* pszName : {"000001.day"})
            if (testsupport::PathExists(m_strRoot + "\\sznse\\" + pszKind + "\\" + pszName))
                list.push_back({0x1200, m_strRoot + "\\sznse\\" + pszKind + "\\" + pszName});
        return list;
    };
    struct
    {
        const char* pszWhat;
        long lStart, lDays, lKind;
        // For the whole history these are only the dates of the first file; ScanPerDay appends the
        // others as it meets them.
        std::vector<long> days;
        bool bAllHistory;
    } cases[] = {
        {"whole history", 20240301, 0, 0, {20240108, 20240103, 20240105}, true},
        {"six days", 20240101, 6, 0, {20240101, 20240102, 20240103, 20240104, 20240105, 20240106}, false},
        {"a range over the year's end", 20231230, 20240103, 0, {20231230, 20231231, 20240101, 20240102, 20240103}, false},
        {"five-minute range", 20231230, 20240103, 1, {20231230, 20231231, 20240101, 20240102, 20240103}, false},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(std::string("^_^ 数据生成成功,结果文件:") + m_strOutput + "\r\n\r\n",
                  std::string(Generate(c.lStart, c.lDays, c.lKind)))
            << c.pszWhat;
        const std::string file = testsupport::ReadWholeFile(m_strOutput);
        const std::string expected = ScanPerDay(files(c.lKind == 0 ? "day" : "min"), c.days, c.bAllHistory, c.lKind);
        // Keeps the comparison from passing on two results that are both without blocks.
        ASSERT_FALSE(expected.empty()) << c.pszWhat;
        // The length 8 is given because the text contains zeros, which would otherwise end it
        // after four bytes. The 16 header bytes are skipped.
        EXPECT_EQ(expected + std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8), file.substr(16)) << c.pszWhat;
    }
}
