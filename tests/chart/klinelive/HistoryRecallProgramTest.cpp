// The history recall in the running program: on 990001's day K-line page,
// Left moves the cross-hair back over the bars and Enter recalls the day
// under it: a top-level window of the program titled with that day and its
// weekday shows the day's trend (the server answers the 36-byte day request
// of that date) beside the security's panel; Page Up in it steps one
// calendar day back, in the same window.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/PngWriter.h"
#include <ctime>
#include <string>
#include <vector>

using namespace programrun;
using namespace programwindows;

namespace {

const DWORD CANDLE_RISING = 0xFF3C3C;
const DWORD CANDLE_FALLING = 0x00FFE6;
const DWORD TREND_PRICE = 0xFFFFFF;
const DWORD TREND_AVERAGE = 0xFFFF54;
const char* const WEEKDAYS[] = {"日", "一", "二", "三", "四", "五", "六"};

struct RecallSearch
{
    DWORD dwProcessId;
    HWND hWnd;
};

// A title "yyyy/mm/dd <weekday>".
bool IsDayTitle(const std::string& strTitle)
{
    int y = 0, m = 0, d = 0;
    char szDay[8] = "";
    return sscanf(strTitle.c_str(), "%4d/%2d/%2d %7s", &y, &m, &d, szDay) == 4 && strTitle.size() >= 12 &&
           strTitle[4] == '/' && strTitle[7] == '/';
}

BOOL CALLBACK TakeRecallWindow(HWND hWnd, LPARAM lParam)
{
    RecallSearch* pSearch = (RecallSearch*)lParam;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid == pSearch->dwProcessId && IsWindowVisible(hWnd) && GetParent(hWnd) == NULL &&
        IsDayTitle(WindowText(hWnd)))
    {
        pSearch->hWnd = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The program's visible top-level window titled with a day, or null.
HWND RecallWindow(DWORD dwProcessId)
{
    RecallSearch search = {dwProcessId, NULL};
    EnumWindows(TakeRecallWindow, (LPARAM)&search);
    return search.hWnd;
}

// "yyyy/mm/dd <weekday>" of the calendar day before the title's day.
std::string DayBefore(const std::string& strTitle)
{
    int y = 0, m = 0, d = 0;
    sscanf(strTitle.c_str(), "%4d/%2d/%2d", &y, &m, &d);
    std::tm day = {};
    day.tm_year = y - 1900;
    day.tm_mon = m - 1;
    day.tm_mday = d - 1;
    day.tm_hour = 12;
    std::mktime(&day);
    char sz[32];
    snprintf(sz, sizeof(sz), "%04d/%02d/%02d %s", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday,
             WEEKDAYS[day.tm_wday]);
    return sz;
}

int DayRequests(linktest::QuoteServer& server)
{
    int n = 0;
    for (const auto& part : server.Parts("default"))
        n += part[2] == "0304" && part[3] == "36" ? 1 : 0;
    return n;
}

// The view in the recall window that shows the trend: its largest
// descendant at the left that leaves room for the panel (the frame, the
// splitter and the client area hold both panes).
struct LeftSearch
{
    HWND hBest;
    long lArea;
    LONG lLeft;
    LONG lMaxWidth;
};

BOOL CALLBACK TakeLargestLeft(HWND hWnd, LPARAM lParam)
{
    LeftSearch* pSearch = (LeftSearch*)lParam;
    RECT rc;
    if (IsWindowVisible(hWnd) && GetWindowRect(hWnd, &rc) && rc.left <= pSearch->lLeft + 8)
    {
        const long lArea = (long)(rc.right - rc.left) * (rc.bottom - rc.top);
        if (lArea > pSearch->lArea && rc.right - rc.left <= pSearch->lMaxWidth)
        {
            pSearch->lArea = lArea;
            pSearch->hBest = hWnd;
        }
    }
    return TRUE;
}

HWND TrendViewOf(HWND hRecall)
{
    RECT rc;
    GetWindowRect(hRecall, &rc);
    LeftSearch search = {NULL, 0, rc.left, (rc.right - rc.left) - 150};
    EnumChildWindows(hRecall, TakeLargestLeft, (LPARAM)&search);
    return search.hBest;
}

// The files of the test's own folder that the build installs in a client
// folder (the pages the program opens by name, the default schemes) into
// the client folder's sub-folder; their number.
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

void SavePicture(const Shot& shot, const std::string& strPath)
{
    if (!shot.pixels.empty())
        testsupport::WritePng(strPath, shot.pixels.data(), shot.nWidth, shot.nHeight, shot.nWidth * 4);
}

} // namespace

TEST(KLineLive, EnterOnAPastDayBarOpensThatDaysTrendInTheHistoryWindow)
{
    std::string strFolder = MakeClientFolder("history-live");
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
    ShowWindow(hMain, SW_RESTORE);
    SetWindowPos(hMain, NULL, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_GE(server.Wait("login-ok", 1, 30000), 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !PageFrames(hMain).empty(); }, "a page frame"));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        for (const auto& part : server.Parts("default"))
            if (part[2] == "0201")
                return true;
        return false;
    }, "the quote board's 0x0201"));
    ASSERT_TRUE(ChooseInWizard(program.Id(), PageFrames(hMain)[0], "990001", "990001"));

    // The trend page of 990001, then F5: its day K-line.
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
    PostMessageA(hView, WM_KEYDOWN, VK_F5, 1);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        const Shot candles = Capture(hView);
        return candles.Count(CANDLE_RISING) > 200 && candles.Count(CANDLE_FALLING) > 200;
    }, "the day candles"));
    EXPECT_EQ((HWND)NULL, RecallWindow(program.Id())) << "no recall window before Enter";

    // Left four times (the cross-hair comes on the last bar, then three
    // bars back), Enter: the day under the cross-hair.
    const int nDaysBefore = DayRequests(server);
    for (int i = 0; i < 4; ++i)
        PostMessageA(hView, WM_KEYDOWN, VK_LEFT, 1);
    PostMessageA(hView, WM_KEYDOWN, VK_RETURN, 1);
    HWND hRecall = NULL;
    const bool bOpened = testsupport::WaitFor([&] { return (hRecall = RecallWindow(program.Id())) != NULL; },
                                              "the history-recall window");
    SavePicture(Capture(hView), strFolder + "history-kline.png");
    ASSERT_TRUE(bOpened) << "see history-kline.png";
    const std::string strTitle = WindowText(hRecall);
    EXPECT_EQ(hMain, GetWindow(hRecall, GW_OWNER)) << "owned by the main window";
    EXPECT_TRUE(strTitle.substr(11) != "日" && strTitle.substr(11) != "六") << strTitle << ": a trading day";
    EXPECT_TRUE(testsupport::WaitFor([&] { return DayRequests(server) > nDaysBefore; }, "the day's request"));

    // The day's trend is drawn in the view left of the panel.
    HWND hTrend = TrendViewOf(hRecall);
    ASSERT_NE((HWND)NULL, hTrend);
    RECT rcRecall, rcTrend;
    GetClientRect(hRecall, &rcRecall);
    GetWindowRect(hTrend, &rcTrend);
    EXPECT_GE(rcTrend.right - rcTrend.left, (rcRecall.right - rcRecall.left) - 200 - 16) << "the panel is 200 wide";
    Shot shot;
    const bool bTrend = testsupport::WaitFor([&] {
        shot = Capture(hTrend);
        return shot.Count(TREND_PRICE) > 100 && shot.Count(TREND_AVERAGE) > 100;
    }, "the recalled day's trend");
    SavePicture(shot, strFolder + "history-trend.png");
    EXPECT_TRUE(bTrend) << "price " << shot.Count(TREND_PRICE) << ", average " << shot.Count(TREND_AVERAGE)
                        << " (see history-trend.png)";

    // Page Up in the trend: one calendar day back, in the same window.
    const std::string strBefore = DayBefore(strTitle);
    PostMessageA(hTrend, WM_KEYDOWN, VK_PRIOR, 1);
    EXPECT_TRUE(testsupport::WaitFor([&] { return WindowText(hRecall) == strBefore; }, strBefore))
        << WindowText(hRecall);
    EXPECT_EQ(hRecall, RecallWindow(program.Id()));
}
