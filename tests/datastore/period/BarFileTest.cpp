/*
 * Exercises the way from a bar file on disk to the record buffers a reader hands out, and the way
 * back when bars are saved. The fixture points the global AfterHoursDataRoot at a test folder,
 * gets file names from GetLocalDataFilePath and writes raw 40-byte records there, so its tests
 * find files by the same path rules as the disk reader. Read() wraps a request packet for that
 * reader, while other tests call CBarFile or LoadKLineData directly. Bars written by the fixture
 * carry their own index in lOpen, so one value tells which part of a file came back. The returned
 * buffers belong to the reader and are not freed here.
 */
#include "datastore/BarFile.h"
#include "datastore/KqDisk.h"
#include "datastore/DataTestFolder.h"
#include "base/ServerFlags.h"
#include "market/PacketHead.h"
#include "base/StockEntry.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// A local data tree with the day file of one security of n bars (time =
// 20000000 + i, open = i, link = a memory-looking value).
class BarFiles : public testing::Test
{
protected:
    // Runs once after the last test of the suite, because the start-up folders come from a path
    // set-up that is done once, not once per test.
    static void TearDownTestSuite() { DataTestFolder::RemoveEmptyStartupFolders(); }

    void SetUp() override
    {
        // This has to come before the assignment below: the first call sets the roots itself and
        // would replace the test folder's root.
        GetKqDisk();    // sets the data paths once
        AfterHoursDataRoot = (m_folder / "data\\").c_str();
        m_key = MakeKey(0x1101, "600000");
    }

    // The empty root argument makes the path start at AfterHoursDataRoot, and the multiplier picks
    // the sub-folder: 7 with day bars leads to week\, 3 with minute bars to min15\. Asking for the
    // path also makes its folder, so a file can be written there straight away.
    std::string DayFilePath(const StockKey& key, WORD wMultiplier = 1, WORD wKind = DATA_KIND_DAY_BARS)
    {
        CString strPath;
        GetLocalDataFilePath(strPath, &key, wKind, 0, "", &wMultiplier);
        return std::string(strPath);
    }

    void WriteDayFile(const StockKey& key, int n, size_t nExtraBytes = 0)
    {
        WriteBarFile(DayFilePath(key), n, nExtraBytes);
    }

    // Writes n records and then nExtraBytes zero bytes. Extra bytes that are no multiple of 40
    // give a file that does not hold whole records; n = 0 without extra bytes gives an empty file.
    void WriteBarFile(const std::string& strPath, int n, size_t nExtraBytes = 0)
    {
        std::vector<KLineRecord> bars((size_t)n);
        for (int i = 0; i < n; i++)
        {
            bars[i] = KLineRecord{};
            bars[i].dwTime = 20000000 + i;
            bars[i].lOpen = i;
            // Not zero on purpose: a zero link read back then shows that the reader cleared it.
            bars[i].dwLink = 0x00BADBAD;
        }
        std::vector<BYTE> bytes((BYTE*)bars.data(), (BYTE*)bars.data() + bars.size() * sizeof(KLineRecord));
        bytes.resize(bytes.size() + nExtraBytes, 0);
        testsupport::WriteWholeFile(strPath, bytes.data(), bytes.size());
    }

    // Lays out a request as one block of 40 bytes, with the PacketHead at its start and the
    // PeriodRequest at byte 20, and passes pointers into that block. wHeld counts the newest bars
    // the caller already has, wWanted the older ones it asks for. The security is whatever m_key
    // holds at the time of the call, so tests change m_key to read another file.
    KLineRecordBuffer* Read(short nCount, WORD wHeld, WORD wWanted, int nMode, WORD wMultiplier = 1)
    {
        BYTE request[40] = {};
        PacketHead head = {};
        head.wType = 0x0402;
        head.nCount = nCount;
        memcpy(request, &head, sizeof(head));
        PeriodRequest period = {};
        period.wMultiplier = wMultiplier;
        period.wHeld = wHeld;
        period.wWanted = wWanted;
        period.wPeriodCode = PERIOD_CODE_DAY;
        period.key = m_key;
        memcpy(request + 20, &period, sizeof(period));
        return GetKqDisk()->ReadStockDataForRequest(reinterpret_cast<PacketHead*>(request),
                                                    reinterpret_cast<PeriodRequest*>(request + 20), nMode, 0);
    }

