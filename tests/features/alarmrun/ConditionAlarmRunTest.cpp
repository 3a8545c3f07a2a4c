// The condition alarms in the running program: with the profile's alarm
// switch on and Setting\CondAlarm.ini naming a model security whose
// previous close is above 0, Torqu.exe's alarm worker checks the security
// and the notice "股票<code>预警提示信息开始…" shows in the notice window of
// a thread of its own while the main window goes on answering.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <cstdio>

using namespace programrun;

TEST(ConditionAlarmRun, AMetConditionShowsItsNoticeInTheNoticeWindowsOwnThread)
{
    std::string strFolder = MakeClientFolder("condition-alarm-run");
    const std::string strSetting = strFolder + "Setting\\";
    const std::string strAlarms = strSetting + "CondAlarm.ini";
    WritePrivateProfileStringA("条件预警", "周期", "3", strAlarms.c_str());
    // 990001 of the model; field 3 is the previous close.
    WritePrivateProfileStringA("预警1", "股票", "990001", strAlarms.c_str());
    WritePrivateProfileStringA("预警1", "字段", "3", strAlarms.c_str());
    WritePrivateProfileStringA("预警1", "比较", "0", strAlarms.c_str());
    WritePrivateProfileStringA("预警1", "数值1", "0", strAlarms.c_str());
    WritePrivateProfileStringA("选项", "预警开关", "1", (strSetting + "Torquelin.ini").c_str());
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    ASSERT_GT(server.ModelQuote("1101", "990001", "prev"), 0);

    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_GE(server.Wait("login-ok", 1), 1);

    // The switch turns on about three seconds after the start-up work; the
    // worker's first pass finds the condition met.
    HWND hNotice = WaitForNotice(program.Id(), "股票990001预警提示信息开始");
    ASSERT_NE(hNotice, (HWND)NULL);
    const std::string strText = NoticeText(hNotice);
    EXPECT_NE(std::string::npos, strText.find("预警条件:")) << strText;
    EXPECT_NE(std::string::npos, strText.find("预警描述:无")) << strText;
    EXPECT_NE(std::string::npos, strText.find("股票990001预警提示信息终止")) << strText;
    EXPECT_NE(GetWindowThreadProcessId(hNotice, NULL), GetWindowThreadProcessId(hMain, NULL))
        << "the notice has a thread of its own";
    DWORD_PTR dwLength = 0;
    const DWORD dwAsked = GetTickCount();
    EXPECT_NE(0, SendMessageTimeoutA(hMain, WM_GETTEXTLENGTH, 0, 0, SMTO_BLOCK, 100, &dwLength))
        << "the main window answers within 100 ms while the alarms run; it took " << (GetTickCount() - dwAsked)
        << " ms";
    testsupport::SaveWindowPicture(hNotice, strFolder + "condition-alarm-notice.png");
    CloseNotice(program.Id(), hNotice);
    // The next pass three seconds later shows it again in a new window.
    hNotice = WaitForNotice(program.Id(), "股票990001预警提示信息开始");
    ASSERT_NE(hNotice, (HWND)NULL);
    CloseNotice(program.Id(), hNotice);

    // The switch off stops the worker (the profile says so at once).
    PostMessageA(hMain, WM_COMMAND, 29812, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return GetPrivateProfileIntA("选项", "预警开关", 1, (strSetting + "Torquelin.ini").c_str()) == 0;
    }, "the alarm switch off in the profile"));
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
