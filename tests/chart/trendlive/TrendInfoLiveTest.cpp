// The information items of the day on the live trend page: with the
// intraday paths in the login's settings the page asks for the day's index
// (0x0502) and marks minutes 30 and 95 with their flags; a 0x1103 push of
// the test quote server goes through infoDll.dll beside the program and
// marks the pushed minute too. Resting the real mouse over a flag shows the
// information tip. (A marked point's flag is painted where the line goes on
// to the next point, so the pushed minute shows its flag once the next
// minute has come.) The flags are read from the view's pixels: a silver pole
// with a red-edged white flag right of it.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/PngWriter.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include <commctrl.h>
#include <set>
#include <string>
#include <vector>

using namespace programrun;
using namespace programwindows;

namespace {
const DWORD FLAG_POLE = 0xC0C0C0;
const DWORD FLAG_EDGE = 0xFF0000;
const DWORD FLAG_FACE = 0xFFFFFF;
const DWORD TIP_BACK = 0x50A8FF;   // COLORREF 0xFFA850 as 0x00RRGGBB

// The columns of the flags' poles in the upper half of the view.
std::vector<int> FlagColumns(const Shot& shot)
{
    std::set<int> columns;
    for (int y = 0; y + 1 < shot.nHeight / 2; ++y)
        for (int x = 0; x + 2 < shot.nWidth; ++x)
            if (shot.At(x, y) == FLAG_POLE && shot.At(x + 1, y) == FLAG_EDGE && shot.At(x + 2, y + 1) == FLAG_FACE)
                columns.insert(x);
    return std::vector<int>(columns.begin(), columns.end());
}
} // namespace

TEST(TrendInfoLive, TheDaysItemsAndAPushedIndexMarkTheirMinutes)
{
    std::string strFolder = MakeClientFolder("trend-info");
    for (const char* pszDll : {"ZizeDav.dll", "infoDll.dll"})
        ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + pszDll).c_str(), (strFolder + pszDll).c_str(), FALSE))
            << pszDll;
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n[资讯路径-模拟资讯]\\n"
                   "上证分时资讯路径=/trend/$jys/$code/index;/trend/$jys/$code/%s;txt\\n"
                   "深证分时资讯路径=/trend/$jys/$code/index;/trend/$jys/$code/%s;txt\\n");
    EXPECT_EQ("OK", server.Command("TRENDCLOCK 200"));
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
    auto sent = [&](const char* pszType) {
        for (const auto& part : server.Parts("default"))
            if (part[2] == pszType)
                return true;
        return false;
    };
    ASSERT_TRUE(testsupport::WaitFor([&] { return sent("0301") && sent("0502"); }, "the day and its index asked"));
    HWND hFrame = NULL;
    for (HWND h : PageFrames(hMain))
        if (IsWindowVisible(h))
            hFrame = hFrame == NULL ? h : hFrame;
    ASSERT_NE(hFrame, (HWND)NULL);
    HWND hView = LargestChild(hFrame);
    ASSERT_NE(hView, (HWND)NULL);

    // Minutes 30 and 95 of the day's index.
    Shot shot;
    std::vector<int> flags;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        shot = Capture(hView);
        flags = FlagColumns(shot);
        return flags.size() == 2;
    }, "two flags painted")) << flags.size();
    ASSERT_EQ(2u, flags.size());
    const int nStep = (flags[1] - flags[0]) / (95 - 30);
    ASSERT_GT(nStep, 0);

    // The push adds the item of the clock's last point (199): a third flag
    // about 104 points right of minute 95's, painted once the next minute
    // (pushed after it) follows the marked one.
    EXPECT_EQ("OK 1", server.Command("INFOPUSH default"));
    EXPECT_EQ("OK 1", server.Command("TRENDPUSH default minute"));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        shot = Capture(hView);
        flags = FlagColumns(shot);
        return flags.size() == 3;
    }, "three flags painted")) << flags.size();
    ASSERT_EQ(3u, flags.size());
    EXPECT_NEAR(flags[1] + 104 * (flags[1] - flags[0]) / 65.0, flags[2], 3.0);

    // The real mouse resting over the pushed minute: the information tip.
    POINT pt = {flags[2], shot.nHeight / 3};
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
    testsupport::WritePng(strFolder + "pushed-item.png", shot.pixels.data(), shot.nWidth, shot.nHeight,
                          shot.nWidth * 4);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}

