// Torqu.exe's background link window, seen from outside the program: made
// once, hidden, in a thread of its own after the main window; Ctrl+Alt+
// Shift+H (SendInput) shows it and Esc hides it again.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <utility>
#include <vector>
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "app/program/ProgramRun.h"

namespace {

using testsupport::ModuleFolder;
using testsupport::PlaceFile;

const int STATUS_EDIT = 10036;

// The link window's caption as the program's resource gives it.
const char LINK_CAPTION[] = "后台通讯";

struct Search
{
    DWORD pid;
    std::vector<HWND> main;
    // Dialogs with the link window's caption and status edit. At start the
    // main thread also makes a hidden copy of it for a moment (it keeps the
    // template font's text-shaping cache for the window's own thread): the
    // link window is the one in a thread other than the main window's.
    // Each with its thread, read as it is found (a window gone since has
    // none).
    std::vector<std::pair<HWND, DWORD>> links;
};

BOOL CALLBACK Collect(HWND hwnd, LPARAM lParam)
{
    Search* p = reinterpret_cast<Search*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != p->pid)
        return TRUE;
    char cls[64] = "";
    GetClassNameA(hwnd, cls, sizeof(cls));
    if (lstrcmpA(cls, "CKqMainFrame") == 0 && IsWindowVisible(hwnd))
        p->main.push_back(hwnd);
    char caption[64] = "";
    GetWindowTextA(hwnd, caption, sizeof(caption));
    if (lstrcmpA(cls, "#32770") == 0 && lstrcmpA(caption, LINK_CAPTION) == 0 && GetDlgItem(hwnd, STATUS_EDIT) != NULL)
        p->links.push_back({hwnd, GetWindowThreadProcessId(hwnd, NULL)});
    return TRUE;
}

Search Windows(DWORD pid)
{
    Search s = {pid, {}, {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&s));
    return s;
}

}  // namespace

TEST(TorquExeBackgroundLink, MadeOnceHiddenShownByCtrlAltShiftHAndHiddenByEsc)
{
    std::string client = ModuleFolder() + "background-client\\";
    testsupport::RemoveFolderTree(client);
    CreateDirectoryA(client.c_str(), NULL);
    std::string exe = client + "Torqu.exe";
    ASSERT_TRUE(PlaceFile(ModuleFolder() + "Torqu.exe", exe));
    programrun::KeepTipQuietAtStart(client);
    STARTUPINFOA si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    std::string cmd = "\"" + exe + "\"";
    ASSERT_TRUE(CreateProcessA(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, NULL, client.c_str(), &si, &pi));

    HWND hMain = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        Search s = Windows(pi.dwProcessId);
        hMain = s.main.empty() ? NULL : s.main[0];
        return hMain != NULL;
    }, "the main window"));
    // The link window: in a thread of its own, made after the main window.
    const DWORD mainThread = GetWindowThreadProcessId(hMain, NULL);
    HWND hLink = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hLink = NULL;
        for (const auto& link : Windows(pi.dwProcessId).links)
            if (link.second != 0 && link.second != mainThread)
                hLink = link.first;
        return hLink != NULL;
    }, "the background link window in a thread of its own"));
    EXPECT_FALSE(IsWindowVisible(hLink)) << "made hidden";
    // The main thread's copy is gone before the link window's thread starts.
    const Search made = Windows(pi.dwProcessId);
    ASSERT_EQ(made.links.size(), 1u) << "one for the process";
    EXPECT_EQ(made.links[0].first, hLink);

    // Ctrl+Alt+Shift+H in the main window shows it.
    if (GetForegroundWindow() != hMain)
        SetForegroundWindow(hMain);
    ASSERT_TRUE(testsupport::WaitFor([&] { return GetForegroundWindow() == hMain; }, "the main window in front"));
    programrun::Keys({VK_CONTROL, VK_MENU, VK_SHIFT, 'H'});
    EXPECT_TRUE(testsupport::WaitFor([&] { return IsWindowVisible(hLink) != 0; }, "the window shown"));

    // Esc in it hides it; it stays.
    SetForegroundWindow(hLink);
    ASSERT_TRUE(testsupport::WaitFor([&] { return GetForegroundWindow() == hLink; }, "the window in front"));
    programrun::Keys({VK_ESCAPE});
    EXPECT_TRUE(testsupport::WaitFor([&] { return IsWindowVisible(hLink) == 0; }, "the window hidden"));
    EXPECT_TRUE(IsWindow(hLink));
    EXPECT_EQ(Windows(pi.dwProcessId).links.size(), 1u) << "one for the process";

    PostMessageA(hMain, WM_CLOSE, 0, 0);
    programrun::AnswerExitQuestion(pi.hProcess, pi.dwProcessId, IDYES);
    EXPECT_TRUE(testsupport::WaitForEnd(pi.hProcess, "the program"));
    if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    testsupport::RemoveFolderTree(client);
}
