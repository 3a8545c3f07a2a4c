// The drawing toolbar and a line study in the running program: on the day
// K-line page of a security Ctrl+X shows "画线工具条" at the page view's top
// right; its 线段 button and a drag on the candles draw a red line, which
// the program keeps in SaveDrawInfo\<code>.dawline and shows again after
// the security was left and chosen again. The trend page hides the
// toolbar; its close box destroys it and the next Ctrl+X makes a new one
// at the same place.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/PngWriter.h"
#include "support/RealClick.h"
#include <commctrl.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace programrun;
using namespace programwindows;

namespace {

const DWORD CANDLE_RISING = 0xFF3C3C;
const DWORD CANDLE_FALLING = 0x00FFE6;
const DWORD STUDY_RED = 0xFF0000;
const DWORD TREND_PRICE = 0xFFFFFF;
const DWORD TREND_AVERAGE = 0xFFFF54;

// A mouse event at a screen point: the point travels with the event, so a
// press queued behind others lands where it was meant even when the program
// takes the events late (moving the cursor first would race them).
void MouseAt(int x, int y, DWORD dwFlags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
}

void Key(WORD wKey, bool bUp)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = wKey;
    input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(input));
}

void CtrlX()
{
    Key(VK_CONTROL, false);
    Key('X', false);
    Key('X', true);
    Key(VK_CONTROL, true);
}

struct ToolBarSearch
{
    DWORD dwProcessId;
    HWND hFound;
};

BOOL CALLBACK FindShownToolBar(HWND h, LPARAM l)
{
    ToolBarSearch* p = (ToolBarSearch*)l;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(h, &dwPid);
    char szTitle[64] = "";
    GetWindowTextA(h, szTitle, sizeof(szTitle));
    if (dwPid == p->dwProcessId && IsWindowVisible(h) && lstrcmpA(szTitle, "画线工具条") == 0)
    {
        p->hFound = h;
        return FALSE;
    }
    return TRUE;
}

// The shown drawing toolbar of the process, or null.
HWND ShownToolBar(DWORD dwProcessId)
{
    ToolBarSearch search = {dwProcessId, NULL};
    EnumWindows(FindShownToolBar, (LPARAM)&search);
    return search.hFound;
}

// The view as the screen shows it, less the floating drawing toolbar where
// it lies over the view (its buttons' red crosses are the studies' red).
Shot CaptureUnderToolBar(HWND hView, DWORD dwProcessId)
{
    Shot shot = Capture(hView);
    RECT rcView, rcBar;
    const HWND hBar = ShownToolBar(dwProcessId);
    if (hBar == NULL || !GetWindowRect(hView, &rcView) || !GetWindowRect(hBar, &rcBar))
        return shot;
    for (int y = std::max(rcBar.top, rcView.top); y < std::min(rcBar.bottom, rcView.bottom); y++)
        for (int x = std::max(rcBar.left, rcView.left); x < std::min(rcBar.right, rcView.right); x++)
            if (x - rcView.left < shot.nWidth && y - rcView.top < shot.nHeight)
                shot.pixels[(size_t)(y - rcView.top) * shot.nWidth + (x - rcView.left)] = 0;
    return shot;
}

std::string ReadFile(const std::string& strPath)
{
    return testsupport::ReadWholeFile(strPath);
}

void SavePicture(const Shot& shot, const std::string& strPath)
{
    if (!shot.pixels.empty())
        testsupport::WritePng(strPath, shot.pixels.data(), shot.nWidth, shot.nHeight, shot.nWidth * 4);
}

// Copies the files the build installs beside the test (pages, schemes)
// into the client folder's sub-folder; their number.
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

// The visible page frame's largest child, the page view.
HWND PageView(HWND hMain)
{
    for (HWND h : PageFrames(hMain))
        if (IsWindowVisible(h))
            return LargestChild(h);
    return NULL;
}

} // namespace

