// Torqu.exe's menu bar and drawing toolbar, seen from outside the program:
// no native menu, the library's menu bar in the top dock bar; the drawing
// toolbar floats where it belongs and hides again; Alt+S, X (SendInput)
// opens the first title's menu as a topmost popup and ends the program.
// The hidden command-image toolbar hands out its pictures. No system
// caption: with a page frame open, the menu bar's free strip between its
// titles and the window buttons is the caption band, and a double click
// there maximizes and restores the window.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>
#include "app/program/ProgramRun.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"

namespace {

using testsupport::ModuleFolder;
using testsupport::PlaceFile;

struct ProcessWindows
{
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopWindows(HWND hwnd, LPARAM lParam)
{
    ProcessWindows* p = reinterpret_cast<ProcessWindows*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == p->pid && IsWindowVisible(hwnd))
        p->found.push_back(hwnd);
    return TRUE;
}

std::vector<HWND> VisibleTopWindows(DWORD pid)
{
    ProcessWindows p = {pid, {}};
    EnumWindows(CollectTopWindows, reinterpret_cast<LPARAM>(&p));
    return p.found;
}

HWND FindMainFrame(DWORD pid)
{
    for (HWND h : VisibleTopWindows(pid))
    {
        char cls[64] = "";
        GetClassNameA(h, cls, sizeof(cls));
        if (lstrcmpA(cls, "CKqMainFrame") == 0)
            return h;
    }
    return NULL;
}

HWND ChildOfClass(HWND parent, const char* className, int nID = -1)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT))
    {
        char cls[64] = "";
        GetClassNameA(child, cls, sizeof(cls));
        if (lstrcmpiA(cls, className) == 0 && (nID < 0 || GetDlgCtrlID(child) == nID))
            return child;
    }
    return NULL;
}

// The floating frame of the process that holds a library bar; NULL none.
// The drawing toolbar "画线工具条" of the program when it is shown.
HWND DrawToolBarWindow(DWORD pid, HWND hMain)
{
    for (HWND h : VisibleTopWindows(pid))
    {
        char szTitle[64] = "";
        GetWindowTextA(h, szTitle, sizeof(szTitle));
        if (h != hMain && lstrcmpA(szTitle, "画线工具条") == 0)
            return h;
    }
    return NULL;
}

// Ends the program when a test leaves early.
struct ProcessGuard
{
    PROCESS_INFORMATION& pi;
    ~ProcessGuard()
    {
        if (pi.hProcess == NULL)
            return;
        if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
        {
            TerminateProcess(pi.hProcess, 1);
            testsupport::WaitForEnd(pi.hProcess, "the program");
        }
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        pi.hProcess = NULL;
    }
};

}  // namespace

