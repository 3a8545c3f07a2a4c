// The run log Setting\runlog.dat, written in a fresh client folder; the
// error-report format.
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "base/common/ClientFolder.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Writes lines through WriteRunLog and compares the bytes that reach runlog.dat, its .old copy or
// a sink. This environment sets the time zone first, because expected stamps are made here with
// localtime. Each line is a 19-character stamp, a tab, the text and CR LF. The client tests share
// one log path and the logger's memory of the last line, so most delete the file first. The test
// RunInAFreshClientFolder starts them in a child process.
class ChinaTimeZone : public testing::Environment
{
public:
    void SetUp() override
    {
        // In TZ the number is what must be added to local time to reach UTC, so -8 means eight
        // hours ahead of it. _tzset then makes the C library take up the new value.
        _putenv("TZ=CST-8");
        _tzset();
    }
};
// Registered while statics are initialised, before the tests run. GoogleTest takes ownership of
// the object, so it is not deleted here.
testing::Environment* const s_timeZone = testing::AddGlobalTestEnvironment(new ChinaTimeZone);

std::string RunLogPath()
{
    return std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "runlog.dat";
}

// Makes a file of the given size by moving its end, without writing the data. CREATE_ALWAYS
// discards earlier content, and callers may rely on the size alone, not on the bytes inside.
void MakeFileOfSize(const std::string& strPath, LONGLONG nSize)
{
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    LARGE_INTEGER li;
    li.QuadPart = nSize;
    SetFilePointerEx(h, li, NULL, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
}

std::string Stamp(time_t t)
{
    struct tm* p = localtime(&t);
    char sz[32];
    // Always 20 characters: 10 for the date, a space, 8 for the time and the tab. The offsets 19
    // and 20 used throughout the tests come from here.
    snprintf(sz, sizeof(sz), "%04d-%02d-%02d %02d:%02d:%02d\t", p->tm_year + 1900, p->tm_mon + 1, p->tm_mday,
             p->tm_hour, p->tm_min, p->tm_sec);
    return sz;
}

// The log holds exactly one line of the text, stamped between two moments.
void ExpectOneLine(const std::string& strLog, const std::string& strText, time_t tBefore, time_t tAfter)
{
    bool bMatched = false;
    // The clock may pass to the next second during the write, so each second from before to after
    // is tried. The whole text must match, so an extra line fails as well.
    for (time_t t = tBefore; t <= tAfter; t++)
        bMatched = bMatched || strLog == Stamp(t) + strText + "\r\n";
    EXPECT_TRUE(bMatched) << strLog;
}

// 10 * 1024 * 1024 bytes. A file of exactly this size is still appended to.
const LONGLONG LIMIT = 10485760;

} // namespace

