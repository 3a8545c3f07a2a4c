// Data re-initialisation (重新初始化数据, 29894) in the running program: the
// InitDat\ folder is emptied and the test server receives the start-up
// batch again, its finance (0x0801) and ex-rights (0x0803) requests dated 0
// although the profile holds the dates of the local copies.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "pages/program/ProgramWaits.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

using namespace programrun;
using namespace programwaits;

namespace {

const UINT ID_REINITIALISE_DATA = 29894;

// Requests of one packet type the server received, alone or in a batch.
int CountRequests(linktest::QuoteServer& server, unsigned nType)
{
    int n = 0;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        if ((line.strEvent == "packet" || line.strEvent == "part") && line.nType == nType)
            n++;
    return n;
}

} // namespace

TEST(ReinitialiseProgram, TheCommandEmptiesInitDatAndAsksForTheArchivesInFull)
{
    std::string strFolder = MakeClientFolder("reinit-road");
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
    EXPECT_GE(server.Wait("login-ok", 1), 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !PageFrames(hMain).empty(); }, "a page frame"));
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return CountRequests(server, 0x0801) >= 1 && CountRequests(server, 0x0803) >= 1;
    }, "the start-up batch"));
    const int nFinance = CountRequests(server, 0x0801);
    const int nExRights = CountRequests(server, 0x0803);

    // Local copies with their dates, as an earlier run leaves them, and a
    // file of the initialisation data.
    std::string strSetting = strFolder + "Setting\\";
    std::string strProfile = strSetting + "Torquelin.ini";
    WritePrivateProfileStringA("LastUpdated", "curfinance.fin", "20240105", strProfile.c_str());
    WritePrivateProfileStringA("LastUpdated", "exright.dat", "20240105", strProfile.c_str());
    if (!testsupport::PathExists(strSetting + "curfinance.fin"))
        testsupport::WriteWholeFile(strSetting + "curfinance.fin", std::string("x"));
    if (!testsupport::PathExists(strSetting + "default.PWR"))
        testsupport::WriteWholeFile(strSetting + "default.PWR", std::string("x"));
    std::string strInitDat = strFolder + "InitDat\\";
    CreateDirectoryA(strInitDat.c_str(), NULL);
    testsupport::WriteWholeFile(strInitDat + "stale.dat", std::string("stale"));

    PostMessageA(hMain, WM_COMMAND, ID_REINITIALISE_DATA, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return CountRequests(server, 0x0801) > nFinance && CountRequests(server, 0x0803) > nExRights;
    }, "the start-up batch again"));
    EXPECT_EQ("OK 0 0", server.Command("FRAMEDATES")) << "both archives asked for in full";
    EXPECT_FALSE(testsupport::PathExists(strInitDat + "stale.dat"));
    EXPECT_TRUE(program.Running());

    EXPECT_EQ(program.Close(hMain), 0u);
}