    DataTestFolder m_folder;
    StockKey m_key;
};

} // namespace

TEST_F(BarFiles, PagesThroughADayFile)
{
    WriteDayFile(m_key, 1000);
    // With the newest 200 of 1000 bars held, 800 remain; the 100 nearest to the held ones are
    // indexes 700 to 799.
    KLineRecordBuffer* p = Read(3, 200, 100, 0);
    ASSERT_TRUE(p != NULL);
    ASSERT_EQ(p->GetCount(), 100);
    EXPECT_EQ((*p)[0].lOpen, 700);      // records 701 to 800, counting from 1
    EXPECT_EQ((*p)[99].lOpen, 799);
    EXPECT_EQ((*p)[0].dwLink, 0u);      // a link read from a file means nothing

    // Here 1000 - 950 = 50 bars remain, so the page shrinks to 50 instead of failing for want of
    // 100.
    p = Read(3, 950, 100, 0);
    ASSERT_TRUE(p != NULL);
    ASSERT_EQ(p->GetCount(), 50);
    EXPECT_EQ((*p)[0].lOpen, 0);
    EXPECT_EQ((*p)[49].lOpen, 49);

    EXPECT_TRUE(Read(3, 1000, 100, 0) == NULL);     // everything is held
    EXPECT_TRUE(Read(3, 5, 100, 2) == NULL);        // mode 2 with bars held
    // Mode 2 with nothing held gives the whole file, although the wanted count is 0.
    p = Read(3, 0, 0, 2);
    ASSERT_TRUE(p != NULL);
    EXPECT_EQ(p->GetCount(), 1000);
    // The packet's own count decides whether there is an answer: 2 and -19 get none, while -20, 0
    // and 3 get bars.
    EXPECT_TRUE(Read(2, 0, 100, 0) == NULL);
    EXPECT_TRUE(Read(-19, 0, 100, 0) == NULL);
    EXPECT_TRUE(Read(-20, 0, 100, 0) != NULL);
    EXPECT_TRUE(Read(0, 0, 100, 0) != NULL);

    // Mode 1 combines by the request's period: 1000 days in tens.
    p = Read(3, 0, 0, 1, 10);
    ASSERT_TRUE(p != NULL);
    EXPECT_EQ(p->GetCount(), 100);
}

TEST_F(BarFiles, UnusableFilesGiveNothing)
{
    // 1001 * 40 + 8 bytes is no multiple of the record size, so the whole file is refused rather
    // than read up to its last full record.
    WriteDayFile(m_key, 1001, 8);
    EXPECT_TRUE(Read(3, 0, 100, 0) == NULL);
    CBarFile file;
    EXPECT_FALSE(file.Open(DayFilePath(m_key).c_str()));
    EXPECT_EQ(file.GetError(), DATAFILE_DAMAGED);

    WriteDayFile(m_key, 0);
    EXPECT_TRUE(Read(3, 0, 100, 0) == NULL);
    EXPECT_FALSE(file.Open(DayFilePath(m_key).c_str()));
    EXPECT_EQ(file.GetError(), DATAFILE_TOO_SHORT);

    // No file is written for this code, so opening fails before any size can be judged.
    StockKey other = MakeKey(0x1101, "600001");
    EXPECT_FALSE(file.Open(DayFilePath(other).c_str()));
    EXPECT_EQ(file.GetError(), DATAFILE_OPEN_FAILED);

    WriteDayFile(m_key, 10);
    ASSERT_TRUE(file.Open(DayFilePath(m_key).c_str()));
    KLineRecordBuffer buffer;
    // A range must lie wholly inside the 10 bars: 5 + 6 = 11 goes past the end and -1 lies before
    // the start, while 5 + 5 = 10 just fits. Nothing is cut to size here.
    EXPECT_FALSE(file.Read(5, 6, buffer));
    EXPECT_FALSE(file.Read(-1, 2, buffer));
    EXPECT_TRUE(file.Read(5, 5, buffer));
    EXPECT_EQ(buffer.GetCount(), 5);
}

