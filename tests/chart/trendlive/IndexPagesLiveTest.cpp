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
// asks for its indexes' day again. From the quote board the same commands
// open their pages in the quote page, which a new one opens on the board's
// chosen row; 30013 and 30012 open the chosen row's trend and
// technical-analysis pages.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "pages/program/ProgramWaits.h"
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

// The files of the test's own folder that the build installs in a client
// folder (the pages the program opens by name) into the client folder's
// sub-folder; their number.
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
    // The program on the quote board (one tab of the Shanghai shares), its
    // rows painted; the client folder has the pages opened by name.
    void StartAtBoard(const char* pszFolder)
    {
        m_strFolder = MakeClientFolder(pszFolder);
        ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "ZizeDav.dll").c_str(),
                              (m_strFolder + "ZizeDav.dll").c_str(), FALSE));
        ASSERT_GT(CopyClientFiles(m_strFolder, "SelfDir", "*"), 0) << "the build installs the named pages beside the test";
        const std::string strTabs = m_strFolder + "Setting\\ReportTab.ini";
        WritePrivateProfileStringA("1000", "模拟A股", "110;100;1101", strTabs.c_str());
        WritePrivateProfileStringA("5000", "默认外指板块索引", "0", strTabs.c_str());
        std::string strError;
        ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                               linktest::UnixPath(m_strFolder) + "\""))
            << strError;
        server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
        EXPECT_EQ("OK", server.Command("TRENDCLOCK 120"));
        EXPECT_EQ("OK", server.Command("INDEXGAPS none"));
        program.reset(new Program(m_strFolder));
        ASSERT_TRUE(program->Start());
        hMain = program->MainWindow();
        ASSERT_NE(hMain, (HWND)NULL);
        EXPECT_GE(server.Wait("login-ok", 1), 1);
        HWND hTable = NULL;
        ASSERT_TRUE(testsupport::WaitFor([&] { return (hTable = programwaits::FindReportTable(hMain)) != NULL; },
                                         "the report table"));
        hGrid = GetDlgItem(hTable, programwaits::GRID_ID);
        ASSERT_NE(hGrid, (HWND)NULL);
        ASSERT_TRUE(testsupport::WaitFor([&] {
            int cx = 0, cy = 0;
            const std::vector<DWORD> board = programwaits::CaptureChild(hMain, hGrid, cx, cy);
            int nLit = 0;
            for (DWORD dw : board)
                nLit += dw != board[0] ? 1 : 0;
            return nLit > cx * 20;
        }, "the board's rows painted"));
    }
    // The active page frame.
    HWND ActiveFrame()
    {
        HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
        return hClient != NULL ? (HWND)SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0) : NULL;
    }
    bool BoardActive()
    {
        HWND hFrame = ActiveFrame();
        return hFrame != NULL && IsChild(hFrame, hGrid);
    }
    // The window that has the keyboard focus in the program.
    HWND ProgramFocus()
    {
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        return GetGUIThreadInfo(GetWindowThreadProcessId(hMain, NULL), &info) ? info.hwndFocus : NULL;
    }
    // The middle heights of the board's lines of text (the heading first),
    // read in the middle columns, clear of the connection window at the top
    // left: runs of lit pixel rows at least 5 high (the line under the
    // heading is thinner).
    std::vector<int> BoardLines()
    {
        int cx = 0, cy = 0;
        const std::vector<DWORD> board = programwaits::CaptureChild(hMain, hGrid, cx, cy);
        std::vector<int> lines;
        int nStart = -1;
        for (int y = 0; y <= cy; ++y)
        {
            bool bLit = false;
            for (int x = cx / 2 - 80; y < cy && x < cx / 2 + 80 && !bLit; ++x)
                bLit = (board[(size_t)y * cx + x] & 0xFFFFFF) != 0;
            if (bLit && nStart < 0)
                nStart = y;
            else if (!bLit && nStart >= 0)
            {
                if (y - nStart >= 5)
                    lines.push_back((nStart + y) / 2);
                nStart = -1;
            }
        }
        return lines;
    }
    // The board's row n (0 the first; 5 or later, below the connection
    // window) chosen as a user does: a real click on it in the middle of the
    // board (it brings the program forward and gives the board the focus).
    void ChooseRow(int nRow)
    {
        std::vector<int> lines;
        ASSERT_TRUE(testsupport::WaitFor([&] { return (lines = BoardLines()).size() > (size_t)nRow + 1; },
                                         "the board's lines"));
        RECT rc;
        GetClientRect(hGrid, &rc);
        POINT pt = {rc.right / 2, lines[nRow + 1]};
        ClientToScreen(hGrid, &pt);
        SetForegroundWindow(hMain);
        SetCursorPos(pt.x, pt.y);
        INPUT inputs[2] = {};
        inputs[0].type = inputs[1].type = INPUT_MOUSE;
        inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, inputs, sizeof(INPUT));
        // The chosen row's code shows in yellow.
        const int nLine = lines[nRow + 1];
        ASSERT_TRUE(testsupport::WaitFor([&] {
            int cx = 0, cy = 0;
            const std::vector<DWORD> board = programwaits::CaptureChild(hMain, hGrid, cx, cy);
            int nYellow = 0;
            for (int y = std::max(0, nLine - 6); y < std::min(cy, nLine + 6); ++y)
                for (int x = 0; x < cx / 8; ++x)
                {
                    const DWORD dw = board[(size_t)y * cx + x];
                    nYellow += ((dw >> 16) & 0xFF) > 200 && ((dw >> 8) & 0xFF) > 200 && (dw & 0xFF) < 80 ? 1 : 0;
                }
            return nYellow > 20;
        }, "the clicked row chosen"));
        EXPECT_EQ(hGrid, ProgramFocus());
    }
    // The requests about one security ("type.code") of a packet type.
    int PartsAbout(unsigned nType, const std::string& strNote)
    {
        int n = 0;
        for (const linktest::QuoteServer::LogLine& line : server.Log())
            n += line.strEvent == "part" && line.nType == nType && line.strNote == strNote ? 1 : 0;
        return n;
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
    HWND hMain = NULL, hGrid = NULL;
    std::string m_strFolder;
};

