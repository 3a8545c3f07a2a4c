#include "TestRun.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <stdio.h>
#include <string>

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

} // namespace

int RunTests(int& argc, char** argv)
{
    const std::string strReport = TakeReportPath();
    testing::InitGoogleTest(&argc, argv);
    int nResult = RUN_ALL_TESTS();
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