TEST_F(BarFiles, BytesInMemoryReadAsTheFileDoes)
{
    struct Case
    {
        int nBars;
        size_t nExtraBytes;
        BOOL bOpens;
        int nError;
    };
    // No bytes at all count as too short, but 39 bytes count as damaged although they are less
    // than one record: a remainder weighs more than a small size.
    const Case cases[] = {
        {10, 0, TRUE, DATAFILE_OK},
        {1, 0, TRUE, DATAFILE_OK},
        {0, 0, FALSE, DATAFILE_TOO_SHORT},
        {0, 39, FALSE, DATAFILE_DAMAGED},
        {3, 1, FALSE, DATAFILE_DAMAGED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nBars << " bars and " << c.nExtraBytes << " bytes");
        WriteDayFile(m_key, c.nBars, c.nExtraBytes);
        const std::string strBytes = testsupport::ReadWholeFile(DayFilePath(m_key));
        const std::vector<BYTE> bytes(strBytes.begin(), strBytes.end());
        CBarFile onDisk, inMemory;
        EXPECT_EQ(onDisk.Open(DayFilePath(m_key).c_str()), c.bOpens);
        EXPECT_EQ(inMemory.OpenMemory(bytes.data(), bytes.size()), c.bOpens);
        EXPECT_EQ(onDisk.GetError(), c.nError);
        EXPECT_EQ(inMemory.GetError(), c.nError);
        EXPECT_EQ(inMemory.GetCount(), onDisk.GetCount());
        // The starts cover the front, the last two bars and the end itself. With one bar or none,
        // nBars - 2 is negative, so refusals are compared between disk and memory as well.
        for (int nFirst : {0, c.nBars - 2, c.nBars})
        {
            KLineRecordBuffer fromDisk, fromMemory;
            EXPECT_EQ(inMemory.Read(nFirst, 2, fromMemory), onDisk.Read(nFirst, 2, fromDisk));
            ASSERT_EQ(fromMemory.GetCount(), fromDisk.GetCount());
            for (int i = 0; i < fromMemory.GetCount(); i++)
            {
                EXPECT_EQ(fromMemory[i].lOpen, fromDisk[i].lOpen);
                EXPECT_EQ(fromMemory[i].dwLink, 0u);
            }
        }
    }
    CBarFile none;
    // The length is that of one whole record, so the NULL pointer is the sole reason for the
    // refusal.
    EXPECT_FALSE(none.OpenMemory(NULL, 40));
    EXPECT_EQ(none.GetError(), DATAFILE_BAD_ARGUMENT);
}

TEST_F(BarFiles, WritingPutsNoMemoryLinkIntoTheFile)
{
    std::vector<KLineRecord> bars(3);
    for (int i = 0; i < 3; i++)
    {
        bars[i] = KLineRecord{};
        bars[i].dwTime = 20240101 + i;
        // A real address, as a record linked in memory would hold. It means nothing to the next
        // process that reads the file, so Write must store 0 while keeping the flags and time.
        bars[i].dwLink = (DWORD)(UINT_PTR)&bars[i];
        bars[i].wFlags = KLINE_FLAG_EXRIGHTS;
    }
    const std::string strPath = DayFilePath(m_key);
    ASSERT_TRUE(CBarFile::Write(strPath.c_str(), bars.data(), 3));
    std::vector<BYTE> bytes = DataTestFolder::ReadBytes(strPath);
    ASSERT_EQ(bytes.size(), 120u);
    for (int i = 0; i < 3; i++)
    {
        KLineRecord r;
        memcpy(&r, bytes.data() + 40 * i, 40);
        EXPECT_EQ(r.dwLink, 0u);
        EXPECT_EQ(r.wFlags, KLINE_FLAG_EXRIGHTS);
        EXPECT_EQ(r.dwTime, 20240101u + i);
    }
    // A failed write leaves the old file: the folder of the path is missing.
    EXPECT_FALSE(CBarFile::Write((m_folder / "nofolder\\x.day").c_str(), bars.data(), 3));
    EXPECT_EQ(DataTestFolder::ReadBytes(strPath).size(), 120u);
}