// An index's page (990000) with the list of its related indexes beside it:
// the composite of the page's batch registers the indexes of the list for
// pushing together with the index, so that the pushes keep the list's
// prices current (before, it registered the index alone and the list kept
// its first prices).
TEST_F(IndexPagesLive, TheIndexesListedBesideAnIndexPageArePushed)
{
    ASSERT_NO_FATAL_FAILURE(StartAtSecurity("index-related-live", "", "120"));
    ASSERT_TRUE(ChooseInWizard(program->Id(), ActiveFrame(), "990000", "990000"));
    // The parts of one composite follow each other, its registrations
    // after its requests: the index page's 0x0703, the list's real-time
    // request of its related securities (its head the index), then the
    // composite's 0x0A01, whose note names the securities it registers.
    bool bListed = false;
    std::string strRegistered;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        const std::vector<linktest::QuoteServer::LogLine> log = server.Log();
        size_t i = 0;
        while (i < log.size() && !(log[i].strEvent == "part" && log[i].nType == 0x0703))
            i++;
        for (bListed = false; i < log.size() && !(log[i].strEvent == "part" && log[i].nType == 0x0A01); i++)
            bListed = bListed || (log[i].strEvent == "part" && log[i].nType == 0x0201 && log[i].nLength > 28 &&
                                  log[i].strNote == "1100.990000");
        strRegistered = i < log.size() ? " " + log[i].strNote + " " : "";
        return bListed && !strRegistered.empty();
    }, "the index page's composite with the related list and its registration")) << server.Command("PARTS default");
    for (const char* pszCode : {"990000", "1A0001", "1B0001", "1C0001", "1C0002", "1C0003", "1C0004", "1C0005",
                                "1C0006"})
        EXPECT_NE(std::string::npos, strRegistered.find(std::string(" 1100.") + pszCode + " "))
            << pszCode << " among the registered:" << strRegistered;
    Finish();
}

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

