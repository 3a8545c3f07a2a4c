// The pages of several indexes in the running program. 28473 (kind 24)
// opens the classified-index page: six 0x0703 requests, one per figure (six
// different requesters), for the six classified indexes of the Shanghai
// list, and a white index line in each pane of the top row between the
// white bars at the thirds. 28483 (kind 34) opens the Shanghai-Shenzhen
// page: two 0x0703 requests for 1A0001 and 2A01, the panes cut at 2/6 and
// 3/6 of the view by white bars, an index line above the first. The
// market-index page (28466) asks for the index's information items
// (0x0502) with its day, flags minutes 30 and 95 on the index line and
// shows the information tip when the real mouse rests on a flag; PageDown
// asks for the next index of the exchange's list (1B0001). (The test
// desktop shows the top three quarters of the view.) Shown again, each page
// asks for its indexes' day again.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/PngWriter.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace programrun;
using namespace programwindows;

namespace {
const DWORD INDEX_WHITE = 0xFFFFFF;   // "分时图, 价格线", and the divider bars
const DWORD FLAG_POLE = 0xC0C0C0;
const DWORD FLAG_EDGE = 0xFF0000;
const DWORD FLAG_FACE = 0xFFFFFF;
const DWORD TIP_BACK = 0x50A8FF;      // COLORREF 0xFFA850 as 0x00RRGGBB

// The columns of the information flags' poles in the upper half of the view.
std::vector<int> FlagColumns(const Shot& shot)
{
    std::set<int> columns;
    for (int y = 0; y + 1 < shot.nHeight / 2; ++y)
        for (int x = 0; x + 2 < shot.nWidth; ++x)
            if (shot.At(x, y) == FLAG_POLE && shot.At(x + 1, y) == FLAG_EDGE && shot.At(x + 2, y + 1) == FLAG_FACE)
                columns.insert(x);
    return std::vector<int>(columns.begin(), columns.end());
}

// White pixels in a rectangle of a shot.
int CountWhite(const Shot& shot, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, shot.nHeight); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, shot.nWidth); ++x)
            n += shot.At(x, y) == INDEX_WHITE ? 1 : 0;
    return n;
}

// The first rows / columns of white bars across (more than half white).
std::vector<int> BarRows(const Shot& shot)
{
    std::vector<int> tops;
    bool bIn = false;
    for (int y = 0; y < shot.nHeight; ++y)
    {
        const bool bBar = CountWhite(shot, 0, y, shot.nWidth, y + 1) > shot.nWidth / 2;
        if (bBar && !bIn)
            tops.push_back(y);
        bIn = bBar;
    }
    return tops;
}

std::vector<int> BarColumns(const Shot& shot)
{
    std::vector<int> lefts;
    bool bIn = false;
    for (int x = 0; x < shot.nWidth; ++x)
    {
        const bool bBar = CountWhite(shot, x, 0, x + 1, shot.nHeight) > shot.nHeight / 2;
        if (bBar && !bIn)
            lefts.push_back(x);
        bIn = bBar;
    }
    return lefts;
}
} // namespace

