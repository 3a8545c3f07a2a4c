// The running program's login refusals show in its notice window, on a
// thread of its own: a server that refuses the link with a text, and one
// that refuses the login in its answer.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "support/Waits.h"
#include <string>
#include <vector>

using namespace programrun;

namespace {

void RunRefused(const char* pszFolder, const std::vector<std::string>& commands, const std::string& strShown)
{
    std::string strFolder = MakeClientFolder(pszFolder);
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    for (const std::string& strCommand : commands)
        EXPECT_EQ(server.Command(strCommand).substr(0, 2), "OK") << strCommand;
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    HWND hNotice = WaitForNotice(program.Id(), strShown);
    ASSERT_NE(hNotice, (HWND)NULL);
    EXPECT_NE(GetWindowThreadProcessId(hNotice, NULL), GetWindowThreadProcessId(hMain, NULL));
    EXPECT_EQ(NoticeText(hNotice), strShown);
    CloseNotice(program.Id(), hNotice);
    EXPECT_EQ(program.Close(hMain), 0u);
}

} // namespace

TEST(PromptProgram, ARefusedLinkShowsTheServersText)
{
    RunRefused("prompt-refuse", {"REFUSE default 1 服务器拒绝了这个用户"}, "服务器拒绝了这个用户");
}

TEST(PromptProgram, ALoginRefusedInItsAnswerShowsTheAnswersText)
{
    RunRefused("prompt-answerrefuse", {"ANSWERREFUSE default 用户名或密码错误"}, "用户名或密码错误");
}

TEST(PromptProgram, ALoginRefusedInItsAnswerShowsItsTextCutToTheStatedLength)
{
    // The answer carries the whole text but states 6 bytes of it.
    RunRefused("prompt-answerrefuse-cut", {"ANSWERREFUSE default 用户名或密码错误", "REFUSELENGTH default 6"},
               "用户名");
}
