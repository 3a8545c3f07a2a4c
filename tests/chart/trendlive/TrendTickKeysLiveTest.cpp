// The trend page's Tab and the detail keys typed on the real keyboard in the
// running program: a typed Tab (its key and its character) switches the page
// to ticks once, so the page asks for the day's ticks (0x0305); F1 there
// opens the tick detail and F2 the price distribution, each asking for the
// ticks of its table (0x0601).
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/PngWriter.h"
#include "support/Waits.h"
#include <string>

using namespace programrun;
using namespace programwindows;

namespace {
void Key(WORD wKey)
{
    INPUT inputs[2] = {};
    for (INPUT& input : inputs)
    {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = wKey;
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

void Click()
{
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}
} // namespace

TEST(TrendTickKeysLive, ATypedTabShowsTicksAndFOneAndFTwoOpenTheirTables)
{
    std::string strFolder = MakeClientFolder("trend-tick-keys");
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
    auto count = [&](const char* pszType) {
        int n = 0;
        for (const auto& part : server.Parts("default"))
            n += part[2] == pszType ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(testsupport::WaitFor([&] { return count("0301") >= 1; }, "the page's day request"));
    HWND hFrame = NULL;
    for (HWND h : PageFrames(hMain))
        if (IsWindowVisible(h))
            hFrame = hFrame == NULL ? h : hFrame;
    ASSERT_NE(hFrame, (HWND)NULL);
    HWND hView = LargestChild(hFrame);
    ASSERT_NE(hView, (HWND)NULL);

    // The keyboard's keys go to the page view once it has been clicked.
    SetForegroundWindow(hMain);
    RECT rc;
    GetWindowRect(hView, &rc);
    SetCursorPos(rc.left + (rc.right - rc.left) / 2, rc.top + (rc.bottom - rc.top) / 3);
    Click();
    const int nDays = count("0301");
    Key(VK_TAB);
    EXPECT_TRUE(testsupport::WaitFor([&] { return count("0305") >= 1; }, "the ticks asked for after Tab"));
    Shot ticks;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        ticks = Capture(hView);
        return ticks.Count(0xFFFFFF) > 100;
    }, "the tick chart painted"));
    testsupport::WritePng(strFolder + "ticks.png", ticks.pixels.data(), ticks.nWidth, ticks.nHeight,
                          ticks.nWidth * 4);

    const int nBefore = count("0601");
    Key(VK_F1);
    EXPECT_TRUE(testsupport::WaitFor([&] { return count("0601") > nBefore; }, "the tick detail's request after F1"));
    // Tab acted once: nothing asked for the day again (by the time F1's
    // request came, a second switch would have asked).
    EXPECT_EQ(nDays, count("0301")) << "the page went back to the day";
    const int nDetail = count("0601");
    Key(VK_F2);
    EXPECT_TRUE(testsupport::WaitFor([&] { return count("0601") > nDetail; },
                                     "the price distribution's request after F2"));
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
