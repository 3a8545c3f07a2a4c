// The running program left alone: nobody moves the mouse, types or sends
// its windows anything, yet the link's answers reach it as they come. After
// the login the program sends its start-up batch (the finance and
// ex-rights requests, made once the login answer is taken) and the quote
// board asks for its rows and paints them; a clock move on the server
// pushes new prices that repaint the board.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "pages/program/ProgramWaits.h"
#include "support/PngWriter.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <vector>

using namespace programrun;
using namespace programwaits;

namespace {

int CountRequests(linktest::QuoteServer& server, unsigned nType)
{
    int n = 0;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        if ((line.strEvent == "packet" || line.strEvent == "part") && line.nType == nType)
            n++;
    return n;
}

// Pixels of the rise (red) and fall (green) colours: the board's prices.
int PricePixels(const std::vector<DWORD>& pixels)
{
    int n = 0;
    for (DWORD dw : pixels)
    {
        const int r = (dw >> 16) & 0xFF, g = (dw >> 8) & 0xFF, b = dw & 0xFF;
        n += (r > 180 && g < 110 && b < 110) || (g > 180 && r < 110 && b < 110) ? 1 : 0;
    }
    return n;
}

} // namespace

TEST(IdleProgram, AnswersReachTheProgramWhileNothingElseHappens)
{
    const std::string strFolder = MakeClientFolder("idle-program");
    const std::string strTabs = strFolder + "Setting\\ReportTab.ini";
    WritePrivateProfileStringA("1000", "模拟A股", "110;100;1101", strTabs.c_str());
    WritePrivateProfileStringA("5000", "默认外指板块索引", "0", strTabs.c_str());
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    const HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    EXPECT_GE(server.Wait("login-ok", 1), 1);

    // The login answer taken: the start-up batch goes out.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return CountRequests(server, 0x0801) >= 1 && CountRequests(server, 0x0803) >= 1; },
        "the start-up batch (0x0801 and 0x0803)"));

    // The board's rows answered and painted.
    HWND hTable = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hTable = FindReportTable(hMain)) != NULL; }, "the report table"));
    const HWND hGrid = GetDlgItem(hTable, GRID_ID);
    ASSERT_NE(hGrid, (HWND)NULL);
    int cx = 0, cy = 0;
    std::vector<DWORD> board;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        board = CaptureChild(hMain, hGrid, cx, cy);
        return PricePixels(board) > cx * 10;
    }, "the board's prices painted"));
    ASSERT_TRUE(testsupport::WaitForSteadyPicture(hGrid, [&] { return CaptureChild(hMain, hGrid, cx, cy); }, 1000,
                                                  "the board at rest", &board));
    EXPECT_GT(PricePixels(board), cx * 10) << "the board at rest shows its prices";
    if (!board.empty())
        testsupport::WritePng(strFolder + "idle-before.png", board.data(), cx, cy, cx * 4);

    // The board's securities registered for pushes; then ten trading
    // minutes on: the server pushes the new prices to the program's link.
    EXPECT_TRUE(testsupport::WaitFor([&] {
        const std::string strSet = server.Command("REGISTERED default");
        return strSet.compare(0, 11, "REGISTERED ") == 0 && atoi(strSet.c_str() + 11) > 0;
    }, "the board's securities registered for pushes"));
    ASSERT_EQ("OK 1", server.Command("CLOCK +600 default"));
    std::vector<DWORD> after;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        after = CaptureChild(hMain, hGrid, cx, cy);
        return !after.empty() && after != board && PricePixels(after) > cx * 10;
    }, "the pushed prices painted"));
    if (!after.empty())
        testsupport::WritePng(strFolder + "idle-after.png", after.data(), cx, cy, cx * 4);

    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
