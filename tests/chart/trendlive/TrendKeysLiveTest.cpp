// The trend page's own keys in the running program: End on the page view
// switches to the buy/sell sub-indicator (its 0x0303 goes out); Down twice
// asks the test quote server for the previous days by 40-byte day requests
// and paints "最近3日": today's price line ends far further right than the
// day alone did; Up twice returns to today, which asks for its day again.
// Where a day ends is read from the yellow average line: the screen also
// shows other windows (the login's progress window is white too), and the
// legend's yellow words stay left of a quarter of the width.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/PngWriter.h"
#include "support/Waits.h"
#include <string>
#include <vector>

using namespace programrun;
using namespace programwindows;

namespace {
const DWORD PRICE_WHITE = 0xFFFFFF;
const DWORD AVERAGE_YELLOW = 0xFFFF54;

// The column where the day's lines end, or -1 while no line reaches a
// quarter of the width (nothing but the legend is painted).
int LineEnd(const Shot& shot)
{
    const int x = shot.RightmostOf(AVERAGE_YELLOW);
    return shot.Count(PRICE_WHITE) > 100 && x > shot.nWidth / 4 ? x : -1;
}
} // namespace

TEST(TrendKeysLive, EndAndDownAndUpDriveTheLivePage)
{
    std::string strFolder = MakeClientFolder("trend-keys");
    ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "ZizeDav.dll").c_str(), (strFolder + "ZizeDav.dll").c_str(),
                          FALSE));
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    EXPECT_EQ("OK", server.Command("TRENDCLOCK 120"));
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
    ASSERT_TRUE(ChooseInWizard(program.Id(), PageFrames(hMain)[0], "990001", "990001"));
    // Parts of a type (and size) the page sent, its requester the day's.
    std::string strRequester;
    auto count = [&](const char* pszType, const char* pszSize) {
        int n = 0;
        for (const auto& part : server.Parts("default"))
            n += part[2] == pszType && (pszSize == NULL || part[3] == pszSize) &&
                         (strRequester.empty() || part[5] == strRequester)
                     ? 1
                     : 0;
        return n;
    };
    ASSERT_TRUE(testsupport::WaitFor([&] {
        for (const auto& part : server.Parts("default"))
            if (part[2] == "0301")
                strRequester = part[5];
        return !strRequester.empty();
    }, "the page's day request"));
    HWND hFrame = NULL;
    for (HWND h : PageFrames(hMain))
        if (IsWindowVisible(h))
            hFrame = hFrame == NULL ? h : hFrame;
    ASSERT_NE(hFrame, (HWND)NULL);
    HWND hView = LargestChild(hFrame);
    ASSERT_NE(hView, (HWND)NULL);
    Shot today;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        today = Capture(hView);
        return LineEnd(today) > 0;
    }, "the day painted"));
    const int nTodayRight = LineEnd(today);

    // End: the next sub-indicator, buy/sell strength, asks for its pairs.
    PostMessageA(hView, WM_KEYDOWN, VK_END, 1);
    EXPECT_TRUE(testsupport::WaitFor([&] { return count("0303", "28") >= 1; }, "the buy/sell request after End"))
        << server.Command("PARTS default");

    // Down, Down: "最近3日", the days before today by 40-byte day requests.
    PostMessageA(hView, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_TRUE(testsupport::WaitFor([&] { return count("0304", "40") >= 1; }, "the day request after Down"));
    PostMessageA(hView, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_TRUE(testsupport::WaitFor([&] { return count("0304", "40") >= 2; }, "the day request after Down, Down"));
    // Today is the last of three days: its line ends at about 5/6 of the
    // width instead of about half of it.
    Shot days;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        days = Capture(hView);
        return LineEnd(days) > nTodayRight + days.nWidth / 5;
    }, "three days painted")) << nTodayRight << " -> " << LineEnd(days);
    testsupport::WritePng(strFolder + "three-days.png", days.pixels.data(), days.nWidth, days.nHeight,
                          days.nWidth * 4);

    // Up, Up: back to today, which asks for its day again.
    const int nDays = count("0301", "28");
    PostMessageA(hView, WM_KEYDOWN, VK_UP, 1);
    PostMessageA(hView, WM_KEYDOWN, VK_UP, 1);
    EXPECT_TRUE(testsupport::WaitFor([&] { return count("0301", "28") > nDays; }, "today's day request after Up, Up"));
    Shot back;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        back = Capture(hView);
        const int nRight = LineEnd(back);
        return nRight > 0 && nRight < nTodayRight + back.nWidth / 10;
    }, "today alone painted again")) << nTodayRight << " -> " << LineEnd(back);
    testsupport::WritePng(strFolder + "today-again.png", back.pixels.data(), back.nWidth, back.nHeight,
                          back.nWidth * 4);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
