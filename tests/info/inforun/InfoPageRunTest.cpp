// The information page in the running program, from the test quote server:
// the security's page, then "10" typed into it (the keyboard wizard's
// entry for the company-data page) opens the information page of
// 模拟股份001, which asks for its titles (0x0502 under the provider's F10
// key) and for the first title's text (0x0503), lists the titles along the
// top and shows the text in yellow on black. A picture is written beside
// the test.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "pages/program/ProgramWaits.h"
#include "support/PngWriter.h"
#include <string>
#include <vector>

using namespace programrun;
using namespace programwindows;

namespace {

const DWORD INFO_TEXT = 0xFFFF00;    // "资讯前景颜色": yellow
const DWORD INFO_BACK = 0x000000;    // "资讯背景颜色": black
const int TEXT_PANE_ID = 256;

int CopyClientFiles(const std::string& strFolder, const char* pszSub, const char* pszPattern)
{
    const std::string strFrom = testsupport::ModuleFolder() + pszSub + "\\";
    const std::string strTo = strFolder + pszSub + "\\";
    CreateDirectoryA(strTo.c_str(), NULL);
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((strFrom + pszPattern).c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    int nCopied = 0;
    do
    {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            CopyFileA((strFrom + data.cFileName).c_str(), (strTo + data.cFileName).c_str(), FALSE))
            ++nCopied;
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return nCopied;
}

// The information requests of a type the server logged, with their notes.
std::vector<std::string> InfoRequests(linktest::QuoteServer& server, unsigned nType)
{
    std::vector<std::string> notes;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        if (line.strEvent == "info" && line.nType == nType)
            notes.push_back(line.strNote);
    return notes;
}

struct PaneSearch
{
    HWND hPane = NULL;
};

BOOL CALLBACK FindTextPane(HWND hWnd, LPARAM lParam)
{
    char szClass[64] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (GetDlgCtrlID(hWnd) == TEXT_PANE_ID && lstrcmpiA(szClass, "RichEdit20A") == 0 && IsWindowVisible(hWnd))
    {
        ((PaneSearch*)lParam)->hPane = hWnd;
        return FALSE;
    }
    return TRUE;
}

std::string PaneText(HWND hPane)
{
    std::vector<char> buffer(8192, 0);
    SendMessageTimeoutA(hPane, WM_GETTEXT, buffer.size() - 1, (LPARAM)buffer.data(), SMTO_BLOCK,
                        testsupport::WAIT_DEADLINE, NULL);
    return buffer.data();
}

} // namespace

TEST(InfoPageRun, TheInformationPageOfASecurityListsItsTitlesAndShowsAText)
{
    std::string strFolder = MakeClientFolder("info-page-run");
    ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "ZizeDav.dll").c_str(), (strFolder + "ZizeDav.dll").c_str(),
                          FALSE));
    ASSERT_GT(CopyClientFiles(strFolder, "SelfDir", "*"), 0) << "the build installs the named pages beside the test";
    ASSERT_EQ(4, CopyClientFiles(strFolder, "Setting", "*Templ.cfg*")) << "and the default schemes";
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    // The login carries the information provider, from which the program
    // writes infopath.ini.
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n[资讯路径-模拟资讯]\\n"
                   "上证F10资讯路径=/f10/$jys/$code/index;/f10/$jys/$code/%s;html\\n");
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ShowWindow(hMain, SW_RESTORE);
    SetWindowPos(hMain, NULL, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_GE(server.Wait("login-ok", 1), 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !PageFrames(hMain).empty(); }, "a page frame"));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        for (const auto& part : server.Parts("default"))
            if (part[2] == "0201")
                return true;
        return false;
    }, "the quote board's 0x0201"));
    ASSERT_TRUE(ChooseInWizard(program.Id(), PageFrames(hMain)[0], "990001", "990001"));
    // The security's page: the top page frame no longer shows the board
    // (the board's frame is the top one until the page has come).
    HWND hFrame = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hFrame = NULL;
        for (HWND h : PageFrames(hMain))
            if (IsWindowVisible(h) && hFrame == NULL)
                hFrame = h;
        const HWND hTable = programwaits::FindReportTable(hMain);
        return hFrame != NULL && LargestChild(hFrame) != NULL && (hTable == NULL || !IsChild(hFrame, hTable));
    }, "the security's page"));

    // "10" and Enter: the information page of the security.
    ASSERT_TRUE(ChooseInWizard(program.Id(), LargestChild(hFrame), "10", ""));
    ASSERT_TRUE(testsupport::WaitFor([&] { return !InfoRequests(server, 0x0502).empty(); }, "the titles' request"));
    EXPECT_EQ("1101.990001 %sF10资讯路径; ; ;infopath.ini", InfoRequests(server, 0x0502)[0]);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !InfoRequests(server, 0x0503).empty(); }, "the first text's request"));

    PaneSearch search;
    std::string strText;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        search.hPane = NULL;
        EnumChildWindows(hMain, FindTextPane, (LPARAM)&search);
        strText = search.hPane != NULL ? PaneText(search.hPane) : "";
        return strText.find("模拟股份001（990001）第1条资讯") != std::string::npos;
    }, "the first title's text in the text pane")) << strText;

    // Yellow text on black, and the title bar above the pane.
    HWND hView = GetParent(search.hPane);
    Shot shot;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        shot = Capture(search.hPane);
        return shot.Count(INFO_TEXT) > 50 && shot.Count(INFO_BACK) > shot.nWidth * shot.nHeight / 2;
    }, "yellow text on black"));
    RECT rcPane, rcView;
    GetWindowRect(search.hPane, &rcPane);
    GetWindowRect(hView, &rcView);
    EXPECT_GT(rcPane.top, rcView.top) << "the title bar takes the top";
    const Shot page = Capture(hView);
    if (!page.pixels.empty())
        testsupport::WritePng(strFolder + "information-page.png", page.pixels.data(), page.nWidth, page.nHeight,
                              page.nWidth * 4);
    EXPECT_EQ(program.Close(hMain), 0u);
}