TEST_F(BarFiles, FuturesContractsUseTheirShortCode)
{
    StockKey contract = MakeKey(0x4201, "CU0905");
    // The bars are stored under CU05 but requested as CU0905. They are found because the reader
    // drops the year digits of the contract before it builds the path.
    WriteDayFile(MakeKey(0x4201, "CU05"), 30);
    m_key = contract;
    KLineRecordBuffer* p = Read(3, 0, 10, 0);
    ASSERT_TRUE(p != NULL);
    EXPECT_EQ(p->GetCount(), 10);
}

TEST_F(BarFiles, LoadKLineDataReadsTheWholeFile)
{
    WriteDayFile(m_key, 40);
    StockEntry entry;
    entry.m_key = m_key;
    // This overload takes a multiplier and a period code; the one with two arguments takes a chart
    // period type instead.
    KLineRecordBuffer* p = GetKqDisk()->LoadKLineData(&entry, 1, PERIOD_CODE_DAY);
    ASSERT_TRUE(p != NULL);
    EXPECT_EQ(p->GetCount(), 40);
    EXPECT_TRUE(GetKqDisk()->LoadKLineData(NULL, 1, PERIOD_CODE_DAY) == NULL);
}

// Each reader converts into buffers of its own: a calculation worker's
// reader reads while the program's reader holds its own bars, and neither
// changes the other's.
TEST_F(BarFiles, EachReaderKeepsItsBarsWhileAnotherReads)
{
    const StockKey other = MakeKey(0x1201, "000001");
    WriteDayFile(m_key, 40);
    WriteDayFile(other, 25);
    StockEntry first, second;
    first.m_key = m_key;
    second.m_key = other;
    CKqDisk worker;
    KLineRecordBuffer* pProgram = GetKqDisk()->LoadKLineData(&first, 1, PERIOD_CODE_DAY);
    KLineRecordBuffer* pWorker = worker.LoadKLineData(&second, 1, PERIOD_CODE_DAY);
    ASSERT_TRUE(pProgram != NULL && pWorker != NULL);
    EXPECT_NE(pProgram, pWorker);
    EXPECT_EQ(40, pProgram->GetCount());
    EXPECT_EQ(25, pWorker->GetCount());
    // Requests of every mode: the program's bars stay.
    m_key = other;
    // m_key now names the 25-bar file, and this request goes to the program's reader, the one that
    // still holds the 40 bars of pProgram. The request must therefore fill a buffer other than the
    // one LoadKLineData returned.
    ASSERT_TRUE(Read(3, 0, 10, 0) != NULL);
    EXPECT_EQ(40, pProgram->GetCount());
    ASSERT_EQ(25, pWorker->GetCount());
    EXPECT_EQ(24, (*pWorker)[24].lOpen);
}

TEST_F(BarFiles, LoadKLineDataByChartPeriodType)
{
    // Different bar counts tell the files apart.
    WriteDayFile(m_key, 40);
    WriteBarFile(DayFilePath(m_key, 7), 12);
    WriteBarFile(DayFilePath(m_key, 1, DATA_KIND_MINUTE_BARS), 25);
    WriteBarFile(DayFilePath(m_key, 3, DATA_KIND_MINUTE_BARS), 9);
    StockEntry entry;
    entry.m_key = m_key;
    CKqDisk* pDisk = GetKqDisk();

    // A count of -1 stands for an expected NULL.
    const struct { int nPeriodType; int nCount; } cases[] = {
        {PERIOD_TYPE_NONE, 40},     // no period: day bars
        {6, 40},                    // day
        {2, 25},                    // 5 minutes
        {11, -1},                   // unknown types give nothing, whatever lies on disk
        {-1, -1},
    };
    for (const auto& c : cases)
    {
        KLineRecordBuffer* p = pDisk->LoadKLineData(&entry, c.nPeriodType);
        if (c.nCount < 0)
        {
            EXPECT_TRUE(p == NULL) << c.nPeriodType;
            continue;
        }
        ASSERT_TRUE(p != NULL) << c.nPeriodType;
        EXPECT_EQ(p->GetCount(), c.nCount) << c.nPeriodType;
        EXPECT_EQ((*p)[c.nCount - 1].lOpen, c.nCount - 1) << c.nPeriodType;
    }
    EXPECT_TRUE(pDisk->LoadKLineData(NULL, 6) == NULL);

    // With the standard multiples allowed the files of week and 15-minute
    // bars are taken as they are: the multiplier picks the file.
    const WORD wSaved = g_wServerFlags;
    // The flags are global, so they are saved first and put back before the checks below; later
    // tests then see the old value whatever the outcome.
    g_wServerFlags = SERVER_FLAG_PERIOD_MULTIPLES;
    KLineRecordBuffer* pWeek = pDisk->LoadKLineData(&entry, 7);
    // The count is taken before the next load, which may fill the same buffer. NULL becomes -1, so
    // a missing result fails the check instead of crashing the test.
    const int nWeekBars = pWeek != NULL ? pWeek->GetCount() : -1;
    KLineRecordBuffer* p15 = pDisk->LoadKLineData(&entry, 3);
    const int n15Bars = p15 != NULL ? p15->GetCount() : -1;
    g_wServerFlags = wSaved;
    EXPECT_EQ(nWeekBars, 12);
    EXPECT_EQ(n15Bars, 9);
}

