// The keyboard wizard in the running program: a digit typed into the page
// opens ZizeDav.dll's popup with that digit, the popup lists the test
// server's securities by code, Ctrl+Enter on one keeps it in the page, and
// Enter opens that security's page.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "pages/program/ProgramWaits.h"
#include "support/Waits.h"

using namespace programrun;
using namespace programwaits;

namespace {

HWND WizardPopup(DWORD dwProcessId)
{
    HWND hPopup = NULL;
    while ((hPopup = FindWindowExA(NULL, hPopup, "ZizeDavWizard", NULL)) != NULL)
    {
        DWORD dwPid = 0;
        GetWindowThreadProcessId(hPopup, &dwPid);
        if (dwPid == dwProcessId)
            return hPopup;
    }
    return NULL;
}

std::string TextOf(HWND hWnd)
{
    char szText[256] = "";
    SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(szText), (LPARAM)szText, SMTO_BLOCK, testsupport::WAIT_DEADLINE,
                        NULL);
    return szText;
}

// Ctrl+Enter as the user types it: real key events to the foreground
// window, which must be the popup.
void PressCtrlEnter()
{
    INPUT inputs[4] = {};
    const WORD keys[4] = {VK_CONTROL, VK_RETURN, VK_RETURN, VK_CONTROL};
    for (int i = 0; i < 4; i++)
    {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, inputs, sizeof(INPUT));
}

} // namespace

TEST(WizardProgram, ADigitOpensTheWizardAndACodeOpensItsPage)
{
    std::string strFolder = MakeClientFolder("wizard-road");
    ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "ZizeDav.dll").c_str(), (strFolder + "ZizeDav.dll").c_str(),
                          FALSE));
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    // A login answer with a settings text sends the start-up batch, whose
    // market list fills the wizard.
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    EXPECT_GE(server.Wait("login-ok", 1), 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !PageFrames(hMain).empty(); }, "a page frame"));
    HWND hPage = PageFrames(hMain)[0];

    // '+' never opens it; '6' does, with "6" in its edit.
    PostMessageA(hPage, WM_CHAR, '+', 1);
    HWND hPopup = NULL;
    EXPECT_FALSE(testsupport::WaitFor([&] {
        return (hPopup = WizardPopup(program.Id())) != NULL && IsWindowVisible(hPopup);
    }, "the wizard on '+'", 500));
    PostMessageA(hPage, WM_CHAR, '6', 1);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return (hPopup = WizardPopup(program.Id())) != NULL && IsWindowVisible(hPopup);
    }, "the wizard on '6'"));
    HWND hEdit = GetDlgItem(hPopup, 100);
    HWND hList = GetDlgItem(hPopup, 101);
    EXPECT_EQ("6", TextOf(hEdit));
    PostMessageA(hEdit, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !IsWindowVisible(hPopup); }, "the wizard to close on Escape"));

    // The server's markets reach the wizard once they are initialised: '9'
    // opens it (typed once), and its list is asked for "990001" until they
    // have (six digits list only securities; the list's texts do not cross
    // the process boundary as they are): one matches.
    auto chooseTheSecurity = [&]() -> testing::AssertionResult {
        PostMessageA(hPage, WM_CHAR, '9', 1);
        const testing::AssertionResult opened = testsupport::WaitFor(
            [&] { return IsWindowVisible(hPopup) && TextOf(hEdit) == "9"; }, "the wizard on '9'");
        if (!opened)
            return opened;
        return testsupport::WaitFor([&] {
            SendMessageA(hEdit, WM_SETTEXT, 0, (LPARAM) "990001");
            SendMessageA(hPopup, WM_COMMAND, MAKEWPARAM(100, EN_CHANGE), (LPARAM)hEdit);
            if (SendMessageA(hList, LB_GETCOUNT, 0, 0) != 1 || TextOf(hEdit) != "990001")
                return false;
            SendMessageA(hList, LB_SETCURSEL, 0, 0);
            return true;
        }, "the server's securities in the wizard");
    };
    ASSERT_TRUE(chooseTheSecurity());
    size_t nFramesBefore = PageFrames(hMain).size();

    // Ctrl+Enter, pressed for real, keeps the security in this page: no
    // page frame of its own opens.
    if (GetForegroundWindow() != hPopup)
        SetForegroundWindow(hPopup);
    ASSERT_TRUE(testsupport::WaitFor([&] { return GetForegroundWindow() == hPopup; }, "the wizard in front"));
    PressCtrlEnter();
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsWindowVisible(hPopup); }, "the wizard to close on Ctrl+Enter"));
    // A page of its own would open within the time Enter alone takes below.
    EXPECT_FALSE(testsupport::WaitFor([&] { return PageFrames(hMain).size() != nFramesBefore; },
                                      "a page frame of its own", 10000))
        << "Ctrl+Enter stays in the page";
    ASSERT_TRUE(program.Running());

    // Enter alone opens the security's page.
    ASSERT_TRUE(chooseTheSecurity());
    PostMessageA(hEdit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsWindowVisible(hPopup); }, "the wizard to close on Enter"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return PageFrames(hMain).size() > nFramesBefore; },
                                     "the security's page in a frame of its own"));
    EXPECT_TRUE(program.Running());

    EXPECT_EQ(program.Close(hMain), 0u);
}
