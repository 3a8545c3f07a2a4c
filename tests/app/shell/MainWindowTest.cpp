// Torqu.exe starts, shows its MDI main window with the program's menu, and
// ends when the window is closed. It runs as a copy in a client folder of
// its own (shell-client\ beside the program), so the build's own client
// folder keeps its settings and its agreement. The window is saved as
// Torqu-main.png beside the program so a person can look at it.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "support/PngWriter.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include "app/program/ProgramRun.h"

namespace {

using testsupport::ModuleFolder;
using testsupport::PlaceFile;

struct FindArgs
{
    DWORD pid;
    HWND hwnd;
};

BOOL CALLBACK FindTopWindow(HWND hwnd, LPARAM lParam)
{
    FindArgs* args = reinterpret_cast<FindArgs*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == args->pid && IsWindowVisible(hwnd) && GetWindow(hwnd, GW_OWNER) == NULL)
    {
        args->hwnd = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindMainWindow(DWORD pid)
{
    FindArgs args = { pid, NULL };
    EnumWindows(FindTopWindow, reinterpret_cast<LPARAM>(&args));
    return args.hwnd;
}

bool HasChildOfClass(HWND hwnd, const char* className)
{
    for (HWND child = GetWindow(hwnd, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT))
    {
        char cls[64] = "";
        GetClassNameA(child, cls, sizeof(cls));
        if (lstrcmpiA(cls, className) == 0)
            return true;
    }
    return false;
}

}  // namespace

TEST(TorquExe, ShowsMdiMainWindowAndEndsOnClose)
{
    std::string client = ModuleFolder() + "shell-client\\";
    testsupport::RemoveFolderTree(client);
    CreateDirectoryA(client.c_str(), NULL);
    std::string exe = client + "Torqu.exe";
    ASSERT_TRUE(PlaceFile(ModuleFolder() + "Torqu.exe", exe));
    programrun::KeepTipQuietAtStart(client);
    STARTUPINFOA si = { sizeof(si) };
    PROCESS_INFORMATION pi = {};
    std::string cmd = "\"" + exe + "\"";
    ASSERT_TRUE(CreateProcessA(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, NULL,
                               client.c_str(), &si, &pi));

    HWND hwnd = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hwnd = FindMainWindow(pi.dwProcessId)) != NULL; },
                                     "the main window"));

    char cls[64] = "";
    GetClassNameA(hwnd, cls, sizeof(cls));
    EXPECT_STREQ(cls, "CKqMainFrame");
    char title[128] = "";
    GetWindowTextA(hwnd, title, sizeof(title));
    EXPECT_NE(std::string(title).find("行情分析系统"), std::string::npos) << title;
    EXPECT_TRUE(HasChildOfClass(hwnd, "MDIClient"));

    // The library's menu bar takes the place of the native menu.
    EXPECT_EQ(GetMenu(hwnd), (HMENU)NULL);

    // What a person would see.
    testsupport::RepaintAndWait(hwnd);
    RECT rc;
    GetWindowRect(hwnd, &rc);
    HDC screen = GetDC(NULL);
    EXPECT_TRUE(testsupport::SaveDCAreaAsPng(screen, rc, ModuleFolder() + "Torqu-main.png"));
    ReleaseDC(NULL, screen);

    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    programrun::AnswerExitQuestion(pi.hProcess, pi.dwProcessId, IDYES);
    EXPECT_TRUE(testsupport::WaitForEnd(pi.hProcess, "the program"));
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}