// Saves make their new bytes in the folder's own save folder, never beside
// the target, and leave nothing there; what a killed save left in it goes
// with the first save of the next run.
TEST(BarFileSaves, TheNewBytesAreMadeInTheFoldersSaveFolder)
{
    DataTestFolder folder;
    const std::string strDir = folder / "DAY\\";
    ASSERT_TRUE(CreateDirectoryA(strDir.c_str(), NULL));
    ASSERT_TRUE(CreateDirectoryA((strDir + "new~").c_str(), NULL));
    // Stands for what a killed save left behind. It belongs to another code than the one saved
    // below, so its removal shows that the save clears the folder and not just its own companion.
    const std::string strLeftover = strDir + "new~\\600001.day.new~";
    ASSERT_TRUE(testsupport::WriteWholeFile(strLeftover, std::string(77, 'x')));
    // A folder where a save's companion beside the target would be made:
    // a save that still made it there fails.
    const std::string strTarget = strDir + "600000.day";
    ASSERT_TRUE(CreateDirectoryA((strTarget + ".new~").c_str(), NULL));

    std::vector<KLineRecord> bars(3);
    for (size_t i = 0; i < bars.size(); i++)
    {
        memset(&bars[i], 0, sizeof(KLineRecord));
        bars[i].dwTime = 20240102u + (DWORD)i;
        bars[i].lClose = 1000 + (long)i;
        bars[i].dwLink = i == 1 ? 0x12345678u : 0;
    }
    ASSERT_TRUE(CBarFile::Write(strTarget.c_str(), bars.data(), (int)bars.size()));
    // The expected bytes differ from the input in this link alone, so comparing the whole file
    // proves that nothing else was altered.
    bars[1].dwLink = 0;
    const std::string strExpected((const char*)bars.data(), bars.size() * sizeof(KLineRecord));
    EXPECT_EQ(testsupport::ReadWholeFile(strTarget), strExpected);
    EXPECT_EQ(GetFileAttributesA(strLeftover.c_str()), INVALID_FILE_ATTRIBUTES) << "the leftover stayed";
    EXPECT_EQ(GetFileAttributesA((strDir + "new~\\600000.day.new~").c_str()), INVALID_FILE_ATTRIBUTES);

    // The save folder removed while the program runs: it is made again.
    ASSERT_TRUE(RemoveDirectoryA((strDir + "new~").c_str()));
    bars[0].lClose = 5;
    ASSERT_TRUE(CBarFile::Write(strTarget.c_str(), bars.data(), (int)bars.size()));
    // The low byte of lClose comes first in the file. It was 232 after the first save (1000 = 3 *
    // 256 + 232), so 5 shows that the second save replaced the file.
    EXPECT_EQ(DataTestFolder::ReadBytes(strTarget)[offsetof(KLineRecord, lClose)], 5);
    EXPECT_NE(GetFileAttributesA((strDir + "new~").c_str()), INVALID_FILE_ATTRIBUTES);
}
