// Torqu.exe's background link window, seen from outside the program: made
// once, hidden, in a thread of its own after the main window; Ctrl+Alt+
// Shift+H (SendInput) shows it and Esc hides it again.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "app/program/ProgramRun.h"

namespace {

using testsupport::ModuleFolder;
using testsupport::PlaceFile;

const int STATUS_EDIT = 10036;

struct Search
{
    DWORD pid;
    std::vector<HWND> main;
    std::vector<HWND> links;   // dialogs holding the status edit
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
    if (lstrcmpA(cls, "#32770") == 0 && GetDlgItem(hwnd, STATUS_EDIT) != NULL)
        p->links.push_back(hwnd);
    return TRUE;
}

Search Windows(DWORD pid)
{
    Search s = {pid, {}, {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&s));
    return s;
}

void Keys(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> in;
    for (WORD vk : keys)
    {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        in.push_back(i);
    }
    for (auto it = keys.end(); it != keys.begin();)
    {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = *--it;
        i.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(i);
    }
    SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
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
    HWND hLink = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        Search s = Windows(pi.dwProcessId);
        hLink = s.links.size() == 1 ? s.links[0] : NULL;
        return hLink != NULL;
    }, "the background link window"));
    EXPECT_FALSE(IsWindowVisible(hLink)) << "made hidden";
    EXPECT_NE(GetWindowThreadProcessId(hLink, NULL), GetWindowThreadProcessId(hMain, NULL)) << "its own thread";

    // Ctrl+Alt+Shift+H in the main window shows it.
    SetForegroundWindow(hMain);
    ASSERT_TRUE(testsupport::WaitFor([&] { return GetForegroundWindow() == hMain; }, "the main window in front"));
    Keys({VK_CONTROL, VK_MENU, VK_SHIFT, 'H'});
    EXPECT_TRUE(testsupport::WaitFor([&] { return IsWindowVisible(hLink) != 0; }, "the window shown"));

    // Esc in it hides it; it stays.
    SetForegroundWindow(hLink);
    ASSERT_TRUE(testsupport::WaitFor([&] { return GetForegroundWindow() == hLink; }, "the window in front"));
    Keys({VK_ESCAPE});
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
