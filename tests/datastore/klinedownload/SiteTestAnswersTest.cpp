// The answers the distribution tool's site test reads: the load figures of
// a login answer and the wait they give, and a server's process figures
// (0x0C03) kept in the settings folder under a name made of plain parts.
#include "datastore/DataTestFolder.h"
#include "datastore/ProcessInfoAnswer.h"
#include "datastore/ServerLoad.h"
#include "base/SysPath.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds answer packets byte by byte and feeds them to two readers: the load reader, which turns
// six figures into a score and a wait, and the process-figures reader, which parses a packet and
// then stores its text in a file. Parsing checks type and lengths, while storing checks the name
// parts, so a packet can parse and still be refused. The refusal test compares the run log before
// and after each call, since that file is shared by the rounds.
typedef std::vector<BYTE> Bytes;

// Writes the raw bytes of the value at offset nAt and grows the buffer with zeros when it is too
// short. Passing b.size() as the offset therefore appends.
template <class T> void Put(Bytes& b, size_t nAt, T value)
{
    if (b.size() < nAt + sizeof(T))
        b.resize(nAt + sizeof(T));
    memcpy(&b[nAt], &value, sizeof(T));
}

// A login answer of 0x0102: status word, text length and the six figures.
Bytes LoginAnswer(WORD wStatus, int nTextLength, std::initializer_list<int> figures)
{
    Bytes b(24, 0);
    Put<WORD>(b, 0, 0x0102);
    Put<WORD>(b, 10, wStatus);
    Put<int>(b, 20, nTextLength);
    // b.size() is read again for each figure, so they land at 24, 28 and so on; six of them end at
    // byte 48.
    for (int nValue : figures)
        Put<int>(b, b.size(), nValue);
    return b;
}

// A negative nStatedLength writes the real text size into the length field. Any other value is
// written as given, which lets a test claim more text than the packet holds.
Bytes ProcessInfo(const std::string& strHost, int nNumber, const std::string& strProcess, const std::string& strText,
                  int nStatedLength = -1)
{
    Bytes b(PROCESS_INFO_DATA_OFFSET, 0);
    Put<WORD>(b, 0, PACKET_PROCESS_INFO);
    memcpy(&b[PROCESS_INFO_HOST_OFFSET], strHost.data(), std::min<size_t>(strHost.size(), 32));
    Put<int>(b, PROCESS_INFO_NUMBER_OFFSET, nNumber);
    memcpy(&b[PROCESS_INFO_PROCESS_OFFSET], strProcess.data(), std::min<size_t>(strProcess.size(), 32));
    Put<DWORD>(b, PROCESS_INFO_LENGTH_OFFSET, (DWORD)(nStatedLength < 0 ? (int)strText.size() : nStatedLength));
    b.resize(PROCESS_INFO_DATA_OFFSET + strText.size());
    // With no text the buffer ends at the data offset, and b[PROCESS_INFO_DATA_OFFSET] would index
    // past its end.
    if (!strText.empty())
        memcpy(&b[PROCESS_INFO_DATA_OFFSET], strText.data(), strText.size());
    return b;
}

std::string RunLog()
{
    return testsupport::ReadWholeFile(std::string(GetSysPath(SYSPATH_SETTING)) + "runlog.dat");
}

} // namespace

TEST(ServerLoad, TheWaitFollowsTheScoreOfCurOverMax)
{
    // The score is Cur * 100 / Max cut to a whole number, and from 50 up the wait is 20 times the
    // score: 2999 of 6000 is 49.98, so 49 and no wait, while 99 of 100 waits 1980. The row with
    // the largest long needs a product wider than 32 bits.
    const struct
    {
        long lCur, lMax;
        int nScore, nDelay;
    } cases[] = {
        {3000, 0, 50, 1000},     // Max 0 is taken as 6000
        {2999, 0, 49, 0},        // under 50: the test ends at once
        {7000, 5000, 100, 2000}, // Cur above Max: Max taken as Cur
        {99, 100, 99, 1980},
        {0, 100, 0, 0},
        {-5, 0, 0, 0},           // a Cur of 0 or less never waits
        {6000, -3, 100, 2000},
        {2147483647, 2147483647, 100, 2000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.lCur) + "/" + std::to_string(c.lMax));
        EXPECT_EQ(ServerLoadScore(c.lCur, c.lMax), c.nScore);
        EXPECT_EQ(ServerLoadDelay(c.lCur, c.lMax), c.nDelay);
    }
}

