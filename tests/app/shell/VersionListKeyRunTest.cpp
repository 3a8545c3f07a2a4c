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
    return "active " + name(info.hwndActive) + ", focus " + name(info.hwndFocus) + ", foreground " +
           name(GetForegroundWindow());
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
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strClient) + "\""))
        << strError;
    programrun::Program program(strClient);
    ASSERT_TRUE(program.Start());
    HWND hMain = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hMain = program.MainWindow()) != NULL; }, "the main window"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return FindWindowExA(FindWindowExA(hMain, NULL, "MDIClient", NULL), NULL,
                                                                NULL, NULL) != NULL; },
                                     "a page frame"));
    std::string strFirst;
    for (int nRound = 0; nRound < 2; nRound++)
    {
        ::DeleteFileA(strList.c_str());
        SetForegroundWindow(hMain);
        ASSERT_TRUE(testsupport::WaitFor([&] { return GetForegroundWindow() == hMain; }, "the main window in front"));
        Keys({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F11});
        BoxSearch search = {program.Id(), NULL, ""};
        ASSERT_TRUE(testsupport::WaitFor([&] {
            search.hBox = NULL;
            EnumWindows(FindBox, (LPARAM)&search);
            return search.hBox != NULL;
        }, "the box that says where the list is")) << KeyboardHolder(hMain);
        EXPECT_NE(std::string::npos, search.strText.find("文件产生成功: ")) << search.strText;
        EXPECT_TRUE(testsupport::PathExists(strList));
        PostMessageA(search.hBox, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(testsupport::WaitFor([&] { return !IsWindow(search.hBox); }, "the box closed"));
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
    }
    EXPECT_EQ(program.Close(hMain), 0u);
}
