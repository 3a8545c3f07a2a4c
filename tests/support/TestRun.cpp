#include "TestRun.h"
#include "HangWatch.h"
#include "HeldInput.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <stdio.h>
#include <string>
#include <vector>

namespace testsupport {

namespace {

// The report's file, taken out of the environment so that the programs a
// test starts (copies of this one among them) do not write it.
std::string TakeReportPath()
{
    char szPath[MAX_PATH] = "";
    const DWORD nLength = GetEnvironmentVariableA("TORQU_TEST_REPORT", szPath, sizeof(szPath));
    SetEnvironmentVariableA("TORQU_TEST_REPORT", NULL);
    return nLength > 0 && nLength < sizeof(szPath) ? szPath : "";
}

std::vector<std::string>& QuitsLeft()
{
    static std::vector<std::string> s_tests;
    return s_tests;
}

class QuitLeftListener : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo& info) override
    {
        MSG msg;
        if (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
            QuitsLeft().push_back(std::string(info.test_suite_name()) + "." + info.name());
    }
    // After the suite's own tear-down.
    void OnTestSuiteEnd(const testing::TestSuite& suite) override
    {
        MSG msg;
        if (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
            QuitsLeft().push_back(std::string(suite.name()) + " (its tear-down)");
    }
};

class QuitLeftEnvironment : public testing::Environment
{
    void TearDown() override
    {
        for (const std::string& strTest : QuitsLeft())
            ADD_FAILURE() << strTest << " left a quit message in the thread's queue";
    }
};

// What the input drivers still hold when a test ends (it failed between a
// press and its release, or left a key down) is released, so that no key or
// button stays down for the next test on the group's display.
class HeldInputListener : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo& info) override
    {
        const std::string strReleased = DriversHold().ReleaseAll();
        if (!strReleased.empty())
            printf("%s.%s ended with input held: released %s\n", info.test_suite_name(), info.name(),
                   strReleased.c_str());
    }
};

} // namespace

void FailTestsThatLeaveAQuit()
{
    testing::UnitTest::GetInstance()->listeners().Append(new QuitLeftListener);
    testing::AddGlobalTestEnvironment(new QuitLeftEnvironment);
}

int RunTests(int& argc, char** argv)
{
    const std::string strReport = TakeReportPath();
    // What the tests say goes out as it is written (the runtime buffers a
    // pipe whole, line buffering included): a program ended on its time
    // limit leaves what it had said, the test it hung in, in CTest's output.
    setvbuf(stdout, NULL, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new HeldInputListener);
    StartHangWatch();
    int nResult = RUN_ALL_TESTS();
    StopHangWatch();
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    const int nRan = unit.test_to_run_count() - unit.skipped_test_count();
    if (nRan <= 0)
    {
        fprintf(stderr, "test program: no test ran\n");
        nResult = 1;
    }
    fflush(stdout);
    fflush(stderr);
    if (!strReport.empty())
    {
        if (FILE* pFile = fopen(strReport.c_str(), "w"))
        {
            fprintf(pFile, "%d\n", nRan);
            fclose(pFile);
        }
    }
    return nResult;
}

} // namespace testsupport
