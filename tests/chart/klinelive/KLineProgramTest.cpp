// The K-line page in the running program: Torqu.exe logs in at the test
// quote server and shows a security's trend page; F5 turns it into the day
// K-line page, which paints its candles (rising red, falling cyan) at once
// with the curves of the program's own formulas (MA over the bars, the VOL
// and MACD panes below), and the side panel's small trend paints the day; the period shortcut
// ",D7" opens the program's technical-analysis page "股票技术" with the week
// bars the server sent for the week request, and F8 there asks the server
// for the month (a new 0x0402 in its log). A right click on the candles
// opens the price figure's menu (eight entries), not the frame's bar menu;
// 恢复默认设置 restores the default schemes from the copies the client
// folder holds.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/PngWriter.h"
#include <algorithm>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace programrun;
using namespace programwindows;

namespace {

const DWORD CANDLE_RISING = 0xFF3C3C;
const DWORD CANDLE_FALLING = 0x00FFE6;
const DWORD TREND_PRICE = 0xFFFFFF;
const DWORD TREND_AVERAGE = 0xFFFF54;
const DWORD VOLUME_FALLING = 0x00FFFF;

// The files of the test's own folder that the build installs in a client
// folder (the pages the program opens by name, the default colour and font
// schemes with their copies) into the client folder's sub-folder; their
// number.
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

// The request 0x0402 the server saw last: its multiplier and data kind.
bool LastKLineRequest(linktest::QuoteServer& server, int& nRequests, int& nMultiplier, int& nKind)
{
    std::stringstream line(server.Command("KLINELAST"));
    std::string strWord, strHex;
    line >> strWord >> nRequests >> strHex;
    if (strHex.size() < 64)
        return false;
    auto word = [&](size_t nOffset) { return (int)strtol(strHex.substr(2 * nOffset, 2).c_str(), NULL, 16) |
                                             (int)strtol(strHex.substr(2 * nOffset + 2, 2).c_str(), NULL, 16) << 8; };
    nMultiplier = word(20);
    nKind = word(30);
    return true;
}

// A visible message box of the process and its text, or "".
std::string MessageBoxText(DWORD dwProcessId)
{
    HWND hBox = FindVisibleWindow(dwProcessId, "#32770", true);
    if (hBox == NULL)
        return "";
    std::string strText;
    for (HWND h : ChildWindows(hBox))
        strText += WindowText(h) + "|";
    return strText;
}

struct PopupSearch
{
    DWORD dwProcessId;
    HWND hWnd;
};

BOOL CALLBACK TakePopup(HWND hWnd, LPARAM lParam)
{
    PopupSearch* pSearch = (PopupSearch*)lParam;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    char szClass[64] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (dwPid == pSearch->dwProcessId && IsWindowVisible(hWnd) && (GetWindowLongA(hWnd, GWL_STYLE) & WS_POPUP) &&
        (GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) && strcmp(szClass, "ZizeDavWizard") != 0)
    {
        pSearch->hWnd = hWnd;
        return FALSE;
    }
    return TRUE;
}

// A visible menu window of the process (a topmost popup), or null.
HWND MenuPopup(DWORD dwProcessId)
{
    PopupSearch search = {dwProcessId, NULL};
    EnumWindows(TakePopup, (LPARAM)&search);
    return search.hWnd;
}

void SendMouse(DWORD dwFlags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = dwFlags;
    SendInput(1, &input, sizeof(input));
}

// The line colours of a formula's first four lines and the pane frame.
const DWORD LINE_1 = 0xFFFFFF;
const DWORD LINE_2 = 0xEAEA00;
const DWORD LINE_3 = 0xAE00AE;
const DWORD LINE_4 = 0x00FFFF;
const DWORD STICK_UP = 0xFF3C3C;

// The panes of a K-line page's picture, top to bottom, as the row ranges
// [top, bottom) between the frame lines that cross the drawing area (rows
// without a black pixel in its columns; the dotted grid lines have gaps).
// Only the columns left of the value axis are looked at.
struct PaneRows
{
    int nTop, nBottom;
};

std::vector<PaneRows> PanesOf(const Shot& shot)
{
    std::vector<PaneRows> panes;
    const int nRight = shot.nWidth * 4 / 5;
    int nTop = 0;
    for (int y = 0; y < shot.nHeight; y++)
    {
        bool bFrame = nRight > 10;
        for (int x = 2; x < nRight && bFrame; x++)
            bFrame = shot.At(x, y) != 0;
        if (!bFrame)
            continue;
        if (y - nTop > 40)
            panes.push_back({nTop, y});
        nTop = y + 1;
    }
    return panes;
}

// The pixels of the colour in the rows [nTop, nBottom) left of the value axis.
int CountInRows(const Shot& shot, DWORD dwColor, int nTop, int nBottom)
{
    int n = 0;
    for (int y = nTop; y < nBottom && y < shot.nHeight; y++)
        for (int x = 0; x < shot.nWidth * 4 / 5; x++)
            n += shot.At(x, y) == dwColor ? 1 : 0;
    return n;
}

void SavePicture(const Shot& shot, const std::string& strPath)
{
    if (!shot.pixels.empty())
        testsupport::WritePng(strPath, shot.pixels.data(), shot.nWidth, shot.nHeight, shot.nWidth * 4);
}

} // namespace

