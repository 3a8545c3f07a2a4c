// Closing the running program: the exit question (option 26211 is on by
// default), No keeps every page and writes nothing, Yes ends the process
// with code 0 even when the UI-state file cannot be written; settings that
// the program changed while it ran are on disk although the program ends
// without tearing down its windows.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "ProgramRun.h"
#include "support/PngWriter.h"
#include "support/WindowCapture.h"

using namespace programrun;

namespace {

std::vector<HWND> PageFramesOf(HWND hMain)
{
    HWND hClient = ChildOfClass(hMain, "MDIClient");
    return hClient != NULL ? ChildWindows(hClient) : std::vector<HWND>();
}

// The text of the question's static control.
std::string QuestionText(HWND hBox)
{
    for (HWND h : ChildWindows(hBox))
    {
        char szClass[32] = "";
        GetClassNameA(h, szClass, sizeof(szClass));
        if (lstrcmpiA(szClass, "Static") == 0 && !WindowText(h).empty())
            return WindowText(h);
    }
    return "";
}

} // namespace

TEST(ClosingRun, TheExitQuestionKeepsTheProgramOnNoAndEndsItOnYes)
{
    std::string strFolder = MakeClientFolder("closing");
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !PageFramesOf(hMain).empty(); }, "a page frame"));
    ASSERT_GE(server.Wait("login-ok", 1), 1);
    const std::string strProfile = strFolder + "Setting\\Torquelin.ini";
    const std::string strUiState = strFolder + "Setting\\Torqu.UIstate";

    // A setting changed while the program runs is stored at once: the
    // backward ex-rights mode.
    PostMessageA(hMain, WM_COMMAND, 29926, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return GetPrivateProfileIntA("system", "除权设置", 0, strProfile.c_str()) == 1;
    }, "the ex-rights mode in the profile"));

    // The question: "是否退出系统？" captioned "提示", No the default button.
    const size_t nFrames = PageFramesOf(hMain).size();
    PostMessageA(hMain, WM_CLOSE, 0, 0);
    HWND hBox = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hBox = FindExitQuestion(program.Id())) != NULL; },
                                     "the exit question"));
    EXPECT_EQ(WindowText(hBox), "提示");
    EXPECT_EQ(QuestionText(hBox), "是否退出系统？");
    ASSERT_NE(GetDlgItem(hBox, IDNO), (HWND)NULL);
    EXPECT_EQ(GetWindowLongA(GetDlgItem(hBox, IDNO), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON) << "No is the default";
    EXPECT_NE(GetDlgItem(hBox, IDYES), (HWND)NULL);
    // What a person sees: the question over the main window.
    RECT rc;
    GetWindowRect(hMain, &rc);
    HDC hScreen = GetDC(NULL);
    EXPECT_TRUE(testsupport::SaveDCAreaAsPng(hScreen, rc, testsupport::ModuleFolder() + "exit-question.png"));
    ReleaseDC(NULL, hScreen);

    // No: the program goes on with every page frame, nothing written.
    PostMessageA(hBox, WM_COMMAND, IDNO, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return FindExitQuestion(program.Id()) == NULL; },
                                     "the question to close"));
    // The main window answers again once the question is gone.
    DWORD_PTR dwLength = 0;
    EXPECT_NE(SendMessageTimeoutA(hMain, WM_GETTEXTLENGTH, 0, 0, SMTO_BLOCK, testsupport::WAIT_DEADLINE, &dwLength),
              0);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(PageFramesOf(hMain).size(), nFrames);
    EXPECT_FALSE(testsupport::PathExists(strUiState));

    // Yes with a read-only UI-state file: the program still ends with 0.
    testsupport::WriteWholeFile(strUiState, "old");
    SetFileAttributesA(strUiState.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(program.Close(hMain), 0u);
    EXPECT_EQ(testsupport::ReadWholeFile(strUiState), "old");
    SetFileAttributesA(strUiState.c_str(), FILE_ATTRIBUTE_NORMAL);
    // What the program changed is on disk.
    EXPECT_EQ(GetPrivateProfileIntA("system", "除权设置", 0, strProfile.c_str()), 1u);
}

TEST(ClosingRun, YesWritesTheUiStateFile)
{
    std::string strFolder = MakeClientFolder("closing-yes");
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !PageFramesOf(hMain).empty(); }, "a page frame"));
    const std::string strUiState = strFolder + "Setting\\Torqu.UIstate";
    EXPECT_FALSE(testsupport::PathExists(strUiState));
    EXPECT_EQ(program.Close(hMain), 0u);
    EXPECT_TRUE(testsupport::PathExists(strUiState));
}