TEST(RunLogInClient, AFileAtTheLimitIsAppendedToOneByteMoreIsEmptied)
{
    CLIENT_CHILD_ONLY();
    WriteRunLog("first");  // builds the path and the settings folder
    const std::string strPath = RunLogPath();

    MakeFileOfSize(strPath, LIMIT);
    time_t tBefore = time(NULL);
    WriteRunLog("at limit");
    time_t tAfter = time(NULL);
    std::string strLog = testsupport::ReadWholeFile(strPath);
    // 20 for the stamp and tab, 8 for "at limit" and 2 for CR LF.
    ASSERT_EQ(LIMIT + 20 + 8 + 2, (LONGLONG)strLog.size());
    ExpectOneLine(strLog.substr((size_t)LIMIT), "at limit", tBefore, tAfter);

    MakeFileOfSize(strPath, LIMIT + 1);
    tBefore = time(NULL);
    WriteRunLog("over limit");
    tAfter = time(NULL);
    // The new log begins with the run's first lines, whatever came after
    // them, and a line that says so.
    strLog = testsupport::ReadWholeFile(strPath);
    const std::string strMark = "以上为本次运行开始时的日志;此后至今的日志已移至 runlog.old\r\n";
    const size_t nMark = strLog.find(strMark);
    ASSERT_NE(nMark, std::string::npos) << strLog;
    // MakeFileOfSize has wiped both lines from the file by now, so they can only come from what
    // the logger itself remembers of this run.
    EXPECT_NE(strLog.substr(0, nMark).find("\tfirst\r\n"), std::string::npos) << strLog;
    EXPECT_NE(strLog.substr(0, nMark).find("\tat limit\r\n"), std::string::npos) << strLog;
    ExpectOneLine(strLog.substr(nMark + strMark.size()), "over limit", tBefore, tAfter);
    // The full log is kept beside it, the one kept before replaced.
    const std::string strOld = strPath.substr(0, strPath.size() - 4) + ".old";
    EXPECT_EQ(LIMIT + 1, (LONGLONG)testsupport::ReadWholeFile(strOld).size());
    // One byte more than the size kept before, so the check below can tell the new .old file from
    // the earlier one.
    MakeFileOfSize(strPath, LIMIT + 2);
    WriteRunLog("over limit again");
    EXPECT_EQ(LIMIT + 2, (LONGLONG)testsupport::ReadWholeFile(strOld).size());
    // The leftover would also keep the settings folder from being empty, and RemoveDirectoryA in a
    // later test removes only an empty folder.
    DeleteFileA(strOld.c_str());
}

TEST(RunLogInClient, RepeatedLinesAreCountedNotWritten)
{
    CLIENT_CHILD_ONLY();
    const std::string strPath = RunLogPath();
    DeleteFileA(strPath.c_str());
    // A flood of one line: written once, then its count before the next
    // other line.
    for (int i = 0; i < 500; i++)
        WriteRunLog("bad packet");
    // A different line brings out the pending count: 500 calls less the one written gives 499.
    WriteRunLog("something else");
    // The text was seen before, but not directly before this call, so it is written in full and
    // not counted.
    WriteRunLog("bad packet");
    std::string strLog = testsupport::ReadWholeFile(strPath);
    std::vector<std::string> texts;
    for (size_t nPos = 0; nPos < strLog.size();)
    {
        const size_t nEnd = strLog.find("\r\n", nPos);
        ASSERT_NE(std::string::npos, nEnd);
        // Drops the 20 characters of stamp and tab, leaving the text without its CR LF.
        texts.push_back(strLog.substr(nPos + 20, nEnd - nPos - 20));
        nPos = nEnd + 2;
    }
    // 上一行又重复了 499 次, in GBK.
    const std::string strCount = "\xC9\xCF\xD2\xBB\xD0\xD0\xD3\xD6\xD6\xD8\xB8\xB4\xC1\xCB 499 \xB4\xCE";
    EXPECT_EQ((std::vector<std::string>{"bad packet", strCount, "something else", "bad packet"}), texts);

    // A log that no longer ends with the line (deleted, or written by
    // another process) gets the line again.
    DeleteFileA(strPath.c_str());
    WriteRunLog("bad packet");
    EXPECT_NE(std::string::npos, testsupport::ReadWholeFile(strPath).find("\tbad packet\r\n"));
}

namespace {
// The sink is a plain function without a context argument, so it finds its target here. The vector
// has to outlive the time the sink is set.
std::vector<std::string>* s_pSunk = NULL;
void KeepLine(const CString& strLine)
{
    s_pSunk->push_back(std::string((LPCSTR)strLine, strLine.GetLength()));
}
} // namespace