TEST(TorquExeMenuBar, MenuBarDrawingToolbarAndExitByKeys)
{
    std::string client = ModuleFolder() + "menubar-client\\";
    testsupport::RemoveFolderTree(client);
    CreateDirectoryA(client.c_str(), NULL);
    std::string exe = client + "Torqu.exe";
    ASSERT_TRUE(PlaceFile(ModuleFolder() + "Torqu.exe", exe));
    programrun::KeepTipQuietAtStart(client);
    STARTUPINFOA si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    std::string cmd = "\"" + exe + "\"";
    ASSERT_TRUE(CreateProcessA(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, NULL, client.c_str(), &si, &pi));
    ProcessGuard guard{pi};
    HWND hMain = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hMain = FindMainFrame(pi.dwProcessId)) != NULL; },
                                     "the main window"));

    EXPECT_EQ(GetMenu(hMain), (HMENU)NULL) << "no native menu";
    HWND hTop = NULL, hMenuBar = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hTop = ChildOfClass(hMain, "Tavlo-DockBar", 59419);
        hMenuBar = hTop != NULL ? ChildOfClass(hTop, "Tavlo-ControlBar") : NULL;
        return hMenuBar != NULL;
    }, "the menu bar in the top dock bar"));
    RECT rcBar;
    GetWindowRect(hMenuBar, &rcBar);
    EXPECT_GT(rcBar.bottom - rcBar.top, 10);

    // The hidden command-image toolbar: eight pictures (and the bar's
    // chevron among its buttons), never shown.
    HWND hImages = ChildOfClass(hMain, "Tavlo-ControlBar", 59423);
    ASSERT_NE(hImages, (HWND)NULL) << "no command-image toolbar";
    EXPECT_FALSE(IsWindowVisible(hImages));
    EXPECT_NE(SendMessageA(hImages, TB_GETIMAGELIST, 0, 0), 0);
    EXPECT_EQ(SendMessageA(hImages, TB_BUTTONCOUNT, 0, 0), 9);
    // No system caption while restored.
    if (IsZoomed(hMain))
    {
        ShowWindow(hMain, SW_RESTORE);
        // The program answers in its own time.
        EXPECT_TRUE(testsupport::WaitFor([&] {
            return !IsZoomed(hMain) && (GetWindowLongA(hMain, GWL_STYLE) & WS_CAPTION) == 0;
        }, "the restored window without a caption"));
    }
    EXPECT_EQ(GetWindowLongA(hMain, GWL_STYLE) & WS_CAPTION, 0) << "restored: no caption";
    GetWindowRect(hMenuBar, &rcBar);

    // 画线工具条 shows the drawing toolbar with its twenty buttons inside the
    // main window's top right; off the K-line pages (the start page is a
    // board) it hides itself within about half a second, and the next
    // command shows it again.
    PostMessageA(hMain, WM_COMMAND, 29797, 0);
    HWND hFloat = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hFloat = DrawToolBarWindow(pi.dwProcessId, hMain)) != NULL; },
                                     "the drawing toolbar"));
    RECT rcMain, rcFloat;
    GetWindowRect(hMain, &rcMain);
    GetWindowRect(hFloat, &rcFloat);
    EXPECT_LE(rcFloat.right, rcMain.right - 4);
    EXPECT_GE(rcFloat.top, rcMain.top + 20);
    HWND hButtons = FindWindowExA(hFloat, NULL, TOOLBARCLASSNAMEA, NULL);
    ASSERT_NE(hButtons, (HWND)NULL);
    EXPECT_EQ(SendMessageA(hButtons, TB_BUTTONCOUNT, 0, 0), 20);
    EXPECT_TRUE(testsupport::WaitFor([&] { return DrawToolBarWindow(pi.dwProcessId, hMain) == NULL; },
                                     "the drawing toolbar to hide off the K-line pages"));
    PostMessageA(hMain, WM_COMMAND, 29797, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return DrawToolBarWindow(pi.dwProcessId, hMain) != NULL; },
                                     "the drawing toolbar shown again"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return DrawToolBarWindow(pi.dwProcessId, hMain) == NULL; },
                                     "the drawing toolbar to hide again"));

    // Alt+S opens the first title's menu: a topmost popup under the title.
    // The keys go to the foreground window: pressed once it is the main one.
    HWND hPopup = NULL;
    auto findPopup = [&] {
        for (HWND h : VisibleTopWindows(pi.dwProcessId))
            if (h != hMain && (GetWindowLongA(h, GWL_STYLE) & WS_POPUP) &&
                (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST))
                hPopup = h;
        return hPopup != NULL;
    };
    SetForegroundWindow(hMain);
    ASSERT_TRUE(testsupport::WaitFor([&] { return GetForegroundWindow() == hMain; }, "the main window in front"));
    EXPECT_EQ(4u, programrun::Keys({VK_MENU, 'S'}));
    testsupport::WaitFor(findPopup, "the menu popup");
    ASSERT_NE(hPopup, (HWND)NULL) << "no menu popup (foreground " << GetForegroundWindow() << ", main " << hMain << ")";
    RECT rcPopup;
    GetWindowRect(hPopup, &rcPopup);
    EXPECT_GE(rcPopup.top, rcBar.top);
    EXPECT_LE(rcPopup.left, rcBar.left + 60);
    {
        // What a person would see: the open menu under its title.
        RECT rcScreen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        HDC screen = GetDC(NULL);
        testsupport::SaveDCAreaAsPng(screen, rcScreen, ModuleFolder() + "Torqu-menubar.png");
        ReleaseDC(NULL, screen);
    }
    // The menu fades in; its keys count once it is up: its picture has
    // stayed the same for a while.
    EXPECT_TRUE(testsupport::WaitForSteadyPicture(hPopup, [&] {
        int cx = 0, cy = 0;
        return testsupport::CaptureWindow(hPopup, true, cx, cy);
    }, 1000, "the menu popup past its fade"));
    EXPECT_EQ(2u, programrun::Keys({'X'}));
    // The exit question (option 26211 is on by default): Yes.
    programrun::AnswerExitQuestion(pi.hProcess, pi.dwProcessId, IDYES);
    EXPECT_TRUE(testsupport::WaitForEnd(pi.hProcess, "the program"));
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
}

