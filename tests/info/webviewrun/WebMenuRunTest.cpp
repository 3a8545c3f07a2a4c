// 主菜单 in the running program: Torqu.exe logs in at the test quote
// server; the command 30121 opens a page frame whose web window shows our
// own SelfMenu\webmenu.htm, and a real click on its link 大盘股 opens the
// quote board on that block, whose page request reaches the server; the
// same link is reached with the arrow keys and followed with Enter.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "pages/program/ProgramWaits.h"
#include "support/RealClick.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace programrun;

namespace {

const UINT ID_MENU_PAGE = 30121;
const int BROWSER_ID = 0xE900;

struct BrowserSearch
{
    HWND hFrame;
    HWND hFound;
};

BOOL CALLBACK FindBrowserWindow(HWND hWnd, LPARAM lParam)
{
    BrowserSearch* p = (BrowserSearch*)lParam;
    if (GetDlgCtrlID(hWnd) == BROWSER_ID && GetParent(hWnd) != p->hFrame && IsWindowVisible(hWnd))
    {
        p->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The visible web window inside a page frame's view (not the view, the
// frame's pane, itself 0xE900), or NULL.
HWND BrowserOf(HWND hFrame)
{
    BrowserSearch search = {hFrame, NULL};
    EnumChildWindows(hFrame, FindBrowserWindow, (LPARAM)&search);
    return search.hFound;
}

// The bands of rows in which the page draws text of the link colour
// (#FFFF00 on black): each band is one line of links, top to bottom, with
// the horizontal extent of its yellow pixels.
std::vector<RECT> LinkBands(const std::vector<DWORD>& pixels, int nWidth, int nHeight)
{
    std::vector<RECT> bands;
    bool bInBand = false;
    for (int y = 0; y < nHeight; y++)
    {
        int nLeft = nWidth, nRight = -1;
        for (int x = 0; x < nWidth; x++)
        {
            const DWORD c = pixels[(size_t)y * nWidth + x];
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (r > 200 && g > 200 && b < 90)
            {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
            }
        }
        if (nRight >= 0)
        {
            if (!bInBand)
                bands.push_back(RECT{nLeft, y, nRight + 1, y + 1});
            RECT& rc = bands.back();
            rc.left = std::min(rc.left, (LONG)nLeft);
            rc.right = std::max(rc.right, (LONG)nRight + 1);
            rc.bottom = y + 1;
        }
        bInBand = nRight >= 0;
    }
    // A line of text has rows without ink between its strokes: bands a few
    // rows apart are one line.
    std::vector<RECT> lines;
    for (const RECT& rc : bands)
        if (!lines.empty() && rc.top - lines.back().bottom <= 4)
        {
            RECT& last = lines.back();
            last.left = std::min(last.left, rc.left);
            last.right = std::max(last.right, rc.right);
            last.bottom = rc.bottom;
        }
        else
            lines.push_back(rc);
    return lines;
}

// The securities of a block file (int32 888, then 8-byte keys: the market
// word and the code), as "type.code".
std::vector<std::string> BlockMembers(const std::string& strPath)
{
    const std::string strBytes = testsupport::ReadWholeFile(strPath);
    std::vector<std::string> members;
    for (size_t n = 4; n + 8 <= strBytes.size(); n += 8)
    {
        char sz[32];
        snprintf(sz, sizeof(sz), "%04X.%.6s", (unsigned)((unsigned char)strBytes[n] | ((unsigned char)strBytes[n + 1] << 8)),
                 strBytes.c_str() + n + 2);
        members.push_back(std::string(sz).c_str());
    }
    return members;
}

// The securities of the page requests (0x0201) logged after the line seq.
std::vector<std::string> PageRequestsAfter(linktest::QuoteServer& server, int nSeq)
{
    std::vector<std::string> notes;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
    {
        const size_t nAt = line.strNote.find_first_not_of(' ');
        if (line.nSeq > nSeq && line.strEvent == "part" && line.nType == 0x0201 && nAt != std::string::npos)
            notes.push_back(line.strNote.substr(nAt));
    }
    return notes;
}

// The byte lengths of the page requests (0x0201) the server received, in
// order: 36 and 8 a security.
std::vector<int> PageRequestLengths(linktest::QuoteServer& server)
{
    std::vector<int> lengths;
    for (const std::vector<std::string>& part : server.Parts("default"))
        if (part.size() > 3 && part[2] == "0201")
            lengths.push_back(atoi(part[3].c_str()));
    return lengths;
}

// The quote board's page requests the server received (0x0201, 0x0203).
int BoardRequests(linktest::QuoteServer& server)
{
    int n = 0;
    for (const std::vector<std::string>& part : server.Parts("default"))
        n += part.size() > 2 && (part[2] == "0203" || part[2] == "0201") ? 1 : 0;
    return n;
}

int LastSeq(linktest::QuoteServer& server)
{
    int n = 0;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        n = std::max(n, line.nSeq);
    return n;
}

// A real key press (down and up) for the window in the foreground.
void PressKey(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = INPUT_KEYBOARD;
    in[0].ki.wVk = vk;
    in[1] = in[0];
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}

// The window that has the keyboard focus in the program's interface thread.
HWND FocusOf(HWND hMain)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(GetWindowThreadProcessId(hMain, NULL), &info) ? info.hwndFocus : NULL;
}

} // namespace

TEST(WebMenuRun, TheMenuPageShowsWebmenuAndItsReportLinkOpensTheQuoteBoardOnTheBlock)
{
    std::string strFolder = MakeClientFolder("webmenu-run");
    // Our own menu page, as tools/run installs it into a folder without one.
    CreateDirectoryA((strFolder + "SelfMenu").c_str(), NULL);
    const std::string strPage = testsupport::ReadWholeFile(testsupport::ModuleFolder() + "webpages\\SelfMenu\\webmenu.htm");
    ASSERT_NE(std::string::npos, strPage.find("&amp;report&amp;1101&amp;大盘股"));
    ASSERT_TRUE(testsupport::WriteWholeFile(strFolder + "SelfMenu\\webmenu.htm", strPage));
    // The program opens on the quote board (one tab of the Shanghai shares).
    const std::string strTabs = strFolder + "Setting\\ReportTab.ini";
    WritePrivateProfileStringA("1000", "模拟A股", "110;100;1101", strTabs.c_str());
    WritePrivateProfileStringA("5000", "默认外指板块索引", "0", strTabs.c_str());
    // The server with the client's settings and the system blocks (大盘股
    // among them).
    linktest::QuoteServer server;
    std::string strError;
    const std::string strUnix = "\"" + linktest::UnixPath(strFolder) + "\"";
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini " + strUnix + " --block-files " +
                                           strUnix))
        << strError;
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_GE(server.Wait("login-ok", 1), 1);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const HWND hTable = programwaits::FindReportTable(hMain);
            return !programwaits::PageFrames(hMain).empty() && hTable != NULL && IsWindowVisible(hTable);
        },
        "a page frame showing the quote board"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return BoardRequests(server) > 0; }, "the first board's page asked for"))
        << server.Command("PARTS default");
    const std::vector<HWND> before = programwaits::PageFrames(hMain);

    // 主菜单: a new page frame whose view holds the web window.
    PostMessageA(hMain, WM_COMMAND, ID_MENU_PAGE, 0);
    HWND hMenuFrame = NULL;
    HWND hBrowser = NULL;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            for (HWND h : programwaits::PageFrames(hMain))
                if (std::find(before.begin(), before.end(), h) == before.end() && (hBrowser = BrowserOf(h)) != NULL)
                {
                    hMenuFrame = h;
                    return true;
                }
            return false;
        },
        "a new page frame with the web window"));

    // The page drawn: its seven links in yellow on black, one a line; the
    // third is 大盘股.
    std::vector<RECT> bands;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            int cx = 0, cy = 0;
            const std::vector<DWORD> pixels = programwaits::CaptureChild(hMain, hBrowser, cx, cy);
            bands = LinkBands(pixels, cx, cy);
            return bands.size() >= 7;
        },
        "the links of webmenu.htm drawn in the web window"));

    // A real click on the third link, 大盘股 ("&report&1101&大盘股").
    const int nSeq = LastSeq(server);
    const int nBoardRequests = BoardRequests(server);
    ASSERT_TRUE(testsupport::ClickWhenReady(hBrowser, [&](POINT& pt) {
        RECT rc = bands[2];
        pt = testsupport::Centre(rc);
        return ClientToScreen(hBrowser, &pt) != FALSE;
    }, "the link 大盘股"));

    // The quote board's page frame becomes the active one, and the board
    // asks the server for its page.
    HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const HWND hActive = (HWND)SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0);
            const HWND hTable = programwaits::FindReportTable(hMain);
            return hActive != NULL && hActive != hMenuFrame && hTable != NULL && IsChild(hActive, hTable);
        },
        "the quote board's frame active"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return BoardRequests(server) > nBoardRequests; },
                                     "the board's request in the server's log"))
        << server.Command("PARTS default");
    // The page request of the board on 大盘股: its first security one of the
    // block's, and every share of the block (large shares of both exchanges,
    // fewer than the 40 rows of 模拟A股 the first board asked for), none
    // beyond the block's.
    const std::vector<std::string> members = BlockMembers(strFolder + "Block\\大盘股.blk");
    ASSERT_GT(members.size(), 1u);
    ASSERT_LT(members.size(), 40u);
    const std::vector<std::string> asked = PageRequestsAfter(server, nSeq);
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(members.end(), std::find(members.begin(), members.end(), asked[0])) << asked[0];
    const std::vector<int> lengths = PageRequestLengths(server);
    ASSERT_GE(lengths.size(), 2u);
    const int nFirst = (lengths[0] - 36) / 8, nBlock = (lengths.back() - 36) / 8;
    EXPECT_EQ(40, nFirst);
    EXPECT_EQ((int)members.size(), nBlock);

    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}