// The program started in a fresh client folder against the test quote
// server (settings text added to the site's), at a security's trend page.
class IndexPagesLive : public ::testing::Test
{
protected:
    void StartAtSecurity(const char* pszFolder, const std::string& strSettings, const char* pszClock)
    {
        m_strFolder = MakeClientFolder(pszFolder);
        ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "ZizeDav.dll").c_str(),
                              (m_strFolder + "ZizeDav.dll").c_str(), FALSE));
        std::string strError;
        ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                               linktest::UnixPath(m_strFolder) + "\""))
            << strError;
        server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n" + strSettings);
        EXPECT_EQ("OK", server.Command(std::string("TRENDCLOCK ") + pszClock));
        EXPECT_EQ("OK", server.Command("INDEXGAPS none"));
        program.reset(new Program(m_strFolder));
        ASSERT_TRUE(program->Start());
        hMain = program->MainWindow();
        ASSERT_NE(hMain, (HWND)NULL);
        EXPECT_GE(server.Wait("login-ok", 1), 1);
        ASSERT_TRUE(testsupport::WaitFor([&] { return !PageFrames(hMain).empty(); }, "a page frame"));
        ASSERT_TRUE(ChooseInWizard(program->Id(), PageFrames(hMain)[0], "990001", "990001"));
        ASSERT_TRUE(testsupport::WaitFor([&] { return !Parts("0301").empty(); }, "the security's page"));
    }
    // The requests of a type the server saw, oldest first.
    std::vector<std::vector<std::string>> Parts(const char* pszType)
    {
        std::vector<std::vector<std::string>> found;
        for (const auto& part : server.Parts("default"))
            if (part[2] == pszType)
                found.push_back(part);
        return found;
    }
    // The chart view of the visible page frame.
    HWND ChartView()
    {
        HWND hFrame = NULL;
        for (HWND h : PageFrames(hMain))
            if (IsWindowVisible(h))
                hFrame = hFrame == NULL ? h : hFrame;
        return hFrame != NULL ? LargestChild(hFrame) : NULL;
    }
    void Finish()
    {
        EXPECT_TRUE(program->Running());
        EXPECT_EQ(program->Close(hMain), 0u);
    }

    linktest::QuoteServer server;
    std::unique_ptr<Program> program;
    HWND hMain = NULL;
    std::string m_strFolder;
};

TEST_F(IndexPagesLive, ClassifiedAndShanghaiShenzhenPagesAskPerFigureAndPaint)
{
    ASSERT_NO_FATAL_FAILURE(StartAtSecurity("index-pages-live", "", "120"));
    auto parts = [&](const char* pszType) { return Parts(pszType); };
    const std::string strFolder = m_strFolder;

    // 28473: six 28-byte 0x0703, each from its own figure.
    PostMessageA(hMain, WM_COMMAND, 28473, 0);
    std::vector<std::vector<std::string>> requests;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (requests = parts("0703")).size() >= 6; }, "six 0x0703"))
        << server.Command("PARTS default");
    EXPECT_EQ(6u, requests.size());
    std::set<std::string> requesters;
    for (const auto& r : requests)
    {
        EXPECT_EQ("28", r[3]);
        requesters.insert(r[5]);
    }
    EXPECT_EQ(6u, requesters.size());
    EXPECT_EQ(0u, requesters.count("0"));
    // The last of them asks for the sixth classified index, its key at 8 and 20.
    const std::string strLast = server.Command("INDEXREQ 0x0703");
    EXPECT_NE(std::string::npos, strLast.find("0011314330303036")) << strLast;   // 0x1100, "1C0006"

    HWND hView = ChartView();
    ASSERT_NE(hView, (HWND)NULL);
    Shot shot;
    std::vector<int> columns, rows;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        shot = Capture(hView);
        columns = BarColumns(shot);
        rows = BarRows(shot);
        if (columns.size() != 2 || rows.empty())
            return false;
        const int anLeft[3] = {0, columns[0] + 6, columns[1] + 6};
        const int anRight[3] = {columns[0], columns[1], shot.nWidth};
        for (int i = 0; i < 3; ++i)
            if (CountWhite(shot, anLeft[i], 20, anRight[i], rows[0]) < 150)
                return false;
        return true;
    }, "three columns with an index line each")) << columns.size() << " " << rows.size();
    if (columns.size() == 2)
    {
        // Thirds of the view.
        EXPECT_NEAR(shot.nWidth / 3, columns[0], 3);
        EXPECT_NEAR(2 * shot.nWidth / 3, columns[1], 3);
    }
    testsupport::WritePng(strFolder + "classified-page.png", shot.pixels.data(), shot.nWidth, shot.nHeight,
                          shot.nWidth * 4);

    // 28483: two 0x0703 for the two market indexes.
    const size_t nBefore = parts("0703").size();
    PostMessageA(hMain, WM_COMMAND, 28483, 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return parts("0703").size() >= nBefore + 2; }, "two more 0x0703"))
        << server.Command("PARTS default");
    requests = parts("0703");
    EXPECT_EQ(nBefore + 2, requests.size());
    EXPECT_NE(requests[nBefore][5], requests[nBefore + 1][5]);
    const std::string strShenzhen = server.Command("INDEXREQ 0x0703");
    EXPECT_NE(std::string::npos, strShenzhen.find("001232413031")) << strShenzhen;   // 0x1200, "2A01"
    EXPECT_TRUE(testsupport::WaitFor([&] {
        shot = Capture(hView);
        rows = BarRows(shot);
        return rows.size() >= 2 && BarColumns(shot).empty() && CountWhite(shot, 0, 20, shot.nWidth, rows[0]) > 300;
    }, "the Shanghai index over its volume")) << rows.size();
    if (rows.size() >= 2)
    {
        // The view cut at 2/6 and 3/6: the volume pane half as high as the trend pane.
        EXPECT_NEAR(rows[0] / 2, rows[1] - rows[0], 4);
    }
    testsupport::WritePng(strFolder + "shsz-page.png", shot.pixels.data(), shot.nWidth, shot.nHeight,
                          shot.nWidth * 4);

    // Shown again, each page asks for its indexes' day again.
    PostMessageA(hMain, WM_COMMAND, 28473, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return parts("0703").size() >= nBefore + 8; }, "six 0x0703 again"))
        << parts("0703").size();
    PostMessageA(hMain, WM_COMMAND, 28483, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return parts("0703").size() >= nBefore + 10; }, "two 0x0703 again"))
        << parts("0703").size();
    Finish();
}