namespace {

// The page frames (MDI children) of the main window.
size_t PageFrameCount(HWND hMain)
{
    size_t n = 0;
    HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
    for (HWND h = hClient != NULL ? GetWindow(hClient, GW_CHILD) : NULL; h != NULL; h = GetWindow(h, GW_HWNDNEXT))
        n++;
    return n;
}

}  // namespace

TEST(TorquExeMenuBar, CaptionBandMaximizesAndRestoresWithoutASystemCaption)
{
    const std::string strFolder = programrun::MakeClientFolder("caption-client");
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    programrun::Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    EXPECT_GE(server.Wait("login-ok", 1), 1);
    // The band is the strip before the window buttons of the active page.
    ASSERT_TRUE(testsupport::WaitFor([&] { return PageFrameCount(hMain) > 0; }, "a page frame"));
    HWND hTop = NULL, hMenuBar = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hTop = ChildOfClass(hMain, "Tavlo-DockBar", 59419);
        hMenuBar = hTop != NULL ? ChildOfClass(hTop, "Tavlo-ControlBar") : NULL;
        return hMenuBar != NULL;
    }, "the menu bar in the top dock bar"));

    if (IsZoomed(hMain))
    {
        // Restored while hidden and shown again: Wine writes the window's
        // X state afresh only for a hidden window, and without a window
        // manager it would maximize a window restored in view once more.
        ShowWindow(hMain, SW_HIDE);
        ShowWindow(hMain, SW_RESTORE);
        EXPECT_TRUE(testsupport::WaitFor([&] {
            return !IsZoomed(hMain) && (GetWindowLongA(hMain, GWL_STYLE) & WS_CAPTION) == 0;
        }, "the restored window without a caption"));
    }
    EXPECT_EQ(GetWindowLongA(hMain, GWL_STYLE) & WS_CAPTION, 0) << "restored: no caption";
    // A double click in the band (the bar's free middle) maximizes with the
    // caption above the screen, and a second one restores without it.
    RECT rcMenuClient;
    GetClientRect(hMenuBar, &rcMenuClient);
    PostMessageA(hMenuBar, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rcMenuClient.right * 2 / 3, rcMenuClient.bottom / 2));
    ASSERT_TRUE(testsupport::WaitFor([&] { return IsZoomed(hMain) != FALSE; }, "the maximized window"))
        << "a double click in the band maximizes";
    // Maximizing ends with the window at its place.
    POINT ptClient = {0, 0};
    EXPECT_TRUE(testsupport::WaitFor([&] {
        ptClient.x = ptClient.y = 0;
        ClientToScreen(hMain, &ptClient);
        return ptClient.y == 0;
    }, "the maximized window's client area at the screen's top"));
    testsupport::RepaintAndWait(hMain);
    EXPECT_EQ(ptClient.y, 0) << "the maximized caption lies above the screen";
    {
        RECT rcScreen = {0, 0, GetSystemMetrics(SM_CXSCREEN), 120};
        HDC screen = GetDC(NULL);
        testsupport::SaveDCAreaAsPng(screen, rcScreen, testsupport::ModuleFolder() + "Torqu-captionband.png");
        ReleaseDC(NULL, screen);
    }
    GetClientRect(hMenuBar, &rcMenuClient);
    PostMessageA(hMenuBar, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rcMenuClient.right * 2 / 3, rcMenuClient.bottom / 2));
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsZoomed(hMain); }, "the restored window"))
        << "a second double click restores";
    EXPECT_TRUE(testsupport::WaitFor([&] { return (GetWindowLongA(hMain, GWL_STYLE) & WS_CAPTION) == 0; },
                                     "the restored window without its caption"));
    testsupport::RepaintAndWait(hMain);
    EXPECT_EQ(GetWindowLongA(hMain, GWL_STYLE) & WS_CAPTION, 0) << "restored again: no caption";
}
