// The request and answer road in the running program: Torqu.exe logs in at
// the test quote server, shows "<server>:连接成功" in its wait dialog, keeps
// the server's identity and sends its start-up batch; it applies a forced
// settings file the server pushes (the old one kept as "Bak") and refuses
// one that names another folder; it stays on its server when told to move
// to an address its site does not list; it shows the server's prompts in its
// notice window; and without settings it opens the communication library's
// settings dialog, whose OK logs in.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "support/Waits.h"
#include <cstdio>
#include <functional>

using namespace programrun;

namespace {

std::string HexOf(const std::string& strBytes)
{
    static const char s_szDigits[] = "0123456789abcdef";
    std::string strHex;
    for (unsigned char c : strBytes)
    {
        strHex += s_szDigits[c >> 4];
        strHex += s_szDigits[c & 15];
    }
    return strHex;
}

struct TextSearch
{
    DWORD dwProcessId;
    std::string strWanted;
    bool bFound;
};

BOOL CALLBACK FindTextInChild(HWND hWnd, LPARAM lParam)
{
    TextSearch* pSearch = (TextSearch*)lParam;
    char szText[4096] = "";
    SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(szText), (LPARAM)szText, SMTO_BLOCK, 2000, NULL);
    if (strstr(szText, pSearch->strWanted.c_str()) != NULL)
        pSearch->bFound = true;
    return !pSearch->bFound;
}

BOOL CALLBACK FindTextInDialogs(HWND hWnd, LPARAM lParam)
{
    TextSearch* pSearch = (TextSearch*)lParam;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    char szClass[64] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (dwPid == pSearch->dwProcessId && lstrcmpA(szClass, "#32770") == 0)
        EnumChildWindows(hWnd, FindTextInChild, lParam);
    return !pSearch->bFound;
}

// Whether a dialog of the process shows the text in one of its controls.
bool DialogShows(DWORD dwProcessId, const std::string& strText)
{
    TextSearch search = { dwProcessId, strText, false };
    EnumWindows(FindTextInDialogs, (LPARAM)&search);
    return search.bFound;
}

} // namespace