TEST(ServerLoad, OnlyAnAnswerWithTheBitNoItemsAndAllSixFiguresIsMeasured)
{
    const struct
    {
        const char* pszName;
        Bytes answer;
        bool bMeasured;
    } cases[] = {
        {"figures", LoginAnswer(0x0801, 0, {3000, 6000, 7, 1, 35, 60}), true},
        {"no load bit", LoginAnswer(0x0001, 0, {3000, 6000, 7, 1, 35, 60}), false},
        {"items in the answer", LoginAnswer(0x0801, 4, {3000, 6000, 7, 1, 35, 60}), false},
        {"five figures", LoginAnswer(0x0801, 0, {3000, 6000, 7, 1, 35}), false},
        {"a head only", LoginAnswer(0x0801, 0, {}), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ServerLoad load;
        // The parser's result is compared with FALSE to get a bool that can be set against
        // bMeasured.
        EXPECT_EQ(ParseServerLoad(c.answer.data(), (int)c.answer.size(), load) != FALSE, c.bMeasured);
        if (c.bMeasured)
        {
            EXPECT_EQ(std::string(FormatServerLoad(load)), "Cur:3000 Max:6000 Delay:7 Err:1 CPU:35 MEM:60");
        }
    }
    // One byte short of the last figure.
    Bytes shortAnswer = LoginAnswer(0x0800, 0, {1, 2, 3, 4, 5, 6});
    // Six figures need 48 bytes and this leaves 47, so a partly present last figure must fail like
    // a missing one.
    shortAnswer.pop_back();
    ServerLoad load;
    EXPECT_FALSE(ParseServerLoad(shortAnswer.data(), (int)shortAnswer.size(), load));
}

TEST(ProcessInfoAnswer, TheFiguresGoToAFileNamedByThePartsInTheFolder)
{
    DataTestFolder folder;
    const Bytes packet = ProcessInfo("quote1", 4711, "quoteserver", "Cur:1 Max:2\r\n");
    ProcessInfoAnswer answer;
    ASSERT_TRUE(ParseProcessInfoAnswer(packet.data(), (int)packet.size(), answer));
    EXPECT_EQ(std::string(answer.strHost), "quote1");
    EXPECT_EQ(answer.lNumber, 4711);
    // Host and number are joined without a separator, then come the process and the fixed ending.
    EXPECT_EQ(std::string(ProcessInfoFileName(answer)), "quote14711.quoteserver.srvProcessinfo");
    CString strPath;
    ASSERT_EQ(StoreProcessInfo(folder.Path().c_str(), answer, strPath), PROCESS_INFO_STORED);
    EXPECT_EQ(std::string(strPath), folder / "quote14711.quoteserver.srvProcessinfo");
    EXPECT_EQ(testsupport::ReadWholeFile(folder / "quote14711.quoteserver.srvProcessinfo"), "Cur:1 Max:2\r\n");

    // An answer that claims more than it holds, another type, a short head.
    const Bytes longer = ProcessInfo("quote1", 1, "x", "abc", 4);
    EXPECT_FALSE(ParseProcessInfoAnswer(longer.data(), (int)longer.size(), answer));
    Bytes other = packet;
    // Byte 1 is the high byte of the little-endian type word, so 0x0C03 becomes 0x0D03.
    other[1] = 0x0D;
    EXPECT_FALSE(ParseProcessInfoAnswer(other.data(), (int)other.size(), answer));
    EXPECT_FALSE(ParseProcessInfoAnswer(packet.data(), PROCESS_INFO_DATA_OFFSET - 1, answer));
}

TEST(ProcessInfoAnswer, APartThatIsNoPlainNameIsRefusedWithARunLogLine)
{
    DataTestFolder folder;
    // The target is a subfolder so that a name climbing one level would still land inside the test
    // folder, where the last loop looks.
    const std::string strFolder = folder / "sub\\";
    ASSERT_TRUE(::CreateDirectoryA(strFolder.c_str(), NULL));
    // The parts are judged alone and joined: COM is refused with number 1, which would give the
    // Windows device name COM1.
    const struct
    {
        const char* pszHost;
        int nNumber;
        const char* pszProcess;
    } cases[] = {
        {"..\\x", 1, "p"}, {"a/b", 1, "p"}, {"C:", 1, "p"}, {"h", 1, "..\\..\\x"},
        {"", 1, "p"},      {"h", 1, ""},    {"COM", 1, "p"}, {"NUL", 1, "p"},
        {"h", 1, "p:s"},   {"..", 1, "p"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszHost) + " " + c.pszProcess);
        const Bytes packet = ProcessInfo(c.pszHost, c.nNumber, c.pszProcess, "figures");
        ProcessInfoAnswer answer;
        ASSERT_TRUE(ParseProcessInfoAnswer(packet.data(), (int)packet.size(), answer));
        // The search below starts at this length, so a line left by an earlier round cannot pass
        // for this one's.
        const size_t nLogBefore = RunLog().size();
        CString strPath;
        EXPECT_EQ(StoreProcessInfo(strFolder.c_str(), answer, strPath), PROCESS_INFO_NAME_REFUSED);
        EXPECT_TRUE(strPath.IsEmpty());
        const std::string strLog = RunLog();
        ASSERT_GT(strLog.size(), nLogBefore);
        EXPECT_NE(strLog.find("站点测试: 拒绝非普通文件名", nLogBefore), std::string::npos);
    }
    // Nothing was written in the folder or the one above it.
    WIN32_FIND_DATAA found;
    for (const std::string& strPattern : {strFolder + "*", folder / "*"})
    {
        HANDLE hFind = ::FindFirstFileA(strPattern.c_str(), &found);
        int nFiles = 0;
        if (hFind != INVALID_HANDLE_VALUE)
        {
            // FindFirstFileA has already delivered an entry, so it is counted before the next is
            // fetched. Directories count as 0 because ".", ".." and sub itself match the patterns.
            do
                nFiles += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
            while (::FindNextFileA(hFind, &found));
            ::FindClose(hFind);
        }
        EXPECT_EQ(nFiles, 0) << strPattern;
    }
}
