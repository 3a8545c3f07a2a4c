// Torqu.exe meeting memo indexes of gigabytes: the K-line page of a
// security whose memo index (Memo\<code>\<code>.idx) is a file of 3.5 GB,
// then, after the page is calculated again, one of 1.5 GB. Each is set
// aside unread as damaged; the notice window says so once; the program
// stays up, its private bytes stay bounded and its main window keeps
// answering: a watch asks it every 100 ms, and the longest answer is
// printed (only a window frozen for seconds fails, since a busy host
// stretches every answer). Then the largest index that is read: read off
// the window's thread, the window answering meanwhile (the longest answer
// printed).
#include "app/program/ProgramWindows.h"
#include "road/Board.h"
#include "road/RealInput.h"
#include "road/RoadSession.h"
#include "road/WindowWatch.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <cstdio>

using namespace road;

namespace {

const char kCode[] = "990005";
// The private bytes the program may hold while it meets the files.
const SIZE_T PRIVATE_BYTES_BOUND = 320u * 1024 * 1024;
// An answer later than this means a frozen window (1.5 GB read on the
// window's thread froze it for 24 s).
const DWORD ANSWER_BOUND_MS = 10000;

// A sparse file of that length.
bool MakeFileOfLength(const std::string& strPath, ULONGLONG nLength)
{
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER at;
    at.QuadPart = (LONGLONG)nLength;
    const bool bDone = SetFilePointerEx(h, at, NULL, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    return bDone;
}

} // namespace

TEST(BigFiles, MemoIndexesOfGigabytesAreSetAsideWhileTheWindowKeepsAnswering)
{
    RoadSession road;
    std::string strError;
    ASSERT_TRUE(road.Start(strError)) << strError;
    const DWORD dwId = road.Program().Id();
    Board board(road);
    ASSERT_TRUE(board.Find());
    const std::string strFolder = road.Folder() + "Memo\\" + kCode + "\\";
    CreateDirectoryA((road.Folder() + "Memo").c_str(), NULL);
    CreateDirectoryA(strFolder.c_str(), NULL);
    const std::string strIndex = strFolder + kCode + ".idx";
    ASSERT_TRUE(MakeFileOfLength(strIndex, 3500ull << 20));

    Watch watch(road.Main(), dwId, 100, ANSWER_BOUND_MS);
    // The security's page, then its K-line page (F5): its memo index is
    // met when the page is calculated.
    ASSERT_TRUE(BringToFront(road.Main()));
    ASSERT_TRUE(programwindows::ChooseInWizard(dwId, road.ActiveView(), kCode, kCode));
    ASSERT_TRUE(testsupport::WaitFor([&] { return road.ActiveView() != NULL; }, "the security's page"));
    ASSERT_TRUE(BringToFront(road.Main()));
    PressKey(VK_F5);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !testsupport::PathExists(strIndex); },
                                     "the 3.5 GB memo index set aside"));
    EXPECT_TRUE(testsupport::PathExists(strIndex + ".bad"));
    HWND hNotice = programrun::WaitForNotice(dwId, strIndex);
    ASSERT_NE((HWND)NULL, hNotice) << "the user told of " << strIndex;
    const std::string strNotice = programrun::NoticeText(hNotice);
    EXPECT_NE(strNotice.find("该股的备忘记录不再标在K线上"), std::string::npos) << strNotice;
    programrun::CloseNotice(dwId, hNotice);

    // The page calculated again (to the trend page and back) meets the
    // second file.
    ASSERT_TRUE(MakeFileOfLength(strIndex, 1500ull << 20));
    ASSERT_TRUE(BringToFront(road.Main()));
    PressKey(VK_F5);
    ASSERT_TRUE(BringToFront(road.Main()));
    PressKey(VK_F5);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !testsupport::PathExists(strIndex); },
                                     "the 1.5 GB memo index set aside"));
    // A few more answers after it.
    const LONG nProbes = watch.nProbes;
    EXPECT_TRUE(testsupport::WaitFor([&] { return watch.nProbes >= nProbes + 5; }, "five more answers"));
    watch.Stop();

    EXPECT_TRUE(road.Program().Running()) << "the program ended";
    EXPECT_EQ(0, watch.nUnanswered) << "the main window answered every message within " << ANSWER_BOUND_MS << " ms";
    EXPECT_LT(watch.nPeakPrivate, PRIVATE_BYTES_BOUND);
    printf("big memo indexes: %ld answers asked every 100 ms, the longest took %.0f ms; private bytes at most "
           "%.0f MiB\n",
           (long)watch.nProbes, watch.dLongestMs, watch.nPeakPrivate / 1048576.0);

    // The largest index that is read (65,536 records of 335 bytes): it is
    // read off the window's thread while the window goes on answering, and
    // kept.
    ASSERT_TRUE(MakeFileOfLength(strIndex, 65536ull * 335));
    Watch reading(road.Main(), dwId, 100, ANSWER_BOUND_MS);
    ASSERT_TRUE(BringToFront(road.Main()));
    PressKey(VK_F5);
    ASSERT_TRUE(BringToFront(road.Main()));
    PressKey(VK_F5);
    EXPECT_TRUE(testsupport::WaitFor([&] { return reading.nProbes >= 10; }, "ten answers after the page met it"));
    reading.Stop();
    EXPECT_TRUE(testsupport::PathExists(strIndex)) << "an index within its bound is not set aside";
    EXPECT_EQ(0, reading.nUnanswered);
    printf("the largest memo index read: %ld answers asked every 100 ms, the longest took %.0f ms\n",
           (long)reading.nProbes, reading.dLongestMs);
    EXPECT_TRUE(road.Program().Running()) << "the program ended";
    EXPECT_NE(~0u, road.Close());
}