TEST(ProgramRoad, TheLoginShowsTheWaitDialogKeepsTheIdentityAndTakesTheServersPushes)
{
    std::string strFolder = MakeClientFolder("road-login");
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    server.Command("IDENTITY default 0x12345678");
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    const std::string strSetting = strFolder + "Setting\\";
    testsupport::WriteWholeFile(strSetting + "Road.ini", std::string("[a]\r\nold=1\r\n"));
    testsupport::WriteWholeFile(strSetting + "Road.iniBak", std::string("[a]\r\nolder=1\r\n"));

    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    // The wait dialog reports the login while the start-up data arrive.
    EXPECT_TRUE(testsupport::WaitFor([&] { return DialogShows(program.Id(), "行情模拟服务器:连接成功"); },
                                     "the wait dialog's login text"));
    EXPECT_GE(server.Wait("login-ok", 1), 1);
    EXPECT_TRUE(testsupport::WaitFor([&] { return server.Command("PARTS default").find(" 0103 ") != std::string::npos; },
                                     "the start-up batch"));
    EXPECT_EQ(305419896u, GetPrivateProfileIntA("服务器标识", "行情模拟服务器", 0,
                                                (strSetting + "Torquelin.ini").c_str()));

    // A forced settings file replaces the old one, which becomes "Bak".
    std::string strNew = "[b]\r\nnew=2\r\n";
    EXPECT_EQ("OK 1", server.Command("PUSHCONFIG default FORCED Road.ini " + HexOf(strNew)));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return testsupport::ReadWholeFile(strSetting + "Road.ini").find("new=2") != std::string::npos;
    }, "the pushed Road.ini"));
    EXPECT_EQ("[a]\r\nold=1\r\n", testsupport::ReadWholeFile(strSetting + "Road.iniBak"));
    // A name that leaves the folder or names a drive writes nothing.
    EXPECT_EQ("OK 1", server.Command("PUSHCONFIG default FORCED ..\\Evil.ini " + HexOf(strNew)));
    EXPECT_EQ("OK 1", server.Command("PUSHCONFIG default FORCED C:\\Evil.ini " + HexOf(strNew)));
    // A move to an address the site does not list changes nothing.
    int nOther = server.OpenSite("elsewhere");
    ASSERT_NE(0, nOther);
    EXPECT_EQ("OK 1", server.Command("PUSHMOVE default 127.0.0.1 " + std::to_string(nOther)));
    // The timer restart is taken quietly; a prompt shows in the notice
    // window of a thread of its own about a second later, while the main
    // window goes on answering. Of two prompts in that second only the
    // second one shows.
    HWND hMainWindow = program.MainWindow();
    ASSERT_NE(hMainWindow, (HWND)NULL);
    EXPECT_EQ("OK 1", server.Command("PUSHTIMER default 258"));
    EXPECT_EQ("OK 1", server.Command("PUSHPROMPT default " + HexOf("先到的公告")));
    EXPECT_EQ("OK 1", server.Command("PUSHPROMPT default " + HexOf("公告")));
    // The main window answers within 100 ms while the prompt waits (the
    // prompt waits on a thread of its own, checked below).
    DWORD_PTR dwLength = 0;
    const DWORD dwAsked = GetTickCount();
    EXPECT_NE(0, SendMessageTimeoutA(hMainWindow, WM_GETTEXTLENGTH, 0, 0, SMTO_BLOCK, 100, &dwLength))
        << "the main window answers within 100 ms while the prompt waits; it took "
        << (GetTickCount() - dwAsked) << " ms";
    std::vector<std::string> seen;
    HWND hNotice = WaitForNotice(program.Id(), "公告", &seen);
    ASSERT_NE(hNotice, (HWND)NULL);
    EXPECT_EQ(seen, std::vector<std::string>{"公告"});
    EXPECT_NE(GetWindowThreadProcessId(hNotice, NULL), GetWindowThreadProcessId(hMainWindow, NULL));
    // Closed by the user, the next prompt opens a new window.
    CloseNotice(program.Id(), hNotice);
    EXPECT_EQ("OK 1", server.Command("PUSHPROMPT default " + HexOf("又一条公告")));
    hNotice = WaitForNotice(program.Id(), "又一条公告");
    ASSERT_NE(hNotice, (HWND)NULL);
    CloseNotice(program.Id(), hNotice);
    // A last settings file after them: once it is written, the program has
    // taken every push before it (the link hands them on in order).
    EXPECT_EQ("OK 1", server.Command("PUSHCONFIG default FORCED RoadMark.ini " + HexOf("[m]\r\nn=1\r\n")));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return testsupport::ReadWholeFile(strSetting + "RoadMark.ini").find("n=1") != std::string::npos;
    }, "the last pushed file"));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        const std::string strLog = testsupport::ReadWholeFile(strSetting + "runlog.dat");
        return strLog.find("..\\Evil.ini") != std::string::npos && strLog.find("C:\\Evil.ini") != std::string::npos;
    }, "both refused names in the run log"));
    // The move is taken after the packets, from the frame's queue.
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return testsupport::ReadWholeFile(strSetting + "runlog.dat").find("不予切换") != std::string::npos;
    }, "the refused move in the run log"));
    EXPECT_FALSE(testsupport::PathExists(strFolder + "Evil.ini"));
    EXPECT_FALSE(testsupport::PathExists(strSetting + "Evil.ini"));
    EXPECT_EQ(0, server.CountLog("login-ok", "elsewhere"));
    EXPECT_TRUE(program.Running());

    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    EXPECT_EQ(program.Close(hMain), 0u);
}

TEST(ProgramRoad, WithoutSettingsTheSettingsDialogOpensAndItsOkLogsIn)
{
    std::string strFolder = MakeClientFolder("road-settings");
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--user guest:")) << strError;
    int nPort = server.OpenSite("fresh");
    ASSERT_NE(0, nPort);
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hDialog = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        HWND h = FindVisibleWindow(program.Id(), "#32770");
        if (h != NULL && WindowText(h) == "通讯设置")
            hDialog = h;
        return hDialog != NULL;
    }, "the communication settings dialog"));
    ASSERT_NE(GetDlgItem(hDialog, 1004), (HWND)NULL);
    EXPECT_NE(0, GetWindowLongA(GetDlgItem(hDialog, 1004), GWL_STYLE) & ES_PASSWORD);
    SendMessageA(GetDlgItem(hDialog, 1001), WM_SETTEXT, 0, (LPARAM) "127.0.0.1");
    SendMessageA(GetDlgItem(hDialog, 1002), WM_SETTEXT, 0, (LPARAM)std::to_string(nPort).c_str());
    SendMessageA(GetDlgItem(hDialog, 1003), WM_SETTEXT, 0, (LPARAM) "guest");
    PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
    EXPECT_GE(server.Wait("login-ok", 1, testsupport::WAIT_DEADLINE, "fresh"), 1);
    EXPECT_TRUE(testsupport::PathExists(strFolder + "Setting\\Communication.ini"));
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    EXPECT_EQ(program.Close(hMain), 0u);
}