TEST(RunLogInClient, ASinkTakesTheLinesInsteadOfTheFile)
{
    CLIENT_CHILD_ONLY();
    const std::string strPath = RunLogPath();
    WriteRunLog("to the file");
    const std::string strBefore = testsupport::ReadWholeFile(strPath);
    std::vector<std::string> sunk;
    s_pSunk = &sunk;
    const time_t tBefore = time(NULL);
    // SetRunLogSink returns the sink in force before; NULL means the file.
    EXPECT_TRUE(SetRunLogSink(KeepLine) == NULL);
    // Whole lines as the file would get them, repeats counted the same way.
    WriteRunLog("to the sink");
    for (int i = 0; i < 3; i++)
        WriteRunLog("again");
    WriteRunLog("to the sink");
    const time_t tAfter = time(NULL);
    // Five calls give four lines: "again" is written once, and its two repeats become one count
    // line before the next text.
    ASSERT_EQ(4u, sunk.size());
    ExpectOneLine(sunk[0], "to the sink", tBefore, tAfter);
    ExpectOneLine(sunk[1], "again", tBefore, tAfter);
    // 上一行又重复了 2 次, in GBK.
    ExpectOneLine(sunk[2], "\xC9\xCF\xD2\xBB\xD0\xD0\xD3\xD6\xD6\xD8\xB8\xB4\xC1\xCB 2 \xB4\xCE", tBefore, tAfter);
    ExpectOneLine(sunk[3], "to the sink", tBefore, tAfter);
    EXPECT_EQ(strBefore, testsupport::ReadWholeFile(strPath));

    // Back to the file: a line repeated across the change is written there
    // again, and the repeats the sink counted went to the sink.
    WriteRunLog("across");
    WriteRunLog("across");
    // The second "across" is still only counted at this point. The change must deliver that count
    // to the old sink, which makes six lines: the four above, "across" and its count of 1.
    EXPECT_TRUE(SetRunLogSink(NULL) == KeepLine);
    WriteRunLog("across");
    // Cleared only after the sink has been taken out, since KeepLine uses the pointer without a
    // check.
    s_pSunk = NULL;
    ASSERT_EQ(6u, sunk.size());
    EXPECT_NE(std::string::npos, sunk[5].find(" 1 "));
    const std::string strAfter = testsupport::ReadWholeFile(strPath);
    ASSERT_EQ(strBefore.size() + 20 + 6 + 2, strAfter.size());
    // Offset 19 is the tab after the stamp, so the comparison does not depend on the time.
    EXPECT_EQ("\tacross\r\n", strAfter.substr(strBefore.size() + 19));
}

TEST(RunLogInClient, AnErrorReportIsByteExact)
{
    CLIENT_CHILD_ONLY();
    const std::string strPath = RunLogPath();
    DeleteFileA(strPath.c_str());
    time_t tBefore = time(NULL);
    WriteRunLog(FormatErrorReport("VaVirer", ".\\IniFile.cpp", 312, "File:C:\\a.ini, cause:2, Oserror:3"));
    time_t tAfter = time(NULL);
    // 模块：VaVirer  文件：.\IniFile.cpp 行：312 CR LF TAB TAB TAB 描述：... in GBK.
    const std::string strReport =
        "\xC4\xA3\xBF\xE9\xA3\xBA" "VaVirer  "
        "\xCE\xC4\xBC\xFE\xA3\xBA" ".\\IniFile.cpp "
        "\xD0\xD0\xA3\xBA" "312 \r\n\t\t\t"
        "\xC3\xE8\xCA\xF6\xA3\xBA" "File:C:\\a.ini, cause:2, Oserror:3";
    // The report contains a CR LF of its own, yet it is one entry with one stamp. Its literals are
    // split because a \x escape takes in all hex digits that follow: \xBA directly before 312 or
    // File would run on into the 3 or the F.
    ExpectOneLine(testsupport::ReadWholeFile(strPath), strReport, tBefore, tAfter);
}

TEST(RunLogInClient, TextsAreWrittenUnchanged)
{
    CLIENT_CHILD_ONLY();
    const std::string strPath = RunLogPath();
    DeleteFileA(strPath.c_str());
    time_t tBefore = time(NULL);
    // An empty text still gives a complete line: the stamp, the tab and CR LF, 22 bytes.
    WriteRunLog("");
    time_t tAfter = time(NULL);
    ExpectOneLine(testsupport::ReadWholeFile(strPath), "", tBefore, tAfter);

    DeleteFileA(strPath.c_str());  // a deleted log is made again
    tBefore = time(NULL);
    // The percent signs must arrive as they are; a text used as a format string would lose them.
    WriteRunLog("100% %s %d done", 0);
    tAfter = time(NULL);
    ExpectOneLine(testsupport::ReadWholeFile(strPath), "100% %s %d done", tBefore, tAfter);
}

