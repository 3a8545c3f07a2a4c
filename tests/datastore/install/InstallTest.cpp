// The data import on a worker thread with a notify window that records its
// progress and report, and the .qel and .dad readers behind it.
#include "datastore/DataTestFolder.h"
#include "datastore/TestMarkets.h"
#include "support/Waits.h"
#include "base/RegisteredMessages.h"
#include "datastore/BarFile.h"
#include "datastore/DadFileReader.h"
#include "datastore/InstallLocalData.h"
#include "datastore/KLineRecordBuffer.h"
#include "datastore/LocalDate.h"
#include "datastore/ProgressRecord.h"
#include "datastore/QelFileReader.h"
#include "support/TestFiles.h"
#include "support/ZipBuilder.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <thread>

namespace {

// What the notify window received.
struct Recorder
{
    std::vector<ProgressRecord> progress;
    std::string strReport;
    // The reply to a state 0 message is the address of this variable, so the import can watch it
    // from the worker thread while the window clears it on the test's thread. It must therefore
    // stay at one address for as long as an import runs.
    volatile LONG lContinue = 1;
    // The count it is compared with is at least 1 by then, so -1 lets an import run to its end.
    int nCancelAt = -1;     // state-5 message count at which the window cancels
    int nStockProgress = 0;
};
// A window procedure gets no fixture pointer, so the fixture passes its recorder here. SetUp sets
// it and TearDown clears it.
Recorder* g_pRecorder = NULL;

// Windows runs this on the thread that created the window, which is the test's own thread. The
// vector and the report are thus filled and later read on one thread, although the import itself
// runs on another.
LRESULT CALLBACK NotifyProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == g_nMsgDownloadData && g_pRecorder != NULL)
    {
        if (wParam == PROGRESS_WPARAM)
        {
            const ProgressRecord* p = (const ProgressRecord*)lParam;
            // lParam is a pointer to the sender's record, so the content is copied here and can
            // still be checked after the import has ended.
            g_pRecorder->progress.push_back(*p);
            // The counter stands last in the condition because && stops at the first false part:
            // state 5 messages with a zero total or a zero current do not count. With nCancelAt 1
            // the first message that does count clears the flag.
            if (p->lState == 5 && p->lTotal > 0 && p->lCurrent > 0 &&
                ++g_pRecorder->nStockProgress == g_pRecorder->nCancelAt)
                g_pRecorder->lContinue = 0;
            // State 0 asks for the continue flag, so the reply is a pointer; the other progress
            // states and the report get 0.
            if (p->lState == 0)
                return (LRESULT)&g_pRecorder->lContinue;
        }
        else if (wParam == REPORT_WPARAM)
            g_pRecorder->strReport = (LPCSTR)lParam;
        return 0;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// The date is a number such as 20240102. All four prices are the same, so one close value is
// enough to recognise a bar in a check, and the fields not set here stay zero.
KLineRecord Bar(DWORD dwDate, long lClose)
{
    KLineRecord bar = {};
    bar.dwTime = dwDate;
    bar.lOpen = bar.lHigh = bar.lLow = bar.lClose = lClose;
    bar.dwVolume = 100;
    return bar;
}

// The bytes are the records as they lie in memory, with no header, so the length is the bar count
// times the record size.
std::string BarBytes(const std::vector<KLineRecord>& bars)
{
    return std::string((const char*)bars.data(), bars.size() * sizeof(KLineRecord));
}

// A .qel file of the blocks {key, bars (date, close)}.
std::string QelFile(const std::vector<std::pair<StockKey, std::vector<std::pair<long, long>>>>& blocks)
{
    // The file opens with a 16-byte head that carries the magic in its first four bytes. The
    // blocks follow directly, each a 28-byte head and its 30-byte records.
    std::string out(16, '\0');
    const long lMagic = QEL_FILE_MAGIC;
    memcpy(&out[0], &lMagic, 4);
    for (const auto& block : blocks)
    {
        // Block head: four 0xFF bytes as the mark, the 8-byte key at offset 4 and the length of
        // the records at offset 24.
        std::string head(28, '\0');
        memset(&head[0], 0xFF, 4);
        memcpy(&head[4], &block.first, 8);
        // The length counts bytes, not records: two bars give 60.
        const long lLength = (long)block.second.size() * 30;
        memcpy(&head[24], &lLength, 4);
        out += head;
        for (const auto& r : block.second)
        {
            // Seven 4-byte longs and the two zero bytes after them make the 30-byte record. High
            // and low lie one above and one below the given price, so a close of 10 comes with 11
            // and 9.
            long values[7] = {r.first, r.second, r.second + 1, r.second - 1, r.second, 5000, 700};
            out.append((const char*)values, sizeof(values));
            out.append(2, '\0');
        }
    }
    // The closing -1 has the same four 0xFF bytes as a block's mark, but a zero follows where a
    // block has its key.
    const long end[2] = {-1, 0};
    out.append((const char*)end, sizeof(end));
    return out;
}

class InstallTest : public ::testing::Test
{
protected:
    // The window is created here, on the thread that later pumps in Install; on another thread its
    // messages would not be answered by that pump.
    void SetUp() override
    {
        InitDataPaths();
        m_pFolder.reset(new DataTestFolder);
        testmarkets::AddMarket(0x1100, 1, 20240115, {{"600000", "浦发银行"}, {"600001", "邯郸钢铁"}});
        testmarkets::AddMarket(0x1200, 1, 20240115, {{"000001", "平安银行"}});
        WNDCLASSA wc = {};
        wc.lpfnWndProc = NotifyProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "InstallNotify";
        // The class stays registered for the life of the process. From the second test on this
        // call fails because the name is taken, and the window is created from the first
        // registration.
        RegisterClassA(&wc);
        // A child of HWND_MESSAGE is a message-only window: it is not shown, yet it receives
        // messages sent to its handle.
        m_hWnd = CreateWindowA("InstallNotify", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        g_pRecorder = &m_recorder;
    }
    void TearDown() override
    {
        // The pointer goes first, because DestroyWindow still calls NotifyProc and the recorder
        // must not be reached through it any more.
        g_pRecorder = NULL;
        DestroyWindow(m_hWnd);
        RemoveMarketTable(0x1100);
        RemoveMarketTable(0x1200);
        // The unpack folder lies under the application folder, not in the test folder, so
        // resetting m_pFolder would leave it behind for the next test.
        DeleteFolderTree(GetInstallTempFolder());
        m_pFolder.reset();
    }

    // Runs the order on a worker thread while this thread answers the
    // notify window.
    void Install(const std::string& strSource, WORD wFlags = INSTALL_FLAG_INSTALL)
    {
        InstallOrder order;
        order.wFlags = wFlags;
        order.hNotifyWnd = m_hWnd;
        // The order holds a bare pointer into the caller's string. That works because Install
        // joins the worker before it returns.
        order.strSource = strSource.c_str();
        order.pJob = NULL;
        volatile bool bDone = false;
        std::thread worker([&] {
            InstallLocalData(&order);
            bDone = true;
        });
        // The pump has to come before the join: the worker waits for the window's replies, and a
        // join first would block both threads. EXPECT is used, not ASSERT, because leaving the
        // function with an unjoined std::thread ends the process.
        EXPECT_TRUE(testsupport::PumpUntil([&] { return bDone; }, "the installation"));
        worker.join();
    }
    // Searches from the back for the last state 2 message, so after several imports the latest one
    // counts. The tests expect 1 for success and -1 for failure; 0 means that no such message
    // came.
    long EndState() const
    {
        for (auto it = m_recorder.progress.rbegin(); it != m_recorder.progress.rend(); ++it)
            if (it->lState == 2)
                return it->lCurrent;
        return 0;
    }
    // Reads back what the import stored for one security in its local day file. A file that cannot
    // be opened gives an empty vector, which the tests take as "nothing was installed".
    std::vector<KLineRecord> LocalBars(WORD wType, const char* pszCode)
    {
        StockKey key = MakeKey(wType, pszCode);
        CString strPath;
        GetLocalDataFilePath(strPath, &key, PERIOD_CODE_DAY, DATA_PATH_ORDINARY, "", NULL);
        CBarFile file;
        std::vector<KLineRecord> bars;
        if (file.Open(strPath))
        {
            // Read fills memory that must already be there, so the vector gets its full size
            // first.
            bars.resize(file.GetCount());
            file.Read(0, file.GetCount(), bars.data());
        }
        return bars;
    }

    // Held by pointer so that SetUp and TearDown decide when the folder appears and goes, the
    // latter after the window and the markets are gone.
    std::unique_ptr<DataTestFolder> m_pFolder;
    // Assigning a fresh Recorder resets the values but keeps the object, so g_pRecorder stays
    // valid within a test.
    Recorder m_recorder;
    HWND m_hWnd = NULL;
};

} // namespace

TEST_F(InstallTest, ADataFolderIsReadFromItsShaseAndSznseDayFolders)
{
    const std::string strData = *m_pFolder / "old\\DATA\\";
    for (const char* pszSub : {"shase\\DAY\\", "sznse\\DAY\\"})
        ASSERT_TRUE(MakeDir((strData + pszSub).c_str(), TRUE));
    // The file name is the bare code. The market comes from the folder: files under shase end up
    // with type 0x1101, files under sznse with 0x1201.
    testsupport::WriteWholeFile(strData + "shase\\DAY\\600000", BarBytes({Bar(20240102, 10), Bar(20240103, 11)}));
    testsupport::WriteWholeFile(strData + "sznse\\DAY\\000001", BarBytes({Bar(20240104, 20)}));
    // bars in the DATA folder itself are not read
    testsupport::WriteWholeFile(strData + "600001", BarBytes({Bar(20240105, 30)}));
    // The trailing backslash is cut off, so the source ends in "DATA"; the tests with a pack
    // folder pass theirs with the backslash.
    Install(strData.substr(0, strData.size() - 1));
    EXPECT_EQ(LocalBars(0x1101, "600000").size(), 2u);
    EXPECT_EQ(LocalBars(0x1201, "000001").size(), 1u);
    // 600001 is in the market table, so its missing bars come from where the file lies and not
    // from an unknown code.
    EXPECT_TRUE(LocalBars(0x1101, "600001").empty());
    EXPECT_EQ(EndState(), 1);
    // Position 0 means that the report begins with this text; the checks below accept their text
    // anywhere.
    EXPECT_EQ(m_recorder.strReport.find("提示信息开始\r\n\r\n"), 0u);
    EXPECT_NE(m_recorder.strReport.find(" 0000.股票 600000-浦发银行 数据成功安装!\r\n"), std::string::npos);
    EXPECT_NE(m_recorder.strReport.find("提示信息终止\r\n\r\n"), std::string::npos);

    // The query flag gives the last report.
    InstallOrder query;
    // A query needs no worker and no window: the call runs on this thread and leaves the text in
    // the order's strReport.
    query.wFlags = INSTALL_FLAG_QUERY_REPORT;
    query.hNotifyWnd = NULL;
    query.pJob = NULL;
    InstallLocalData(&query);
    EXPECT_EQ(std::string(query.strReport), m_recorder.strReport);
}

TEST_F(InstallTest, AZipPackageIsUnpackedAndEachFileInstalled)
{
    ziptest::ZipBuilder zip;
    // The two entries belong to different markets, so a package that stopped after its first file
    // would fail the check on 000001.
    zip.Add("a.qel", QelFile({{MakeKey(0x1101, "600000"), {{20240102, 10}, {20240103, 12}}}}), true);
    zip.Add("b.qel", QelFile({{MakeKey(0x1201, "000001"), {{20240102, 30}}}}), false);
    const std::string strZip = *m_pFolder / "bars.zip";
    testsupport::WriteWholeFile(strZip, zip.Bytes());
    Install(strZip);
    EXPECT_EQ(std::string(GetInstallTempFolder()), std::string(GetAppDir()) + "$&Temp^\\");
    // The unpacked file is still there after the import, which is why TearDown deletes the folder.
    EXPECT_TRUE(testsupport::PathExists(std::string(GetInstallTempFolder()) + "a.qel"));
    const std::vector<KLineRecord> sh = LocalBars(0x1101, "600000");
    ASSERT_EQ(sh.size(), 2u);
    EXPECT_EQ(sh[1].lClose, 12);
    // QelFile wrote no such number; the import fills this field with the largest long when the
    // source is a .qel file.
    EXPECT_EQ(sh[1].lValue, 0x7FFFFFFF);
    EXPECT_EQ(LocalBars(0x1201, "000001").size(), 1u);
    EXPECT_EQ(EndState(), 1);
}

TEST_F(InstallTest, UnknownSourcesAndCancelsReportAndEndWithFailure)
{
    const std::string strText = *m_pFolder / "x.txt";
    testsupport::WriteWholeFile(strText, std::string("no archive"));
    Install(strText);
    EXPECT_NE(m_recorder.strReport.find("无法识别的数据格式!!!\r\n\r\n"), std::string::npos);
    EXPECT_EQ(EndState(), -1);

    // The window cancels after the first security of a folder.
    m_recorder = Recorder();
    const std::string strFolder = *m_pFolder / "pack\\";
    MakeDir(strFolder.c_str(), TRUE);
    testsupport::WriteWholeFile(strFolder + "600000", BarBytes({Bar(20240102, 10)}));
    // Set after the recorder was replaced, since the assignment would have put it back to -1.
    m_recorder.nCancelAt = 1;
    Install(strFolder);
    EXPECT_NE(m_recorder.strReport.find("\r\n被用户强制终止!!!\r\n\r\n"), std::string::npos);
    EXPECT_EQ(EndState(), -1);
    // Shows that the failure came from the window's cancel: NotifyProc clears the flag nowhere
    // else.
    EXPECT_EQ(m_recorder.lContinue, 0);
}

TEST_F(InstallTest, InstallingMergesIntoTheLocalHistory)
{
    std::vector<KLineRecord> local;
    // Each month gets 28 days, so every date exists and the dates rise: i = 27 gives 20230128, i =
    // 28 gives 20230201 and i = 99 gives 20230416.
    for (int i = 0; i < 100; i++)
        local.push_back(Bar(20230101 + (i / 28) * 100 + i % 28, 1000 + i));
    StockKey key = MakeKey(0x1101, "600000");
    ASSERT_EQ(MergeBarsIntoLocalFile(key, PERIOD_CODE_DAY, local.data(), (int)local.size()), 100);
    // 10 source bars: 5 replace local bars of their day, 5 are new (after the last).
    std::vector<KLineRecord> source;
    // Takes the days of local bars 90 to 94. Bars 95 to 99 lie between the replaced and the new
    // ones and must come through unchanged.
    for (int i = 0; i < 5; i++)
        source.push_back(Bar(local[90 + i].dwTime, 5));
    for (int i = 0; i < 5; i++)
        source.push_back(Bar(20240101 + i, 7));
    const std::string strFolder = *m_pFolder / "pack\\";
    MakeDir(strFolder.c_str(), TRUE);
    testsupport::WriteWholeFile(strFolder + "600000", BarBytes(source));
    Install(strFolder);
    const std::vector<KLineRecord> merged = LocalBars(0x1101, "600000");
    ASSERT_EQ(merged.size(), 105u);
    // Strictly rising times prove both the order and that no day is held twice.
    for (size_t i = 1; i < merged.size(); i++)
        EXPECT_LT(merged[i - 1].dwTime, merged[i].dwTime);
    // Replacing keeps the count, so the old indexes still fit: 0 and 95 are untouched local bars,
    // 90 is a replaced one and 104 is the last new one.
    EXPECT_EQ(merged[0].lClose, 1000);
    EXPECT_EQ(merged[90].lClose, 5);
    EXPECT_EQ(merged[95].lClose, 1095);
    EXPECT_EQ(merged[104].lClose, 7);

    // A damaged local file is set aside, not overwritten.
    StockKey other = MakeKey(0x1101, "600001");
    CString strPath;
    GetLocalDataFilePath(strPath, &other, PERIOD_CODE_DAY, DATA_PATH_ORDINARY, "", NULL);
    // 41 bytes cannot be a whole number of bars, which is what marks the file as damaged.
    testsupport::WriteWholeFile((LPCSTR)strPath, std::string(41, 'd'));
    // The result 3 counts the source bars alone, so nothing was taken over from the damaged file.
    ASSERT_EQ(MergeBarsIntoLocalFile(other, PERIOD_CODE_DAY, source.data(), 3), 3);
    EXPECT_EQ(testsupport::ReadWholeFile(std::string(strPath) + ".bad"), std::string(41, 'd'));
    EXPECT_EQ(LocalBars(0x1101, "600001").size(), 3u);
}

namespace {

// The merge as it was first written (a new vector at every step), kept as
// the reference: the file's bars after merging the source into them.
std::vector<KLineRecord> ReferenceMerge(std::vector<KLineRecord> local, const std::vector<KLineRecord>& bars)
{
    std::vector<KLineRecord> source(bars);
    // The sort must be stable: bars of the same time keep their source order, and the loop below
    // lets the last one win. Times 5, 3, 5 become 3, 5, 5 and then 3 with the second 5.
    std::stable_sort(source.begin(), source.end(),
                     [](const KLineRecord& a, const KLineRecord& b) { return a.dwTime < b.dwTime; });
    std::vector<KLineRecord> unique;
    for (const KLineRecord& bar : source)
    {
        if (!unique.empty() && unique.back().dwTime == bar.dwTime)
            unique.back() = bar;
        else
            unique.push_back(bar);
    }
    // Local bars are sorted but repeated times are kept. If the local file holds time 4 twice and
    // the source once, the source bar takes the place of the first and the second stays behind it.
    std::stable_sort(local.begin(), local.end(),
                     [](const KLineRecord& a, const KLineRecord& b) { return a.dwTime < b.dwTime; });
    std::vector<KLineRecord> merged;
    size_t i = 0, k = 0;
    while (i < local.size() || k < unique.size())
    {
        // The end of the source is tested first so that unique[k] is not read past its end. A
        // local bar goes ahead only when it is strictly earlier; at equal times the source bar
        // wins in the other branch.
        if (k == unique.size() || (i < local.size() && local[i].dwTime < unique[k].dwTime))
            merged.push_back(local[i++]);
        else
        {
            if (i < local.size() && local[i].dwTime == unique[k].dwTime)
                i++;
            merged.push_back(unique[k++]);
        }
    }
    for (KLineRecord& bar : merged)
        bar.dwLink = 0;
    return merged;
}

// nCount bars from a seeded generator: times from lFirst on, by steps of
// 0..nMaxStep (0 repeats a time), shuffled when bShuffle; every field set.
std::vector<KLineRecord> RandomBars(unsigned& seed, int nCount, DWORD dwFirst, int nMaxStep, bool bShuffle)
{
    // The generator advances the caller's seed, so successive calls go on with one sequence.
    // Unsigned arithmetic wraps by rule, and the shift drops the low 8 bits to give 0 to 16777215.
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    std::vector<KLineRecord> bars((size_t)nCount);
    DWORD dwTime = dwFirst;
    for (KLineRecord& bar : bars)
    {
        // The times are plain rising numbers, not real dates. A step of 0 gives % 1, hence the
        // same time for all bars.
        dwTime += next() % (unsigned)(nMaxStep + 1);
        bar.dwTime = dwTime;
        bar.lOpen = (long)(next() % 5000);
        bar.lHigh = bar.lOpen + 10;
        bar.lLow = bar.lOpen - 10;
        bar.lClose = (long)(next() % 5000);
        bar.lAmount = (long)next();
        bar.dwVolume = next();
        bar.lValue = (long)next();
        bar.wFlags = (WORD)(next() & 1);
        bar.wSpare = (WORD)next();
        // About one source bar in three carries a link, so the test sees whether the merge clears
        // it.
        bar.dwLink = next() % 3 == 0 ? next() : 0;
    }
    // Shuffles from the back: each bar is swapped with one at or before its place. Without
    // bShuffle the body does not run at all.
    for (size_t i = bars.size(); bShuffle && i > 1; i--)
        std::swap(bars[i - 1], bars[next() % i]);
    return bars;
}

} // namespace

// The merge through buffers kept across securities writes the bytes the
// first merge wrote, for sorted and unsorted sources and local files, times
// repeated in either, files growing and shrinking between calls.
TEST_F(InstallTest, KeptBuffersMergeAsTheReferenceMerge)
{
    struct Case
    {
        int nLocal, nSource, nLocalStep, nSourceStep;
        bool bShuffleLocal, bShuffleSource;
    };
    // Big and small cases alternate, such as 7 bars after 1000 and 10 after 2000, so that anything
    // left in the kept buffers by a bigger merge would show in the next one.
    const Case cases[] = {
        {0, 1, 1, 1, false, false},         {0, 500, 1, 2, false, false},  {300, 20, 1, 1, false, false},
        {300, 300, 2, 2, false, true},      {50, 400, 0, 3, true, false},  {1000, 5, 1, 0, false, true},
        {7, 7, 3, 1, true, true},           {2000, 2000, 1, 1, false, false}, {10, 3000, 1, 1, false, true},
        {3000, 10, 2, 0, true, false},
    };
    const StockKey key = MakeKey(0x1101, "600000");
    CString strPath;
    GetLocalDataFilePath(strPath, &key, PERIOD_CODE_DAY, DATA_PATH_ORDINARY, "", NULL);
    BarMergeBuffers buffers;
    // A fixed seed gives the same bars in every run, so a failing case number can be repeated.
    unsigned seed = 61;
    for (size_t c = 0; c < sizeof(cases) / sizeof(cases[0]); c++)
    {
        const Case& t = cases[c];
        std::vector<KLineRecord> local = RandomBars(seed, t.nLocal, 20000101, t.nLocalStep, t.bShuffleLocal);
        for (KLineRecord& bar : local)
            bar.dwLink = 0;     // as a file holds them
        // The source starts nLocal / 2 after the first local time. Steps average half their
        // maximum, so with a local step of 2 it begins near the middle of the local bars and with
        // 1 near their end.
        const std::vector<KLineRecord> source =
            RandomBars(seed, t.nSource, 20000101 + (DWORD)t.nLocal / 2, t.nSourceStep, t.bShuffleSource);
        // Removes the file of the case before; with nLocal 0 the merge then starts without any
        // local file.
        DeleteFileA(strPath);
        if (!local.empty())
        {
            MakeDir(strPath.Left(strPath.ReverseFind('\\') + 1), TRUE);
            ASSERT_TRUE(testsupport::WriteWholeFile((LPCSTR)strPath, BarBytes(local)));
        }
        const std::vector<KLineRecord> expected = ReferenceMerge(local, source);
        EXPECT_EQ(MergeBarsIntoLocalFile(key, PERIOD_CODE_DAY, source.data(), (int)source.size(), buffers),
                  (int)expected.size())
            << "case " << c;
        // Comparing the whole file also catches a wrong length, such as old bytes left after the
        // merged bars.
        EXPECT_EQ(testsupport::ReadWholeFile((LPCSTR)strPath), BarBytes(expected)) << "case " << c;
    }
}

TEST(DayFileReaders, QelOpensOnlyItsOwnFormat)
{
    DataTestFolder folder;
    CQelFileReader reader;
    const std::string strShort = folder / "short.qel", strMagic = folder / "magic.qel", strName = folder / "a.dad";
    // 12 bytes are fewer than the 16-byte head.
    testsupport::WriteWholeFile(strShort, std::string(12, '\0'));
    std::string wrong = QelFile({});
    wrong[0] = 2;
    testsupport::WriteWholeFile(strMagic, wrong);
    // The content is a valid empty .qel file, so it is the extension alone that makes Open refuse
    // it. The upper-case good.QEL further down is accepted.
    testsupport::WriteWholeFile(strName, QelFile({}));
    EXPECT_EQ(reader.Open(strShort.c_str()), 0);
    EXPECT_EQ(reader.Open(strMagic.c_str()), 0);
    EXPECT_EQ(reader.Open(strName.c_str()), 0);
    EXPECT_EQ(reader.Open(""), 1);

    // Shanghai and Shenzhen 000001 each get their own block; a damaged
    // block ends the index and the blocks before it stay readable.
    std::string good = QelFile({{MakeKey(0x1100, "000001"), {{20240102, 3000}}},
                                {MakeKey(0x1200, "000001"), {{20240102, 9}, {20240103, 10}}},
                                {MakeKey(0x1101, "600000"), {{20240102, 12}}}});
    const std::string strGood = folder / "good.QEL";
    testsupport::WriteWholeFile(strGood, good);
    ASSERT_EQ(reader.Open(strGood.c_str()), 1);
    EXPECT_EQ(reader.GetIndexedCount(), 3);
    KLineRecordBuffer* pBars = reader.ReadKLineRecords(MakeKey(0x1200, "000001"), 1);
    ASSERT_TRUE(pBars != NULL);
    EXPECT_EQ(pBars->GetCount(), 2);
    EXPECT_EQ((*pBars)[1].lClose, 10);
    // The same code as in the read before, but the other market: the lookup has to compare the
    // whole key.
    pBars = reader.ReadKLineRecords(MakeKey(0x1100, "000001"), 1);
    ASSERT_TRUE(pBars != NULL);
    EXPECT_EQ((*pBars)[0].lClose, 3000);
    EXPECT_TRUE(reader.ReadKLineRecords(MakeKey(0x1101, "600009"), 1) == NULL);

    // The third block claims more than the file holds.
    const long lHuge = 0x7FFFFF00;
    // The offset walks the file: 16 for the head, 28 + 30 for the first block, 28 + 60 for the
    // second, then 24 into the third block's head, which is byte 186, its length.
    memcpy(&good[16 + 28 + 30 + 28 + 60 + 24], &lHuge, 4);
    EXPECT_EQ(reader.Open(""), 1);      // closes the file
    ASSERT_TRUE(testsupport::WriteWholeFile(strGood, good));
    ASSERT_EQ(reader.Open(strGood.c_str()), 1);
    EXPECT_EQ(reader.GetIndexedCount(), 2);
    EXPECT_TRUE(reader.ReadKLineRecords(MakeKey(0x1200, "000001"), 1) != NULL);
}

TEST(DayFileReaders, DadBlocksNameTheirMarketAndCode)
{
    DataTestFolder folder;
    auto block = [](const char* pszText, const std::vector<std::pair<long, float>>& records) {
        // The 32-byte block head has the 0xFF mark in its first four bytes and up to 8 characters
        // of market and code at offset 4, without a terminator when all 8 are used.
        std::string b(32, '\0');
        memset(&b[0], 0xFF, 4);
        memcpy(&b[4], pszText, std::min<size_t>(strlen(pszText), 8));
        for (const auto& r : records)
        {
            std::string rec(32, '\0');
            // One hour past local midnight, so the reader has to turn a time within the day into
            // the plain date, here 20240102.
            const long lTime = LocalMidnightOfDate(r.first) + 3600;
            const float f[6] = {r.second, r.second + 1, r.second - 1, r.second, 1234.9f, 5678.0f};
            memcpy(&rec[0], &lTime, 4);
            memcpy(&rec[4], f, sizeof(f));
            b += rec;
        }
        return b;
    };
    // After 8 bytes of file head come the blocks. "SZ0001  " has a four-digit code filled up with
    // blanks and must be found as 000001.
    std::string file = std::string(8, 'x') + block("SH600000", {{20240102, 10.5f}}) +
                       block("SZ0001  ", {{20240103, 7.25f}, {20240104, 7.5f}}) + block("XX123456", {{20240105, 1}});
    const std::string strPath = folder / "a.dad";
    testsupport::WriteWholeFile(strPath, file);
    CDadFileReader reader;
    ASSERT_EQ(reader.Open(strPath.c_str()), 1);
    EXPECT_EQ(reader.GetIndexedCount(), 2);     // the block of an unknown market ends the index
    // The second argument scales the prices: 10.5 with 100 gives 1050, and 7.5 with 1000 gives
    // 7500 below.
    KLineRecordBuffer* pBars = reader.ReadKLineRecords(MakeKey(0x1101, "600000"), 100);
    ASSERT_TRUE(pBars != NULL);
    ASSERT_EQ(pBars->GetCount(), 1);            // a single record: the next mark follows directly
    EXPECT_EQ((*pBars)[0].dwTime, 20240102u);
    EXPECT_EQ((*pBars)[0].lClose, 1050);
    // The fraction is cut off, not rounded: 1234.9 becomes 1234.
    EXPECT_EQ((*pBars)[0].dwVolume, 1234u);
    EXPECT_EQ((*pBars)[0].lAmount, 5678);
    pBars = reader.ReadKLineRecords(MakeKey(0x1201, "000001"), 1000);
    ASSERT_TRUE(pBars != NULL);
    EXPECT_EQ(pBars->GetCount(), 2);
    EXPECT_EQ((*pBars)[1].lClose, 7500);
    const std::vector<BYTE>* pRaw = reader.ReadRawRecords(MakeKey(0x1201, "000001"));
    ASSERT_TRUE(pRaw != NULL);
    // The file's 32-byte records come back as 30-byte ones, two of them here, so the second date
    // stands at offset 30.
    ASSERT_EQ(pRaw->size(), 60u);
    long lDate;
    memcpy(&lDate, pRaw->data() + 30, 4);
    EXPECT_EQ(lDate, 20240104);
}