namespace {

struct BrowserSearch
{
    DWORD dwProcess;
    HWND hFound;
};

BOOL CALLBACK FindTitleList(HWND hWnd, LPARAM lParam)
{
    char szClass[64] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (GetDlgCtrlID(hWnd) == 10158 && lstrcmpiA(szClass, "SysListView32") == 0)
    {
        *(HWND*)lParam = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND TitleList(HWND hWnd)
{
    HWND hList = NULL;
    EnumChildWindows(hWnd, FindTitleList, (LPARAM)&hList);
    return hList;
}

BOOL CALLBACK FindBrowser(HWND hWnd, LPARAM lParam)
{
    BrowserSearch* p = (BrowserSearch*)lParam;
    DWORD dwProcess = 0;
    GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess == p->dwProcess && IsWindowVisible(hWnd) && TitleList(hWnd) != NULL)
    {
        p->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The program's visible free-standing information browser.
HWND Browser(DWORD dwProcess)
{
    BrowserSearch search = {dwProcess, NULL};
    EnumWindows(FindBrowser, (LPARAM)&search);
    return search.hFound;
}

// The text of a list row, read in the program's memory.
std::string RowText(HANDLE hProcess, HWND hList, int nRow)
{
    BYTE* pRemote = (BYTE*)VirtualAllocEx(hProcess, NULL, sizeof(LVITEMA) + 256, MEM_COMMIT, PAGE_READWRITE);
    if (pRemote == NULL)
        return std::string();
    LVITEMA item = {};
    item.pszText = (LPSTR)(pRemote + sizeof(LVITEMA));
    item.cchTextMax = 256;
    char szText[256] = "";
    SIZE_T nDone = 0;
    if (WriteProcessMemory(hProcess, pRemote, &item, sizeof(item), &nDone))
    {
        SendMessageA(hList, LVM_GETITEMTEXTA, nRow, (LPARAM)pRemote);
        ReadProcessMemory(hProcess, pRemote + sizeof(LVITEMA), szText, sizeof(szText) - 1, &nDone);
    }
    VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    return szText;
}

} // namespace

// A real click on a flag of 990001's trend opens the free-standing browser
// "模拟股份001-信息地雷" on the day's five items (one date group: rows
// "date time   title", in the index's order), the clicked minute's first
// item selected; its text is asked for (0x0503) for the security.
TEST(TrendInfoLive, AClickOnAFlagOpensTheDaysItemsInTheBrowser)
{
    std::string strFolder = MakeClientFolder("trend-info-browser");
    ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "ZizeDav.dll").c_str(), (strFolder + "ZizeDav.dll").c_str(),
                          FALSE));
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n[资讯路径-模拟资讯]\\n"
                   "上证分时资讯路径=/trend/$jys/$code/index;/trend/$jys/$code/%s;txt\\n"
                   "深证分时资讯路径=/trend/$jys/$code/index;/trend/$jys/$code/%s;txt\\n");
    EXPECT_EQ("OK", server.Command("TRENDCLOCK 200"));
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    EXPECT_GE(server.Wait("login-ok", 1), 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !PageFrames(hMain).empty(); }, "a page frame"));
    auto count = [&](const char* pszType) {
        int n = 0;
        for (const auto& part : server.Parts("default"))
            n += part[2] == pszType ? 1 : 0;
        return n;
    };
    testsupport::WaitFor([&] { return count("0201") > 0; }, "the quote board's 0x0201");
    ASSERT_TRUE(ChooseInWizard(program.Id(), PageFrames(hMain)[0], "990001", "990001"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return count("0301") > 0 && count("0502") > 0; }, "the day and its index"));
    HWND hFrame = NULL;
    for (HWND h : PageFrames(hMain))
        if (IsWindowVisible(h))
            hFrame = hFrame == NULL ? h : hFrame;
    ASSERT_NE(hFrame, (HWND)NULL);
    HWND hView = LargestChild(hFrame);
    ASSERT_NE(hView, (HWND)NULL);
    Shot shot;
    std::vector<int> flags;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        shot = Capture(hView);
        flags = FlagColumns(shot);
        return flags.size() == 2;
    }, "two flags painted")) << flags.size();
    EXPECT_EQ((HWND)NULL, Browser(program.Id()));

    // A real press and release on minute 95's flag (three items at 11:05).
    auto texts = [&] {
        int n = 0;
        for (const linktest::QuoteServer::LogLine& line : server.Log())
            n += line.strEvent == "info" && line.nType == 0x0503 && line.strNote.find("1101.990001") == 0 ? 1 : 0;
        return n;
    };
    const int nTexts = texts();
    ASSERT_TRUE(testsupport::ClickWhenReady(hView, [&](POINT& pt) {
        pt.x = flags[1];
        pt.y = shot.nHeight / 3;
        ClientToScreen(hView, &pt);
        return true;
    }, "minute 95's flag"));
    HWND hBrowser = NULL;
    HWND hList = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hBrowser = Browser(program.Id());
        hList = hBrowser != NULL ? TitleList(hBrowser) : NULL;
        return hList != NULL && SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) == 5;
    }, "the browser with the day's five items"));
    EXPECT_EQ("模拟股份001-信息地雷", ControlText(hBrowser));
    HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, program.Id());
    ASSERT_NE((HANDLE)NULL, hProcess);
    std::vector<std::string> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(RowText(hProcess, hList, i));
    const char* titles[] = {"开盘异动", "大单买入", "临时公告", "机构调研", "盘中快讯"};
    const char* times[] = {"10:00:00", "10:00:00", "11:05:00", "11:05:00", "11:05:00"};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NE(std::string::npos, rows[i].find(std::string("模拟股份001 ") + titles[i])) << rows[i];
        EXPECT_NE(std::string::npos, rows[i].find(std::string(times[i]) + "   ")) << rows[i];
        EXPECT_NE(std::string::npos, rows[i].find("年")) << rows[i];
    }
    EXPECT_EQ(2, (int)SendMessageA(hList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED)) << "临时公告 selected";
    EXPECT_TRUE(testsupport::WaitFor([&] { return texts() > nTexts; }, "the selected item's text asked for"));
    testsupport::SaveWindowPicture(hBrowser, strFolder + "trend-flag-browser.png");
    CloseHandle(hProcess);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
