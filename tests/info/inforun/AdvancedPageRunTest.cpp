// The advanced information page in the running program, from the test quote
// server: named as the start page of a fresh client folder (no market tables
// yet) with the remembered security 990001, the first login completes (the
// after-login work sends the link's start-up batch, which brings the market
// tables); the page opens in its own frame of four panes and the 走势 pane
// asks the server for 990001's intraday trend (0x0301) and draws its line.
// Pictures are written beside the test.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/PngWriter.h"
#include <string>
#include <vector>

using namespace programrun;
using namespace programwindows;

namespace {

const DWORD TREND_LINE = 0xFFFFFF;   // the trend's price line: white
const int PANE_FIRST = 0xE900;       // AFX_IDW_PANE_FIRST

int CopyFolderFiles(const std::string& strFolder, const char* pszSub, const char* pszPattern)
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

int CountPartsOfType(linktest::QuoteServer& server, unsigned nType)
{
    int n = 0;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        n += line.strEvent == "part" && line.nType == nType ? 1 : 0;
    return n;
}

int CountParts(linktest::QuoteServer& server, unsigned nType, const std::string& strNote)
{
    int n = 0;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        n += line.strEvent == "part" && line.nType == nType && line.strNote == strNote ? 1 : 0;
    return n;
}

// The visible child of a window with that id (splitter panes carry their
// row and column in it), or null.
HWND ChildWithId(HWND hParent, int nId)
{
    for (HWND h = GetWindow(hParent, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
        if (GetDlgCtrlID(h) == nId && IsWindowVisible(h))
            return h;
    return NULL;
}

} // namespace

TEST(InfoPageRun, TheAdvancedInformationPageDrawsTheTrendOfItsSecurity)
{
    std::string strFolder = MakeClientFolder("info-advanced-run");
    ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "ZizeDav.dll").c_str(), (strFolder + "ZizeDav.dll").c_str(),
                          FALSE));
    ASSERT_GT(CopyFolderFiles(strFolder, "SelfDir", "*"), 0);
    ASSERT_EQ(4, CopyFolderFiles(strFolder, "Setting", "*Templ.cfg*"));
    const std::string strProfile = strFolder + "Setting\\Torquelin.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("页面", "缺省页面", "高级资讯", strProfile.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("UserData", "LastCode", "990001", strProfile.c_str()));
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    // Accepted logins carry the site's settings text, as every site of the
    // test market does.
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ShowWindow(hMain, SW_RESTORE);
    SetWindowPos(hMain, NULL, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_GE(server.Wait("login-ok", 1), 1);
    // The login completes: the start packet of the start-up batch and the
    // market list reach the server.
    EXPECT_TRUE(testsupport::WaitFor([&] { return CountPartsOfType(server, 0x0103) > 0; }, "the start-up batch"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return CountPartsOfType(server, 0x0101) > 0; }, "the market list"));
    // The window tree: the page frame, its outer splitter, the left column's
    // splitter, its lower row: the pane; the pane's largest child: 走势.
    HWND hFrame = NULL, hTrend = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        for (HWND h : PageFrames(hMain))
        {
            HWND hOuter = ChildWithId(h, PANE_FIRST);
            HWND hLeft = hOuter != NULL ? ChildWithId(hOuter, PANE_FIRST) : NULL;
            HWND hRight = hOuter != NULL ? ChildWithId(hOuter, PANE_FIRST + 1) : NULL;
            HWND hPane2 = hLeft != NULL ? ChildWithId(hLeft, PANE_FIRST + 16) : NULL;
            if (hRight != NULL && hPane2 != NULL)
            {
                hFrame = h;
                hTrend = LargestChild(hPane2);
                return hTrend != NULL;
            }
        }
        return false;
    }, "the page's four panes"));
    // The 走势 pane asks for the page's security's trend.
    EXPECT_TRUE(testsupport::WaitFor([&] { return CountParts(server, 0x0301, "1101.990001") > 0; },
                                     "990001's trend asked for"))
        << [&] {
               std::string strAll;
               for (const linktest::QuoteServer::LogLine& line : server.Log())
                   if (line.strEvent == "part")
                       strAll += std::to_string(line.nType) + ":" + line.strNote + " ";
               return strAll;
           }();
    {
        const Shot main = Capture(hMain);
        if (!main.pixels.empty())
            testsupport::WritePng(strFolder + "main.png", main.pixels.data(), main.nWidth, main.nHeight,
                                  main.nWidth * 4);
    }
    RECT rcTrend;
    GetWindowRect(hTrend, &rcTrend);
    EXPECT_GT(rcTrend.bottom - rcTrend.top, 100);
    // The trend line between the price scale and the percent scale.
    Shot shot;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        shot = Capture(hTrend);
        return shot.nWidth > 120 && shot.CountIn(TREND_LINE, shot.nWidth * 40 / 100, shot.nWidth * 62 / 100) > 40;
    }, "the trend line drawn")) << "white pixels in the plot: "
                                << shot.CountIn(TREND_LINE, shot.nWidth * 40 / 100, shot.nWidth * 62 / 100);
    const Shot page = Capture(hFrame);
    if (!page.pixels.empty())
        testsupport::WritePng(strFolder + "advanced-information-page.png", page.pixels.data(), page.nWidth,
                              page.nHeight, page.nWidth * 4);
    EXPECT_EQ(program.Close(hMain), 0u);
}