TEST(KLineLive, F5PaintsTheCandlesAndAPeriodShortcutOpensTheTechnicalPage)
{
    std::string strFolder = MakeClientFolder("kline-live");
    ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "ZizeDav.dll").c_str(), (strFolder + "ZizeDav.dll").c_str(),
                          FALSE));
    ASSERT_GT(CopyClientFiles(strFolder, "SelfDir", "*"), 0) << "the build installs the named pages beside the test";
    ASSERT_EQ(4, CopyClientFiles(strFolder, "Setting", "*Templ.cfg*")) << "and the default schemes";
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
    // The whole window on the screen, whose pictures the test reads.
    ShowWindow(hMain, SW_RESTORE);
    SetWindowPos(hMain, NULL, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_GE(server.Wait("login-ok", 1, 30000), 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !PageFrames(hMain).empty(); }, "a page frame"));
    // The quote board reloads its page once the market tables came (its
    // 0x0201); a request cycle of the program answers only its newest
    // request, so the security is chosen after that.
    EXPECT_TRUE(testsupport::WaitFor([&] {
        for (const auto& part : server.Parts("default"))
            if (part[2] == "0201")
                return true;
        return false;
    }, "the quote board's 0x0201"));
    ASSERT_TRUE(ChooseInWizard(program.Id(), PageFrames(hMain)[0], "990001", "990001"));

    // The security's trend page.
    HWND hFrame = NULL, hView = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hFrame = NULL;
        for (HWND h : PageFrames(hMain))
            if (IsWindowVisible(h) && hFrame == NULL)
                hFrame = h;
        hView = hFrame != NULL ? LargestChild(hFrame) : NULL;
        if (hView == NULL)
            return false;
        const Shot trend = Capture(hView);
        return trend.Count(TREND_PRICE) > 100 && trend.Count(TREND_AVERAGE) > 100;
    }, "the trend page of 990001"));

    // F5: the day candles, without a layout of anything else.
    int nBefore = 0, nMultiplier = 0, nKind = 0;
    LastKLineRequest(server, nBefore, nMultiplier, nKind);
    const DWORD dwPressed = GetTickCount();
    PostMessageA(hView, WM_KEYDOWN, VK_F5, 1);
    Shot shot;
    const bool bCandles = testsupport::WaitFor([&] {
        shot = Capture(hView);
        return shot.Count(CANDLE_RISING) > 200 && shot.Count(CANDLE_FALLING) > 200;
    }, "the day candles");
    const DWORD dwShown = GetTickCount() - dwPressed;
    SavePicture(shot, strFolder + "kline-f5.png");
    ASSERT_TRUE(bCandles) << "rising " << shot.Count(CANDLE_RISING) << ", falling " << shot.Count(CANDLE_FALLING)
                          << " (see kline-f5.png)";
    std::cout << "candles shown " << dwShown << " ms after F5" << std::endl;
    int nRequests = 0;
    ASSERT_TRUE(LastKLineRequest(server, nRequests, nMultiplier, nKind));
    EXPECT_GT(nRequests, nBefore);
    EXPECT_EQ(1, nMultiplier);
    EXPECT_EQ(0x10, nKind) << "day bars";

    // The program's own formulas, which it wrote into the client folder's
    // Setting\CompileFile.exp and loaded at start: the price pane draws the
    // four MA curves over the bars, the VOL pane its two averages over the
    // volume bars, the MACD pane DIF, DEA and the sticks. Each pane's title
    // row (its first rows, whose labels take the line colours) is left out.
    const int TITLE_ROWS = 18;
    struct PaneCurves
    {
        const char* pszPane;
        std::vector<DWORD> colours;
    };
    const PaneCurves expected[] = {{"MA", {LINE_1, LINE_2, LINE_3, LINE_4}},
                                   {"VOL", {LINE_2, LINE_3}},
                                   {"MACD", {LINE_1, LINE_2, STICK_UP, CANDLE_FALLING}}};
    std::vector<PaneRows> panes;
    std::string strCounts;
    const bool bCurves = testsupport::WaitFor([&] {
        shot = Capture(hView);
        panes = PanesOf(shot);
        strCounts.clear();
        if (panes.size() < 3)
            return false;
        bool bAll = true;
        for (size_t p = 0; p < 3; p++)
            for (DWORD dwColour : expected[p].colours)
            {
                const int n = CountInRows(shot, dwColour, panes[p].nTop + TITLE_ROWS, panes[p].nBottom);
                char sz[64];
                snprintf(sz, sizeof(sz), " %s %06lX:%d", expected[p].pszPane, (unsigned long)dwColour, n);
                strCounts += sz;
                bAll = bAll && n > 100;
            }
        return bAll;
    }, "the curves of the MA, VOL and MACD panes");
    SavePicture(shot, strFolder + "kline-formulas.png");
    EXPECT_TRUE(bCurves) << panes.size() << " panes;" << strCounts << " (see kline-formulas.png)";
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return GetFileAttributesA((strFolder + "Setting\\CompileFile.exp").c_str()) != INVALID_FILE_ATTRIBUTES; },
        "Setting\\CompileFile.exp written by the program"));

    // The side panel beside it: the small trend's falling volume bars.
    HWND hSide = SidePanelOf(hMain, hView);
    ASSERT_NE((HWND)NULL, hSide) << "the side panel";
    Shot side;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        side = Capture(hSide);
        return side.Count(VOLUME_FALLING) > 20;
    }, "the side panel's small trend")) << "the small trend of the side panel paints the day (see kline-side.png)";
    SavePicture(side, strFolder + "kline-side.png");

    // ",D7": the technical-analysis page "股票技术" opens in a page frame of
    // its own, with the week bars.
    const std::vector<HWND> before = PageFrames(hMain);
    ASSERT_TRUE(ChooseInWizard(program.Id(), hView, ",D7", ""));
    HWND hTechnical = NULL;
    std::string strBox;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        strBox = MessageBoxText(program.Id());
        for (HWND h : PageFrames(hMain))
            if (std::find(before.begin(), before.end(), h) == before.end())
                hTechnical = h;
        return hTechnical != NULL || !strBox.empty();
    }, "a new page frame or a message"));
    ASSERT_EQ("", strBox) << "no message";
    ASSERT_NE((HWND)NULL, hTechnical) << "a page frame of its own";
    EXPECT_EQ(hTechnical, (HWND)SendMessageA(FindWindowExA(hMain, NULL, "MDIClient", NULL), WM_MDIGETACTIVE, 0, 0))
        << "the active page";
    EXPECT_TRUE(testsupport::WaitFor([&] {
        int nRequestsNow = 0;
        return LastKLineRequest(server, nRequestsNow, nMultiplier, nKind) && nMultiplier == 7 && nKind == 0x10;
    }, "the week request")) << "the week request: multiplier " << nMultiplier << ", kind " << nKind;
    HWND hTechnicalView = LargestChild(hTechnical);
    ASSERT_NE((HWND)NULL, hTechnicalView);
    EXPECT_TRUE(testsupport::WaitFor([&] {
        shot = Capture(hTechnicalView);
        return shot.Count(CANDLE_RISING) > 100 && shot.Count(CANDLE_FALLING) > 100;
    }, "the week candles")) << "the week candles (see kline-week.png)";
    SavePicture(shot, strFolder + "kline-week.png");

    // 恢复默认设置: the default schemes come back from their copies.
    const std::string strColours = strFolder + "Setting\\ColorTempl.cfg";
    ASSERT_TRUE(DeleteFileA(strColours.c_str()));
    PostMessageA(hMain, WM_COMMAND, 30063, 0);
    std::string strRestored;
    EXPECT_TRUE(testsupport::WaitFor([&] { return !(strRestored = MessageBoxText(program.Id())).empty(); },
                                     "the message of 恢复默认设置"));
    EXPECT_NE(std::string::npos, strRestored.find("恢复默认设置成功,重新运行软件.")) << strRestored;
    if (HWND hBox = FindVisibleWindow(program.Id(), "#32770", true))
        PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return FindVisibleWindow(program.Id(), "#32770", true) == NULL; },
                                     "the message box to close"));
    EXPECT_EQ(testsupport::ReadWholeFile(strColours + ".bak"), testsupport::ReadWholeFile(strColours));

    // F8 on the week page: the month, asked for with a new 0x0402 that the
    // server's log lists among the parts it received (the base day bars, 30
    // to a bar).
    auto logged = [&] {
        int n = 0;
        for (const auto& part : server.Parts("default"))
            n += part[2] == "0402" ? 1 : 0;
        return n;
    };
    const int nLogged = logged();
    int nSeen = 0;
    LastKLineRequest(server, nSeen, nMultiplier, nKind);
    SetForegroundWindow(hMain);
    PostMessageA(hTechnicalView, WM_KEYDOWN, VK_F8, 1);
    EXPECT_TRUE(testsupport::WaitFor([&] { return logged() > nLogged; }, "a new 0x0402 in the server's log"));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        int nNow = 0;
        return LastKLineRequest(server, nNow, nMultiplier, nKind) && nNow > nSeen && nMultiplier == 30 && nKind == 0x10;
    }, "the month request")) << "multiplier " << nMultiplier << ", kind " << nKind;

    // The right button on the candles: the price figure's menu.
    RECT rcView;
    GetWindowRect(hTechnicalView, &rcView);
    SetForegroundWindow(hMain);
    SetCursorPos(rcView.left + (rcView.right - rcView.left) / 3, rcView.top + (rcView.bottom - rcView.top) / 4);
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
    SendMouse(MOUSEEVENTF_RIGHTUP);
    HWND hMenu = NULL;
    EXPECT_TRUE(testsupport::WaitFor([&] { return (hMenu = MenuPopup(program.Id())) != NULL; }, "a menu opens"));
    if (hMenu != NULL)
    {
        RECT rcMenu;
        GetWindowRect(hMenu, &rcMenu);
        EXPECT_GE(rcMenu.bottom - rcMenu.top, 8 * 16) << "the eight entries of the price figure's menu";
        SavePicture(Capture(hMenu), strFolder + "kline-menu.png");
    }

    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
