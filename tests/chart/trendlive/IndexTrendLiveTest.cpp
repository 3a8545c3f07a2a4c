// The market-index trend page in the running program: after a security's
// page, the market-analysis commands open the index page as the menu and
// the navigation bar send them. 28466 (kind 17) asks for the index's day
// with a 28-byte 0x0703 (requester the page, the key of 1A0001 in the head
// and as payload) and paints the white index line over the volume bars;
// 28467 (kind 18, "上证领先") asks with 0x0702 and adds the yellow leading
// line and the red and green difference bars. The cursor line is drawn in
// XOR: Escape restores the pixels End changed. A pushed record extends the
// index line. 28470, 28471 and 28472 (kinds 21-23) open the breadth page,
// which asks with 0x0704, 0x0705 and 0x0706 and paints three panes split
// 1/2, 1/4, 1/4 by two white 5-pixel bars, the bottom pane's title row
// ("ＡＤＬ指标", "多空指标" or "买卖力道" in the axis-text colour) under the
// second bar. (The test desktop shows the top three quarters of the view.)
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/PngWriter.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <string>
#include <algorithm>
#include <vector>

using namespace programrun;
using namespace programwindows;

namespace {
const DWORD INDEX_WHITE = 0xFFFFFF;     // "分时图, 价格线"
const DWORD LEADING_YELLOW = 0xFFFF54;  // "均线"
const DWORD RISING_RED = 0xFF3C3C;      // "上涨"
const DWORD FALLING_GREEN = 0x00E600;   // "下跌"
const DWORD FALLING_CYAN = 0x00FFFF;    // falling volume bars

// Bytes of a hex text.
std::string Unhex(const std::string& strHex)
{
    std::string out;
    for (size_t i = 0; i + 1 < strHex.size(); i += 2)
        out += (char)std::stoi(strHex.substr(i, 2), nullptr, 16);
    return out;
}

// Pixels of a colour in the upper (price) part of a shot.
int CountAbove(const Shot& shot, DWORD dwColour, int nBottom)
{
    int n = 0;
    for (int y = 0; y < nBottom && y < shot.nHeight; ++y)
        for (int x = 0; x < shot.nWidth; ++x)
            n += shot.At(x, y) == dwColour ? 1 : 0;
    return n;
}

// The top rows of the white divider bars (rows more than half white), one per bar.
std::vector<int> BarTops(const Shot& shot)
{
    std::vector<int> tops;
    bool bInBar = false;
    for (int y = 0; y < shot.nHeight; ++y)
    {
        int n = 0;
        for (int x = 0; x < shot.nWidth; ++x)
            n += shot.At(x, y) == 0xFFFFFF ? 1 : 0;
        const bool bBar = n > shot.nWidth / 2;
        if (bBar && !bInBar)
            tops.push_back(y);
        bInBar = bBar;
    }
    return tops;
}

// Pixels of the axis-text colour (0xCCCC00, its smoothed text edges
// included: red and green alike, no blue) in the rows [yFrom, yTo).
int CountAxisText(const Shot& shot, int yFrom, int yTo)
{
    int n = 0;
    for (int y = std::max(0, yFrom); y < yTo && y < shot.nHeight; ++y)
        for (int x = 0; x < shot.nWidth; ++x)
        {
            const DWORD dw = shot.At(x, y);
            const int r = (dw >> 16) & 0xFF, g = (dw >> 8) & 0xFF, b = dw & 0xFF;
            n += r >= 0x60 && r == g && b == 0 ? 1 : 0;
        }
    return n;
}

bool SamePixels(const Shot& a, const Shot& b)
{
    return a.nWidth == b.nWidth && a.nHeight == b.nHeight && a.pixels == b.pixels;
}
} // namespace