TEST(RunLogInClient, ConcurrentWritersLeaveEveryLineWhole)
{
    CLIENT_CHILD_ONLY();
    const std::string strPath = RunLogPath();
    DeleteFileA(strPath.c_str());
    const int nThreads = 8, nLines = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < nThreads; t++)
    {
        // t is captured by value because the loop variable changes while the threads are already
        // running.
        threads.emplace_back([t] {
            for (int i = 0; i < nLines; i++)
            {
                CString strText;
                // Thread and line number make each text different, so none is folded into a repeat
                // count. The part before the letters is 18 characters long, as t has one digit and
                // i is padded to three.
                strText.Format("thread %d line %03d %s|", t, i, (LPCSTR)CString((char)('a' + t), 200));
                WriteRunLog(strText);
            }
        });
    }
    for (std::thread& th : threads)
        th.join();

    std::string strLog = testsupport::ReadWholeFile(strPath);
    std::set<std::string> seen;
    size_t nPos = 0;
    while (nPos < strLog.size())
    {
        size_t nEnd = strLog.find("\r\n", nPos);
        ASSERT_NE(std::string::npos, nEnd);
        std::string strLine = strLog.substr(nPos, nEnd - nPos);
        nPos = nEnd + 2;
        ASSERT_EQ(20u + 18 + 200 + 1, strLine.size()) << strLine;
        ASSERT_EQ('\t', strLine[19]);
        // 20 for the stamp and tab plus 7 for "thread " gives the digit's place, and 20 + 18 = 38
        // is where the letters begin.
        int nThread = strLine[27] - '0';
        // The letters must belong to the thread named in the same line, so a mixture of two
        // threads' output fails here even when the length is right.
        ASSERT_EQ(std::string(200, (char)('a' + nThread)) + "|", strLine.substr(38)) << strLine;
        seen.insert(strLine.substr(20, 17));
    }
    // 8 * 150 = 1200 different prefixes: no line was lost, and none stands in for another.
    EXPECT_EQ((size_t)(nThreads * nLines), seen.size());
}

TEST(RunLogInClient, LinesAreLostSilentlyWhenTheSettingsFolderIsGone)
{
    CLIENT_CHILD_ONLY();
    const std::string strPath = RunLogPath();
    WriteRunLog("before");
    // RemoveDirectoryA needs an empty folder, so the log goes first.
    DeleteFileA(strPath.c_str());
    std::string strFolder = strPath.substr(0, strPath.rfind('\\'));
    ASSERT_TRUE(RemoveDirectoryA(strFolder.c_str()));
    WriteRunLog("lost");
    // A deleted log file is made again by the next write, but a deleted folder is not. It stays
    // gone after this test, so tests that need the log have to run before it.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strFolder.c_str()));
}

TEST(RunLog, RunInAFreshClientFolder)
{
    ClientFolder client;
    // The pattern selects by suite name, so a test added to RunLogInClient is run here without
    // further registration.
    EXPECT_CHILD_PASSES(client, "RunLogInClient.*");
}

TEST(ErrorReport, FormatAndDescriptions)
{
    EXPECT_EQ(CString("模块：Velmoran  文件：.\\Main.cpp 行：7 \r\n\t\t\t描述：MemoryException"),
              FormatErrorReport(RUNLOG_MODULE_VELMORAN, ".\\Main.cpp", 7, RUNLOG_MEMORY_EXCEPTION));
    // The two 2s are separate fields: the cause is the value of fileNotFound, and Oserror is the
    // second argument.
    CFileException ex(CFileException::fileNotFound, 2, "C:\\x.dat");
    EXPECT_EQ(CString("File:C:\\x.dat, cause:2, Oserror:2"), DescribeFileException(&ex));
}