TEST_F(IndexPagesLive, TheIndexPageFlagsItsItemsAndPageDownAsksForTheNextIndex)
{
    ASSERT_NO_FATAL_FAILURE(StartAtSecurity(
        "index-page-info",
        "[资讯路径-模拟资讯]\\n上证分时资讯路径=/trend/$jys/$code/index;/trend/$jys/$code/%s;txt\\n", "200"));
    auto count = [&](const char* pszType) { return Parts(pszType).size(); };
    const size_t nInfoBefore = count("0502");
    PostMessageA(hMain, WM_COMMAND, 28466, 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return count("0703") > 0 && count("0502") > nInfoBefore; },
                                     "the index's day and its information index asked"))
        << server.Command("PARTS default");
    HWND hView = ChartView();
    ASSERT_NE(hView, (HWND)NULL);

    // Minutes 30 and 95 flagged.
    Shot shot;
    std::vector<int> flags;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        shot = Capture(hView);
        flags = FlagColumns(shot);
        return flags.size() == 2;
    }, "two flags painted")) << flags.size();
    ASSERT_EQ(2u, flags.size());

    // The real mouse resting on the second flag: the information tip.
    POINT pt = {flags[1], shot.nHeight / 4};
    ClientToScreen(hView, &pt);
    SetForegroundWindow(hMain);
    SetCursorPos(pt.x - 3, pt.y);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = 3;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof(input));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        shot = Capture(hView);
        return shot.Count(TIP_BACK) > 200;
    }, "the information tip shown"));
    testsupport::WritePng(m_strFolder + "index-info-tip.png", shot.pixels.data(), shot.nWidth, shot.nHeight,
                          shot.nWidth * 4);

    // PageDown: the next index of Shanghai's list.
    const size_t nBefore = count("0703");
    PostMessageA(hView, WM_KEYDOWN, VK_NEXT, 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return count("0703") > nBefore; }, "the next index asked"))
        << server.Command("PARTS default");
    const std::string strLast = server.Command("INDEXREQ 0x0703");
    EXPECT_NE(std::string::npos, strLast.find("0011314230303031")) << strLast;   // 0x1100, "1B0001"
    Finish();
}
