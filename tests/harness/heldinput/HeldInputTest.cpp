// Keys held by input that a test sends go up whatever way the test ends
// (tests/support/HeldInput.h): a key held by a HeldKey goes up when the
// holder leaves its scope through an exception, and a key pressed through
// an input driver goes up at the end of a test that fails while it is held
// (the program started again with a test that fails on purpose; the group's
// display is shared with it).
#include "support/HeldInput.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "uilib/UxTestInput.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <stdexcept>
#include <stdlib.h>
#include <string>

namespace {

// Set in the environment of the program started again: the test below is
// registered there only.
const char FAIL_SWITCH[] = "TORQU_FAIL_WITH_CTRL_HELD";

class FailsWithCtrlHeld : public ::testing::Test
{
public:
    void TestBody() override
    {
        UxInput::SendKey(VK_CONTROL, false);
        ASSERT_LT(::GetAsyncKeyState(VK_CONTROL), 0) << "Ctrl pressed";
        FAIL() << "fails on purpose with Ctrl held";
    }
};

const bool s_bRegistered = [] {
    if (getenv(FAIL_SWITCH) != NULL)
        ::testing::RegisterTest("FailsOnPurpose", "WithCtrlHeld", nullptr, nullptr, __FILE__, __LINE__,
                                []() -> ::testing::Test* { return new FailsWithCtrlHeld; });
    return true;
}();

bool CtrlDown()
{
    return ::GetAsyncKeyState(VK_CONTROL) < 0;
}

} // namespace

TEST(HeldInput, CtrlHeldByAFailingTestOrALeftScopeIsUpAfter)
{
    ASSERT_FALSE(CtrlDown()) << "Ctrl held before the test";

    // A holder left through an exception.
    bool bHeldInside = false;
    try
    {
        testsupport::HeldKey ctrl(VK_CONTROL);
        bHeldInside = CtrlDown();
        throw std::runtime_error("left on purpose");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_TRUE(bHeldInside);
    EXPECT_FALSE(CtrlDown()) << "the holder left its scope with Ctrl held";

    // A test that fails with Ctrl pressed through the library's input driver.
    const std::string strFolder = testsupport::MakeTempFolder("heldinput");
    const std::string strOutput = strFolder + "\\output.txt";
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
    HANDLE hOutput = ::CreateFileA(strOutput.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hOutput);
    char szExe[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
    std::string strCommand = std::string("\"") + szExe + "\" --gtest_brief=1 --gtest_filter=FailsOnPurpose.*";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = hOutput;
    si.hStdError = hOutput;
    PROCESS_INFORMATION pi = {};
    ::SetEnvironmentVariableA(FAIL_SWITCH, "1");
    const BOOL bStarted = ::CreateProcessA(NULL, &strCommand[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi);
    ::SetEnvironmentVariableA(FAIL_SWITCH, NULL);
    ::CloseHandle(hOutput);
    ASSERT_TRUE(bStarted) << ::GetLastError();
    const ::testing::AssertionResult ended = testsupport::WaitForEnd(pi.hProcess, "the program with the failing test");
    if (!ended)
        ::TerminateProcess(pi.hProcess, 1);
    DWORD dwExit = 0;
    ::GetExitCodeProcess(pi.hProcess, &dwExit);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    const bool bCtrlLeftDown = CtrlDown();
    if (bCtrlLeftDown)
    {
        // Nothing stays down for the tests after this one.
        INPUT up = {};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = VK_CONTROL;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(1, &up, sizeof(up));
    }
    const std::string strReport = testsupport::ReadWholeFile(strOutput);
    ASSERT_TRUE(ended) << strReport;
    EXPECT_NE(0u, dwExit) << strReport;
    EXPECT_NE(std::string::npos, strReport.find("fails on purpose with Ctrl held")) << strReport;
    EXPECT_NE(std::string::npos,
              strReport.find("FailsOnPurpose.WithCtrlHeld ended with input held: released key 17"))
        << strReport;
    EXPECT_FALSE(bCtrlLeftDown) << "the failing test left Ctrl down\n" << strReport;
}