TEST(IndexTrendLive, CommandsOpenTheIndexPagesWhichAskPaintAndFollowPushes)
{
    std::string strFolder = MakeClientFolder("index-trend-live");
    ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "ZizeDav.dll").c_str(), (strFolder + "ZizeDav.dll").c_str(),
                          FALSE));
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    EXPECT_EQ("OK", server.Command("TRENDCLOCK 120"));
    EXPECT_EQ("OK", server.Command("INDEXGAPS none"));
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
    auto last = [&](const char* pszType) {
        std::vector<std::string> found;
        for (const auto& part : server.Parts("default"))
            if (part[2] == pszType)
                found = part;
        return found;
    };
    ASSERT_TRUE(testsupport::WaitFor([&] { return !last("0301").empty(); }, "the security's page"));

    // 28466: the market-index trend page of 1A0001 asks with 0x0703.
    PostMessageA(hMain, WM_COMMAND, 28466, 0);
    std::vector<std::string> request;
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(request = last("0703")).empty(); }, "the index page's 0x0703"))
        << server.Command("PARTS default");
    EXPECT_EQ("28", request[3]);
    EXPECT_NE("0", request[5]);
    std::string strLast = server.Command("INDEXREQ 0x0703");
    const std::string strBytes = Unhex(strLast.substr(strLast.rfind(' ') + 1));
    ASSERT_EQ(28u, strBytes.size()) << strLast;
    const std::string strKey = std::string("\x00\x11", 2) + "1A0001";
    EXPECT_EQ(strKey, strBytes.substr(8, 8));
    EXPECT_EQ(strKey, strBytes.substr(20, 8));

    HWND hFrame = NULL;
    for (HWND h : PageFrames(hMain))
        if (IsWindowVisible(h))
            hFrame = hFrame == NULL ? h : hFrame;
    ASSERT_NE(hFrame, (HWND)NULL);
    HWND hView = LargestChild(hFrame);
    ASSERT_NE(hView, (HWND)NULL);
    Shot shot;
    // The line over the price pane, above the bar that divides it from the
    // volume: wherever the day's index runs, rising or falling.
    int nLinePixels = 0;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        shot = Capture(hView);
        const std::vector<int> tops = BarTops(shot);
        nLinePixels = tops.empty() ? 0 : CountAbove(shot, INDEX_WHITE, tops[0]);
        return nLinePixels > 300 && shot.Count(FALLING_CYAN) > 20;
    }, "the index line and its volume")) << nLinePixels;
    testsupport::WritePng(strFolder + "index-page.png", shot.pixels.data(), shot.nWidth, shot.nHeight,
                          shot.nWidth * 4);

    // The cursor line in XOR: End draws it, Escape takes it away again.
    Shot still;
    testsupport::WaitFor([&] {
        Shot a = Capture(hView);
        Sleep(0);
        still = Capture(hView);
        return SamePixels(a, still);
    }, "a still page");
    PostMessageA(hView, WM_KEYDOWN, VK_END, 1);
    Shot cursor;
    EXPECT_TRUE(testsupport::WaitFor([&] { return !SamePixels(cursor = Capture(hView), still); }, "the cursor line"));
    PostMessageA(hView, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(testsupport::WaitFor([&] { return SamePixels(Capture(hView), still); }, "the pixels restored"));

    // A pushed record extends the index line.
    const int nRight = shot.RightmostOf(INDEX_WHITE);
    EXPECT_EQ("OK 1", server.Command("TRENDPUSH default realtime"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return Capture(hView).RightmostOf(INDEX_WHITE) > nRight; },
                                     "the index line to grow"));

    // 28467: the leading view asks with 0x0702 and draws the leading line and bars.
    PostMessageA(hMain, WM_COMMAND, 28467, 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !last("0702").empty(); }, "the leading page's 0x0702"))
        << server.Command("PARTS default");
    EXPECT_EQ("28", last("0702")[3]);
    EXPECT_TRUE(testsupport::WaitFor([&] {
        shot = Capture(hView);
        const int nHalf = shot.nHeight / 2;
        return CountAbove(shot, LEADING_YELLOW, nHalf) > 100 && CountAbove(shot, RISING_RED, nHalf) > 20 &&
               CountAbove(shot, FALLING_GREEN, nHalf) > 20;
    }, "the leading line and the difference bars"))
        << CountAbove(shot, LEADING_YELLOW, shot.nHeight / 2) << " " << CountAbove(shot, RISING_RED, shot.nHeight / 2)
        << " " << CountAbove(shot, FALLING_GREEN, shot.nHeight / 2);
    testsupport::WritePng(strFolder + "leading-page.png", shot.pixels.data(), shot.nWidth, shot.nHeight,
                          shot.nWidth * 4);

    // The breadth pages: the request of each kind, a line in the bottom quarter.
    struct Breadth
    {
        UINT nCommand;
        const char* pszType;
        const char* pszPng;
    };
    const Breadth breadth[] = {{28470, "0704", "adl-page.png"}, {28471, "0705", "long-short-page.png"},
                               {28472, "0706", "buy-sell-page.png"}};
    for (const Breadth& b : breadth)
    {
        PostMessageA(hMain, WM_COMMAND, b.nCommand, 0);
        ASSERT_TRUE(testsupport::WaitFor([&] { return !last(b.pszType).empty(); }, b.pszType))
            << server.Command("PARTS default");
        EXPECT_EQ("28", last(b.pszType)[3]);
        EXPECT_NE("0", last(b.pszType)[5]);
        std::vector<int> tops;
        EXPECT_TRUE(testsupport::WaitFor([&] {
            shot = Capture(hView);
            tops = BarTops(shot);
            return tops.size() == 2 && CountAbove(shot, INDEX_WHITE, tops[0]) > 300 &&
                   CountAxisText(shot, tops[1] + 5, tops[1] + 20) > 20;
        }, "the three panes")) << b.pszType << " bars " << tops.size();
        if (tops.size() == 2)
        {
            // Bars at 1/2 and 3/4 of the page: the second a quarter below the first.
            EXPECT_NEAR(tops[0] / 2, tops[1] - tops[0], 3) << b.pszType;
        }
        testsupport::WritePng(strFolder + b.pszPng, shot.pixels.data(), shot.nWidth, shot.nHeight, shot.nWidth * 4);
    }
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
