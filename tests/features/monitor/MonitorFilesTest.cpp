// The server monitor's files and texts: reading whole 178-byte samples,
// saving and folding them into intervals, the 0x0404 request's bytes and the
// bounds of its answer, the status texts of a chosen point, the chart
// window's axis types and the interval dialog's custom entry.
#include "controls/ControlsTest.h"
#include "features/dormant/ChartAxisType.h"
#include "features/dormant/ServerDataStatDlg.h"
#include "features/dormant/ServerStatusFile.h"
#include "market/PacketHead.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Checks the monitor's functions by calling them directly, mostly with tables of inputs and
// expected results. The record tests build their input with Sample and compare raw memory with
// file bytes, so the layout of ServerStatusRecord is itself the file format. Tests in the
// MonitorFiles fixture work around one history file at the path the program uses, and the fixture
// deletes it after each of them. The packet, text, axis and interval tests touch no file and share
// no state, so they can run in any order.
CONTROLS_TEST_APP()

namespace {

ServerStatusRecord Sample(long lTime, long lCpu, long lConnections, long lTotal, long lUsed, long lReceived, long lSent)
{
    // Zeroing the whole record first gives the bytes behind the two text terminators a fixed
    // value, which the byte-for-byte comparisons need.
    ServerStatusRecord r = {};
    r.lTime = lTime;
    r.lCpu = lCpu;
    r.lConnections = lConnections;
    r.lTotalMemory = lTotal;
    r.lUsedMemory = lUsed;
    r.lReceived = lReceived;
    r.lSent = lSent;
    strcpy(r.szText1, "text one");
    strcpy(r.szText2, "text two");
    return r;
}

std::string HistoryPath()
{
    // The characters are copied into a std::string within this statement, so callers hold no
    // pointer into the returned object.
    return (LPCSTR)GetServerHistoryPath();
}

class MonitorFiles : public ::testing::Test
{
protected:
    // Runs after a failed assertion too, so one test's history never becomes the next one's input.
    // A missing file just makes the delete fail, which is ignored.
    void TearDown() override { ::DeleteFileA(HistoryPath().c_str()); }
};

TEST_F(MonitorFiles, HistoryReadsWholeRecordsOnlyAndMissingOrEmptyFilesFail)
{
    std::vector<ServerStatusRecord> records;
    ::DeleteFileA(HistoryPath().c_str());
    EXPECT_EQ(0, ReadServerStatusFile(NULL, records)) << "no file";
    ASSERT_TRUE(testsupport::WriteWholeFile(HistoryPath(), std::string()));
    EXPECT_EQ(0, ReadServerStatusFile(NULL, records)) << "an empty file";

    std::vector<ServerStatusRecord> written = {Sample(100, 1, 2, 3, 4, 5, 6), Sample(130, 7, 8, 9, 10, 11, 12)};
    // The vector's memory is taken as the file's contents, which holds as long as the struct has
    // no padding that the 178-byte format lacks.
    std::string bytes((const char*)written.data(), written.size() * sizeof(ServerStatusRecord));
    // The total is 2 * 178 + 100 = 456 bytes: two whole records and a rest of 100 that must be
    // dropped, not read as a record.
    bytes += std::string(100, 'x');   // a partial third record
    ASSERT_TRUE(testsupport::WriteWholeFile(HistoryPath(), bytes));
    ASSERT_EQ(1, ReadServerStatusFile(NULL, records));
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(130, records[1].lTime);
    EXPECT_EQ(12, records[1].lSent);
    EXPECT_STREQ("text two", records[1].szText2);
    // The same bytes held in memory give the same records.
    std::vector<ServerStatusRecord> held;
    ASSERT_EQ(1, ServerStatusRecordsOf((const BYTE*)bytes.data(), (long long)bytes.size(), held));
    ASSERT_EQ(2u, held.size());
    // Compares every byte of both records, so the file path and the memory path cannot differ even
    // in a field that is not checked above.
    EXPECT_EQ(0, memcmp(records.data(), held.data(), 2 * sizeof(ServerStatusRecord)));

    // One byte short of a record. The result 1 says that there was something to read, not that a
    // record came out, so callers must look at the vector as well. The old two records must be
    // gone from it.
    ASSERT_TRUE(testsupport::WriteWholeFile(HistoryPath(), std::string(177, 'y')));
    EXPECT_EQ(1, ReadServerStatusFile(NULL, records)) << "opened and not empty";
    EXPECT_TRUE(records.empty()) << "but no whole record";
    // The temporary string lives until the end of the full expression, so its pointer is valid
    // during the call.
    EXPECT_EQ(1, ServerStatusRecordsOf((const BYTE*)std::string(177, 'y').data(), 177, held));
    EXPECT_TRUE(held.empty());
    EXPECT_EQ(0, ServerStatusRecordsOf((const BYTE*)"", 0, held)) << "no bytes";
}

TEST_F(MonitorFiles, FoldingAveragesLoadsSumsBytesAndDropsTheOpenGroup)
{
    // With one minute, times 0 and 30 form a group and 60 and 90 the next. The sample at 150
    // closes the second group and opens a third, which no later sample closes, so it yields no
    // record.
    const std::vector<ServerStatusRecord> records = {
        Sample(0, 10, 100, 2048, 500, 1000, 10), Sample(30, 21, 101, 2048, 503, 2000, 20),
        Sample(60, 30, 102, 2048, 510, 3000, 30), Sample(90, 40, 104, 2048, 520, 4000, 40),
        Sample(150, 50, 105, 2048, 530, 5000, 50)};
    struct Case
    {
        int nMinutes;
        std::vector<std::vector<long>> expected;   // time, cpu, connections, total, used, received, sent
    };
    // Averages drop the fraction: cpu (10 + 21) / 2 gives 15 and used memory (500 + 503) / 2 gives
    // 501, while received bytes add up to 3000. Over two minutes cpu is 101 / 4 = 25. A zero or
    // negative interval gives no groups at all.
    const Case cases[] = {
        {1, {{0, 15, 100, 2048, 501, 3000, 30}, {60, 35, 103, 2048, 515, 7000, 70}}},
        {2, {{0, 25, 101, 2048, 508, 10000, 100}}},
        {0, {}},
        {-5, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<ServerStatusRecord> folded;
        FoldServerStatusRecords(records, folded, c.nMinutes);
        // Must be an ASSERT, because the loop below indexes the expected rows by the folded count.
        ASSERT_EQ(c.expected.size(), folded.size()) << c.nMinutes << " minutes";
        for (size_t i = 0; i < folded.size(); i++)
        {
            const ServerStatusRecord& f = folded[i];
            EXPECT_EQ(c.expected[i], (std::vector<long>{f.lTime, f.lCpu, f.lConnections, f.lTotalMemory,
                                                        f.lUsedMemory, f.lReceived, f.lSent}))
                << c.nMinutes << " minutes, group " << i;
            EXPECT_EQ(0, f.szText1[0] | f.szText2[0]) << "texts zero";
        }
    }
    // Sums that pass 32 bits stop at the largest amount instead of wrapping.
    std::vector<ServerStatusRecord> big = {Sample(0, 0, 0, 0, 0, 0x7FFFFFF0, 0), Sample(1, 0, 0, 0, 0, 0x7FFFFFF0, 0),
                                           Sample(600, 0, 0, 0, 0, 0, 0)};
    std::vector<ServerStatusRecord> folded;
    FoldServerStatusRecords(big, folded, 1);
    ASSERT_EQ(1u, folded.size());
    EXPECT_EQ(0x7FFFFFFF, folded[0].lReceived);
}

TEST_F(MonitorFiles, SavedRecordsReadBackByteForByte)
{
    const std::vector<ServerStatusRecord> records = {Sample(5, 1, 2, 3, 4, 5, 6)};
    const std::string strPath = testsupport::ModuleFolder() + "\\saved.tmp";
    ASSERT_TRUE(SaveServerStatusFile(records, strPath.c_str()));
    // The 178 is written out instead of sizeof, so a change in the struct's size shows up here as
    // a broken file format.
    EXPECT_EQ(std::string((const char*)records.data(), 178), testsupport::ReadWholeFile(strPath));
    ::DeleteFileA(strPath.c_str());
    EXPECT_FALSE(SaveServerStatusFile(records, "Z:\\no\\such\\folder\\file")) << "a file that cannot be made";
}

TEST(ServerFilePackets, RequestCarriesTypeRequesterCountKindAndName)
{
    BYTE packet[SERVER_FILE_REQUEST_SIZE];
    // Filling with a non-zero byte first proves that the builder clears the gaps itself; on a
    // zeroed buffer the zero checks below would pass regardless.
    memset(packet, 0xEE, sizeof(packet));
    BuildServerFileRequest(packet, 0x12345678, 1, "EveryReport", 12);
    PacketHead head;
    memcpy(&head, packet, sizeof(head));
    EXPECT_EQ(0x0404, head.wType);
    EXPECT_EQ(0, head.cRequestIndex | head.cRouting);
    EXPECT_EQ(0x12345678, head.lRequester);
    // The count covers what follows the 20-byte head: 20 bytes up to the name at offset 40, then
    // 252 bytes of name field.
    EXPECT_EQ(272, head.nCount);
    EXPECT_EQ(0, head.nOption);
    // The kind is a 16-bit value, low byte first.
    EXPECT_EQ(1, packet[20] | packet[21] << 8);
    // The length 12 is the 11 letters and the terminator, so the zero checks start at 40 + 12 =
    // 52.
    EXPECT_EQ(std::string("EveryReport", 12), std::string((const char*)packet + 40, 12));
    for (int i = 52; i < SERVER_FILE_REQUEST_SIZE; i++)
        ASSERT_EQ(0, packet[i]) << "byte " << i;
    for (int i = 22; i < 40; i++)
        ASSERT_EQ(0, packet[i]) << "byte " << i;
    // A name length past the payload copies only what fits.
    std::string strLong(400, 'n');
    BuildServerFileRequest(packet, 1, 1, strLong.c_str(), 400);
    EXPECT_EQ(std::string(252, 'n'), std::string((const char*)packet + 40, 252));
}

TEST(ServerFilePackets, AnswerBytesNeverPassThePacket)
{
    struct Case
    {
        const char* pszWhat;
        int nLength;
        long lCount;
        bool bHasCount;
        int nCount;
        int nBytes;
    };
    // The count sits at offset 276 and the bytes start at 280. The overclaiming row has 458 - 280
    // = 178 bytes behind a count of 1178: the claim is reported unchanged, but the usable bytes
    // stop at the packet's end. Zero and negative counts still return a pointer, with no bytes.
    const Case cases[] = {
        {"whole", 280 + 356, 356, true, 356, 356},
        {"overclaiming", 280 + 178, 178 + 1000, true, 1178, 178},
        {"zero", 280, 0, true, 0, 0},
        {"negative", 300, -5, true, -5, 0},
        {"shorter than its count field", 279, 10, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        // At least 280 bytes are allocated even for the 279 row, so writing the count stays inside
        // the buffer; only the length passed on is short.
        std::vector<BYTE> packet((size_t)std::max(c.nLength, 280), 0);
        memcpy(packet.data() + 276, &c.lCount, 4);
        // Starting from -1 shows that both outputs are set to 0 even when NULL is returned.
        int nCount = -1, nBytes = -1;
        const BYTE* pBytes = ServerFileAnswerBytes(packet.data(), c.nLength, &nCount, &nBytes);
        EXPECT_EQ(c.bHasCount, pBytes != NULL) << c.pszWhat;
        EXPECT_EQ(c.nCount, nCount) << c.pszWhat;
        EXPECT_EQ(c.nBytes, nBytes) << c.pszWhat;
    }
}

TEST(MonitorTexts, CoveredTimesAndByteAmounts)
{
    struct Case
    {
        long lSeconds;
        int nStyle;
        const char* pszText;
    };
    // 3661 seconds are 1 hour, 1 minute and 1 second. Exactly 60 still shows as plain seconds;
    // minutes begin at 61.
    const Case covered[] = {
        {3661, 0, " [1:1:1]"}, {61, 0, " [1:1]"}, {60, 0, " [60]"}, {0, 0, " [0]"},
        {3661, 1, " [01:01:01]"}, {61, 1, " [1: 1]"}, {60, 1, " [60]"},
    };
    for (const Case& c : covered)
        EXPECT_STREQ(c.pszText, (LPCSTR)FormatCoveredTime(c.lSeconds, c.nStyle)) << c.lSeconds;
    struct Amount
    {
        long lValue;
        const char* pszText;
    };
    // The unit changes only above the limit: 1024 stays without one and 1048576 is still 1024.00K,
    // while one byte more becomes 1.00M.
    const Amount amounts[] = {
        {2048, "接收数据量:2.00K [30]"}, {1048576, "接收数据量:1024.00K [30]"},
        {1048577, "接收数据量:1.00M [30]"}, {1024, "接收数据量:1024.00 [30]"},
    };
    for (const Amount& a : amounts)
        EXPECT_EQ(std::string(a.pszText),
                  (LPCSTR)FormatByteAmount("接收数据量:%.2f", a.lValue, FormatCoveredTime(30, 0)))
            << a.lValue;
    // A covered-time text is never read as a format.
    EXPECT_EQ(std::string("发送数据量:1.00 %s%n"),
              (LPCSTR)FormatByteAmount("发送数据量:%.2f", 1, CString(" %s%n")));
}

TEST(ChartAxisTypes, LabelsAndRangeRounding)
{
    struct Range
    {
        int nType;
        long lMax;
        long lMin;
        long lRoundedMax;
        long lRoundedMin;
    };
    // Type 7 goes to the next ten above the maximum, so 60 becomes 70; types 8 and 9 go to the
    // next power of two, so 64 becomes 128. Types 0 to 2 gain a tenth here. Types 3 and 5 keep the
    // minimum, and a maximum below it is raised to it: 3 and 9 become 9 and 9.
    const Range ranges[] = {
        {7, 57, 3, 60, 0}, {7, 60, 5, 70, 0}, {9, 100, 1, 128, 0}, {8, 64, 1, 128, 0},
        {0, 100, 5, 110, 0}, {1, 1000, 5, 1100, 0}, {2, 10, 1, 11, 0}, {3, 10, 4, 10, 4}, {5, 3, 9, 9, 9},
    };
    for (const Range& r : ranges)
    {
        long lMax = r.lMax, lMin = r.lMin;
        RoundAxisRange(r.nType, lMax, lMin);
        EXPECT_EQ(r.lRoundedMax, lMax) << "type " << r.nType << " max " << r.lMax;
        EXPECT_EQ(r.lRoundedMin, lMin) << "type " << r.nType << " max " << r.lMax;
    }
    struct Label
    {
        int nType;
        double dValue;
        const char* pszText;
    };
    // Type 1 counts in 万 (10000) and 亿 (100000000), type 2 in thousands and type 8 in steps of
    // 1024. Type 3 has no label.
    const Label labels[] = {
        {1, 123456789, "1.2亿"}, {1, 23456, "2.3万"}, {1, 9999, "9999"}, {2, 2500000, "2.5M"},
        {2, 1500, "1.5K"}, {2, 999, "999"}, {8, 2048, "2.0K"}, {8, 3 << 20, "3.0M"}, {7, 45, "45%"},
        {0, 17, "17"}, {3, 17, ""},
    };
    for (const Label& l : labels)
        EXPECT_EQ(std::string(l.pszText), (LPCSTR)FormatAxisValue(l.nType, l.dValue))
            << "type " << l.nType << " value " << l.dValue;
}

TEST(IntervalDialogText, CustomHoursBecomeTruncatedMinutes)
{
    struct Case
    {
        const char* pszText;
        int nMinutes;
    };
    // Hours times 60 with the fraction cut off: 0.01 gives 0.6 and so 0. Text after a leading
    // number is ignored, and text without one gives 0. A negative entry comes through as negative
    // minutes, for which folding yields no groups.
    const Case cases[] = {{"1.5", 90}, {"0.01", 0}, {"自定义时间,单位为小时", 0}, {"2小时", 120}, {"-1", -60}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.nMinutes, CServerDataStatDlg::MinutesOfText(c.pszText))
            << c.pszText;
}

} // namespace
