// The watch over a test program's tests (tests/support/HangWatch.h): a
// test that goes on past the limit is named on stderr, with its thread's
// calls and windows, and the program goes on as it was. The program is
// started again with a test that shows a box nobody closes (as a product's
// message box in the tests' thread hangs a test) and a limit of a second.
#include "support/HangWatch.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <stdlib.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char BOX_CAPTION[] = "HangWatchBox";
// Set in the environment of the program started again: the test below is
// registered there only.
const char HANG_SWITCH[] = "TORQU_HANG_ON_PURPOSE";

// The call that hangs, in a function of its own whose place the report
// must show among its thread's calls.
__attribute__((noinline)) int ShowABoxNobodyCloses()
{
    // Kept after the call: the call returns here (no jump to the box in
    // place of a call).
    volatile int nAnswer = MessageBoxA(NULL, "a box nobody closes", BOX_CAPTION, MB_OK);
    return nAnswer;
}

class HungOnPurpose : public ::testing::Test
{
public:
    void TestBody() override { EXPECT_EQ(IDOK, ShowABoxNobodyCloses()); }
};

const bool s_bRegistered = [] {
    if (getenv(HANG_SWITCH) != NULL)
        ::testing::RegisterTest("HungOnPurpose", "ShowsABoxNobodyCloses", nullptr, nullptr, __FILE__, __LINE__,
                                []() -> ::testing::Test* { return new HungOnPurpose; });
    return true;
}();

struct FindBox
{
    DWORD dwProcess;
    HWND hBox;
};

BOOL CALLBACK FindBoxOf(HWND hWnd, LPARAM lParam)
{
    FindBox* pFind = (FindBox*)lParam;
    DWORD dwProcess = 0;
    GetWindowThreadProcessId(hWnd, &dwProcess);
    char szCaption[64] = "";
    GetWindowTextA(hWnd, szCaption, sizeof(szCaption));
    if (dwProcess == pFind->dwProcess && strcmp(szCaption, BOX_CAPTION) == 0 && IsWindowVisible(hWnd))
    {
        pFind->hBox = hWnd;
        return FALSE;
    }
    return TRUE;
}

std::vector<std::string> Lines(const std::string& strText)
{
    std::vector<std::string> lines;
    std::istringstream in(strText);
    for (std::string line; std::getline(in, line);)
        lines.push_back(!line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
    return lines;
}

bool StartsWith(const std::string& s, const std::string& strStart)
{
    return s.compare(0, strStart.size(), strStart) == 0;
}

} // namespace

TEST(HangWatch, LimitFromTheEnvironment)
{
    const struct
    {
        const char* pszValue;   // NULL: not set
        DWORD dwSeconds;
    } cases[] = {{NULL, testsupport::HANG_LIMIT_SECONDS}, {"0", 0}, {"1", 1}, {"250", 250},
                 {"", testsupport::HANG_LIMIT_SECONDS}, {"12s", testsupport::HANG_LIMIT_SECONDS},
                 {"-5", testsupport::HANG_LIMIT_SECONDS}, {"99999999999", testsupport::HANG_LIMIT_SECONDS}};
    char szSaved[64] = "";
    const bool bWasSet = GetEnvironmentVariableA("TORQU_TEST_HANG_SECONDS", szSaved, sizeof(szSaved)) > 0;
    for (const auto& c : cases)
    {
        SetEnvironmentVariableA("TORQU_TEST_HANG_SECONDS", c.pszValue);
        EXPECT_EQ(c.dwSeconds, testsupport::HangLimitSeconds()) << (c.pszValue != NULL ? c.pszValue : "(not set)");
    }
    SetEnvironmentVariableA("TORQU_TEST_HANG_SECONDS", bWasSet ? szSaved : NULL);
}

