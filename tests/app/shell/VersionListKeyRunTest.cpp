// Torqu.exe's version list key, seen from outside the program: Ctrl+Alt+
// Shift+F11 (SendInput) in the main window writes Setting\HqVersion.dat with
// the three sections for Torqu.exe and the download component beside it and
// says where in a message box; twice gives the same file.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "support/OwnWindows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "app/program/ProgramRun.h"

namespace {

struct BoxSearch
{
    DWORD dwPid;
    HWND hBox;
    std::string strText;
};

BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
{
    BoxSearch* p = (BoxSearch*)lParam;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (dwPid != p->dwPid || lstrcmpA(szClass, "#32770") != 0 || !IsWindowVisible(hWnd))
        return TRUE;
    HWND hText = GetDlgItem(hWnd, 0xFFFF);
    char szText[1024] = "";
    if (hText != NULL)
        GetWindowTextA(hText, szText, sizeof(szText));
    if (strstr(szText, "HqVersion.dat") == NULL)
        return TRUE;
    p->hBox = hWnd;
    p->strText = szText;
    return FALSE;
}

// Where the program's keyboard was: its active and focus windows.
std::string KeyboardHolder(HWND hMain)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(hMain, NULL), &info);
    auto name = [](HWND hWnd) {
        char szClass[64] = "", szText[64] = "";
        if (hWnd != NULL)
        {
            GetClassNameA(hWnd, szClass, sizeof(szClass));
            GetWindowTextA(hWnd, szText, sizeof(szText));
        }
        return std::string(szClass) + " \"" + szText + "\"";
    };
    std::string strText = "active " + name(info.hwndActive) + ", focus " + name(info.hwndFocus) + ", foreground " +
                          name(GetForegroundWindow());
    DWORD_PTR dwResult = 0;
    strText += SendMessageTimeoutA(hMain, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &dwResult) != 0
                   ? "; the main window answers"
                   : "; the main window does not answer in 5 s";
    // The program's shown top-level windows and the texts in them.
    const DWORD dwPid = [&] { DWORD dw = 0; GetWindowThreadProcessId(hMain, &dw); return dw; }();
    for (HWND hTop = GetTopWindow(NULL); hTop != NULL; hTop = GetWindow(hTop, GW_HWNDNEXT))
    {
        DWORD dwOwner = 0;
        GetWindowThreadProcessId(hTop, &dwOwner);
        if (dwOwner != dwPid || !IsWindowVisible(hTop) || hTop == hMain)
            continue;
        strText += "\n  shown: " + name(hTop);
        for (HWND hChild = GetWindow(hTop, GW_CHILD); hChild != NULL; hChild = GetWindow(hChild, GW_HWNDNEXT))
            if (IsWindowVisible(hChild))
                strText += " [" + name(hChild) + "]";
    }
    return strText;
}

