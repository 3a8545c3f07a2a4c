// The main menu page's technical-analysis entries in the running program:
// 主菜单 opens, Down three times and Enter go into ４．技术分析, Enter on
// ５分钟 brings the stock dialog, a security chosen there through the
// keyboard wizard switches the quote page, and that page asks the test
// quote server for five-minute bars (0x0402 with data kind 0x30 and
// multiplier 1), not for one-minute bars (0xC0).
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/PngWriter.h"
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

using namespace programrun;
using namespace programwindows;

namespace {

// The requests 0x0402 the server saw and the newest one's multiplier and
// data kind; false before the first.
bool NewestKLineRequest(linktest::QuoteServer& server, int& nRequests, int& nMultiplier, int& nKind)
{
    std::stringstream line(server.Command("KLINELAST"));
    std::string strWord, strHex;
    nRequests = 0;
    line >> strWord >> nRequests >> strHex;
    if (strHex.size() < 64)
        return false;
    auto word = [&](size_t nOffset) {
        return (int)strtol(strHex.substr(2 * nOffset, 2).c_str(), NULL, 16) |
               (int)strtol(strHex.substr(2 * nOffset + 2, 2).c_str(), NULL, 16) << 8;
    };
    nMultiplier = word(20);
    nKind = word(30);
    return true;
}

struct TitledSearch
{
    DWORD dwProcessId;
    const char* pszTitle;
    HWND hWnd;
};

BOOL CALLBACK FindTitled(HWND hWnd, LPARAM lParam)
{
    TitledSearch* pSearch = (TitledSearch*)lParam;
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (dwProcessId != pSearch->dwProcessId || !IsWindowVisible(hWnd) || strcmp(szClass, "#32770") != 0 ||
        WindowText(hWnd) != pSearch->pszTitle)
        return TRUE;
    pSearch->hWnd = hWnd;
    return FALSE;
}

// A visible dialog of the process with the title, or NULL.
HWND FindDialog(DWORD dwProcessId, const char* pszTitle)
{
    TitledSearch search = {dwProcessId, pszTitle, NULL};
    EnumWindows(FindTitled, (LPARAM)&search);
    return search.hWnd;
}

HWND ActiveFrame(HWND hMain)
{
    HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
    return hClient != NULL ? (HWND)SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0) : NULL;
}

} // namespace

TEST(MenuPeriodLive, FiveMinutesOfTheMenuPageShowFiveMinuteBars)
{
    std::string strFolder = MakeClientFolder("menu-period-live");
    ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "ZizeDav.dll").c_str(), (strFolder + "ZizeDav.dll").c_str(),
                          FALSE));
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    EXPECT_GE(server.Wait("login-ok", 1), 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !PageFrames(hMain).empty(); }, "a page frame"));
    testsupport::WaitFor([&] {
        for (const auto& part : server.Parts("default"))
            if (part[2] == "0201")
                return true;
        return false;
    }, "the quote board's 0x0201");

    // 主菜单 in a frame of its own.
    HWND hBoardFrame = ActiveFrame(hMain);
    PostMessageA(hMain, WM_COMMAND, 30121, 0);
    HWND hMenuFrame = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hMenuFrame = ActiveFrame(hMain);
        return hMenuFrame != NULL && hMenuFrame != hBoardFrame;
    }, "the menu page"));
    HWND hMenuView = LargestChild(hMenuFrame);
    ASSERT_NE(hMenuView, (HWND)NULL);

    // ４．技术分析, then ５分钟: the stock dialog.
    for (int i = 0; i < 3; i++)
        PostMessageA(hMenuView, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageA(hMenuView, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(hMenuView, WM_KEYDOWN, VK_RETURN, 1);
    HWND hDialog = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hDialog = FindDialog(program.Id(), "选择股票")) != NULL; },
                                     "the stock dialog"));
    int nRequests = 0, nMultiplier = 0, nKind = 0;
    NewestKLineRequest(server, nRequests, nMultiplier, nKind);
    EXPECT_EQ(0, nRequests) << "no K-line page asked before the choice";

    // 990001 chosen in the dialog through the keyboard wizard.
    ASSERT_TRUE(ChooseInWizard(program.Id(), hDialog, "990001", "990001"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return NewestKLineRequest(server, nRequests, nMultiplier, nKind); },
                                     "the K-line page's 0x0402"))
        << server.Command("PARTS default");
    EXPECT_EQ(1, nMultiplier);
    EXPECT_EQ(0x30, nKind) << "five-minute bars (0xC0 would be one-minute bars)";
    EXPECT_TRUE(testsupport::WaitFor([&] { return FindDialog(program.Id(), "选择股票") == NULL; },
                                     "the dialog closed"));
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