// From the quote board with a row chosen, each command opens its page in
// the quote page frame, which becomes the active page; the first opens a
// new quote page, which takes the chosen row (its trend asked for) before
// the index page. Esc goes back to the board for the next command.
TEST_F(IndexPagesLive, IndexCommandsFromTheBoardOpenTheirPagesInTheQuotePage)
{
    ASSERT_NO_FATAL_FAILURE(StartAtBoard("index-pages-board"));
    const struct
    {
        UINT nCommand;
        int nRow;
        const char* pszType;   // the page's requests
        size_t nRequests;
    } cases[] = {
        {28473, 6, "0703", 6},   // classified: one per figure
        {28470, 8, "0704", 1},   // breadth: ADL
        {28483, 11, "0703", 2},  // Shanghai-Shenzhen: the two trend figures
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nCommand);
        ASSERT_TRUE(testsupport::WaitFor([&] { return BoardActive(); }, "the board active"));
        const size_t nBefore = Parts(c.pszType).size();
        ASSERT_NO_FATAL_FAILURE(ChooseRow(c.nRow));
        PostMessageA(hMain, WM_COMMAND, c.nCommand, 0);
        std::vector<std::vector<std::string>> requests;
        ASSERT_TRUE(testsupport::WaitFor([&] { return (requests = Parts(c.pszType)).size() >= nBefore + c.nRequests; },
                                         "the page's requests"))
            << server.Command("PARTS default");
        std::set<std::string> requesters;
        for (size_t i = nBefore; i < requests.size(); ++i)
            requesters.insert(requests[i][5]);
        EXPECT_EQ(c.nRequests, requesters.size());
        EXPECT_EQ(0u, requesters.count("0"));
        ASSERT_TRUE(testsupport::WaitFor([&] { return ActiveFrame() != NULL && !BoardActive(); },
                                         "the quote page active"));
        if (c.nCommand == 28473)
        {
            // The new quote page took the chosen row 990007 first.
            EXPECT_EQ(1, PartsAbout(0x0301, "1101.990007"));
            // Three columns with an index line each at the thirds of the view.
            const HWND hView = LargestChild(ActiveFrame());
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
            testsupport::WritePng(m_strFolder + "board-classified-page.png", shot.pixels.data(), shot.nWidth,
                                  shot.nHeight, shot.nWidth * 4);
        }
        // Esc in the page's view: back to the board.
        PostMessageA(LargestChild(ActiveFrame()), WM_KEYDOWN, VK_ESCAPE, 1);
    }
    // The quote page kept its security: no other row's trend was asked for.
    EXPECT_EQ(0, PartsAbout(0x0301, "1101.990009"));
    EXPECT_EQ(0, PartsAbout(0x0301, "1101.990012"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return BoardActive(); }, "the board active"));
    Finish();
}

// From the quote board, 30013 and 30012 open the trend and the
// technical-analysis page of the chosen row (its minutes or its bars asked
// for), not of the board's market.
TEST_F(IndexPagesLive, TrendAndTechCommandsFromTheBoardOpenTheChosenRowsPages)
{
    ASSERT_NO_FATAL_FAILURE(StartAtBoard("index-pages-board-box"));
    const struct
    {
        UINT nCommand;
        int nRow;
        unsigned nType;
        const char* pszNote;
    } cases[] = {
        {30013, 6, 0x0301, "1101.990007"},
        {30012, 9, 0x0402, "1101.990010"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nCommand);
        ASSERT_TRUE(testsupport::WaitFor([&] { return BoardActive(); }, "the board active"));
        ASSERT_NO_FATAL_FAILURE(ChooseRow(c.nRow));
        PostMessageA(hMain, WM_COMMAND, c.nCommand, 0);
        EXPECT_TRUE(testsupport::WaitFor([&] { return PartsAbout(c.nType, c.pszNote) > 0; },
                                         "the chosen row's page asked for"))
            << server.Command("PARTS default");
        ASSERT_TRUE(testsupport::WaitFor([&] { return ActiveFrame() != NULL && !BoardActive(); },
                                         "the row's page active"));
        PostMessageA(LargestChild(ActiveFrame()), WM_KEYDOWN, VK_ESCAPE, 1);
    }
    ASSERT_TRUE(testsupport::WaitFor([&] { return BoardActive(); }, "the board active"));
    Finish();
}