TEST(WebMenuRun, ArrowsAndEnterOnTheMenuPageFollowItsThirdLink)
{
    std::string strFolder = MakeClientFolder("webmenu-keys");
    // Our own menu page, as tools/run installs it into a folder without one.
    CreateDirectoryA((strFolder + "SelfMenu").c_str(), NULL);
    const std::string strPage = testsupport::ReadWholeFile(testsupport::ModuleFolder() + "webpages\\SelfMenu\\webmenu.htm");
    ASSERT_NE(std::string::npos, strPage.find("&amp;report&amp;1101&amp;大盘股"));
    ASSERT_TRUE(testsupport::WriteWholeFile(strFolder + "SelfMenu\\webmenu.htm", strPage));
    // The program opens on the quote board (one tab of the Shanghai shares).
    const std::string strTabs = strFolder + "Setting\\ReportTab.ini";
    WritePrivateProfileStringA("1000", "模拟A股", "110;100;1101", strTabs.c_str());
    WritePrivateProfileStringA("5000", "默认外指板块索引", "0", strTabs.c_str());
    // The server with the client's settings and the system blocks (大盘股
    // among them).
    linktest::QuoteServer server;
    std::string strError;
    const std::string strUnix = "\"" + linktest::UnixPath(strFolder) + "\"";
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini " + strUnix + " --block-files " +
                                           strUnix))
        << strError;
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_GE(server.Wait("login-ok", 1), 1);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const HWND hTable = programwaits::FindReportTable(hMain);
            return !programwaits::PageFrames(hMain).empty() && hTable != NULL && IsWindowVisible(hTable);
        },
        "a page frame showing the quote board"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return BoardRequests(server) > 0; }, "the first board's page asked for"))
        << server.Command("PARTS default");
    const std::vector<HWND> before = programwaits::PageFrames(hMain);

    // 主菜单: a new page frame whose view holds the web window.
    PostMessageA(hMain, WM_COMMAND, ID_MENU_PAGE, 0);
    HWND hMenuFrame = NULL;
    HWND hBrowser = NULL;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            for (HWND h : programwaits::PageFrames(hMain))
                if (std::find(before.begin(), before.end(), h) == before.end() && (hBrowser = BrowserOf(h)) != NULL)
                {
                    hMenuFrame = h;
                    return true;
                }
            return false;
        },
        "a new page frame with the web window"));

    // The page drawn: its seven links in yellow on black, one a line; the
    // third is 大盘股.
    std::vector<RECT> bands;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            int cx = 0, cy = 0;
            const std::vector<DWORD> pixels = programwaits::CaptureChild(hMain, hBrowser, cx, cy);
            bands = LinkBands(pixels, cx, cy);
            return bands.size() >= 7;
        },
        "the links of webmenu.htm drawn in the web window"));

    // The keyboard: a click on the page's empty right side gives it the
    // focus; Down three times reaches the third link, 大盘股, and Enter
    // follows it.
    const int nSeq = LastSeq(server);
    const int nBoardRequests = BoardRequests(server);
    ASSERT_TRUE(testsupport::ClickWhenReady(hBrowser, [&](POINT& pt) {
        RECT rc;
        GetClientRect(hBrowser, &rc);
        pt = POINT{rc.right - 20, bands[2].top};
        return ClientToScreen(hBrowser, &pt) != FALSE;
    }, "the menu page's empty side"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return IsChild(hMenuFrame, FocusOf(hMain)) != FALSE; },
                                     "the focus in 主菜单"));
    for (int i = 0; i < 3; i++)
        PressKey(VK_DOWN);
    PressKey(VK_RETURN);

    // The quote board's page frame becomes the active one, and the board
    // asks the server for its page.
    HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const HWND hActive = (HWND)SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0);
            const HWND hTable = programwaits::FindReportTable(hMain);
            return hActive != NULL && hActive != hMenuFrame && hTable != NULL && IsChild(hActive, hTable);
        },
        "the quote board's frame active"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return BoardRequests(server) > nBoardRequests; },
                                     "the board's request in the server's log"))
        << server.Command("PARTS default");
    // The page request of the board on 大盘股: its first security one of the
    // block's, and every share of the block (large shares of both exchanges,
    // fewer than the 40 rows of 模拟A股 the first board asked for), none
    // beyond the block's.
    const std::vector<std::string> members = BlockMembers(strFolder + "Block\\大盘股.blk");
    ASSERT_GT(members.size(), 1u);
    ASSERT_LT(members.size(), 40u);
    const std::vector<std::string> asked = PageRequestsAfter(server, nSeq);
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(members.end(), std::find(members.begin(), members.end(), asked[0])) << asked[0];
    const std::vector<int> lengths = PageRequestLengths(server);
    ASSERT_GE(lengths.size(), 2u);
    const int nFirst = (lengths[0] - 36) / 8, nBlock = (lengths.back() - 36) / 8;
    EXPECT_EQ(40, nFirst);
    EXPECT_EQ((int)members.size(), nBlock);

    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
