// The comprehensive ranking in the running program: typing 80 in the
// keyboard wizard opens the multi-window page of all A shares, which asks
// the test quote server for the nine rankings in one 36-byte 0x0205 (market
// type 0x1301 for the built-in all-A block) and paints the nine grids with
// their titles and the server's securities; typed on an index's trend page
// as well, where the page behind asks for its own data in the same cycle.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/PngWriter.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <string>
#include <vector>

using namespace programrun;
using namespace programwindows;

namespace {

// The rise colour ("上涨") and the fall colour ("下跌") of the default scheme.
bool IsRise(DWORD dw)
{
    return ((dw >> 16) & 0xFF) > 180 && ((dw >> 8) & 0xFF) < 110 && (dw & 0xFF) < 110;
}
bool IsFall(DWORD dw)
{
    return ((dw >> 16) & 0xFF) < 60 && ((dw >> 8) & 0xFF) > 180 && (dw & 0xFF) < 60;
}

// Rises and falls painted in the window, as the nine grids show them.
bool RankingsPainted(HWND hWnd, Shot& shot)
{
    shot = Capture(hWnd);
    int nRise = 0, nFall = 0;
    for (DWORD dw : shot.pixels)
    {
        nRise += IsRise(dw) ? 1 : 0;
        nFall += IsFall(dw) ? 1 : 0;
    }
    return nRise > 2000 && nFall > 2000;
}

HWND ActiveFrame(HWND hMain)
{
    HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
    return hClient != NULL ? (HWND)SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0) : NULL;
}

} // namespace

TEST(RankingLive, TypingEightyOpensTheRankingOfAllAShares)
{
    std::string strFolder = MakeClientFolder("ranking-live");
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
    const size_t nFrames = PageFrames(hMain).size();
    ASSERT_TRUE(ChooseInWizard(program.Id(), PageFrames(hMain)[0], "80", "80")) << server.Command("PARTS default");

    // One ranking request: 36 bytes, a requester.
    std::vector<std::string> request;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        for (const auto& part : server.Parts("default"))
            if (part[2] == "0205")
                request = part;
        return !request.empty();
    }, "the ranking request")) << server.Command("PARTS default");
    ASSERT_FALSE(request.empty());
    EXPECT_EQ("36", request[3]);
    EXPECT_NE("0", request[5]);
    EXPECT_GT(PageFrames(hMain).size(), nFrames) << "the ranking has a page frame of its own";

    // The nine grids paint the server's rankings: rises and falls.
    HWND hFrame = NULL;
    for (HWND h : PageFrames(hMain))
        if (IsWindowVisible(h))
            hFrame = h;
    ASSERT_NE(hFrame, (HWND)NULL);
    Shot shot;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        shot = Capture(hFrame);
        int nRise = 0, nFall = 0;
        for (DWORD dw : shot.pixels)
        {
            nRise += IsRise(dw) ? 1 : 0;
            nFall += IsFall(dw) ? 1 : 0;
        }
        return nRise > 2000 && nFall > 2000;
    }, "the rankings painted"));
    testsupport::WritePng(strFolder + "ranking.png", shot.pixels.data(), shot.nWidth, shot.nHeight, shot.nWidth * 4);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}

TEST(RankingLiveFromIndex, TypingEightyOnAnIndexTrendPageFillsTheRanking)
{
    std::string strFolder = MakeClientFolder("ranking-live-index");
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
    auto count = [&](const char* pszType) {
        size_t n = 0;
        for (const auto& part : server.Parts("default"))
            n += part[2] == pszType ? 1 : 0;
        return n;
    };

    // A security's page, then 上证领先指标: 1A0001's trend page (index kind
    // 18, as typing 1A0001 gives it), asking with 0x0702.
    ASSERT_TRUE(ChooseInWizard(program.Id(), PageFrames(hMain)[0], "990001", "990001"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return count("0301") > 0; }, "the security's page"));
    const size_t nIndexAsked = count("0702");
    PostMessageA(hMain, WM_COMMAND, 28467, 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return count("0702") > nIndexAsked; }, "the index's trend page"))
        << server.Command("PARTS default");
    HWND hIndexFrame = ActiveFrame(hMain);
    ASSERT_NE(hIndexFrame, (HWND)NULL);

    // 80 there: the ranking page of its own asks, and its grids fill from
    // the answer although the page behind asked in the same cycle.
    const size_t nFrames = PageFrames(hMain).size();
    ASSERT_TRUE(ChooseInWizard(program.Id(), LargestChild(hIndexFrame), "80", "80"))
        << server.Command("PARTS default");
    ASSERT_TRUE(testsupport::WaitFor([&] { return PageFrames(hMain).size() > nFrames; }, "the ranking's frame"));
    HWND hFrame = ActiveFrame(hMain);
    ASSERT_NE(hFrame, hIndexFrame);
    // The page's view: the maximized frame reaches past the screen's edge,
    // where the screen gives nothing to read.
    HWND hView = LargestChild(hFrame);
    ASSERT_NE(hView, (HWND)NULL);
    Shot shot;
    EXPECT_TRUE(testsupport::WaitFor([&] { return RankingsPainted(hView, shot); }, "the rankings painted"))
        << server.Command("PARTS default");
    testsupport::WritePng(strFolder + "ranking-index.png", shot.pixels.data(), shot.nWidth, shot.nHeight,
                          shot.nWidth * 4);
    // The accepted answer starts the page's refresh: it asks again.
    EXPECT_TRUE(testsupport::WaitFor([&] { return count("0205") >= 2; }, "the ranking's refresh"));
    // The index's page behind stayed on its index: every 0x0702 it asked
    // for names 1A0001.
    int nIndexRequests = 0;
    for (const auto& line : server.Log())
        if (line.strEvent == "part" && line.nType == 0x0702)
        {
            nIndexRequests++;
            EXPECT_EQ("1100.1A0001", line.strNote);
        }
    EXPECT_GT(nIndexRequests, 0);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