TEST(KLineLive, DrawingToolbarDrawsALineThatStaysWithTheSecurity)
{
    std::string strFolder = MakeClientFolder("kline-studies");
    ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "ZizeDav.dll").c_str(), (strFolder + "ZizeDav.dll").c_str(),
                          FALSE));
    ASSERT_GT(CopyClientFiles(strFolder, "SelfDir", "*"), 0);
    ASSERT_EQ(4, CopyClientFiles(strFolder, "Setting", "*Templ.cfg*"));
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
    HWND hView = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hView = PageView(hMain);
        if (hView == NULL)
            return false;
        const Shot trend = Capture(hView);
        return trend.Count(TREND_PRICE) > 100 && trend.Count(TREND_AVERAGE) > 100;
    }, "the trend page of 990001"));
    PostMessageA(hView, WM_KEYDOWN, VK_F5, 1);
    const bool bCandles = testsupport::WaitFor([&] {
        const Shot shot = Capture(hView);
        return shot.Count(CANDLE_RISING) > 200 && shot.Count(CANDLE_FALLING) > 200;
    }, "the day candles");
    if (!bCandles)
        SavePicture(Capture(hMain), strFolder + "drawtoolbar-nocandles.png");
    ASSERT_TRUE(bCandles) << "see drawtoolbar-nocandles.png";

    // Ctrl+X: the toolbar at the page view's top right. The keys go once the
    // main window is in front and its thread's focus is in the K-line
    // page's frame (SetFocus cannot reach another process's window; on a
    // busy machine the new page takes the focus late).
    HWND hFrame = hView;
    while (hFrame != NULL && GetParent(hFrame) != NULL && GetParent(hFrame) != FindWindowExA(hMain, NULL, "MDIClient", NULL))
        hFrame = GetParent(hFrame);
    ASSERT_TRUE(testsupport::WaitForKeysIn(hMain, hFrame, "the K-line page's frame has the keys"));
    RECT rcClient;
    GetClientRect(hView, &rcClient);
    MapWindowPoints(hView, NULL, (POINT*)&rcClient, 2);
    SetCursorPos(rcClient.left + 5, rcClient.bottom - 5);
    CtrlX();
    HWND hBar = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hBar = ShownToolBar(program.Id())) != NULL; },
                                     "画线工具条 after Ctrl+X"));
    RECT rcBar;
    GetWindowRect(hBar, &rcBar);
    EXPECT_EQ(rcClient.right - 4, rcBar.right);
    EXPECT_EQ(rcClient.top + 20, rcBar.top);
    HWND hButtons = FindWindowExA(hBar, NULL, TOOLBARCLASSNAMEA, NULL);
    ASSERT_NE((HWND)NULL, hButtons);
    EXPECT_EQ(20, (int)SendMessageA(hButtons, TB_BUTTONCOUNT, 0, 0));

    // 线段 (the third button), then a drag over the candles.
    const LRESULT size = SendMessageA(hButtons, TB_GETBUTTONSIZE, 0, 0);
    POINT ptButton = {2 * LOWORD(size) + LOWORD(size) / 2, HIWORD(size) / 2};
    ClientToScreen(hButtons, &ptButton);
    MouseAt(ptButton.x, ptButton.y, MOUSEEVENTF_LEFTDOWN);
    MouseAt(ptButton.x, ptButton.y, MOUSEEVENTF_LEFTUP);
    const int cx = rcClient.right - rcClient.left, cy = rcClient.bottom - rcClient.top;
    const POINT from = {rcClient.left + cx / 4, rcClient.top + cy / 3}, to = {rcClient.left + cx / 2, rcClient.top + cy / 6};
    const std::string strFile = strFolder + "SaveDrawInfo\\990001.dawline";
    // The tool is armed once the button's command reached the view: the
    // press creates the line (the file follows the release).
    MouseAt(from.x, from.y, MOUSEEVENTF_LEFTDOWN);
    for (int i = 1; i <= 8; i++)
        MouseAt(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8, 0);
    MouseAt(to.x, to.y, MOUSEEVENTF_LEFTUP);
    std::string strBytes;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (strBytes = ReadFile(strFile)).size() == 16 + 4 + 4 + 157; },
                                     "SaveDrawInfo\\990001.dawline with one line"))
        << strBytes.size() << " bytes";
    long lKey = 0;
    memcpy(&lKey, strBytes.data() + 20, 4);
    EXPECT_EQ(30084, lKey);
    Shot shot;
    EXPECT_TRUE(testsupport::WaitFor([&] { return (shot = Capture(hView)).Count(STUDY_RED) > 50; }, "the red line"));
    SavePicture(Capture(hMain), strFolder + "drawtoolbar.png");

    // Another security and back: the line comes with the security's file.
    ASSERT_TRUE(ChooseInWizard(program.Id(), hView, "990002", "990002"));
    const bool bOther = testsupport::WaitFor([&] {
        hView = PageView(hMain);
        if (hView == NULL)
            return false;
        const Shot shot = CaptureUnderToolBar(hView, program.Id());
        return shot.Count(STUDY_RED) < 5 && shot.Count(CANDLE_RISING) > 200;
    }, "990002 without the line");
    if (!bOther)
        SavePicture(Capture(hMain), strFolder + "drawtoolbar-other.png");
    EXPECT_TRUE(bOther) << "see drawtoolbar-other.png";
    ASSERT_TRUE(ChooseInWizard(program.Id(), hView, "990001", "990001"));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        hView = PageView(hMain);
        return hView != NULL && Capture(hView).Count(STUDY_RED) > 50;
    }, "990001 with its line again"));

    // The trend page: the toolbar hides.
    ASSERT_NE((HWND)NULL, ShownToolBar(program.Id()));
    PostMessageA(hView, WM_KEYDOWN, VK_F5, 1);
    EXPECT_TRUE(testsupport::WaitFor([&] { return ShownToolBar(program.Id()) == NULL; }, "the toolbar to hide"));
    EXPECT_TRUE(IsWindow(hBar)) << "hidden, not destroyed";

    // Back on the K-line page: Ctrl+X shows it; its close box destroys it,
    // and the next Ctrl+X makes a new one at the same place.
    PostMessageA(hView, WM_KEYDOWN, VK_F5, 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return Capture(PageView(hMain)).Count(CANDLE_RISING) > 200; },
                                     "the day candles again"));
    hView = PageView(hMain);
    SetForegroundWindow(hMain);
    SetFocus(hView);
    CtrlX();
    ASSERT_TRUE(testsupport::WaitFor([&] { return ShownToolBar(program.Id()) == hBar; }, "the same toolbar shown"));
    PostMessageA(hBar, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsWindow(hBar); }, "the closed toolbar destroyed"));
    SetForegroundWindow(hMain);
    SetFocus(hView);
    CtrlX();
    HWND hNew = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hNew = ShownToolBar(program.Id())) != NULL; },
                                     "a new toolbar after Ctrl+X"));
    RECT rcNew;
    GetWindowRect(hNew, &rcNew);
    EXPECT_EQ(rcBar.right, rcNew.right);
    EXPECT_EQ(rcBar.top, rcNew.top);

    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