TEST(HangWatch, NamesAHungTestWithItsCallsAndWindowsAndLetsItGoOn)
{
    const std::string strFolder = testsupport::MakeTempFolder("hangwatch");
    const std::string strOutput = strFolder + "\\output.txt";
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
    HANDLE hOutput = CreateFileA(strOutput.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hOutput);
    char szExe[MAX_PATH] = "";
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    std::string strCommand = std::string("\"") + szExe + "\" --gtest_brief=1 --gtest_filter=HungOnPurpose.*";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = hOutput;
    si.hStdError = hOutput;
    PROCESS_INFORMATION pi = {};
    SetEnvironmentVariableA(HANG_SWITCH, "1");
    SetEnvironmentVariableA("TORQU_TEST_HANG_SECONDS", "1");
    const BOOL bStarted = CreateProcessA(NULL, &strCommand[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi);
    SetEnvironmentVariableA(HANG_SWITCH, NULL);
    SetEnvironmentVariableA("TORQU_TEST_HANG_SECONDS", NULL);
    CloseHandle(hOutput);
    ASSERT_TRUE(bStarted) << GetLastError();

    // The report ends with its note on the places.
    std::string strReport;
    const ::testing::AssertionResult reported = testsupport::WaitFor(
        [&] {
            strReport = testsupport::ReadWholeFile(strOutput);
            return strReport.find("(places are module+offset") != std::string::npos;
        },
        "the report of the hung test");
    // The box closed: the test ends, and passes.
    FindBox find = {pi.dwProcessId, NULL};
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            EnumWindows(FindBoxOf, (LPARAM)&find);
            return find.hBox != NULL;
        },
        "the box of the hung test"));
    if (find.hBox != NULL)
        PostMessageA(find.hBox, WM_COMMAND, IDOK, 0);
    const ::testing::AssertionResult ended = testsupport::WaitForEnd(pi.hProcess, "the program with the hung test");
    if (!ended)
        TerminateProcess(pi.hProcess, 1);
    DWORD dwExit = ~0u;
    GetExitCodeProcess(pi.hProcess, &dwExit);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    ASSERT_TRUE(reported) << testsupport::ReadWholeFile(strOutput);
    EXPECT_TRUE(ended);
    EXPECT_EQ(0u, dwExit) << "the watch only reports; the test passed once its box was closed\n" << strReport;

    // The test's name and the limit first; then the tests' thread, where it
    // is and the calls it came through, the function that showed the box
    // among them; then the box among its windows.
    const std::vector<std::string> lines = Lines(strReport);
    size_t nFirst = 0;
    while (nFirst < lines.size() && !StartsWith(lines[nFirst], "test program: "))
        nFirst++;
    ASSERT_LT(nFirst, lines.size()) << strReport;
    EXPECT_TRUE(StartsWith(lines[nFirst], "test program: HungOnPurpose.ShowsABoxNobodyCloses has gone on for "))
        << lines[nFirst];
    EXPECT_NE(std::string::npos, lines[nFirst].find(", past the limit of 1 s (TORQU_TEST_HANG_SECONDS), at "))
        << lines[nFirst];
    EXPECT_NE(std::string::npos, lines[nFirst].find(" UTC")) << lines[nFirst];
    size_t nThread = nFirst + 1;
    while (nThread < lines.size() && lines[nThread].find(" (the tests' thread): ") == std::string::npos)
        nThread++;
    ASSERT_LT(nThread, lines.size()) << strReport;
    const std::string& thread = lines[nThread];
    EXPECT_TRUE(StartsWith(thread, "  thread ")) << thread;
    EXPECT_NE(std::string::npos, thread.find("): at ")) << thread;
    EXPECT_NE(std::string::npos, thread.find("; called from ")) << thread;
    EXPECT_NE(std::string::npos, thread.find("user32.dll+")) << thread;
    // The return address in ShowABoxNobodyCloses: its offset in the module
    // is this program's too.
    const char* pszModule = strrchr(szExe, '\\') != NULL ? strrchr(szExe, '\\') + 1 : szExe;
    const ULONG_PTR function = (ULONG_PTR)(void*)&ShowABoxNobodyCloses - (ULONG_PTR)GetModuleHandleA(NULL);
    bool bInFunction = false;
    const std::string strPrefix = std::string(pszModule) + "+0x";
    for (size_t nAt = thread.find(strPrefix); nAt != std::string::npos; nAt = thread.find(strPrefix, nAt + 1))
    {
        const ULONG_PTR offset = (ULONG_PTR)strtoull(thread.c_str() + nAt + strPrefix.size(), NULL, 16);
        bInFunction = bInFunction || (offset > function && offset < function + 0x80);
    }
    EXPECT_TRUE(bInFunction) << "a return address in ShowABoxNobodyCloses (" << pszModule << "+0x" << std::hex
                             << function << ") among " << thread;
    ASSERT_LT(nThread + 1, lines.size()) << strReport;
    EXPECT_TRUE(StartsWith(lines[nThread + 1], "    its windows: "));
    EXPECT_NE(std::string::npos, lines[nThread + 1].find("#32770 \"HangWatchBox\" (shown)")) << lines[nThread + 1];
    testsupport::RemoveFolderTree(strFolder);
}
