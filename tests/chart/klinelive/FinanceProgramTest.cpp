// 财务图示 in the running program: with a share chosen, the menu command
// 30648 (Ctrl+F5) opens the finance graphics page, which asks the test
// quote server for the share's 0x0802 finance history and paints three
// charts with their title bands and bars in the list's first colours; End
// shows the last item (长期负债, its own colour) over two empty charts.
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

const DWORD TREND_PRICE = 0xFFFFFF;
const DWORD TITLE_BAND = 0x800000;       // COLORREF 0x000080
// The side faces of the bars, in the colours of list positions 0, 1, 2
// and 18 (COLORREF 0x008000, 0xD46E3A, 0x00C0C0, 0x808000).
const DWORD BAR_FIRST = 0x008000;
const DWORD BAR_SECOND = 0x3A6ED4;
const DWORD BAR_THIRD = 0xC0C000;
const DWORD BAR_LAST = 0x008080;

// Rows of the picture that are title band across most of the width.
int TitleBandRows(const Shot& shot)
{
    int nRows = 0;
    for (int y = 0; y < shot.nHeight; y++)
    {
        int n = 0;
        for (int x = 0; x < shot.nWidth; x++)
            n += shot.At(x, y) == TITLE_BAND ? 1 : 0;
        nRows += n > shot.nWidth / 2 ? 1 : 0;
    }
    return nRows;
}

void SavePicture(const Shot& shot, const std::string& strPath)
{
    if (!shot.pixels.empty())
        testsupport::WritePng(strPath, shot.pixels.data(), shot.nWidth, shot.nHeight, shot.nWidth * 4);
}

} // namespace

TEST(FinanceLive, TheFinanceCommandShowsTheSharesFinanceHistoryFromTheServer)
{
    std::string strFolder = MakeClientFolder("finance-live");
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
    ShowWindow(hMain, SW_RESTORE);
    SetWindowPos(hMain, NULL, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_GE(server.Wait("login-ok", 1, 30000), 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !PageFrames(hMain).empty(); }, "a page frame"));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        for (const auto& part : server.Parts("default"))
            if (part[2] == "0201")
                return true;
        return false;
    }, "the quote board's 0x0201"));
    ASSERT_TRUE(ChooseInWizard(program.Id(), PageFrames(hMain)[0], "990001", "990001"));
    ASSERT_TRUE(testsupport::WaitFor([&] {
        for (HWND h : PageFrames(hMain))
            if (IsWindowVisible(h) && LargestChild(h) != NULL && Capture(LargestChild(h)).Count(TREND_PRICE) > 100)
                return true;
        return false;
    }, "the trend page of 990001"));

    // 功能 → 财务图示 (the command Ctrl+F5 gives).
    PostMessageA(hMain, WM_COMMAND, 30648, 0);
    HWND hView = NULL;
    Shot shot;
    const bool bShown = testsupport::WaitFor([&] {
        for (HWND h : PageFrames(hMain))
        {
            if (!IsWindowVisible(h) || LargestChild(h) == NULL)
                continue;
            shot = Capture(LargestChild(h));
            if (TitleBandRows(shot) >= 3 * 12 && shot.Count(BAR_FIRST) > 300 && shot.Count(BAR_SECOND) > 300 &&
                shot.Count(BAR_THIRD) > 300)
            {
                hView = LargestChild(h);
                return true;
            }
        }
        return false;
    }, "the finance page's three charts with their bars");
    SavePicture(shot, strFolder + "finance-page.png");
    ASSERT_TRUE(bShown) << "title rows " << TitleBandRows(shot) << " (see finance-page.png)";
    const int nThreeBands = TitleBandRows(shot);
    const int nFirstBars = shot.Count(BAR_FIRST), nSecondBars = shot.Count(BAR_SECOND);
    int nRequests = 0;
    for (const auto& line : server.Log())
        nRequests += line.nType == 0x0802 ? 1 : 0;
    EXPECT_GE(nRequests, 1) << "the page asked the server for the finance history";

    // End: 长期负债 first, in its colour; the two charts below are empty.
    PostMessageA(hView, WM_KEYDOWN, VK_END, 1);
    const bool bEnd = testsupport::WaitFor([&] {
        shot = Capture(hView);
        // (A few pixels of the labels' smoothed edges may take a bar colour.)
        return shot.Count(BAR_LAST) > 300 && shot.Count(BAR_FIRST) * 10 < nFirstBars &&
               shot.Count(BAR_SECOND) * 10 < nSecondBars;
    }, "the last item over two empty charts");
    SavePicture(shot, strFolder + "finance-end.png");
    ASSERT_TRUE(bEnd) << "last " << shot.Count(BAR_LAST) << ", first " << shot.Count(BAR_FIRST) << ", second "
                      << shot.Count(BAR_SECOND) << " (see finance-end.png)";
    const int nBandRows = TitleBandRows(shot);
    EXPECT_GE(nBandRows, 12);
    EXPECT_LE(nBandRows * 2, nThreeBands) << "one title band where there were three";

    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