// The threads' stacks of a process, as the debugger prints them.
std::string Stacks(DWORD dwPid)
{
    const std::string strOut = testsupport::MakeTempFolder("stacks") + "bt.txt";
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
    HANDLE hOut = CreateFileA(strOut.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, NULL);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = hOut;
    PROCESS_INFORMATION pi = {};
    std::string strCommand = "winedbg --command \"bt all\" " + std::to_string(dwPid);
    if (CreateProcessA(NULL, &strCommand[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi))
    {
        WaitForSingleObject(pi.hProcess, 60000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(hOut);
    return "\nstacks:\n" + testsupport::ReadWholeFile(strOut);
}

// What the server saw, a line per event.
std::string ServerLog(linktest::QuoteServer& server)
{
    std::string strText = "\nserver log:";
    for (const linktest::QuoteServer::LogLine& line : server.Log())
    {
        char szType[16] = "";
        snprintf(szType, sizeof(szType), "%04X", line.nType);
        strText += "\n  " + std::to_string(line.nSeq) + " " + line.strSite + " conn " + std::to_string(line.nConn) +
                   " " + line.strEvent + " " + szType + " " + line.strNote;
    }
    return strText;
}

// A dialog of the program's own shown over it (the link's wait window comes
// while a link connects): keys pressed now would go to it.
bool ProgramDialogShown(DWORD dwPid)
{
    return programrun::FindVisibleWindow(dwPid, "#32770") != NULL;
}

} // namespace

TEST(TorquExeVersionListKey, CtrlAltShiftF11WritesTheVersionListAndSaysWhere)
{
    const std::string strClient = programrun::MakeClientFolder("version-key-client");
    const std::string strList = strClient + "Setting\\HqVersion.dat";
    // The download component beside the program carries a version record too.
    ASSERT_TRUE(testsupport::PlaceFile(testsupport::ModuleFolder() + "Download.dll", strClient + "Download.dll"));
    // Logged in at the test server: no settings dialog stands in the way.
    linktest::QuoteServer server;
    std::string strError;
    // The logins carry the site's settings as the real road's server gives
    // them: the login's work then runs and its wait window closes.
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strClient) + "\" --info-settings \"" +
                                           linktest::UnixPath(strClient) + "\""))
        << strError;
    programrun::Program program(strClient);
    ASSERT_TRUE(program.Start());
    HWND hMain = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hMain = program.MainWindow()) != NULL; }, "the main window"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return FindWindowExA(FindWindowExA(hMain, NULL, "MDIClient", NULL), NULL,
                                                                NULL, NULL) != NULL; },
                                     "a page frame"));
    // The login's wait window ("请等待...") is made, shown and given the
    // keyboard while the link starts to connect, before the server sees the
    // connection; it closes once the login's transfers are in. Keys pressed
    // while it shows go to it, not to the page: the chord waits for the
    // login, and then for no dialog over the main window.
    ASSERT_GE(server.Wait("login-ok", 1), 1) << "the login";
    std::string strFirst;
    for (int nRound = 0; nRound < 2; nRound++)
    {
        ::DeleteFileA(strList.c_str());
        HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
        BoxSearch search = {program.Id(), NULL, ""};
        // The chord goes to the page the program shows: it is pressed once
        // the main window is in front with the keyboard's focus in its active
        // page, and no dialog of the program (a link's wait window) over it.
        if (GetForegroundWindow() != hMain)
            SetForegroundWindow(hMain);
        ASSERT_TRUE(testsupport::WaitFor([&] {
            HWND hPage = (HWND)SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0);
            GUITHREADINFO info = {};
            info.cbSize = sizeof(info);
            return GetForegroundWindow() == hMain && !ProgramDialogShown(program.Id()) && hPage != NULL &&
                   GetGUIThreadInfo(GetWindowThreadProcessId(hMain, NULL), &info) && info.hwndFocus != NULL &&
                   (info.hwndFocus == hPage || IsChild(hPage, info.hwndFocus));
        }, "the main window in front with the keyboard in its active page and no dialog over it"))
            << KeyboardHolder(hMain);
        programrun::Keys({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F11});
        const bool bShown = testsupport::WaitFor([&] {
            search.hBox = NULL;
            EnumWindows(FindBox, (LPARAM)&search);
            return search.hBox != NULL;
        }, "the box that says where the list is");
        ASSERT_TRUE(bShown) << "no box after the chord; " << KeyboardHolder(hMain) << ServerLog(server)
                            << "\nrun log:\n" << testsupport::ReadWholeFile(strClient + "Setting\\runlog.dat")
                            << Stacks(program.Id());
        EXPECT_NE(std::string::npos, search.strText.find("文件产生成功: ")) << search.strText;
        // The list is in its file while the box says so.
        const std::string strBytes = testsupport::ReadWholeFile(strList);
        for (const char* pszSection : {"version", "HTTP", "TCP"})
        {
            char szValue[128] = "";
            GetPrivateProfileStringA(pszSection, "Torqu.exe", "", szValue, sizeof(szValue), strList.c_str());
            EXPECT_STRNE("", szValue) << pszSection;
            GetPrivateProfileStringA(pszSection, "Download.dll", "", szValue, sizeof(szValue), strList.c_str());
            EXPECT_STRNE("", szValue) << pszSection;
        }
        char szVersion[32] = "";
        GetPrivateProfileStringA("version", "Download.dll", "", szVersion, sizeof(szVersion), strList.c_str());
        EXPECT_STREQ("1.0.0.1", szVersion);
        if (nRound == 0)
            strFirst = strBytes;
        else
            EXPECT_EQ(strFirst, strBytes) << "the same list twice";
        PostMessageA(search.hBox, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(testsupport::WaitFor([&] { return !IsWindow(search.hBox); }, "the box closed"));
    }
    EXPECT_EQ(program.Close(hMain), 0u);
}
