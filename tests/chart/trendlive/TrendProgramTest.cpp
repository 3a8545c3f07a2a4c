// The trend page in the running program: Torqu.exe logs in at the test quote
// server, a security chosen with the keyboard wizard opens its page, whose
// trend page asks for the day's trend (0x0301, requester the page, the key in the
// head and as payload) and paints it on black: the price line white, the
// average line yellow, the volume bars yellow (rising) and cyan (falling).
// A minute the server pushes extends the price line to the right. The first
// round carries the side panel's tick request; shown again after the K-line
// page (F5, F5), the trend page asks for its day anew.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/WindowCapture.h"
#include "support/PngWriter.h"
#include "support/Waits.h"
#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

using namespace programrun;
using namespace programwindows;

namespace {

const DWORD PRICE_WHITE = 0xFFFFFF;
const DWORD AVERAGE_YELLOW = 0xFFFF54;
const DWORD FALLING_CYAN = 0x00FFFF;

} // namespace

TEST(TrendLive, ASecuritysTrendPageAsksForItsDayPaintsItAndGrowsWithAPushedMinute)
{
    std::string strFolder = MakeClientFolder("trend-live");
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
    // The quote board reloads its page once the market tables came (its
    // 0x0201); a request cycle of the program answers only its newest
    // request, so the security is chosen after that.
    testsupport::WaitFor([&] {
        for (const auto& part : server.Parts("default"))
            if (part[2] == "0201")
                return true;
        return false;
    }, "the quote board's 0x0201");
    ASSERT_TRUE(ChooseInWizard(program.Id(), PageFrames(hMain)[0], "990001", "990001"))
        << server.Command("PARTS default");

    // The page's day request: 28 bytes, requester not 0.
    std::vector<std::string> request;
    testsupport::WaitFor([&] {
        for (const auto& part : server.Parts("default"))
            if (part[2] == "0301")
                request = part;
        return !request.empty();
    }, "the page's day request");
    if (request.empty())
    {
        Shot main = Capture(hMain);
        testsupport::WritePng(strFolder + "main.png", main.pixels.data(), main.nWidth, main.nHeight, main.nWidth * 4);
        EXPECT_EQ(program.Close(hMain), 0u);
        FAIL() << "the security's page opened no trend page (see main.png): " << server.Command("PARTS default");
    }
    EXPECT_EQ("28", request[3]);
    EXPECT_NE("0", request[5]);
    EXPECT_EQ("TRENDKEYS 1", server.Command("TRENDKEYS"));

    // The answer paints: white price line, yellow average and rising bars, cyan falling bars.
    HWND hFrame = NULL;
    for (HWND h : PageFrames(hMain))
        if (IsWindowVisible(h))
            hFrame = hFrame == NULL ? h : hFrame;
    ASSERT_NE(hFrame, (HWND)NULL);
    HWND hView = LargestChild(hFrame);
    ASSERT_NE(hView, (HWND)NULL);
    Shot before;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        before = Capture(hView);
        return before.Count(PRICE_WHITE) > 100 && before.Count(AVERAGE_YELLOW) > 100 &&
               before.Count(FALLING_CYAN) > 20;
    }, "the trend painted")) << "white " << before.Count(PRICE_WHITE) << " yellow " << before.Count(AVERAGE_YELLOW) << " cyan "
               << before.Count(FALLING_CYAN);
    EXPECT_GT(before.Count(0), before.nWidth * before.nHeight / 2) << "a black page";
    testsupport::WritePng(strFolder + "trend-page.png", before.pixels.data(), before.nWidth, before.nHeight, before.nWidth * 4);

    // A pushed minute extends the price line by one point.
    const int nRightBefore = before.RightmostOf(PRICE_WHITE);
    EXPECT_EQ("OK 1", server.Command("TRENDPUSH default minute"));
    Shot after;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        after = Capture(hView);
        return after.RightmostOf(PRICE_WHITE) > nRightBefore;
    }, "the price line to grow")) << nRightBefore << " -> " << after.RightmostOf(PRICE_WHITE);
    EXPECT_LT(after.RightmostOf(PRICE_WHITE), nRightBefore + 12) << "one point, not more";

    // The page's first round carries the side panel's tick request with the
    // day request's serial: the tick list takes its answer.
    bool bTicks = false;
    for (const auto& part : server.Parts("default"))
        bTicks = bTicks || (part[2] == "0603" && part[4] == request[4]);
    EXPECT_TRUE(bTicks) << "a tick request in the round of serial " << request[4] << ": "
                        << server.Command("PARTS default");

    // F5 shows the K-line page, F5 again the trend page, which asks for its
    // day anew: it heard no pushes while the K-line page was shown.
    auto count = [&](const char* pszType) {
        int n = 0;
        for (const auto& part : server.Parts("default"))
            n += part[2] == pszType ? 1 : 0;
        return n;
    };
    const int nKLines = count("0402");
    PostMessageA(hView, WM_KEYDOWN, VK_F5, 1);
    EXPECT_TRUE(testsupport::WaitFor([&] { return count("0402") > nKLines; }, "the K-line page's request after F5"));
    // (The K-line page's side panel asks for a day of its own small trend:
    // only the page's own requests count.)
    auto days = [&] {
        int n = 0;
        for (const auto& part : server.Parts("default"))
            n += part[2] == "0301" && part[5] == request[5] ? 1 : 0;
        return n;
    };
    const int nDays = days();
    PostMessageA(hView, WM_KEYDOWN, VK_F5, 1);
    EXPECT_TRUE(testsupport::WaitFor([&] { return days() > nDays; }, "the trend page's day asked for again"))
        << server.Command("PARTS default");
    EXPECT_TRUE(program.Running());

    EXPECT_EQ(program.Close(hMain), 0u);
}
